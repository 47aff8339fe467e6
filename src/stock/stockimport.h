#pragma once
// Stock cards brought in from a spreadsheet: new cards with their opening
// movement, or a count load that replaces every stock balance. The rows come
// from the import form's preview; each operation runs in one transaction, so
// a failure leaves nothing of it, counters included.
#include "kit/text/money.h"

#include <QDate>
#include <QString>
#include <stdexcept>
#include <vector>

namespace kit {
class Connection;
}

namespace stock {

// One row of the preview (the form's memory table), fields not taken from
// the sheet left empty or 0.
struct StockImportRow {
    QString code;             // STOK_KODU
    QString name;             // STOK_ADI
    QString group;            // STOK_GRUBU
    QString make, model;      // MARKA, MODEL
    QString barcode;          // BARKOD
    QString currency;         // PARA_BIRIMI
    QString colour;           // RENK
    QString unit;             // BIRIMI
    QString serialNo;         // SERINO → SERI_NO
    QString shelf;            // RAFNO
    kit::Money salePrice;     // BIRIMIFIYAT → BIRIMFIYAT
    kit::Money cost;          // MALIYET
    kit::Money dealerPrice;   // BAYI
    kit::Money wholesalePrice;// TOPTAN
    kit::Money vatRate;       // KDV
    kit::Money quantity;      // MIKTAR
};

// A row the import cannot take; message() is the text to show. Nothing was written.
class StockImportRefused : public std::runtime_error {
public:
    explicit StockImportRefused(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

struct StockImportResult {
    int written = 0;   // cards (or count movements) written
    int skipped = 0;   // rows left out: code on file, repeated in the sheet, or empty
};

// Adds every row whose code is neither on file nor taken by an earlier row
// of the sheet (compared as the code column compares: Turkish, without letter
// case) as a new card (ISLEM_KODU "YP", GIREN_MIKTAR the quantity) with one
// incoming "Stok Hareketi" movement of its own STKHAR number ("Excel Stok
// Yüklemesi", dated `today`), then recomputes the new cards' totals from
// their movements. Rows without a code are left out. An existing card is
// never changed. A negative quantity refuses the whole import
// (StockImportRefused). One transaction; throws kit::DbError.
StockImportResult importStockCards(kit::Connection &conn, const std::vector<StockImportRow> &rows, const QDate &today);

} // namespace stock
