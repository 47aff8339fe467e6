#include "kit/text/dates.h"

#include <QDateTime>

namespace kit {

QDate emptyDate() { return QDate(1899, 12, 30); }

bool isEmptyDate(const QDate &d) { return !d.isValid() || d == emptyDate(); }

namespace {

QDate realDate(const QDate &d) { return isEmptyDate(d) ? QDate() : d; }

QDate dateFromText(const QString &text)
{
    const QString t = text.trimmed();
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

} // namespace kit
