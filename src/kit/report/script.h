#pragma once
// The small script language the program writes into reports before printing:
//
//   Begin
//   Memo81.text:='X';
//   Memo5.Visible:=False;
//   end.
//
// Only assignments to a property of a named object (or band) exist; the value
// is an expression (expression.h). "//" starts a comment.
#include <QString>
#include <QStringList>

#include <vector>

namespace kit::report {

struct ScriptAssignment {
    QString target;      // object or band name as written
    QString property;    // as written: "text", "Memo.Text", "Visible", ...
    QString expression;  // the text right of :=
    int line = 0;        // 1-based line of the script where the statement starts
};

// Throws ReportError ("Betik hatası, satır N: ...") for a statement that is
// not an assignment or a value that does not parse.
std::vector<ScriptAssignment> parseScript(const QStringList &lines);

// Throws ReportError ("Betik hatası, satır N: what"); for faults found when a
// statement runs, so they read like the ones found when it is read.
[[noreturn]] void throwScriptError(int line, const QString &what);

} // namespace kit::report
