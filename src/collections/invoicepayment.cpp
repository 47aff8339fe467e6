/*
 * Turns the payment taken with an invoice into at most one cash row and one bank row, and takes
 * back the rows an earlier save left under the same number. writeInvoicePayment locks the cards,
 * removes the old rows, draws a series number for a fresh payment and then posts, with fill
 * setting the fields both rows share. The invoice side decides direction, family, document word
 * and series, so rows are found again only with the side they were written with. Transaction and
 * recompute of totals belong to the caller.
 */
#include "collections/invoicepayment.h"

#include "cashbank/postings.h"
#include "data/numberseries.h"
#include "kit/db/connection.h"

namespace collections {

using cashbank::Direction;

namespace {

namespace pay = cashbank::payment;

bool isSale(InvoiceSide side) { return side == InvoiceSide::Sale; }

// The fields both rows of a payment share.
void fill(cashbank::MoneyMovement &row, const InvoiceRef &inv, const InvoicePayment &p)
{
    row.direction = isSale(inv.side) ? Direction::In : Direction::Out;
    row.date = p.date;
    row.payment = p.kind;
    row.family = paymentFamily(inv.side);
    row.document = invoiceWord(inv.side);
    row.ref = inv.number;
    row.accountCode = inv.accountCode;
    row.accountName = inv.accountName;
    row.staff = p.staff;
    row.host = inv.host;
    row.ip = inv.ip;
}

QString bankName(kit::Connection &conn, const QString &bank)
{
    return conn.scalar(QStringLiteral("SELECT BANKA_ADI FROM banka WHERE BANKA_NO = :BANKA_NO"), {bank}).toString();
}

} // namespace

QStringList paymentKinds(InvoiceSide side)
{
    return {pay::Cash, pay::CreditCard, pay::CashAndCard, isSale(side) ? pay::IncomingTransfer : pay::OutgoingTransfer};
}

QString invoiceWord(InvoiceSide side)
{
    switch (side) {
    case InvoiceSide::Sale: return cashbank::document::SalesInvoice;
    case InvoiceSide::Purchase: return cashbank::document::PurchaseInvoice;
    case InvoiceSide::Service: return cashbank::document::ServiceInvoice;
    }
    // Reached only by a value outside the enum; the word is then empty.
    return {};
}

QString paymentFamily(InvoiceSide side)
{
    return isSale(side) ? cashbank::family::Collection : cashbank::family::Payment;
}

bool InvoicePayment::cashKind() const { return kind == pay::Cash || kind == pay::CashAndCard; }
// An empty kind is neither cash nor bank: writeInvoicePayment then removes the old rows and posts
// none.
bool InvoicePayment::bankKind() const { return !kind.isEmpty() && kind != pay::Cash; }

void removeInvoicePayment(cashbank::Postings &postings, InvoiceSide side, const QString &number)
{
    // An empty number names no invoice, so no removal is tried with it.
    if (number.isEmpty()) return;
    postings.removeCash({.ref = number, .document = invoiceWord(side)});
    postings.removeBank({.ref = number, .document = invoiceWord(side)});
}

void writeInvoicePayment(cashbank::Postings &postings, const InvoiceRef &inv, const InvoicePayment &p)
{
    // Its cards before the receipt counter below (the invoice saves have
    // taken them already; then nothing is locked twice).
    postings.lock({{inv.accountCode},
                   {p.cashKind() && p.toBox ? p.box : QString()},
                   {p.bankKind() && p.toBank ? p.bank : QString()}});
    removeInvoicePayment(postings, inv.side, inv.number);
    if (!inv.accountCode.isEmpty())
        postings.removeAccount({.number = inv.number,
                                .accountCode = inv.accountCode,
                                .family = paymentFamily(inv.side),
                                .place = invoiceWord(inv.side)});
    // The number drawn goes on no row, since the rows carry the invoice's number; the call is made
    // for the counter alone.
    if (p.fresh)
        data::drawNumber(postings.connection(), isSale(inv.side) ? data::Series::Tahsilat : data::Series::Tediye);

    // With both boxes ticked, cash 100 and card 50 give a cash row of 100 and a bank row of 50,
    // each showing the parts 100 and 50. For an unsplit kind the other side's part stays zero,
    // even if the dialog kept an amount there.
    const bool split = p.kind == pay::CashAndCard;
    if (p.cashKind() && p.toBox) {
        cashbank::CashRow cash;
        fill(cash, inv, p);
        cash.card = p.box;
        cash.amount = p.cash;
        cash.cashPart = p.cash;
        cash.bankPart = split ? p.bankAmount : kit::Money();
        cash.note = p.note;
        postings.post(cash);
    }
    if (p.bankKind() && p.toBank) {
        cashbank::BankRow bank;
        fill(bank, inv, p);
        bank.card = p.bank;
        bank.amount = p.bankAmount;
        bank.cashPart = split ? p.cash : kit::Money();
        bank.bankPart = p.bankAmount;
        // A collection's bank row names the bank in its note.
        if (isSale(inv.side)) {
            // The card is read only when the dialog gave no name, which saves a query otherwise.
            const QString name = p.bankName.isEmpty() ? bankName(postings.connection(), p.bank) : p.bankName;
            bank.note = p.note + QLatin1Char('-') + name;
        } else {
            bank.note = p.note;
        }
        postings.post(bank);
    }
}

} // namespace collections
