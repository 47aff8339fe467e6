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

qint64 storedVersion(Connection &conn, const RecordKey &key)
{
    // The table and column are the caller's constants; only the value is the user's, and it is bound.
    return conn.scalar(QStringLiteral("SELECT COALESCE(MAX(SURUM), 0) FROM %1 WHERE %2 = :K").arg(key.table, key.column),
                       {key.value})
        .toLongLong();
}

qint64 claimVersion(Connection &conn, const RecordKey &key, qint64 loaded, const QString &removedText)
{
    QSqlQuery q = conn.exec(
        QStringLiteral("SELECT COUNT(*), COALESCE(MAX(SURUM), 0) FROM %1 WHERE %2 = :K FOR UPDATE").arg(key.table, key.column),
        {key.value});
    q.next();
    if (q.value(0).toLongLong() == 0)
        throw RecordConflict(RecordConflict::Removed, removedText.isEmpty() ? recordRemovedText() : removedText);
    const qint64 stored = q.value(1).toLongLong();
    if (stored != loaded) throw RecordConflict(RecordConflict::Changed, recordChangedText());
    const qint64 next = stored + 1;
    conn.exec(QStringLiteral("UPDATE %1 SET SURUM = :S WHERE %2 = :K").arg(key.table, key.column), {next, key.value});
    return next;
}

} // namespace kit
