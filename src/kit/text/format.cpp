/*
 * Formats Money values by number patterns with up to three sections for positive, negative and
 * zero. A pattern is split by numberPatternSections(), each section is read into counts and tokens
 * by parseSection(), and the result is kept per thread by parsedPattern(). sectionOf() then picks
 * the section for a value and render() writes its magnitude token by token; the sign is added
 * outside render(). formatNumber() and shownNumber() share the choice of section, so the number
 * and its text agree. The remaining functions build patterns for amounts, quantities and rates.
 */
#include "kit/text/format.h"

#include <QHash>
#include <QStringList>

namespace kit {

// Splits at ';' outside quotes. The quotes stay in the text because parseSection() needs them:
// 0.00;"a;b" gives 0.00 and "a;b" with its quotes. There is always at least one section, possibly
// empty.
QStringList numberPatternSections(const QString &pattern)
{
    QStringList sections;
    QString current;
    QChar quote;
    for (const QChar c : pattern) {
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u';') {
            sections << current;
            current.clear();
            continue;
        }
        current += c;
    }
    sections << current;
    return sections;
}

namespace {

// The separators of the output. In a pattern the roles are the other way round: ',' asks for
// grouping and '.' is the decimal point.
constexpr QChar ThousandsSep = u'.';
constexpr QChar DecimalSep = u',';

struct Token
{
    enum Kind { Digit, Point, Literal } kind;
    QChar placeholder; // '0' or '#' for digits
    QString text;      // for literals
};

// The counts of NumberSection plus the tokens in the order render() writes them.
struct Section : NumberSection
{
    QList<Token> tokens;
    bool hasPoint = false;
};

Section parseSection(const QString &text)
{
    Section s;
    int firstIntZero = -1;
    // Text before the first digit place or point is the prefix, everything later the suffix, even
    // between digits. It also becomes a token, joined to a literal just before it.
    auto addLiteral = [&s](const QString &lit) {
        (s.intPlaceholders == 0 && !s.hasPoint ? s.prefix : s.suffix) += lit;
        if (!s.tokens.isEmpty() && s.tokens.last().kind == Token::Literal)
            s.tokens.last().text += lit;
        else
            s.tokens.append({Token::Literal, QChar(), lit});
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\'' || c == u'"') {
            const qsizetype close = text.indexOf(c, i + 1);
            // A quote that is not closed runs to the end of the section.
            const qsizetype stop = close < 0 ? text.size() : close;
            addLiteral(text.mid(i + 1, stop - i - 1));
            i = stop;
        } else if (c == u'0' || c == u'#') {
            s.tokens.append({Token::Digit, c, {}});
            if (s.hasPoint) {
                ++s.decimals;
                // The last '0' after the point sets the minimum: "0.0000##" has 6 decimals, of
                // which 4 are always shown.
                if (c == u'0') s.minDecimals = s.decimals;
            } else {
                if (c == u'0' && firstIntZero < 0) firstIntZero = s.intPlaceholders;
                ++s.intPlaceholders;
            }
        } else if (c == u',') {
            // Turns grouping on for the whole section, wherever the comma stands.
            s.grouping = true;
        } else if (c == u'.') {
            if (!s.hasPoint) {
                s.hasPoint = true;
                s.tokens.append({Token::Point, QChar(), {}});
            }
        } else {
            addLiteral(QString(c));
        }
    }
    // Each place from the first '0' on must be filled: "#,##0" has 4 places with the zero at index
    // 3, so 1 digit; "0##" needs 3.
    s.minIntDigits = firstIntZero < 0 ? 0 : s.intPlaceholders - firstIntZero;
    return s;
}

// Digits of |v| rounded to `decimals`: the whole part and exactly `decimals` fraction digits.
void splitDigits(Money v, int decimals, QString &whole, QString &fraction)
{
    // Money is asked for no more than Scale decimals; places beyond that are filled with zeros
    // below.
    const QString text = v.abs().toString(qMin(decimals, Money::Scale));
    const qsizetype point = text.indexOf(u'.');
    whole = point < 0 ? text : text.left(point);
    fraction = point < 0 ? QString() : text.mid(point + 1);
    fraction = fraction.leftJustified(decimals, u'0');
}

QString render(const Section &s, Money magnitude)
{
    // A section without digit places shows only its text, whatever the value.
    if (!s.hasDigits()) {
        QString out;
        for (const Token &t : s.tokens)
            if (t.kind == Token::Literal) out += t.text;
        return out;
    }

    QString whole, fraction;
    splitDigits(magnitude, s.decimals, whole, fraction);
    // Without a required whole digit a lone 0 is dropped: 0.5 in "#.00" is ",50".
    if (whole == u"0" && s.minIntDigits == 0) whole.clear();
    // Pads to the required digits, then the loop drops optional zeros: 1.5 in "0.0000##" has the
    // fraction "500000", cut to "5000".
    if (whole.size() < s.minIntDigits) whole = whole.rightJustified(s.minIntDigits, u'0');
    while (fraction.size() > s.minDecimals && fraction.endsWith(u'0')) fraction.chop(1);

    const qsizetype digitCount = whole.size();
    auto emitDigit = [&](QString &out, qsizetype i) {
        // A dot goes before a digit when the number of digits from it to the end is a multiple of
        // three: of 7 digits, at index 1 and 4, as in 1.234.567.
        if (s.grouping && i > 0 && (digitCount - i) % 3 == 0) out += ThousandsSep;
        out += whole[i];
    };

    QString out;
    int intSeen = 0;  // integer placeholders passed so far
    int fracSeen = 0; // fraction placeholders passed so far
    bool afterPoint = false;
    bool wholeWritten = false;
    for (const Token &t : s.tokens) {
        switch (t.kind) {
        case Token::Literal:
            out += t.text;
            break;
        case Token::Point:
            if (s.intPlaceholders == 0 && !wholeWritten) { // ".00": the whole part goes before the point
                for (qsizetype i = 0; i < digitCount; ++i) emitDigit(out, i);
                wholeWritten = true;
            }
            // No comma when nothing follows it: 5 in "0.##" is "5".
            if (!fraction.isEmpty()) out += DecimalSep;
            afterPoint = true;
            break;
        case Token::Digit:
            if (afterPoint) {
                if (fracSeen < fraction.size()) out += fraction[fracSeen];
                ++fracSeen;
            } else {
                // Placeholder j shows digit (digitCount - intPlaceholders + j); the first
                // one also takes every digit the pattern has no place for.
                const qsizetype index = digitCount - s.intPlaceholders + intSeen;
                // 1234 in ",0" has one place and index 3: the first three digits are written here
                // and the last one below, giving "1.234". A negative index, as for 5 in "###", is
                // a place with no digit and writes nothing.
                if (intSeen == 0)
                    for (qsizetype i = 0; i < index; ++i) emitDigit(out, i);
                if (index >= 0) emitDigit(out, index);
                ++intSeen;
                wholeWritten = true;
            }
            break;
        }
    }
    return out;
}

} // namespace

namespace {

// A pattern read into its three sections (positive, negative, zero; a missing
// one is the first).
struct ParsedPattern {
    Section sections[3];
    // Tells a negative section of its own from a copy of the first; formatNumber() puts a minus
    // only before the copy.
    bool hasNegative = false;
};

// A list formats every amount of a column with one pattern, so each pattern
// is read once per thread; the few patterns a program uses stay known.
const ParsedPattern &parsedPattern(const QString &pattern)
{
    // One table per thread, so no lock is needed. The reference returned holds only until the next
    // call on the same thread, which may clear or rehash the table.
    thread_local QHash<QString, ParsedPattern> known;
    if (const auto it = known.constFind(pattern); it != known.constEnd()) return *it;
    if (known.size() >= 256) known.clear();
    const QStringList texts = numberPatternSections(pattern);
    ParsedPattern p;
    // An empty section also falls back to the first: in "0.00;;-" negative values use 0.00 and
    // zero is shown as "-".
    for (int i = 0; i < 3; ++i) p.sections[i] = parseSection(i < texts.size() && !texts[i].isEmpty() ? texts[i] : texts[0]);
    p.hasNegative = texts.size() > 1 && !texts[1].isEmpty();
    return *known.insert(pattern, std::move(p));
}

} // namespace

namespace {

const QString PlainPattern = QStringLiteral("0.######");

// The section a value is shown by: positive, negative or zero.
int sectionOf(const ParsedPattern &p, Money v)
{
    const int index = v.sign() > 0 ? 0 : (v.sign() < 0 ? 1 : 2);
    // Uses the decimals of the section the value would have had: -0.004 in "0.00" rounds to zero
    // and is shown as "0,00", not "-0,00".
    if (!v.isZero() && v.rounded(qMin(p.sections[index].decimals, Money::Scale)).isZero())
        return 2; // rounds to nothing: it is a zero, without a sign
    return index;
}

} // namespace

QString formatNumber(Money v, const QString &pattern)
{
    if (pattern.isEmpty()) return formatNumber(v, PlainPattern);
    const ParsedPattern &p = parsedPattern(pattern);
    const int index = sectionOf(p, v);
    QString out = render(p.sections[index], v.abs());
    // -1234.5 is "-1.234,50" in ",0.00" but "(1.234,50)" in ",0.00;(,0.00)", where the section
    // marks the sign itself.
    if (index == 1 && !p.hasNegative) out.prepend(u'-');
    return out;
}

// The value as formatNumber() shows it: 1.239 in "0.00" is 1.24, and what rounds to nothing is
// exactly zero.
Money shownNumber(Money v, const QString &pattern)
{
    const ParsedPattern &p = parsedPattern(pattern.isEmpty() ? PlainPattern : pattern);
    const int index = sectionOf(p, v);
    return index == 2 ? Money() : v.rounded(qMin(p.sections[index].decimals, Money::Scale));
}

NumberSection readNumberSection(const QString &section) { return parseSection(section); }

QString haneFormat(int hane, const QString &paraBirimi)
{
    // Out-of-range decimals are moved to the nearest limit, while moneyFormats() refuses them. 2
    // with "TL" gives ",0.00 TL".
    hane = qBound(0, hane, Money::Scale);
    QString pattern = QStringLiteral(",0");
    if (hane > 0) pattern += u'.' + QString(hane, u'0');
    const QString currency = paraBirimi.trimmed();
    if (currency.isEmpty()) return pattern;

    // These characters mean something in a pattern. A currency such as "T.L." has to be quoted, or
    // its point would be read as the decimal point.
    static const QString special = QStringLiteral("0#.,;'\"");
    bool needsQuote = false;
    for (const QChar c : currency)
        if (special.contains(c)) needsQuote = true;
    if (!needsQuote) return pattern + u' ' + currency;
    const QChar quote = currency.contains(u'"') ? u'\'' : u'"';
    return pattern + u' ' + quote + currency + quote;
}

QString quantityPattern() { return QStringLiteral(",0.00"); }

QString formatQuantity(Money q) { return formatNumber(q, quantityPattern()); }

// At least four decimals and up to six: 1.5 is "1,5000".
QString ratePattern() { return QStringLiteral(",0.0000##"); }

QString formatMoney(Money v, int hane, const QString &paraBirimi)
{
    return formatNumber(v, haneFormat(hane, paraBirimi));
}

// Gives nothing for a blank, non-numeric or out-of-range `hane`, so the caller must handle that
// case. With 2 and "TL" the patterns are ",0.00" and ",0.00 TL"; with 0 there is no comma, so 1234
// is shown without a thousands dot.
std::optional<MoneyFormats> moneyFormats(const QVariant &hane, const QString &paraBirimi)
{
    bool ok = false;
    const int n = hane.toString().trimmed().toInt(&ok);
    if (!ok || n < 0 || n > 5) return std::nullopt;
    MoneyFormats f;
    f.decimals = n;
    if (n == 0) {
        f.edit = QStringLiteral("0");
        f.display = QStringLiteral("0 ") + paraBirimi;
    } else {
        f.edit = QStringLiteral(",0.") + QString(n, u'0');
        f.display = f.edit + QLatin1Char(' ') + paraBirimi;
    }
    return f;
}

} // namespace kit
