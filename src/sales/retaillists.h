#pragma once
// The statements of the two retail lists (sales, and the items they sold),
// the month rule of their date panels, and the read of one stored sale for
// the retail screen to take back. No widgets: the forms hand in what the user
// chose and run what comes back. Typed text is always a bound value; in the
// LIKE patterns "%" and "_" stay wildcards.
#include "data/mainsearch.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>
#include <utility>

namespace kit {
class Connection;
}

namespace sales {

// The sales list's "Başlık" choices, in its list's order.
enum class SaleSearch { CustomerCode, CustomerName, ReceiptNo, StaffName };
// The item list's "Başlık" choices, in its list's order.
enum class ItemSearch { StockCode, StockName, Barcode };

// Every sale, newest first: the list as it opens.
mainsearch::Statement allSales();
// A search as typed; an empty text lists every sale in the server's order.
mainsearch::Statement saleSearch(SaleSearch by, mainsearch::Match match, const QString &text);
// Sales dated first..last, both days included, by date; a null date leaves
// that side open.
mainsearch::Statement salesBetween(const QDate &first, const QDate &last);

// A search on the sold items of every day; "Barkod" finds the exact text
// (no wildcards, no match option); an empty text lists every line.
mainsearch::Statement itemSearch(ItemSearch by, mainsearch::Match match, const QString &text);
// Lines dated first..last, both days included, by date; a null date leaves
// that side open.
mainsearch::Statement itemsBetween(const QDate &first, const QDate &last);

// What choosing in a month list does to the two date editors: a pair of null
// dates clears both, nothing leaves them as they are (a text that names no
// month), otherwise the first and last day of the month in `year`.
std::optional<std::pair<QDate, QDate>> monthChoice(const QString &month, int year);

// A stored sale as the retail screen takes it back: its perakende_ana row,
// its perakende_tablo lines in stored order, and the reference of the account
// card with its code (empty when no card has that code).
struct StoredSale {
    QVariantMap header;
    QList<QVariantMap> lines;
    QString accountRef;
};
// Nothing when no sale has that number.
std::optional<StoredSale> readStoredSale(kit::Connection &conn, const QString &number);

} // namespace sales
