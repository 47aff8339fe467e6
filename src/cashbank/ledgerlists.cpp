/*
 * Builds the SQL text and the bound values for the cash-box and bank-account screens. Two private
 * builders hold the shared shapes, one for a card table with its journal sums and one for a single
 * card's rows between two dates, and the public functions supply the table and column names. The
 * cash variants also pass a filter that leaves carry-over rows out, while the bank variants pass
 * none. Nothing is executed here: applyStatement only loads a query with the result.
 */
#include "cashbank/ledgerlists.h"

#include "kit/db/sqlquery.h"

namespace cashbank {

namespace {

// The card table with its three sums taken from the journal (0 without rows).
Statement listStatement(const QString &cardColumns, const QString &cards, const QString &key, const QString &journal,
                        const QString &journalCard, const QString &debit, const QString &credit, const SqlPart &filter)
{
    // The filter sits inside the derived table, not after the join, so a card whose rows are
    // filtered out still appears, with zeros. Rows of 100 in and 30 out give BAKIYE 70.
    return {QStringLiteral("SELECT %1, COALESCE(t.GIRENTUTAR, 0) AS GIRENTUTAR, COALESCE(t.CIKANTUTAR, 0) AS CIKANTUTAR, "
                           "COALESCE(t.BAKIYE, 0) AS BAKIYE FROM %2 AS k LEFT JOIN "
                           "(SELECT h.%5, SUM(h.%6) AS GIRENTUTAR, SUM(h.%7) AS CIKANTUTAR, "
                           "SUM(h.%6) - SUM(h.%7) AS BAKIYE FROM %4 AS h%8 GROUP BY h.%5) AS t ON t.%5 = k.%3 "
                           "ORDER BY k.SN")
                .arg(cardColumns, cards, key, journal, journalCard, debit, credit,
                     filter.sql.isEmpty() ? QString() : QStringLiteral(" WHERE ") + filter.sql),
            filter.values};
}

Statement movementStatement(const QString &journal, const QString &cardColumn, const QString &card, const QDate &first,
                            const QDate &last, const SqlPart &filter)
{
    // Starts from the filter's own values, because its text joins the same WHERE and its
    // placeholders need binding too.
    QVariantMap values = filter.values;
    values.insert(QStringLiteral("CARD"), card);
    values.insert(QStringLiteral("FIRST"), first);
    values.insert(QStringLiteral("LAST"), last);
    return {QStringLiteral("SELECT * FROM %1 WHERE %2 = :CARD AND TARIH >= :FIRST AND TARIH <= :LAST%3 "
                           "ORDER BY TARIH, SN")
                .arg(journal, cardColumn, filter.sql.isEmpty() ? QString() : QStringLiteral(" AND ") + filter.sql),
            values};
}

} // namespace

Statement cashListStatement()
{
    // The filter is built for alias h, the name listStatement gives the journal inside its derived
    // table.
    return listStatement(QStringLiteral("k.SN, k.KASA_NO, k.KASAREFNO, k.KASA_ADI, k.SURUM"), QStringLiteral("kasa"),
                         QStringLiteral("KASA_NO"), QStringLiteral("kasahareket"), QStringLiteral("KASAKODU"),
                         QStringLiteral("KASABORC"), QStringLiteral("KASAALACAK"), cashRowsThatCount(QStringLiteral("h")));
}

Statement bankListStatement()
{
    return listStatement(QStringLiteral("k.SN, k.BANKA_NO, k.BANKAREFNO, k.SUBE_KODU, k.HESAP_NO, k.BANKA_ADI, k.SURUM"),
                         QStringLiteral("banka"), QStringLiteral("BANKA_NO"), QStringLiteral("bankahareket"),
                         QStringLiteral("BANKAKODU"), QStringLiteral("BANKABORC"), QStringLiteral("BANKAALACAK"), {});
}

Statement cashMovementsStatement(const QString &box, const QDate &first, const QDate &last)
{
    return movementStatement(QStringLiteral("kasahareket"), QStringLiteral("KASAKODU"), box, first, last,
                             cashRowsThatCount());
}

Statement bankMovementsStatement(const QString &bank, const QDate &first, const QDate &last)
{
    return movementStatement(QStringLiteral("bankahareket"), QStringLiteral("BANKAKODU"), bank, first, last, {});
}

void applyStatement(kit::SqlQuery &query, const Statement &statement)
{
    // Old parameters go first: a query reused from cash to bank would otherwise keep carry-over
    // values the bank text has no placeholder for.
    query.setSql(statement.sql);
    query.clearParams();
    for (auto it = statement.values.cbegin(); it != statement.values.cend(); ++it) query.setParam(it.key(), it.value());
}

} // namespace cashbank
