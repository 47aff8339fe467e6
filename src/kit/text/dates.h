#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>

#include <optional>
#include <utility>

namespace kit {

// The database keeps "no date" as 1899-12-30 (day zero of the old date
// arithmetic); null and 0000-00-00 also read as no date.
QDate emptyDate();
bool isEmptyDate(const QDate &d);

// Whether a stored or typed date value holds no date (tarihbosmu): missing,
// null, blank, "0000-00-00", "1899-12-30" or a date not after day zero. A
// text that is no date counts as not empty.
bool tarihbosmu(const QVariant &value);

// A QDate, QDateTime or text ("yyyy-MM-dd", optionally followed by a time, or
// "dd.MM.yyyy") as a date; every form of "no date" gives an invalid QDate.
QDate dateFromVariant(const QVariant &v);

// "dd.MM.yyyy" for display; empty text for no date.
QString dateText(const QDate &d);

// "yyyy-MM-dd" for SQL and files; no date is written as "1899-12-30".
QString sqlDate(const QDate &d);

// What a user typed into a date field, read the way a Turkish user writes a
// date: day, month, year, separated by '.', '/', '-' or ' ' ("10.02.2027",
// "5.3.27"), or digits alone: "d"/"dd", "ddMM", "ddMMyy", "ddMMyyyy". A part
// left out (the year, or the month and year) comes from `base`. A two-digit
// year falls in the hundred years that start fifty years before `today`'s
// ("27" is 2027, "95" is 1995 in 2026). Only a real calendar day from
// 1900 on reads as a date: nothing is rolled over or moved into range
// ("31.02.2027" is no date), and a typed date never reads as the stored
// "no date".
struct TypedDate {
    enum Status { Ok, Empty, NotADate };
    Status status = Empty;
    QDate date;   // valid when Ok
    bool ok() const { return status == Ok; }
};
TypedDate parseTypedDate(QStringView typed, const QDate &base, const QDate &today = QDate::currentDate());

// The message for a typed text that is no date, naming the field.
QString dateRefusal(const QString &field, QStringView typed);

// The Turkish month names, "Ocak" .. "Aralık".
const QStringList &monthNames();
// First and last day of a month (one of monthNames()) of a year; nothing for
// another text.
std::optional<std::pair<QDate, QDate>> monthRange(const QString &month, int year);

} // namespace kit
