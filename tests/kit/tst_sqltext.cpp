// Statement splitting and placeholder finding: values must never end up in SQL text.
#include "kit/db/sqltext.h"

#include <QRegularExpression>
#include <QTest>

using namespace kit::sqltext;

// Checks the SQL text functions purely on strings, with no database connection. Two of the tests
// are table driven: Qt Test calls the function with the `_data` suffix first, then runs the test
// of the same name once per row, where QFETCH reads the columns by name and type. The splitting
// tests instead each run one script that packs several cases together. Expected texts are compared
// in full almost everywhere, so a changed blank or line break in the output fails a row.
class TestSqlText : public QObject {
    Q_OBJECT
private slots:
    void placeholders_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("text");
        // One name per `?`, in the order the marks appear, because the marks themselves no longer
        // say which value belongs where.
        QTest::addColumn<QStringList>("names");
        QTest::newRow("plain") << "select * from t where A=:A and B = :b_2" << "select * from t where A=? and B = ?"
                               << QStringList{"A", "b_2"};
        // A repeated name is listed again rather than merged: two marks need two entries, or the
        // values after them would shift.
        QTest::newRow("repeat") << ":X+:X" << "?+?" << QStringList{"X", "X"};
        QTest::newRow("quoted colon") << "select ':A', \":B\", `:C` from t where x=:D"
                                      << "select ':A', \":B\", `:C` from t where x=?" << QStringList{"D"};
        // The SQL holds `'a\':B'`, where the backslash keeps the quote from closing the text. Read
        // otherwise, `:B` would become a placeholder and the next quote would open a text
        // swallowing `:E`.
        QTest::newRow("escaped quote") << "select 'it''s :A' , 'a\\':B' where y=:E"
                                       << "select 'it''s :A' , 'a\\':B' where y=?" << QStringList{"E"};
        // The colon of `:=` has no name after it, so it stays as an assignment.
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

    // A list read in its grid's order: the statement's own ORDER BY is found
    // where it orders the result (not in a subquery, a window, a text or a
    // comment) and replaced; where it has none, one goes before what must
    // follow it. Placeholders stay placeholders.
    void orderBy_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("terms");
        QTest::addColumn<QString>("ordered");
        QTest::newRow("none") << "select * from serviskart" << "" << "select * from serviskart\nORDER BY X";
        QTest::newRow("its own") << "select * from serviskart\nORDER BY HESAP_ADI" << "HESAP_ADI"
                                 << "select * from serviskart\nORDER BY X";
        QTest::newRow("lower case, two terms") << "select * from t where A=:A order by TARIH,SN" << "TARIH,SN"
                                               << "select * from t where A=:A\nORDER BY X";
        // The old clause ends where LIMIT begins, so the terms are `a DESC` without the limit, and
        // the limit is kept after the new clause.
        QTest::newRow("before a limit") << "SELECT * FROM t ORDER BY a DESC LIMIT 10" << "a DESC"
                                        << "SELECT * FROM t\nORDER BY X\nLIMIT 10";
        QTest::newRow("none, a limit") << "SELECT * FROM t LIMIT :N" << "" << "SELECT * FROM t\nORDER BY X\nLIMIT :N";
        QTest::newRow("locking") << "SELECT * FROM t WHERE B = :B FOR UPDATE" << ""
                                 << "SELECT * FROM t WHERE B = :B\nORDER BY X\nFOR UPDATE";
        QTest::newRow("a subquery's") << "SELECT * FROM (SELECT a FROM t ORDER BY a LIMIT 5) d" << ""
                                      << "SELECT * FROM (SELECT a FROM t ORDER BY a LIMIT 5) d\nORDER BY X";
        QTest::newRow("a window's") << "SELECT ROW_NUMBER() OVER (ORDER BY a) AS n FROM t ORDER BY n" << "n"
                                    << "SELECT ROW_NUMBER() OVER (ORDER BY a) AS n FROM t\nORDER BY X";
        // The new clause has to start on its own line here; appended to the same line it would
        // become part of the trailing `--` comment.
        QTest::newRow("in a text and a comment") << "SELECT 'ORDER BY a' AS `order by` FROM t -- ORDER BY b" << ""
                                                 << "SELECT 'ORDER BY a' AS `order by` FROM t -- ORDER BY b\nORDER BY X";
        // An ORDER BY followed by UNION does not order the whole result, so it is left in place,
        // no terms are reported and the new clause goes at the end.
        QTest::newRow("a union's") << "SELECT a FROM t ORDER BY a\nUNION ALL SELECT a FROM u" << ""
                                   << "SELECT a FROM t ORDER BY a\nUNION ALL SELECT a FROM u\nORDER BY X";
        QTest::newRow("a union ordered") << "(SELECT a FROM t) UNION (SELECT a FROM u) ORDER BY a" << "a"
                                         << "(SELECT a FROM t) UNION (SELECT a FROM u)\nORDER BY X";
    }
    void orderBy()
    {
        QFETCH(QString, sql);
        QFETCH(QString, terms);
        QFETCH(QString, ordered);
        QCOMPARE(orderByTerms(sql), terms);
        // The expected answer is worked out from the row's SQL: an upper-case LIMIT with one
        // number or `:N` at the very end. `LIMIT 5) d` in the subquery row does not match, so that
        // statement counts as unlimited. A new row written as `LIMIT 5, 10` would not fit this
        // pattern.
        QCOMPARE(isLimited(sql), sql.contains(QRegularExpression(QStringLiteral("LIMIT [0-9:N]+$"))));
        QCOMPARE(withOrderBy(sql, QStringLiteral("X")), ordered);
        QCOMPARE(preparePlaceholders(ordered).names, preparePlaceholders(sql).names);
    }

    void splitting()
    {
        const QString script = QStringLiteral(
            "-- a comment; with a semicolon\nCREATE TABLE a (x VARCHAR(5) DEFAULT ';');\n"
            "INSERT INTO a VALUES ('x;y'); /* ; */\n\n  SET @T=:T;SELECT @T;\n-- tail only\n");
        const QStringList s = splitStatements(script);
        // Semicolons in the comments and quoted texts do not split, and the closing comment yields
        // no entry of its own. QCOMPARE leaves the function on a mismatch, so the indexing below
        // relies on this check.
        QCOMPARE(s.size(), 4);
        QVERIFY(s[0].endsWith(QStringLiteral("DEFAULT ';')")));
        QCOMPARE(s[1], QStringLiteral("INSERT INTO a VALUES ('x;y')"));
        QCOMPARE(s[3], QStringLiteral("SELECT @T"));
        QVERIFY(isQuery(s[3]));
        QVERIFY(!isQuery(s[1]));
        // Leading blanks, an opening parenthesis and lower case must not hide a query.
        QVERIFY(isQuery(QStringLiteral("  (select 1)")));
    }
    // As the mariadb client reads a script: a DELIMITER line changes what ends a statement, so a
    // compound statement is sent whole; a word beginning a line inside a statement is no directive.
    void splittingAtAnotherDelimiter()
    {
        // The second directive is indented and in lower case, yet still restores the semicolon.
        // `DELIMITERS` begins a line too, but inside the unfinished `SELECT 1`, so it stays
        // statement text.
        const QString script = QStringLiteral(
            "SET @a = 1;\n-- a compound one\nDELIMITER //\nBEGIN NOT ATOMIC\n  SET @b = ';';\n"
            "  SET @c = 2;\nEND //\n  delimiter ;\nSELECT 1\nDELIMITERS;\nSELECT 2;");
        const QStringList s = splitStatements(script);
        QCOMPARE(s.size(), 4);
        QCOMPARE(s[0], QStringLiteral("SET @a = 1"));
        // Neither the directive, the comment before it nor the closing `//` reaches the statement,
        // while its inner semicolons remain.
        QCOMPARE(s[1], QStringLiteral("BEGIN NOT ATOMIC\n  SET @b = ';';\n  SET @c = 2;\nEND"));
        QCOMPARE(s[2], QStringLiteral("SELECT 1\nDELIMITERS"));
        QCOMPARE(s[3], QStringLiteral("SELECT 2"));
    }
};

// Runs with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestSqlText)
#include "tst_sqltext.moc"
