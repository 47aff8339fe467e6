#pragma once
// What a test reads back from its database (a second workstation is in testdb.h).
#include "kit/db/connection.h"
#include "support/testdb.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>

namespace testsupport {

// The rows of `table` that `where` (with its placeholders' values) keeps.
int countRows(kit::Connection &conn, const QString &table, const QString &where = QStringLiteral("1=1"),
              const QVariantList &values = {});
// The first such row, column name to value; empty when there is none.
QVariantMap firstRow(kit::Connection &conn, const QString &table, const QString &where, const QVariantList &values = {});

} // namespace testsupport
