/*
 * Folds codes to a comparison key and finds which of a batch a column already holds. Rows found
 * pass through columnKey() too, so callers must look up folded keys, not raw codes.
 */
#include "kit/db/columnkeys.h"

#include "kit/db/connection.h"
#include "kit/db/sqltext.h"
#include "kit/text/turkish.h"

#include <QSqlQuery>

namespace kit {

namespace {
constexpr int CodesPerStatement = 500;
}

QString columnKey(const QString &code)
{
    QString k = trFold(code);
    while (k.endsWith(u' ')) k.chop(1);
    return k;
}

QSet<QString> columnKeysOnFile(Connection &conn, const QString &table, const QString &column, const QStringList &codes)
{
    QSet<QString> found;
    // 1200 codes take three statements of 500, 500 and 200; an empty list runs none.
    for (qsizetype i = 0; i < codes.size(); i += CodesPerStatement) {
        QVariantMap values;
        const QString in = sqltext::inList(codes.mid(i, CodesPerStatement), values);
        QSqlQuery q = conn.execNamed(QStringLiteral("SELECT %2 FROM %1 WHERE %2 IN (%3)").arg(table, column, in), values);
        while (q.next()) found.insert(columnKey(q.value(0).toString()));
    }
    return found;
}

} // namespace kit
