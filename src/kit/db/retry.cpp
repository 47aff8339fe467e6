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

void detail::pauseBeforeRetry(int attempt)
{
    QThread::msleep(QRandomGenerator::global()->bounded(5u, 20u) * unsigned(attempt));
}

} // namespace kit
