#include "kit/db/retry.h"

#include <QRandomGenerator>
#include <QThread>

#include <mysqld_error.h>

namespace kit {

bool isLockConflict(int code) { return code == ER_LOCK_DEADLOCK || code == ER_LOCK_WAIT_TIMEOUT; }

void detail::pauseBeforeRetry(int attempt)
{
    QThread::msleep(QRandomGenerator::global()->bounded(5u, 20u) * unsigned(attempt));
}

} // namespace kit
