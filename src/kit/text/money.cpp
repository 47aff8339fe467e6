/*
 * Turns text and variants into counts of millionths and does the wide arithmetic on them.
 * Products, quotients and roundings take one path: a 128-bit intermediate, one divRound, then
 * narrow, which throws MoneyOverflow when the result lies outside ±MaxRaw. moneyFromVariant hands
 * integers to fromInt and sends text and doubles through fromString, so the parser's rounding and
 * range checks hold for those too.
 */
#include "kit/text/money.h"
#include "kit/text/quoted.h"

#include <limits>

namespace kit {

namespace {

using i128 = __int128;

constexpr qint64 pow10(int n)
{
    qint64 p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

// n / d rounded half away from zero; d must not be zero.
i128 divRound(i128 n, i128 d)
{
    i128 q = n / d;
    const i128 r = n % d;
    const i128 ar = r < 0 ? -r : r;
    const i128 ad = d < 0 ? -d : d;
    // The direction comes from the signs of n and d because q may already be zero: -1 / 2 gives q
    // = 0 and r = -1, and 2 >= 2 moves q to -1.
    if (2 * ar >= ad) q += ((n < 0) != (d < 0)) ? -1 : 1;
    return q;
}

bool fits(i128 v) { return v >= -i128(Money::MaxRaw) && v <= i128(Money::MaxRaw); }

// A wide result as Money, or MoneyOverflow.
Money narrow(i128 v)
{
    if (!fits(v)) throw MoneyOverflow();
    return Money::fromRaw(qint64(v));
}

// Keeps Scale - decimals within 0..6, so pow10 yields a divisor from 1 to 1,000,000.
int clampDecimals(int decimals) { return qBound(0, decimals, Money::Scale); }

} // namespace

MoneyOverflow::MoneyOverflow()
    : NumberError(QStringLiteral("Sayı çok büyük: bir tutar ya da miktar en çok ±9.223.372.036.854,775807 olabilir."))
{
}

Money Money::fromString(QStringView text, bool *ok)
{
    const QStringView t = text.trimmed();
    if (ok) *ok = true;
    if (t.isEmpty()) return {};

    auto fail = [ok, t](bool tooLarge = false) {
        if (!ok) {
            if (tooLarge) throw MoneyOverflow();
            throw NumberError(QStringLiteral("\"%1\" bir sayı değil.").arg(quotedValue(t.toString())));
        }
        *ok = false;
        return Money();
    };

    qsizetype i = 0;
    bool negative = false;
    if (t[0] == u'-' || t[0] == u'+') {
        negative = t[0] == u'-';
        ++i;
    }
    i128 units = 0;       // whole number part
    i128 fraction = 0;    // first six decimals as millionths
    int fracDigits = 0;
    bool roundUp = false; // seventh decimal decides, later ones cannot change "half or more"
    bool seenPoint = false;
    bool anyDigit = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == u'.') {
            if (seenPoint) return fail();
            seenPoint = true;
            continue;
        }
        if (c < u'0' || c > u'9') return fail();
        anyDigit = true;
        const int digit = c.unicode() - u'0';
        if (!seenPoint) {
            units = units * 10 + digit;
            // Checked at each digit so that a very long text cannot overflow 128 bits. The bound
            // is loose, as units still counts whole numbers; fits() applies the exact range after
            // scaling.
            if (units > i128(MaxRaw)) return fail(true);
        } else if (fracDigits < Scale) {
            fraction = fraction * 10 + digit;
            ++fracDigits;
        } else if (fracDigits == Scale) {
            // Counting this digit takes fracDigits to 7, so later ones match neither branch: they
            // must still be digits but change nothing.
            roundUp = digit >= 5;
            ++fracDigits;
        }
    }
    if (!anyDigit) return fail();
    // Pads to millionths: "3.25" leaves 25 after two digits, and 25 * 10^4 is 250000. qMin is
    // needed because fracDigits reaches 7 once a rounding digit was read.
    fraction *= pow10(Scale - qMin(fracDigits, Scale));
    i128 raw = units * One + fraction + (roundUp ? 1 : 0);
    // The sign goes on after rounding, so halves move away from zero on both sides: "-0.0000005"
    // becomes 1, then -1.
    if (negative) raw = -raw;
    if (!fits(raw)) return fail(true);
    return fromRaw(qint64(raw));
}

QString Money::toString(int decimals) const
{
    decimals = clampDecimals(decimals);
    const qint64 r = rounded(decimals).m_raw;
    // Unsigned subtraction gives the magnitude even of the lowest qint64, which -r would overflow.
    const quint64 mag = r < 0 ? quint64(0) - quint64(r) : quint64(r);
    const quint64 whole = mag / quint64(One);
    // Exact, since rounding left zeros below: 1.005 at two decimals is raw 1010000, so frac is 1
    // and is padded to "01".
    const quint64 frac = (mag % quint64(One)) / quint64(pow10(Scale - decimals));
    QString out;
    if (r < 0) out += u'-';
    out += QString::number(whole);
    if (decimals > 0)
        out += u'.' + QStringLiteral("%1").arg(frac, decimals, 10, QChar(u'0'));
    return out;
}

Money Money::rounded(int decimals) const
{
    decimals = clampDecimals(decimals);
    const qint64 unit = pow10(Scale - decimals);
    if (unit == 1) return *this;
    // Rounding up can leave the range: max() to 0 decimals would be 9,223,372,036,855, so narrow
    // throws, and toString with it.
    return narrow(divRound(m_raw, unit) * unit);
}

// |a·b| < 2^126 and |a|·10^6 < 2^84: the wide intermediates never overflow.
Money operator*(Money a, Money b) { return narrow(divRound(i128(a.m_raw) * b.m_raw, Money::One)); }

Money operator/(Money a, Money b)
{
    if (b.m_raw == 0) return {};
    return narrow(divRound(i128(a.m_raw) * Money::One, b.m_raw));
}

Money Money::dividedBy(Money a, qint64 n)
{
    if (n == 0) return {};
    return narrow(divRound(a.m_raw, n));
}

Money moneyFromVariant(const QVariant &v)
{
    if (!v.isValid() || v.isNull()) return {};
    const QMetaType type = v.metaType();
    if (type == QMetaType::fromType<Money>()) return v.value<Money>();
    switch (type.id()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return Money::fromInt(v.toLongLong());
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const quint64 n = v.toULongLong();
        // Tested before the cast, which would turn a larger count negative; fromInt then applies
        // the tighter limit for whole numbers.
        if (n > quint64(Money::MaxRaw)) throw MoneyOverflow();
        return Money::fromInt(qint64(n));
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        if (!qIsFinite(d)) throw NumberError(QStringLiteral("\"%1\" bir sayı değil.").arg(d));
        if (qAbs(d) >= 1e13) throw MoneyOverflow();   // beyond max(), and the text below would be long
        // The 'f' format avoids an exponent, which fromString refuses.
        return Money::fromString(QString::number(d, 'f', Money::Scale));
    }
    case QMetaType::QString:
        return Money::fromString(v.toString());
    case QMetaType::QByteArray:
        return Money::fromString(QString::fromLatin1(v.toByteArray()));
    default:
        break;
    }
    if (v.canConvert<QString>()) return Money::fromString(v.toString());
    throw NumberError(QStringLiteral("%1 türünde bir değer sayı olarak okunamaz.").arg(QString::fromLatin1(type.name())));
}

} // namespace kit
