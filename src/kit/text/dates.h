#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

namespace kit {

// The database keeps "no date" as 1899-12-30 (day zero of the old date
// arithmetic); null and 0000-00-00 also read as no date.
QDate emptyDate();
bool isEmptyDate(const QDate &d);

// A QDate, QDateTime or text ("yyyy-MM-dd", optionally followed by a time, or
// "dd.MM.yyyy") as a date; every form of "no date" gives an invalid QDate.
QDate dateFromVariant(const QVariant &v);

// "dd.MM.yyyy" for display; empty text for no date.
QString dateText(const QDate &d);

// "yyyy-MM-dd" for SQL and files; no date is written as "1899-12-30".
QString sqlDate(const QDate &d);

} // namespace kit
