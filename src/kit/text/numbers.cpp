/*
 * Reads numbers typed with Turkish separators and words the refusal when one cannot be taken.
 * parseNumber strips the sign, splits whole part from fraction, rewrites both as plain point text
 * for Money::fromString, and only then tests the value against the limits. The limits come from
 * NumberLimits, whose factories cut a column's range down to what Money holds. numberRefusal
 * expects the same limits the text was parsed with, as it quotes them in its message.
 */
#include "kit/text/numbers.h"

#include "kit/text/format.h"

#include <QList>

#include <algorithm>

namespace kit {

namespace {

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }   // ASCII only: "٣" is no digit here

// True for an empty view as well, which is what lets parseNumber accept ",5" and "5,".
bool allDigits(QStringView s) { return std::all_of(s.begin(), s.end(), isDigit); }

// Besides the point and the plain blank, the no-break space and the narrow no-break space count as
// separators.
bool isGroupSeparator(QChar c) { return c == u'.' || c == u' ' || c == QChar(0x00A0) || c == QChar(0x202F); }

// "1.234.567" → "1234567": the first group of one to three digits (no leading
// zero), then groups of exactly three, all split by the same separator.
bool ungroup(QStringView whole, QChar separator, QString &digits)
{
    const QList<QStringView> groups = whole.split(separator);
    if (groups.size() < 2) return false;
    const QStringView first = groups.first();
    // Refusing a leading zero here is what leaves "0.500" to be read as a decimal by parseNumber.
    if (first.isEmpty() || first.size() > 3 || first[0] == u'0') return false;
    digits.clear();
    for (qsizetype i = 0; i < groups.size(); ++i) {
        // An empty group, as in "1..234", fails the size test. On failure digits may hold the
        // groups read so far, so the caller must not use it.
        if (!allDigits(groups[i]) || (i > 0 && groups[i].size() != 3)) return false;
        digits += groups[i];
    }
    return true;
}

qint64 pow10(int n)
{
    qint64 p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

// The largest value of v's sign with no more than `decimals` decimals (cut, not rounded).
Money cutTo(Money v, int decimals)
{
    const qint64 unit = pow10(Money::Scale - decimals);
    // Integer division drops the lower digits towards zero: max() cut to two decimals is
    // 9,223,372,036,854.77.
    return Money::fromRaw(v.raw() / unit * unit);
}

} // namespace

NumberLimits NumberLimits::decimal(int precision, int scale)
{
    NumberLimits l;
    l.decimals = qBound(0, scale, Money::Scale);
    l.highest = cutTo(Money::max(), l.decimals);
    // Uses the scale as given, not the clamped one. DECIMAL(20,5) has 15 whole digits, so the cut
    // Money limit stays; 13 digits would already make fromInt throw below.
    const int wholeDigits = qMax(0, precision - scale);
    if (wholeDigits < 13)   // wider columns hold more than Money does
        // 10^wholeDigits less one unit of the last decimal: 999.99 for DECIMAL(5,2).
        l.highest = Money::fromInt(pow10(wholeDigits)) - Money::fromRaw(pow10(Money::Scale - l.decimals));
    l.lowest = -l.highest;
    return l;
}

NumberLimits NumberLimits::integer(qint64 lowest, qint64 highest)
{
    NumberLimits l;
    l.decimals = 0;
    // Compared in whole units first, because fromInt throws beyond ±9,223,372,036,854 and a wide
    // integer range should be narrowed instead.
    l.lowest = lowest < -Money::MaxRaw / Money::One ? cutTo(Money::min(), 0) : Money::fromInt(lowest);
    l.highest = highest > Money::MaxRaw / Money::One ? cutTo(Money::max(), 0) : Money::fromInt(highest);
    return l;
}

ParsedNumber parseNumber(QStringView text, const NumberLimits &limits)
{
    ParsedNumber out;
    QStringView t = text.trimmed();
    if (t.isEmpty()) return out;
    // From here each early return refuses the text as no number; the blank text above keeps the
    // default Empty.
    out.status = ParsedNumber::NotANumber;

    bool negative = false;
    if (t[0] == u'+' || t[0] == u'-') {
        negative = t[0] == u'-';
        // Trimmed again, so "- 5" is read as -5. A sign alone leaves t empty and is refused once
        // both parts prove empty.
        t = t.mid(1).trimmed();
    }
    const qsizetype comma = t.indexOf(u',');
    QStringView whole = comma < 0 ? t : t.left(comma);
    QStringView fraction = comma < 0 ? QStringView() : t.mid(comma + 1);
    if (!allDigits(fraction)) return out;   // a second comma, a point after the comma, letters

    QString wholeDigits;
    if (allDigits(whole)) {
        wholeDigits = whole.toString();
    } else {
        qsizetype sep = 0;
        while (isDigit(whole[sep])) ++sep;   // stops inside: not all digits
        const QChar separator = whole[sep];
        if (!isGroupSeparator(separator)) return out;
        // Grouping is tried first, so "1.500" is 1500, while "1.5" and "1234.5" fail it and fall
        // through to the decimal reading.
        if (!ungroup(whole, separator, wholeDigits)) {
            // Not grouping: a single point is the decimal separator ("1.5", "0.500").
            if (separator != u'.' || comma >= 0 || whole.count(u'.') != 1) return out;
            fraction = whole.mid(sep + 1);
            whole = whole.left(sep);
            if (!allDigits(whole) || !allDigits(fraction)) return out;
            wholeDigits = whole.toString();
        }
    }
    if (wholeDigits.isEmpty() && fraction.isEmpty()) return out;

    // Trailing zeros carry no precision: "1,500" leaves "5", which passes where one decimal is
    // kept.
    QStringView significant = fraction;
    while (!significant.isEmpty() && significant.back() == u'0') significant.chop(1);
    // With all six decimals kept nothing is too precise; fromString rounds the excess.
    const bool tooPrecise = limits.decimals < Money::Scale && significant.size() > limits.decimals;

    QString plain;
    if (negative) plain += u'-';
    plain += wholeDigits.isEmpty() ? QStringLiteral("0") : wholeDigits;
    if (!fraction.isEmpty()) {
        plain += u'.';
        plain += fraction;
    }
    bool fits = false;
    const Money value = Money::fromString(plain, &fits);   // digits only: it fails only when too large
    if (!fits) {
        out.status = negative ? ParsedNumber::TooSmall : ParsedNumber::TooLarge;
        return out;
    }
    // The order decides which message the user gets: "12,5" for a whole number up to 10 is
    // NotWhole, not TooLarge. With no decimals kept, tooPrecise catches every fraction left after
    // the zeros are dropped, so rounded(0) cannot overflow here.
    if (limits.wholeOnly() && (tooPrecise || value.rounded(0) != value)) out.status = ParsedNumber::NotWhole;
    else if (value < limits.lowest) out.status = ParsedNumber::TooSmall;
    else if (value > limits.highest) out.status = ParsedNumber::TooLarge;
    else if (tooPrecise) out.status = ParsedNumber::TooPrecise;
    else {
        // The value is set only on success; after a refusal it stays zero, so callers must look at
        // the status first.
        out.status = ParsedNumber::Ok;
        out.value = value;
    }
    return out;
}

ParsedNumber parseWholeNumber(QStringView text, qint64 lowest, qint64 highest)
{
    return parseNumber(text, NumberLimits::integer(lowest, highest));
}

QString numberRefusal(const ParsedNumber &parsed, const QString &field, QStringView typed, const NumberLimits &limits)
{
    const QString quoted = u'"' + typed.trimmed().toString() + u'"';
    // Limits are shown grouped and without trailing zeros, so the top of DECIMAL(5,2) reads
    // 999,99.
    const QString pattern = limits.wholeOnly() ? QStringLiteral(",0") : QStringLiteral(",0.######");
    switch (parsed.status) {
    case ParsedNumber::Ok: return {};
    case ParsedNumber::Empty:
        return limits.required ? QStringLiteral("%1 alanına bir sayı yazılmalı.").arg(field) : QString();
    // Passing both texts in one arg() call fills them in a single pass, so a typed "%1" is shown
    // as it is.
    case ParsedNumber::NotANumber: return QStringLiteral("%1 alanına yazılan %2 bir sayı değil.").arg(field, quoted);
    case ParsedNumber::NotWhole: return QStringLiteral("%1 alanına yazılan %2 bir tam sayı değil.").arg(field, quoted);
    case ParsedNumber::TooPrecise:
        return QStringLiteral("%1 alanına yazılan %2 çok fazla ondalık basamaklı: en çok %3 ondalık basamak olabilir.")
            .arg(field, quoted)
            .arg(limits.decimals);
    case ParsedNumber::TooSmall:
        return QStringLiteral("%1 alanına yazılan %2 çok küçük: en az %3 olabilir.")
            .arg(field, quoted, formatNumber(limits.lowest, pattern));
    case ParsedNumber::TooLarge:
        return QStringLiteral("%1 alanına yazılan %2 çok büyük: en çok %3 olabilir.")
            .arg(field, quoted, formatNumber(limits.highest, pattern));
    }
    return {};
}

// Without a comma in the pattern nothing is grouped, so parseNumber cannot take a separator for a
// decimal point when the text is typed back.
QString plainNumberText(Money v) { return formatNumber(v, QStringLiteral("0.######")); }

} // namespace kit
