/*
 * Converts dates between stored values, typed text and display text, with one idea of "no date"
 * throughout. Stored values come in through dateFromVariant(), which turns the day-zero marker
 * into an invalid QDate, and sqlDate() turns an invalid QDate back into the marker, so code in
 * between needs to test only isValid(). parseTypedDate() is stricter and stands apart: it splits
 * what a user typed, fills missing parts from a base date and refuses what is not a real day.
 */
#include "kit/text/dates.h"
#include "kit/text/quoted.h"

#include <QDateTime>

namespace kit {

QDate emptyDate() { return QDate(1899, 12, 30); }

// Only day zero itself counts here, whereas tarihbosmu() also takes the days before it as empty.
bool isEmptyDate(const QDate &d) { return !d.isValid() || d == emptyDate(); }

bool tarihbosmu(const QVariant &value)
{
    if (!value.isValid() || value.isNull()) return true;
    const QDate zero = emptyDate();
    switch (value.metaType().id()) {
    case QMetaType::QDate: return !value.toDate().isValid() || value.toDate() <= zero;
    case QMetaType::QDateTime: return !value.toDateTime().isValid() || value.toDateTime().date() <= zero;
    // Numbers are empty up to 0, day zero: 0 and -1 hold no date, 45000 does.
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double: return value.toDouble() <= 0;
    default: break;
    }
    const QString t = value.toString().trimmed();
    if (t.isEmpty() || t == u"0000-00-00" || t.startsWith(QStringLiteral("0000-00-00")) || t == u"1899-12-30")
        return true;
    // Ten characters are the date part of either form, so a time behind it is ignored: "2027-03-05
    // 14:30" is read as "2027-03-05".
    QDate d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid()) d = QDate::fromString(t.left(10), QStringLiteral("dd.MM.yyyy"));
    if (!d.isValid()) return false;   // no date: not empty either
    return d <= zero;
}

namespace {

QDate realDate(const QDate &d) { return isEmptyDate(d) ? QDate() : d; }

QDate dateFromText(const QString &text)
{
    const QString t = text.trimmed();
    // The length is tested first so that t[4] and t[2] exist. The separator picks the form;
    // "0000-00-00" comes out invalid because there is no month or day 0.
    if (t.size() >= 10 && t[4] == u'-')
        return QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    if (t.size() >= 10 && t[2] == u'.')
        return QDate::fromString(t.left(10), QStringLiteral("dd.MM.yyyy"));
    return {};
}

} // namespace

QDate dateFromVariant(const QVariant &v)
{
    if (!v.isValid() || v.isNull()) return {};
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        return realDate(v.toDate());
    case QMetaType::QDateTime:
        return realDate(v.toDateTime().date());
    case QMetaType::QString:
        return realDate(dateFromText(v.toString()));
    case QMetaType::QByteArray:
        return realDate(dateFromText(QString::fromLatin1(v.toByteArray())));
    default:
        // Other types go through the conversion of QVariant, which gives an invalid date when
        // there is none.
        return realDate(v.toDate());
    }
}

QString dateText(const QDate &d)
{
    return isEmptyDate(d) ? QString() : d.toString(QStringLiteral("dd.MM.yyyy"));
}

QString sqlDate(const QDate &d)
{
    return (isEmptyDate(d) ? emptyDate() : d).toString(QStringLiteral("yyyy-MM-dd"));
}

namespace {

bool isDateSeparator(QChar c) { return c == u'.' || c == u'/' || c == u'-' || c == u' '; }

// A four-digit year as typed; a two-digit one within the hundred years that
// start fifty years before today's.
int fullYear(QStringView digits, const QDate &today)
{
    const int y = digits.toInt();
    if (digits.size() == 4) return y;
    // In 2026 the window is 1976 to 2075. The year is first put into the century of 1976 and moved
    // up if it lies before the window: 27 gives 1927, then 2027; 95 gives 1995 and stays.
    const int first = today.year() - 50;
    int full = first - first % 100 + y;
    if (full < first) full += 100;
    return full;
}

} // namespace

// Checks the characters, cuts the text into day, month and year, then lets QDate decide whether
// that day exists. The parts are views into `typed`, so no text is copied.
TypedDate parseTypedDate(QStringView typed, const QDate &base, const QDate &today)
{
    const QStringView t = typed.trimmed();
    if (t.isEmpty()) return {TypedDate::Empty, {}};
    // An invalid base falls back to today for the parts left out.
    const QDate from = base.isValid() ? base : today;

    // Day, month and year as typed; an empty view is a part left out.
    QStringView day, month, year;
    bool separated = false;
    for (const QChar c : t) {
        // isDigit() also accepts digits of other scripts; the second test keeps to ASCII.
        if (isDateSeparator(c)) separated = true;
        else if (!c.isDigit() || c.unicode() > 0x7f) return {TypedDate::NotADate, {}};
    }
    if (separated) {
        QList<QStringView> parts;
        qsizetype start = 0;
        // Runs one step past the end so that the last part is closed like the others. "10.02."
        // gives "10", "02" and an empty part, which is removed below; in "10..02" or ".10" the
        // empty part is not at the end, and the text is refused.
        for (qsizetype i = 0; i <= t.size(); ++i) {
            if (i < t.size() && !isDateSeparator(t[i])) continue;
            parts << t.mid(start, i - start);
            start = i + 1;
        }
        // Separators at the end ("10.02.") only close the last part typed.
        while (!parts.isEmpty() && parts.back().isEmpty()) parts.removeLast();
        if (parts.isEmpty() || parts.size() > 3) return {TypedDate::NotADate, {}};
        for (const QStringView p : parts)
            if (p.isEmpty()) return {TypedDate::NotADate, {}};
        day = parts[0];
        if (parts.size() > 1) month = parts[1];
        if (parts.size() > 2) year = parts[2];
        if (day.size() > 2 || month.size() > 2 || (!year.isEmpty() && year.size() != 2 && year.size() != 4))
            return {TypedDate::NotADate, {}};
    } else {
        // Digits alone are cut by length: "1002" is day 10, month 02, and "100227" adds the year
        // 27. Three, five or seven digits have no fixed reading and are refused.
        switch (t.size()) {
        case 1:
        case 2: day = t; break;
        case 4: day = t.left(2), month = t.mid(2, 2); break;
        case 6:
        case 8: day = t.left(2), month = t.mid(2, 2), year = t.mid(4); break;
        default: return {TypedDate::NotADate, {}};
        }
    }
    const int d = day.toInt();
    const int m = month.isEmpty() ? from.month() : month.toInt();
    const int y = year.isEmpty() ? from.year() : fullYear(year, today);
    // QDate doesn't roll over, so "31.02.2027" is invalid, and so is "31" alone when the base lies
    // in February.
    const QDate date(y, m, d);
    if (!date.isValid() || date.year() < 1900 || isEmptyDate(date)) return {TypedDate::NotADate, {}};
    return {TypedDate::Ok, date};
}

QString dateRefusal(const QString &field, QStringView typed)
{
    // Both values are filled in by one arg() call, so a "%2" inside the field name is left alone.
    return QStringLiteral("%1 alanına yazılan \"%2\" bir tarih değil. Tarihi gün.ay.yıl olarak yazınız "
                          "(örnek: 05.03.2027).")
        .arg(field, quotedValue(typed.trimmed().toString()));
}

const QStringList &monthNames()
{
    // The order counts: monthRange() takes the index plus one as the month number.
    static const QStringList m{QStringLiteral("Ocak"),    QStringLiteral("Şubat"),  QStringLiteral("Mart"),
                               QStringLiteral("Nisan"),   QStringLiteral("Mayıs"),  QStringLiteral("Haziran"),
                               QStringLiteral("Temmuz"),  QStringLiteral("Ağustos"), QStringLiteral("Eylül"),
                               QStringLiteral("Ekim"),    QStringLiteral("Kasım"),  QStringLiteral("Aralık")};
    return m;
}

std::optional<std::pair<QDate, QDate>> monthRange(const QString &month, int year)
{
    // Only surrounding spaces are forgiven; upper and lower case must match. "Şubat" with 2028 is
    // index 1 and gives 2028-02-01 to 2028-02-29.
    const int i = monthNames().indexOf(month.trimmed());
    if (i < 0) return std::nullopt;
    const QDate first(year, i + 1, 1);
    return std::make_pair(first, QDate(year, i + 1, first.daysInMonth()));
}

} // namespace kit
