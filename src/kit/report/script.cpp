/*
 * Reads the assignment script of a report into a list of targets, properties and expressions.
 * statements() cuts the lines at semicolons and remembers where each piece began; parseScript()
 * strips the framing words, splits at ":=" and has the expression parser check the value. Nothing
 * is run here, and the first fault throws, so a caller gets the whole list or none.
 */
#include "kit/report/script.h"

#include "kit/report/expression.h"
#include "kit/report/reporterror.h"

#include <QRegularExpression>

namespace kit::report {

// The line goes in first, so a "%1" inside the message is not taken for a placeholder.
void throwScriptError(int line, const QString &what)
{
    throw ReportError(QStringLiteral("Betik hatası, satır %1: %2").arg(line).arg(what));
}

namespace {

struct Statement {
    QString text;
    int line;
};

// Splits the script into statements at ";" outside quotes, dropping comments.
std::vector<Statement> statements(const QStringList &lines)
{
    std::vector<Statement> out;
    QString current;
    int currentLine = 0;
    // Null outside quotes, else the character that must close the text. A doubled quote closes and
    // reopens it, so both characters stay in the statement.
    QChar quote;
    for (int n = 0; n < lines.size(); ++n) {
        const QString &l = lines[n];
        for (int i = 0; i < l.size(); ++i) {
            const QChar c = l[i];
            if (!quote.isNull()) {
                current += c;
                if (c == quote) quote = QChar();
                continue;
            }
            if (c == u'/' && i + 1 < l.size() && l[i + 1] == u'/') break;
            if (c == u';') {
                if (!current.trimmed().isEmpty()) out.push_back({current, currentLine});
                current.clear();
                continue;
            }
            // The line is that of the first visible character, not of blank lines before it.
            if (current.trimmed().isEmpty() && !c.isSpace()) currentLine = n + 1;
            if (c == u'\'' || c == u'"') quote = c;
            current += c;
        }
        // A quote left open at the end of a line is an error the way the
        // language has it: strings do not run over line ends.
        if (!quote.isNull()) throwScriptError(n + 1, QStringLiteral("kapanmamış tırnak"));
        // Keeps words on two lines apart when a statement runs on.
        current += QLatin1Char('\n');
    }
    // The last statement may lack its semicolon, as "end." does.
    if (!current.trimmed().isEmpty()) out.push_back({current, currentLine});
    return out;
}

} // namespace

std::vector<ScriptAssignment> parseScript(const QStringList &lines)
{
    static const QRegularExpression beginWord(QStringLiteral("^\\s*begin\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression endWord(QStringLiteral("\\bend\\s*\\.?\\s*$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression target(
        QStringLiteral("^\\s*([\\p{L}_][\\p{L}\\p{N}_]*)\\s*\\.\\s*([\\p{L}_][\\p{L}\\p{N}_]*(?:\\s*\\.\\s*[\\p{L}_][\\p{L}\\p{N}_]*)*)\\s*$"));

    std::vector<ScriptAssignment> out;
    for (const Statement &st : statements(lines)) {
        QString text = st.text;
        // "Begin" and "end." frame the statements; they may share a line with one.
        if (auto m = beginWord.match(text); m.hasMatch()) text = text.mid(m.capturedEnd());
        if (auto m = endWord.match(text); m.hasMatch()) text = text.left(m.capturedStart());
        if (text.trimmed().isEmpty()) continue;
        const int assign = text.indexOf(QStringLiteral(":="));
        if (assign < 0) throwScriptError(st.line, QStringLiteral("atama bekleniyordu: %1").arg(text.trimmed()));
        const auto m = target.match(text.left(assign));
        if (!m.hasMatch()) throwScriptError(st.line, QStringLiteral("nesne.özellik bekleniyordu: %1").arg(text.left(assign).trimmed()));
        ScriptAssignment a;
        a.target = m.captured(1);
        // Spaces around the dots are allowed, so "Memo . Text" is stored as "Memo.Text".
        a.property = m.captured(2).remove(QRegularExpression(QStringLiteral("\\s")));
        a.expression = text.mid(assign + 2).trimmed();
        a.line = st.line;
        try {
            // Parsed just to check it; the result is dropped, and an error is thrown again with
            // the script line added.
            Expression::parse(a.expression);
        } catch (const ReportError &e) {
            throwScriptError(st.line, e.message());
        }
        if (a.expression.isEmpty()) throwScriptError(st.line, QStringLiteral("atanacak değer eksik"));
        out.push_back(a);
    }
    return out;
}

} // namespace kit::report
