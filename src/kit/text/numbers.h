#pragma once

#include "kit/text/money.h"

#include <QString>
#include <QStringView>

namespace kit {

// What a numeric column holds: the smallest and largest value and how many
// decimals it keeps. Never more than Money holds, so a DECIMAL(20,5) column
// (up to 10^15) is held to Money's ±9.2·10^12.
struct NumberLimits {
    Money lowest = Money::min();
    Money highest = Money::max();
    int decimals = Money::Scale;
    // A number must be typed: a blank is refused, not taken as no number.
    bool required = false;

    bool wholeOnly() const { return decimals == 0; }
    bool holds(Money v) const { return v >= lowest && v <= highest; }

    static NumberLimits decimal(int precision, int scale);   // DECIMAL(precision, scale)
    static NumberLimits integer(qint64 lowest, qint64 highest);
    static NumberLimits int32() { return integer(-2147483648LL, 2147483647LL); }   // INT
    // A count, a number of days, a km: an INT that holds none below zero.
    static NumberLimits count() { return integer(0, 2147483647LL); }

    friend bool operator==(const NumberLimits &, const NumberLimits &) = default;
};

// What parseNumber made of a text.
struct ParsedNumber {
    enum Status {
        Ok,          // `value` holds the number
        Empty,       // blank text: no number at all
        NotANumber,  // anything but exactly one number ("2x", "3 adet", "1e3")
        NotWhole,    // a fraction where the limits take whole numbers only
        TooPrecise,  // more decimals than the limits take ("0,001" where two are kept)
        TooSmall,    // below the limits' lowest
        TooLarge,    // above the limits' highest (or beyond Money)
    };
    Status status = Empty;
    Money value;
    bool ok() const { return status == Ok; }
    // The value as a whole number (what parseWholeNumber read).
    qint64 whole() const { return value.raw() / Money::One; }
};

// The one reader of numbers a user types: every amount, price, quantity and
// integer editor goes through here. The whole text must be one number; blanks
// around it are allowed, nothing else ("2x", "3 adet", "12 TL", "1e3" are no
// numbers).
//
// Separators are read the Turkish way: the comma is the decimal separator and
// the point groups thousands ("1.000,50" is one thousand and a half, "1,5" one
// and a half). A lone point is also taken as the decimal separator where it
// cannot be grouping: "1.5", "12.25", "1234.5", "0.500" are decimals. Where it
// can be either, a point followed by exactly three digits after one to three
// leading digits ("1.500", "12.000"), it groups thousands, as the program
// itself shows the number. Grouping must be regular (groups of three after the
// first); a blank may group instead of the point ("1 000,5"). A leading "+"
// or "-" is allowed. Limits that keep fewer than six decimals refuse a number
// with more (trailing zeros do not count: "1,500" has one); otherwise decimals
// beyond six are rounded half away from zero.
ParsedNumber parseNumber(QStringView text, const NumberLimits &limits = {});

// A whole number typed (a count, a km, a year, days): read as parseNumber
// reads it ("120.500" is one hundred and twenty thousand five hundred), a
// fraction ("12,5") refused as NotWhole, and held to lowest..highest.
ParsedNumber parseWholeNumber(QStringView text, qint64 lowest = 0, qint64 highest = 2147483647LL);

// The message for a refused entry, naming the field ("Miktar", "Km") and
// quoting what was typed. Empty for Ok, and for Empty unless the limits
// require a number.
QString numberRefusal(const ParsedNumber &parsed, const QString &field, QStringView typed,
                      const NumberLimits &limits = {});

// How a number is shown for typing it again: Turkish decimals, no grouping,
// no trailing zeros ("1234,5", "-3").
QString plainNumberText(Money v);

} // namespace kit
