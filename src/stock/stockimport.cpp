/*
 * Turns spreadsheet rows into new stock cards, each with one incoming movement. Rows with a blank,
 * known or repeated code are dropped first; the rest are inserted as cards, given a number each
 * and posted through StockLedger, which then rebuilds their totals from the journal. The cards
 * have to exist before the posting, because the ledger refuses a movement whose card it cannot
 * find.
 */
#include "stock/stockimport.h"

#include "data/numberseries.h"
#include "kit/db/columnkeys.h"
#include "kit/db/connection.h"
#include "kit/db/retry.h"
#include "stock/stockledger.h"

#include <QSet>

namespace stock {

namespace {

// With 18 columns a full statement binds 9000 values, well under MySQL's limit of 65,535
// placeholders.
constexpr int RowsPerStatement = 500;

const QString ImportOperationCode = QStringLiteral("YP");

// The card columns an imported row fills, in the insert's order.
const char *const CardColumns[] = {"ISLEM_KODU", "STOK_KODU", "STOK_GRUBU", "STOK_ADI", "BARKOD", "MARKA", "MODEL",
                                   "BIRIMI", "RENK", "KDV", "PARA_BIRIMI", "BIRIMFIYAT", "MALIYET", "BAYI",
                                   "TOPTAN", "STOKREFNO", "SERI_NO", "GIREN_MIKTAR"};

// Values are matched to CardColumns by position alone, so a column added or moved there needs the
// same change here. The code goes in twice, as STOK_KODU and as STOKREFNO.
QVariantList cardValues(const StockImportRow &r)
{
    const auto money = [](const kit::Money &v) { return QVariant::fromValue(v); };
    return {ImportOperationCode, r.code, r.group, r.name, r.barcode, r.make, r.model, r.unit, r.colour,
            money(r.vatRate), r.currency, money(r.salePrice), money(r.cost), money(r.dealerPrice),
            money(r.wholesalePrice), r.code, r.serialNo, money(r.quantity)};
}

void insertCards(kit::Connection &conn, const std::vector<const StockImportRow *> &rows)
{
    QStringList columns;
    for (const char *c : CardColumns) columns << QString::fromLatin1(c);
    for (size_t i = 0; i < rows.size(); i += RowsPerStatement) {
        const size_t end = std::min(rows.size(), i + RowsPerStatement);
        QStringList tuples;
        QVariantList values;
        for (size_t k = i; k < end; ++k) {
            QStringList marks;
            // The mark joins the row's place in this statement and the column's index: the second
            // row's third column is :R1_2.
            for (qsizetype c = 0; c < columns.size(); ++c) marks << QStringLiteral(":R%1_%2").arg(k - i).arg(c);
            tuples << u'(' + marks.join(u',') + u')';
            values << cardValues(*rows[k]);
        }
        conn.exec(QStringLiteral("INSERT INTO stok (%1) VALUES %2").arg(columns.join(u','), tuples.join(u',')), values);
    }
}

// A quantity of 0 still gets its movement here, unlike in the count load, which leaves such lines
// out.
StockMovement importMovement(const StockImportRow &r, const QString &number, const QDate &today, const QString &note)
{
    StockMovement m;
    m.date = today;
    m.refNo = number;
    m.kind = kind::In;
    m.operation = operation::Voucher;
    m.cardRef = r.code;
    m.operationCode = ImportOperationCode;
    m.code = r.code;
    m.name = r.name;
    m.serialNo = r.serialNo;
    m.unit = r.unit;
    m.note = note;
    m.make = r.make;
    m.model = r.model;
    m.quantity = r.quantity;
    return m;
}

} // namespace

StockImportResult importStockCards(kit::Connection &conn, const std::vector<StockImportRow> &rows, const QDate &today)
{
    // Checked before the transaction starts, and on every row, so a negative quantity refuses the
    // import even on a row that would have been skipped.
    for (const StockImportRow &r : rows)
        if (r.quantity < kit::Money())
            throw StockImportRefused(QStringLiteral("%1 kodlu stoğun miktarı eksi olamaz.").arg(r.code));

    return kit::runInTransaction(conn, [&] {
        StockImportResult result;
        QStringList codes;
        for (const StockImportRow &r : rows)
            if (!r.code.trimmed().isEmpty()) codes << r.code;
        // Holds comparison keys, not the codes as typed, so lookups have to go through
        // kit::columnKey().
        QSet<QString> taken = kit::columnKeysOnFile(conn, QStringLiteral("stok"), QStringLiteral("STOK_KODU"), codes);
        std::vector<const StockImportRow *> fresh;
        for (const StockImportRow &r : rows) {
            const QString key = kit::columnKey(r.code);
            if (r.code.trimmed().isEmpty() || taken.contains(key)) {
                ++result.skipped;
                continue;
            }
            // Makes the first row of a code win: after "ab1" a later "AB1" has the same key and is
            // counted as skipped.
            taken.insert(key);
            fresh.push_back(&r);
        }
        // Nothing new means no numbers are drawn from the counter.
        if (fresh.empty()) return result;

        insertCards(conn, fresh);
        StockLedger ledger(conn);
        QStringList freshCodes;
        for (const StockImportRow *r : fresh) freshCodes << r->code;
        ledger.lockCards(freshCodes);   // the cards before the counter, as every writer takes them
        const QStringList numbers = data::drawNumbers(conn, data::Series::StokHareket, int(fresh.size()));
        std::vector<StockMovement> movements;
        movements.reserve(fresh.size());
        for (size_t i = 0; i < fresh.size(); ++i) {
            movements.push_back(importMovement(*fresh[i], numbers.at(qsizetype(i)), today,
                                               QStringLiteral("Excel Stok Yüklemesi")));
        }
        ledger.post(movements);
        // Sets in, out and balance together from the journal: a row of quantity 5 ends as 5, 0 and
        // 5.
        ledger.recomputeTouched();
        result.written = int(fresh.size());
        return result;
    });
}

} // namespace stock
