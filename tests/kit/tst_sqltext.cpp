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
};

QTEST_GUILESS_MAIN(TestSqlText)
#include "tst_sqltext.moc"
