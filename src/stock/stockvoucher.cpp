/*
 * Writes, rewrites, cancels and reads one manual stock movement, stored as journal rows under a
 * voucher number. A save or cancel runs as one transaction through StockLedger: a stored voucher's
 * version is claimed first, its old rows are removed, a save posts the new row, and the totals of
 * the touched cards are recomputed before the commit. That order lets a stale window fail before
 * it changes anything and keeps the stored balance equal to the journal. Reading needs no claim,
 * but the version it returns must be handed back to save() or cancel().
 */
#include "stock/stockvoucher.h"

#include "data/numberseries.h"
#include "kit/db/connection.h"
#include "kit/db/dberror.h"
#include "kit/db/recordversion.h"
#include "kit/db/retry.h"
#include "kit/db/schema.h"
#include "kit/db/sqltext.h"
#include "kit/db/transaction.h"
#include "kit/text/dates.h"

#include <QSqlQuery>

using kit::Money;

namespace stock {

namespace {

// A voucher's rows in the stock journal, the version of the voucher.
kit::RecordKey voucherKey(const QString &number)
{
    return {QStringLiteral("stok_hareket"), QStringLiteral("REFNO"), number};
}

} // namespace

StockVouchers::StockVouchers(kit::Connection &conn) : m_conn(conn) {}

QString StockVouchers::quantityMessage() { return QStringLiteral("Lütfen Miktar Yazınız"); }

kit::NumberLimits StockVouchers::quantityLimits() const
{
    // A DbError here only costs precision of the answer: the limits fall back to 20 digits with 5
    // decimals. The same happens when the column is not found or is not numeric.
    try {
        const auto column = kit::schema::column(m_conn, QStringLiteral("stok_hareket"), QStringLiteral("MIKTAR"));
        if (column && column->number) return *column->number;
    } catch (const kit::DbError &) {
        // the column as the schema file declares it; the save reports the connection
    }
    return kit::NumberLimits::decimal(20, 5);
}

StockVouchers::Saved StockVouchers::save(const VoucherInput &in, const Workstation &ws, const QString &number)
{
    // Checked before the transaction opens, so a refused quantity draws no number from the series.
    // Zero is refused as well as a negative quantity, because the direction is held by `incoming`
    // and not by the sign.
    if (in.quantity <= Money()) throw VoucherRefused(quantityMessage());
    return kit::runInTransaction(m_conn, [&] { return saveOnce(in, ws, number); });
}

// Builds its result and its ledger afresh on each call, so nothing from a failed attempt carries
// into the next. An exception leaves before tx.commit(), and the claim, removal and posting are
// then undone together.
StockVouchers::Saved StockVouchers::saveOnce(const VoucherInput &in, const Workstation &ws, const QString &number)
{
    Saved out;
    kit::Transaction tx(m_conn);
    // A stored voucher's rows before anything else: refused when another
    // workstation removed it or saved it since its window loaded it.
    if (!number.isEmpty()) out.version = kit::claimVersion(m_conn, voucherKey(number), in.version);
    StockLedger ledger(m_conn);
    // Then the cards (a rewritten voucher's old one with the new), then the
    // number counter: the order every writer keeps.
    QStringList codes{in.item.code};
    if (!number.isEmpty()) {
        // Read before removeDocument() deletes these rows, since afterwards the old card could no
        // longer be found. A voucher moved from card A to card B gives the list B, A and both are
        // locked; if the card is the same, its code is in the list twice.
        QSqlQuery old = m_conn.exec(QStringLiteral("SELECT DISTINCT STOK_KODU FROM stok_hareket WHERE REFNO = :R AND ISLEM = :I"),
                                    {number, operation::Voucher});
        codes += kit::sqltext::distinctFirstColumn(old);
    }
    ledger.lockCards(codes);
    if (number.isEmpty()) {
        out.number = data::nextNumber(m_conn, data::Series::StokHareket);
    } else {
        // A rewrite keeps its number and draws none from the series.
        out.number = number;
        // The old row's code is recomputed too (removeDocument remembers it).
        // Rows of another document under the same number are no voucher.
        if (ledger.removeDocument(number, operation::Voucher).isEmpty())
            throw kit::RecordConflict(kit::RecordConflict::Removed, kit::recordRemovedText());
    }
    StockMovement m;
    m.date = in.date;
    m.refNo = out.number;
    m.staff = in.staff;
    m.user = ws.user;
    // The quantity is stored positive in both directions; this field alone says whether it adds or
    // subtracts.
    m.kind = in.incoming ? kind::In : kind::Out;
    m.operation = operation::Voucher;
    m.host = ws.host;
    m.ip = ws.ip;
    m.cardRef = in.item.cardRef;
    m.operationCode = in.item.operationCode;
    m.code = in.item.code;
    m.name = in.item.name;
    m.serialNo = in.item.serialNo;
    m.unit = in.item.unit;
    m.note = in.note;
    m.make = in.item.make;
    m.model = in.item.model;
    m.quantity = in.quantity;
    m.specialCode1 = in.item.specialCode1;
    m.specialCode2 = in.item.specialCode2;
    m.barcode = in.item.barcode;
    ledger.post(m);
    // Stamped after posting, because the rows that were claimed have been replaced and the new row
    // must carry the claimed version. A new voucher skips this and returns version 0.
    if (!number.isEmpty()) kit::stampVersion(m_conn, voucherKey(number), out.version);
    ledger.recomputeTouched();
    // Read after the recompute and inside the transaction, so the totals already include this
    // movement. Only the new item's totals are returned, even when a rewrite also changed another
    // card.
    out.totals = ledger.storedTotals(in.item.code);
    tx.commit();
    return out;
}

QStringList StockVouchers::cancel(const QString &number, qint64 version)
{
    return kit::runInTransaction(m_conn, [&] {
        kit::Transaction tx(m_conn);
        // A number of blanks names no voucher, so it is reported as removed before any statement
        // runs.
        if (number.trimmed().isEmpty()) throw kit::RecordConflict(kit::RecordConflict::Removed, kit::recordRemovedText());
        kit::claimVersion(m_conn, voucherKey(number), version);
        StockLedger ledger(m_conn);
        const QStringList codes = ledger.removeDocument(number, operation::Voucher);
        // The claim looks at the number alone, while the removal also looks at the operation. An
        // empty list therefore means that only another document's rows carry this number, and the
        // throw undoes the claim.
        if (codes.isEmpty()) throw kit::RecordConflict(kit::RecordConflict::Removed, kit::recordRemovedText());
        ledger.recomputeTouched();
        tx.commit();
        return codes;
    });
}

std::optional<VoucherItem> StockVouchers::itemOfCard(const QString &code) const
{
    QSqlQuery q = m_conn.exec(QStringLiteral("SELECT STOKREFNO, ISLEM_KODU, STOK_KODU, STOK_ADI, SERI_NO, BIRIMI, MARKA, "
                                             "MODEL, OZELKOD1, OZELKOD2, BARKOD, BAKIYE FROM stok WHERE STOK_KODU = :K"),
                              {code});
    if (!q.next()) return std::nullopt;
    VoucherItem it;
    it.cardRef = q.value(0).toString();
    it.operationCode = q.value(1).toString();
    it.code = q.value(2).toString();
    it.name = q.value(3).toString();
    it.serialNo = q.value(4).toString();
    it.unit = q.value(5).toString();
    it.make = q.value(6).toString();
    it.model = q.value(7).toString();
    it.specialCode1 = q.value(8).toString();
    it.specialCode2 = q.value(9).toString();
    it.barcode = q.value(10).toString();
    it.onHand = kit::moneyFromVariant(q.value(11));
    return it;
}

// Takes the first row by SN and copies the item from the journal, so name, unit and codes are
// those of the time of the movement.
std::optional<StoredVoucher> StockVouchers::read(const QString &number) const
{
    QSqlQuery q = m_conn.exec(QStringLiteral("SELECT TARIH, PERSONELADI, ACIKLAMA, MIKTAR, GC, STOKREFNO, ISLEM_KODU, "
                                             "STOK_KODU, STOK_ADI, SERI_NO, BIRIMI, MARKA, MODEL, OZELKOD1, OZELKOD2, "
                                             "BARKOD, SURUM FROM stok_hareket WHERE REFNO = :R AND ISLEM = :I ORDER BY SN"),
                              {number, operation::Voucher});
    if (!q.next()) return std::nullopt;
    StoredVoucher v;
    v.number = number;
    VoucherInput &in = v.input;
    in.date = kit::dateFromVariant(q.value(0));
    in.staff = q.value(1).toString();
    in.note = q.value(2).toString();
    in.quantity = kit::moneyFromVariant(q.value(3));
    // Anything but the outgoing mark, an empty value included, is read as incoming.
    in.incoming = q.value(4).toString() != kind::Out;
    VoucherItem &it = in.item;
    it.cardRef = q.value(5).toString();
    it.operationCode = q.value(6).toString();
    it.code = q.value(7).toString();
    it.name = q.value(8).toString();
    it.serialNo = q.value(9).toString();
    it.unit = q.value(10).toString();
    it.make = q.value(11).toString();
    it.model = q.value(12).toString();
    it.specialCode1 = q.value(13).toString();
    it.specialCode2 = q.value(14).toString();
    it.barcode = q.value(15).toString();
    in.version = q.value(16).toLongLong();
    // If the card no longer exists, the reference stored on the row stays and onHand keeps its
    // default.
    if (const auto card = itemOfCard(it.code)) {
        it.cardRef = card->cardRef;
        it.onHand = card->onHand;
    }
    return v;
}

} // namespace stock
