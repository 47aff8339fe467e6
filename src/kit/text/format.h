#pragma once

#include "kit/text/money.h"

#include <QString>

namespace kit {

// Formats a value with a display pattern in the classic FormatFloat syntax,
// with Turkish separators (thousands ".", decimals ","):
//   0      a digit that is always printed
//   #      a digit printed only when significant
//   .      where the decimal separator goes (the first one counts)
//   ,      anywhere in a section: group the whole part by thousands
//   'x' "x" quoted literal text; any other character is literal as well
//   ;      separates up to three sections: positive;negative;zero. The negative
//          section prints no minus of its own; an empty or missing section falls
//          back to the first one, which puts "-" in front of negative values.
// The value is rounded half away from zero to the pattern's decimals, and a
// value that rounds to zero is formatted as zero (never "-0,00").
// Scientific notation ("E+00") is not supported.
QString formatNumber(Money v, const QString &pattern);

// The money pattern for `hane` decimals (0..6) followed by the currency text:
// (2, "TL") → ",0.00 TL", (0, "TL") → ",0 TL", (2, "") → ",0.00".
// Currency text with pattern characters in it is quoted.
QString haneFormat(int hane, const QString &paraBirimi);

QString formatMoney(Money v, int hane, const QString &paraBirimi);

} // namespace kit
