#pragma once
#include <QString>

namespace kit {

// The folder the program keeps its settings, INI and report files in: the
// ARVELON_HOME environment variable when set, else the program's own folder.
QString appHome();

} // namespace kit
