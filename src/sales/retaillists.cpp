/*
 * Builds the SQL and bound values for the two retail lists and reads one stored sale back with its
 * lines and account reference. The search and date functions only return a Statement for the
 * caller to run; readStoredSale is the one that queries the database. Sales come from
 * perakende_ana and sold items from perakende_tablo, joined by REFNO.
 */
#include "sales/retaillists.h"

#include "kit/db/connection.h"
#include "kit/text/dates.h"
#include "sales/retailsale.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace sales {

namespace {

using mainsearch::Statement;

// "... Where TARIH>=:P1 AND TARIH<=:P2 ORDER BY TARIH ASC", each side only
// when its date is given.
Statement between(const QString &table, const QDate &first, const QDate &last)
{
    Statement s{QStringLiteral("SELECT * from %1").arg(table), {}};
    QStringList conditions;
    if (first.isValid()) {
        // The number is the value's place in params: both dates give P0 and P1, while a last date
        // alone gives P0.
        conditions << QStringLiteral("TARIH>=:P%1").arg(s.params.size());
        s.params << first;
    }
    if (last.isValid()) {
        conditions << QStringLiteral("TARIH<=:P%1").arg(s.params.size());
        s.params << last;
    }
    // With neither date there is no Where and the whole table is listed.
    if (!conditions.isEmpty()) s.sql += QStringLiteral("\nWhere ") + conditions.join(QStringLiteral(" AND "));
    s.sql += QStringLiteral("\nORDER BY TARIH ASC");
    return s;
}

// Table and column are put into the SQL as text, so they must be names fixed in the code. What the
// user typed goes in only as the bound pattern.
Statement likeSearch(const QString &table, const QString &column, mainsearch::Match match, const QString &text)
{
    return {QStringLiteral("SELECT * from %1\nWhere %2 LIKE :P\nORDER BY %2 ASC").arg(table, column),
            {mainsearch::pattern(text, match)}};
}

QVariantMap rowOf(const QSqlQuery &q)
{
    QVariantMap row;
    const QSqlRecord r = q.record();
    // Upper-case keys let callers look up "HESAP_KODU" however the server spells the column.
    for (int i = 0; i < r.count(); ++i) row.insert(r.fieldName(i).toUpper(), q.value(i));
    return row;
}

} // namespace

Statement allSales() { return {QStringLiteral("Select * from perakende_ana\nORDER BY TARIH DESC"), {}}; }

Statement saleSearch(SaleSearch by, mainsearch::Match match, const QString &text)
{
    // Returns before the LIKE, so neither the match option nor the sort column applies.
    if (text.isEmpty()) return {QStringLiteral("Select * from perakende_ana"), {}};
    const char *column = "HESAP_ADI";
    switch (by) {
    case SaleSearch::CustomerCode: column = "HESAP_KODU"; break;
    case SaleSearch::CustomerName: column = "HESAP_ADI"; break;
    case SaleSearch::ReceiptNo: column = "REFNO"; break;
    case SaleSearch::StaffName: column = "PERSONELADI"; break;
    }
    return likeSearch(QStringLiteral("perakende_ana"), QString::fromLatin1(column), match, text);
}

Statement salesBetween(const QDate &first, const QDate &last)
{
    return between(QStringLiteral("perakende_ana"), first, last);
}

Statement itemSearch(ItemSearch by, mainsearch::Match match, const QString &text)
{
    if (text.isEmpty()) return {QStringLiteral("Select * from perakende_tablo"), {}};
    switch (by) {
    case ItemSearch::StockCode: return likeSearch(QStringLiteral("perakende_tablo"), QStringLiteral("STOK_KODU"), match, text);
    case ItemSearch::StockName: return likeSearch(QStringLiteral("perakende_tablo"), QStringLiteral("STOK_ADI"), match, text);
    // Leaves the switch for the exact comparison below, where `match` is not used.
    case ItemSearch::Barcode: break;
    }
    return {QStringLiteral("SELECT * from perakende_tablo\nWhere BARKOD = :P"), {text}};
}

Statement itemsBetween(const QDate &first, const QDate &last)
{
    return between(QStringLiteral("perakende_tablo"), first, last);
}

std::optional<std::pair<QDate, QDate>> monthChoice(const QString &month, int year)
{
    // A pair of null dates is still a result and tells the caller to clear; an empty optional
    // would leave the editors alone.
    if (month.isEmpty()) return std::pair<QDate, QDate>{};
    return kit::monthRange(month, year);
}

std::optional<StoredSale> readStoredSale(kit::Connection &conn, const QString &number)
{
    QSqlQuery h = conn.exec(QStringLiteral("SELECT * FROM perakende_ana WHERE REFNO = :R"), {number});
    // The header decides: lines without one are not looked for.
    if (!h.next()) return std::nullopt;
    StoredSale sale;
    sale.header = rowOf(h);
    QSqlQuery l = conn.exec(QStringLiteral("SELECT * FROM perakende_tablo WHERE REFNO = :R ORDER BY SN"), {number});
    while (l.next()) sale.lines << rowOf(l);
    // A sale whose account card is gone is still returned, with accountRef empty.
    if (const auto account = RetailSales(conn).findCustomer(sale.header.value(QStringLiteral("HESAP_KODU")).toString()))
        sale.accountRef = account->ref;
    return sale;
}

} // namespace sales
