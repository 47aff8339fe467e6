#pragma once
// What the seed program and the benchmarks share: the server they talk to.
// The server comes from the same environment as the tests (ARVELON_TEST_DB_HOST,
// _PORT, _USER, _PASSWORD, as scripts/bench.sh and ./test export them); the
// seeded period database is named by ARVELON_BENCH_DB.
#include "kit/db/connection.h"
#include "kit/db/dberror.h"
#include "kit/db/sqltext.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <cstdio>

namespace benchsupport {

inline bool haveServer() { return !qEnvironmentVariable("ARVELON_TEST_DB_PORT").isEmpty(); }

inline kit::Connection::Params serverParams()
{
    kit::Connection::Params p;
    p.host = qEnvironmentVariable("ARVELON_TEST_DB_HOST", QStringLiteral("127.0.0.1"));
    p.port = qEnvironmentVariable("ARVELON_TEST_DB_PORT").toInt();
    p.user = qEnvironmentVariable("ARVELON_TEST_DB_USER");
    p.password = qEnvironmentVariable("ARVELON_TEST_DB_PASSWORD");
    p.database = qEnvironmentVariable("ARVELON_BENCH_DB");
    return p;
}

// Why a benchmark binary cannot run, or an empty text when it can: no server,
// no database named, or a database the seed program has not filled.
inline QString unavailableReason(kit::Connection &conn)
{
    if (!haveServer())
        return QStringLiteral("no database server (ARVELON_TEST_DB_PORT is not set): run scripts/bench.sh");
    const auto p = serverParams();
    if (p.database.isEmpty())
        return QStringLiteral("no seeded database named (ARVELON_BENCH_DB is not set): run scripts/bench.sh");
    if (!conn.open(p)) return QStringLiteral("cannot connect to %1: %2").arg(p.database, conn.lastError());
    const QVariant n = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM serviskart"));
    if (n.toLongLong() == 0)
        return QStringLiteral("database %1 has no service jobs: fill it with bench_seed first").arg(p.database);
    return {};
}

inline void skip(const char *binary, const QString &why)
{
    std::fprintf(stderr, "%s: skipped: %s\n", binary, qPrintable(why));
}

// The statement as the mariadb command-line client runs it for the bare
// timing: prepared on the server and executed with the same values, so the
// server does the same work as for the program. Only the benchmarks' own
// comparison uses this; the client has no other way to receive values.
inline QString clientLiteral(const QVariant &v)
{
    if (v.metaType().id() == QMetaType::Int || v.metaType().id() == QMetaType::LongLong) return v.toString();
    QString s = v.metaType().id() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate) : v.toString();
    s.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + s + u'\'';
}

inline QString clientScript(const QString &sql, const QVariantList &values)
{
    const auto prepared = kit::sqltext::preparePlaceholders(sql);
    QString text = prepared.text;
    text.replace(u'\n', u' ');
    if (values.isEmpty()) return text + u';';
    // `values` go by distinct placeholder name, as SqlQuery::setParam(int) takes them.
    const QStringList distinct = kit::sqltext::placeholderNames(sql);
    QStringList sets, names;
    for (int i = 0; i < values.size(); ++i)
        sets << QStringLiteral("SET @p%1 = %2;").arg(i).arg(clientLiteral(values[i]));
    for (const QString &n : prepared.names) {
        int i = 0;
        while (i < distinct.size() && distinct[i].compare(n, Qt::CaseInsensitive) != 0) ++i;
        names << QStringLiteral("@p%1").arg(i);
    }
    QString quoted = text;
    quoted.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
    return sets.join(u' ') + QStringLiteral(" PREPARE s FROM '%1'; EXECUTE s USING %2; DEALLOCATE PREPARE s;")
                                 .arg(quoted, names.join(QStringLiteral(", ")));
}

// One line of the list bench.sh reads: name, a tab, the client script.
inline void printClientScript(const char *name, const QString &sql, const QVariantList &values)
{
    std::printf("%s\t%s\n", name, qPrintable(clientScript(sql, values)));
}

// One statement prepared once; values bound by name in the order of the text.
class Bare {
public:
    Bare(kit::Connection &conn, const QString &text) : m_q(conn.database())
    {
        const auto p = kit::sqltext::preparePlaceholders(text);
        m_names = p.names;
        m_q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        if (!m_q.prepare(p.text)) throw kit::DbError(m_q.lastError().text(), text);
    }
    QSqlQuery &exec(const QVariantMap &values)
    {
        for (int i = 0; i < m_names.size(); ++i) m_q.bindValue(i, kit::Connection::bindable(values.value(m_names[i])));
        if (!m_q.exec()) throw kit::DbError(m_q.lastError().text());
        return m_q;
    }

private:
    QSqlQuery m_q;
    QStringList m_names;
};

} // namespace benchsupport
