#pragma once
// The invoice list's statements and row colours, as pure functions of what
// the user chose. Every typed value is bound; the search text keeps "%" and
// "_" as wildcards, and a backslash in it matches a backslash.
#include <QColor>
#include <QDate>
#include <QString>
#include <QVariantList>

#include <optional>

namespace invoicelist {

// The kind options, in screen order: "Alış Faturalar", "Satış Faturalar",
// "Garanti Faturalar", "Tüm Faturalar".
enum class Kind { Purchase, Sales, Warranty, All };
// The search column list: "Fatura No", "Müşteri No", "Müşteri Adı", "Tarih".
enum class Column { Number, Account, Name, Date };
// "ile başlayan", "ile biten", "içeren".
enum class Match { Begins, Ends, Contains };

struct Statement {
    QString sql;
    QVariantList params;   // one value per placeholder, in order
};

// The kind's invoices (every kind for All), by date.
Statement kindQuery(Kind kind);
// The kind narrowed by the text in the column; an empty text (or the date
// column) is the kind query.
Statement search(Kind kind, Column column, Match match, const QString &text);
// The kind between two dates, both included; a null date leaves that end open.
Statement dateQuery(Kind kind, const QDate &from, const QDate &to);

// The LIKE pattern of a search text.
QString likePattern(Match match, const QString &text);

// The text colour of a cell of a row of kind `turu`: a sales invoice only in
// its "Türü" cell (green), a purchase (maroon) and a warranty invoice
// (purple) in every cell; none for the other kinds.
std::optional<QColor> textColour(const QString &turu, bool kindCell);

} // namespace invoicelist
