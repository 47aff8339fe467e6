#pragma once

#include <QString>

namespace kit {

// Yes/no switches are kept as text: "True"/"False" in settings and flag
// columns, "X" (or nothing) in tick columns.
bool isTrueText(const QString &s);   // "true" in any letter case, or "1"
bool isFalseText(const QString &s);  // "false" in any letter case
QString trueFalseText(bool b);       // "True" / "False"
bool isXText(const QString &s);      // "X" or "x"
QString xText(bool b);               // "X" / ""

} // namespace kit
