#pragma once
#include <QString>
#include <QStringList>

#include <optional>

namespace kit {
class Connection;
}

// Document numbers. Every kind of document draws its number from a series kept
// in the one settings row (table parametreler): a prefix X ONTAKI, a digit
// width X UZUNLUK and the last number used X REFNO.
//
// The only safe way to take a number is drawNumber()/nextNumber() inside the
// transaction that writes the document: the counter row stays locked until
// that transaction ends, so two workstations never get one number, and a
// document that is rolled back gives its number back.
namespace data {

enum class Series {
    Hesap,        // account codes of new customers and suppliers
    Tahsilat,     // collection receipts
    Tediye,       // payment receipts
    Satis,        // retail sale receipts
    Harici,       // miscellaneous income/expense, opening balances
    Devir,        // daily cash carry-over: the Harici counter and width, fixed prefix "Dvr"
    StokHareket,  // stock movement vouchers
    Stok,         // stock card codes
    SatisFatura,  // invoice numbers (sales, purchase, services bought): prefix, year, digits
    GarantiFatura,  // warranty invoice numbers: the same counter and prefix, without the year
    AlisFatura,   // purchase/services-bought counter (AFREFNO); callers use the counter only
    Personel,     // staff codes
    Cek,          // cheque portfolio numbers
    Senet,        // note portfolio numbers
    Ciro,         // endorsements and deposits of cheques and notes
    Banka,        // bank account codes
    Kasa,         // cash-box codes
    Virman,       // transfers between cash boxes, banks and accounts
    Transfer,     // stock transfers between branches
    Sayim,        // approved stock counts
    Bildirim,     // payment notices
    Teklif,
    Cihaz,
};

// Where a series lives in the settings row.
struct SeriesColumns {
    QString prefix;       // the X ONTAKI column; empty when the series has a fixed prefix
    QString fixedPrefix;  // "Dvr" for the carry-over, else empty
    QString width;        // X UZUNLUK
    QString counter;      // X REFNO
    QString year;         // SFYIL for the invoice series, else empty
};
SeriesColumns seriesColumns(Series series);

// The number text for `number`: the prefix, then (for the invoice series) the
// year in decimal, then zeros up to `width` digits, then the number. The width
// counts the digits only; a number longer than the width is never cut.
//   formatDocumentNumber("M", 5, 42)           == "M00042"
//   formatDocumentNumber("SFT", 9, 7, 2025)    == "SFT2025000000007"
QString formatDocumentNumber(const QString &prefix, int width, qint64 number, std::optional<int> year = {});

// The number that follows the stored counter (counter + 1).
//   nextDocumentNumber("M", 5, 41) == "M00042";  nextDocumentNumber("M", 5, 99999) == "M100000"
QString nextDocumentNumber(const QString &prefix, int width, qint64 counter, std::optional<int> year = {});

struct DrawnNumber {
    QString text;     // the formatted number
    qint64 counter;   // the counter value it was made from (the new X REFNO)
};

// Raises the series' counter by one and returns the number made from it. Must
// run inside a kit::Transaction on `conn` (throws kit::DbError otherwise): the
// settings row stays locked until that transaction commits or rolls back.
DrawnNumber drawNumber(kit::Connection &conn, Series series);
// `count` numbers in a row for a writer that numbers many rows at once: the
// counter rises by `count` in one statement. Same transaction rule.
QStringList drawNumbers(kit::Connection &conn, Series series, int count);
inline QString nextNumber(kit::Connection &conn, Series series) { return drawNumber(conn, series).text; }
inline qint64 raiseCounter(kit::Connection &conn, Series series) { return drawNumber(conn, series).counter; }

// The number the next document would get if it were saved now, read afresh
// from the server; nothing is changed or locked. For showing on a form before
// the save: the save must still take its number with drawNumber().
QString proposeNumber(kit::Connection &conn, Series series);

} // namespace data
