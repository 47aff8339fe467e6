/*
 * Sorts lock errors from others for runInTransaction, limits and spaces its attempts, and rewords
 * the two lock errors for the user once it gives up.
 */
#include "kit/db/retry.h"

#include <QRandomGenerator>
#include <QThread>

#include <mysqld_error.h>

namespace kit {

bool isLockConflict(int code) { return code == ER_LOCK_DEADLOCK || code == ER_LOCK_WAIT_TIMEOUT; }

QString lockConflictText()
{
    return QStringLiteral("Kayıtlar başka bir kullanıcı tarafından değiştirilirken işlem tamamlanamadı; hiçbir değişiklik "
                          "kaydedilmedi. Lütfen işlemi tekrar deneyiniz.");
}

QString lockWaitText()
{
    return QStringLiteral("Bu kayıt şu anda başka bir bilgisayarda kaydediliyor; hiçbir değişiklik kaydedilmedi. "
                          "Lütfen biraz sonra tekrar deneyiniz.");
}

bool detail::mayRunAgain(int code, int attempt, int attempts, qint64 elapsedMs)
{
    if (attempt >= attempts) return false;
    // With 3 s a wait and a 10 s budget, a lock wait runs again up to 7,000 ms elapsed; other
    // codes only count attempts.
    return code != ER_LOCK_WAIT_TIMEOUT || elapsedMs + LockWaitSeconds * 1000 <= LockWaitBudgetMs;
}

DbError inUsersWords(const DbError &e)
{
    if (e.code() == ER_LOCK_WAIT_TIMEOUT) return DbError(lockWaitText(), e.statement(), e.code());
    if (e.code() == ER_LOCK_DEADLOCK) return DbError(lockConflictText(), e.statement(), e.code());
    return e;
}

void detail::pauseBeforeRetry(int attempt)
{
    // The upper bound is excluded: 5 to 19 ms, so attempt 3 pauses 15 to 57 ms.
    QThread::msleep(QRandomGenerator::global()->bounded(5u, 20u) * unsigned(attempt));
}

} // namespace kit
