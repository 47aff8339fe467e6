#pragma once
#include <QString>
#include <QStringList>
#include <QVariantMap>

class QSqlQuery;

namespace kit::sqltext {

// One statement with its named placeholders turned into positional '?'.
struct Prepared {
    QString text;        // with '?' in place of every :NAME
    QStringList names;   // placeholder names in order of appearance (repeats kept)
};

// Splits a script into statements at ';' outside quotes and comments.
// Empty statements are dropped; comments are kept inside their statement.
QStringList splitStatements(const QString &script);

// Finds :NAME placeholders outside quotes, backticks and comments.
// ':=' (assignment) and '::' are not placeholders.
Prepared preparePlaceholders(const QString &statement);

// The distinct placeholder names of a whole text, in order of first appearance.
QStringList placeholderNames(const QString &text);

// True when the statement returns rows (SELECT, SHOW, WITH, ...).
bool isQuery(const QString &statement);

// The placeholders ":C0,:C1,..." of an IN list, the items put into `values`
// under those names.
QString inList(const QStringList &items, QVariantMap &values);

// The distinct texts of the first column of the rows left in `q`, in the
// order they come.
QStringList distinctFirstColumn(QSqlQuery &q);

} // namespace kit::sqltext
