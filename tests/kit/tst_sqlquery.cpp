// Queries, tables and transactions against a real period database.
#include "kit/db/connection.h"
#include "kit/db/dberror.h"
#include "kit/db/mysqlreader.h"
#include "kit/db/sqlquery.h"
#include "kit/db/retry.h"
#include "kit/db/transaction.h"
#include "kit/text/money.h"
#include "kit/ui/grid.h"
#include "support/gridcheck.h"
#include "support/testdb.h"

#include <QApplication>
#include <QCursor>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QRegularExpression>
#include <QScrollBar>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlField>

#include <limits>
#include <QTableView>
#include <QTest>

using namespace kit;
using namespace Qt::StringLiterals;

class TestSqlQuery : public QObject {
    Q_OBJECT
    Connection &conn() { return *Connection::defaultConnection(); }
    // A grid shown over `q`, its footer adding up `field`.
    static bool showSumming(Grid &g, SqlQuery &q, const char *field, QSize size)
    {
        g.setDataset(&q);
        g.setSummary(QString::fromLatin1(field), SummaryKind::Sum);
        g.resize(size);
        g.show();
        return QTest::qWaitForWindowExposed(&g);
    }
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

    // A text whose first statement writes runs that statement once, then
    // lists what it wrote.
    void writeBeforeTheListRunsOnce()
    {
        conn().exec(QStringLiteral("INSERT INTO kur_tablo (KULLANICI_ADI, DOLAR_SATIS) VALUES ('a', 1)"));
        SqlQuery q(&conn(), QStringLiteral("q"),
                   QStringLiteral("UPDATE kur_tablo SET DOLAR_SATIS = DOLAR_SATIS + :ARTIS;\nSELECT DOLAR_SATIS FROM kur_tablo"));
        q.setParam(QStringLiteral("ARTIS"), 2);
        q.open();
        QCOMPARE(q["DOLAR_SATIS"].asMoney(), Money(3));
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

    // Every column type a list can hold, read back with the value type the
    // rest of the program expects (NULL and empty dates as no value), the same
    // through the MariaDB client library and through the Qt driver.
    void loadedValuesKeepTheirTypes_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("fieldType");
        QTest::addColumn<QVariant>("expected");
        const auto money = [](const char *t) { return QVariant::fromValue(Money::fromString(QString::fromLatin1(t))); };
        const int integer = int(FieldType::Integer), amount = int(FieldType::Money), text = int(FieldType::String);
        QTest::newRow("int") << "I" << "-7" << integer << QVariant(-7);
        QTest::newRow("bigint") << "BI" << "9000000000" << integer << QVariant(qlonglong(9000000000));
        QTest::newRow("negative bigint") << "BI" << "-9000000000000000000" << integer
                                         << QVariant(qlonglong(-9000000000000000000));
        QTest::newRow("null int") << "I" << "NULL" << integer << QVariant();
        QTest::newRow("tinyint flag") << "TI" << "1" << integer << QVariant(1);
        QTest::newRow("negative tinyint") << "TI" << "-5" << integer << QVariant(-5);
        QTest::newRow("unsigned tinyint") << "UT" << "200" << integer << QVariant(200u);
        QTest::newRow("negative smallint") << "SM" << "-300" << integer << QVariant::fromValue(short(-300));
        QTest::newRow("negative mediumint") << "MI" << "-8000000" << integer << QVariant(-8000000);
        QTest::newRow("year") << "Y" << "2024" << integer << QVariant(2024);
        QTest::newRow("decimal 5 places") << "DE" << "'1234567.12345'" << amount << money("1234567.12345");
        QTest::newRow("negative decimal") << "DE" << "'-0.00001'" << amount << money("-0.00001");
        QTest::newRow("negative whole") << "DE" << "-250" << amount << money("-250");
        QTest::newRow("large decimal") << "DE" << "'9000000000000.12345'" << amount << money("9000000000000.12345");
        QTest::newRow("large negative decimal") << "DE" << "'-987654321098.7654'" << amount << money("-987654321098.7654");
        QTest::newRow("null decimal") << "DE" << "NULL" << amount << QVariant();
        QTest::newRow("sum is money") << "SUM(DE)" << "'2.50000'" << amount << money("2.5");
        QTest::newRow("date") << "D" << "'2024-02-29'" << int(FieldType::Date) << QVariant(QDate(2024, 2, 29));
        QTest::newRow("empty date") << "D" << "'1899-12-30'" << int(FieldType::Date) << QVariant();
        QTest::newRow("zero date") << "D" << "'0000-00-00'" << int(FieldType::Date) << QVariant();
        QTest::newRow("null date") << "D" << "NULL" << int(FieldType::Date) << QVariant();
        QTest::newRow("datetime") << "DT" << "'2024-03-01 12:34:56'" << int(FieldType::DateTime)
                                  << QVariant(QDateTime(QDate(2024, 3, 1), QTime(12, 34, 56)));
        QTest::newRow("datetime with fraction") << "DF" << "'2024-03-01 12:34:56.789'" << int(FieldType::DateTime)
                                                << QVariant(QDateTime(QDate(2024, 3, 1), QTime(12, 34, 56, 789)));
        QTest::newRow("unsigned bigint") << "UB" << "18446744073709551615" << integer << QVariant(qulonglong(18446744073709551615ull));
        QTest::newRow("smallest bigint") << "BI" << "-9223372036854775808" << integer
                                         << QVariant(std::numeric_limits<qlonglong>::min());
        QTest::newRow("zero datetime") << "DT" << "'0000-00-00 00:00:00'" << int(FieldType::DateTime) << QVariant();
        QTest::newRow("timestamp") << "TS" << "'2024-03-01 12:34:56'" << int(FieldType::DateTime)
                                   << QVariant(QDateTime(QDate(2024, 3, 1), QTime(12, 34, 56)));
        QTest::newRow("time") << "TM" << "'08:05:00'" << int(FieldType::Time) << QVariant(QTime(8, 5));
        QTest::newRow("midnight") << "TM" << "'00:00:00'" << int(FieldType::Time) << QVariant(QTime(0, 0));
        QTest::newRow("last second of a day") << "TM" << "'23:59:59'" << int(FieldType::Time) << QVariant(QTime(23, 59, 59));
        QTest::newRow("a day") << "TM" << "'24:00:00'" << int(FieldType::Time) << QVariant(QStringLiteral("24:00:00"));
        QTest::newRow("null time") << "TM" << "NULL" << int(FieldType::Time) << QVariant();
        QTest::newRow("time with fraction") << "TF" << "'01:02:03.456'" << int(FieldType::Time)
                                            << QVariant(QStringLiteral("01:02:03.456"));
        QTest::newRow("time beyond a day") << "TM" << "'838:59:59'" << int(FieldType::Time)
                                           << QVariant(QStringLiteral("838:59:59"));
        QTest::newRow("negative time") << "TM" << "'-01:30:00'" << int(FieldType::Time)
                                       << QVariant(QStringLiteral("-01:30:00"));
        QTest::newRow("turkish text") << "S" << "'İğüşöçı ĞÜŞÖÇI'" << text << QVariant(QStringLiteral("İğüşöçı ĞÜŞÖÇI"));
        QTest::newRow("quotes") << "S" << "'O\\'Brien \"çift\" `ters`'" << text
                                << QVariant(QStringLiteral("O'Brien \"çift\" `ters`"));
        QTest::newRow("empty text") << "S" << "''" << text << QVariant(QString());
        QTest::newRow("enum") << "EN" << "'Kapalı'" << text << QVariant(QStringLiteral("Kapalı"));
        QTest::newRow("null text") << "S" << "NULL" << text << QVariant();
        QTest::newRow("text column") << "TX" << "'Şanzıman sesi\\nyağ kaçağı'" << text
                                     << QVariant(QStringLiteral("Şanzıman sesi\nyağ kaçağı"));
        QTest::newRow("long text") << "TX" << "REPEAT('ş', 5000)" << text << QVariant(QString(5000, u'ş'));
        QTest::newRow("text over 64 KB") << "MT" << "REPEAT('ş', 40000)" << text << QVariant(QString(40000, u'ş'));
        QTest::newRow("blob") << "BL" << "X'0001FF27'" << int(FieldType::Blob) << QVariant(QByteArray("\x00\x01\xff'", 4));
        QTest::newRow("long blob") << "BL" << "REPEAT(X'00FF', 3000)" << int(FieldType::Blob)
                                   << QVariant(QByteArray("\x00\xff", 2).repeated(3000));
    }
    void loadedValuesKeepTheirTypes()
    {
        QFETCH(QString, column);
        QFETCH(QString, stored);
        QFETCH(int, fieldType);
        QFETCH(QVariant, expected);
        conn().exec(QStringLiteral("CREATE TEMPORARY TABLE tipler (I INT, BI BIGINT, TI TINYINT, DE DECIMAL(20,5), D DATE, "
                                   "DT DATETIME, DF DATETIME(3), TM TIME, S VARCHAR(50), TX TEXT, BL LONGBLOB, UB BIGINT UNSIGNED, "
                                   "UT TINYINT UNSIGNED, SM SMALLINT, MI MEDIUMINT, Y YEAR, TS TIMESTAMP NULL, MT MEDIUMTEXT, TF TIME(3), "
                                   "EN ENUM('Açık','Kapalı'))"));
        const QString target = column.startsWith(QStringLiteral("SUM")) ? QStringLiteral("DE") : column;
        auto dropTable = qScopeGuard([this] { conn().exec(QStringLiteral("DROP TEMPORARY TABLE tipler")); });
        conn().exec(QStringLiteral("INSERT INTO tipler (%1) VALUES (%2)").arg(target, stored));
        // A SELECT with no values goes as text, one with values is prepared.
        enum Path { Text, Prepared, Driver };
        for (const Path p : {Text, Prepared, Driver}) {
            const char *path = p == Text ? "client library, text" : p == Prepared ? "client library, prepared" : "Qt driver";
            SqlQuery q(&conn(), QStringLiteral("q"),
                       QStringLiteral("SELECT %1 AS V FROM tipler%2").arg(column, p == Prepared ? QStringLiteral(" WHERE :ONE = 1") : QString()));
            if (p == Prepared) q.setParam(QStringLiteral("ONE"), 1);
            q.setClientLibraryReads(p != Driver);
            q.open();
            QCOMPARE(q.recordCount(), 1);
            QVERIFY2(int(q.fieldDefs()[0].type) == fieldType, path);
            const QVariant v = q.valueAt(0, 0);
            QVERIFY2(v.metaType() == expected.metaType(), qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(path),
                                                                                                QLatin1String(v.typeName()))));
            if (expected.metaType() == QMetaType::fromType<Money>())
                QVERIFY2(v.value<Money>().raw() == expected.value<Money>().raw(), path);
            else
                QVERIFY2(v == expected, qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(path), v.toString())));
        }
    }

    // Rows of many columns, nulls and long texts between numbers and dates:
    // a prepared statement reads every cell where the text protocol does.
    void preparedRowsMatchTextRows()
    {
        conn().exec(QStringLiteral("CREATE TEMPORARY TABLE karma (SN INT, TI TINYINT, S VARCHAR(20), DE DECIMAL(20,5), "
                                   "D DATE, DT DATETIME(3), MT MEDIUMTEXT, BI BIGINT UNSIGNED, SM SMALLINT, TM TIME)"));
        auto dropTable = qScopeGuard([this] { conn().exec(QStringLiteral("DROP TEMPORARY TABLE karma")); });
        conn().exec(QStringLiteral(
            "INSERT INTO karma VALUES (1, -1, 'Işık', '-12.5', '2024-02-29', '2024-03-01 12:34:56.789', REPEAT('ğ', 40000), 18446744073709551615, -2, '08:30:00'),"
            "(NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),"
            "(3, 127, '', '0', '0000-00-00', '0000-00-00 00:00:00', '', 0, 32767, '-838:59:59'),"
            "(4, NULL, 'son', NULL, '2026-12-13', NULL, 'x', NULL, NULL, '100:00:00')"));
        const auto read = [&](bool prepared) {
            SqlQuery q(&conn(), QStringLiteral("q"),
                       QStringLiteral("SELECT * FROM karma%1 ORDER BY COALESCE(SN, 2)").arg(prepared ? QStringLiteral(" WHERE :ONE = 1") : QString()));
            if (prepared) q.setParam(QStringLiteral("ONE"), 1);
            q.setClientLibraryReads(true);
            q.open();
            QList<QVariantList> rows;
            for (int r = 0; r < q.recordCount(); ++r) {
                QVariantList row;
                for (int c = 0; c < int(q.fieldDefs().size()); ++c) row << q.valueAt(r, c);
                rows << row;
            }
            return rows;
        };
        const QList<QVariantList> text = read(false), prepared = read(true);
        QCOMPARE(text.size(), 4);
        QCOMPARE(prepared, text);
        QCOMPARE(prepared[0][6].toString(), QString(40000, u'ğ'));
        QCOMPARE(prepared[3][2].toString(), QStringLiteral("son"));
    }

    void boundValuesReachTheServerUnchanged()
    {
        const QString name = QStringLiteral("O'Brien \\ C:\\yol\\' OR 1=1 -- ş");
        conn().exec(QStringLiteral("INSERT INTO kur_tablo (KULLANICI_ADI, DOLAR_SATIS, TARIH) VALUES (:K, :D, :T), ('x', 0, NULL)"),
                    {name, QVariant::fromValue(Money::fromString(QStringLiteral("-12.34567"))), QDate(2026, 2, 1)});
        SqlQuery q(&conn(), QStringLiteral("q"),
                   QStringLiteral("SELECT KULLANICI_ADI, :N IS NULL AS BOS, :I + 1 AS SONRAKI FROM kur_tablo "
                                  "WHERE KULLANICI_ADI = :K AND DOLAR_SATIS = :D AND TARIH = :T"));
        q.setParam(QStringLiteral("N"), QVariant());
        q.setParam(QStringLiteral("I"), qlonglong(41));
        q.setParam(QStringLiteral("K"), name);
        q.setParam(QStringLiteral("D"), QVariant::fromValue(Money::fromString(QStringLiteral("-12.34567"))));
        q.setParam(QStringLiteral("T"), QDate(2026, 2, 1));
        q.open();
        QCOMPARE(q.recordCount(), 1);
        QCOMPARE(q["KULLANICI_ADI"].asString(), name);
        QCOMPARE(q["BOS"].asInteger(), 1);
        QCOMPARE(q["SONRAKI"].asInteger(), 42);
    }

    // A write with values goes to the server in one round trip, past the
    // driver: it reports the rows it changed, the new key, and the server's
    // error with its number, as the driver does.
    void writesReportWhatTheyDid_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<int>("affected");   // -1: the write fails
        QTest::addColumn<bool>("newKey");
        QTest::addColumn<int>("errorCode");
        QTest::addColumn<QString>("errorText");
        const QVariantList typed{QStringLiteral("ş"), QVariant::fromValue(Money::fromString(QStringLiteral("1.5"))),
                                 QDate(2026, 12, 13)};
        QTest::newRow("insert") << "INSERT INTO kur_tablo (KULLANICI_ADI, DOLAR_SATIS, TARIH) VALUES (:K, :D, :T)"
                                << typed << 1 << true << 0 << QString();
        QTest::newRow("insert from a select, lower case, after a line break")
            << "\n  insert into kur_tablo (KULLANICI_ADI) select :K from dual" << QVariantList{QStringLiteral("c")} << 1
            << true << 0 << QString();
        QTest::newRow("update counts the rows it changed")
            << "UPDATE kur_tablo SET KULLANICI_ADI = :K WHERE KULLANICI_ADI IN ('a', 'b')"
            << QVariantList{QStringLiteral("a")} << 1 << false << 0 << QString();
        QTest::newRow("delete of nothing") << "DELETE FROM kur_tablo WHERE KULLANICI_ADI = :K"
                                           << QVariantList{QStringLiteral("yok")} << 0 << false << 0 << QString();
        QTest::newRow("duplicate key") << "INSERT INTO kur_tablo (SN, KULLANICI_ADI) VALUES (:SN, 'x')"
                                       << QVariantList{-1} << -1 << false << 1062 << "Duplicate entry";
        QTest::newRow("text too long") << "UPDATE kur_tablo SET KULLANICI_ADI = :K"
                                       << QVariantList{QString(51, u'ğ')} << -1 << false << 1406 << "KULLANICI_ADI";
    }
    void writesReportWhatTheyDid()
    {
        QFETCH(QString, sql);
        QFETCH(QVariantList, values);
        QFETCH(int, affected);
        QFETCH(bool, newKey);
        QFETCH(int, errorCode);
        QFETCH(QString, errorText);
        conn().exec(QStringLiteral("INSERT INTO kur_tablo (KULLANICI_ADI) VALUES ('a'), ('b')"));
        const int firstSn = conn().scalar(QStringLiteral("SELECT MIN(SN) FROM kur_tablo")).toInt();
        if (values == QVariantList{-1}) values = {firstSn};
        try {
            QSqlQuery q = conn().exec(sql, values);
            QVERIFY2(affected >= 0, "the write must fail");
            QCOMPARE(q.numRowsAffected(), affected);
            QVERIFY(!q.next());
            if (newKey)
                QCOMPARE(q.lastInsertId().toInt(), conn().scalar(QStringLiteral("SELECT MAX(SN) FROM kur_tablo")).toInt());
            else
                QVERIFY(!q.lastInsertId().isValid());
        } catch (const DbError &e) {
            QVERIFY2(affected < 0, qPrintable(e.message()));
            QCOMPARE(e.code(), errorCode);
            QVERIFY2(e.message().contains(errorText), qPrintable(e.message()));
            QCOMPARE(e.statement(), sql);
        }
        if (QTest::currentDataTag() == QByteArrayLiteral("insert"))
            QCOMPARE(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM kur_tablo WHERE KULLANICI_ADI = 'ş' AND "
                                                  "DOLAR_SATIS = 1.5 AND TARIH = '2026-12-13'"))
                         .toInt(),
                     1);
        // Nothing of a failed write stays, and the session goes on.
        QCOMPARE(count(QStringLiteral("kur_tablo")), newKey ? 3 : 2);
    }

    // A lookup with values, run past the driver in one round trip, reads as
    // the driver's own prepared query reads: every cell of the same type and
    // value, nulls typed by their column, the record's names and types.
    void lookupsReadAsTheDriverReads()
    {
        conn().exec(QStringLiteral("CREATE TEMPORARY TABLE tipler (I INT, BI BIGINT, TI TINYINT, DE DECIMAL(20,5), D DATE, "
                                   "DT DATETIME, DF DATETIME(3), TM TIME, S VARCHAR(50), TX TEXT, BL LONGBLOB, UB BIGINT UNSIGNED, "
                                   "UT TINYINT UNSIGNED, SM SMALLINT, MI MEDIUMINT, Y YEAR, TS TIMESTAMP NULL, TF TIME(3), "
                                   "EN ENUM('Açık','Kapalı'), DO DOUBLE, D0 DECIMAL(10,0))"));
        auto dropTable = qScopeGuard([this] { conn().exec(QStringLiteral("DROP TEMPORARY TABLE tipler")); });
        conn().exec(QStringLiteral(
            "INSERT INTO tipler VALUES "
            "(-7, 9000000000, -5, '-1234567.12345', '2024-02-29', '2024-03-01 12:34:56', '2024-03-01 12:34:56.789', "
            "'08:05:00', 'İğüşöçı ĞÜŞÖÇI', REPEAT('ş', 5000), X'0001FF27', 18446744073709551615, 200, -300, -8000000, "
            "2024, '2024-03-01 12:34:56', '01:02:03.456', 'Kapalı', 0.1, 42), "
            "(0, 0, 0, 0, '1899-12-30', '0000-00-00 00:00:00', NULL, '838:59:59', '', '', '', 0, 0, 0, 0, 2000, NULL, "
            "'-01:30:00', 'Açık', -2.5e300, -1), "
            "(NULL, NULL, NULL, NULL, '0000-00-00', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
            "NULL, NULL, NULL, NULL)"));
        const QString sql = QStringLiteral(
            "SELECT t.*, NULL AS NOTHING, DE + 0 AS DE_SUM, (SELECT COUNT(*) FROM tipler) AS SAYI, "
            "(SELECT SUM(DE) FROM tipler) AS TOPLAM, I IS NULL AS BOS FROM tipler t WHERE DE <> :AMOUNT OR DE IS NULL "
            "ORDER BY I IS NULL, I");
        const QVariantList values{QVariant::fromValue(Money::fromString(QStringLiteral("2.5")))};

        QSqlQuery driver(conn().database());
        driver.setNumericalPrecisionPolicy(QSql::HighPrecision);
        QVERIFY(driver.prepare(QString(sql).replace(QRegularExpression(QStringLiteral(":[A-Z]+")), QStringLiteral("?"))));
        for (int i = 0; i < values.size(); ++i) driver.bindValue(i, Connection::bindable(values[i]));
        QVERIFY2(driver.exec(), qPrintable(driver.lastError().text()));
        QSqlQuery direct = conn().exec(sql, values);

        QCOMPARE(direct.isSelect(), true);
        QCOMPARE(direct.size(), driver.size());
        const QSqlRecord dr = driver.record(), r = direct.record();
        QCOMPARE(r.count(), dr.count());
        for (int c = 0; c < r.count(); ++c) {
            QCOMPARE(r.fieldName(c), dr.fieldName(c));
            QVERIFY2(r.field(c).metaType() == dr.field(c).metaType(),
                     qPrintable(QStringLiteral("%1: %2 against %3")
                                    .arg(r.fieldName(c), QLatin1String(r.field(c).metaType().name()),
                                         QLatin1String(dr.field(c).metaType().name()))));
        }
        int rows = 0;
        while (driver.next()) {
            QVERIFY(direct.next());
            for (int c = 0; c < r.count(); ++c) {
                const QVariant want = driver.value(c), got = direct.value(c);
                const QString where = QStringLiteral("row %1, %2: %3 (%4) against %5 (%6)")
                                          .arg(rows).arg(r.fieldName(c), got.toString(), QLatin1String(got.typeName()),
                                               want.toString(), QLatin1String(want.typeName()));
                QVERIFY2(got.metaType() == want.metaType() && got == want && got.isNull() == want.isNull(), qPrintable(where));
                QCOMPARE(direct.isNull(c), driver.isNull(c));
            }
            ++rows;
        }
        QCOMPARE(rows, 3);
        QVERIFY(!direct.next());
        // Read by name, and a lookup that finds nothing.
        QVERIFY(direct.first());
        QCOMPARE(direct.value(QStringLiteral("S")).toString(), QStringLiteral("İğüşöçı ĞÜŞÖÇI"));
        // Values handed back keep the type they were bound with (the driver's
        // own query fails to fetch such rows).
        QSqlQuery echo = conn().exec(QStringLiteral("SELECT :T AS T, :N AS N, :B AS B"), {QStringLiteral("şey"), 41, qlonglong(1) << 40});
        QVERIFY(echo.next());
        QCOMPARE(echo.value(0), QVariant(QStringLiteral("şey")));
        QCOMPARE(echo.value(1), QVariant(41));
        QCOMPARE(echo.value(2), QVariant(qlonglong(1) << 40));
        QSqlQuery none = conn().exec(QStringLiteral("SELECT I FROM tipler WHERE I = :I"), {12345});
        QVERIFY(none.isActive());
        QVERIFY(!none.next());
        QVERIFY(!none.value(0).isValid());
    }

    void serverErrorCarriesItsText_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("text");
        QTest::newRow("unknown table") << "SELECT * FROM no_such_table WHERE SN = :SN" << "no_such_table";
        QTest::newRow("fails while running") << "SELECT (SELECT SN FROM kur_tablo) AS X, :SN AS Y" << "more than 1 row";
    }
    void serverErrorCarriesItsText()
    {
        QFETCH(QString, sql);
        QFETCH(QString, text);
        conn().exec(QStringLiteral("INSERT INTO kur_tablo (KULLANICI_ADI) VALUES ('a'), ('b')"));
        SqlQuery q(&conn(), QStringLiteral("q"), sql);
        q.setParam(QStringLiteral("SN"), 1);
        try {
            q.open();
            QFAIL("the query must fail");
        } catch (const DbError &e) {
            QVERIFY2(e.message().contains(text), qPrintable(e.message()));
            QCOMPARE(e.statement(), sql);
        }
        QVERIFY(!q.isActive());
        // The session is still usable afterwards.
        QCOMPARE(count(QStringLiteral("kur_tablo")), 2);
    }

    // A list opened again reads the rows of its own values, a failed run
    // leaves nothing behind that the next statement trips on, and a table
    // changed in between is read as it is now.
    QVariant statusValue(const QString &name)
    {
        QSqlQuery q = conn().exec(QStringLiteral("SHOW SESSION STATUS LIKE '%1'").arg(name));
        return q.next() ? q.value(1) : QVariant();
    }
    void listOpenedAgain()
    {
        conn().exec(QStringLiteral("INSERT INTO kur_tablo (KULLANICI_ADI, DOLAR_SATIS) VALUES ('a', 1.5), ('b', 2.25), ('c', 3)"));
        const QString text = QStringLiteral("SELECT KULLANICI_ADI, DOLAR_SATIS, (SELECT SN FROM kur_tablo WHERE KULLANICI_ADI >= :EN) AS TEK "
                                            "FROM kur_tablo WHERE KULLANICI_ADI >= :K ORDER BY KULLANICI_ADI");
        SqlQuery q(&conn(), QStringLiteral("q"), text);
        const auto open = [&](const QString &from, const QString &single) {
            q.close();
            q.setParam(QStringLiteral("K"), from);
            q.setParam(QStringLiteral("EN"), single);
            q.open();
            QStringList names;
            for (q.first(); !q.eof(); q.next()) names << q["KULLANICI_ADI"].asString();
            return names;
        };
        QCOMPARE(open(QStringLiteral("a"), QStringLiteral("c")), (QStringList{"a", "b", "c"}));
        QCOMPARE(open(QStringLiteral("b"), QStringLiteral("c")), (QStringList{"b", "c"}));
        QCOMPARE(q["DOLAR_SATIS"].asMoney(), Money(3));

        // The server fails it while rows are sent (the inner select finds two).
        try {
            open(QStringLiteral("a"), QStringLiteral("b"));
            QFAIL("the query must fail");
        } catch (const DbError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("more than 1 row")), qPrintable(e.message()));
        }
        QCOMPARE(count(QStringLiteral("kur_tablo")), 3);
        QCOMPARE(open(QStringLiteral("c"), QStringLiteral("c")), (QStringList{"c"}));
        QCOMPARE(q["DOLAR_SATIS"].asMoney(), Money(3));

        // A column added after the last opening is read too.
        SqlQuery all(&conn(), QStringLiteral("all"), QStringLiteral("SELECT * FROM changing_probe WHERE SN > :S ORDER BY SN"));
        conn().exec(QStringLiteral("CREATE OR REPLACE TEMPORARY TABLE changing_probe (SN INT PRIMARY KEY, A VARCHAR(10))"));
        conn().exec(QStringLiteral("INSERT INTO changing_probe VALUES (1, 'bir'), (2, 'iki')"));
        all.setParam(QStringLiteral("S"), 0);
        all.open();
        QCOMPARE(all.fieldCount(), 2);
        conn().exec(QStringLiteral("ALTER TABLE changing_probe ADD COLUMN B DECIMAL(10,2) NOT NULL DEFAULT 7.25"));
        all.close();
        all.setParam(QStringLiteral("S"), 1);
        all.open();
        QCOMPARE(all.fieldCount(), 3);
        QCOMPARE(all.recordCount(), 1);
        QCOMPARE(all["A"].asString(), QStringLiteral("iki"));
        QCOMPARE(all["B"].asMoney(), Money::fromString(QStringLiteral("7.25")));
        // A column of another type, the count the same.
        conn().exec(QStringLiteral("ALTER TABLE changing_probe MODIFY COLUMN SN BIGINT, MODIFY COLUMN B VARCHAR(20) NOT NULL DEFAULT ''"));
        conn().exec(QStringLiteral("UPDATE changing_probe SET B = CONCAT('metin ', SN)"));
        all.close();
        all.open();
        QCOMPARE(all.recordCount(), 1);
        QCOMPARE(all["B"].asString(), QStringLiteral("metin 2"));
        QCOMPARE(all["SN"].asInteger(), 2);
        QCOMPARE(all.fieldDefs()[2].type, FieldType::String);
        QCOMPARE(all.valueAt(0, 0).metaType().id(), QMetaType::LongLong);
        QCOMPARE(count(QStringLiteral("changing_probe")), 2);
        conn().exec(QStringLiteral("DROP TEMPORARY TABLE changing_probe"));
    }

    // A list read again after another statement read its table still answers
    // from the index that holds every column it needs. A statement kept
    // prepared on the server from an earlier run lost that on this server
    // and scanned the whole table (a month's totals of the stock journal:
    // 0.1 s became 5 s).
    void runAgainReadsFromItsIndex()
    {
        conn().exec(QStringLiteral("CREATE OR REPLACE TEMPORARY TABLE index_probe (SN INT PRIMARY KEY, D DATE, "
                                   "A DECIMAL(12,2), NOTE VARCHAR(200), KEY ix_index_probe_D (D, A))"));
        conn().exec(QStringLiteral("INSERT INTO index_probe SELECT seq, '2026-01-01' + INTERVAL seq % 100 DAY, seq / 100, "
                                   "REPEAT('x', 150) FROM seq_1_to_20000"));
        SqlQuery totals(&conn(), QStringLiteral("totals"),
                        QStringLiteral("SELECT COUNT(*) AS N, SUM(A) AS T FROM index_probe WHERE D >= :ILK AND D <= :SON"));
        totals.setParam(QStringLiteral("ILK"), QDate(2026, 1, 11));
        totals.setParam(QStringLiteral("SON"), QDate(2026, 1, 30));
        for (int run = 0; run < 3; ++run) {
            conn().exec(QStringLiteral("SELECT * FROM index_probe WHERE SN = 1"));
            const qint64 scanned = statusValue(QStringLiteral("Handler_read_rnd_next")).toLongLong();
            totals.close();
            totals.open();
            QCOMPARE(totals["N"].asInteger(), 4000);
            QCOMPARE(statusValue(QStringLiteral("Handler_read_rnd_next")).toLongLong() - scanned, 0);
        }
        conn().exec(QStringLiteral("DROP TEMPORARY TABLE index_probe"));
    }

    // The connection closed and opened again, the same list runs on the new
    // session.
    void listRunsOnTheNewSession()
    {
        SqlQuery q(&conn(), QStringLiteral("q"), QStringLiteral("SELECT :A + 1 AS N"));
        q.setParam(QStringLiteral("A"), 1);
        q.open();
        QVERIFY(conn().open(conn().params()));
        q.close();
        q.setParam(QStringLiteral("A"), 41);
        q.open();
        QCOMPARE(q["N"].asInteger(), 42);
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

    void everyRowIsListedInOrder()
    {
        conn().exec(QStringLiteral("INSERT INTO islem_logs (TARIH, KULLANICI, ISLEM_YERI) "
                                   "SELECT CURDATE(), CONCAT('k', seq), 'cari' FROM seq_1_to_3000"));
        SqlQuery q(&conn(), QStringLiteral("q"), QStringLiteral("select * from islem_logs order by SN"));
        q.open();
        QCOMPARE(q.recordCount(), 3000);
        const int user = q.fieldIndex(QStringLiteral("KULLANICI")), date = q.fieldIndex(QStringLiteral("TARIH"));
        for (int r = 0; r < q.recordCount(); ++r) {
            QCOMPARE(q.valueAt(r, user).toString(), QStringLiteral("k%1").arg(r + 1));
            QCOMPARE(q.valueAt(r, date).toDate(), QDate::currentDate());
        }
    }

    // A large result read a page at a time: a list holds what it has shown,
    // reads on as it is scrolled to its end, and reads the rest for whatever
    // needs every row; totals of the rows not read come from the server.
    void pagedResultReadsWhatIsNeeded()
    {
        conn().exec(QStringLiteral("INSERT INTO kur_tablo (TARIH, KULLANICI_ADI, DOLAR_SATIS) "
                                   "SELECT CURDATE(), CONCAT('k', LPAD(seq, 4, '0')), seq / 100 FROM seq_1_to_2500"));
        const Money total = Money::fromString(QStringLiteral("31262.5"));   // (1 + ... + 2500) / 100
        SqlQuery q(&conn(), QStringLiteral("q"),
                   QStringLiteral("SELECT SN, KULLANICI_ADI, DOLAR_SATIS FROM kur_tablo WHERE KULLANICI_ADI <> :X "
                                  "ORDER BY KULLANICI_ADI, SN"));
        q.setParam(0, QStringLiteral("k'\\"));
        q.setPageRows(1000);
        q.open();
        QCOMPARE(q.recordCount(), 1000);
        QVERIFY(q.canFetchMore());
        const auto totals = q.resultTotals({q.fieldIndex(QStringLiteral("DOLAR_SATIS"))});
        QVERIFY(totals);
        QCOMPARE(totals->rows, 2500);
        QCOMPARE(totals->sums.value(0).value<Money>(), total);
        q.fetchMore();
        QCOMPARE(q.recordCount(), 2000);
        // A walk goes on into the rows not read yet, in the statement's order.
        int walked = 0;
        for (q.first(); !q.eof(); q.next()) {
            QCOMPARE(q["KULLANICI_ADI"].asString(), QStringLiteral("k%1").arg(walked + 1, 4, 10, QLatin1Char('0')));
            ++walked;
        }
        QCOMPARE(walked, 2500);
        QVERIFY(!q.canFetchMore());
        QVERIFY(!q.resultTotals({0}));

        // Opened anew: one page again; a filter sees every row.
        q.close();
        q.open();
        QCOMPARE(q.recordCount(), 1000);
        q.setFilter([](const Dataset &d, int row) { return d.storeValue(row, 1).toString().endsWith(u'7'); });
        QCOMPARE(q.recordCount(), 250);
        q.clearFilter();
        // A result exactly one page long has nothing more to read, on either read path.
        for (const bool library : {true, false}) {
            q.close();
            q.setPageRows(2500);
            q.setClientLibraryReads(library);
            q.open();
            QCOMPARE(q.recordCount(), 2500);
            QVERIFY(!q.canFetchMore());
        }
    }

    // The footer's sums over a list read whole (as text and prepared) are the
    // server's own sums to the last digit: amounts with five decimals, both
    // signs, nulls, and an amount column read as text by the statement.
    void footerSumsEqualTheServers()
    {
        conn().exec(QStringLiteral("INSERT INTO kur_tablo (KULLANICI_ADI, DOLAR_SATIS, EURO_SATIS) "
                                   "SELECT CONCAT('k', seq), IF(seq % 13 = 0, NULL, (CAST(seq * 7919 % 100003 AS SIGNED) - 50000) / 100000), "
                                   "(seq * 104729 % 1000003) * 1000.00001 FROM seq_1_to_3000"));
        QSqlQuery sums = conn().exec(QStringLiteral("SELECT SUM(DOLAR_SATIS), SUM(EURO_SATIS), AVG(DOLAR_SATIS) FROM kur_tablo"));
        QVERIFY(sums.next());
        const Money dollars = moneyFromVariant(sums.value(0)), euros = moneyFromVariant(sums.value(1));
        QVERIFY(dollars != Money());
        const QString text = QStringLiteral("SELECT SN, KULLANICI_ADI, DOLAR_SATIS, EURO_SATIS, CAST(EURO_SATIS AS CHAR) AS METIN "
                                            "FROM kur_tablo WHERE SN > :S ORDER BY SN");
        for (const bool prepared : {false, true}) {
            SqlQuery q(&conn(), QStringLiteral("q"), prepared ? text : QString(text).replace(QStringLiteral("SN > :S"), QStringLiteral("SN > 0")));
            if (prepared) q.setParam(QStringLiteral("S"), 0);
            q.open();
            QCOMPARE(q.recordCount(), 3000);
            Grid g;
            g.setDataset(&q);
            for (const char *f : {"DOLAR_SATIS", "EURO_SATIS", "METIN"})
                g.setSummary(QString::fromLatin1(f), SummaryKind::Sum);
            QCOMPARE(g.summaryValue(QStringLiteral("DOLAR_SATIS")).value<Money>(), dollars);
            QCOMPARE(g.summaryValue(QStringLiteral("EURO_SATIS")).value<Money>(), euros);
            QCOMPARE(g.summaryValue(QStringLiteral("METIN")).value<Money>(), euros);
            g.setSummary(QStringLiteral("DOLAR_SATIS"), SummaryKind::Avg);
            QCOMPARE(g.summaryValue(QStringLiteral("DOLAR_SATIS")).value<Money>(), dollars / qint64(3000 - 3000 / 13));
        }
    }

    // A list read again is measured and summed while its rows come, a block
    // at a time beside the read: a code and an amount grown since the last
    // read are whole wherever they stand (among the first rows, further
    // down, in the last ones, in letters the first rows never used), and the
    // footer adds up every row, also a column of whole numbers, which is
    // added after the read. Columns whose type changed since are measured as
    // they now are.
    void listMeasuredWhileItIsRead_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("widestAt");
        QTest::addColumn<QString>("widest");
        QTest::addColumn<int>("pageRows");   // 0: read whole
        const QString wide = QStringLiteral("STKWMWMWMWMWMWMWMWMWMWMWM");
        const QString unseen = QStringLiteral("ĞŞÜÖÇİWMĞŞÜÖÇİWMĞŞÜÖÇİWMW");
        QTest::newRow("a short list") << 100 << 60 << wide << 0;
        QTest::newRow("among the first rows") << 3000 << 10 << wide << 0;
        QTest::newRow("further down") << 3000 << 1400 << wide << 0;
        QTest::newRow("in the last rows") << 3000 << 2999 << wide << 0;
        QTest::newRow("new letters further down") << 3000 << 2100 << unseen << 0;
        QTest::newRow("the last row of a page") << 3000 << 1999 << wide << 2000;
        QTest::newRow("far behind the first page") << 6000 << 5000 << unseen << 500;
    }
    void listMeasuredWhileItIsRead()
    {
        QFETCH(int, rows);
        QFETCH(int, widestAt);
        QFETCH(QString, widest);
        QFETCH(int, pageRows);
        conn().exec(QStringLiteral("CREATE OR REPLACE TEMPORARY TABLE read_probe (SN INT PRIMARY KEY, STOK_KODU VARCHAR(25), "
                                   "STOK_ADI VARCHAR(50), TUTAR DECIMAL(18,5), ADET INT)"));
        const auto cleanup = qScopeGuard([&] { conn().exec(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS read_probe")); });
        conn().exec(QStringLiteral("INSERT INTO read_probe SELECT seq, CONCAT('STK', LPAD(seq, 7, '0')), 'Fren Balatası', "
                                   "IF(seq % 7 = 0, NULL, seq * 1.25), seq FROM seq_1_to_%1").arg(rows));
        SqlQuery q(&conn(), QStringLiteral("q"), QStringLiteral("SELECT * FROM read_probe ORDER BY SN"));
        q.setPageRows(pageRows);
        q.open();
        Grid g;
        g.setDataset(&q);
        g.setSummary(QStringLiteral("TUTAR"), SummaryKind::Sum);
        g.setSummary(QStringLiteral("ADET"), SummaryKind::Sum);
        g.resize(900, 400);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        const auto whole = [&](const char *field) { return testsupport::columnHoldsEveryRow(g, q, QString::fromLatin1(field)); };
        const auto served = [&](const char *sum) { return moneyFromVariant(conn().scalar(QString::fromLatin1(sum))); };
        const QStringList changes{
            QStringLiteral("UPDATE read_probe SET STOK_KODU = :K, TUTAR = 98765432.12345 WHERE SN = :SN"),
            QStringLiteral("ALTER TABLE read_probe MODIFY STOK_KODU VARCHAR(30), MODIFY TUTAR VARCHAR(30)"),
            QStringLiteral("UPDATE read_probe SET STOK_KODU = CONCAT(:K, 'WMWMW'), TUTAR = '9876543210.12345' WHERE SN = :SN")};
        for (const QString &change : changes) {
            if (change.contains(u':')) conn().exec(change, {widest, change.contains(u'(') ? rows : widestAt + 1});
            else conn().exec(change);
            q.close();
            q.open();   // the grid's columns known: measured as the rows come
            QCoreApplication::processEvents();
            QCOMPARE(q.recordCount(), pageRows ? pageRows : rows);
            QVERIFY(whole("STOK_KODU"));
            QVERIFY(whole("TUTAR"));
            QCOMPARE(g.summaryValue(QStringLiteral("ADET")).value<Money>(), served("SELECT SUM(ADET) FROM read_probe"));
            QCOMPARE(g.summaryValue(QStringLiteral("TUTAR")).value<Money>(), served("SELECT SUM(CAST(TUTAR AS DECIMAL(30, 5))) FROM read_probe"));
            // The rows behind the page, read in at once, are measured as they join.
            if (q.canFetchMore()) {
                q.fetchAll();
                QCoreApplication::processEvents();
                QCOMPARE(q.recordCount(), rows);
                QVERIFY(whole("STOK_KODU"));
                QVERIFY(whole("TUTAR"));
            }
        }
    }

    // A list shown in a grid draws its first rows while the server still
    // sends the rest (a sorted one too, read in its order): drawn then with no sums in
    // its footer (they are not the list's yet), and not drawn again once the
    // rest is in unless a row on screen changed; open() returns with every
    // row, measured and summed whole, in the grid's order. The connection takes no other statement
    // meanwhile, and a read that fails half way leaves no list behind.
    void firstRowsDrawnWhileTheRestIsRead()
    {
        conn().exec(QStringLiteral("CREATE OR REPLACE TEMPORARY TABLE read_probe (SN INT PRIMARY KEY, STOK_KODU VARCHAR(25), "
                                   "TUTAR DECIMAL(18,5))"));
        const auto cleanup = qScopeGuard([&] { conn().exec(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS read_probe")); });
        conn().exec(QStringLiteral("INSERT INTO read_probe SELECT seq, CONCAT('STK', LPAD(seq, 7, '0')), seq * 1.25 "
                                   "FROM seq_1_to_5000"));
        // The server stops a moment every 500 rows it sends, as it does over
        // a large table: the reader catches up with it. (In the select list,
        // so it pauses while the rows go out in whatever order they are sent.)
        const auto pausing = [](const QString &code) {
            return QStringLiteral("SELECT SN, IF(SLEEP(IF(SN % 500 = 0, 0.005, 0)), NULL, %1) AS STOK_KODU, TUTAR "
                                  "FROM read_probe ORDER BY SN")
                .arg(code);
        };
        SqlQuery q(&conn(), QStringLiteral("q"), pausing(QStringLiteral("STOK_KODU")));
        q.setShowsFirstRows(true);
        q.open();
        Grid g;
        QVERIFY(showSumming(g, q, "TUTAR", {700, 400}));
        QCoreApplication::processEvents();

        struct Paints : QObject {
            QList<QRect> rects;
            bool eventFilter(QObject *, QEvent *e) override
            {
                if (e->type() == QEvent::Paint) rects << static_cast<QPaintEvent *>(e)->rect();
                return false;
            }
        } paints;
        g.view()->viewport()->installEventFilter(&paints);
        int heldRows = -1;
        QString heldSum = QStringLiteral("?");
        QString refused;
        QStringList drawnTop;   // the codes on the first screen's first lines
        QObject probe;
        connect(&q, &Dataset::firstRowsShown, &probe, [&] {
            heldRows = q.recordCount();
            drawnTop.clear();
            for (int i = 0; i < 5; ++i) drawnTop << g.displayText(g.orderedRows().value(i), QStringLiteral("STOK_KODU"));
            heldSum = g.model()->summaryText(q.fieldIndex(QStringLiteral("TUTAR")));
            try {
                conn().scalar(QStringLiteral("SELECT 1"));
            } catch (const DbError &e) {
                refused = e.message();
            }
        });
        const QString widest = QStringLiteral("ĞŞÜÖÇİWMĞŞÜÖÇİWMĞŞÜÖÇİWMW");
        conn().exec(QStringLiteral("UPDATE read_probe SET STOK_KODU = :K, TUTAR = 98765432.12345 WHERE SN = 4900"), {widest});
        g.sortBy(QStringLiteral("TUTAR"), Qt::DescendingOrder);
        // What is drawn while the list is read, before the window takes input again.
        int drawnWhileRead = 0;
        connect(&q, &Dataset::readEnded, &probe, [&] { drawnWhileRead = int(paints.rects.size()); });
        for (const bool sorted : {true, false}) {
            if (!sorted) g.clearSort();
            paints.rects.clear();
            q.close();
            q.open();
            QVERIFY2(heldRows >= SqlQuery::FirstRows && heldRows < 5000, qPrintable(QString::number(heldRows)));
            QCOMPARE(heldSum, QString());
            QCOMPARE(refused, Connection::HeldText);
            // Drawn before open() returned, sorted too: the server sends a
            // sorted list in the grid's order, so its first rows are the ones
            // its order puts on its first screen, and they stay there.
            QVERIFY(drawnWhileRead > 0);
            QCOMPARE(q.recordCount(), 5000);
            QCoreApplication::processEvents();
            QCOMPARE(g.displayText(g.orderedRows().first(), QStringLiteral("STOK_KODU")),
                     sorted ? widest : QStringLiteral("STK0000001"));
            QStringList shownTop;
            for (int i = 0; i < 5; ++i) shownTop << g.displayText(g.orderedRows().value(i), QStringLiteral("STOK_KODU"));
            QCOMPARE(drawnTop, shownTop);
            // A list in the statement's order is not drawn again once the rest is in.
            if (!sorted)
                for (int i = drawnWhileRead; i < paints.rects.size(); ++i)
                    QVERIFY2(paints.rects[i].height() <= 2 * g.view()->verticalHeader()->defaultSectionSize(),
                             qPrintable(QStringLiteral("drawn again: %1 px").arg(paints.rects[i].height())));
            const int l = q.fieldIndex(QStringLiteral("STOK_KODU"));
            const int need = g.view()->sizeHintForIndex(g.model()->index(g.lineOfDatasetRow(4899), l)).width();
            QVERIFY2(g.columnWidth(QStringLiteral("STOK_KODU")) >= need, "the widest code, among the rest, is whole");
            QCOMPARE(g.summaryValue(QStringLiteral("TUTAR")).value<Money>(),
                     moneyFromVariant(conn().scalar(QStringLiteral("SELECT SUM(TUTAR) FROM read_probe"))));
        }

        // A read that fails half way: no list is left showing its first rows.
        q.close();
        q.setSql(pausing(QStringLiteral("IF(SN = 3000, (SELECT 1 UNION SELECT 2), STOK_KODU)")));
        heldRows = -1;
        QVERIFY_THROWS_EXCEPTION(DbError, q.open());
        QVERIFY(heldRows >= SqlQuery::FirstRows && heldRows < 3000);
        QVERIFY(!q.isActive());
        QCOMPARE(g.rowCount(), 0);
        QCOMPARE(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM read_probe")).toInt(), 5000);   // the connection serves again
    }

    // A list sorted by a column is read in that order from the server, so
    // the grid's order and the server's must be one: on Turkish letters and
    // their cases, accents, digits, blanks (leading, inner, trailing: the
    // collation pads with blanks), punctuation, and every character of the
    // Latin blocks. Equal values keep the order they were read in, in both.
    void gridSortsTextAsTheServerDoes_data()
    {
        QTest::addColumn<QStringList>("values");   // empty: every character U+0001 to U+0236 and a few beyond
        QTest::newRow("words") << QStringList{
            u"çam"_s, u"cam"_s, u"Çam"_s, u"CAM"_s, u"ılık"_s, u"Ilık"_s, u"ilik"_s, u"İlik"_s, u"IŞIK"_s, u"ışık"_s,
            u"isparta"_s, u"ISPARTA"_s, u"İzmir"_s, u"izmir"_s, u"öz"_s, u"oz"_s, u"Öz"_s, u"şeker"_s, u"seker"_s,
            u"üzüm"_s, u"uzum"_s, u"ğ"_s, u"g"_s, u"Ğ"_s, u"kar"_s, u"kâr"_s, u"KÂR"_s, u"kar "_s, u"kar  "_s, u" kar"_s,
            u"ka r"_s, u"k-ar"_s, u"k.ar"_s, u"k_ar"_s, u"k/ar"_s, u"k&ar"_s, u"k(ar"_s, u"k+ar"_s, u"k$ar"_s, u"k#ar"_s,
            u"k'ar"_s, u"k,ar"_s, u"kar\t"_s, u"10"_s, u"9"_s, u"1"_s, u"01"_s, u"0"_s, u"1 0"_s, u"1-0"_s, u"1.0"_s,
            u""_s, u"  "_s, u" "_s, u"a"_s, u"A"_s, u"â"_s, u"ä"_s, u"ß"_s, u"ss"_s, u"æ"_s, u"ae"_s, u"René"_s,
            u"Rene"_s, u"x"_s, u"w"_s, u"q"_s, u"z"_s, u"34 ABC 123"_s, u"34ABC123"_s, u"34 abc 12"_s, u"06 AB 1"_s,
            u"6 AB 1"_s, u"Şükrü Öztürk"_s, u"ŞÜKRÜ ÖZTÜRK"_s, u"Sukru Ozturk"_s, u"Ömer"_s, u"Çağrı"_s, u"Cagri"_s};
        QTest::newRow("every Latin character") << QStringList{};
    }
    void gridSortsTextAsTheServerDoes()
    {
        QFETCH(QStringList, values);
        conn().exec(QStringLiteral("CREATE OR REPLACE TEMPORARY TABLE order_probe (SN INT PRIMARY KEY, AD VARCHAR(40)) "
                                   "COLLATE utf8mb4_turkish_ci"));
        const auto cleanup = qScopeGuard([&] { conn().exec(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS order_probe")); });
        if (values.isEmpty()) {
            conn().exec(QStringLiteral("INSERT INTO order_probe SELECT seq, CONVERT(CHAR(seq USING utf32) USING utf8mb4) "
                                       "FROM seq_1_to_566"));
            // Beyond the Latin blocks: a letter with its accent, an accent of its own, another script.
            conn().exec(QStringLiteral("INSERT INTO order_probe VALUES (567, :A), (568, :B), (569, :C), (570, :D), (571, :E)"),
                        {u"ạ"_s, u"a\u0302"_s, u"ж"_s, u"b"_s, u"ab"_s});
        } else {
            // Read in an order that is none of the sorted ones.
            QVariantList bound;
            QStringList rows;
            for (int i = 0; i < values.size(); ++i) {
                rows << QStringLiteral("(%1, :V%2)").arg((i * 37) % values.size() + 1).arg(i);
                bound << values[i];
            }
            conn().exec(QStringLiteral("INSERT INTO order_probe VALUES ") + rows.join(u','), bound);
            conn().exec(QStringLiteral("INSERT INTO order_probe VALUES (:N, NULL)"), {int(values.size()) + 1});
        }
        SqlQuery q(&conn(), QStringLiteral("q"), QStringLiteral("SELECT SN, AD FROM order_probe ORDER BY SN"));
        q.open();
        Grid g;
        g.setDataset(&q);
        for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
            g.sortBy(QStringLiteral("AD"), order);
            QStringList grid, server;
            for (const int row : g.orderedRows()) grid << q.storeValue(row, QStringLiteral("SN")).toString();
            QSqlQuery s = conn().exec(QStringLiteral("SELECT SN FROM order_probe ORDER BY AD %1, SN")
                                          .arg(order == Qt::DescendingOrder ? QStringLiteral("DESC") : QString()));
            while (s.next()) server << s.value(0).toString();
            if (grid != server) {
                // Name the first pair placed otherwise.
                int i = 0;
                while (grid[i] == server[i]) ++i;
                const auto ad = [&](const QString &sn) {
                    return conn().scalar(QStringLiteral("SELECT HEX(AD) FROM order_probe WHERE SN = :S"), {sn.toInt()}).toString();
                };
                QFAIL(qPrintable(QStringLiteral("at %1: the grid has %2 (%3), the server %4 (%5)")
                                     .arg(i).arg(grid[i], ad(grid[i]), server[i], ad(server[i]))));
            }
        }
    }

    // A sorted list read again opens where the user was: at its top when
    // that was the current row, not at the row that came first in the
    // statement's own order, somewhere down the list.
    void sortedListReadAgainOpensAtItsTop_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("order");
        QTest::newRow("amount, descending") << u"TUTAR"_s << int(Qt::DescendingOrder);
        QTest::newRow("code, ascending") << u"STOK_KODU"_s << int(Qt::AscendingOrder);
    }
    void sortedListReadAgainOpensAtItsTop()
    {
        QFETCH(QString, field);
        QFETCH(int, order);
        conn().exec(QStringLiteral("CREATE OR REPLACE TEMPORARY TABLE read_probe (SN INT PRIMARY KEY, STOK_KODU VARCHAR(25), "
                                   "TUTAR DECIMAL(18,5))"));
        const auto cleanup = qScopeGuard([&] { conn().exec(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS read_probe")); });
        conn().exec(QStringLiteral("INSERT INTO read_probe SELECT seq, CONCAT('STK', LPAD((seq * 7919) % 5000, 7, '0')), "
                                   "(seq * 7919) % 5000 FROM seq_1_to_5000"));
        SqlQuery q(&conn(), QStringLiteral("q"), QStringLiteral("SELECT SN, STOK_KODU, TUTAR FROM read_probe ORDER BY SN"));
        q.setShowsFirstRows(true);
        q.open();
        Grid g;
        QVERIFY(showSumming(g, q, "TUTAR", {700, 400}));
        g.sortBy(field, Qt::SortOrder(order));
        q.setRow(g.datasetRowOfLine(0));
        QCoreApplication::processEvents();
        q.close();
        q.open();
        QCoreApplication::processEvents();
        QCOMPARE(g.lineOfDatasetRow(g.currentDatasetRow()), 0);
        QCOMPARE(g.view()->verticalScrollBar()->value(), 0);
        // The statement as it stands for any other reader of the list.
        QCOMPARE(q.sql(), QStringLiteral("SELECT SN, STOK_KODU, TUTAR FROM read_probe ORDER BY SN"));
        // A text the server cannot order by the column sorted by is read in its own order.
        q.close();
        q.setSql(QStringLiteral("SELECT SN FROM (SELECT SN FROM read_probe) AS d ORDER BY SN DESC"));
        q.open();
        QCOMPARE(q.recordCount(), 5000);
        QCOMPARE(q.storeValue(0, QStringLiteral("SN")).toInt(), 5000);
    }

    // A double click or Enter given while a list is read takes nothing, also
    // where a first screen was drawn meanwhile (it may have been given
    // before that screen came); never the row that has come there since.
    // Once the list is whole, the row under the pointer is taken.
    void inputAtTheFirstScreenTakesTheRowDrawn_data()
    {
        QTest::addColumn<bool>("sorted");
        QTest::addColumn<bool>("enter");
        QTest::newRow("double click, the statement's order") << false << false;
        QTest::newRow("double click, sorted by the grid") << true << false;
        QTest::newRow("Enter, the statement's order") << false << true;
        QTest::newRow("Enter, sorted by the grid") << true << true;
    }
    void inputAtTheFirstScreenTakesTheRowDrawn()
    {
        QFETCH(bool, sorted);
        QFETCH(bool, enter);
        conn().exec(QStringLiteral("CREATE OR REPLACE TEMPORARY TABLE read_probe (SN INT PRIMARY KEY, STOK_KODU VARCHAR(25), "
                                   "TUTAR DECIMAL(18,5))"));
        const auto cleanup = qScopeGuard([&] { conn().exec(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS read_probe")); });
        conn().exec(QStringLiteral("INSERT INTO read_probe SELECT seq, CONCAT('STK', LPAD(seq, 7, '0')), (seq * 7919) % 5000 "
                                   "FROM seq_1_to_5000"));
        // Long enough for the user to act while it is read.
        SqlQuery q(&conn(), QStringLiteral("q"),
                   QStringLiteral("SELECT SN, STOK_KODU, TUTAR FROM read_probe WHERE SLEEP(IF(SN % 500 = 0, 0.06, 0)) = 0 ORDER BY SN"));
        q.setShowsFirstRows(true);
        q.open();
        Grid g;
        QVERIFY(showSumming(g, q, "TUTAR", {700, 400}));
        if (sorted) g.sortBy(QStringLiteral("TUTAR"), Qt::DescendingOrder);
        QCoreApplication::processEvents();

        struct Paints : QObject {
            int count = 0;
            bool eventFilter(QObject *, QEvent *e) override
            {
                if (e->type() == QEvent::Paint) ++count;
                return false;
            }
        } paints;
        g.view()->viewport()->installEventFilter(&paints);
        const int line = 10;
        QObject probe;
        connect(&q, &Dataset::firstRowsShown, &probe, [&] {
            QWidget *to = enter ? static_cast<QWidget *>(g.view()) : g.view()->viewport();
            const QPoint at = g.view()->visualRect(g.model()->index(line, 1)).center();
            const auto mouse = [&](QEvent::Type type) {
                QCoreApplication::postEvent(to, new QMouseEvent(type, at, to->mapToGlobal(at), Qt::LeftButton,
                                                                type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                                                                Qt::NoModifier));
            };
            if (enter) {
                QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
                return;
            }
            for (const QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                         QEvent::MouseButtonRelease})
                mouse(t);
        });
        int drawnWhileRead = 0;   // before the window takes input again
        connect(&q, &Dataset::readEnded, &probe, [&] { drawnWhileRead = paints.count; });
        QStringList taken;
        const auto take = [&](int row) { taken << g.displayText(row, QStringLiteral("STOK_KODU")); };
        connect(&g, &Grid::rowDoubleClicked, &probe, take);
        connect(&g, &Grid::rowActivated, &probe, take);
        q.close();
        q.open();
        QCOMPARE(q.recordCount(), 5000);
        // A sorted list is read in its order and may draw its first screen
        // too (here the server sorts before it sends, so the rows come at once).
        if (!sorted) QVERIFY(drawnWhileRead > 0);
        QCoreApplication::processEvents();
        QCOMPARE(taken, QStringList());

        // Once the list is whole and drawn, the row under the pointer is taken.
        taken.clear();
        const QPoint at = g.view()->visualRect(g.model()->index(line, 1)).center();
        QTest::mouseClick(g.view()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(g.view()->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(taken, QStringList{g.displayText(g.orderedRows().value(line), QStringLiteral("STOK_KODU"))});
    }

    // A list read again keeps the user's row, by its key, wherever the list
    // now has it (among the first rows or the rest, in the grid's order or
    // the statement's); a row the list no longer has leaves the current row
    // at the top of the list as shown, not somewhere out of sight.
    void currentRowKeptByItsKeyWhenReadAgain_data()
    {
        QTest::addColumn<bool>("sorted");
        QTest::addColumn<int>("line");   // the user's row, as the grid shows it
        QTest::addColumn<bool>("gone");
        QTest::newRow("statement's order, on the first screen") << false << 10 << false;
        QTest::newRow("statement's order, among the rest") << false << 3000 << false;
        QTest::newRow("sorted by the grid") << true << 10 << false;
        QTest::newRow("sorted by the grid, among the rest") << true << 3000 << false;
        QTest::newRow("statement's order, row gone") << false << 3000 << true;
        QTest::newRow("sorted by the grid, row gone") << true << 10 << true;
    }
    void currentRowKeptByItsKeyWhenReadAgain()
    {
        QFETCH(bool, sorted);
        QFETCH(int, line);
        QFETCH(bool, gone);
        conn().exec(QStringLiteral("CREATE OR REPLACE TEMPORARY TABLE read_probe (SN INT PRIMARY KEY, STOK_KODU VARCHAR(25), "
                                   "TUTAR DECIMAL(18,5))"));
        const auto cleanup = qScopeGuard([&] { conn().exec(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS read_probe")); });
        conn().exec(QStringLiteral("INSERT INTO read_probe SELECT seq, CONCAT('STK', LPAD(seq, 7, '0')), (seq * 7919) % 5000 "
                                   "FROM seq_1_to_5000"));
        SqlQuery q(&conn(), QStringLiteral("q"),
                   // The pause in the select list: a sorted list is sorted by the server first, then sent.
                   QStringLiteral("SELECT SN, IF(SLEEP(IF(SN % 500 = 0, 0.005, 0)), NULL, STOK_KODU) AS STOK_KODU, TUTAR "
                                  "FROM read_probe ORDER BY SN"));
        q.setShowsFirstRows(true);
        q.open();
        Grid g;
        QVERIFY(showSumming(g, q, "TUTAR", {700, 400}));
        if (sorted) g.sortBy(QStringLiteral("TUTAR"), Qt::DescendingOrder);
        q.setRow(g.datasetRowOfLine(line));
        QCoreApplication::processEvents();
        const QString code = q.fieldByName(QStringLiteral("STOK_KODU")).asString();
        QVERIFY(q.row() > 0);   // not where the statement's order starts
        if (gone) conn().exec(QStringLiteral("DELETE FROM read_probe WHERE STOK_KODU = :K"), {code});
        bool firstShown = false;
        QObject probe;
        connect(&q, &Dataset::firstRowsShown, &probe, [&] { firstShown = true; });
        q.close();
        q.open();
        QVERIFY(firstShown);   // the rest came after the first rows
        QCoreApplication::processEvents();
        if (gone) {
            QCOMPARE(q.row(), g.datasetRowOfLine(0));
            QCOMPARE(g.currentDatasetRow(), g.datasetRowOfLine(0));
        } else {
            QCOMPARE(q.fieldByName(QStringLiteral("STOK_KODU")).asString(), code);
            QCOMPARE(g.currentDatasetRow(), q.row());
        }
        // In sight.
        const QRect at = g.view()->visualRect(g.model()->index(g.lineOfDatasetRow(q.row()), 1));
        QVERIFY(g.view()->viewport()->rect().intersects(at));
    }

    // The window shows the busy cursor while it waits on the server, for a
    // list it reads and for a save, and not a moment longer.
    void busyCursorWhileTheWindowWaits()
    {
        conn().exec(QStringLiteral("CREATE OR REPLACE TEMPORARY TABLE read_probe (SN INT PRIMARY KEY, STOK_KODU VARCHAR(25))"));
        const auto cleanup = qScopeGuard([&] { conn().exec(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS read_probe")); });
        conn().exec(QStringLiteral("INSERT INTO read_probe SELECT seq, CONCAT('STK', LPAD(seq, 7, '0')) FROM seq_1_to_2000"));
        const auto busy = [] { return QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor; };
        SqlQuery q(&conn(), QStringLiteral("q"),
                   QStringLiteral("SELECT SN, STOK_KODU FROM read_probe WHERE SLEEP(IF(SN % 500 = 0, 0.005, 0)) = 0 ORDER BY SN"));
        q.setShowsFirstRows(true);
        q.open();
        Grid g;
        g.setDataset(&q);
        g.resize(600, 300);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        QVERIFY(!busy());
        QList<bool> seen;
        QObject probe;
        connect(&q, &Dataset::firstRowsShown, &probe, [&] { seen << busy(); });
        q.close();
        q.open();
        QCOMPARE(seen, QList<bool>{true});
        QVERIFY(!busy());
        seen.clear();
        runInTransaction(conn(), [&] {
            conn().exec(QStringLiteral("UPDATE read_probe SET STOK_KODU = 'X' WHERE SN = 1"));
            seen << busy();
        });
        {
            Transaction tx(conn());
            seen << busy();
            tx.commit();
        }
        QCOMPARE(seen, (QList<bool>{true, true}));
        QVERIFY(!busy());
        // A read that fails leaves no busy cursor behind.
        q.close();
        q.setSql(QStringLiteral("SELECT NO_SUCH_COLUMN FROM read_probe"));
        QVERIFY_THROWS_EXCEPTION(DbError, q.open());
        QVERIFY(!busy());
    }

    // A read cut by a lost connection runs again from nothing: no row, id,
    // view or half-read state of the first try is kept, whatever the second
    // finds.
    void readRunAgainStartsFromNothing()
    {
        conn().exec(QStringLiteral("CREATE OR REPLACE TABLE retry_probe (SN INT PRIMARY KEY, STOK_KODU VARCHAR(25), TUTAR DECIMAL(18,5))"));
        const auto cleanup = qScopeGuard([&] { conn().exec(QStringLiteral("DROP TABLE IF EXISTS retry_probe")); });
        conn().exec(QStringLiteral("INSERT INTO retry_probe SELECT seq, CONCAT('STK', LPAD(seq, 7, '0')), seq * 1.25 FROM seq_1_to_5000"));
        SqlQuery q(&conn(), QStringLiteral("q"),
                   QStringLiteral("SELECT SN, STOK_KODU, TUTAR FROM retry_probe WHERE SLEEP(IF(SN % 500 = 0, 0.02, 0)) = 0 ORDER BY SN"));
        q.setShowsFirstRows(true);
        q.open();
        Grid g;
        QVERIFY(showSumming(g, q, "TUTAR", {700, 400}));
        QCoreApplication::processEvents();

        Connection other(QStringLiteral("retry_other"));
        QVERIFY2(other.open(conn().params()), qPrintable(other.lastError()));
        const qint64 session = conn().scalar(QStringLiteral("SELECT CONNECTION_ID()")).toLongLong();
        int held = -1;
        QObject probe;
        connect(&q, &Dataset::firstRowsShown, &probe, [&] {
            if (held >= 0) return;
            held = q.recordCount();
            other.exec(QStringLiteral("DELETE FROM retry_probe WHERE SN > 10"));
            other.exec(QStringLiteral("KILL CONNECTION %1").arg(session));
        });
        q.close();
        q.open();
        QVERIFY2(held >= SqlQuery::FirstRows, qPrintable(QString::number(held)));
        QVERIFY(conn().scalar(QStringLiteral("SELECT CONNECTION_ID()")).toLongLong() != session);   // read on a new session
        QCOMPARE(q.recordCount(), 10);
        QVERIFY(!q.isReadingRest());
        QCOMPARE(g.rowCount(), 10);
        for (int r = 0; r < q.recordCount(); ++r) QCOMPARE(q.valueAt(r, 0).toInt(), r + 1);
        QTRY_COMPARE(g.summaryValue(QStringLiteral("TUTAR")).value<Money>(), Money::fromString(QStringLiteral("68.75")));
    }

    // A list read ahead shows its first rows while the rest is on the wire;
    // a rest that fails leaves the error and no list, as a list read at once
    // does, never the first rows looking whole.
    void restReadAheadThatFailsLeavesNoList()
    {
        conn().exec(QStringLiteral("CREATE OR REPLACE TEMPORARY TABLE read_probe (SN INT PRIMARY KEY, STOK_KODU VARCHAR(25))"));
        const auto cleanup = qScopeGuard([&] { conn().exec(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS read_probe")); });
        conn().exec(QStringLiteral("INSERT INTO read_probe SELECT seq, CONCAT('STK', LPAD(seq, 7, '0')) FROM seq_1_to_5000"));
        SqlQuery q(&conn(), QStringLiteral("q"),
                   QStringLiteral("SELECT SN, IF(SN = 3000, (SELECT 1 UNION SELECT 2), STOK_KODU) AS STOK_KODU FROM read_probe ORDER BY SN"));
        QVERIFY_THROWS_EXCEPTION(DbError, q.open());   // read at once
        QVERIFY(!q.isActive());
        q.sendAhead(100);
        q.open();
        QCOMPARE(q.recordCount(), 100);
        QVERIFY(q.canFetchMore());
        QVERIFY_THROWS_EXCEPTION(DbError, q.fetchAll());
        QVERIFY(!q.isActive());
        QVERIFY(!q.canFetchMore());
        QCOMPARE(q.recordCount(), 0);
        QCOMPARE(count(QStringLiteral("read_probe")), 5000);   // the connection serves again
    }

    // The grid over a paged result: scrolled to its end it reads on; its
    // footer sums the whole result; a sort reads every row first.
    void gridOverAPagedResult()
    {
        conn().exec(QStringLiteral("INSERT INTO kur_tablo (KULLANICI_ADI, DOLAR_SATIS) "
                                   "SELECT CONCAT('k', LPAD(seq, 4, '0')), 1 FROM seq_1_to_1200"));
        SqlQuery q(&conn(), QStringLiteral("q"), QStringLiteral("SELECT SN, KULLANICI_ADI, DOLAR_SATIS FROM kur_tablo ORDER BY SN"));
        q.setPageRows(500);
        q.open();
        Grid g;
        QVERIFY(showSumming(g, q, "DOLAR_SATIS", {500, 300}));
        QCOMPARE(g.rowCount(), 500);
        QTRY_COMPARE(g.summaryValue(QStringLiteral("DOLAR_SATIS")).value<Money>(), Money(1200));
        g.view()->scrollToBottom();
        QTRY_COMPARE(g.rowCount(), 1000);
        QCOMPARE(g.summaryValue(QStringLiteral("DOLAR_SATIS")).value<Money>(), Money(1200));
        g.sortBy(QStringLiteral("KULLANICI_ADI"), Qt::DescendingOrder);
        QCOMPARE(g.rowCount(), 1200);
        QCOMPARE(g.displayText(g.orderedRows().first(), QStringLiteral("KULLANICI_ADI")), QStringLiteral("k1200"));
        QCOMPARE(g.summaryValue(QStringLiteral("DOLAR_SATIS")).value<Money>(), Money(1200));
    }
};

ARVELON_DB_TEST_MAIN(TestSqlQuery)
#include "tst_sqlquery.moc"
