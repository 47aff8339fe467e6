#include "kit/db/recordversion.h"

#include "kit/db/connection.h"

#include <QSqlQuery>

namespace kit {

QString recordChangedText()
{
    return QStringLiteral("Bu kayıt siz açtıktan sonra başka bir kullanıcı tarafından değiştirildi; kaydınız "
                          "yapılmadı. Lütfen kaydı yeniden açınız.");
}

QString recordRemovedText()
{
    return QStringLiteral("Bu kayıt siz açtıktan sonra başka bir kullanıcı tarafından silindi; kaydınız "
                          "yapılmadı.");
}

// Every statement that writes a version is made here. The table and column
// names are the callers' constants; every value is bound.
namespace {

QString keyed(const RecordKey &key) { return key.column + QStringLiteral(" = :KEY"); }

// A claim that moved nothing: only now is the reason read, under the same lock.
[[noreturn]] void refuse(Connection &conn, const RecordKey &key, const QString &removedText)
{
    QSqlQuery q = conn.exec(
        QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 FOR UPDATE").arg(key.table, keyed(key)), {key.value});
    if (!q.next() || q.value(0).toLongLong() == 0)
        throw RecordConflict(RecordConflict::Removed, removedText.isEmpty() ? recordRemovedText() : removedText);
    throw RecordConflict(RecordConflict::Changed, recordChangedText());
}

} // namespace

qint64 storedVersion(Connection &conn, const RecordKey &key)
{
    return conn.scalar(QStringLiteral("SELECT COALESCE(MAX(SURUM), 0) FROM %1 WHERE %2").arg(key.table, keyed(key)),
                       {key.value})
        .toLongLong();
}

qint64 claimVersion(Connection &conn, const RecordKey &key, qint64 loaded, const QString &removedText)
{
    // One statement in the common case: every row of the record moves to the
    // next version, on condition that the record's version (the highest of
    // its rows) is still the loaded one. Its own rows are locked by the
    // update itself. The highest is read with the rows locked against other
    // writers, and no row above the loaded version is ever moved, so a record
    // one of whose rows another save moved on is claimed whole or not at all.
    // Two claims of one record at the same instant may deadlock: the server
    // undoes one, whose run again (kit::runInTransaction) is then refused.
    const qint64 next = loaded + 1;
    const int claimed = conn.execAffected(
        QStringLiteral("UPDATE %1 SET SURUM = :NEXT WHERE %2 AND SURUM <= :LOADED "
                       "AND (SELECT MAX(v.SURUM) FROM %1 AS v WHERE v.%3 = :VKEY) = :VLOADED")
            .arg(key.table, keyed(key), key.column),
        {next, key.value, loaded, key.value, loaded});
    if (claimed > 0) return next;
    refuse(conn, key, removedText);
}

qint64 claimingUpdate(Connection &conn, const RecordKey &key, qint64 loaded, const QVariantMap &values,
                      const QString &removedText)
{
    // The placeholders take a prefix no column name has, so a written column
    // called KEY or SURUM cannot meet them.
    QStringList sets;
    QVariantMap bound;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        sets << it.key() + QStringLiteral(" = :V_") + it.key();
        bound.insert(QStringLiteral("V_") + it.key(), it.value());
    }
    const qint64 next = loaded + 1;
    sets << QStringLiteral("SURUM = :CLAIM_NEXT");
    bound.insert(QStringLiteral("CLAIM_NEXT"), next);
    bound.insert(QStringLiteral("CLAIM_KEY"), key.value);
    bound.insert(QStringLiteral("CLAIM_LOADED"), loaded);
    const int claimed = conn.execNamed(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :CLAIM_KEY AND SURUM = :CLAIM_LOADED")
                                           .arg(key.table, sets.join(QStringLiteral(", ")), key.column),
                                       bound)
                            .numRowsAffected();
    if (claimed > 0) return next;
    refuse(conn, key, removedText);
}

void stampVersion(Connection &conn, const RecordKey &key, qint64 version)
{
    conn.exec(QStringLiteral("UPDATE %1 SET SURUM = :SURUM WHERE %2").arg(key.table, keyed(key)), {version, key.value});
}

int bumpVersions(Connection &conn, const QString &tables, const QString &where, const QVariantMap &values,
                 const QString &version)
{
    return conn.execNamed(QStringLiteral("UPDATE %1 SET %2 = %2 + 1 WHERE %3").arg(tables, version, where), values)
        .numRowsAffected();
}

int bumpVersion(Connection &conn, const RecordKey &key)
{
    return bumpVersions(conn, key.table, keyed(key), {{QStringLiteral("KEY"), key.value}});
}

} // namespace kit
