// The stock journal's indexes on a period made before they changed shape: the
// schema file run again gives them the shape a new period gets (an index no
// longer used goes), and a run on a period already in shape rebuilds nothing.
#include "kit/db/connection.h"
#include "support/testdb.h"

#include <QApplication>
#include <QSqlQuery>
#include <QTest>

namespace {

// Index name -> its columns in order, for the stock journal.
QMap<QString, QString> indexShapes(kit::Connection &db)
{
    QSqlQuery q = db.exec(QStringLiteral(
        "SELECT INDEX_NAME, GROUP_CONCAT(COLUMN_NAME ORDER BY SEQ_IN_INDEX) FROM information_schema.STATISTICS "
        "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'stok_hareket' GROUP BY INDEX_NAME"));
    QMap<QString, QString> out;
    while (q.next()) out.insert(q.value(0).toString(), q.value(1).toString());
    return out;
}

// Index name -> the storage engine's id of it: a rebuilt index gets a new one.
QMap<QString, qint64> indexIds(kit::Connection &db)
{
    QSqlQuery q = db.exec(QStringLiteral(
        "SELECT i.NAME, i.INDEX_ID FROM information_schema.INNODB_SYS_INDEXES AS i "
        "JOIN information_schema.INNODB_SYS_TABLES AS t ON t.TABLE_ID = i.TABLE_ID "
        "WHERE t.NAME = CONCAT(DATABASE(), '/stok_hareket')"));
    QMap<QString, qint64> out;
    while (q.next()) out.insert(q.value(0).toString(), q.value(1).toLongLong());
    return out;
}

} // namespace

class TestJournalIndexes : public QObject {
    Q_OBJECT
    kit::Connection &db() { return *kit::Connection::defaultConnection(); }
    void runSchema() { db().runScript(testsupport::readFile(QStringLiteral(ARVELON_SCHEMA_FILE))); }

private slots:
    void oldPeriodGetsTheIndexesOnce()
    {
        const QMap<QString, QString> fresh = indexShapes(db());
        QVERIFY(fresh.contains(QStringLiteral("ix_stok_hareket_STOK_ADI")));
        QVERIFY(!fresh.contains(QStringLiteral("ix_stok_hareket_REFNO_STOK_KODU")));
        // The journal as an older period has it: narrower indexes, one missing, one no longer
        // used, rows in it.
        db().exec(QStringLiteral("INSERT INTO stok_hareket (REFNO, STOK_KODU, STOK_ADI, MARKA, GC, ISLEM, MIKTAR, SAYIM) "
                                 "VALUES ('R1', 'K-1', 'Fren Balatası', 'Bosch', 'Giriş', 'Stok Hareketi', 3, 'false')"));
        db().exec(QStringLiteral("ALTER TABLE stok_hareket DROP INDEX ix_stok_hareket_STOK_ADI, "
                                 "ADD KEY ix_stok_hareket_STOK_ADI (STOK_ADI), "
                                 "DROP INDEX ix_stok_hareket_TARIH, ADD KEY ix_stok_hareket_TARIH (TARIH, STOK_KODU, GC, MIKTAR), "
                                 "DROP INDEX ix_stok_hareket_STOK_KODU_SAYIM, "
                                 "ADD KEY ix_stok_hareket_REFNO_STOK_KODU (REFNO, STOK_KODU)"));
        QVERIFY(indexShapes(db()) != fresh);

        runSchema();
        QCOMPARE(indexShapes(db()), fresh);
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM stok_hareket WHERE MARKA = 'Bosch'")).toInt(), 1);

        const QMap<QString, qint64> ids = indexIds(db());
        QCOMPARE(ids.size(), fresh.size());
        runSchema();
        QCOMPARE(indexShapes(db()), fresh);
        QCOMPARE(indexIds(db()), ids);
    }
};

ARVELON_DB_TEST_MAIN(TestJournalIndexes)
#include "tst_journalindexes.moc"
