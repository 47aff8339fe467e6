/*
 * Reads SQL as text, without a grammar: one scanner steps over quoted parts and comments and hands
 * the other characters to a callback, and statement splitting, placeholder replacement, ORDER BY
 * lookup and query detection are each a callback over it. A callback steers the scan through the
 * index it returns, so it can take a whole word or clause at once. The remaining functions build
 * SQL fragments with their bound values, a user message and a list of distinct column values, and
 * share nothing with the scanner.
 */
#include "kit/db/sqltext.h"

#include "kit/text/money.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>

#include <vector>

namespace kit::sqltext {
namespace {

bool isIdentStart(QChar c) { return c.isLetter() || c == u'_'; }
bool isIdentChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// Walks the text and calls onCode(i) for every character that lies outside
// quotes and comments. Returns nothing; the callback decides what to do.
template <typename F>
void walk(const QString &s, F onCode)
{
    const int n = s.size();
    int i = 0;
    while (i < n) {
        const QChar c = s[i];
        if (c == u'\'' || c == u'"' || c == u'`') {
            const QChar q = c;
            ++i;
            while (i < n) {
                // A backslash takes the next character with it, so 'it\'s' does not end early;
                // between backticks it is an ordinary character. The step may pass the end of the
                // text, which is why the loops test i < n again before reading.
                if (s[i] == u'\\' && q != u'`') { i += 2; continue; }
                if (s[i] == q) {
                    // A doubled quote stands for the quote itself: 'it''s' is one literal.
                    if (i + 1 < n && s[i + 1] == q) { i += 2; continue; }
                    break;
                }
                ++i;
            }
            ++i;
            continue;
        }
        // Two dashes open a comment only before white space or the end of the text, so 5--3 stays
        // code.
        if (c == u'-' && i + 1 < n && s[i + 1] == u'-' && (i + 2 >= n || s[i + 2].isSpace())) {
            while (i < n && s[i] != u'\n') ++i;
            continue;
        }
        if (c == u'#') {
            while (i < n && s[i] != u'\n') ++i;
            continue;
        }
        if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
            i += 2;
            while (i + 1 < n && !(s[i] == u'*' && s[i + 1] == u'/')) ++i;
            i += 2;
            continue;
        }
        // The callback has to return an index beyond i, or the scan never ends. Whatever it jumps
        // over is not checked for quotes or comments.
        i = onCode(i);
    }
}

} // namespace

QStringList splitStatements(const QString &script)
{
    // A line "DELIMITER x", as the mariadb client reads it, makes x end the statements after it: a
    // compound statement (BEGIN NOT ATOMIC ... END) keeps the ';' inside it.
    static const QRegularExpression directive(QStringLiteral("DELIMITER[ \\t]+(\\S+)[ \\t]*(?:\\r?\\n|$)"),
                                              QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    QString delimiter = QStringLiteral(";");
    int start = 0;
    const auto holdsCode = [](const QString &text) {
        bool code = false;
        walk(text, [&](int i) { if (!text[i].isSpace()) code = true; return i + 1; });
        return code;
    };
    walk(script, [&](int i) {
        // The directive counts only as the first thing on its line, after blanks or tabs at most;
        // a column named DELIMITER in the middle of a line is left alone.
        if (script[i] == u'D' || script[i] == u'd') {
            int lineStart = i;
            while (lineStart > 0 && (script[lineStart - 1] == u' ' || script[lineStart - 1] == u'\t')) --lineStart;
            if (lineStart == 0 || script[lineStart - 1] == u'\n') {
                const QRegularExpressionMatch m =
                    directive.match(script, i, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
                if (m.hasMatch()) {
                    // Text still pending before the directive becomes a statement of its own, even
                    // without a closing delimiter. The scan then resumes behind the directive,
                    // which therefore never reaches the output.
                    const QString before = script.mid(start, i - start).trimmed();
                    if (holdsCode(before)) out << before;
                    delimiter = m.captured(1);
                    start = m.capturedEnd();
                    return start;
                }
            }
        }
        if (QStringView(script).mid(i).startsWith(delimiter)) {
            const QString stmt = script.mid(start, i - start).trimmed();
            if (!stmt.isEmpty()) out << stmt;
            start = i + int(delimiter.size());
            return start;
        }
        return i + 1;
    });
    const QString rest = script.mid(start).trimmed();
    // A tail of comments only is not a statement.
    if (holdsCode(rest)) out << rest;
    return out;
}

Prepared preparePlaceholders(const QString &statement)
{
    Prepared p;
    int copied = 0;
    walk(statement, [&](int i) {
        const QString &s = statement;
        if (s[i] != u':') return i + 1;
        if (i + 1 >= s.size() || !isIdentStart(s[i + 1])) return i + 1;
        // A colon after another colon or after a word character opens no placeholder, so A::B
        // stays as it is. The := form already failed the test above, since '=' cannot start a
        // name.
        if (i > 0 && (s[i - 1] == u':' || isIdentChar(s[i - 1]))) return i + 1;
        int j = i + 1;
        while (j < s.size() && isIdentChar(s[j])) ++j;
        // Everything since the last placeholder is copied verbatim, including the quotes and
        // comments the scan stepped over. "A = :X AND B = :Y" gives "A = ? AND B = ?" with the
        // names X and Y.
        p.text += s.mid(copied, i - copied);
        p.text += u'?';
        p.names << s.mid(i + 1, j - i - 1);
        copied = j;
        return j;
    });
    p.text += statement.mid(copied);
    return p;
}

QStringList placeholderNames(const QString &text)
{
    QStringList out;
    for (const QString &name : preparePlaceholders(text).names) {
        // Names are compared without regard to case and the first spelling stays: :Code and :CODE
        // give the one name Code.
        bool seen = false;
        for (const QString &o : out)
            if (o.compare(name, Qt::CaseInsensitive) == 0) { seen = true; break; }
        if (!seen) out << name;
    }
    return out;
}

namespace {

struct OrderClause {
    int orderAt = -1;   // where ORDER BY starts, -1 for none
    int termsAt = -1;   // where its terms start
    int endAt = 0;      // where they end (or where an ORDER BY would go)
    bool limited = false;   // a LIMIT follows
};

// Finds the clause by whole words at bracket depth 0, so a subquery's ORDER BY or LIMIT does not
// count. For "SELECT A FROM T ORDER BY A LIMIT 5" it returns orderAt 16, termsAt 24, endAt 27 and
// limited true.
OrderClause orderClause(const QString &statement)
{
    // The words outside brackets, with where each starts and ends.
    struct Word {
        QString upper;
        int start, end;
    };
    std::vector<Word> words;
    int depth = 0;
    walk(statement, [&](int i) {
        const QChar c = statement[i];
        if (c == u'(') ++depth;
        else if (c == u')') --depth;
        if (!isIdentChar(c)) return i + 1;
        int j = i;
        while (j < statement.size() && isIdentChar(statement[j])) ++j;
        if (depth == 0 && (i == 0 || !isIdentChar(statement[i - 1]))) words.push_back({statement.mid(i, j - i).toUpper(), i, j});
        return j;
    });
    // The last ORDER BY of the last part (a UNION's parts before it end at
    // it), and the first LIMIT, FOR UPDATE or LOCK IN SHARE MODE after it.
    int orderAt = -1, termsAt = -1, endAt = -1;
    bool limited = false;
    for (size_t k = 0; k < words.size(); ++k) {
        const QString &w = words[k].upper;
        if (w == u"LIMIT") limited = true;
        if (w == u"UNION" || w == u"EXCEPT" || w == u"INTERSECT") {
            orderAt = termsAt = endAt = -1;
            limited = false;
        } else if (w == u"ORDER" && k + 1 < words.size() && words[k + 1].upper == u"BY") {
            orderAt = words[k].start;
            termsAt = words[k + 1].end;
            // An end found before this ORDER BY cannot be the end of its terms, so the search for
            // one starts over.
            endAt = -1;
        } else if ((w == u"LIMIT" || w == u"FOR" || w == u"LOCK") && endAt < 0) {
            endAt = words[k].start;
        }
    }
    // With nothing after the terms they run to the end of the text, which is also where a new
    // ORDER BY would go.
    if (endAt < 0) endAt = int(statement.size());
    return {orderAt, termsAt, endAt, limited};
}

} // namespace

QString orderByTerms(const QString &statement)
{
    const OrderClause c = orderClause(statement);
    return c.termsAt >= 0 ? statement.mid(c.termsAt, c.endAt - c.termsAt).trimmed() : QString();
}

bool isLimited(const QString &statement) { return orderClause(statement).limited; }

QString withOrderBy(const QString &statement, const QString &terms)
{
    const OrderClause c = orderClause(statement);
    const QString tail = statement.mid(c.endAt).trimmed();
    // The line break keeps the new clause out of a "--" comment that ends the text before it.
    // Ordering "SELECT A FROM T LIMIT 5" by B puts ORDER BY B between T and LIMIT 5.
    QString out = statement.left(c.orderAt >= 0 ? c.orderAt : c.endAt).trimmed() + QStringLiteral("\nORDER BY ") + terms;
    if (!tail.isEmpty()) out += u'\n' + tail;
    return out;
}

bool isQuery(const QString &statement)
{
    QString first;
    walk(statement, [&](int i) {
        // The first word is complete, and returning the length ends the scan. Opening brackets
        // before it are passed over, so "(SELECT 1)" counts as a query.
        if (!first.isEmpty() && !isIdentChar(statement[i])) return int(statement.size());
        if (isIdentChar(statement[i])) first += statement[i];
        else if (statement[i] == u'(' && first.isEmpty()) return i + 1;
        return i + 1;
    });
    first = first.toUpper();
    return first == u"SELECT" || first == u"SHOW" || first == u"WITH" || first == u"DESCRIBE"
        || first == u"DESC" || first == u"EXPLAIN" || first == u"VALUES";
}

QString inList(const QStringList &items, QVariantMap &values)
{
    QStringList names;
    for (int i = 0; i < items.size(); ++i) {
        // The names start at C0 on every call, so a second list put into the same map overwrites
        // the values of the first. No items give an empty text.
        const QString n = QStringLiteral("C%1").arg(i);
        names << QLatin1Char(':') + n;
        values.insert(n, items.at(i));
    }
    return names.join(QLatin1Char(','));
}

QStringList distinctFirstColumn(QSqlQuery &q)
{
    // A set beside the list: a count or an import reads every card's code.
    QStringList out;
    // The set answers whether a text was seen, while the list keeps the order. Texts must match
    // exactly, case included, and NULL is read as an empty text.
    QSet<QString> seen;
    while (q.next()) {
        const QString v = q.value(0).toString();
        if (!seen.contains(v)) {
            seen.insert(v);
            out << v;
        }
    }
    return out;
}

QString totalBeyondMoneyText(const QString &card)
{
    // The limit is spelled out here, while totalsBeyondMoney() takes it from Money::max(); a
    // change of one needs the other.
    return QStringLiteral("Taşma (%1): bu kayıtla kartın toplamı ±9.223.372.036.854,775807 sınırını aşardı. "
                          "Kayıt yapılmadı.")
        .arg(card);
}

QString totalsBeyondMoney(const QString &debit, const QString &credit, QVariantMap &values)
{
    values.insert(QStringLiteral("MONEY_MAX"), kit::Money::max().toString(kit::Money::Scale));
    // The cast keeps the comparison in decimals; a bound text would otherwise be compared as a
    // floating-point number, too coarse for the last places.
    const QString limit = QStringLiteral("CAST(:MONEY_MAX AS DECIMAL(30,6))");
    // SUM over nothing but NULLs is NULL and would make the comparisons NULL too, hence the zero.
    const QString d = QStringLiteral("IFNULL(SUM(%1), 0)").arg(debit);
    const QString c = QStringLiteral("IFNULL(SUM(%1), 0)").arg(credit);
    // The difference needs its own test: sums of 9 and -9 trillion each fit, but they lie 18
    // trillion apart.
    return QStringLiteral("ABS(%1) > %3 OR ABS(%2) > %3 OR ABS(%1 - %2) > %3").arg(d, c, limit);
}

} // namespace kit::sqltext
