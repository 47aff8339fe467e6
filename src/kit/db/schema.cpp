/*
 * Turns the server's column declarations into limits that input can be checked against. One query
 * per table fills a hash that lives in a static cache; single-column lookups and the check of
 * composed texts go through that same hash. A column or table that isn't found imposes no limit,
 * so the check then refuses nothing.
 */
#include "kit/db/schema.h"

#include "kit/db/connection.h"

#include <QSqlQuery>

#include <algorithm>
#include <limits>

namespace kit::schema {

namespace {

// Expects the bare type name in lower case, which the caller ensures; any type outside the table
// gives nullopt.
std::optional<NumberLimits> integerLimits(const QString &type, bool isUnsigned)
{
    struct Range {
        const char *name;
        int bits;
    };
    static constexpr Range ranges[] = {{"tinyint", 8}, {"smallint", 16}, {"mediumint", 24}, {"int", 32}, {"bigint", 64}};
    for (const Range &r : ranges) {
        if (type != QLatin1String(r.name)) continue;
        // Handled apart because 1 << 64 does not fit the shift below; signed or not, the upper
        // bound is the largest qint64.
        if (r.bits == 64) return NumberLimits::integer(isUnsigned ? 0 : std::numeric_limits<qint64>::min(),
                                                       std::numeric_limits<qint64>::max());
        // For 8 bits the span is 256, giving 0..255 unsigned or -128..127 signed.
        const qint64 span = qint64(1) << r.bits;
        return isUnsigned ? NumberLimits::integer(0, span - 1) : NumberLimits::integer(-span / 2, span / 2 - 1);
    }
    return std::nullopt;
}

} // namespace

QHash<QString, Column> columns(Connection &conn, const QString &table)
{
    static QHash<QString, QHash<QString, Column>> cache;
    // The database is part of the key, so same-named tables of two databases keep separate
    // entries.
    const QString key = conn.databaseName() + u'\n' + table;
    if (const auto it = cache.constFind(key); it != cache.constEnd()) return it.value();

    QSqlQuery q = conn.exec(QStringLiteral("SELECT COLUMN_NAME, DATA_TYPE, CHARACTER_MAXIMUM_LENGTH, NUMERIC_PRECISION, "
                                           "NUMERIC_SCALE, COLUMN_TYPE FROM information_schema.COLUMNS "
                                           "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = :T"),
                            {table});
    QHash<QString, Column> found;
    while (q.next()) {
        const QString type = q.value(1).toString().toLower();
        Column c;
        // Types matched by no branch, such as text or date, keep maxChars 0 and no number range.
        if (type == u"varchar" || type == u"char") c.maxChars = q.value(2).toInt();
        else if (type == u"decimal" || type == u"numeric")
            c.number = NumberLimits::decimal(q.value(3).toInt(), q.value(4).toInt());
        else c.number = integerLimits(type, q.value(5).toString().contains(u"unsigned", Qt::CaseInsensitive));
        found.insert(q.value(0).toString().toUpper(), c);
    }
    if (!found.isEmpty()) cache.insert(key, found);
    return found;
}

std::optional<Column> column(Connection &conn, const QString &table, const QString &name)
{
    const QHash<QString, Column> cols = columns(conn, table);
    const auto it = cols.constFind(name.toUpper());
    if (it == cols.constEnd()) return std::nullopt;
    return it.value();
}

QString tooLongText(const QString &field, qsizetype limit, qsizetype length)
{
    return QStringLiteral("%1 alanı en çok %2 karakter alabilir; yazılan %3 karakter.").arg(field).arg(limit).arg(length);
}

std::optional<QString> composedRefusal(Connection &conn, const QString &table, const QString &name,
                                       const QString &field, const QString &typed, const QString &composed)
{
    const std::optional<Column> c = column(conn, table, name);
    if (!c || c->maxChars <= 0 || composed.size() <= c->maxChars) return std::nullopt;
    // With a 20-character column, 25 composed and 10 typed, the fixed parts take 15 and leave room
    // for 5. When the fixed parts alone overflow the column, the room is 0 rather than negative.
    const qsizetype room = std::max<qsizetype>(0, c->maxChars - (composed.size() - typed.size()));
    return tooLongText(field, room, typed.size());
}

} // namespace kit::schema
