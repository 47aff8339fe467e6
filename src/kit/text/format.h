#pragma once

#include "kit/text/money.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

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

// The number formatNumber shows for the value: rounded half away from zero
// to the decimals of the pattern's section that applies, zero when it shows
// as zero. For a writer that puts the shown figure as a number (a list's
// footer in a spreadsheet).
Money shownNumber(Money v, const QString &pattern);

// A pattern's sections as formatNumber reads them, for writers that spell the
// pattern again in another syntax (the spreadsheet export).
QStringList numberPatternSections(const QString &pattern);   // split at ';' outside quotes
struct NumberSection {
    QString prefix;             // literal text before the first digit placeholder or point
    QString suffix;             // the rest of the literal text
    bool grouping = false;
    int intPlaceholders = 0;
    int minIntDigits = 0;       // from the first '0' before the point onwards
    int decimals = 0;           // placeholders after the point
    int minDecimals = 0;        // up to the last '0' after the point
    bool hasDigits() const { return intPlaceholders > 0 || decimals > 0; }
};
NumberSection readNumberSection(const QString &section);

// The money pattern for `hane` decimals (0..6) followed by the currency text:
// (2, "TL") → ",0.00 TL", (0, "TL") → ",0 TL", (2, "") → ",0.00".
// Currency text with pattern characters in it is quoted.
QString haneFormat(int hane, const QString &paraBirimi);

QString formatMoney(Money v, int hane, const QString &paraBirimi);

// Quantities (on hand, moved, on a line): none keeps more than two decimals,
// and every list and field shows two, with the thousands point: 1.012,50.
constexpr int QuantityDecimals = 2;
QString quantityPattern();   // ",0.00"
QString formatQuantity(Money q);

// Exchange rates are typed with four decimals and shown with them; a stored
// rate with a fifth or sixth decimal (the columns hold five) shows it too,
// never rounded: 32,5123 and 35,10789.
constexpr int RateDecimals = 4;
QString ratePattern();   // ",0.0000##"

// The display and edit formats of money for the settings' decimals (HANE) and
// currency text (PARA_BIRIMI), as the lists and editors use them; nothing for
// a HANE outside 0..5 or one that is no number.
struct MoneyFormats {
    QString display;   // ",0.00 TL"; "0 TL" for no decimals
    QString edit;      // ",0.00"; "0" for no decimals
    int decimals = 2;
};
std::optional<MoneyFormats> moneyFormats(const QVariant &hane, const QString &paraBirimi);

} // namespace kit
