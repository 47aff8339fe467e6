/*
 * Creates, fills and drops the database a test binary works on. Environment variables describe the
 * server; the constructor creates the database over m_admin, opens m_conn on it, runs the schema
 * and then the seed, and makes m_conn the default connection. Workstation asks that default
 * connection for the database name, so a TestDatabase must exist before it. A failure during
 * set-up ends the process, because no test could run without the database.
 */
#include "support/testdb.h"

#include "kit/db/dberror.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace testsupport {

QString readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        std::exit(2);
    }
    return QString::fromUtf8(f.readAll());
}

kit::Connection::Params TestDatabase::serverParams()
{
    if (qEnvironmentVariable("ARVELON_TEST_DB_PORT").isEmpty()) {
        std::fprintf(stderr, "No test database server: run the tests through ./test\n");
        std::exit(2);
    }
    kit::Connection::Params p;
    p.host = qEnvironmentVariable("ARVELON_TEST_DB_HOST", QStringLiteral("127.0.0.1"));
    p.port = qEnvironmentVariable("ARVELON_TEST_DB_PORT").toInt();
    p.user = qEnvironmentVariable("ARVELON_TEST_DB_USER");
    p.password = qEnvironmentVariable("ARVELON_TEST_DB_PASSWORD");
    return p;
}

TestDatabase::TestDatabase()
{
    const QString app = QFileInfo(QCoreApplication::applicationFilePath()).baseName();
    // The process id keeps binaries running side by side apart: "tst_sales" with pid 4711 gets
    // t_tst_sales_4711.
    m_name = QStringLiteral("t_%1_%2").arg(app).arg(getpid());
    auto p = serverParams();
    if (!m_admin.open(p)) {
        std::fprintf(stderr, "test server: %s\n", qPrintable(m_admin.lastError()));
        std::exit(2);
    }
    try {
        // A run that ended without its destructor may have left a database of this name.
        m_admin.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(m_name));
        m_admin.exec(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4 COLLATE utf8mb4_turkish_ci").arg(m_name));
        p.database = m_name;
        // Thrown so that a failed open is reported by the same handler as a failed statement.
        if (!m_conn.open(p)) throw kit::DbError(m_conn.lastError());
        m_conn.runScript(readFile(QStringLiteral(ARVELON_SCHEMA_FILE)));
        m_conn.runScript(readFile(QStringLiteral(ARVELON_SEED_FILE)));
    } catch (const kit::DbError &e) {
        std::fprintf(stderr, "test database: %s\n%s\n", qPrintable(e.message()), qPrintable(e.statement().left(300)));
        std::exit(2);
    }
    kit::Connection::setDefaultConnection(&m_conn);
}

TestDatabase::~TestDatabase()
{
    m_conn.close();
    try {
        m_admin.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(m_name));
    } catch (const kit::DbError &e) {
        // An exception must not leave a destructor, so a failed drop is only reported.
        std::fprintf(stderr, "dropping %s: %s\n", qPrintable(m_name), qPrintable(e.message()));
    }
}

void TestDatabase::truncate(const QStringList &tables)
{
    // DELETE keeps the AUTO_INCREMENT counters, so new ids do not start at 1 again. The tables are
    // emptied in the order given, which matters where foreign keys link them.
    for (const QString &t : tables) m_conn.exec(QStringLiteral("DELETE FROM `%1`").arg(t));
}

Workstation::Workstation(const QString &name) : conn(name)
{
    auto p = TestDatabase::serverParams();
    p.database = kit::Connection::defaultConnection()->databaseName();
    if (!conn.open(p)) qFatal("second connection: %s", qPrintable(conn.lastError()));
}

bool waitForLockWait(kit::Connection &conn, int giveUpMs)
{
    // InnoDB fills its table of transactions afresh only when no one has
    // read it for a tenth of a second: it is asked less often than that.
    QDeadlineTimer giveUp(giveUpMs);
    for (;;) {
        const QVariant waiting = conn.scalar(
            QStringLiteral("SELECT COUNT(*) FROM information_schema.INNODB_TRX WHERE trx_state = 'LOCK WAIT'"));
        // The count is looked at before the deadline, so even a giveUpMs of 0 asks once.
        if (waiting.toInt() > 0) return true;
        if (giveUp.hasExpired()) return false;
        QTest::qWait(150);
    }
}

} // namespace testsupport
