/*
 * Writes, rewrites and cancels retail sales, and turns basket rows into plain lines. save checks
 * the input first; saveOnce then claims and locks a stored sale, locks the cards involved, removes
 * the old rows, writes the new ones and recomputes the totals before the commit. cancelOnce takes
 * the same path without writing anew. StoredSale links the steps: it has to be read before the
 * cards are locked, because it names them, and before the removal, because that deletes the rows
 * it is read from.
 */
#include "sales/retailsale.h"

#include "cashbank/postings.h"
#include "data/numberseries.h"
#include "kit/db/connection.h"
#include "kit/db/dataset.h"
#include "kit/db/recordversion.h"
#include "kit/db/retry.h"
#include "kit/db/transaction.h"
#include "kit/text/switches.h"
#include "kit/text/turkish.h"
#include "sales/invoicerows.h"
#include "stock/stockledger.h"

#include <QSqlQuery>

#include <utility>

using kit::Money;

namespace sales {

namespace {

// This text is written into the cash and bank rows and is also the key that finds them again. If
// it changed, rows saved under the old text would no longer be matched on a later save or cancel.
const QString &RetailSaleName() { return cashbank::document::RetailSale; }   // "Doğrudan Satış"

// Collects the first column of the result and drops empty and null values, so a row without a code
// does not turn into a card to lock.
QStringList column(QSqlQuery q)
{
    QStringList out;
    while (q.next())
        if (!q.value(0).toString().isEmpty()) out << q.value(0).toString();
    return out;
}

QString saleNote(const QString &number) { return number + QStringLiteral(" Nolu Satış"); }

// What an earlier save of a sale left, read under the lock of its header:
// whatever wrote rows under its number since then had to take that lock too.
struct StoredSale {
    QString number;
    QList<std::pair<QString, QString>> serials;   // (STOK_KODU, SERI_NO) of its lines with a serial
    QStringList stockCodes;                        // of its own movements
    QStringList accounts, boxes, banks;            // its postings went to these
};

// A saved sale's header claimed against the version the screen loaded, the
// first step of its save and of its cancel. Throws kit::RecordConflict.
qint64 claimSale(kit::Connection &conn, const QString &number, qint64 loadedVersion)
{
    // The version returned here goes into the SURUM of the header that saveOnce inserts again;
    // cancelOnce has no use for it.
    return kit::claimVersion(conn, {QStringLiteral("perakende_ana"), QStringLiteral("REFNO"), number}, loadedVersion,
                             RetailSales::notFoundMessage());
}

// Takes the row lock on the header, refuses a sale that is gone or billed, then gathers the cards
// and serials the sale touched. It needs an open transaction, since the lock lasts until that
// ends. The caller passes the billed text because save and cancel word it differently.
StoredSale lockStoredSale(kit::Connection &conn, const QString &number, const QString &billedMessage)
{
    QSqlQuery h = conn.exec(QStringLiteral("SELECT DURUM FROM perakende_ana WHERE REFNO = :R FOR UPDATE"), {number});
    if (!h.next()) throw RetailRefused(RetailSales::notFoundMessage());
    // Padding and letter case are ignored, so a differently typed status still counts as billed. A
    // null status reads as empty text and passes.
    if (kit::trEqualsCI(h.value(0).toString().trimmed(), RetailSaleBilled)) throw RetailRefused(billedMessage);

    StoredSale s;
    s.number = number;
    // The item code is kept beside each serial because setSerialState needs both to find the row.
    QSqlQuery lines = conn.exec(
        QStringLiteral("SELECT STOK_KODU, SERI_NO FROM perakende_tablo WHERE REFNO = :R AND SERI_NO <> '' ORDER BY SN"),
        {number});
    while (lines.next()) s.serials.append({lines.value(0).toString(), lines.value(1).toString()});
    // The codes come from the stock movements, not from the sale lines, because the movements are
    // what removeStoredSale takes back. The operation is part of the condition, so another
    // operation's rows under the same number stay out.
    s.stockCodes = column(conn.exec(
        QStringLiteral("SELECT DISTINCT STOK_KODU FROM stok_hareket WHERE REFNO = :R AND ISLEM = :I"),
        {number, stock::operation::RetailSale}));
    s.boxes = column(conn.exec(
        QStringLiteral("SELECT DISTINCT KASAKODU FROM kasahareket WHERE KASAREFNO = :R AND ISLEMADI = :D"),
        {number, RetailSaleName()}));
    s.banks = column(conn.exec(
        QStringLiteral("SELECT DISTINCT BANKAKODU FROM bankahareket WHERE BANKAREFNO = :R AND ISLEMADI = :D"),
        {number, RetailSaleName()}));
    // The OR mirrors the two removeAccount calls in removeStoredSale: an account whose row matches
    // by just one of the columns still has to be locked. The query uses named binding because :D
    // occurs twice.
    s.accounts = column(conn.execNamed(QStringLiteral("SELECT DISTINCT HESAP_KODU FROM hesaphareket WHERE ISLEMNO = :R "
                                                      "AND (ISLEMTURU = :D OR YER = :D)"),
                                       {{QStringLiteral("R"), number}, {QStringLiteral("D"), RetailSaleName()}}));
    return s;
}

// The update matches item code and serial together, so the same serial under another item keeps
// its state. A serial that is not in the table changes no row and raises no error.
void setSerialState(kit::Connection &conn, const QString &code, const QString &serial, const QString &state)
{
    // A line sold without a serial number leaves the table alone: an empty
    // serial would name every unnumbered row of the item.
    if (serial.isEmpty()) return;
    conn.exec(QStringLiteral("UPDATE serinotablo SET DURUM = :D WHERE STOK_KODU = :K AND SERINO = :S"),
              {state, code, serial});
}

// These two texts are stored values. availableSerials searches for the first one, so a changed
// text would no longer match the rows already saved.
const QString InStock = QStringLiteral("Mevcut");
const QString Sold = QStringLiteral("Stokda Yok");

// Everything the earlier save wrote goes, by the sale's number and the
// operation's name, whatever account or card it went to; the cards it
// named are remembered for the recompute.
void removeStoredSale(kit::Connection &conn, cashbank::Postings &postings, const StoredSale &s)
{
    const QString &n = s.number;
    postings.stock().removeDocument(n, stock::operation::RetailSale);
    // On a repeated save this has to run before the line loop marks serials as sold. If a sale
    // held A1 and A2 and is saved again with A2 alone, both return to stock here and A2 is then
    // marked sold again, which leaves A1 available.
    for (const auto &[code, serial] : s.serials) setSerialState(conn, code, serial, InStock);
    postings.removeCash({.ref = n, .document = RetailSaleName()});
    postings.removeBank({.ref = n, .document = RetailSaleName()});
    // The debit row and the payment's credit row both carry the place; a row
    // of the sale's own kind without it goes too.
    postings.removeAccount({.number = n, .place = cashbank::ledger::place::RetailSale});
    postings.removeAccount({.number = n, .family = cashbank::ledger::family::RetailSale});
    conn.exec(QStringLiteral("DELETE FROM perakende_tablo WHERE REFNO = :R"), {n});
    // The header is deleted, not updated. saveOnce inserts a fresh row under the same number, so a
    // value in a column its insert does not name is not carried over.
    conn.exec(QStringLiteral("DELETE FROM perakende_ana WHERE REFNO = :R"), {n});
}

// Adds to a the entries of b that are neither empty nor already there. For K1, K2 and K2, an empty
// text, K3, K3 the result is K1, K2, K3. Entries already in a are not filtered, and the comparison
// is case-sensitive.
QStringList unite(QStringList a, const QStringList &b)
{
    for (const QString &s : b)
        if (!s.isEmpty() && !a.contains(s)) a << s;
    return a;
}

// The mixed kind answers true here and in takesBank, so it can post to both sides. Open account
// answers false in both and moves no money.
bool takesCash(const QString &kind) { return kind == paykind::Cash || kind == paykind::CashAndCard; }
bool takesBank(const QString &kind)
{
    return kind == paykind::CreditCard || kind == paykind::IncomingTransfer || kind == paykind::CashAndCard;
}

// Checks what can be judged without the database and throws RetailRefused at the first failure.
// The order of the checks decides which message the user sees when several apply.
void checkSale(const RetailSale &sale, const RetailPayment &payment)
{
    if (sale.lines.isEmpty()) throw RetailRefused(QStringLiteral("Lütfen Malzeme Girişi Yapınız"));
    // A line naming no card would move no stock item; its amount is not left out either.
    for (qsizetype i = 0; i < sale.lines.size(); ++i) {
        const RetailLine &l = sale.lines[i];
        // The four texts are joined before trimming, so one non-blank text among them is enough to
        // name the line.
        const bool named = !(l.code + l.barcode + l.name + l.serialNo).trimmed().isEmpty();
        const bool held = l.quantity != 0 || l.unitPrice != Money() || l.amount != Money() || l.total != Money();
        // The index is zero-based, so the first line is reported as 1. An unnamed line whose
        // quantity and three checked amounts are zero passes this test and is stopped by the
        // quantity check below.
        if (!named && held) throw RetailRefused(unnamedLineMessage(int(i) + 1));
    }
    for (const RetailLine &l : sale.lines)
        if (l.quantity <= 0) throw RetailRefused(RetailSales::quantityMessage());
    // The kind must equal one of the listed texts exactly, because saveOnce compares it with the
    // same constants to choose the postings.
    if (!paykind::all().contains(payment.kind))
        throw RetailRefused(QStringLiteral("Lütfen Ödeme Türünü Seçiniz"));
    if (sale.walkIn() && payment.kind == paykind::OpenAccount) throw RetailRefused(RetailSales::walkInOnAccountMessage());
    // A walk-in sale may lack an account code because saveOnce writes no account rows for it.
    if (!sale.walkIn() && sale.accountCode.isEmpty()) throw RetailRefused(QStringLiteral("Lütfen Müşteri Seçimi Yapınız"));
}

} // namespace

const QStringList &paykind::all()
{
    // The list is built on the first call and lives until the program ends, so the returned
    // reference stays valid.
    static const QStringList kinds{Cash, CreditCard, CashAndCard, OpenAccount, IncomingTransfer};
    return kinds;
}

QList<RetailLine> basketLines(kit::Dataset &basket)
{
    QList<RetailLine> out;
    // A basket that is not open gives an empty list, which checkSale refuses as a sale without
    // lines.
    if (!basket.isActive()) return out;
    // Each pair ties a basket column to the member it fills, so a new text column needs one more
    // pair here and no change to the loop. Writing it to the database still needs its place in the
    // line insert of saveOnce.
    const std::pair<const char *, QString RetailLine::*> texts[] = {
        {"STOK_KODU", &RetailLine::code},       {"STOK_ADI", &RetailLine::name},   {"STOK_GRUBU", &RetailLine::group},
        {"SERI_NO", &RetailLine::serialNo},     {"MARKA", &RetailLine::make},      {"MODEL", &RetailLine::model},
        {"BIRIMI", &RetailLine::unit},          {"BARKOD", &RetailLine::barcode},  {"RENK", &RetailLine::colour},
        {"PARA_BIRIMI", &RetailLine::currency}, {"OZELKOD1", &RetailLine::specialCode1},
        {"OZELKOD2", &RetailLine::specialCode2}};
    // Money members have a table of their own because their member type differs and their values
    // go through moneyFromVariant.
    const std::pair<const char *, Money RetailLine::*> amounts[] = {
        {"KDV", &RetailLine::vatRate},          {"ISKONTO", &RetailLine::discountPercent},
        {"BIRIMFIYATI", &RetailLine::unitPrice}, {"ISKONTOYTL", &RetailLine::discount},
        {"KDVTUTARIYTL", &RetailLine::vat},     {"TOPLAMTUTARYTL", &RetailLine::gross},
        {"SATIRTOPLAMIYTL", &RetailLine::total}, {"TUTAR", &RetailLine::amount},
        {"BIRIMMALIYET", &RetailLine::unitCost}, {"MALIYET", &RetailLine::cost},
        {"BAYI", &RetailLine::dealerPrice},     {"TOPTAN", &RetailLine::wholesalePrice},
        {"KZ", &RetailLine::profit}};
    const auto col = [&basket](const char *f) { return basket.fieldIndex(QString::fromLatin1(f)); };
    const int included = col("DAHILMI"), quantity = col("MIKTAR");
    for (int r = 0; r < basket.recordCount(); ++r) {
        RetailLine l;
        for (const auto &[field, member] : texts) l.*member = basket.valueAt(r, col(field)).toString();
        for (const auto &[field, member] : amounts) l.*member = kit::moneyFromVariant(basket.valueAt(r, col(field)));
        l.vatIncluded = kit::isXText(basket.valueAt(r, included).toString());
        // A value that does not convert to a whole number becomes 0, which checkSale later
        // refuses.
        l.quantity = basket.valueAt(r, quantity).toInt();
        out << l;
    }
    return out;
}

RetailSales::RetailSales(kit::Connection &conn) : m_conn(conn) {}

QString RetailSales::notFoundMessage() { return QStringLiteral("Satış Bulunamadı"); }
QString RetailSales::quantityMessage() { return QStringLiteral("Lütfen Miktarı Sıfırdan Büyük Giriniz."); }
QString RetailSales::walkInOnAccountMessage()
{
    return QStringLiteral("Tahsilat Bilgileri Kayıtsız Müşteri için Geçerli Değildir");
}

QString RetailSales::save(const RetailSale &sale, const RetailPayment &payment)
{
    // This runs before the transaction opens, so a sale refused here takes no lock and draws no
    // number. The billed and version checks need the database and come later, in saveOnce.
    checkSale(sale, payment);
    // The whole attempt is one callable. saveOnce takes its inputs as const and keeps its working
    // data in locals, so a further call would start from the same sale.
    return kit::runInTransaction(m_conn, [&] { return saveOnce(sale, payment); });
}

QString RetailSales::saveOnce(const RetailSale &sale, const RetailPayment &p)
{
    // Everything below belongs to this transaction. An exception on the way skips the commit at
    // the end.
    kit::Transaction tx(m_conn);
    // A saved sale first claims its header: gone or saved elsewhere since the screen loaded it, it is refused.
    const qint64 version = sale.number.isEmpty() ? 0 : claimSale(m_conn, sale.number, sale.loadedVersion);
    cashbank::Postings postings(m_conn);
    StoredSale stored;
    if (!sale.number.isEmpty())
        stored = lockStoredSale(m_conn, sale.number, QStringLiteral("Faturalandırılmış Satışı Değiştiremezsiniz"));

    // Every card whose total changes, old and new, locked in the fixed order
    // before any row is written; then the number.
    QStringList codes;
    // Repeated and empty codes are harmless here, as unite drops them when it adds this list to
    // the old codes.
    for (const RetailLine &l : sale.lines) codes << l.code;
    postings.stock().lockCards(unite(stored.stockCodes, codes));
    // A side is posted when the kind uses it and its tick is set. A mixed payment with just the
    // cash tick writes a cash row and no bank row.
    const bool cash = takesCash(p.kind) && p.cashPosted;
    const bool bank = takesBank(p.kind) && p.bankPosted;
    // Old and new cards are locked together because both totals change. When a sale moves from
    // account A to account B, A loses the old rows and B gains the new ones.
    postings.lock({unite(stored.accounts, sale.walkIn() ? QStringList() : QStringList{sale.accountCode}),
                   unite(stored.boxes, cash ? QStringList{p.box} : QStringList()),
                   unite(stored.banks, bank ? QStringList{p.bank} : QStringList())});
    // The removal goes by sale number, so it must come before the first insert below; run later,
    // it would delete the new rows as well.
    if (!sale.number.isEmpty()) removeStoredSale(m_conn, postings, stored);
    // A new number is drawn inside the transaction and after the card locks, while a saved sale
    // keeps its own.
    const QString n = sale.number.isEmpty() ? data::nextNumber(m_conn, data::Series::Satis) : sale.number;
    // The date is settled once, so the header, lines, movements and postings of one save agree
    // even if midnight passes meanwhile.
    const QDate date = p.date.isValid() ? p.date : QDate::currentDate();

    // The payment into the cash box and the bank account.
    const auto movement = [&](cashbank::MoneyMovement &m, const QString &card, Money amount) {
        // Sets the fields that cash and bank rows share. The parts, the profit and the note differ
        // between the two, so each caller sets those itself.
        m.card = card;
        m.direction = cashbank::Direction::In;
        m.amount = amount;
        m.date = date;
        m.payment = p.kind;
        m.family = cashbank::family::Collection;
        m.document = RetailSaleName();
        m.ref = n;
        m.accountCode = sale.accountCode;
        m.accountName = sale.accountName;
        m.staff = p.staff;
        m.user = sale.user;
        m.host = sale.host;
        m.ip = sale.ip;
    };
    const bool mixed = p.kind == paykind::CashAndCard;
    if (cash) {
        cashbank::CashRow r;
        movement(r, p.box, p.cashAmount);
        r.cashPart = p.cashAmount;
        // In a mixed payment both rows show the full split. With 40 in cash and 60 by card, the
        // cash row has amount 40, the bank row has amount 60, and each carries the parts 40 and
        // 60. In a plain cash sale the bank part is zero, whatever the payment's bank amount
        // holds.
        r.bankPart = mixed ? p.bankAmount : Money();
        r.profit = sale.profit;
        r.note = saleNote(n);
        postings.post(r);
    }
    if (bank) {
        cashbank::BankRow r;
        movement(r, p.bank, p.bankAmount);
        r.cashPart = mixed ? p.cashAmount : Money();
        r.bankPart = p.bankAmount;
        // An incoming transfer is posted with zero profit; the card and mixed kinds carry the
        // sale's profit.
        r.profit = p.kind == paykind::IncomingTransfer ? Money() : sale.profit;
        r.note = saleNote(n) + u'-' + p.bankName;
        postings.post(r);
    }

    // A walk-in sale stores an empty account code, and the account name column takes the customer
    // name from the screen, not the account's name. SURUM receives the claimed version for a saved
    // sale and 0 for a new one, which is the value the next save or cancel is compared with.
    m_conn.execNamed(
        QStringLiteral("INSERT INTO perakende_ana (REFNO, TARIH, KULLANICI_ADI, HOST, IP, PERSONEL, ODEME_TURU, "
                       "MUSTERI_TURU, HESAP_KODU, HESAP_ADI, ACIKLAMA, PERSONELADI, ISKTUTAR, KDVTUTAR, TOPLAMTUTAR, "
                       "TUTAR, KZ, DOLAR_KUR, EURO_KUR, SURUM) VALUES (:REFNO, :TARIH, :KULLANICI_ADI, :HOST, :IP, "
                       ":PERSONEL, :ODEME_TURU, :MUSTERI_TURU, :HESAP_KODU, :HESAP_ADI, :ACIKLAMA, :PERSONELADI, "
                       ":ISKTUTAR, :KDVTUTAR, :TOPLAMTUTAR, :TUTAR, :KZ, :DOLAR_KUR, :EURO_KUR, :SURUM)"),
        {{QStringLiteral("REFNO"), n},
         {QStringLiteral("TARIH"), date},
         {QStringLiteral("KULLANICI_ADI"), sale.user},
         {QStringLiteral("HOST"), sale.host},
         {QStringLiteral("IP"), sale.ip},
         {QStringLiteral("PERSONEL"), p.staff},
         {QStringLiteral("ODEME_TURU"), p.kind},
         {QStringLiteral("MUSTERI_TURU"), sale.customerType},
         {QStringLiteral("HESAP_KODU"), sale.walkIn() ? QString() : sale.accountCode},
         {QStringLiteral("HESAP_ADI"), sale.customerName},
         {QStringLiteral("ACIKLAMA"), sale.note},
         {QStringLiteral("PERSONELADI"), sale.salesPerson},
         {QStringLiteral("ISKTUTAR"), QVariant::fromValue(sale.discount)},
         {QStringLiteral("KDVTUTAR"), QVariant::fromValue(sale.vat)},
         {QStringLiteral("TOPLAMTUTAR"), QVariant::fromValue(sale.grandTotal)},
         {QStringLiteral("TUTAR"), QVariant::fromValue(sale.subtotal)},
         {QStringLiteral("KZ"), QVariant::fromValue(sale.profit)},
         {QStringLiteral("DOLAR_KUR"), QVariant::fromValue(sale.dollarRate)},
         {QStringLiteral("EURO_KUR"), QVariant::fromValue(sale.euroRate)},
         {QStringLiteral("SURUM"), version}});

    // The statement is built once and bound again for each line. A column added here needs its
    // placeholder in the same text and a matching pair in the loop's list.
    const QString lineSql = QStringLiteral(
        "INSERT INTO perakende_tablo (REFNO, TARIH, KULLANICI_ADI, HOST, IP, ACIKLAMA, STOK_GRUBU, STOK_KODU, STOK_ADI, "
        "SERI_NO, MARKA, MODEL, BIRIMI, DAHILMI, KDV, ISKONTO, BIRIMFIYATI, ISKONTOYTL, SATIRTOPLAMYTL, KDVTUTARIYTL, "
        "TUTAR, TOPLAMTUTARYTL, MIKTAR, MALIYET, BAYI, TOPTAN, KZ, BIRIMMALIYET, BARKOD, PARA_BIRIMI, PERSONELADI, "
        "OZELKOD1, OZELKOD2, RENK) VALUES (:REFNO, :TARIH, :KULLANICI_ADI, :HOST, :IP, :ACIKLAMA, :STOK_GRUBU, "
        ":STOK_KODU, :STOK_ADI, :SERI_NO, :MARKA, :MODEL, :BIRIMI, :DAHILMI, :KDV, :ISKONTO, :BIRIMFIYATI, "
        ":ISKONTOYTL, :SATIRTOPLAMYTL, :KDVTUTARIYTL, :TUTAR, :TOPLAMTUTARYTL, :MIKTAR, :MALIYET, :BAYI, :TOPTAN, :KZ, "
        ":BIRIMMALIYET, :BARKOD, :PARA_BIRIMI, :PERSONELADI, :OZELKOD1, :OZELKOD2, :RENK)");
    // Wraps the value in a variant as Money itself, without a detour through a floating-point
    // number.
    const auto money = [](Money m) { return QVariant::fromValue(m); };
    for (const RetailLine &l : sale.lines) {
        // MALIYET is worked out here: a unit cost of 12.50 and quantity 3 store 37.50, next to
        // 12.50 in BIRIMMALIYET. The row's ACIKLAMA is the generated sale note; the note typed for
        // the sale goes to the header and the stock movement.
        m_conn.execNamed(lineSql, {{QStringLiteral("REFNO"), n},
                                   {QStringLiteral("TARIH"), date},
                                   {QStringLiteral("KULLANICI_ADI"), sale.user},
                                   {QStringLiteral("HOST"), sale.host},
                                   {QStringLiteral("IP"), sale.ip},
                                   {QStringLiteral("ACIKLAMA"), saleNote(n)},
                                   {QStringLiteral("STOK_GRUBU"), l.group},
                                   {QStringLiteral("STOK_KODU"), l.code},
                                   {QStringLiteral("STOK_ADI"), l.name},
                                   {QStringLiteral("SERI_NO"), l.serialNo},
                                   {QStringLiteral("MARKA"), l.make},
                                   {QStringLiteral("MODEL"), l.model},
                                   {QStringLiteral("BIRIMI"), l.unit},
                                   {QStringLiteral("DAHILMI"), kit::xText(l.vatIncluded)},
                                   {QStringLiteral("KDV"), money(l.vatRate)},
                                   {QStringLiteral("ISKONTO"), money(l.discountPercent)},
                                   {QStringLiteral("BIRIMFIYATI"), money(l.unitPrice)},
                                   {QStringLiteral("ISKONTOYTL"), money(l.discount)},
                                   {QStringLiteral("SATIRTOPLAMYTL"), money(l.total)},
                                   {QStringLiteral("KDVTUTARIYTL"), money(l.vat)},
                                   {QStringLiteral("TUTAR"), money(l.amount)},
                                   {QStringLiteral("TOPLAMTUTARYTL"), money(l.gross)},
                                   {QStringLiteral("MIKTAR"), l.quantity},
                                   // The line's whole cost here; the movement keeps the card's.
                                   {QStringLiteral("MALIYET"), money(l.unitCost * l.quantity)},
                                   {QStringLiteral("BAYI"), money(l.dealerPrice)},
                                   {QStringLiteral("TOPTAN"), money(l.wholesalePrice)},
                                   {QStringLiteral("KZ"), money(l.profit)},
                                   {QStringLiteral("BIRIMMALIYET"), money(l.unitCost)},
                                   {QStringLiteral("BARKOD"), l.barcode},
                                   {QStringLiteral("PARA_BIRIMI"), l.currency},
                                   {QStringLiteral("PERSONELADI"), sale.salesPerson},
                                   {QStringLiteral("OZELKOD1"), l.specialCode1},
                                   {QStringLiteral("OZELKOD2"), l.specialCode2},
                                   // a sale read back keeps the colour its lines show
                                   {QStringLiteral("RENK"), l.colour}});
        // A fresh movement for each line keeps values of the previous line from leaking into the
        // next.
        stock::StockMovement m;
        m.date = date;
        m.refNo = n;
        m.staff = p.staff;
        m.user = sale.user;
        m.kind = stock::kind::Out;
        m.operation = stock::operation::RetailSale;
        m.host = sale.host;
        m.ip = sale.ip;
        m.accountCode = sale.accountCode;
        m.accountName = sale.accountName;
        m.cardRef = l.code;   // the code itself, as retail movements always carried it
        m.group = l.group;
        m.code = l.code;
        m.name = l.name;
        m.serialNo = l.serialNo;
        m.unit = l.unit;
        m.unitPrice = l.unitPrice;
        // The movement's amount is the line total that also adds up to the sale's grand total, not
        // the line's own amount field.
        m.amount = l.total;
        m.note = sale.note;
        m.make = l.make;
        m.model = l.model;
        // The quantity is stored as a positive number, which checkSale has ensured; the outgoing
        // direction comes from the movement's kind.
        m.quantity = Money(l.quantity);
        m.profit = l.profit;
        m.cost = l.cost;
        m.dealerPrice = l.dealerPrice;
        m.wholesalePrice = l.wholesalePrice;
        m.barcode = l.barcode;
        m.currency = l.currency;
        m.specialCode1 = l.specialCode1;
        m.specialCode2 = l.specialCode2;
        m.discount = l.discount;   // the line's own discount, not the sale's
        postings.stock().post(m);
        // This comes after removeStoredSale has put the old serials back, so a serial kept in the
        // sale ends up sold. A line without a serial changes nothing.
        setSerialState(m_conn, l.code, l.serialNo, Sold);
    }

    // The customer owes the total and is credited with what was paid.
    if (!sale.walkIn()) {
        // These rows are for registered customers; a walk-in sale has no account to carry a debt.
        cashbank::AccountRow debit;
        debit.accountCode = sale.accountCode;
        debit.date = date;
        debit.payment = p.kind;
        debit.place = cashbank::ledger::place::RetailSale;
        debit.number = n;
        debit.box = p.box;
        debit.bank = p.bank;
        debit.cashRef = n;
        debit.bankRef = n;
        debit.cashPart = p.cashAmount;
        debit.bankPart = p.bankAmount;
        debit.cashPosted = p.cashPosted;
        debit.bankPosted = p.bankPosted;
        debit.staff = p.staff;
        debit.user = sale.user;
        debit.host = sale.host;
        debit.ip = sale.ip;
        // The copy is taken once the shared fields are set and before side, amount, family and
        // note are filled in. A shared field assigned to the debit below this point would be
        // missing from the credit.
        cashbank::AccountRow credit = debit;
        debit.side = cashbank::Side::Debit;
        debit.amount = sale.grandTotal;
        debit.family = cashbank::ledger::family::RetailSale;
        debit.note = saleNote(n);
        postings.post(debit);
        // Open account posts the debit alone, so the whole total stays owed. For other kinds, a
        // total of 100 with 60 paid gives a debit of 100 and a credit of 60, leaving 40 on the
        // account. The credit does not depend on the two posting ticks.
        if (p.kind != paykind::OpenAccount) {
            credit.side = cashbank::Side::Credit;
            credit.amount = p.paid;
            credit.family = cashbank::ledger::family::Collection;
            credit.note = saleNote(n) + QStringLiteral(" Tahsilatı");
            postings.post(credit);
        }
    }

    // The recompute must follow the last removal and posting, so that the totals include them, and
    // precede the commit, so that rows and totals become visible together. It has to be the same
    // postings object that did the work.
    postings.recomputeTouched();
    tx.commit();
    return n;
}

void RetailSales::cancel(const QString &number, qint64 loadedVersion)
{
    // An empty number means the sale was never stored, so it is refused before a transaction
    // starts.
    if (number.isEmpty()) throw RetailRefused(notFoundMessage());
    kit::runInTransaction(m_conn, [&] { cancelOnce(number, loadedVersion); });
}

// Follows the order of saveOnce: claim, read under lock, lock the cards, remove, recompute,
// commit. The new claimed version is ignored because the header is about to be deleted.
void RetailSales::cancelOnce(const QString &number, qint64 loadedVersion)
{
    kit::Transaction tx(m_conn);
    claimSale(m_conn, number, loadedVersion);
    cashbank::Postings postings(m_conn);
    const StoredSale stored =
        lockStoredSale(m_conn, number, QStringLiteral("Faturalandırılmış Satışı İptal Edemezsiniz"));
    // Stock cards are locked before accounts, boxes and banks, as in saveOnce. If the two methods
    // took these locks in different orders, a save and a cancel running together could block each
    // other.
    postings.stock().lockCards(stored.stockCodes);
    postings.lock({stored.accounts, stored.boxes, stored.banks});
    removeStoredSale(m_conn, postings, stored);
    postings.recomputeTouched();
    tx.commit();
}

QStringList RetailSales::availableSerials(const QString &code)
{
    // Without an item code there is nothing to list, so the query is skipped.
    if (code.isEmpty()) return {};
    return column(m_conn.exec(QStringLiteral("SELECT DISTINCT SERINO FROM serinotablo WHERE STOK_KODU = :K "
                                             "AND DURUM = :D AND SERINO <> '' ORDER BY SERINO"),
                              {code, InStock}));
}

std::optional<RetailCustomer> RetailSales::findCustomer(const QString &code)
{
    if (code.isEmpty()) return std::nullopt;
    // If several accounts match the code, the one with the lowest SN is used, since just the first
    // row is read.
    QSqlQuery q = m_conn.exec(
        QStringLiteral("SELECT HESAPREFNO, HESAP_KODU, HESAP_ADI FROM hesapkart WHERE HESAP_KODU = :K ORDER BY SN"), {code});
    if (!q.next()) return std::nullopt;
    // The query returns the reference first and the code second, while the struct begins with the
    // code, hence the swapped indexes. The code handed back is the stored spelling, which may
    // differ from what was typed.
    return RetailCustomer{q.value(1).toString(), q.value(0).toString(), q.value(2).toString()};
}

} // namespace sales
