// A connection the server dropped is opened again at the next statement
// outside a transaction, with the session settings pinned again; work cut
// inside a transaction is run again whole on the new connection.
#include "kit/db/connection.h"
#include "kit/db/dberror.h"
#include "kit/db/retry.h"
#include "kit/db/sqlquery.h"
#include "kit/db/transaction.h"
#include "support/testdb.h"

#include <QApplication>
#include <QSqlQuery>
#include <QTest>

using namespace kit;

class TestReconnect : public QObject {
    Q_OBJECT
    Connection &conn() { return *Connection::defaultConnection(); }
    Connection admin{QStringLiteral("admin")};

    qint64 connectionId() { return conn().scalar(QStringLiteral("SELECT CONNECTION_ID()")).toLongLong(); }
    // What a second workstation (or the server's administrator) does.
    void kill(qint64 id) { admin.exec(QStringLiteral("KILL CONNECTION :ID"), {id}); }
    int rows(const QString &v)
    {
        return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM reconnect_probe WHERE V = :V"), {v}).toInt();
    }
    QStringList sessionSettings()
    {
        QSqlQuery q = conn().exec(QStringLiteral("SELECT @@session.sql_mode, @@session.time_zone, @@character_set_client, "
                                                 "@@character_set_connection, @@collation_connection, @@character_set_results"));
        QStringList s;
        if (q.next())
            for (int i = 0; i < 6; ++i) s << q.value(i).toString();
        return s;
    }

private slots:
    void initTestCase()
    {
        auto p = testsupport::TestDatabase::serverParams();
        p.database = conn().databaseName();
        QVERIFY2(admin.open(p), qPrintable(admin.lastError()));
        conn().exec(QStringLiteral("CREATE TABLE reconnect_probe (SN INT AUTO_INCREMENT PRIMARY KEY, V VARCHAR(20)) ENGINE=InnoDB"));
    }
    void init() { conn().exec(QStringLiteral("DELETE FROM reconnect_probe")); }

    void nextStatementWorks_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::newRow("exec") << QStringLiteral("exec");
        QTest::newRow("write with values") << QStringLiteral("write");
        QTest::newRow("select") << QStringLiteral("select");
        QTest::newRow("query dataset") << QStringLiteral("query");
        QTest::newRow("query dataset run before") << QStringLiteral("kept query");
        QTest::newRow("transaction") << QStringLiteral("transaction");
    }
    void nextStatementWorks()
    {
        QFETCH(QString, statement);
        conn().exec(QStringLiteral("INSERT INTO reconnect_probe (V) VALUES ('Ğ-ış')"));
        const QStringList settings = sessionSettings();
        SqlQuery kept(&conn(), QStringLiteral("probe"), QStringLiteral("SELECT V FROM reconnect_probe WHERE V = :V"));
        kept.setParam(QStringLiteral("V"), QStringLiteral("Ğ-ış"));
        // Run once on the session about to be killed, so the list was read there before.
        if (statement == u"kept query") kept.open();
        const qint64 before = connectionId();
        kill(before);

        QString read;
        if (statement == u"exec") {
            read = conn().scalar(QStringLiteral("SELECT V FROM reconnect_probe WHERE V = :V"), {QStringLiteral("Ğ-ış")}).toString();
        } else if (statement == u"write") {
            const int n = conn().execAffected(QStringLiteral("UPDATE reconnect_probe SET V = :V WHERE V = :OLD"),
                                              {QStringLiteral("Ğ-ış 2"), QStringLiteral("Ğ-ış")});
            if (n == 1) read = QStringLiteral("Ğ-ış");
        } else if (statement == u"select") {
            QSqlQuery q = conn().select(QStringLiteral("SELECT V FROM reconnect_probe WHERE V = :V"), {QStringLiteral("Ğ-ış")});
            if (q.next()) read = q.value(0).toString();
        } else if (statement == u"query" || statement == u"kept query") {
            kept.close();
            kept.open();
            read = kept[QStringLiteral("V")].asString();
        } else {
            Transaction tx(conn());
            read = conn().scalar(QStringLiteral("SELECT V FROM reconnect_probe FOR UPDATE")).toString();
            tx.commit();
        }
        QCOMPARE(read, QStringLiteral("Ğ-ış"));
        QVERIFY(connectionId() != before);
        QCOMPARE(sessionSettings(), settings);
    }

    void transactionKilledMidwayRunsAgainWhole()
    {
        int runs = 0;
        runInTransaction(conn(), [&] {
            ++runs;
            conn().exec(QStringLiteral("INSERT INTO reconnect_probe (V) VALUES ('first')"));
            if (runs == 1) kill(connectionId());
            conn().exec(QStringLiteral("INSERT INTO reconnect_probe (V) VALUES (:V)"), {QStringLiteral("second")});
        });
        QCOMPARE(runs, 2);
        QCOMPARE(rows(QStringLiteral("first")), 1);
        QCOMPARE(rows(QStringLiteral("second")), 1);
    }

    // The commit of a dropped connection may have been made or not: it is
    // never repeated, the user reads the error, and the connection works again.
    void commitCutIsNotRepeated()
    {
        int runs = 0;
        try {
            runInTransaction(conn(), [&] {
                ++runs;
                conn().exec(QStringLiteral("INSERT INTO reconnect_probe (V) VALUES ('cut')"));
                kill(connectionId());
            });
            QFAIL("the commit on a dropped connection succeeded");
        } catch (const DbError &e) {
            QVERIFY2(Connection::isConnectionLost(e.code()), qPrintable(e.message()));
        }
        QCOMPARE(runs, 1);
        QCOMPARE(rows(QStringLiteral("cut")), 0);   // killed before its commit: the server rolled it back
    }
};

ARVELON_DB_TEST_MAIN(TestReconnect)
#include "tst_reconnect.moc"
