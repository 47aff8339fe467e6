// Queries, tables and transactions against a real period database.
#include "kit/db/connection.h"
#include "kit/db/dberror.h"
#include "kit/db/sqlquery.h"
#include "kit/db/transaction.h"
#include "kit/text/money.h"
#include "support/testdb.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

using namespace kit;

class TestSqlQuery : public QObject {
    Q_OBJECT
    Connection &conn() { return *Connection::defaultConnection(); }
    int count(const QString &table)
    {
        return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM `%1`").arg(table)).toInt();
    }

private slots:
    void init() { conn().exec(QStringLiteral("DELETE FROM kur_tablo")); conn().exec(QStringLiteral("DELETE FROM islem_logs")); }

    void schemaHasEveryTable()
    {
        const QStringList expected = QStringLiteral(
            "aractipi arac_hesap aracbilgi banka bankahareket birim cektablo cihazadi e_fatura e_istisna "
            "e_odemeturu fatura_alt fatura_servis fatura_ust haricitablo hesapgrup hesaphareket hesapkart "
            "hislemadi ilceler iller islem_logs islemkodu kasa kasadevir kasahareket kullanici kullanici_yetki "
            "kur_tablo marka model odeme_bildirim p_arsiv parametreler parca perakende_ana perakende_tablo "
            "personel_odeme personel_tablo sayimalt sayimgecici sayimust scheduler_tablo senettablo serinotablo "
            "servisdurum serviskart servisturu sirket site sms stok stok_araclar stok_hareket stokmaliyettablo "
            "sube_tablo tevkifat_tablo tevkifatoranlari transferalt transferust virman yetkili_satici")
                                        .split(u' ');
        SqlQuery q(&conn(), QStringLiteral("tables"),
                   QStringLiteral("SELECT TABLE_NAME, ENGINE, TABLE_COLLATION FROM information_schema.TABLES "
                                  "WHERE TABLE_SCHEMA = DATABASE()"));
        q.open();
        QStringList have;
        for (q.first(); !q.eof(); q.next()) {
            have << q["TABLE_NAME"].asString();
            QCOMPARE(q["ENGINE"].asString(), QStringLiteral("InnoDB"));
            QCOMPARE(q["TABLE_COLLATION"].asString(), QStringLiteral("utf8mb4_turkish_ci"));
        }
        for (const QString &t : expected) QVERIFY2(have.contains(t), qPrintable(t));
    }

    void parametersByNameAndPosition()
    {
        SqlQuery ins(&conn(), QStringLiteral("sqlkurekle"),
                     QStringLiteral("insert into kur_tablo\n(kur_tablo.TARIH, kur_tablo.SAAT, kur_tablo.KULLANICI_ADI, "
                                    "kur_tablo.DOLAR_SATIS)\nvalues\n(:TARIH, :SAAT, :KULLANICI_ADI, :DOLAR_SATIS)"));
        QCOMPARE(ins.paramNames(), (QStringList{"TARIH", "SAAT", "KULLANICI_ADI", "DOLAR_SATIS"}));
        ins.setParam(0, QDate(2026, 1, 28));
        ins.setParam(1, QTime(10, 30));
        ins.setParam(QStringLiteral("kullanici_adi"), QStringLiteral("O'Brien; DROP TABLE kur_tablo"));
        ins.setParam(QStringLiteral("DOLAR_SATIS"), QVariant::fromValue(Money::fromString(QStringLiteral("43.12345"))));
        QCOMPARE(ins.execSql(), 1);
        QVERIFY(ins.lastInsertId().toInt() > 0);
        QVERIFY_THROWS_EXCEPTION(DbError, ins.setParam(QStringLiteral("YOK"), 1));

        SqlQuery q(&conn(), QStringLiteral("sqlkurliste"), QStringLiteral("SELECT * FROM kur_tablo WHERE KULLANICI_ADI=:K"));
        q.setParam(QStringLiteral("K"), QStringLiteral("O'Brien; DROP TABLE kur_tablo"));
        q.open();
        QCOMPARE(q.recordCount(), 1);
        QCOMPARE(q["DOLAR_SATIS"].asMoney(), Money::fromString(QStringLiteral("43.12345")));
        QCOMPARE(q["TARIH"].asDate(), QDate(2026, 1, 28));
        QCOMPARE(q["SAAT"].asTime(), QTime(10, 30));

        // A parameter left unset is an error, not an empty value.
        SqlQuery miss(&conn(), QStringLiteral("m"), QStringLiteral("SELECT * FROM kur_tablo WHERE SN=:SN"));
        QVERIFY_THROWS_EXCEPTION(DbError, miss.open());
    }

    void replacedTextKeepsValuesOfSameNames()
    {
        conn().exec(QStringLiteral("INSERT INTO kur_tablo (KULLANICI_ADI, SAAT) VALUES (:A, '10:00'), ('b', '11:00')"),
                    {QStringLiteral("ışık 'x'")});
        SqlQuery q(&conn(), QStringLiteral("sqlhesap"), QStringLiteral("select * from kur_tablo"));
        q.open();
        QCOMPARE(q.recordCount(), 2);
        q.clearSql();
        q.addSql(QStringLiteral("select KULLANICI_ADI, SAAT from kur_tablo"));
        q.addSql(QStringLiteral("where KULLANICI_ADI = :A or (KULLANICI_ADI = :A and SAAT > :B)"));
        QCOMPARE(q.paramNames(), (QStringList{"A", "B"}));
        q.setParam(QStringLiteral("A"), QStringLiteral("IŞIK 'X'"));   // the Turkish collation folds case
        q.setParam(QStringLiteral("B"), QTime(9, 0));
        q.open();
        QCOMPARE(q.recordCount(), 1);
        QCOMPARE(q["KULLANICI_ADI"].asString(), QStringLiteral("ışık 'x'"));
    }

    void multiStatementTextSharesTheSession_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("answer");
        QTest::newRow("today") << 0 << "d";
        QTest::newRow("yesterday") << -1 << "k";
        QTest::newRow("tomorrow") << 1 << "b";
    }
    void multiStatementTextSharesTheSession()
    {
        QFETCH(int, days);
        QFETCH(QString, answer);
        SqlQuery q(&conn(), QStringLiteral("sqlzaman"),
                   QStringLiteral("SET @TARIH=:TARIH;\nSELECT \n(CASE \nWHEN @TARIH < CURRENT_DATE() THEN 'k'\n"
                                  "WHEN @TARIH > CURRENT_DATE() THEN 'b' else 'd' end) as sonuc;"));
        q.setParam(QStringLiteral("TARIH"), QDate::currentDate().addDays(days));
        q.open();
        QCOMPARE(q["sonuc"].asString(), answer);
    }

    void tableWritesBackBySN()
    {
        SqlTable t(&conn(), QStringLiteral("kur"), QStringLiteral("kur_tablo"));
        t.open();
        t.append();
        t["KULLANICI_ADI"].setValue(QStringLiteral("Şükrü"));
        t["EURO_ALIS"].setValue(QVariant::fromValue(Money::fromString(QStringLiteral("0.1")) + Money::fromString(QStringLiteral("0.2"))));
        t["TARIH"].setValue(QDate());
        t.post();
        const int sn = t["SN"].asInteger();
        QVERIFY(sn > 0);
        t.edit();
        t["KULLANICI_ADI"].setValue(QStringLiteral("İsmail"));
        t.post();

        SqlQuery q(&conn(), QStringLiteral("q"), QStringLiteral("select * from kur_tablo where SN=:SN"));
        q.setParam(0, sn);
        q.open();
        QCOMPARE(q["KULLANICI_ADI"].asString(), QStringLiteral("İsmail"));
        QCOMPARE(q["EURO_ALIS"].asMoney(), Money::fromString(QStringLiteral("0.3")));
        QVERIFY(q["TARIH"].isNull());

        t.deleteRecord();
        QCOMPARE(count(QStringLiteral("kur_tablo")), 0);
    }

    void emptyDatesReadAsNoDate()
    {
        conn().exec(QStringLiteral("INSERT INTO kur_tablo (TARIH) VALUES ('1899-12-30'), (NULL)"));
        SqlQuery q(&conn(), QStringLiteral("q"), QStringLiteral("select TARIH from kur_tablo"));
        q.open();
        for (q.first(); !q.eof(); q.next()) QVERIFY(!q["TARIH"].asDate().isValid());
    }

    void transactionLeavesNothingOnThrow()
    {
        try {
            Transaction tx(conn());
            conn().exec(QStringLiteral("INSERT INTO islem_logs (KULLANICI) VALUES (:K)"), {QStringLiteral("a")});
            conn().exec(QStringLiteral("INSERT INTO no_such_table VALUES (1)"));
            tx.commit();
            QFAIL("the second statement must fail");
        } catch (const DbError &e) {
            QVERIFY(!e.message().isEmpty());
        }
        QCOMPARE(count(QStringLiteral("islem_logs")), 0);

        {
            Transaction tx(conn());
            conn().exec(QStringLiteral("INSERT INTO islem_logs (KULLANICI) VALUES (:K)"), {QStringLiteral("b")});
            tx.commit();
        }
        QCOMPARE(count(QStringLiteral("islem_logs")), 1);
    }

    void innerGuardFailureDoomsTheOuter()
    {
        Transaction outer(conn());
        conn().exec(QStringLiteral("INSERT INTO islem_logs (KULLANICI) VALUES ('outer')"));
        {
            Transaction inner(conn());
            conn().exec(QStringLiteral("INSERT INTO islem_logs (KULLANICI) VALUES ('inner')"));
        }   // left without commit
        QVERIFY_THROWS_EXCEPTION(DbError, outer.commit());
        QCOMPARE(count(QStringLiteral("islem_logs")), 0);
    }

    void manyRowsOpenQuickly()
    {
        conn().exec(QStringLiteral(
            "INSERT INTO islem_logs (TARIH, KULLANICI, ISLEM_YERI) "
            "SELECT CURDATE(), CONCAT('k', seq), 'cari' FROM seq_1_to_50000"));
        QElapsedTimer timer;
        timer.start();
        SqlQuery q(&conn(), QStringLiteral("q"), QStringLiteral("select * from islem_logs"));
        q.open();
        QCOMPARE(q.recordCount(), 50000);
        qInfo("50000 rows opened in %lld ms", timer.elapsed());
        QVERIFY(timer.elapsed() < 5000);
    }
};

ARVELON_DB_TEST_MAIN(TestSqlQuery)
#include "tst_sqlquery.moc"
