#pragma once

#include <QMetaType>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <compare>
#include <concepts>
#include <limits>
#include <stdexcept>

namespace kit {

// A number that cannot be used: text that is no number where one is needed.
// what() is a message for the user (UTF-8).
class NumberError : public std::runtime_error {
public:
    explicit NumberError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// A result or a value that Money cannot hold. Thrown instead of a wrapped or
// cut value, so a save stops (its transaction rolls back) and the user reads
// why.
class MoneyOverflow : public NumberError {
public:
    MoneyOverflow();
};

// A fixed-point decimal for amounts and quantities: a count of millionths in a
// 64-bit integer, ±9,223,372,036,854.775807 (Money::max()). Products and
// quotients are worked out in 128 bits and rounded half away from zero, so no
// binary floating point ever takes part in the arithmetic. Every operation
// checks its result against that range and throws MoneyOverflow beyond it.
class Money
{
public:
    static constexpr int Scale = 6;
    static constexpr qint64 One = 1'000'000;
    static constexpr qint64 MaxRaw = std::numeric_limits<qint64>::max();

    constexpr Money() = default;
    constexpr Money(int whole) : m_raw(qint64(whole) * One) {}
    // A double would silently lose the cents through the int constructor.
    Money(double) = delete;

    // The raw count is taken as it is; every other way in is checked.
    static constexpr Money fromRaw(qint64 raw) { Money m; m.m_raw = raw; return m; }
    static constexpr Money fromInt(qint64 whole)
    {
        qint64 raw = 0;
        if (__builtin_mul_overflow(whole, One, &raw)) throw MoneyOverflow();
        return checked(raw);
    }
    // The range is symmetric, so negating and abs() never overflow.
    static constexpr Money max() { return fromRaw(MaxRaw); }
    static constexpr Money min() { return fromRaw(-MaxRaw); }

    // Storage and feed text: optional sign, digits, optional point and digits,
    // surrounding blanks allowed ("1234.5", "-0.00001", "  3.25 "). Empty text is
    // zero. Decimals beyond six are rounded half away from zero. Text that is no
    // such number, or a number beyond max(), sets ok=false and gives zero; without
    // `ok` it throws (NumberError, or MoneyOverflow when it is too large), so an
    // unreadable amount never passes for zero. What a user types is read by
    // parseNumber (kit/text/numbers.h) instead.
    static Money fromString(QStringView text, bool *ok = nullptr);

    constexpr qint64 raw() const { return m_raw; }

    // Storage text with a point and exactly `decimals` decimals (0..6), rounded
    // half away from zero: Money(12) + half → "12.50000". Used to bind DECIMAL columns.
    QString toString(int decimals = 5) const;

    Money rounded(int decimals) const;
    constexpr bool isZero() const { return m_raw == 0; }
    constexpr int sign() const { return m_raw > 0 ? 1 : (m_raw < 0 ? -1 : 0); }
    constexpr Money abs() const { return m_raw < 0 ? -*this : *this; }
    // For charts and other approximate uses only; never feed it back into amounts.
    double toDouble() const { return double(m_raw) / double(One); }

    constexpr Money operator-() const { return fromRaw(-checked(m_raw).m_raw); }
    constexpr Money &operator+=(Money o) { return *this = *this + o; }
    constexpr Money &operator-=(Money o) { return *this = *this - o; }
    friend constexpr Money operator+(Money a, Money b)
    {
        qint64 r = 0;
        if (__builtin_add_overflow(a.m_raw, b.m_raw, &r)) throw MoneyOverflow();
        return checked(r);
    }
    friend constexpr Money operator-(Money a, Money b)
    {
        qint64 r = 0;
        if (__builtin_sub_overflow(a.m_raw, b.m_raw, &r)) throw MoneyOverflow();
        return checked(r);
    }

    // Exact product rounded half away from zero to six decimals.
    friend Money operator*(Money a, Money b);
    // Quotient rounded half away from zero to six decimals. Dividing by zero
    // gives zero: callers that care test the divisor first.
    friend Money operator/(Money a, Money b);
    template <std::integral N>
    friend constexpr Money operator*(Money a, N n)
    {
        qint64 r = 0;
        if (__builtin_mul_overflow(a.m_raw, n, &r)) throw MoneyOverflow();
        return checked(r);
    }
    template <std::integral N>
    friend constexpr Money operator*(N n, Money a) { return a * n; }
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
    static constexpr Money checked(qint64 raw)
    {
        if (raw < -MaxRaw) throw MoneyOverflow();
        return fromRaw(raw);
    }
    static Money dividedBy(Money a, qint64 n);

    qint64 m_raw = 0;
};

// Reads a money value out of a variant: Money, point text (as DECIMAL columns
// arrive with high precision), integers, and doubles from legacy callers
// (taken through six-decimal text). Null, invalid and empty text are zero.
// Text that is no number throws NumberError, a value beyond Money::max()
// MoneyOverflow: a stored total Money cannot hold is never shown as zero.
Money moneyFromVariant(const QVariant &v);

// Amounts added up exactly, in any order: the total is an amount only where
// it stays within an amount's range (total() throws MoneyOverflow beyond it),
// whatever the sums along the way.
struct MoneySum {
    __int128 raw = 0;
    qint64 counted = 0;   // the amounts added
    void add(Money m)
    {
        raw += m.raw();
        ++counted;
    }
    MoneySum &operator+=(const MoneySum &o)
    {
        raw += o.raw;
        counted += o.counted;
        return *this;
    }
    Money total() const
    {
        if (raw > Money::MaxRaw || raw < -Money::MaxRaw) throw MoneyOverflow();
        return Money::fromRaw(qint64(raw));
    }
};

} // namespace kit

Q_DECLARE_METATYPE(kit::Money)
