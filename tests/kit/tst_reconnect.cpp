// A connection the server dropped is opened again at the next statement
// outside a transaction, with the session settings pinned again; work cut
// inside a transaction is run again whole on the new connection.
#include "kit/db/connection.h"
#include "kit/db/dberror.h"
#include "kit/db/retry.h"
#include "kit/db/rowstore.h"
#include "kit/db/sqlquery.h"
#include "kit/db/transaction.h"
#include "support/testdb.h"

#include <QApplication>
#include <QSqlQuery>
#include <QTest>

#include <memory>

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

    // A read sent ahead (a window goes on while the server works) and any
    // statement after it: each gets its own rows, the sent one whole.
    void sentAheadNeverCrossesAnotherStatement_data()
    {
        QTest::addColumn<QString>("statement");
        for (const char *s : {"exec", "write with values", "select", "query dataset", "transaction", "sent again", "taken first"})
            QTest::newRow(s) << QString::fromLatin1(s);
    }
    void sentAheadNeverCrossesAnotherStatement()
    {
        QFETCH(QString, statement);
        for (const char *v : {"Ğ-ış", "şöç", "ÇÜ"}) conn().exec(QStringLiteral("INSERT INTO reconnect_probe (V) VALUES (:V)"), {QString::fromUtf8(v)});
        const auto sent = conn().sendAhead(QStringLiteral("SELECT V, SN * 2 AS D FROM reconnect_probe ORDER BY SN"));
        if (statement == u"taken first") QCOMPARE(sent->rows().size(), 3);
        QString read;
        if (statement == u"exec") {
            read = conn().scalar(QStringLiteral("SELECT V FROM reconnect_probe WHERE V = :V"), {QStringLiteral("şöç")}).toString();
        } else if (statement == u"write with values") {
            if (conn().execAffected(QStringLiteral("UPDATE reconnect_probe SET V = :V WHERE V = :OLD"),
                                    {QStringLiteral("yeni"), QStringLiteral("şöç")}) == 1)
                read = QStringLiteral("şöç");
        } else if (statement == u"select") {
            QSqlQuery q = conn().select(QStringLiteral("SELECT V FROM reconnect_probe WHERE V = :V"), {QStringLiteral("şöç")});
            if (q.next()) read = q.value(0).toString();
        } else if (statement == u"query dataset") {
            SqlQuery q(&conn(), QStringLiteral("probe"), QStringLiteral("SELECT V FROM reconnect_probe WHERE V = :V"));
            q.setParam(QStringLiteral("V"), QStringLiteral("şöç"));
            q.open();
            read = q[QStringLiteral("V")].asString();
        } else if (statement == u"transaction") {
            Transaction tx(conn());
            read = conn().scalar(QStringLiteral("SELECT V FROM reconnect_probe WHERE V = 'şöç' FOR UPDATE")).toString();
            tx.commit();
        } else if (statement == u"sent again") {
            const auto second = conn().sendAhead(QStringLiteral("SELECT V FROM reconnect_probe WHERE V = 'şöç'"));
            read = second->rows().value(0, 0).toString();
        } else {
            read = QStringLiteral("şöç");
        }
        QCOMPARE(read, QStringLiteral("şöç"));
        const RowStore &rows = sent->rows();
        QCOMPARE(rows.size(), 3);
        QStringList got;
        for (int r = 0; r < rows.size(); ++r) got << rows.value(r, 0).toString();
        QCOMPARE(got, (QStringList{"Ğ-ış", "şöç", "ÇÜ"}));
        QCOMPARE(rows.value(0, 1).toLongLong() % 2, 0);
    }

    // Inside a transaction a read is not sent ahead: it runs at once, in the
    // transaction, and sees its rows.
    void sentAheadInATransactionRunsAtOnce()
    {
        Transaction tx(conn());
        conn().exec(QStringLiteral("INSERT INTO reconnect_probe (V) VALUES ('içeride')"));
        const auto sent = conn().sendAhead(QStringLiteral("SELECT V FROM reconnect_probe"));
        conn().exec(QStringLiteral("INSERT INTO reconnect_probe (V) VALUES ('sonra')"));
        QCOMPARE(sent->rows().size(), 1);
        QCOMPARE(sent->rows().value(0, 0).toString(), QStringLiteral("içeride"));
        tx.rollback();
        QCOMPARE(rows(QStringLiteral("içeride")), 0);
    }

    // What goes wrong on the wire is told where the rows are taken, in the
    // server's words; the connection works again at the next statement.
    void sentAheadFailureIsToldWhereItIsTaken_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("statement refused") << QStringLiteral("refused");
        QTest::newRow("connection killed") << QStringLiteral("killed");
        QTest::newRow("connection closed") << QStringLiteral("closed");
        QTest::newRow("connection gone") << QStringLiteral("gone");
    }
    void sentAheadFailureIsToldWhereItIsTaken()
    {
        QFETCH(QString, how);
        std::shared_ptr<SentSelect> sent;
        if (how == u"refused") {
            sent = conn().sendAhead(QStringLiteral("SELECT YOK_BOYLE FROM reconnect_probe"));
        } else if (how == u"gone") {   // a connection of its own, ended with the rows on the wire
            auto own = std::make_unique<Connection>(QStringLiteral("own"));
            QVERIFY(own->open(conn().params()));
            sent = own->sendAhead(QStringLiteral("SELECT SLEEP(1), V FROM reconnect_probe"));
        } else {
            const qint64 id = connectionId();
            conn().exec(QStringLiteral("INSERT INTO reconnect_probe (V) VALUES ('önce')"));
            sent = conn().sendAhead(QStringLiteral("SELECT SLEEP(1), V FROM reconnect_probe"));
            if (how == u"killed") kill(id);   // while the server works on it
            else conn().close();
        }
        try {
            sent->rows();
            QFAIL("rows of a failed read were handed over");
        } catch (const DbError &e) {
            if (how == u"killed") QVERIFY2(Connection::isConnectionLost(e.code()), qPrintable(e.message()));
            else QVERIFY2(e.message().contains(how == u"refused" ? QStringLiteral("YOK_BOYLE") : QStringLiteral("kapandı")), qPrintable(e.message()));
        }
        if (how == u"closed") QVERIFY(conn().open(conn().params()));
        conn().exec(QStringLiteral("INSERT INTO reconnect_probe (V) VALUES ('sonra')"));
        QCOMPARE(rows(QStringLiteral("sonra")), 1);
    }

    // A read sent behind another one still on the wire: the server runs them
    // in turn. A refused one does not take the next one's rows; a connection
    // lost under the first takes the one behind it too, and the connection
    // works again at the next statement.
    void sentAheadBehindAnother_data()
    {
        QTest::addColumn<QString>("first");
        QTest::newRow("after one that runs") << QStringLiteral("SELECT V FROM reconnect_probe ORDER BY SN");
        QTest::newRow("after one refused") << QStringLiteral("SELECT YOK_BOYLE FROM reconnect_probe");
        QTest::newRow("after one killed") << QStringLiteral("SELECT SLEEP(1), V FROM reconnect_probe");
    }
    void sentAheadBehindAnother()
    {
        QFETCH(QString, first);
        conn().exec(QStringLiteral("INSERT INTO reconnect_probe (V) VALUES ('ığüş')"));
        const qint64 id = connectionId();
        const auto ahead = conn().sendAhead(first);
        const auto behind = conn().sendAhead(QStringLiteral("SELECT V, 'arkada' FROM reconnect_probe"));
        const bool killed = first.contains(QStringLiteral("SLEEP"));
        if (killed) kill(id);
        // Taken behind first: the one ahead is read in on the way.
        try {
            const RowStore &rows = behind->rows();
            QVERIFY(!killed);
            QCOMPARE(rows.size(), 1);
            QCOMPARE(rows.value(0, 0).toString(), QStringLiteral("ığüş"));
            QCOMPARE(rows.value(0, 1).toString(), QStringLiteral("arkada"));
        } catch (const DbError &e) {
            QVERIFY2(killed && Connection::isConnectionLost(e.code()), qPrintable(e.message()));
        }
        try {
            QCOMPARE(ahead->rows().value(0, ahead->rows().columnCount() - 1).toString(), QStringLiteral("ığüş"));
            QVERIFY(first.contains(QStringLiteral("ORDER BY")));
        } catch (const DbError &e) {
            QVERIFY2(!first.contains(QStringLiteral("ORDER BY")), qPrintable(e.message()));
        }
        conn().exec(QStringLiteral("INSERT INTO reconnect_probe (V) VALUES ('sonra')"));
        QCOMPARE(rows(QStringLiteral("sonra")), 1);
    }

    // A list sent ahead opens with the rows the server sent for it (one
    // statement, not a second reading), the same as read at open; once its
    // text changed, it reads the new text's rows.
    void listSentAheadOpensWithItsRows()
    {
        for (const char *v : {"Ğ-ış", "şöç", "ÇÜ"}) conn().exec(QStringLiteral("INSERT INTO reconnect_probe (V) VALUES (:V)"), {QString::fromUtf8(v)});
        const QString text = QStringLiteral("SELECT SN, V FROM reconnect_probe ORDER BY SN");
        SqlQuery read(&conn(), QStringLiteral("read"), text);
        read.open();
        SqlQuery ahead(&conn(), QStringLiteral("ahead"), text);
        ahead.setPageRows(2);
        ahead.sendAhead();
        // Read in before the write runs: the list shows the table as sent.
        conn().exec(QStringLiteral("UPDATE reconnect_probe SET V = 'yeni' WHERE V = 'Ğ-ış'"));
        ahead.open();
        QCOMPARE(ahead.recordCount(), 2);
        QVERIFY(ahead.canFetchMore());
        ahead.fetchAll();
        QCOMPARE(ahead.recordCount(), 3);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 2; ++c) QCOMPARE(ahead.valueAt(r, c), read.valueAt(r, c));

        ahead.close();
        ahead.sendAhead();
        ahead.setSql(QStringLiteral("SELECT SN, V FROM reconnect_probe WHERE V = 'yeni'"));
        ahead.open();
        QCOMPARE(ahead.recordCount(), 1);
        QCOMPARE(ahead.valueAt(0, 1).toString(), QStringLiteral("yeni"));
    }

    // A list sent ahead for its first screen holds those rows at once; the
    // rest follows whole, whatever ran on the connection meanwhile (another
    // statement, another read sent ahead); closed before it came, the rows
    // left are dropped and the connection goes on.
    void listSentAheadShowsItsFirstScreenFirst_data()
    {
        QTest::addColumn<QString>("meanwhile");
        for (const char *m : {"nothing", "a statement", "a read sent ahead", "closed first"})
            QTest::newRow(m) << QString::fromLatin1(m);
    }
    void listSentAheadShowsItsFirstScreenFirst()
    {
        QFETCH(QString, meanwhile);
        for (const char *v : {"Ğ-ış", "şöç", "ÇÜ", "ığ", "Öz"})
            conn().exec(QStringLiteral("INSERT INTO reconnect_probe (V) VALUES (:V)"), {QString::fromUtf8(v)});
        const QString text = QStringLiteral("SELECT SN, V FROM reconnect_probe ORDER BY SN");
        SqlQuery read(&conn(), QStringLiteral("read"), text);
        read.open();
        SqlQuery list(&conn(), QStringLiteral("list"), text);
        list.sendAhead(2);
        list.open();
        QCOMPARE(list.recordCount(), 2);
        QVERIFY(list.canFetchMore());
        if (meanwhile == u"a statement") {
            QCOMPARE(conn().scalar(QStringLiteral("SELECT V FROM reconnect_probe WHERE V = :V"), {QStringLiteral("Öz")}).toString(),
                     QStringLiteral("Öz"));
        } else if (meanwhile == u"a read sent ahead") {
            const auto other = conn().sendAhead(QStringLiteral("SELECT COUNT(*) FROM reconnect_probe"));
            QCOMPARE(other->rows().value(0, 0).toInt(), 5);
        } else if (meanwhile == u"closed first") {
            list.close();
            QCOMPARE(rows(QStringLiteral("ığ")), 1);
            list.open();   // read anew, every row
            QVERIFY(!list.canFetchMore());
        }
        list.fetchAll();
        QVERIFY(!list.canFetchMore());
        QCOMPARE(list.recordCount(), 5);
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 2; ++c) QCOMPARE(list.valueAt(r, c), read.valueAt(r, c));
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
