/*
 * Runs a stock count over one shared sheet table: it fills the sheet from the cards, takes the
 * typed quantities and, on approval, hands the sheet to StockLedger, copies it under a new count
 * number and fills it afresh. The SAYIMEKSIK setting ties the calls together: typing a quantity or
 * keeping the list sets it to 1, open() then leaves the sheet as it is, and approval sets it back
 * to 0. The spreadsheet load goes past the sheet and writes movements and card labels directly.
 */
#include "stock/stockcount.h"

#include "data/numberseries.h"
#include "kit/db/connection.h"
#include "kit/db/recordversion.h"
#include "kit/db/dberror.h"
#include "kit/db/retry.h"
#include "stock/stockcard.h"
#include "stock/stockledger.h"

#include <QSqlQuery>

namespace stock {

namespace {

const QString Sheet = QStringLiteral("sayimgecici");
const QString CountOpen = QStringLiteral("1");
const QString CountClosed = QStringLiteral("0");

// Has no WHERE, so each settings row gets the state; the readers look at the row with the lowest
// SN and see it whichever row that is.
void markCount(kit::Connection &conn, const QString &state)
{
    conn.exec(QStringLiteral("UPDATE parametreler SET SAYIMEKSIK = :S"), {state});
}

void refillSheet(kit::Connection &conn)
{
    conn.exec(QStringLiteral("DELETE FROM sayimgecici WHERE STOK_KODU <> :KEPT"), {KeptSheetCode});
    // A null code becomes an empty text because NULL <> :KEPT is not true in SQL: a sheet row with
    // a null code would survive the delete above at every later refill.
    conn.exec(QStringLiteral("INSERT INTO sayimgecici (STOK_KODU, STOK_ADI, BIRIMI, MARKA, MODEL, RAFNO, GIREN_MIKTAR, "
                             "CIKAN_MIKTAR, BAKIYE, YENI_BAKIYE, FARK) "
                             "SELECT IFNULL(STOK_KODU, ''), STOK_ADI, BIRIMI, MARKA, MODEL, RAFNO, GIREN_MIKTAR, "
                             "CIKAN_MIKTAR, BAKIYE, NULL, 0 FROM stok ORDER BY STOK_ADI"));
}

// Writes the mapped shelf and barcode of the loaded lines on their cards: the
// lines go into a temporary table a few hundred rows per statement, then one
// joined update. A value the sheet does not map leaves the card's own.
void setLabels(kit::Connection &conn, const std::vector<const CountLoadLine *> &lines)
{
    std::vector<const CountLoadLine *> labelled;
    for (const CountLoadLine *l : lines)
        if (l->shelf || l->barcode) labelled.push_back(l);
    // Leaves before the version bump too, so a load that maps neither column does not move any
    // card's version here.
    if (labelled.empty()) return;
    // The HAS_ columns tell a mapped but empty cell from an unmapped one: both send an empty text,
    // but only a flag of 1 lets it overwrite the card's value.
    conn.exec(QStringLiteral("CREATE TEMPORARY TABLE count_labels (STOK_KODU VARCHAR(100), RAFNO VARCHAR(200), "
                             "BARKOD VARCHAR(200), HAS_RAF TINYINT, HAS_BARKOD TINYINT, KEY (STOK_KODU))"));
    constexpr size_t RowsPerStatement = 500;
    for (size_t i = 0; i < labelled.size(); i += RowsPerStatement) {
        const size_t end = std::min(labelled.size(), i + RowsPerStatement);
        QStringList rows;
        QVariantList values;
        for (size_t k = i; k < end; ++k) {
            const CountLoadLine &l = *labelled[k];
            rows << QStringLiteral("(:K%1, :R%1, :B%1, :HR%1, :HB%1)").arg(k - i);
            values << l.code << l.shelf.value_or(QStringLiteral("")) << l.barcode.value_or(QStringLiteral(""))
                   << int(l.shelf.has_value()) << int(l.barcode.has_value());
        }
        conn.exec(QStringLiteral("INSERT INTO count_labels VALUES %1").arg(rows.join(u',')), values);
    }
    // One join serves both statements, so the cards whose version moves are exactly those the
    // update reaches, even where the new value equals the old.
    const QString cards = QStringLiteral("stok AS s JOIN count_labels AS t ON t.STOK_KODU = s.STOK_KODU");
    // The stock card edits the shelf and the barcode too.
    kit::bumpVersions(conn, cards, QStringLiteral("TRUE"), {}, QStringLiteral("s.SURUM"));
    conn.exec(QStringLiteral("UPDATE %1 SET s.RAFNO = IF(t.HAS_RAF = 1, t.RAFNO, s.RAFNO), "
                             "s.BARKOD = IF(t.HAS_BARKOD = 1, t.BARKOD, s.BARKOD)").arg(cards));
    // A temporary table lives as long as its connection; left in place, it would make the CREATE
    // of the next load on this connection fail.
    conn.exec(QStringLiteral("DROP TEMPORARY TABLE count_labels"));
}

} // namespace

StockCount::StockCount(kit::Connection &conn) : m_conn(conn) {}

// A plain read without a lock, good for display; open() reads the setting again under a lock
// before it acts on it. With no settings row the value is an empty text, hence not open.
bool StockCount::isOpen() const
{
    return m_conn.scalar(QStringLiteral("SELECT SAYIMEKSIK FROM parametreler ORDER BY SN LIMIT 1")).toString()
           == CountOpen;
}

void StockCount::open()
{
    kit::runInTransaction(m_conn, [&] {
        // Read under the lock, so two workstations opening at once do not
        // both refill a sheet that one of them has started typing on.
        const QString state =
            m_conn.scalar(QStringLiteral("SELECT SAYIMEKSIK FROM parametreler ORDER BY SN LIMIT 1 FOR UPDATE")).toString();
        // The setting itself is not changed here, so a sheet that was only looked at is refilled
        // at the next opening; setCount() or keep() is what holds it.
        if (state != CountOpen) refillSheet(m_conn);
    });
}

// Refills whatever the setting says, so quantities typed on the sheet are lost, and leaves the
// setting as it was.
void StockCount::refill()
{
    kit::runInTransaction(m_conn, [&] { refillSheet(m_conn); });
}

QString StockCount::sheetStatement()
{
    return QStringLiteral("SELECT * FROM sayimgecici ORDER BY STOK_ADI, SN");
}

QString StockCount::headsStatement()
{
    return QStringLiteral("SELECT * FROM sayimust ORDER BY SN");
}

QString StockCount::linesStatement()
{
    return QStringLiteral("SELECT * FROM sayimalt WHERE REFNO = :REFNO ORDER BY SN");
}

kit::Money StockCount::setCount(int sn, const QString &code, const kit::Money &counted)
{
    return kit::runInTransaction(m_conn, [&] {
        const QVariant q = QVariant::fromValue(counted);
        // FARK has no sign: a balance of 10 counted as 7 or as 13 gives 3 both times, and a null
        // balance counts as 0. MySQL can report 0 affected rows when the same quantity is typed
        // again, so a zero alone does not prove the row gone and the check below looks for the row
        // itself.
        QSqlQuery updated = m_conn.execNamed(QStringLiteral("UPDATE sayimgecici SET YENI_BAKIYE = :Q, GIREN_MIKTAR = :Q, "
                                                            "FARK = ABS(IFNULL(BAKIYE, 0) - :Q) WHERE SN = :SN"),
                                             {{QStringLiteral("Q"), q}, {QStringLiteral("SN"), sn}});
        // The row is gone, and a count must not be marked open for nothing
        // typed. Either its card was deleted elsewhere (the delete takes the
        // card's row off the sheet), which the user is told by the card's
        // code, or an approval elsewhere refilled the sheet.
        if (updated.numRowsAffected() == 0 && !m_conn.scalar(QStringLiteral("SELECT 1 FROM sayimgecici WHERE SN = :SN"), {sn}).isValid()) {
            if (!StockCards(m_conn).codeExists(code))
                throw kit::RecordConflict(kit::RecordConflict::Removed, StockCards::missingMessage(code));
            throw kit::DbError(QStringLiteral("Sayım listesi başka bir yerde onaylanıp yenilendi; liste yeniden okunuyor."));
        }
        markCount(m_conn, CountOpen);
        // Read back from the row, so the caller shows the difference as the column stored it.
        return kit::moneyFromVariant(m_conn.scalar(QStringLiteral("SELECT FARK FROM sayimgecici WHERE SN = :SN"), {sn}));
    });
}

// Does not mark the count open: a shelf typed while no count is open lasts only until the next
// open() refills the sheet.
void StockCount::setShelf(int sn, const QString &shelf)
{
    m_conn.exec(QStringLiteral("UPDATE sayimgecici SET RAFNO = :RAFNO WHERE SN = :SN"),
                {shelf.isNull() ? QStringLiteral("") : shelf, sn});
}

void StockCount::keep()
{
    markCount(m_conn, CountOpen);
}

QString StockCount::approve(const CountApproval &approval)
{
    return kit::runInTransaction(m_conn, [&] {
        // The counted cards first, then the count's number.
        StockLedger ledger(m_conn);
        ledger.applyCount(Sheet, QDate::currentDate());
        const QString number = data::nextNumber(m_conn, data::Series::Sayim);
        // The time is rebuilt from hours and minutes, so 14:35:50 is stored as 14:35:00.
        m_conn.exec(QStringLiteral("INSERT INTO sayimust (REFNO, TARIH, SAAT, PERSONEL) VALUES (:REFNO, :TARIH, :SAAT, :PERSONEL)"),
                    {number, approval.date, QTime(approval.time.hour(), approval.time.minute()),
                     approval.staff.isNull() ? QStringLiteral("") : approval.staff});
        // Copies the sheet while it still holds the typed quantities, so it must come before the
        // refill. A null count is written as 0, the same reading applyCount() gives it.
        m_conn.exec(QStringLiteral("INSERT INTO sayimalt (REFNO, STOK_KODU, STOK_ADI, BIRIMI, MARKA, MODEL, GIREN_MIKTAR, "
                                   "CIKAN_MIKTAR, BAKIYE, FARK, YENI_BAKIYE) "
                                   "SELECT :REFNO, STOK_KODU, STOK_ADI, BIRIMI, MARKA, MODEL, GIREN_MIKTAR, CIKAN_MIKTAR, "
                                   "BAKIYE, FARK, IFNULL(YENI_BAKIYE, 0) FROM sayimgecici ORDER BY STOK_ADI, SN"),
                    {number});
        markCount(m_conn, CountClosed);
        // Last, because it wipes what the steps above read. The cards already carry the counted
        // totals, so the new sheet starts from them.
        refillSheet(m_conn);
        return number;
    });
}

int StockCount::carryOver()
{
    return kit::runInTransaction(m_conn, [&] {
        StockLedger ledger(m_conn);
        // The ledger recomputes the carried cards itself, so no recomputeTouched() is needed as in
        // load().
        return ledger.carryOverCounts();
    });
}

int StockCount::load(const std::vector<CountLoadLine> &lines)
{
    return kit::runInTransaction(m_conn, [&] {
        // Points into the caller's lines, which stay alive for the whole call. An empty result
        // does not stop the load: the journal is still cleared and 0 returned.
        std::vector<const CountLoadLine *> taken;
        for (const CountLoadLine &l : lines)
            if (l.quantity > kit::Money()) taken.push_back(&l);
        StockLedger ledger(m_conn);
        // Must come before post(): it also empties the ledger's set of touched cards, which
        // recomputeTouched() relies on below.
        ledger.clearJournal();
        // One number per taken line, matched by index; drawn after clearJournal() has locked the
        // cards, since the counter is locked last.
        const QStringList numbers = data::drawNumbers(m_conn, data::Series::StokHareket, int(taken.size()));
        std::vector<StockMovement> movements;
        movements.reserve(taken.size());
        const QDate today = QDate::currentDate();
        for (size_t i = 0; i < taken.size(); ++i) {
            const CountLoadLine &l = *taken[i];
            StockMovement m;
            m.date = today;
            m.refNo = numbers[qsizetype(i)];
            m.kind = kind::In;
            m.operation = operation::Voucher;
            m.operationCode = QStringLiteral("YP");
            m.cardRef = l.code;
            m.code = l.code;
            m.name = l.name;
            m.serialNo = l.serialNo;
            m.unit = l.unit;
            m.note = QStringLiteral("Excel Stok Sayım Yüklemesi");
            m.make = l.make;
            m.model = l.model;
            m.quantity = l.quantity;
            movements.push_back(std::move(m));
        }
        // A line whose code has no card makes this throw, which undoes the cleared journal as
        // well.
        ledger.post(movements);
        // Works on the taken lines only, so a line with quantity 0 changes neither shelf nor
        // barcode.
        setLabels(m_conn, taken);
        // The other cards already stand at 0. Two lines of 3 and 4 for the same code are two
        // movements, and the card ends at 7.
        ledger.recomputeTouched();
        return int(taken.size());
    });
}

} // namespace stock
