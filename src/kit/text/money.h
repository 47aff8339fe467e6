#pragma once

#include <QMetaType>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <compare>
#include <concepts>

namespace kit {

// A fixed-point decimal for amounts and quantities: a count of millionths in a
// 64-bit integer (about ±9.2 trillion). Products and quotients are worked out
// in 128 bits and rounded half away from zero, so no binary floating point ever
// takes part in the arithmetic.
class Money
{
public:
    static constexpr int Scale = 6;
    static constexpr qint64 One = 1'000'000;

    constexpr Money() = default;
    constexpr Money(int whole) : m_raw(qint64(whole) * One) {}
    // A double would silently lose the cents through the int constructor.
    Money(double) = delete;

    static constexpr Money fromRaw(qint64 raw) { Money m; m.m_raw = raw; return m; }
    static constexpr Money fromInt(qint64 whole) { return fromRaw(whole * One); }

    // Storage and feed text: optional sign, digits, optional point and digits,
    // surrounding blanks allowed ("1234.5", "-0.00001", "  3.25 "). Empty text is
    // zero (ok). Anything else gives zero with ok=false. Decimals beyond six are
    // rounded half away from zero.
    static Money fromString(QStringView text, bool *ok = nullptr);

    // What a user types in a money editor. If the text has a comma, the comma is
    // the decimal separator and every point is a thousands separator
    // ("1.234,56"). Without a comma, a single point is the decimal separator
    // ("1234.56") and two or more points are thousands separators ("1.234.567").
    // Blanks, a leading sign and trailing currency text (" TL", "₺") are ignored.
    static Money parseDisplay(QStringView text, bool *ok = nullptr);

    constexpr qint64 raw() const { return m_raw; }

    // Storage text with a point and exactly `decimals` decimals (0..6), rounded
    // half away from zero: Money(12) + half → "12.50000". Used to bind DECIMAL columns.
    QString toString(int decimals = 5) const;

    Money rounded(int decimals) const;
    constexpr bool isZero() const { return m_raw == 0; }
    constexpr int sign() const { return m_raw > 0 ? 1 : (m_raw < 0 ? -1 : 0); }
    constexpr Money abs() const { return fromRaw(m_raw < 0 ? -m_raw : m_raw); }
    // For charts and other approximate uses only; never feed it back into amounts.
    double toDouble() const { return double(m_raw) / double(One); }

    constexpr Money operator-() const { return fromRaw(-m_raw); }
    constexpr Money &operator+=(Money o) { m_raw += o.m_raw; return *this; }
    constexpr Money &operator-=(Money o) { m_raw -= o.m_raw; return *this; }
    friend constexpr Money operator+(Money a, Money b) { return fromRaw(a.m_raw + b.m_raw); }
    friend constexpr Money operator-(Money a, Money b) { return fromRaw(a.m_raw - b.m_raw); }

    // Exact product rounded half away from zero to six decimals.
    friend Money operator*(Money a, Money b);
    // Quotient rounded half away from zero to six decimals. Dividing by zero
    // gives zero: callers that care test the divisor first.
    friend Money operator/(Money a, Money b);
    template <std::integral N>
    friend constexpr Money operator*(Money a, N n) { return fromRaw(a.m_raw * qint64(n)); }
    template <std::integral N>
    friend constexpr Money operator*(N n, Money a) { return fromRaw(a.m_raw * qint64(n)); }
    // Rounded half away from zero; dividing by zero gives zero.
    template <std::integral N>
    friend Money operator/(Money a, N n) { return dividedBy(a, qint64(n)); }
    // A double factor would be truncated to a whole number: multiply by Money instead.
    friend Money operator*(Money, double) = delete;
    friend Money operator*(double, Money) = delete;
    friend Money operator/(Money, double) = delete;
    Money &operator*=(Money o) { return *this = *this * o; }
    Money &operator/=(Money o) { return *this = *this / o; }

    friend constexpr bool operator==(const Money &, const Money &) = default;
    friend constexpr std::strong_ordering operator<=>(const Money &, const Money &) = default;

private:
    static Money dividedBy(Money a, qint64 n);

    qint64 m_raw = 0;
};

// Reads a money value out of a variant: Money, point text (as DECIMAL columns
// arrive with high precision), integers, and doubles from legacy callers
// (taken through six-decimal text). Null, invalid or unreadable → zero.
Money moneyFromVariant(const QVariant &v);

} // namespace kit

Q_DECLARE_METATYPE(kit::Money)
