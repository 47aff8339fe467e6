#pragma once
// The money an invoice takes or pays at once ("Kapalı Fatura"): the payment
// its dialog gathers, and the cash and bank rows that payment leaves, written
// inside the invoice's own save through the posting service. The account's
// collection or payment row is the invoice save's own business; this writes
// only the box and bank side and removes what an earlier save of the same
// invoice left there.
#include "kit/text/money.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace cashbank {
class Postings;
}

namespace collections {

// Which invoice the payment belongs to; it decides the direction of the
// money, the words of the rows and the number series.
enum class InvoiceSide {
    Sale,       // "Satış": a collection (money in), "Satış Faturası"
    Purchase,   // "Alış": a payment (money out), "Alış Faturası"
    Service,    // "Hizmet": a payment for services bought, "Hizmet Faturası"
};

// The payment kinds offered on F5 to F8, in key order.
QStringList paymentKinds(InvoiceSide side);
// "Satış Faturası", "Alış Faturası" or "Hizmet Faturası": ISLEMADI of the rows, YER of the account row.
QString invoiceWord(InvoiceSide side);
// "Tahsilat" for a sale, "Tediye" otherwise: ISLEMTURU of every row of the payment.
QString paymentFamily(InvoiceSide side);

// A payment as its dialog hands it back. Amounts of a side whose box is not
// ticked are kept (the account row shows them) but move no money.
struct InvoicePayment {
    QString kind;          // the kind label: "Nakit", "Kredi Kartı", "Nakit + Kredi Kartı", "Gelen/Giden Havale"
    QDate date;            // the payment's date
    QString staff;         // PERSONELADI
    QString note;          // ACIKLAMA
    QString box;           // cash-box code as chosen (may be empty)
    QString bank;          // bank-account code as chosen (may be empty)
    QString bankName;      // its name, noted on a collection's bank row (read from the card when empty)
    kit::Money cash;       // cash amount
    kit::Money bankAmount; // card or transfer amount
    bool toBox = false;    // "Kasaya Aktar"
    bool toBank = false;   // "Bankaya Aktar"
    // Taken in the dialog just now: its save raises the collection or
    // payment counter. A payment kept from an earlier save is written again
    // without a new number.
    bool fresh = false;

    bool cashKind() const;   // "Nakit" or "Nakit + Kredi Kartı"
    bool bankKind() const;   // any kind but "Nakit"
    // Cash + bank amount: what the customer paid or the supplier was paid.
    kit::Money total() const { return cash + bankAmount; }
    bool isEmpty() const { return kind.isEmpty(); }
};

// The invoice a payment is written for.
struct InvoiceRef {
    InvoiceSide side = InvoiceSide::Sale;
    QString number;        // FATURANO: KASAREFNO / BANKAREFNO of the rows
    QString accountCode;   // the invoice header's HESAP_KODU
    QString accountName;   // and HESAP_ADI
    QString host, ip;      // the invoice editor's workstation
};

// Removes the box and bank rows an earlier save of invoice `number` left
// (found by the number and the invoice word), so the totals of those boxes
// and banks are recomputed when the caller's save ends.
void removeInvoicePayment(cashbank::Postings &postings, InvoiceSide side, const QString &number);

// Writes a payment inside the caller's transaction: the earlier box and bank
// rows of the invoice go first, a fresh payment raises its series' counter,
// then the cash row (a cash kind with "Kasaya Aktar") and the bank row (a
// bank kind with "Bankaya Aktar"). The cards are recomputed by the caller's
// Postings::recomputeTouched().
void writeInvoicePayment(cashbank::Postings &postings, const InvoiceRef &invoice, const InvoicePayment &payment);

} // namespace collections
