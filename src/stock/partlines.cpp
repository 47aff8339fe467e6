/*
 * Adds, edits and removes the part lines of a service job, and keeps the parca row, its
 * stok_hareket movement, the stock card and the totals on the serviskart row in step. Each public
 * change runs its Once method, which takes its locks first, then writes the line and the movement,
 * has the ledger recompute the cards, calls updateJobTotals and commits last. For a single line
 * the order is the job, its customer, the stock card and the line itself, and a change that breaks
 * this order risks deadlocks between workstations. Refusals and conflicts leave as exceptions
 * before the commit. The free functions at the end carry the outcome into the dataset of the open
 * job card.
 */
#include "stock/partlines.h"

#include "data/accountcard.h"
#include "kit/db/columnkeys.h"
#include "kit/db/connection.h"
#include "kit/db/dataset.h"
#include "kit/db/recordversion.h"
#include "kit/db/retry.h"
#include "kit/db/transaction.h"
#include "stock/stockledger.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariantMap>

namespace stock {

using kit::Money;

namespace {

// The two ISLEM_KODU values updateJobTotals sums apart; a line with any other code, or with none,
// goes into the parts sum.
const QString Labour = QStringLiteral("HI");
const QString Up = QStringLiteral("UP");

// Both readers need a query standing on a row. SQL NULL comes back as an empty text, and so does a
// column the SELECT does not name, so a misspelt name raises no exception here.
QString text(const QSqlQuery &q, const char *col) { return q.value(QLatin1String(col)).toString(); }
Money money(const QSqlQuery &q, const char *col) { return kit::moneyFromVariant(q.value(QLatin1String(col))); }

// Turns the current row of a LineColumns query into a line. It adds the two fields readPartLine
// leaves alone, the row key and the net amount: a gross of 118.00 with a VAT amount of 18.00 gives
// a net of 100.00.
PartLine lineFromRow(const QSqlQuery &q)
{
    PartLine l = readPartLine([&q](const char *col) { return text(q, col); },
                              [&q](const char *col) { return money(q, col); });
    l.sn = q.value(QStringLiteral("SN")).toInt();
    // parca keeps no net amount: it is what the VAT leaves of the gross.
    l.net = l.gross - l.vatAmount;
    return l;
}

// Has to name SN and every column readPartLine asks for; a column added there must be added here
// too, or lineFromRow gets an invalid value for it.
const QString LineColumns = QStringLiteral(
    "SN, SERVISNO, SERVISREFNO, STOK_KODU, STOK_ADI, ISLEM_KODU, SERI_NO, BIRIMI, MARKA, MODEL, PARA_BIRIMI, "
    "BARKOD, OZELKOD1, OZELKOD2, PLAKA_NO, TEKNISYEN, SAYIM, MIKTAR, SATIS_FIYATI, KDV, KDVTUTAR, TUTAR, "
    "ISKONTOTUTAR, MALIYET, BAYI, TOPTAN, KZ");

// Keeps an amount as Money inside the variant, so it reaches the binding without passing through a
// floating-point number.
QVariant mv(Money m) { return QVariant::fromValue(m); }

// The driver binds a null QString as SQL NULL; text columns get an empty text.
QVariant tv(const QString &s) { return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s); }

} // namespace

// Holds the mapping from column names to fields apart from where the values come from: the caller
// supplies one reader for texts and one for amounts. It does not set sn and net, so a caller that
// needs them fills them in, as lineFromRow does.
PartLine readPartLine(const std::function<QString(const char *)> &text,
                      const std::function<Money(const char *)> &money)
{
    PartLine l;
    l.serviceNo = text("SERVISNO");
    l.serviceRefNo = text("SERVISREFNO");
    l.code = text("STOK_KODU");
    l.name = text("STOK_ADI");
    l.operationCode = text("ISLEM_KODU");
    l.serialNo = text("SERI_NO");
    l.unit = text("BIRIMI");
    l.make = text("MARKA");
    l.model = text("MODEL");
    l.currency = text("PARA_BIRIMI");
    l.barcode = text("BARKOD");
    l.specialCode1 = text("OZELKOD1");
    l.specialCode2 = text("OZELKOD2");
    l.plate = text("PLAKA_NO");
    l.technician = text("TEKNISYEN");
    l.countMark = text("SAYIM");
    l.quantity = money("MIKTAR");
    l.unitPrice = money("SATIS_FIYATI");
    l.vatRate = money("KDV");
    l.vatAmount = money("KDVTUTAR");
    l.gross = money("TUTAR");
    l.discount = money("ISKONTOTUTAR");
    l.cost = money("MALIYET");
    l.dealerPrice = money("BAYI");
    l.wholesalePrice = money("TOPTAN");
    l.profit = money("KZ");
    return l;
}

PartLines::PartLines(kit::Connection &conn) : m_conn(conn) {}

// Runs before the transaction is opened, so a refused entry takes no locks. A quantity of 0 is
// refused while a price of 0 passes, which allows a line given free of charge.
void PartLines::validate(const PartLineInput &input)
{
    if (input.quantity <= Money())
        throw PartLineRefused(QStringLiteral("Lütfen Miktarı Sıfırdan Büyük Giriniz."));
    // The one price field means a unit price or a line amount depending on the mode, so the
    // message names the one the user typed.
    if (input.price < Money())
        throw PartLineRefused(input.mode == PriceMode::UnitPrice
                                  ? QStringLiteral("Birim Fiyat Sıfırdan Küçük Olamaz.")
                                  : QStringLiteral("Tutar Sıfırdan Küçük Olamaz."));
}

// Both add and edit compute through here. Add passes the VAT rate and cost of the card, edit those
// stored on the line, so a later change of the card does not alter the basis of an old line.
LineAmounts PartLines::price(const PartLineInput &input, Money vatRate, Money cost, int hane)
{
    return linecalc::computeJobLine(input.quantity, input.price, input.mode, vatRate, cost, hane);
}

// Reads without a lock and gives nullopt when no card has the code. addOnce writes the prices,
// cost and texts of the card it is handed and does not read them again.
std::optional<PartCard> PartLines::readCard(const QString &code) const
{
    QSqlQuery q = m_conn.exec(
        QStringLiteral("SELECT STOK_KODU, STOK_ADI, ISLEM_KODU, STOK_GRUBU, SERI_NO, BIRIMI, MARKA, MODEL, "
                       "PARA_BIRIMI, BARKOD, OZELKOD1, OZELKOD2, KDV, BIRIMFIYAT, MALIYET, BAYI, TOPTAN "
                       "FROM stok WHERE STOK_KODU = :STOK_KODU"),
        {code});
    if (!q.next()) return std::nullopt;
    PartCard c;
    c.code = text(q, "STOK_KODU");
    c.name = text(q, "STOK_ADI");
    c.operationCode = text(q, "ISLEM_KODU");
    c.group = text(q, "STOK_GRUBU");
    c.serialNo = text(q, "SERI_NO");
    c.unit = text(q, "BIRIMI");
    c.make = text(q, "MARKA");
    c.model = text(q, "MODEL");
    c.currency = text(q, "PARA_BIRIMI");
    c.barcode = text(q, "BARKOD");
    c.specialCode1 = text(q, "OZELKOD1");
    c.specialCode2 = text(q, "OZELKOD2");
    c.vatRate = money(q, "KDV");
    c.salePrice = money(q, "BIRIMFIYAT");
    c.cost = money(q, "MALIYET");
    c.dealerPrice = money(q, "BAYI");
    c.wholesalePrice = money(q, "TOPTAN");
    return c;
}

// A plain read without a lock. The edit and remove paths use it only to learn which stock card to
// lock; the values they work with come from lockedLine.
std::optional<PartLine> PartLines::line(int sn) const
{
    QSqlQuery q = m_conn.exec(QStringLiteral("SELECT %1 FROM parca WHERE SN = :SN").arg(LineColumns), {sn});
    if (!q.next()) return std::nullopt;
    return lineFromRow(q);
}

// Gives the number of an invoice that bills the job, or an empty text when there is none. The
// LIMIT covers the whole union, so a job found in both tables still yields one number. The
// placeholder stands twice in the text and the values are passed as a list, hence the repeated
// argument.
QString PartLines::billedBy(const QString &serviceNo) const
{
    // An invoice names its first job in its header and every job it bills in
    // fatura_servis; either makes the job billed.
    const QVariant v = m_conn.scalar(
        QStringLiteral("SELECT FATURANO FROM fatura_ust WHERE SERVISNO = :SERVISNO AND SERVISNO <> '' "
                       "UNION ALL SELECT FATURANO FROM fatura_servis WHERE SERVISNO = :SERVISNO LIMIT 1"),
        {serviceNo, serviceNo});
    return v.isValid() ? v.toString() : QString();
}

QString PartLines::billedMessage(const QString &invoiceNo)
{
    return QStringLiteral("Bu Servis Kartı ") + invoiceNo
           + QStringLiteral(" Nolu Fatura İle Faturalandırılmıştır.\r\nÖncelikle Faturayı İptal Etmeniz Gerekir.");
}

// Falls back to 2 when the table has no row or the value is NULL; a stored 0 is kept as 0.
int PartLines::hane() const
{
    const QVariant v = m_conn.scalar(QStringLiteral("SELECT HANE FROM parametreler ORDER BY SN LIMIT 1"));
    return v.isValid() && !v.isNull() ? v.toInt() : 2;
}

// Used where no job row is locked: for a job not yet saved and for removeAll. The message names
// the invoice to cancel, whereas claimJob reports a billed saved job as a record conflict.
void PartLines::refuseIfBilled(const QString &serviceNo) const
{
    const QString invoice = billedBy(serviceNo);
    if (!invoice.isEmpty()) throw PartLineRefused(billedMessage(invoice));
}

// Must run inside the caller's transaction and before its other locks, because the row lock taken
// by FOR UPDATE lasts only until that transaction ends. With the row held, the owner and the
// billing state checked here cannot change under the caller through anyone who locks the same row.
void PartLines::claimJob(const QString &serviceNo, JobRow row, const QString &accountCode) const
{
    // An unsaved job has no serviskart row to lock or compare, so only the invoice check applies;
    // addOnce claims its customer separately.
    if (row == JobRow::Unsaved) return refuseIfBilled(serviceNo);
    QSqlQuery q = m_conn.exec(QStringLiteral("SELECT HESAP_KODU FROM serviskart WHERE SERVISREFNO = :SERVISREFNO FOR UPDATE"),
                              {serviceNo});
    // No row for a job the caller holds as saved means it was deleted since the window read it.
    if (!q.next()) throw kit::RecordConflict(kit::RecordConflict::Removed, kit::recordRemovedText());
    // A job moved to another customer since the window read it is no longer
    // the job the window shows: its line would go under the wrong customer.
    const QString owner = q.value(0).toString();
    // An empty accountCode skips the comparison. Otherwise both codes are compared by their column
    // keys and not as raw text.
    if (!accountCode.isEmpty() && kit::columnKey(owner) != kit::columnKey(accountCode))
        throw kit::RecordConflict(kit::RecordConflict::Changed, kit::recordChangedText());
    // Billing locks the same row first, so an invoice saved meanwhile is seen here.
    if (!billedBy(serviceNo).isEmpty()) throw kit::RecordConflict(kit::RecordConflict::Changed, kit::recordChangedText());
    // The line hangs on the job's customer too: a card deleted meanwhile
    // (the job moved away from it first, or moved onto it as it went) takes
    // no line.
    if (!owner.isEmpty() && !data::lockAccountCard(m_conn, owner)) throw PartLineRefused(data::accountGoneText(owner));
}

void PartLines::claimCustomer(const ServiceJob &job) const
{
    // A saved job's customer is the one its row names; its claim has taken it.
    if (job.row == JobRow::Saved || job.accountCode.isEmpty()) return;
    // Reached only for an unsaved job that names a customer; a job without one may still take
    // lines.
    if (!data::lockAccountCard(m_conn, job.accountCode)) throw PartLineRefused(data::accountGoneText(job.accountCode));
}

// Reads the line again under a lock, so the amounts computed from it rest on values no one else
// can change before the commit. The job number is part of the condition: an SN that belongs to
// another job counts as not found. Callers pass the number already trimmed.
PartLine PartLines::lockedLine(int sn, const QString &serviceNo) const
{
    const QString notFound = QStringLiteral("Parça satırı bulunamadı.");
    if (sn <= 0) throw PartLineRefused(notFound);
    QSqlQuery q = m_conn.exec(
        QStringLiteral("SELECT %1 FROM parca WHERE SN = :SN AND SERVISREFNO = :SERVISREFNO FOR UPDATE").arg(LineColumns),
        {sn, serviceNo});
    if (!q.next()) throw PartLineRefused(notFound);
    return lineFromRow(q);
}

// addOnce keeps all its working state in locals, so it can be run again from the start. Keep it
// so: anything changed outside the database in there would not be undone with the transaction.
PartLine PartLines::add(const ServiceJob &job, const PartCard &card, const PartLineInput &input, const Workstation &ws)
{
    return kit::runInTransaction(m_conn, [&] { return addOnce(job, card, input, ws); });
}

PartLine PartLines::edit(int sn, const QString &serviceNo, JobRow row, const PartLineInput &input,
                         const QString &accountCode)
{
    return kit::runInTransaction(m_conn, [&] { return editOnce(sn, serviceNo, row, input, accountCode); });
}

void PartLines::remove(int sn, const QString &serviceNo, JobRow row, const QString &accountCode)
{
    kit::runInTransaction(m_conn, [&] { removeOnce(sn, serviceNo, row, accountCode); });
}

void PartLines::removeAll(const QString &serviceNo)
{
    kit::runInTransaction(m_conn, [&] { removeAllOnce(serviceNo); });
}

// Writes the line, then the stock movement that mirrors it, then the totals. The figures written
// to both rows and returned to the caller come from a single price() result, so they cannot drift
// apart.
PartLine PartLines::addOnce(const ServiceJob &job, const PartCard &card, const PartLineInput &input, const Workstation &ws)
{
    // The trimmed number is used for both SERVISNO and SERVISREFNO and as the movement's refNo;
    // later lookups trim as well, so a stray blank would hide the line from them.
    const QString serviceNo = job.serviceNo.trimmed();
    if (serviceNo.isEmpty()) throw PartLineRefused(QStringLiteral("Lütfen Yeni Servis Kaydı Açınız"));
    validate(input);

    kit::Transaction tx(m_conn);
    claimJob(serviceNo, job.row, job.accountCode);
    claimCustomer(job);
    StockLedger ledger(m_conn);
    // The card is locked before the insert, so two workstations adding the same part take turns
    // instead of recomputing the card side by side.
    ledger.lockCards({card.code});
    // From here on the amounts in the result are written, not those in the input, the quantity
    // included.
    const LineAmounts a = price(input, card.vatRate, card.cost, hane());

    // TARIH is the day the line was written: a job never saved loses its
    // lines at a login on a later day.
    const QSqlQuery ins = m_conn.execNamed(
        QStringLiteral(
            "INSERT INTO parca (KULLANICI_ADI, HOST, IP, SERVISNO, SERVISREFNO, SERI_NO, STOK_KODU, STOK_ADI, "
            "MIKTAR, SATIS_FIYATI, TUTAR, BIRIMI, MARKA, MODEL, MALIYET, BAYI, TOPTAN, KZ, ISLEM_KODU, PLAKA_NO, "
            "TEKNISYEN, KDV, KDVTUTAR, BARKOD, PARA_BIRIMI, OZELKOD1, OZELKOD2, SAYIM, TARIH) VALUES "
            "(:KULLANICI_ADI, :HOST, :IP, :SERVISNO, :SERVISREFNO, :SERI_NO, :STOK_KODU, :STOK_ADI, "
            ":MIKTAR, :SATIS_FIYATI, :TUTAR, :BIRIMI, :MARKA, :MODEL, :MALIYET, :BAYI, :TOPTAN, :KZ, :ISLEM_KODU, "
            ":PLAKA_NO, :TEKNISYEN, :KDV, :KDVTUTAR, :BARKOD, :PARA_BIRIMI, :OZELKOD1, :OZELKOD2, :SAYIM, CURDATE())"),
        {
            {QStringLiteral("KULLANICI_ADI"), tv(ws.user)},
            {QStringLiteral("HOST"), tv(ws.host)},
            {QStringLiteral("IP"), tv(ws.ip)},
            {QStringLiteral("SERVISNO"), tv(serviceNo)},
            {QStringLiteral("SERVISREFNO"), tv(serviceNo)},
            {QStringLiteral("SERI_NO"), tv(card.serialNo)},
            {QStringLiteral("STOK_KODU"), tv(card.code)},
            {QStringLiteral("STOK_ADI"), tv(input.name)},
            {QStringLiteral("MIKTAR"), mv(a.quantity)},
            {QStringLiteral("SATIS_FIYATI"), mv(a.unitPrice)},
            {QStringLiteral("TUTAR"), mv(a.gross)},
            {QStringLiteral("BIRIMI"), tv(card.unit)},
            {QStringLiteral("MARKA"), tv(card.make)},
            {QStringLiteral("MODEL"), tv(card.model)},
            {QStringLiteral("MALIYET"), mv(card.cost)},
            {QStringLiteral("BAYI"), mv(card.dealerPrice)},
            {QStringLiteral("TOPTAN"), mv(card.wholesalePrice)},
            {QStringLiteral("KZ"), mv(a.profit)},
            {QStringLiteral("ISLEM_KODU"), tv(card.operationCode)},
            {QStringLiteral("PLAKA_NO"), tv(job.plate)},
            {QStringLiteral("TEKNISYEN"), tv(job.technician)},
            {QStringLiteral("KDV"), mv(a.vatRate)},
            {QStringLiteral("KDVTUTAR"), mv(a.vatAmount)},
            {QStringLiteral("BARKOD"), tv(card.barcode)},
            {QStringLiteral("PARA_BIRIMI"), tv(card.currency)},
            {QStringLiteral("OZELKOD1"), tv(card.specialCode1)},
            {QStringLiteral("OZELKOD2"), tv(card.specialCode2)},
            {QStringLiteral("SAYIM"), tv(QString())},
        });
    // The key of the new row ties the movement to its line: editOnce later finds the movement by
    // PARCA_SN.
    const int sn = ins.lastInsertId().toInt();

    // The stock side of the same line: one outgoing service movement under the job's number. A
    // field added to the line that the movement also keeps has to be set here and in the second
    // UPDATE of editOnce.
    StockMovement m;
    // The card counts a job without an arrival date as arriving today.
    m.date = job.arrivalDate.isValid() ? job.arrivalDate : QDate::currentDate();
    m.refNo = serviceNo;
    m.kind = kind::Out;
    m.operation = operation::Service;
    m.user = ws.user;
    m.host = ws.host;
    m.ip = ws.ip;
    m.staff = job.technician;
    m.operationCode = card.operationCode;
    m.code = card.code;
    m.cardRef = card.code;
    m.group = card.group;
    m.name = input.name;
    copyCardTexts(m, card);
    m.quantity = a.quantity;
    m.accountCode = job.accountCode;
    m.accountName = job.accountName;
    m.unitPrice = a.unitPrice;
    // Here amount is the gross and total the net, the pair editOnce writes as TUTAR and TOPLAM.
    m.amount = a.gross;
    m.total = a.net;
    m.vatRate = a.vatRate;
    m.vatAmount = a.vatAmount;
    m.cost = card.cost;
    m.dealerPrice = card.dealerPrice;
    m.wholesalePrice = card.wholesalePrice;
    m.profit = a.profit;
    m.partLineSn = sn;

    // The movement has to be posted before the cards are recomputed, or the recomputation would
    // miss it; the commit comes last so that line, movement, card and totals appear together.
    ledger.post(m);
    ledger.recomputeTouched();
    updateJobTotals(serviceNo);
    tx.commit();

    // Built from the values just written instead of reading the row back, ready for applyToCard.
    // The discount is not set, as the insert does not name ISKONTOTUTAR either.
    PartLine l;
    l.sn = sn;
    l.serviceNo = l.serviceRefNo = serviceNo;
    l.code = card.code;
    l.name = input.name;
    l.operationCode = card.operationCode;
    copyCardTexts(l, card);
    l.plate = job.plate;
    l.technician = job.technician;
    l.quantity = a.quantity;
    l.unitPrice = a.unitPrice;
    l.net = a.net;
    l.vatRate = a.vatRate;
    l.vatAmount = a.vatAmount;
    l.gross = a.gross;
    l.cost = card.cost;
    l.dealerPrice = card.dealerPrice;
    l.wholesalePrice = card.wholesalePrice;
    l.profit = a.profit;
    return l;
}

// Changes only the name, the quantity, the price and what is computed from them. The part code,
// VAT rate and cost stay as the line has them; another part means removing the line and adding a
// new one.
PartLine PartLines::editOnce(int sn, const QString &serviceNo, JobRow row, const PartLineInput &input,
                             const QString &accountCode)
{
    validate(input);

    kit::Transaction tx(m_conn);
    claimJob(serviceNo.trimmed(), row, accountCode);
    StockLedger ledger(m_conn);
    // The code is needed before the line is locked, because the card's lock comes first. A line
    // that is already gone locks no card here and is refused by lockedLine just below.
    if (const auto seen = line(sn)) ledger.lockCards({seen->code});   // a line's code never changes
    PartLine l = lockedLine(sn, serviceNo.trimmed());
    const LineAmounts a = price(input, l.vatRate, l.cost, hane());

    m_conn.execNamed(QStringLiteral("UPDATE parca SET MIKTAR = :MIKTAR, SATIS_FIYATI = :SATIS_FIYATI, "
                                    "KDVTUTAR = :KDVTUTAR, TUTAR = :TUTAR, STOK_ADI = :STOK_ADI, KZ = :KZ WHERE SN = :SN"),
                     {{QStringLiteral("MIKTAR"), mv(a.quantity)},
                      {QStringLiteral("SATIS_FIYATI"), mv(a.unitPrice)},
                      {QStringLiteral("KDVTUTAR"), mv(a.vatAmount)},
                      {QStringLiteral("TUTAR"), mv(a.gross)},
                      {QStringLiteral("STOK_ADI"), tv(input.name)},
                      {QStringLiteral("KZ"), mv(a.profit)},
                      {QStringLiteral("SN"), l.sn}});
    // Brings the movement in line with the edited row. Job number and operation narrow the match
    // to this job's service movement, and the test for a positive PARCA_SN leaves out movements
    // that belong to no line.
    m_conn.execNamed(QStringLiteral("UPDATE stok_hareket SET MIKTAR = :MIKTAR, STOK_ADI = :STOK_ADI, "
                                    "BIRIM_FIYAT = :BIRIM_FIYAT, KDV = :KDV, KDVTUTARI = :KDVTUTARI, TOPLAM = :TOPLAM, "
                                    "TUTAR = :TUTAR, KZ = :KZ "
                                    "WHERE PARCA_SN = :PARCA_SN AND PARCA_SN > 0 AND REFNO = :REFNO AND ISLEM = :ISLEM"),
                     {{QStringLiteral("MIKTAR"), mv(a.quantity)},
                      {QStringLiteral("STOK_ADI"), tv(input.name)},
                      {QStringLiteral("BIRIM_FIYAT"), mv(a.unitPrice)},
                      {QStringLiteral("KDV"), mv(a.vatRate)},
                      {QStringLiteral("KDVTUTARI"), mv(a.vatAmount)},
                      {QStringLiteral("TOPLAM"), mv(a.net)},
                      {QStringLiteral("TUTAR"), mv(a.gross)},
                      {QStringLiteral("KZ"), mv(a.profit)},
                      {QStringLiteral("PARCA_SN"), l.sn},
                      {QStringLiteral("REFNO"), tv(l.serviceRefNo)},
                      {QStringLiteral("ISLEM"), operation::Service}});
    // Runs after both updates, since the card's figures and the job's totals are to reflect the
    // new quantity and amounts.
    ledger.recompute(l.code);
    updateJobTotals(l.serviceRefNo);
    tx.commit();

    // The rest of the returned line comes from the locked row, so the caller sees what is stored,
    // not what its window held before.
    l.name = input.name;
    l.quantity = a.quantity;
    l.unitPrice = a.unitPrice;
    l.net = a.net;
    l.vatAmount = a.vatAmount;
    l.gross = a.gross;
    l.profit = a.profit;
    return l;
}

// Takes the same locks in the same order as editOnce, so an edit and a removal of one line wait
// for each other.
void PartLines::removeOnce(int sn, const QString &serviceNo, JobRow row, const QString &accountCode)
{
    kit::Transaction tx(m_conn);
    claimJob(serviceNo.trimmed(), row, accountCode);
    StockLedger ledger(m_conn);
    if (const auto seen = line(sn)) ledger.lockCards({seen->code});
    const PartLine l = lockedLine(sn, serviceNo.trimmed());

    ledger.removePartLineMovement(l.sn, l.serviceRefNo);
    m_conn.exec(QStringLiteral("DELETE FROM parca WHERE SN = :SN"), {l.sn});
    // The line's own code is added to the codes the ledger touched, so its card is recomputed even
    // if the line had no movement.
    ledger.recompute(ledger.touchedCodes() << l.code);
    updateJobTotals(l.serviceRefNo);
    tx.commit();
}

// Clears a job of its lines in one transaction: all go, or none when a step throws. A blank number
// returns before any statement runs.
void PartLines::removeAllOnce(const QString &serviceNo)
{
    const QString job = serviceNo.trimmed();
    if (job.isEmpty()) return;

    kit::Transaction tx(m_conn);
    refuseIfBilled(job);
    StockLedger ledger(m_conn);
    // The codes have to be collected before the DELETE, since afterwards parca no longer tells
    // which cards the job had used.
    const QStringList codes = ledger.lockCardsOf(
        QStringLiteral("SELECT DISTINCT STOK_KODU FROM parca WHERE SERVISREFNO = :SERVISREFNO"), {{QStringLiteral("SERVISREFNO"), job}});
    ledger.removeDocument(job, operation::Service);
    m_conn.exec(QStringLiteral("DELETE FROM parca WHERE SERVISREFNO = :SERVISREFNO"), {job});
    // Joins the codes the ledger touched with those of the lines, as a movement and its line need
    // not name the same set of cards.
    ledger.recompute(ledger.touchedCodes() + codes);
    updateJobTotals(job);
    tx.commit();
}

// Sums the job's lines afresh instead of adding differences. Lines of 100 coded HI, 250 without a
// code and 50 coded UP give a total of 400, labour 100, parts 250 and up 50. The IFNULL in the
// parts sum matters: a NULL code compared with <> yields NULL, and the 250 would be missing from
// the parts while still in the total.
JobTotals PartLines::updateJobTotals(const QString &serviceNo)
{
    const QString job = serviceNo.trimmed();
    JobTotals t;
    if (job.isEmpty()) return t;

    // One derived table gives every sum the job row stores, so the row and its
    // lines agree after each change of a line.
    const QString sums = QStringLiteral(
        "SELECT SERVISREFNO, "
        "SUM(TUTAR) AS toplam, "
        "SUM(CASE WHEN ISLEM_KODU = :HI THEN TUTAR ELSE 0 END) AS iscilik, "
        "SUM(CASE WHEN IFNULL(ISLEM_KODU, '') <> :HI AND IFNULL(ISLEM_KODU, '') <> :UP THEN TUTAR ELSE 0 END) AS parca, "
        "SUM(CASE WHEN ISLEM_KODU = :UP THEN TUTAR ELSE 0 END) AS up, "
        "SUM(ISKONTOTUTARYTL) AS iskonto "
        "FROM parca WHERE SERVISREFNO = :SERVISREFNO GROUP BY SERVISREFNO");
    // Bound by name because the same sums text runs twice, inside the UPDATE and alone, and
    // repeats some of its placeholders.
    const QVariantMap values{{QStringLiteral("HI"), Labour},
                             {QStringLiteral("UP"), Up},
                             {QStringLiteral("SERVISREFNO"), job}};

    // The Once methods call this with their own transaction open, so this one nests in theirs;
    // called alone, it holds the update and the read together.
    kit::Transaction tx(m_conn);
    // The LEFT JOIN keeps a job whose last line has just gone: its sums are NULL and become 0.
    // With an inner join the row would not match and would keep its old totals. An unsaved job has
    // no row, so nothing is updated for it.
    m_conn.execNamed(QStringLiteral("UPDATE serviskart AS s LEFT JOIN (%1) AS p ON p.SERVISREFNO = s.SERVISREFNO "
                                    "SET s.TUTAR = IFNULL(p.toplam, 0), s.ISCILIKTOPLAM = IFNULL(p.iscilik, 0), "
                                    "s.PARCATOPLAM = IFNULL(p.parca, 0), s.UPTOPLAM = IFNULL(p.up, 0), "
                                    "s.ISKONTO = IFNULL(p.iskonto, 0) "
                                    "WHERE s.SERVISREFNO = :SERVISREFNO")
                         .arg(sums),
                     values);
    // Reads the sums from the lines and not from the job row, so an unsaved job gets its totals as
    // well. A job without lines forms no group, and t is returned as it was created.
    QSqlQuery q = m_conn.execNamed(sums, values);
    if (q.next()) {
        t.total = money(q, "toplam");
        t.labour = money(q, "iscilik");
        t.parts = money(q, "parca");
        t.up = money(q, "up");
        t.discount = money(q, "iskonto");
    }
    tx.commit();
    return t;
}

namespace {

// The datasets passed in need not have every column of a line; a missing field is skipped.
void setIfPresent(kit::Dataset &ds, const char *name, const QVariant &v)
{
    const kit::Field f = ds.findField(QLatin1String(name));
    if (f.isValid()) f.setValue(v);
}

} // namespace

// Puts a saved line into the job card's dataset, to be called with what add or edit returned. A
// record with the same SN is overwritten, otherwise one is appended, so applying a line twice does
// not duplicate it as long as the dataset has an SN field.
void applyToCard(kit::Dataset &buf, const PartLine &l, PartLineHost *host)
{
    if (buf.findField(QStringLiteral("SN")).isValid() && buf.locate(QStringLiteral("SN"), l.sn))
        buf.edit();
    else
        buf.append();
    setIfPresent(buf, "SN", l.sn);
    setIfPresent(buf, "SERVISNO", l.serviceNo);
    setIfPresent(buf, "SERVISREFNO", l.serviceRefNo);
    setIfPresent(buf, "STOK_KODU", l.code);
    setIfPresent(buf, "STOK_ADI", l.name);
    setIfPresent(buf, "ISLEM_KODU", l.operationCode);
    setIfPresent(buf, "SERI_NO", l.serialNo);
    setIfPresent(buf, "BIRIMI", l.unit);
    setIfPresent(buf, "MARKA", l.make);
    setIfPresent(buf, "MODEL", l.model);
    setIfPresent(buf, "PARA_BIRIMI", l.currency);
    setIfPresent(buf, "BARKOD", l.barcode);
    setIfPresent(buf, "OZELKOD1", l.specialCode1);
    setIfPresent(buf, "OZELKOD2", l.specialCode2);
    setIfPresent(buf, "PLAKA_NO", l.plate);
    setIfPresent(buf, "TEKNISYEN", l.technician);
    setIfPresent(buf, "MIKTAR", mv(l.quantity));
    setIfPresent(buf, "SATIS_FIYATI", mv(l.unitPrice));
    // parca stores no net amount, so this field gets the value worked out in the line.
    setIfPresent(buf, "TOPLAM", mv(l.net));
    setIfPresent(buf, "KDV", mv(l.vatRate));
    setIfPresent(buf, "KDVTUTAR", mv(l.vatAmount));
    setIfPresent(buf, "TUTAR", mv(l.gross));
    setIfPresent(buf, "MALIYET", mv(l.cost));
    setIfPresent(buf, "BAYI", mv(l.dealerPrice));
    setIfPresent(buf, "TOPTAN", mv(l.wholesalePrice));
    setIfPresent(buf, "KZ", mv(l.profit));
    setIfPresent(buf, "ISKONTOTUTAR", mv(l.discount));
    setIfPresent(buf, "SAYIM", l.countMark);
    // The record is posted before the host is called, so that hesapla works on the finished
    // record. A null host skips both calls.
    buf.post();
    if (host) {
        host->hesapla();
        host->markServiceChanged();
    }
}

// The dataset's counterpart of remove, to be called once the database removal has succeeded. An SN
// that is not there deletes nothing, and the host still recalculates.
void removeFromCard(kit::Dataset &buf, int sn, PartLineHost *host)
{
    if (buf.findField(QStringLiteral("SN")).isValid() && buf.locate(QStringLiteral("SN"), sn)) buf.deleteRecord();
    if (host) host->hesapla();
}

} // namespace stock
