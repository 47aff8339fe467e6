// Statement splitting and placeholder finding: values must never end up in SQL text.
#include "kit/db/sqltext.h"

#include <QTest>

using namespace kit::sqltext;

class TestSqlText : public QObject {
    Q_OBJECT
private slots:
    void placeholders_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("plain") << "select * from t where A=:A and B = :b_2" << "select * from t where A=? and B = ?"
                               << QStringList{"A", "b_2"};
        QTest::newRow("repeat") << ":X+:X" << "?+?" << QStringList{"X", "X"};
        QTest::newRow("quoted colon") << "select ':A', \":B\", `:C` from t where x=:D"
                                      << "select ':A', \":B\", `:C` from t where x=?" << QStringList{"D"};
        QTest::newRow("escaped quote") << "select 'it''s :A' , 'a\\':B' where y=:E"
                                       << "select 'it''s :A' , 'a\\':B' where y=?" << QStringList{"E"};
        QTest::newRow("assignment and time") << "set @a:=1; select '12:30', @a where z=:Z"
                                             << "set @a:=1; select '12:30', @a where z=?" << QStringList{"Z"};
        QTest::newRow("comments") << "select 1 -- :A\n, /* :B */ :C # :D\n" << "select 1 -- :A\n, /* :B */ ? # :D\n"
                                  << QStringList{"C"};
        QTest::newRow("qualified names stay") << "insert into t (t.A) values (:A)" << "insert into t (t.A) values (?)"
                                              << QStringList{"A"};
    }
    void placeholders()
    {
        QFETCH(QString, sql);
        QFETCH(QString, text);
        QFETCH(QStringList, names);
        const auto p = preparePlaceholders(sql);
        QCOMPARE(p.text, text);
        QCOMPARE(p.names, names);
    }

    void splitting()
    {
        const QString script = QStringLiteral(
            "-- a comment; with a semicolon\nCREATE TABLE a (x VARCHAR(5) DEFAULT ';');\n"
            "INSERT INTO a VALUES ('x;y'); /* ; */\n\n  SET @T=:T;SELECT @T;\n-- tail only\n");
        const QStringList s = splitStatements(script);
        QCOMPARE(s.size(), 4);
        QVERIFY(s[0].endsWith(QStringLiteral("DEFAULT ';')")));
        QCOMPARE(s[1], QStringLiteral("INSERT INTO a VALUES ('x;y')"));
        QCOMPARE(s[3], QStringLiteral("SELECT @T"));
        QVERIFY(isQuery(s[3]));
        QVERIFY(!isQuery(s[1]));
        QVERIFY(isQuery(QStringLiteral("  (select 1)")));
    }
    // As the mariadb client reads a script: a DELIMITER line changes what ends a statement, so a
    // compound statement is sent whole; a word beginning a line inside a statement is no directive.
    void splittingAtAnotherDelimiter()
    {
        const QString script = QStringLiteral(
            "SET @a = 1;\n-- a compound one\nDELIMITER //\nBEGIN NOT ATOMIC\n  SET @b = ';';\n"
            "  SET @c = 2;\nEND //\n  delimiter ;\nSELECT 1\nDELIMITERS;\nSELECT 2;");
        const QStringList s = splitStatements(script);
        QCOMPARE(s.size(), 4);
        QCOMPARE(s[0], QStringLiteral("SET @a = 1"));
        QCOMPARE(s[1], QStringLiteral("BEGIN NOT ATOMIC\n  SET @b = ';';\n  SET @c = 2;\nEND"));
        QCOMPARE(s[2], QStringLiteral("SELECT 1\nDELIMITERS"));
        QCOMPARE(s[3], QStringLiteral("SELECT 2"));
    }
};

QTEST_GUILESS_MAIN(TestSqlText)
#include "tst_sqltext.moc"
