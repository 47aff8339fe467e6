#pragma once
// What the seed program and the benchmarks share: the server they talk to,
// the bare time of what the program sends, peak memory, and the closing table.
//
// The server comes from the same environment as the tests (ARVELON_TEST_DB_HOST,
// _PORT, _USER, _PASSWORD, as scripts/bench.sh and ./test export them); the
// seeded period database is named by ARVELON_BENCH_DB.
//
// Each case is timed twice: as the program does it (Google Benchmark, median
// of five repetitions) and bare, as the server's own time for the same
// statements from its statement profile (SHOW PROFILES), the bare runs
// interleaved with the program's runs so both meet the same load. The case is run once with the
// server's general log on, so its statements are exactly what the program
// sent with the values it bound; they are run again in a session of their
// own on the client library (prepared, every row fetched, nothing
// converted), inside a transaction that is rolled back, so a save leaves
// nothing behind (the program's own BEGIN and COMMIT are left out, which
// only makes the bare time smaller). The peak memory of a case is taken in a
// process of its own (VmHWM), beside the size of its rows as text.
#include "kit/db/connection.h"
#include "kit/db/dberror.h"
#include "kit/db/sqltext.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <benchmark/benchmark.h>
#include <mysql.h>
#include <mysqld_error.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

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

// The offscreen platform says it cannot raise a window or pass on size hints
// each time a window is shown: those notices are left out of the output.
inline void hideOffscreenNotices()
{
    static const QtMessageHandler qtDefault = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext &context, const QString &text) {
            if (!text.startsWith(QLatin1String("This plugin does not support"))) qtDefault(type, context, text);
        });
}

inline void skip(const char *binary, const QString &why)
{
    std::fprintf(stderr, "%s: skipped: %s\n", binary, qPrintable(why));
}

inline double median(std::vector<double> v)
{
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// ------------------------------------------------------------------ statements listed for bench.sh

// The benchmarks that time their own loops list their statements for
// scripts/bench.sh (--print-client-sql), which takes the server's own time
// for each in one mariadb session.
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

// ------------------------------------------------------------------ cases

// One thing the program does, made ready (untimed) by the case's factory.
class Runner {
public:
    virtual ~Runner() = default;
    virtual void once() = 0;
    virtual double rows() const { return -1; }   // the rows the case lists, -1 when it lists none
    // What a case that times a part of once() itself measured in the last
    // run (ms); see Case::ownTime.
    virtual double timedMs() const { return -1; }
};

struct Case {
    std::string name;
    std::function<std::unique_ptr<Runner>()> make;
    bool peak = false;   // peak memory measured in a process of its own
    // The program's time is what the runner measures of each run (timedMs:
    // until the first rows are drawn, the longest stall), not the run's whole.
    bool ownTime = false;
};

struct Figures {
    double rows = -1;
    double programMs = -1;
    double bareMs = -1;     // the server's own time
    double sessionMs = -1;  // the same statements in one client-library session, wall time
    double peakMb = -1;
    double baseMb = -1;     // the process before the case
    double rawMb = -1;      // the rows as text
    int statements = -1;    // statements the program sent
    QString note;
    QStringList replay;     // those statements, with their values
    std::vector<double> bareRuns, sessionRuns;
};

inline std::map<std::string, Figures> &figures()
{
    static std::map<std::string, Figures> f;
    return f;
}

// ------------------------------------------------------------------ the bare statements

// A session of its own on the client library, with the server's statement
// profile on. Throws DbError with the server's text.
class BareSession {
public:
    BareSession(const kit::Connection::Params &p, kit::Connection &program) : m_mysql(mysql_init(nullptr))
    {
        mysql_options(m_mysql, MYSQL_SET_CHARSET_NAME, "utf8mb4");
        if (!mysql_real_connect(m_mysql, qPrintable(p.host), qPrintable(p.user), qPrintable(p.password),
                                qPrintable(p.database), unsigned(p.port), nullptr, CLIENT_MULTI_STATEMENTS))
            fail();
        // The program's session settings, so the server does the same work.
        QSqlQuery s = program.exec(QStringLiteral("SELECT @@collation_connection, @@sql_mode, @@time_zone"));
        s.next();
        query(QStringLiteral("SET NAMES utf8mb4 COLLATE '%1', sql_mode = '%2', time_zone = '%3', profiling = 1")
                  .arg(s.value(0).toString(), s.value(1).toString(), s.value(2).toString())
                  .toUtf8());
    }
    ~BareSession() { mysql_close(m_mysql); }
    BareSession(const BareSession &) = delete;
    BareSession &operator=(const BareSession &) = delete;

    // A statement for its effect; its rows, if any, are read and dropped.
    void query(const QByteArray &sql)
    {
        if (mysql_real_query(m_mysql, sql.constData(), static_cast<unsigned long>(sql.size()))) fail();
        drain();
    }

    // What the program sent while `op` ran, in order (on any connection but
    // this one: the window opens its own at the login).
    QStringList capture(const std::function<void()> &op)
    {
        const QList<QByteArray> before = rowValues("SELECT @@global.general_log, @@global.log_output");
        query("SET GLOBAL log_output = 'TABLE'");
        query("TRUNCATE TABLE mysql.general_log");
        query("SET GLOBAL general_log = 1");
        try {
            op();
        } catch (...) {
            query("SET GLOBAL general_log = " + before.value(0));
            throw;
        }
        query("SET GLOBAL general_log = 0");
        QStringList statements;
        const QByteArray sql = "SELECT argument FROM mysql.general_log WHERE command_type IN ('Query', 'Execute') "
                               "AND thread_id <> " + QByteArray::number(mysql_thread_id(m_mysql));
        if (mysql_real_query(m_mysql, sql.constData(), static_cast<unsigned long>(sql.size()))) fail();
        MYSQL_RES *res = mysql_store_result(m_mysql);
        static const QRegularExpression control(QStringLiteral("^\\s*(BEGIN|START TRANSACTION|COMMIT|ROLLBACK)\\b"),
                                                QRegularExpression::CaseInsensitiveOption);
        while (MYSQL_ROW row = mysql_fetch_row(res)) {
            const unsigned long *len = mysql_fetch_lengths(res);
            const QString text = QString::fromUtf8(row[0], qsizetype(len[0]));
            if (!control.match(text).hasMatch()) statements << text;
        }
        mysql_free_result(res);
        query("SET GLOBAL log_output = '" + before.value(1) + "', GLOBAL general_log = " + before.value(0));
        return statements;
    }

    // Runs the statements once in a transaction that is rolled back; gives
    // the server's time and the session's wall time.
    std::pair<double, double> run(const QStringList &statements)
    {
        query("SET profiling_history_size = 0");
        query("SET profiling_history_size = 100");
        query("START TRANSACTION");
        QElapsedTimer clock;
        clock.start();
        try {
            for (const QString &s : statements) execute(s);
        } catch (...) {
            query("ROLLBACK");   // a failed replay must not keep its locks
            throw;
        }
        const double session = double(clock.nsecsElapsed()) / 1e6;
        query("ROLLBACK");
        // Profiled: the history size, START, the statements, ROLLBACK; the
        // history holds the last hundred, so a long run loses its head.
        const std::vector<double> d = profile();
        double server = 0;
        for (size_t k = d.size() < 100 ? 2 : 0; k + 1 < d.size(); ++k) server += d[k];
        return {server, session};
    }

    // The size of the statements' rows as text, in bytes.
    qint64 rawBytes(const QStringList &statements)
    {
        qint64 bytes = 0;
        query("START TRANSACTION");
        for (const QString &s : statements) {
            const QByteArray sql = s.toUtf8();
            if (mysql_real_query(m_mysql, sql.constData(), static_cast<unsigned long>(sql.size()))) fail();
            do {
                MYSQL_RES *res = mysql_use_result(m_mysql);
                if (!res) continue;
                const unsigned int n = mysql_num_fields(res);
                while (mysql_fetch_row(res)) {
                    const unsigned long *len = mysql_fetch_lengths(res);
                    for (unsigned int c = 0; c < n; ++c) bytes += qint64(len[c]);
                }
                mysql_free_result(res);
            } while (mysql_next_result(m_mysql) == 0);
        }
        query("ROLLBACK");
        return bytes;
    }

    // The durations (ms) of the statements profiled since the history was reset.
    std::vector<double> profile()
    {
        std::vector<double> out;
        for (const QByteArray &d : columnValues("SHOW PROFILES", 1)) out.push_back(d.toDouble() * 1000.0);
        return out;
    }

private:
    [[noreturn]] void fail() { throw kit::DbError(QString::fromUtf8(mysql_error(m_mysql))); }

    void drain()
    {
        do {
            if (MYSQL_RES *res = mysql_store_result(m_mysql)) mysql_free_result(res);
        } while (mysql_next_result(m_mysql) == 0);
    }

    // Prepared (as the program's reads are) and every row fetched without
    // converting a value; what cannot be prepared runs as text.
    void execute(const QString &statement)
    {
        const QByteArray sql = statement.toUtf8();
        MYSQL_STMT *stmt = mysql_stmt_init(m_mysql);
        if (mysql_stmt_prepare(stmt, sql.constData(), static_cast<unsigned long>(sql.size()))) {
            const unsigned int err = mysql_stmt_errno(stmt);
            const QString text = QString::fromUtf8(mysql_stmt_error(stmt));
            mysql_stmt_close(stmt);
            if (err == ER_UNSUPPORTED_PS) return query(sql);
            throw kit::DbError(text, statement);
        }
        if (mysql_stmt_execute(stmt)) {
            const QString text = QString::fromUtf8(mysql_stmt_error(stmt));
            mysql_stmt_close(stmt);
            throw kit::DbError(text, statement);
        }
        if (mysql_stmt_field_count(stmt) > 0)
            while (mysql_stmt_fetch(stmt) != MYSQL_NO_DATA) {
            }
        mysql_stmt_close(stmt);
    }

    QList<QByteArray> columnValues(const QByteArray &sql, unsigned int col)
    {
        if (mysql_real_query(m_mysql, sql.constData(), static_cast<unsigned long>(sql.size()))) fail();
        QList<QByteArray> out;
        MYSQL_RES *res = mysql_store_result(m_mysql);
        while (MYSQL_ROW row = mysql_fetch_row(res)) out << QByteArray(row[col]);
        mysql_free_result(res);
        return out;
    }

    QList<QByteArray> rowValues(const QByteArray &sql)
    {
        if (mysql_real_query(m_mysql, sql.constData(), static_cast<unsigned long>(sql.size()))) fail();
        QList<QByteArray> out;
        MYSQL_RES *res = mysql_store_result(m_mysql);
        if (MYSQL_ROW row = mysql_fetch_row(res))
            for (unsigned int c = 0; c < mysql_num_fields(res); ++c) out << QByteArray(row[c]);
        mysql_free_result(res);
        return out;
    }

    MYSQL *m_mysql;
};

// ------------------------------------------------------------------ memory

// A figure of /proc/self/status in MB (VmRSS now, VmHWM the peak).
inline double statusMb(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(int(std::strlen(key)) + 1).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

// The child's side: makes the case, runs it once and prints its memory.
inline int runForPeak(const std::vector<Case> &cases, const std::string &name)
{
    for (const Case &c : cases) {
        if (c.name != name) continue;
        const double base = statusMb("VmRSS:");
        auto r = c.make();
        r->once();
        std::printf("peak %.1f %.1f\n", statusMb("VmHWM:"), base);
        return 0;
    }
    return 2;
}

// The parent's side: the case in a process of its own.
inline void measurePeak(const Case &c, Figures &f)
{
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--peak"), QString::fromStdString(c.name)});
    if (!p.waitForFinished(-1)) return;
    const QList<QByteArray> words = p.readAllStandardOutput().trimmed().split('\n').last().split(' ');
    if (words.value(0) != "peak") {
        f.note = QStringLiteral("peak run failed");
        return;
    }
    f.peakMb = words.value(1).toDouble();
    f.baseMb = words.value(2).toDouble();
}

// ------------------------------------------------------------------ running

// Keeps the median of each case's repetitions for the closing table.
class TableReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs) {
            if (r.aggregate_name != "median") continue;
            Figures &f = figures()[r.run_name.function_name];
            f.programMs = r.GetAdjustedRealTime();
            const auto rows = r.counters.find("rows");
            if (rows != r.counters.end()) f.rows = rows->second;
        }
    }
};

inline void printTable(const std::vector<Case> &cases)
{
    auto num = [](double v, int decimals) { return v < 0 ? QStringLiteral("-") : QString::number(v, 'f', decimals); };
    std::printf("\n%-32s %7s %11s %9s %6s %11s %6s %8s %8s %7s\n", "case", "rows", "program ms", "bare ms", "ratio",
                "session ms", "stmts", "peak MB", "base MB", "raw MB");
    for (const Case &c : cases) {
        const Figures &f = figures()[c.name];
        const double ratio = f.programMs > 0 && f.bareMs > 0 ? f.programMs / f.bareMs : -1;
        std::printf("%-32s %7s %11s %9s %6s %11s %6s %8s %8s %7s %s\n", c.name.c_str(), qPrintable(num(f.rows, 0)),
                    qPrintable(num(f.programMs, 1)), qPrintable(num(f.bareMs, 1)), qPrintable(num(ratio, 2)),
                    qPrintable(num(f.sessionMs, 1)), qPrintable(num(f.statements, 0)), qPrintable(num(f.peakMb, 0)),
                    qPrintable(num(f.baseMb, 0)), qPrintable(num(f.rawMb, 1)), qPrintable(f.note));
    }
    std::printf("\nbare: the server's own time for the program's statements (statement profile); ratio = program / bare.\n"
                "session: the same statements in one client-library session (prepared, rows fetched, nothing converted).\n"
                "peak: the process's peak resident memory with the case done once in a process of its own;\n"
                "base: the same process before the case; raw: the case's rows as text.\n");
}

// Measures every case: bare times and peaks first, then the program's own
// runs under Google Benchmark, then the table. `--peak NAME` is the child's
// side of a peak measurement.
inline int runCases(int argc, char **argv, kit::Connection &conn, const std::vector<Case> &cases)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--peak") == 0) return runForPeak(cases, argv[i + 1]);
    std::regex filter(".");   // the cases Google Benchmark's filter chooses
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--benchmark_filter=", 19) == 0) filter = std::regex(argv[i] + 19);
    benchmark::Initialize(&argc, argv);
    std::vector<Case> chosen;
    for (const Case &c : cases)
        if (std::regex_search(c.name, filter)) chosen.push_back(c);

    // What each case sends, its size and its peak, before the runs.
    static std::unique_ptr<BareSession> bare;
    bare = std::make_unique<BareSession>(serverParams(), conn);
    for (const Case &c : chosen) {
        Figures &f = figures()[c.name];
        try {
            auto r = c.make();
            r->once();   // what is read once and kept stays out of the capture
            f.replay = bare->capture([&] { r->once(); });
            f.statements = int(f.replay.size());
            if (c.peak) f.rawMb = double(bare->rawBytes(f.replay)) / (1024.0 * 1024.0);
        } catch (const kit::DbError &e) {
            f.note = QStringLiteral("bare: ") + e.message();
        }
        if (c.peak) measurePeak(c, f);
    }

    // The program's runs with bare runs among them. One runner per case,
    // kept over its repetitions and dropped before the next case.
    static std::unique_ptr<Runner> current;
    static std::string currentName;
    for (const Case &c : chosen) {
        benchmark::internal::Benchmark *b = benchmark::RegisterBenchmark(c.name.c_str(),
                                     [c](benchmark::State &state) {
                                         Figures &f = figures()[c.name];
                                         try {
                                             if (currentName != c.name) {
                                                 current.reset();
                                                 current = c.make();
                                                 currentName = c.name;
                                             }
                                             // Up to ten bare runs, spread among the program's runs
                                             // (the clock paused): on a shared machine the server's
                                             // speed changes from moment to moment, so both times
                                             // are taken in the same moments.
                                             const auto every = std::max<benchmark::IterationCount>(1, state.max_iterations / 10);
                                             benchmark::IterationCount i = 0;
                                             for (auto _ : state) {
                                                 current->once();
                                                 if (c.ownTime) state.SetIterationTime(current->timedMs() / 1000.0);
                                                 if (i++ % every != 0 || f.replay.isEmpty()) continue;
                                                 state.PauseTiming();
                                                 const auto [server, session] = bare->run(f.replay);
                                                 f.bareRuns.push_back(server);
                                                 f.sessionRuns.push_back(session);
                                                 state.ResumeTiming();
                                             }
                                             if (current->rows() >= 0) state.counters["rows"] = current->rows();
                                         } catch (const std::exception &e) {
                                             state.SkipWithError(e.what());
                                         }
                                     });
        if (c.ownTime) b->UseManualTime();
        else b->UseRealTime();
        b->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
    }
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    current.reset();
    bare.reset();
    for (auto &[name, f] : figures()) {
        f.bareMs = median(f.bareRuns);
        f.sessionMs = median(f.sessionRuns);
    }
    benchmark::Shutdown();
    printTable(chosen);
    return 0;
}

} // namespace benchsupport
