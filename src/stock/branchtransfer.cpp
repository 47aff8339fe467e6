/*
 * Stores branch transfer vouchers and keeps header, lines and stock movements in step. A save
 * checks its input outside the transaction, then runs saveOnce() as the unit that is retried. A
 * rewrite is not an update: the stored rows are deleted and fresh ones inserted under the same
 * number. Save and cancel share removeStored(), and one StockLedger per attempt carries the
 * touched cards from the removal to the final recompute.
 */
#include "stock/branchtransfer.h"

#include "data/numberseries.h"
#include "kit/db/connection.h"
#include "kit/db/recordversion.h"
#include "kit/db/retry.h"
#include "kit/db/transaction.h"
#include "kit/text/dates.h"
#include "stock/stockledger.h"

#include <QSqlQuery>

#include <algorithm>

using kit::Money;

namespace stock {

// The order is part of the stored data, because a kind's position here is written to DURUM.
// Reordering the list or inserting before its end would change what existing rows mean.
QStringList transferkind::all() { return {In, Out, Return}; }

int transferkind::number(const QString &kind) { return int(all().indexOf(kind)); }

namespace {

// The driver binds a null QString as SQL NULL; the text columns get an empty text.
QVariant text(const QString &s) { return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s); }

// Everything that stores or checks the kind goes through this default, so header, lines and
// movements agree. An empty kind becomes "Çıkış", which is stored with DURUM 1.
QString kindOf(const TransferHeader &h) { return h.kind.isEmpty() ? transferkind::Out : h.kind; }

// Claiming and stamping a version both use this key, so they address the same header row.
kit::RecordKey transferKey(const QString &number) { return {QStringLiteral("transferust"), QStringLiteral("REFNO"), number}; }

} // namespace

BranchTransfers::BranchTransfers(kit::Connection &conn) : m_conn(conn) {}

QString BranchTransfers::noLinesMessage() { return QStringLiteral("Lütfen Malzeme Ekleyiniz"); }
QString BranchTransfers::quantityMessage() { return QStringLiteral("Lütfen Miktarı Sıfırdan Büyük Giriniz."); }

QString BranchTransfers::save(const TransferHeader &header, const std::vector<TransferLine> &lines,
                              const Workstation &ws, const QString &number, qint64 *savedVersion)
{
    // These checks need no database, so they run before the transaction opens and are not repeated
    // on a retry.
    if (lines.empty()) throw TransferRefused(noLinesMessage());
    for (const TransferLine &l : lines)
        if (l.quantity <= Money()) throw TransferRefused(quantityMessage());
    // The default is applied before the test, so an empty kind passes. Other unknown text would be
    // stored with DURUM -1; it counts as a caller's error, not as a message for the user, hence
    // the different exception type.
    if (transferkind::number(kindOf(header)) < 0)
        throw std::invalid_argument("unknown transfer kind: " + header.kind.toStdString());
    // The lambda may run more than once, and each run sets this local again. The caller's variable
    // is filled only after the transaction has succeeded, so a failed save leaves it untouched.
    qint64 version = 0;
    const QString saved = kit::runInTransaction(m_conn, [&] { return saveOnce(header, lines, ws, number, version); });
    if (savedVersion) *savedVersion = version;
    return saved;
}

QString BranchTransfers::saveOnce(const TransferHeader &header, const std::vector<TransferLine> &lines,
                                  const Workstation &ws, const QString &number, qint64 &version)
{
    kit::Transaction tx(m_conn);
    // The voucher's own row before anything else: a copy older than the
    // stored one, or of a voucher cancelled elsewhere, writes nothing.
    version = number.isEmpty() ? 0 : kit::claimVersion(m_conn, transferKey(number), header.version);
    // Created inside the attempt, so cards remembered by a run that was rolled back do not reach
    // the next one.
    StockLedger ledger(m_conn);
    QStringList codes;
    for (const TransferLine &l : lines) codes << l.code;
    // The cards first (the new lines' and the stored voucher's), then the counter.
    removeStored(ledger, number, codes);
    const QString refNo = number.isEmpty() ? data::drawNumber(m_conn, data::Series::Transfer).text : number;
    const QString kind = kindOf(header);
    const int durum = transferkind::number(kind);

    m_conn.exec(QStringLiteral("INSERT INTO transferust (REFNO, TARIH, ISLEM_TURU, PERSONEL, SUBE_KODU, SUBE_ADI, "
                               "EK_BILGI, DURUM) VALUES (:REFNO, :TARIH, :ISLEM_TURU, :PERSONEL, :SUBE_KODU, :SUBE_ADI, "
                               ":EK_BILGI, :DURUM)"),
                {refNo, header.date, kind, text(header.staff), text(header.branchCode), text(header.branchName),
                 text(header.note), durum});
    // On a rewrite the claimed row has just been deleted and inserted again without its SURUM, so
    // the claimed version must be put back or the window's next save would not match. A new
    // voucher has version 0 here and needs no stamp.
    if (version != 0) kit::stampVersion(m_conn, transferKey(refNo), version);
    insertLines(header, lines, ws, refNo, durum);
    std::vector<StockMovement> movements;
    for (const TransferLine &l : lines) {
        StockMovement m;
        m.date = header.date;
        m.refNo = refNo;
        m.staff = header.staff;
        m.user = ws.user;
        m.kind = kind;
        // removeStored() picks movements by this operation together with the number, so a later
        // rewrite or cancel finds exactly these rows.
        m.operation = operation::Transfer;
        m.host = ws.host;
        m.ip = ws.ip;
        m.cardRef = l.cardRef;
        m.operationCode = l.operationCode;
        m.code = l.code;
        m.name = l.name;
        m.serialNo = l.serialNo;
        m.unit = l.unit;
        m.note = header.note;
        m.make = l.make;
        m.model = l.model;
        m.quantity = l.quantity;
        movements.push_back(m);
    }
    ledger.post(movements);   // one movement per line
    // Runs after both the removal and the posting, so a card that was only on the old voucher is
    // recomputed as well as those on the new one.
    ledger.recomputeTouched();
    tx.commit();
    return refNo;
}

// The lines in statements of up to a thousand rows each, their values by
// position: every row carries the same marks.
void BranchTransfers::insertLines(const TransferHeader &header, const std::vector<TransferLine> &lines,
                                  const Workstation &ws, const QString &refNo, int durum)
{
    // The order must match the values streamed in the loop below, 24 for each line. Binding is by
    // position, so a column added or moved here needs the same change there, or values land in the
    // wrong columns.
    static const QStringList columns{"KULLANICI_ADI", "ISLEM_TURU", "TARIH", "REFNO", "PERSONEL", "SUBE_KODU", "SUBE_ADI",
                                     "STOKREFNO", "ISLEM_KODU", "STOK_KODU", "STOK_ADI", "MARKA", "MODEL", "BIRIMI", "RENK",
                                     "SERI_NO", "MIKTAR", "DURUM", "BIRIMFIYAT", "MALIYET", "BAYI", "TOPTAN", "HOST", "IP"};
    static const QString rowMarks = [] {
        QStringList marks;
        for (const QString &c : columns) marks << u':' + c;
        return u'(' + marks.join(u',') + u')';
    }();
    constexpr size_t LinesPerStatement = 1000;
    const QString kind = kindOf(header);
    // With 2500 lines the statements cover indexes 0–999, 1000–1999 and 2000–2499; std::min cuts
    // the last one short. A full statement binds 24,000 values. All of them run in the caller's
    // transaction, so a failure in a later one also undoes the earlier ones.
    for (size_t first = 0; first < lines.size(); first += LinesPerStatement) {
        const size_t end = std::min(lines.size(), first + LinesPerStatement);
        QStringList rows;
        QVariantList values;
        values.reserve(qsizetype(end - first) * columns.size());
        for (size_t i = first; i < end; ++i) {
            const TransferLine &l = lines[i];
            values << text(ws.user) << kind << header.date << refNo << text(header.staff) << text(header.branchCode)
                   << text(header.branchName) << text(l.cardRef) << text(l.operationCode) << text(l.code) << text(l.name)
                   << text(l.make) << text(l.model) << text(l.unit) << text(l.colour) << text(l.serialNo)
                   << QVariant::fromValue(l.quantity) << durum << QVariant::fromValue(l.salePrice)
                   << QVariant::fromValue(l.cost) << QVariant::fromValue(l.dealerPrice)
                   << QVariant::fromValue(l.wholesalePrice) << text(ws.host) << text(ws.ip);
            rows << rowMarks;
        }
        m_conn.exec(QStringLiteral("INSERT INTO transferalt (%1) VALUES %2").arg(columns.join(u','), rows.join(u',')), values);
    }
}

void BranchTransfers::cancel(const QString &number, qint64 version)
{
    // An empty number would send removeStored() down its new-voucher path, where nothing is
    // deleted, so a blank one is stopped before the transaction.
    if (number.trimmed().isEmpty()) throw std::invalid_argument("cancelling a transfer needs its number");
    kit::runInTransaction(m_conn, [&] {
        kit::Transaction tx(m_conn);
        kit::claimVersion(m_conn, transferKey(number), version);
        StockLedger ledger(m_conn);
        // There are no new lines, so the only cards to lock are those of the stored movements.
        removeStored(ledger, number, {});
        ledger.recomputeTouched();
        tx.commit();
    });
}

void BranchTransfers::removeStored(StockLedger &ledger, const QString &number, const QStringList &codes)
{
    // A new voucher has nothing to delete, but its cards must still be locked before saveOnce()
    // draws the number.
    if (number.isEmpty()) {
        ledger.lockCards(codes);
        return;
    }
    // Only the transfer's own movements: a purchase may carry the same typed
    // number. The ledger reads their cards and locks them together with the
    // new lines' cards, in one code order, before anything is deleted.
    ledger.removeDocument(number, operation::Transfer, {}, codes);
    m_conn.exec(QStringLiteral("DELETE FROM transferust WHERE REFNO = :REFNO"), {number});
    m_conn.exec(QStringLiteral("DELETE FROM transferalt WHERE REFNO = :REFNO"), {number});
}

// Rebuilds a voucher from its header and line rows alone; the movements are not consulted. The
// line columns are read by position, so the SELECT list and the indexes below must change
// together. Ordering by SN keeps the lines in a fixed order each time the voucher is reopened.
std::optional<StoredTransfer> BranchTransfers::read(const QString &number) const
{
    QSqlQuery h = m_conn.exec(QStringLiteral("SELECT TARIH, ISLEM_TURU, PERSONEL, SUBE_KODU, SUBE_ADI, EK_BILGI, SURUM "
                                             "FROM transferust WHERE REFNO = :REFNO"),
                              {number});
    if (!h.next()) return std::nullopt;
    StoredTransfer t;
    t.number = number;
    t.header.date = kit::dateFromVariant(h.value(0));
    t.header.kind = h.value(1).toString();
    t.header.staff = h.value(2).toString();
    t.header.branchCode = h.value(3).toString();
    t.header.branchName = h.value(4).toString();
    t.header.note = h.value(5).toString();
    // The window hands this back with its next save or cancel, where it is compared with the
    // stored version.
    t.header.version = h.value(6).toLongLong();
    QSqlQuery q = m_conn.exec(QStringLiteral("SELECT STOKREFNO, ISLEM_KODU, STOK_KODU, STOK_ADI, MARKA, MODEL, BIRIMI, "
                                             "RENK, SERI_NO, MIKTAR, BIRIMFIYAT, MALIYET, BAYI, TOPTAN FROM transferalt "
                                             "WHERE REFNO = :REFNO ORDER BY SN"),
                              {number});
    while (q.next()) {
        TransferLine l;
        l.cardRef = q.value(0).toString();
        l.operationCode = q.value(1).toString();
        l.code = q.value(2).toString();
        l.name = q.value(3).toString();
        l.make = q.value(4).toString();
        l.model = q.value(5).toString();
        l.unit = q.value(6).toString();
        l.colour = q.value(7).toString();
        l.serialNo = q.value(8).toString();
        l.quantity = kit::moneyFromVariant(q.value(9));
        l.salePrice = kit::moneyFromVariant(q.value(10));
        l.cost = kit::moneyFromVariant(q.value(11));
        l.dealerPrice = kit::moneyFromVariant(q.value(12));
        l.wholesalePrice = kit::moneyFromVariant(q.value(13));
        t.lines.push_back(l);
    }
    return t;
}

} // namespace stock
