/*
 * Builds the account statement in two parts: the movement list over a date range and the sum of
 * what came before it. openStatement reads both in one transaction; loadStatement then readies the
 * shared report, taking the sum as an optional argument. The list starts on the first day and the
 * sum stops before it, so no movement counts twice.
 */
#include "collections/statement.h"

#include "data/datamodule1.h"
#include "data/datamodule2.h"
#include "kit/db/connection.h"
#include "kit/db/retry.h"
#include "kit/db/sqlquery.h"
#include "kit/report/report.h"
#include "kit/report/resolver.h"
#include "kit/text/numbers.h"

namespace collections {

mainsearch::Statement statementMovements(const QString &accountRef, const QDate &first, const QDate &last)
{
    QString where;
    QVariantList params;
    // Values are added in the order their placeholders appear in the text: first day, last day,
    // account. With only a first day the filter reads "TARIH>=:FIRST and HESAPREFNO=:HESAPREFNO"
    // and two values are bound.
    if (first.isValid()) {
        where += QStringLiteral("TARIH>=:FIRST and ");
        params << first;
    }
    if (last.isValid()) {
        where += QStringLiteral("TARIH<=:LAST and ");
        params << last;
    }
    params << accountRef;
    return {QStringLiteral("Select * from hesaphareket\nWhere %1HESAPREFNO=:HESAPREFNO\norder by TARIH,SN").arg(where),
            params};
}

kit::Money carryOver(kit::Connection &conn, const QString &accountRef, const QDate &first)
{
    if (!first.isValid()) return {};
    // SUM over no rows is NULL, which IFNULL turns into 0 for an account without earlier
    // movements.
    return kit::moneyFromVariant(conn.scalar(QStringLiteral("SELECT IFNULL(SUM(BORC - ALACAK), 0) FROM hesaphareket "
                                                            "WHERE HESAPREFNO = :HESAPREFNO AND TARIH < :FIRST"),
                                             {accountRef, first}));
}

kit::Money openStatement(kit::Connection &conn, kit::SqlQuery &moves, const QString &accountRef, const QDate &first,
                         const QDate &last)
{
    // One snapshot: a posting saved meanwhile is either in both or in neither.
    return kit::runInTransaction(conn, [&] {
        const kit::Money carry = carryOver(conn, accountRef, first);
        mainsearch::run(moves, statementMovements(accountRef, first, last));
        return carry;
    });
}

QString carryOverExpression(const kit::Money &carry)
{
    return QLatin1Char('\'') + kit::plainNumberText(carry) + QLatin1Char('\'');
}

QString statementTemplate() { return kit::report::resolveTemplate(QString(), QStringLiteral("Rapor\\hesaphareket.fr3")); }

QString mailedStatementTemplate(const QString &faturaYol)
{
    return kit::report::resolveTemplate(faturaYol + QStringLiteral("\\hesaphareket.fr3"));
}

kit::report::Report &loadStatement(const QString &templatePath, std::optional<kit::Money> carryOver)
{
    if (DataModule1 && !DataModule1->sirket->isActive()) TDataModule1::reopen(DataModule1->sirket);
    // The caller gets the shared ektre itself, not a copy, so a later call replaces what this one
    // loaded. DataModule2 must exist by now; only DataModule1 is tested for null.
    kit::report::Report &r = *DataModule2->ektre;
    r.loadFromFile(templatePath, kit::report::Report::MissingFile::Throw);
    // A carry-over of 0 is still a value and sets devir to '0'; only an absent one skips this.
    if (carryOver) r.setVariable(QStringLiteral("devir"), carryOverExpression(*carryOver));
    return r;
}

} // namespace collections
