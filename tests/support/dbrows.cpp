/*
 * Builds small SELECT statements for test checks: the table and the condition go into the SQL text
 * as they stand, while the values travel separately for the placeholders.
 */
#include "support/dbrows.h"

#include "support/testdb.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace testsupport {

int countRows(kit::Connection &conn, const QString &table, const QString &where, const QVariantList &values)
{
    return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where), values).toInt();
}

QVariantMap firstRow(kit::Connection &conn, const QString &table, const QString &where, const QVariantList &values)
{
    // Without an ORDER BY the server chooses which of several matching rows comes back.
    QSqlQuery q = conn.exec(QStringLiteral("SELECT * FROM %1 WHERE %2 LIMIT 1").arg(table, where), values);
    QVariantMap out;
    if (q.next())
        for (int i = 0; i < q.record().count(); ++i) out.insert(q.record().fieldName(i), q.value(i));
    return out;
}

} // namespace testsupport
