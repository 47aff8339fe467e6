/*
 * Writes a purchase or service invoice into the database, or takes a stored one out again. gather
 * copies the editor's buffers into a Request; save and cancel run saveOnce and cancelOnce inside
 * runInTransaction, and a changed invoice is not updated in place but removed and written afresh.
 * Both paths keep one order: claim the header, read the account, box and bank it was stored with,
 * lock the cards, remove, write, recompute. One Postings object carries the stock, account, cash
 * and bank work of a transaction, and the kind's Profile decides the word the rows are marked with
 * and whether stock moves.
 */
#include "sales/purchasesave.h"

#include "cashbank/postings.h"
#include "kit/db/connection.h"
#include "kit/db/recordversion.h"
#include "kit/db/dataset.h"
#include "kit/db/recordversion.h"
#include "kit/db/retry.h"
#include "kit/db/sqltext.h"
#include "kit/text/dates.h"
#include "kit/text/turkish.h"
#include "sales/invoicesave.h"
#include "stock/stockledger.h"

#include <QHash>
#include <QSqlQuery>
#include <QTime>

namespace sales::purchase {

using kit::Money;
using Focus = SaveRefused::Focus;
using Shown = SaveRefused::Shown;

namespace {

// For column names and other ASCII text. Text with Turkish letters has to come from UTF-8 or
// QStringLiteral, since Latin-1 lacks some of them.
QString l1(const char *s) { return QString::fromLatin1(s); }

// REFNO takes the same value as FATURANO. Both still hold the number from the buffer here;
// saveOnce settles the row with the claimed number before it is inserted.
Row headerRow(Kind kind, kit::Dataset &h)
{
    const QVariant due = h.fieldByName(QStringLiteral("VADETAR")).value();
    Row r;
    copyFields(r, h, {"FATURANO"});
    r.emplace_back(l1("REFNO"), h.fieldByName(QStringLiteral("FATURANO")).value());
    copyFields(r, h, {"FATURATARIH"});
    // An empty due date is stored as this fixed date and not as NULL.
    r.emplace_back(l1("VADETAR"), kit::tarihbosmu(due) ? QVariant(QStringLiteral("1899-12-30")) : due);
    copyFields(r, h, {"HESAP_KODU", "HESAP_ADI", "BANKA_NO", "KASA_NO", "KDVDH", "YETKILISI", "VDAIRE", "VNO", "ADRES",
                "ACIKLAMA", "NAKIT", "BANKA"});
    // The kind's word is part of the key: readStored and removeStored look for it in TURU, so a
    // changed word would leave invoices already stored out of their reach.
    r.emplace_back(l1("TURU"), profile(kind).word);
    copyFields(r, h, {"TOPLAMTUTAR", "ISKTUTAR", "KDVTUTAR", "GENELTOPLAM", "OTVTUTAR", "DOLAR_KUR", "EURO_KUR", "ODEME"});
    return r;
}

// Repeats the header's number, date and supplier on the line. The two number columns are
// provisional: saveOnce overwrites them with the number it claims.
Row lineRow(Kind kind, kit::Dataset &h, kit::Dataset &l)
{
    Row r;
    r.emplace_back(l1("FATURANO"), h.fieldByName(QStringLiteral("FATURANO")).value());
    r.emplace_back(l1("REFNO"), h.fieldByName(QStringLiteral("FATURANO")).value());
    copyFields(r, h, {"FATURATARIH"});
    r.emplace_back(l1("HESAPKODU"), h.fieldByName(QStringLiteral("HESAP_KODU")).value());
    r.emplace_back(l1("HESAPADI"), h.fieldByName(QStringLiteral("HESAP_ADI")).value());
    copyFields(r, h, {"YETKILISI"});
    // ISLEM_KODU is kept with the line, so a reopened invoice still has it.
    copyFields(r, l, {"STOKKODU", "SERINO", "STOKCINSI", "MARKA", "MODEL", "BIRIMI", "RENK", "MIKTAR", "KDV", "DAHILMI",
                "BIRIMFIYATI", "BIRIMFIYATIYTL", "TOPLAMTUTARYTL", "ISKONTOYTL", "KDVTUTARIYTL", "SATIRTOPLAMIYTL",
                "CARIISK", "ISK1", "ISK2", "ISK3", "ISKBIRIMFIYATYTL", "BARKOD", "ISLEM_KODU"});
    // removeStored finds the lines by this word together with REFNO.
    r.emplace_back(l1("FATURA_CINSI"), profile(kind).word);
    copyFields(r, l, {"PARA_BIRIMI", "STOK_GRUBU", "OZELKOD1", "OZELKOD2"});
    // The choice hangs on the kind, not on the line, so the rows of one invoice all have the same
    // columns.
    if (profile(kind).movesStock) copyFields(r, l, {"RAFNO", "MALIYET"});
    return r;
}

SaveRefused refusal(const char *message, Focus focus = Focus::None)
{
    return SaveRefused(QString::fromUtf8(message), Shown::Box, focus);
}

// Asks only whether a row is there. check hands in the code already trimmed and not empty.
bool accountExists(kit::Connection &conn, const QString &code)
{
    return conn.exec(QStringLiteral("SELECT 1 FROM hesapkart WHERE HESAP_KODU = :K LIMIT 1"), {code}).next();
}

// The number "15" gives "15 Nolu " followed by the kind's word.
QString note(Kind kind, const QString &number) { return number + QStringLiteral(" Nolu ") + profile(kind).word; }

// What an earlier save left under its number, its header locked.
struct Stored {
    // Tells a missing header from one whose account, box and bank are empty; cancelOnce depends on
    // the difference.
    bool found = false;
    QString account, box, bank;
};

// FOR UPDATE keeps the header row locked until the transaction ends. A header with this reference
// but another kind's word reads as not found.
Stored readStored(kit::Connection &conn, Kind kind, const QString &ref)
{
    Stored s;
    // Without a reference the query could match headers whose REFNO is empty.
    if (ref.isEmpty()) return s;
    QSqlQuery q = conn.exec(QStringLiteral("SELECT HESAP_KODU, KASA_NO, BANKA_NO FROM fatura_ust "
                                           "WHERE REFNO = :REFNO AND TURU = :TURU FOR UPDATE"),
                            {ref, profile(kind).word});
    if (!q.next()) return s;
    s = {true, q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
    return s;
}

// The codes come from the stored movements and not from the request, because a line the user has
// since deleted still has a card to recompute. Call it before removeStored, which deletes those
// movements.
QStringList movementCodes(kit::Connection &conn, const QString &ref)
{
    if (ref.isEmpty()) return {};
    QSqlQuery q = conn.exec(QStringLiteral("SELECT DISTINCT STOK_KODU FROM stok_hareket WHERE REFNO = :R AND ISLEM = :I"),
                            {ref, stock::operation::PurchaseInvoice});
    return kit::sqltext::distinctFirstColumn(q);
}

// Each serial number the invoice brought in goes with it: one row of its
// (code, serial) pair per movement that carried one. Rows of the same pair
// that other invoices brought stay; a line without a serial touches nothing.
void removeSerials(kit::Connection &conn, const QString &ref)
{
    // The movements are the only list of the serials used here, so they must still exist when this
    // runs.
    QSqlQuery q = conn.exec(QStringLiteral("SELECT STOK_KODU, SERI_NO FROM stok_hareket "
                                           "WHERE REFNO = :R AND ISLEM = :I AND SERI_NO <> '' ORDER BY SN"),
                            {ref, stock::operation::PurchaseInvoice});
    QList<QVariantList> pairs;
    while (q.next()) pairs.push_back({q.value(0), q.value(1)});
    // LIMIT 1 keeps the count right: with three rows of a pair and two movements on this invoice,
    // two rows go and one stays. The highest SN goes first.
    for (const QVariantList &p : pairs)
        conn.exec(QStringLiteral("DELETE FROM serinotablo WHERE STOK_KODU = :K AND SERINO = :S ORDER BY SN DESC LIMIT 1"),
                  p);
}

// Everything a save of the invoice left under `ref`.
void removeStored(cashbank::Postings &post, Kind kind, const QString &ref, const Stored &stored)
{
    // The deletes go by reference and kind together, so an invoice of another kind under the same
    // reference keeps its header and lines.
    kit::Connection &conn = post.connection();
    const Profile &p = profile(kind);
    if (p.movesStock) {
        // Has to come before removeDocument, which takes away the movements removeSerials reads
        // its pairs from.
        removeSerials(conn, ref);
        post.stock().removeDocument(ref, stock::operation::PurchaseInvoice);
        conn.exec(QStringLiteral("DELETE FROM stokmaliyettablo WHERE REFNO = :R AND TURU = :T"), {ref, p.word});
    }
    conn.exec(QStringLiteral("DELETE FROM fatura_alt WHERE REFNO = :R AND FATURA_CINSI = :K"), {ref, p.word});
    conn.exec(QStringLiteral("DELETE FROM fatura_ust WHERE REFNO = :R AND TURU = :K"), {ref, p.word});
    // Goes by the account the invoice was stored with, since the request may name another supplier
    // by now. It is empty when no stored header was found.
    if (!stored.account.isEmpty()) {
        // The credit, and the payment row, which carries the same place.
        post.removeAccount({.number = ref, .accountCode = stored.account, .family = p.word});
        // The credit has the kind's word as its family, but the payment row has the family
        // Payment, so only the place leads to it.
        post.removeAccount({.number = ref, .accountCode = stored.account, .place = p.word});
    }
    // Runs whether or not a stored account was found, as it needs only the side and the reference.
    collections::removeInvoicePayment(post, p.side, ref);
}

// ---------------------------------------------------------------- goods in

void postGoods(cashbank::Postings &post, const Row &header, const std::vector<Row> &lines, const QString &number)
{
    // Movements, cost layers and serials are gathered over all the lines first and then written
    // one table after another.
    std::vector<stock::StockMovement> movements;
    std::vector<Row> layers, serials;
    for (const Row &l : lines) {
        const Money quantity = rowMoney(l, "MIKTAR");
        // check has refused negative quantities, so it is zero that stops here. The line itself is
        // already in fatura_alt.
        if (quantity <= Money()) continue;   // a line of nothing brings nothing in
        stock::StockMovement m = invoiceMovement(header, l, number);
        m.kind = stock::kind::In;
        m.operation = stock::operation::PurchaseInvoice;
        m.note = note(Kind::Goods, number);
        // This cost and the layer's below rest on different prices. For 3 pieces typed at 10 whose
        // discounted lira price is 9, the movement costs 30 and the layer 27.
        m.cost = quantity * rowMoney(l, "BIRIMFIYATI");   // in the line's currency
        movements.push_back(m);

        const Money unitCost = rowMoney(l, "ISKBIRIMFIYATYTL");   // discounted, in lira, without VAT
        // KALAN starts out equal to MIKTAR. removeStored finds the layer again by REFNO and TURU,
        // so both must be the number and word used here.
        layers.push_back({{l1("REFNO"), number},
                          {l1("TARIH"), rowValue(header, l1("FATURATARIH"))},
                          {l1("TURU"), profile(Kind::Goods).word},
                          {l1("STOK_KODU"), rowText(l, "STOKKODU")},
                          {l1("STOK_ADI"), rowText(l, "STOKCINSI")},
                          {l1("BIRIM_FIYATI"), QVariant::fromValue(unitCost)},
                          {l1("MIKTAR"), QVariant::fromValue(quantity)},
                          {l1("MALIYETI"), QVariant::fromValue(quantity * unitCost)},
                          {l1("KALAN"), QVariant::fromValue(quantity)},
                          {l1("MARKA"), rowText(l, "MARKA")},
                          {l1("MODEL"), rowText(l, "MODEL")},
                          {l1("GC"), stock::kind::In}});
        // One row per line, whatever its quantity: a line of 5 pieces with a serial adds one row,
        // which fits the single delete per movement in removeSerials.
        if (const QString serial = rowText(l, "SERINO"); !serial.isEmpty())
            serials.push_back({{l1("STOK_GRUBU"), rowText(l, "STOK_GRUBU")},
                               {l1("STOK_KODU"), rowText(l, "STOKKODU")},
                               {l1("STOK_ADI"), rowText(l, "STOKCINSI")},
                               {l1("MARKA"), rowText(l, "MARKA")},
                               {l1("MODEL"), rowText(l, "MODEL")},
                               {l1("SERINO"), serial},
                               {l1("DURUM"), QStringLiteral("Mevcut")}});
    }
    post.stock().post(movements);
    insertRows(post.connection(), "stokmaliyettablo", layers);
    insertRows(post.connection(), "serinotablo", serials);
}

bool costUpdateOn(kit::Connection &conn)
{
    // Only the exact text "True" switches the update on; a null or any other spelling leaves the
    // cards' cost alone.
    return conn.scalar(QStringLiteral("SELECT MALIYETGUNCELLE FROM parametreler ORDER BY SN LIMIT 1")).toString()
           == QLatin1String("True");
}

// The cards' cost price from the lines, by the setting; a later line of a
// code wins over an earlier one. One statement for all the cards.
void updateCostPrices(kit::Connection &conn, const Row &header, const std::vector<Row> &lines)
{
    // An empty list must not get further, as it would leave the IN below without codes.
    if (lines.empty() || !costUpdateOn(conn)) return;
    QStringList codes;
    for (const Row &l : lines) codes << rowText(l, "STOKKODU");
    // inList fills this map with the codes' parameters while it builds the list.
    QVariantMap values;
    QSqlQuery cards = conn.execNamed(
        QStringLiteral("SELECT STOK_KODU, PARA_BIRIMI FROM stok WHERE STOK_KODU IN (%1)").arg(kit::sqltext::inList(codes, values)),
        values);
    QHash<QString, QString> cardCurrency;   // by the code folded, as the server compares codes
    while (cards.next()) cardCurrency.insert(kit::trFold(cards.value(0).toString()), cards.value(1).toString());

    // The conversion uses the rates written on the invoice, not those of the day it is saved.
    const linecalc::Rates rates{rowMoney(header, "DOLAR_KUR"), rowMoney(header, "EURO_KUR")};
    QHash<QString, std::pair<QString, Money>> cost;
    for (const Row &l : lines) {
        // Folding brings two spellings of a code together, so a card gets one entry and one WHEN.
        const QString key = kit::trFold(rowText(l, "STOKKODU"));
        const auto card = cardCurrency.constFind(key);
        // A code without a card has no currency to convert to and no cost to update.
        if (card == cardCurrency.cend()) continue;
        linecalc::LineInput in;
        in.currency = rowText(l, "PARA_BIRIMI");
        in.unitPrice = rowMoney(l, "BIRIMFIYATI");
        in.quantity = rowMoney(l, "MIKTAR");
        in.accountDiscount = rowMoney(l, "CARIISK");
        in.discount1 = rowMoney(l, "ISK1");
        in.discount2 = rowMoney(l, "ISK2");
        in.discount3 = rowMoney(l, "ISK3");
        const std::optional<Money> m = newCostPrice(in, *card, rates);
        // Only a line that yields a price replaces an earlier one: after 5 pieces at 10, a second
        // line of the same code with quantity 0 leaves the first price standing.
        if (m) cost.insert(key, {rowText(l, "STOKKODU"), *m});
    }
    // With no price found the CASE below would have no WHEN, which is not valid SQL.
    if (cost.isEmpty()) return;
    QStringList whens, keys;
    QVariantMap v;
    int i = 0;
    for (const auto &[code, price] : cost) {
        // Two cards give "WHEN :K0 THEN :M0 WHEN :K1 THEN :M1".
        whens << QStringLiteral("WHEN :K%1 THEN :M%1").arg(i);
        v.insert(QStringLiteral("K%1").arg(i), code);
        v.insert(QStringLiteral("M%1").arg(i), QVariant::fromValue(price));
        keys << code;
        ++i;
    }
    // There is no ELSE, so a code outside the list would get NULL; the condition in `costed` keeps
    // such cards out of the UPDATE.
    const QString newCost = QStringLiteral("CASE STOK_KODU %1 END").arg(whens.join(u' '));
    const QString costed = QStringLiteral("STOK_KODU IN (%1)").arg(kit::sqltext::inList(keys, v));
    // The cost price is a field the stock card's window edits: a card whose
    // cost this purchase changes has a new version, so a window holding the
    // old cost cannot write it back.
    kit::bumpVersions(conn, QStringLiteral("stok"), QStringLiteral("%1 AND NOT (MALIYET <=> %2)").arg(costed, newCost), v);
    // Must follow bumpVersions, whose condition compares the stored cost with the new one: after
    // this UPDATE the two would be equal and no version would rise. The <=> there also counts a
    // NULL cost as different from a price.
    conn.execNamed(QStringLiteral("UPDATE stok SET MALIYET = %1 WHERE %2").arg(newCost, costed), v);
}

// ---------------------------------------------------------------- the supplier

void postAccountRows(cashbank::Postings &post, const Request &r, const QString &number)
{
    // Writes the credit for the whole invoice and, for a closed one, a debit against it. The
    // header in the request must be the settled one, because date, account, box, bank and amounts
    // are read from it.
    const Profile &p = profile(r.kind);
    const Money total = rowMoney(r.header, "GENELTOPLAM");
    const QDate due = rowDate(r.header, "VADETAR");
    cashbank::AccountRow credit;
    credit.accountCode = rowText(r.header, "HESAP_KODU");
    credit.side = cashbank::Side::Credit;
    credit.amount = total;
    credit.runningBalance = -(total + r.balanceShown.abs());
    credit.date = rowDate(r.header, "FATURATARIH");
    credit.time = QTime::currentTime();
    credit.family = p.word;
    credit.payment = rowText(r.header, "ODEME");
    // Both rows carry the kind's word as their place; removeStored depends on that to find them.
    credit.place = p.word;
    credit.number = number;
    credit.dueDate = due;
    credit.box = rowText(r.header, "KASA_NO");
    credit.bank = rowText(r.header, "BANKA_NO");
    credit.cashPart = rowMoney(r.header, "NAKIT");
    credit.bankPart = rowMoney(r.header, "BANKA");
    credit.note = note(r.kind, number);
    credit.host = r.host;
    credit.ip = r.ip;
    post.post(credit);
    // An open invoice leaves only the credit, so the supplier is still owed the total.
    if (!r.closed()) return;

    // The payment: what was paid; without the dialog the whole invoice.
    cashbank::AccountRow paid;
    paid.accountCode = credit.accountCode;
    paid.side = cashbank::Side::Debit;
    // With a total of 500 and no payment details the debit is 500, which cancels the credit.
    paid.amount = r.payment ? collectedAmount(*r.payment, total) : total;
    paid.runningBalance = r.balanceShown - total;
    paid.date = credit.date;
    // Copied and not read from the clock again, so the credit and its payment carry the same time.
    paid.time = credit.time;
    paid.family = cashbank::ledger::family::Payment;
    paid.place = p.word;
    paid.number = number;
    paid.dueDate = due;
    paid.host = r.host;
    paid.ip = r.ip;
    // Without payment details the box, bank, cash part and bank part are not set on this row.
    if (r.payment) {
        paid.payment = r.payment->kind;
        paid.staff = r.payment->staff;
        paid.note = r.payment->note;
        paid.box = r.payment->box;
        paid.bank = r.payment->bank;
        paid.cashPart = r.payment->cash;
        paid.bankPart = r.payment->bankAmount;
        paid.cashPosted = r.payment->toBox;
        paid.bankPosted = r.payment->toBank;
    }
    post.post(paid);
}

// ---------------------------------------------------------------- save and cancel

Saved saveOnce(kit::Connection &conn, const Request &r)
{
    // Repeated inside the transaction, whatever the editor checked before; a refusal here comes
    // before any write.
    check(conn, r);
    // A stale or removed invoice has to stop the save before anything is deleted. The version
    // returned goes into the new header row further down.
    const qint64 version = claimInvoice(conn, r.isNew, r.storedRef, r.loadedVersion);
    cashbank::Postings post(conn);
    const Profile &p = profile(r.kind);
    // A new invoice has no earlier rows; the empty Stored adds no codes to the lock list.
    const Stored stored = r.isNew ? Stored{} : readStored(conn, r.kind, r.storedRef);
    const QString number = claimTypedNumber(conn, r.isNew, r.typedNumber, r.loadedNumber);
    const QString account = rowText(r.header, "HESAP_KODU");
    const bool closed = r.closed();
    // Payment details left in the request of an invoice that is no longer closed are dropped, so
    // no cash or bank rows come from them.
    const std::optional<collections::InvoicePayment> payment = closed ? r.payment : std::nullopt;

    // Every card the save will recompute, locked first in one order.
    if (p.movesStock) {
        // Old and new codes together: an invoice that held A and B and now holds B and C locks all
        // three, since A loses stock when the old rows go.
        QStringList codes = r.isNew ? QStringList() : movementCodes(conn, r.storedRef);
        for (const Row &l : r.lines) codes << rowText(l, "STOKKODU");
        post.stock().lockCards(codes);
    }
    // Account, box and bank, each as stored, as now chosen and as shown in the window. cancelOnce
    // also takes these after the stock cards; keeping one order stops two transactions from
    // waiting on each other.
    post.lock({{stored.account, account, r.shownAccount},
               {stored.box, payment ? payment->box : QString(), r.shownBox},
               {stored.bank, payment ? payment->bank : QString(), r.shownBank}});

    // Goes by the stored reference and not the new number: an invoice renumbered from 15 to 16 is
    // cleared under 15 and written under 16.
    if (!r.isNew) removeStored(post, r.kind, r.storedRef, stored);

    // Header and lines are changed as copies, because the request must be unchanged if the
    // transaction is run a second time.
    Row header = r.header;
    settleHeader(header, number, closed, payment);
    // The old header row was deleted, so the claimed version has to be put into the new one; the
    // next save or cancel compares against it.
    setRowValue(header, l1("SURUM"), version);
    insertHeader(conn, header, r.isNew);
    std::vector<Row> lines = r.lines;
    for (Row &l : lines) {
        setRowValue(l, l1("FATURANO"), number);
        setRowValue(l, l1("REFNO"), number);
    }
    insertRows(conn, "fatura_alt", lines);
    // Uses the lines after they were given the claimed number, and the header after it was
    // settled.
    if (p.movesStock) {
        postGoods(post, header, lines, number);
        updateCostPrices(conn, header, lines);
    }

    if (payment)
        collections::writeInvoicePayment(
            post, {p.side, number, account, rowText(header, "HESAP_ADI"), r.host, r.ip}, *payment);
    // postAccountRows has to see the settled header, not the one the editor sent.
    Request written = r;
    written.header = header;
    postAccountRows(post, written, number);
    // Comes last, when the old rows are gone and the new ones are in, so the totals count the
    // invoice once.
    recomputeCards(post, r.shownAccount, r.shownBox, r.shownBank);
    return {number, {}, version};
}

void cancelOnce(kit::Connection &conn, const Cancel &c)
{
    // The header first, as a save claims it; stored meanwhile as another kind, it is gone for this window.
    claimInvoice(conn, false, c.ref, c.loadedVersion);
    // The kind is tested here, by the word in TURU; the claim above is given only the reference
    // and version.
    const Stored stored = readStored(conn, c.kind, c.ref);
    if (!stored.found) throw kit::RecordConflict(kit::RecordConflict::Removed, kit::recordRemovedText());
    cashbank::Postings post(conn);
    // Reads the codes while the movements still exist. There are no new lines, so the stored codes
    // are enough.
    if (profile(c.kind).movesStock) post.stock().lockCards(movementCodes(conn, c.ref));
    post.lock({{stored.account, c.shownAccount}, {stored.box, c.shownBox}, {stored.bank, c.shownBank}});
    // The shown cards are only recomputed afterwards; what is deleted depends on the stored values
    // alone.
    removeStored(post, c.kind, c.ref, stored);
    recomputeCards(post, c.shownAccount, c.shownBox, c.shownBank);
}

} // namespace

// ---------------------------------------------------------------- the request

QString Request::number() const { return rowText(header, "FATURANO"); }
// An exact comparison of the text in ODEME. It decides whether a payment row is posted at all.
bool Request::closed() const { return rowText(header, "ODEME") == ClosedInvoice; }

// Only reads the buffers; nothing is checked or written. The version, stored reference, payment
// and shown cards are not filled in here and stay with the caller.
Request gather(Kind kind, kit::Dataset &header, kit::Dataset &lines)
{
    Request r;
    r.kind = kind;
    r.header = headerRow(kind, header);
    // Kept beside the header row and not in it, so the balance is not stored as a column of the
    // invoice.
    r.balanceShown = header.fieldByName(QStringLiteral("HESAPBAKIYE")).asMoney();
    r.typedNumber = r.number().trimmed();
    // lineRow reads the record the lines dataset stands on at each call.
    forEachSavedLine(lines, [&] { r.lines.push_back(lineRow(kind, header, lines)); });
    return r;
}

// Stops at the first failure, so the user sees one message at a time. The tests that need no query
// come first.
void check(kit::Connection &conn, const Request &r)
{
    if (!rowDate(r.header, "FATURATARIH").isValid()) throw refusal("Lütfen Fatura Tarihini Yazınız");
    if (r.lines.empty()) throw refusal("Malzeme Listesi Boş Lütfen Malzeme Ekleyiniz.");
    if (rowText(r.header, "ODEME").isEmpty()) throw refusal("Malzeme Fatura Türünü Seçiniz.", Focus::PaymentKind);
    if (r.typedNumber.isEmpty()) throw refusal("Lütfen Fatura Nosunu Giriniz.", Focus::Number);
    // A code typed by hand must name a supplier's card: the credit needs one.
    const QString account = rowText(r.header, "HESAP_KODU").trimmed();
    // The empty test comes first and spares the query.
    if (account.isEmpty() || !accountExists(conn, account))
        throw refusal("Lütfen Müşteri Seçimi Yapınız.", Focus::Account);
    // The stock ledger takes no negative quantity; neither does the invoice.
    for (const Row &l : r.lines)
        if (rowMoney(l, "MIKTAR") < Money()) throw refusal("Lütfen Miktarı Sıfırdan Büyük Giriniz.");
}

// The result is dropped, as only a refusal matters here. saveOnce claims the number again, since
// another workstation can take it in between.
void checkNumber(kit::Connection &conn, const Request &r)
{
    claimTypedNumber(conn, r.isNew, r.typedNumber, r.loadedNumber);
}

// The whole of saveOnce is repeated on a rerun, so it must have no effect outside the database.
Saved save(kit::Connection &conn, const Request &r)
{
    return kit::runInTransaction(conn, [&] { return saveOnce(conn, r); });
}

// A rerun claims and reads the header afresh, so nothing from the failed attempt is reused.
void cancel(kit::Connection &conn, const Cancel &c)
{
    kit::runInTransaction(conn, [&] { cancelOnce(conn, c); });
}

// The discounts are taken off in the line's own currency and the result is converted afterwards.
// An empty result from the conversion is passed on, and updateCostPrices then skips the line.
std::optional<Money> newCostPrice(const linecalc::LineInput &line, const QString &cardCurrency,
                                  const linecalc::Rates &rates)
{
    if (line.quantity <= Money()) return std::nullopt;
    return linecalc::convertCurrency(linecalc::discountedTypedPrice(line), line.currency, cardCurrency, rates);
}

} // namespace sales::purchase
