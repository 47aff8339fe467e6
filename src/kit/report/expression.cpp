/*
 * Turns report expressions from text into a tree of nodes, evaluates the tree against an
 * EvalContext, and splits mixed text into literal and [expression] parts. Expression::parse runs
 * the Lexer over the text, and the Parser builds the nodes from its tokens by recursive descent;
 * evaluate() then walks the tree from the root. Field and name values come from the context and
 * pass through values::normalize, so operators and functions see every integer or floating-point
 * value as Money. Aggregate calls found while parsing are shared between the tree and the
 * Expression's list, and each needs a slot before the node holding it can be evaluated. Failures
 * raised here, in parsing or evaluation, are thrown as ReportError.
 */
#include "kit/report/expression.h"

#include "kit/report/reporterror.h"
#include "kit/text/dates.h"
#include "kit/text/format.h"
#include "kit/text/money.h"
#include "kit/text/numbers.h"
#include "kit/text/turkish.h"
#include "kit/text/quoted.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace kit::report {

// ---------------------------------------------------------------- values

namespace values {

// Reduces a value to the few types the rest of the code tests for: integers and floating-point
// numbers become Money, byte arrays and single characters become QString, and an invalid or null
// value becomes an invalid QVariant, which stands for null. Dates, times, booleans and text pass
// unchanged. Normalizing a value twice does no harm, and callers here rely on that.
QVariant normalize(const QVariant &v)
{
    if (!v.isValid() || v.isNull()) return {};
    if (v.metaType() == QMetaType::fromType<Money>()) return v;
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort: return QVariant::fromValue(Money::fromInt(v.toLongLong()));
    case QMetaType::Double:
    case QMetaType::Float: return QVariant::fromValue(moneyFromVariant(v));
    case QMetaType::QByteArray: return QString::fromUtf8(v.toByteArray());
    case QMetaType::QChar: return QString(v.toChar());
    default: return v;
    }
}

// Tells whether the value has a numeric type. The text "12" is not a number here, although
// toNumber() can convert it; BinaryNode::plus depends on that difference.
bool isNumber(const QVariant &v)
{
    return normalize(v).metaType() == QMetaType::fromType<Money>();
}

// Null and blank text give zero with *ok true, so an empty field can take part in arithmetic.
// Booleans count as 1 or 0. Text that parseNumber() refuses, and types such as dates, set *ok to
// false. `ok` may be null when the caller has no use for it.
Money toNumber(const QVariant &raw, bool *ok)
{
    if (ok) *ok = true;
    const QVariant v = normalize(raw);
    if (!v.isValid()) return Money();
    if (v.metaType() == QMetaType::fromType<Money>()) return v.value<Money>();
    if (v.metaType().id() == QMetaType::Bool) return Money(v.toBool() ? 1 : 0);
    if (v.metaType().id() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        if (s.isEmpty()) return Money();
        const ParsedNumber n = parseNumber(s);
        if (ok) *ok = n.ok();
        return n.value;
    }
    if (ok) *ok = false;
    return Money();
}

QString toText(const QVariant &raw)
{
    const QVariant v = normalize(raw);
    if (!v.isValid()) return {};
    if (v.metaType() == QMetaType::fromType<Money>()) {
        // Six decimals are printed, then trailing zeros and a bare point are removed:
        // "1250.500000" becomes "1250.5" and then "1250,5", and "100.000000" becomes "100". The
        // zeros of the whole part survive because the loop stops at the point, so the point must
        // be cut after the zeros and turned into a comma last.
        QString s = v.value<Money>().toString(6);
        while (s.endsWith(QLatin1Char('0'))) s.chop(1);
        if (s.endsWith(QLatin1Char('.'))) s.chop(1);
        s.replace(QLatin1Char('.'), QLatin1Char(','));
        // A negative zero would otherwise show its sign once the decimals are gone.
        return s == u"-0" ? QStringLiteral("0") : s;
    }
    switch (v.metaType().id()) {
    case QMetaType::QDate: return kit::dateText(v.toDate());
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        if (kit::isEmptyDate(dt.date())) return {};
        // A time of exactly midnight is taken as "no time given", so only the date is shown.
        if (dt.time() == QTime(0, 0)) return dt.toString(QStringLiteral("dd.MM.yyyy"));
        return dt.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    }
    case QMetaType::QTime: return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default: return v.toString();
    }
}

// Numbers are true when they are not zero, but text is true only as "true" in any letter case or
// as "1", with blanks around it ignored. So the number 2 is true while the text "2" is false. Null
// is false.
bool toBool(const QVariant &raw)
{
    const QVariant v = normalize(raw);
    if (!v.isValid()) return false;
    if (v.metaType().id() == QMetaType::Bool) return v.toBool();
    if (v.metaType() == QMetaType::fromType<Money>()) return !v.value<Money>().isZero();
    if (v.metaType().id() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        return s.compare(u"true", Qt::CaseInsensitive) == 0 || s == u"1";
    }
    return v.toBool();
}

namespace {
bool isDateLike(const QVariant &v)
{
    const int id = v.metaType().id();
    return id == QMetaType::QDate || id == QMetaType::QDateTime;
}
// A plain date becomes the start of its day, so that it can be ordered against a date with a time.
QDateTime asDateTime(const QVariant &v)
{
    return v.metaType().id() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
}
} // namespace

// The result's sign gives the order; its size means nothing, as the text branch returns what
// QString::compare gives. One numeric side is enough to try a numeric comparison, so the number 9
// is below the text "10", while the texts "10" and "9" compare as text and put "10" first. Null
// equals 0 beside a number and equals empty text beside a text.
int compare(const QVariant &ra, const QVariant &rb)
{
    const QVariant a = normalize(ra), b = normalize(rb);
    const bool na = a.metaType() == QMetaType::fromType<Money>(), nb = b.metaType() == QMetaType::fromType<Money>();
    if (na || nb) {
        bool oka = true, okb = true;
        const Money x = toNumber(a, &oka), y = toNumber(b, &okb);
        // If one side does not convert, as with the number 5 against "abc", the comparison goes on
        // to the later rules and ends as a text comparison.
        if (oka && okb) return x < y ? -1 : (x == y ? 0 : 1);
    }
    if (isDateLike(a) && isDateLike(b)) {
        const QDateTime x = asDateTime(a), y = asDateTime(b);
        return x < y ? -1 : (x == y ? 0 : 1);
    }
    if (a.metaType().id() == QMetaType::Bool && b.metaType().id() == QMetaType::Bool)
        return int(a.toBool()) - int(b.toBool());
    return QString::compare(toText(a), toText(b));
}

} // namespace values

// ---------------------------------------------------------------- nodes

struct Expression::Node {
    virtual ~Node() = default;
    virtual QVariant eval(EvalContext &ctx) const = 0;
};

namespace {

using NodePtr = std::shared_ptr<Expression::Node>;

// For failures during evaluation. The message carries no expression text, unlike parse errors, to
// which Expression::parse adds it.
[[noreturn]] void evalError(const QString &what)
{
    throw ReportError(QStringLiteral("İfade hatası: %1").arg(what));
}

struct LiteralNode : Expression::Node {
    QVariant value;
    explicit LiteralNode(QVariant v) : value(std::move(v)) {}
    QVariant eval(EvalContext &) const override { return value; }
};

struct FieldNode : Expression::Node {
    QString dataset, field;
    QVariant eval(EvalContext &ctx) const override { return values::normalize(ctx.fieldValue(dataset, field)); }
};

struct NameNode : Expression::Node {
    QString name;
    QVariant eval(EvalContext &ctx) const override { return values::normalize(ctx.nameValue(name)); }
};

// Holds the place of an aggregate in the tree. It does not evaluate the aggregate's argument; the
// finished value is fetched from the context by slot number. A negative slot means that no place
// was assigned to the call, and evaluation then throws.
struct AggregateNode : Expression::Node {
    std::shared_ptr<AggregateCall> call;
    QVariant eval(EvalContext &ctx) const override
    {
        if (call->slot < 0) evalError(QStringLiteral("toplam işlevi burada kullanılamaz"));
        return ctx.aggregateValue(call->slot);
    }
};

// The whole number nearest to m (day counts, string positions, integer division).
qint64 whole(const Money &m) { return m.rounded(0).raw() / Money::One; }

// Conversion for operands that must be numeric. Null and blank text pass as zero, by the rules of
// toNumber(); anything that does not convert throws, with `op` naming the operator or function in
// the message.
Money number(const QVariant &v, const char *op)
{
    bool ok = false;
    const Money m = values::toNumber(v, &ok);
    if (!ok) evalError(QStringLiteral("\"%1\" işlemi için sayı bekleniyordu: '%2'").arg(QLatin1String(op), quotedValue(values::toText(v))));
    return m;
}

struct UnaryNode : Expression::Node {
    QString op;
    NodePtr arg;
    QVariant eval(EvalContext &ctx) const override
    {
        const QVariant v = arg->eval(ctx);
        if (op == u"not") return !values::toBool(v);
        if (op == u"-") return QVariant::fromValue(-number(v, "-"));
        // Unary plus is also a conversion: +'12' yields the number 12, not the text.
        return QVariant::fromValue(number(v, "+"));
    }
};

// An operator with two operands. `op` is compared in lower case, which the parser ensures for the
// word operators. "and" and "or" are dealt with before both operands are evaluated; all the others
// need both values.
struct BinaryNode : Expression::Node {
    QString op;
    NodePtr left, right;

    QVariant eval(EvalContext &ctx) const override
    {
        // The right side is evaluated only if the left has not settled the result, so an error in
        // the right side does not show when it is skipped.
        if (op == u"and") return values::toBool(left->eval(ctx)) && values::toBool(right->eval(ctx));
        if (op == u"or") return values::toBool(left->eval(ctx)) || values::toBool(right->eval(ctx));
        const QVariant a = values::normalize(left->eval(ctx));
        const QVariant b = values::normalize(right->eval(ctx));
        if (op == u"xor") return values::toBool(a) != values::toBool(b);
        if (op == u"=") return values::compare(a, b) == 0;
        if (op == u"<>") return values::compare(a, b) != 0;
        if (op == u"<") return values::compare(a, b) < 0;
        if (op == u">") return values::compare(a, b) > 0;
        if (op == u"<=") return values::compare(a, b) <= 0;
        if (op == u">=") return values::compare(a, b) >= 0;
        if (op == u"+") return plus(a, b);
        if (op == u"-") return minus(a, b);
        const Money x = number(a, op == u"*" ? "*" : "/"), y = number(b, op == u"*" ? "*" : "/");
        if (op == u"*") return QVariant::fromValue(x * y);
        if (op == u"/") return QVariant::fromValue(x / y);
        // div and mod round both operands to whole numbers before dividing: 7.6 div 2 is 8 / 2 =
        // 4. C++ division truncates towards zero and the remainder takes the sign of the left
        // side, so -7 mod 3 is -1.
        const qint64 xi = whole(x), yi = whole(y);
        // The test follows the rounding, so a divisor such as 0.4 also counts as zero. The result
        // is then 0, as an integer division by zero is undefined in C++.
        if (yi == 0) return QVariant::fromValue(Money());
        if (op == u"div") return QVariant::fromValue(Money::fromInt(xi / yi));
        return QVariant::fromValue(Money::fromInt(xi % yi));   // mod
    }

    // The order of the tests decides the meaning: null with null stays null, numbers and nulls add
    // up (null + 5 is 5), a date plus a number moves by days, and the remaining pairs join as text
    // unless a number meets numeric text. Thus 1 + '2' is 3, while '1' + '2' is "12".
    static QVariant plus(const QVariant &a, const QVariant &b)
    {
        const bool na = values::isNumber(a), nb = values::isNumber(b);
        const bool ta = a.metaType().id() == QMetaType::QString, tb = b.metaType().id() == QMetaType::QString;
        if (!a.isValid() && !b.isValid()) return {};
        if ((na || !a.isValid()) && (nb || !b.isValid()))
            return QVariant::fromValue(values::toNumber(a) + values::toNumber(b));
        // The date must be on the left; a number plus a date joins as text. The number is rounded
        // to whole days.
        if (a.metaType().id() == QMetaType::QDate && nb)
            return a.toDate().addDays(whole(values::toNumber(b)));
        // A number and a text that reads as a number add up (a variable given
        // as quoted text, say); any other text joins.
        if ((na && tb) || (ta && nb)) {
            bool oka = true, okb = true;
            const Money x = values::toNumber(a, &oka), y = values::toNumber(b, &okb);
            if (oka && okb) return QVariant::fromValue(x + y);
        }
        return values::toText(a) + values::toText(b);
    }

    // Two dates give the days between them, positive when the left one is later: 10 March minus 1
    // March is 9. A date minus a number moves back by whole days. Other pairs must both convert to
    // numbers, and text that does not throws instead of joining as it does in plus().
    static QVariant minus(const QVariant &a, const QVariant &b)
    {
        if (a.metaType().id() == QMetaType::QDate && b.metaType().id() == QMetaType::QDate)
            return QVariant::fromValue(Money::fromInt(b.toDate().daysTo(a.toDate())));
        if (a.metaType().id() == QMetaType::QDate && values::isNumber(b))
            return a.toDate().addDays(-whole(values::toNumber(b)));
        return QVariant::fromValue(number(a, "-") - number(b, "-"));
    }
};

// A call of one of the functions listed in `functions`. The parser has already checked the name
// and the argument count, so eval() picks the branch by name and reads the arguments by position.
struct CallNode : Expression::Node {
    QString name;   // upper case
    std::vector<NodePtr> args;

    // Evaluates an argument at the moment it is asked for; a position beyond the list gives null.
    QVariant arg(EvalContext &ctx, size_t i) const { return i < args.size() ? values::normalize(args[i]->eval(ctx)) : QVariant(); }

    QVariant eval(EvalContext &ctx) const override
    {
        // Only the chosen branch is evaluated, so the other may hold something that would throw
        // for this record.
        if (name == u"IIF") return values::toBool(arg(ctx, 0)) ? arg(ctx, 1) : arg(ctx, 2);
        if (name == u"FORMATFLOAT") return kit::formatNumber(number(arg(ctx, 1), "FormatFloat"), values::toText(arg(ctx, 0)));
        // The format comes first and the value second. It is handed to Qt's toString(), so Qt's
        // letters apply: MM is the month and mm the minutes. Values that are neither a date with
        // time nor a time go through dateFromVariant(), and an invalid date gives empty text.
        if (name == u"FORMATDATETIME") {
            const QVariant d = arg(ctx, 1);
            const QString fmt = values::toText(arg(ctx, 0));
            if (d.metaType().id() == QMetaType::QDateTime) return d.toDateTime().toString(fmt);
            if (d.metaType().id() == QMetaType::QTime) return d.toTime().toString(fmt);
            const QDate date = kit::dateFromVariant(d);
            return date.isValid() ? date.toString(fmt) : QString();
        }
        if (name == u"DATETOSTR") return kit::dateText(kit::dateFromVariant(arg(ctx, 0)));
        if (name == u"UPPERCASE") return kit::trUpper(values::toText(arg(ctx, 0)));
        if (name == u"LOWERCASE") return kit::trLower(values::toText(arg(ctx, 0)));
        if (name == u"TRIM") return values::toText(arg(ctx, 0)).trimmed();
        if (name == u"LENGTH") return QVariant::fromValue(Money::fromInt(values::toText(arg(ctx, 0)).size()));
        if (name == u"COPY") {
            const QString s = values::toText(arg(ctx, 0));
            // Positions count from 1, hence the from - 1 below: Copy('ABCDE', 2, 3) is "BCD". A
            // start outside the text or a count of zero or less gives empty text, and a count past
            // the end stops at the end.
            const qint64 from = whole(number(arg(ctx, 1), "Copy"));
            const qint64 count = whole(number(arg(ctx, 2), "Copy"));
            if (from < 1 || count <= 0 || from > s.size()) return QString();
            return s.mid(from - 1, count);
        }
        // The text sought is the first argument. Adding 1 makes the position count from 1 and
        // turns indexOf()'s -1 into 0 for "not found": Pos('c', 'abc') is 3.
        if (name == u"POS") return QVariant::fromValue(Money::fromInt(values::toText(arg(ctx, 1)).indexOf(values::toText(arg(ctx, 0))) + 1));
        if (name == u"INTTOSTR") return values::toText(QVariant::fromValue(number(arg(ctx, 0), "IntToStr").rounded(0)));
        if (name == u"FLOATTOSTR") return values::toText(QVariant::fromValue(number(arg(ctx, 0), "FloatToStr")));
        if (name == u"STRTOFLOAT" || name == u"STRTOINT") {
            const Money m = number(arg(ctx, 0), name == u"STRTOINT" ? "StrToInt" : "StrToFloat");
            return QVariant::fromValue(name == u"STRTOINT" ? m.rounded(0) : m);
        }
        if (name == u"ROUND") {
            // Without a second argument it rounds to a whole number. The decimals are held between
            // 0 and 6, so asking for 9 rounds to 6.
            const int decimals = args.size() > 1 ? int(whole(number(arg(ctx, 1), "Round"))) : 0;
            return QVariant::fromValue(number(arg(ctx, 0), "Round").rounded(std::clamp(decimals, 0, 6)));
        }
        if (name == u"ABS") return QVariant::fromValue(number(arg(ctx, 0), "Abs").abs());
        if (name == u"TRUNC") {
            const Money m = number(arg(ctx, 0), "Trunc");
            // Integer division drops the fraction and the multiplication restores the scale, so
            // the cut is towards zero: -2.7 becomes -2, where whole() would give -3.
            return QVariant::fromValue(Money::fromRaw(m.raw() / Money::One * Money::One));
        }
        // Reached when a name is listed in `functions` but has no branch above.
        evalError(QStringLiteral("bilinmeyen işlev %1").arg(name));
    }
};

struct FunctionSpec {
    const char16_t *name;
    int minArgs, maxArgs;
};
// The functions the parser accepts, with their argument limits. Names must be in upper case, since
// call() compares them with the upper-cased name. A new function needs an entry here and a branch
// in CallNode::eval; with the entry alone it parses but throws when evaluated. SUM, COUNT, MIN,
// MAX and AVG are absent because call() handles them earlier.
constexpr FunctionSpec functions[] = {
    {u"IIF", 3, 3},        {u"FORMATFLOAT", 2, 2}, {u"FORMATDATETIME", 2, 2}, {u"DATETOSTR", 1, 1},
    {u"UPPERCASE", 1, 1},  {u"LOWERCASE", 1, 1},   {u"TRIM", 1, 1},           {u"LENGTH", 1, 1},
    {u"COPY", 3, 3},       {u"POS", 2, 2},         {u"INTTOSTR", 1, 1},       {u"FLOATTOSTR", 1, 1},
    {u"STRTOFLOAT", 1, 1}, {u"STRTOINT", 1, 1},    {u"ROUND", 1, 2},          {u"ABS", 1, 1},
    {u"TRUNC", 1, 1}};

// ---------------------------------------------------------------- lexer

enum class Tok { End, Number, String, DQString, Ident, Ref, Op };

// One lexical unit. For a Ref, `text` holds the dataset, or the whole name when hasField is false;
// for quoted text it holds the content without the quotes.
struct Token {
    Tok type = Tok::End;
    QString text;
    QString field;        // Ref with a field part
    bool hasField = false;
    int pos = 0;
};

bool isIdentStart(QChar c) { return c.isLetter() || c == u'_'; }
bool isIdentChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// Cuts the text into tokens in one pass, with m_i as the read position. Its error messages are
// bare; Expression::parse adds the expression they belong to.
class Lexer {
public:
    explicit Lexer(const QString &s) : m_s(s) {}

    std::vector<Token> run()
    {
        std::vector<Token> out;
        for (;;) {
            skipSpace();
            Token t;
            t.pos = m_i;
            if (m_i >= m_s.size()) {
                // The list ends with an End token even for blank text, so the parser can look at
                // the current token without testing for the end of the list.
                out.push_back(t);
                return out;
            }
            const QChar c = m_s[m_i];
            if (c.isDigit()) {
                int j = m_i;
                while (j < m_s.size() && m_s[j].isDigit()) ++j;
                // The point belongs to the number only when a digit follows, so "3.5" is one token
                // while "3." is a number and a separate point. Signs are not read here; the parser
                // treats them as unary operators.
                if (j + 1 < m_s.size() && m_s[j] == u'.' && m_s[j + 1].isDigit()) {
                    ++j;
                    while (j < m_s.size() && m_s[j].isDigit()) ++j;
                }
                t.type = Tok::Number;
                t.text = m_s.mid(m_i, j - m_i);
                m_i = j;
            } else if (c == u'\'') {
                t.type = Tok::String;
                t.text = quoted(u'\'');
            } else if (c == u'"') {
                t.type = Tok::DQString;
                t.text = quoted(u'"');
            } else if (isIdentStart(c)) {
                t.type = Tok::Ident;
                t.text = ident();
            } else if (c == u'<' && tryRef(t)) {
                // <dataset."FIELD"> or <name>
            } else {
                static const QString twoChar[] = {QStringLiteral(":="), QStringLiteral("<="), QStringLiteral(">="),
                                                  QStringLiteral("<>")};
                t.type = Tok::Op;
                // Two-character operators are looked for first, otherwise ">=" would split into
                // ">" and "=".
                for (const QString &op : twoChar) {
                    if (QStringView(m_s).mid(m_i, 2) == op) t.text = op;
                }
                if (t.text.isEmpty()) {
                    if (!QStringLiteral("+-*/=<>(),.;").contains(c))
                        throw ReportError(QStringLiteral("beklenmeyen karakter '%1'").arg(c));
                    t.text = c;
                }
                m_i += int(t.text.size());
            }
            out.push_back(t);
        }
    }

private:
    void skipSpace()
    {
        while (m_i < m_s.size() && m_s[m_i].isSpace()) ++m_i;
    }

    QString ident()
    {
        const int start = m_i;
        while (m_i < m_s.size() && isIdentChar(m_s[m_i])) ++m_i;
        // A single # can close a name: "Page#1" gives the name "Page#" and then the number 1.
        if (m_i < m_s.size() && m_s[m_i] == u'#') ++m_i;   // Page#, TotalPages#, Line#
        return m_s.mid(start, m_i - start);
    }

    // Reads from the opening quote at m_i to just past the closing one. In single quotes a doubled
    // quote stands for one, so 'it''s' gives it's; double quotes have no such escape. Running out
    // of text throws.
    QString quoted(QChar q)
    {
        QString out;
        ++m_i;
        for (;;) {
            if (m_i >= m_s.size()) throw ReportError(QStringLiteral("kapanmamış tırnak"));
            if (m_s[m_i] == q) {
                if (q == u'\'' && m_i + 1 < m_s.size() && m_s[m_i + 1] == q) {
                    out += q;
                    m_i += 2;
                    continue;
                }
                ++m_i;
                return out;
            }
            out += m_s[m_i++];
        }
    }

    // Recognises <name>, <dataset.field> and <dataset."field">, with blanks allowed around the
    // parts. On success m_i stands just after the closing >.
    bool tryRef(Token &t)
    {
        const int save = m_i;
        ++m_i;
        skipSpace();
        if (m_i >= m_s.size() || !isIdentStart(m_s[m_i])) {
            m_i = save;
            return false;
        }
        t.text = ident();
        skipSpace();
        if (m_i < m_s.size() && m_s[m_i] == u'.') {
            ++m_i;
            skipSpace();
            if (m_i < m_s.size() && m_s[m_i] == u'"') {
                const int close = m_s.indexOf(u'"', m_i + 1);
                if (close < 0) {
                    m_i = save;
                    return false;
                }
                // A quoted field name is taken as it stands up to the next double quote, so it may
                // hold blanks and signs that ident() would stop at.
                t.field = m_s.mid(m_i + 1, close - m_i - 1);
                m_i = close + 1;
            } else if (m_i < m_s.size() && isIdentStart(m_s[m_i])) {
                t.field = ident();
            } else {
                m_i = save;
                return false;
            }
            t.hasField = true;
            skipSpace();
        }
        if (m_i >= m_s.size() || m_s[m_i] != u'>') {
            m_i = save;
            return false;
        }
        ++m_i;
        t.type = Tok::Ref;
        return true;
    }

    QString m_s;
    int m_i = 0;
};

// ---------------------------------------------------------------- parser

class Parser {
public:
    Parser(std::vector<Token> tokens, std::vector<std::shared_ptr<AggregateCall>> &aggregates, bool &usesTotalPages)
        : m_t(std::move(tokens)), m_aggregates(aggregates), m_usesTotalPages(usesTotalPages)
    {
    }

    NodePtr parseAll()
    {
        NodePtr n = orExpr();
        // Whatever is left after a complete expression is an error, so "1 2" is refused instead of
        // being read as 1.
        if (peek().type != Tok::End) fail(QStringLiteral("fazladan \"%1\"").arg(peek().text));
        return n;
    }

private:
    const Token &peek() const { return m_t[m_p]; }
    // May step past the End token, after which peek() would read beyond the list. A caller that
    // can receive End must therefore fail at once, as primary() does.
    Token take() { return m_t[m_p++]; }
    bool isOp(const char16_t *op) const { return peek().type == Tok::Op && peek().text == QStringView(op); }
    bool isWord(const char16_t *w) const
    {
        return peek().type == Tok::Ident && peek().text.compare(QStringView(w), Qt::CaseInsensitive) == 0;
    }
    [[noreturn]] void fail(const QString &what) const { throw ReportError(what); }
    void expectOp(const char16_t *op)
    {
        if (!isOp(op)) fail(QStringLiteral("\"%1\" bekleniyordu").arg(QStringView(op)));
        ++m_p;
    }

    NodePtr binary(const QString &op, NodePtr l, NodePtr r)
    {
        auto n = std::make_shared<BinaryNode>();
        n->op = op;
        n->left = std::move(l);
        n->right = std::move(r);
        return n;
    }

    // "or" and "xor" share one level and group from the left: a or b xor c is (a or b) xor c. The
    // operator is lower-cased because BinaryNode compares it that way.
    NodePtr orExpr()
    {
        NodePtr n = andExpr();
        while (isWord(u"or") || isWord(u"xor")) {
            const QString op = take().text.toLower();
            n = binary(op, n, andExpr());
        }
        return n;
    }
    NodePtr andExpr()
    {
        NodePtr n = notExpr();
        while (isWord(u"and")) {
            ++m_p;
            n = binary(QStringLiteral("and"), n, notExpr());
        }
        return n;
    }
    // "not" binds more loosely than a comparison, so not a = b means not (a = b). The call to
    // itself allows "not not a".
    NodePtr notExpr()
    {
        if (isWord(u"not")) {
            ++m_p;
            auto n = std::make_shared<UnaryNode>();
            n->op = QStringLiteral("not");
            n->arg = notExpr();
            return n;
        }
        return comparison();
    }
    // Takes at most one comparison: in a = b = c the second "=" is left over and the expression is
    // refused. Parentheses are needed to compare a result again.
    NodePtr comparison()
    {
        NodePtr n = additive();
        for (const char16_t *op : {u"=", u"<>", u"<=", u">=", u"<", u">"}) {
            if (isOp(op)) {
                ++m_p;
                return binary(QString::fromUtf16(op), n, additive());
            }
        }
        return n;
    }
    // The loop groups from the left, so 10 - 3 - 2 is (10 - 3) - 2 = 5; a recursive right side
    // would give 9.
    NodePtr additive()
    {
        NodePtr n = multiplicative();
        while (isOp(u"+") || isOp(u"-")) {
            const QString op = take().text;
            n = binary(op, n, multiplicative());
        }
        return n;
    }
    NodePtr multiplicative()
    {
        NodePtr n = unary();
        while (isOp(u"*") || isOp(u"/") || isWord(u"div") || isWord(u"mod")) {
            const QString op = take().text.toLower();
            n = binary(op, n, unary());
        }
        return n;
    }
    // A sign binds tighter than multiplication and may follow an operator, as in 2 * -3.
    NodePtr unary()
    {
        if (isOp(u"-") || isOp(u"+")) {
            auto n = std::make_shared<UnaryNode>();
            n->op = take().text;
            n->arg = unary();
            return n;
        }
        return primary();
    }

    // The flag is raised while parsing, so it is set even if the name stands in an IIF branch that
    // is not evaluated.
    NodePtr nameNode(const QString &name)
    {
        if (name.compare(u"TotalPages#", Qt::CaseInsensitive) == 0 || name.compare(u"TotalPages", Qt::CaseInsensitive) == 0)
            m_usesTotalPages = true;
        auto n = std::make_shared<NameNode>();
        n->name = name;
        return n;
    }

    NodePtr primary()
    {
        const Token t = take();
        switch (t.type) {
        case Tok::End: fail(QStringLiteral("ifade eksik"));
        case Tok::Number: return std::make_shared<LiteralNode>(QVariant::fromValue(Money::fromString(t.text)));
        case Tok::String: return std::make_shared<LiteralNode>(t.text);
        case Tok::DQString: fail(QStringLiteral("çift tırnaklı metin yalnız alan adında kullanılır: \"%1\"").arg(t.text));
        case Tok::Ref: {
            if (!t.hasField) return nameNode(t.text);
            auto n = std::make_shared<FieldNode>();
            n->dataset = t.text;
            n->field = t.field;
            return n;
        }
        case Tok::Op:
            if (t.text == u"(") {
                NodePtr n = orExpr();
                expectOp(u")");
                return n;
            }
            fail(QStringLiteral("beklenmeyen \"%1\"").arg(t.text));
        case Tok::Ident: break;
        }
        // These words are tested before calls and names, so a variable called Null can be reached
        // only as <Null>, which arrives as a Ref.
        if (t.text.compare(u"True", Qt::CaseInsensitive) == 0) return std::make_shared<LiteralNode>(true);
        if (t.text.compare(u"False", Qt::CaseInsensitive) == 0) return std::make_shared<LiteralNode>(false);
        if (t.text.compare(u"Null", Qt::CaseInsensitive) == 0 || t.text.compare(u"Nil", Qt::CaseInsensitive) == 0)
            return std::make_shared<LiteralNode>(QVariant());
        if (isOp(u"(")) return call(t.text);
        // dataset.field and dataset."field" without angle brackets produce the same node as the
        // bracketed form.
        if (isOp(u".")) {
            ++m_p;
            const Token f = take();
            if (f.type != Tok::DQString && f.type != Tok::Ident)
                fail(QStringLiteral("%1. sonrasında alan adı bekleniyordu").arg(t.text));
            auto n = std::make_shared<FieldNode>();
            n->dataset = t.text;
            n->field = f.text;
            return n;
        }
        return nameNode(t.text);
    }

    std::vector<NodePtr> arguments()
    {
        std::vector<NodePtr> args;
        expectOp(u"(");
        if (isOp(u")")) {
            ++m_p;
            return args;
        }
        for (;;) {
            args.push_back(orExpr());
            if (isOp(u")")) {
                ++m_p;
                return args;
            }
            expectOp(u",");
        }
    }

    NodePtr call(const QString &rawName)
    {
        // QString::toUpper() does not depend on the locale, so "iif" becomes "IIF" on a Turkish
        // system too.
        const QString name = rawName.toUpper();
        using F = AggregateCall::Function;
        static const std::pair<const char16_t *, F> aggregateNames[] = {
            {u"SUM", F::Sum}, {u"COUNT", F::Count}, {u"MIN", F::Min}, {u"MAX", F::Max}, {u"AVG", F::Avg}};
        for (const auto &[aggName, func] : aggregateNames) {
            if (name == QStringView(aggName)) return aggregate(rawName, func);
        }
        std::vector<NodePtr> args = arguments();
        for (const FunctionSpec &f : functions) {
            if (name == QStringView(f.name)) {
                if (int(args.size()) < f.minArgs || int(args.size()) > f.maxArgs)
                    fail(QStringLiteral("%1 işlevine verilen değer sayısı yanlış").arg(rawName));
                auto n = std::make_shared<CallNode>();
                n->name = name;
                n->args = std::move(args);
                return n;
            }
        }
        fail(QStringLiteral("bilinmeyen işlev %1").arg(rawName));
    }

    // Gives the name if the node is a plain name, otherwise an empty string, which the callers
    // report as a missing band name.
    static QString bareName(const NodePtr &n)
    {
        const auto *name = dynamic_cast<const NameNode *>(n.get());
        return name ? name->name : QString();
    }

    // Accepts SUM(value, band, flags), likewise MIN, MAX and AVG, and COUNT(band, flags). Band and
    // flags are optional, but flags can be given only after a band: SUM(x, Detail, 1) is valid,
    // SUM(x, 1) is not. The band is parsed as an ordinary name and only its text is kept; it is
    // not evaluated.
    NodePtr aggregate(const QString &rawName, AggregateCall::Function func)
    {
        std::vector<NodePtr> args = arguments();
        auto callInfo = std::make_shared<AggregateCall>();
        callInfo->function = func;
        size_t next = 0;
        if (func == AggregateCall::Function::Count) {
            if (!args.empty()) {
                callInfo->band = bareName(args[0]);
                if (callInfo->band.isEmpty()) fail(QStringLiteral("COUNT için bant adı bekleniyordu"));
                next = 1;
            }
        } else {
            if (args.empty()) fail(QStringLiteral("%1 için toplanacak değer eksik").arg(rawName));
            NodePtr value = args[0];
            // The lambda holds its own shared pointer to the argument's subtree, so it stays
            // usable for as long as the AggregateCall exists.
            callInfo->argument = [value](EvalContext &ctx) { return value->eval(ctx); };
            next = 1;
            if (args.size() > 1) {
                callInfo->band = bareName(args[1]);
                if (callInfo->band.isEmpty()) fail(QStringLiteral("%1 için bant adı bekleniyordu").arg(rawName));
                next = 2;
            }
        }
        if (args.size() > next) {
            // Flags must be a literal number, as they are fixed at parse time. Even -1 is refused,
            // because it parses as a unary node.
            const auto *lit = dynamic_cast<const LiteralNode *>(args[next].get());
            if (!lit || !values::isNumber(lit->value)) fail(QStringLiteral("%1 için seçenek sayı olmalı").arg(rawName));
            callInfo->flags = int(whole(values::toNumber(lit->value)));
            ++next;
        }
        if (args.size() > next) fail(QStringLiteral("%1 işlevine verilen değer sayısı yanlış").arg(rawName));
        // The list and the node share one object, so a slot set through Expression::aggregates()
        // is what AggregateNode reads. Arguments are parsed before this point, so a nested
        // aggregate comes before the one around it.
        m_aggregates.push_back(callInfo);
        auto n = std::make_shared<AggregateNode>();
        n->call = callInfo;
        return n;
    }

    std::vector<Token> m_t;
    size_t m_p = 0;
    std::vector<std::shared_ptr<AggregateCall>> &m_aggregates;
    bool &m_usesTotalPages;
};

} // namespace

// ---------------------------------------------------------------- Expression

Expression::Expression() = default;
Expression::~Expression() = default;
// Copies share their AggregateCall objects, so a slot assigned through one copy applies to the
// others as well.
Expression::Expression(const Expression &) = default;
Expression &Expression::operator=(const Expression &) = default;
Expression::Expression(Expression &&) noexcept = default;
Expression &Expression::operator=(Expression &&) noexcept = default;

Expression Expression::parse(const QString &text)
{
    Expression e;
    e.m_text = text;
    // Blank text is no error: the expression has no root and evaluates to null.
    if (text.trimmed().isEmpty()) return e;
    try {
        Parser p(Lexer(text).run(), e.m_aggregates, e.m_usesTotalPages);
        e.m_root = p.parseAll();
    } catch (const ReportError &err) {
        // Adds the whole expression text to the bare messages of the lexer and the parser, so the
        // user can tell which expression failed.
        throw ReportError(QStringLiteral("İfade hatası [%1]: %2").arg(text, err.message()));
    }
    return e;
}

QVariant Expression::evaluate(EvalContext &ctx) const
{
    return m_root ? m_root->eval(ctx) : QVariant();
}

// The pointers stay owned by the expression and its copies; they must not be deleted or kept after
// those are gone.
std::vector<AggregateCall *> Expression::aggregates() const
{
    std::vector<AggregateCall *> out;
    for (const auto &a : m_aggregates) out.push_back(a.get());
    return out;
}

// ---------------------------------------------------------------- TextTemplate

TextTemplate TextTemplate::literal(const QString &text)
{
    TextTemplate t;
    // The text is not searched for brackets, so "[x]" stays as written. Empty text gives a
    // template without parts.
    if (!text.isEmpty()) t.parts.push_back(Part{text, nullptr});
    return t;
}

bool TextTemplate::hasExpressions() const
{
    for (const Part &p : parts)
        if (p.expression) return true;
    return false;
}

// Splits text at its brackets and keeps the order: "Toplam: [SUM(x)] TL" becomes the text "Toplam:
// ", the expression SUM(x) and the text " TL". A "]" without an opening bracket is ordinary text.
// Errors in an inner expression come from Expression::parse and end the whole parse.
TextTemplate TextTemplate::parse(const QString &text)
{
    TextTemplate t;
    QString literalText;
    int i = 0;
    while (i < text.size()) {
        if (text[i] != u'[') {
            literalText += text[i++];
            continue;
        }
        // Find the matching ] outside quotes, allowing nested brackets.
        int depth = 0;
        int j = i;
        // Holds the open quote character, or null outside quotes. Brackets inside quotes do not
        // count, so [Pos(']', x)] ends at the last bracket. A doubled quote closes and reopens at
        // once, which leaves the state right.
        QChar quote;
        for (; j < text.size(); ++j) {
            const QChar c = text[j];
            if (!quote.isNull()) {
                if (c == quote) quote = QChar();
                continue;
            }
            if (c == u'\'' || c == u'"') quote = c;
            else if (c == u'[') ++depth;
            else if (c == u']' && --depth == 0) break;
        }
        // The loop ran to the end without finding the closing bracket; an open quote is reported
        // first, as it may have hidden that bracket.
        if (j >= text.size()) {
            if (!quote.isNull()) throw ReportError(QStringLiteral("İfade hatası: kapanmamış tırnak: %1").arg(text));
            throw ReportError(QStringLiteral("İfade hatası: \"[\" kapanmamış: %1").arg(text));
        }
        const QString inner = text.mid(i + 1, j - i - 1);
        if (inner.trimmed().isEmpty()) {
            // Brackets with nothing but blanks inside are kept as literal text, brackets included.
            literalText += text.mid(i, j - i + 1);
        } else {
            // The text gathered so far must be stored before the expression, or the parts would
            // lose their order.
            if (!literalText.isEmpty()) t.parts.push_back(Part{literalText, nullptr});
            literalText.clear();
            t.parts.push_back(Part{QString(), std::make_shared<Expression>(Expression::parse(inner))});
        }
        i = j + 1;
    }
    if (!literalText.isEmpty()) t.parts.push_back(Part{literalText, nullptr});
    return t;
}

} // namespace kit::report
