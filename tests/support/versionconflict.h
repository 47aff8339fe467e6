#pragma once
// A save refused because another workstation changed or removed its record.
#include "kit/db/connection.h"
#include "kit/db/recordversion.h"

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QTest>

#include <functional>

namespace testsupport {

// The kind of kit::RecordConflict `save` was refused with, its message in
// `message`; -1 when the save went through.
inline int conflictOf(const std::function<void()> &save, QString *message = nullptr)
{
    try {
        save();
    } catch (const kit::RecordConflict &e) {
        if (message) *message = e.message();
        return e.kind();
    }
    return -1;
}

// The rows of a _data() table over the two ways a window's copy goes old:
// another workstation saved the record since, or removed it (column "removed").
inline void olderCopyRows()
{
    QTest::addColumn<bool>("removed");
    QTest::newRow("saved elsewhere") << false;
    QTest::newRow("removed elsewhere") << true;
}

// `tables` ("a, b, c") as the server sums them up: what a refused save must
// leave as it found it.
inline QStringList checksums(kit::Connection &conn, const QString &tables)
{
    QSqlQuery q = conn.exec(QStringLiteral("CHECKSUM TABLE ") + tables);
    QStringList out;
    while (q.next()) out << q.value(0).toString() + u'=' + q.value(1).toString();
    return out;
}

} // namespace testsupport
