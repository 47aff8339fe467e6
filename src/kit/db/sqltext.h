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

// The terms of a statement's ORDER BY (the outermost one: outside brackets,
// quotes and comments, after a UNION's last part), empty when it has none.
QString orderByTerms(const QString &statement);
// Whether the statement keeps only some of its rows (a LIMIT outside
// brackets): its order then decides which.
bool isLimited(const QString &statement);
// The statement ordered by `terms` instead: its ORDER BY replaced, or one
// put where it goes (before a LIMIT, FOR UPDATE or LOCK IN SHARE MODE,
// else at the end).
QString withOrderBy(const QString &statement, const QString &terms);

// True when the statement returns rows (SELECT, SHOW, WITH, ...).
bool isQuery(const QString &statement);

// The placeholders ":C0,:C1,..." of an IN list, the items put into `values`
// under those names.
QString inList(const QStringList &items, QVariantMap &values);

// The HAVING condition of a group whose sums of `debit` and `credit`, or
// their difference, lie beyond what a kit::Money holds (expressions, summed
// here). Compared as decimals, so a sum a millionth past the limit counts.
// The limit goes into `values` as MONEY_MAX.
QString totalsBeyondMoney(const QString &debit, const QString &credit, QVariantMap &values);

// What the user reads when an operation would store such a total on `card`
// ("Kasa: K1"): the operation is refused whole (thrown as kit::NumberError).
QString totalBeyondMoneyText(const QString &card);

// The distinct texts of the first column of the rows left in `q`, in the
// order they come.
QStringList distinctFirstColumn(QSqlQuery &q);

} // namespace kit::sqltext
