// An operation that meets a deadlock or a lock wait timeout runs again whole,
// in a fresh transaction, a bounded number of times; any other error reaches
// the caller at once; inside a caller's transaction only the caller repeats.
// A row another workstation keeps locked stops a save for about ten seconds
// in all, never minutes: then the user reads that the record is being saved
// elsewhere, and nothing was written.
#include "kit/db/connection.h"
#include "kit/db/dberror.h"
#include "kit/db/retry.h"
#include "kit/db/transaction.h"
#include "support/testdb.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTest>

#include <mysqld_error.h>

using namespace kit;

class TestRetry : public QObject {
    Q_OBJECT
    Connection &conn() { return *Connection::defaultConnection(); }
    int count(const char *table) { return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toInt(); }

    // The next `times` inserts into retry_probe fail with error `code`, as the
    // server reports a deadlock; the counter is kept outside any transaction.
    void injectFaults(int code, int times)
    {
        conn().exec(QStringLiteral("DELETE FROM retry_fault"));
        conn().exec(QStringLiteral("INSERT INTO retry_fault (code, remaining) VALUES (:C, :N)"), {code, times});
    }
    int faultsLeft() { return conn().scalar(QStringLiteral("SELECT IFNULL(SUM(remaining), 0) FROM retry_fault")).toInt(); }

    // An operation of two writes; the second is the one that fails.
    void twoWrites(int &runs)
    {
        ++runs;
        conn().exec(QStringLiteral("INSERT INTO retry_log (V) VALUES ('first')"));
        conn().exec(QStringLiteral("INSERT INTO retry_probe (V) VALUES ('second')"));
    }

private slots:
    void initTestCase()
    {
        conn().exec(QStringLiteral("CREATE TABLE retry_log (SN INT AUTO_INCREMENT PRIMARY KEY, V VARCHAR(20)) ENGINE=InnoDB"));
        conn().exec(QStringLiteral("CREATE TABLE retry_probe (SN INT AUTO_INCREMENT PRIMARY KEY, V VARCHAR(20)) ENGINE=InnoDB"));
        conn().exec(QStringLiteral("CREATE TABLE retry_fault (code INT, remaining INT) ENGINE=MEMORY"));
        conn().exec(QStringLiteral(
            "CREATE TRIGGER retry_probe_fault BEFORE INSERT ON retry_probe FOR EACH ROW BEGIN "
            "DECLARE c INT DEFAULT NULL; "
            "SELECT code INTO c FROM retry_fault WHERE remaining > 0 LIMIT 1; "
            "IF c IS NOT NULL THEN "
            "UPDATE retry_fault SET remaining = remaining - 1; "
            "SIGNAL SQLSTATE '40001' SET MYSQL_ERRNO = c, MESSAGE_TEXT = 'injected'; "
            "END IF; END"));
    }
    void init()
    {
        for (const char *t : {"retry_log", "retry_probe", "retry_fault"}) conn().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
    }

    void runsAgainWhole_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("faults");
        QTest::addColumn<int>("runs");
        QTest::addColumn<bool>("written");
        QTest::newRow("no fault") << ER_LOCK_DEADLOCK << 0 << 1 << true;
        QTest::newRow("deadlock once") << ER_LOCK_DEADLOCK << 1 << 2 << true;
        QTest::newRow("lock wait timeout once") << ER_LOCK_WAIT_TIMEOUT << 1 << 2 << true;
        QTest::newRow("deadlock until the last attempt") << ER_LOCK_DEADLOCK << DefaultAttempts - 1 << DefaultAttempts << true;
        QTest::newRow("deadlock on every attempt") << ER_LOCK_DEADLOCK << DefaultAttempts + 1 << DefaultAttempts << false;
        QTest::newRow("lock wait timeout on every attempt")
            << ER_LOCK_WAIT_TIMEOUT << DefaultAttempts + 1 << DefaultAttempts << false;
        QTest::newRow("other error") << ER_DUP_ENTRY << 1 << 1 << false;
    }
    void runsAgainWhole()
    {
        QFETCH(int, code);
        QFETCH(int, faults);
        QFETCH(int, runs);
        QFETCH(bool, written);
        injectFaults(code, faults);
        int ran = 0;
        try {
            runInTransaction(conn(), [&] { twoWrites(ran); });
            QVERIFY(written);
        } catch (const DbError &e) {
            QVERIFY2(!written, qPrintable(e.message()));
            QCOMPARE(e.code(), code);
            // Past the last attempt the user reads that nothing was saved, in
            // Turkish, never the server's own words.
            if (code == ER_LOCK_DEADLOCK) QCOMPARE(e.message(), lockConflictText());
            else if (code == ER_LOCK_WAIT_TIMEOUT) QCOMPARE(e.message(), lockWaitText());
            else QVERIFY(e.message() != lockConflictText() && e.message() != lockWaitText());
        }
        QCOMPARE(ran, runs);
        QCOMPARE(faultsLeft(), faults - qMin(faults, runs));
        // A failed attempt leaves nothing: each write stands once or not at all.
        QCOMPARE(count("retry_log"), written ? 1 : 0);
        QCOMPARE(count("retry_probe"), written ? 1 : 0);
        QCOMPARE(conn().transactionDepth(), 0);
    }

    void returnsTheOperationsResult()
    {
        injectFaults(ER_LOCK_DEADLOCK, 1);
        int ran = 0;
        const QString last = runInTransaction(conn(), [&] {
            twoWrites(ran);
            return conn().scalar(QStringLiteral("SELECT MAX(SN) FROM retry_probe")).toString();
        });
        QCOMPARE(ran, 2);
        QCOMPARE(last, conn().scalar(QStringLiteral("SELECT SN FROM retry_probe")).toString());
    }

    // Inside a caller's transaction a deadlock undid the caller's work too:
    // the inner operation runs once and the caller's retry repeats it all.
    void insideATransactionTheCallerRepeats()
    {
        injectFaults(ER_LOCK_DEADLOCK, 1);
        int outerRuns = 0, innerRuns = 0;
        runInTransaction(conn(), [&] {
            ++outerRuns;
            conn().exec(QStringLiteral("INSERT INTO retry_log (V) VALUES ('outer')"));
            runInTransaction(conn(), [&] { twoWrites(innerRuns); });
        });
        QCOMPARE(outerRuns, 2);
        QCOMPARE(innerRuns, 2);
        QCOMPARE(count("retry_log"), 2);   // 'outer' and 'first', once each
        QCOMPARE(count("retry_probe"), 1);
    }

    // A real lock wait: another workstation holds the row; once it lets go,
    // the next attempt gets through.
    void lockWaitTimeoutFromTheServer()
    {
        conn().exec(QStringLiteral("INSERT INTO retry_log (SN, V) VALUES (1, 'held')"));
        auto p = testsupport::TestDatabase::serverParams();
        p.database = conn().databaseName();
        Connection other(QStringLiteral("other"));
        QVERIFY2(other.open(p), qPrintable(other.lastError()));
        Transaction holding(other);
        other.exec(QStringLiteral("SELECT * FROM retry_log WHERE SN = 1 FOR UPDATE"));

        const QVariant pinned = conn().scalar(QStringLiteral("SELECT @@SESSION.innodb_lock_wait_timeout"));
        conn().exec(QStringLiteral("SET SESSION innodb_lock_wait_timeout = 1"));
        const auto restore = qScopeGuard([&] {
            conn().exec(QStringLiteral("SET SESSION innodb_lock_wait_timeout = :T"), {pinned});
        });
        int ran = 0;
        runInTransaction(conn(), [&] {
            if (++ran == 2) holding.rollback();
            conn().exec(QStringLiteral("UPDATE retry_log SET V = 'changed' WHERE SN = 1"));
        });
        QCOMPARE(ran, 2);
        QCOMPARE(conn().scalar(QStringLiteral("SELECT V FROM retry_log WHERE SN = 1")).toString(), QStringLiteral("changed"));
    }

    // Another workstation holds the row through every attempt, on the
    // session's own lock wait (a connection opened as the program opens it):
    // the save gives up well within twenty seconds, in the user's words, and
    // what it wrote before it met the lock is gone.
    void heldRowGivesUpWithinTheBound()
    {
        conn().exec(QStringLiteral("INSERT INTO retry_log (SN, V) VALUES (1, 'held')"));
        testsupport::Workstation other(QStringLiteral("holder"));
        Transaction holding(other.conn);
        other.conn.exec(QStringLiteral("SELECT * FROM retry_log WHERE SN = 1 FOR UPDATE"));

        testsupport::Workstation saving(QStringLiteral("saving"));
        QCOMPARE(saving.conn.scalar(QStringLiteral("SELECT @@SESSION.innodb_lock_wait_timeout")).toInt(), LockWaitSeconds);
        int ran = 0;
        QString told;
        QElapsedTimer waited;
        waited.start();
        try {
            runInTransaction(saving.conn, [&] {
                ++ran;
                saving.conn.exec(QStringLiteral("INSERT INTO retry_probe (V) VALUES ('before the lock')"));
                saving.conn.exec(QStringLiteral("UPDATE retry_log SET V = 'changed' WHERE SN = 1"));
            });
        } catch (const DbError &e) {
            told = e.message();
            QCOMPARE(e.code(), ER_LOCK_WAIT_TIMEOUT);
        }
        QVERIFY2(waited.elapsed() < 20000, qPrintable(QString::number(waited.elapsed())));
        QCOMPARE(told, lockWaitText());
        QVERIFY(ran >= 1 && ran < DefaultAttempts);
        holding.rollback();
        QCOMPARE(count("retry_probe"), 0);
        QCOMPARE(conn().scalar(QStringLiteral("SELECT V FROM retry_log WHERE SN = 1")).toString(), QStringLiteral("held"));
    }
};

ARVELON_DB_TEST_MAIN(TestRetry)
#include "tst_retry.moc"
