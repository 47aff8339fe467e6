/*
 * Reads the environment on each call and caches nothing; a set but empty variable counts as unset.
 */
#include "kit/io/apphome.h"

#include <QCoreApplication>
#include <QDir>

namespace kit {

QString appHome()
{
    const QString home = qEnvironmentVariable("ARVELON_HOME");
    if (!home.isEmpty()) return QDir::cleanPath(home);
    return QCoreApplication::applicationDirPath();
}

} // namespace kit
