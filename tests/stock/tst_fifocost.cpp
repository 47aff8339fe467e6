// Stock valued first in, first out: the remainder of each layer for a card's
// balance (a table of cases), the report over the database grouped by date,
// code and unit cost, the form's one run per opening, its filter, and that
// no run writes a layer.
#include "data/datamodule1.h"
#include "data/datamodule2.h"
#include "kit/db/memtable.h"
#include "kit/text/money.h"
#include "kit/ui/grid.h"
#include "stock/fifocost.h"
#include "stock/forms/stokmaliyetform.h"
#include "support/datamodule1fixture.h"
#include "support/testdb.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QComboBox>
#include <QTest>

using kit::Money;
using Money_s = std::vector<Money>;

Q_DECLARE_METATYPE(Money_s)

namespace {
Money M(const char *t) { return Money::fromString(QString::fromLatin1(t)); }
Money_s list(std::initializer_list<const char *> l)
{
    Money_s out;
    for (const char *t : l) out.push_back(M(t));
    return out;
}
}

class TestFifoCost : public QObject {
    Q_OBJECT
    testsupport::DataModule1Fixture dm;
    kit::Connection &db() { return dm.db(); }

    void card(const char *code, const char *balance, const char *out = "0")
    {
        db().exec(QStringLiteral("INSERT INTO stok (STOK_KODU, STOK_ADI, BAKIYE, CIKAN_MIKTAR) VALUES (:K, :A, :B, :C)"),
                  {QString::fromLatin1(code), QString::fromLatin1(code) + QStringLiteral(" adı"),
                   QString::fromLatin1(balance), QString::fromLatin1(out)});
    }
    void layer(const char *code, const char *date, const char *qty, const char *cost)
    {
        db().exec(QStringLiteral("INSERT INTO stokmaliyettablo (REFNO, TARIH, TURU, STOK_KODU, STOK_ADI, BIRIM_FIYATI, "
                                 "GC, MIKTAR, MALIYETI, KALAN) VALUES ('A1', :T, 'Alış Faturası', :K, :A, :F, 'Giriş', "
                                 ":M, :M2, :M3)"),
                  {QString::fromLatin1(date), QString::fromLatin1(code), QString::fromLatin1(code) + QStringLiteral(" adı"),
                   QString::fromLatin1(cost), QString::fromLatin1(qty), QString::fromLatin1(qty), QString::fromLatin1(qty)});
    }
    QString layerState()
    {
        return db().scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('/', SN, KALAN, KALAN2, CIKAN_MIKTAR) ORDER BY SN) "
                                          "FROM stokmaliyettablo")).toString();
    }
    // The report as "date code quantity×cost=value" lines.
    QStringList report()
    {
        QStringList out;
        for (const auto &r : stock::fifo::costReport(db()))
            out << QStringLiteral("%1 %2 %3x%4=%5").arg(r.date.toString(Qt::ISODate), r.code, r.quantity.toString(0),
                                                        r.unitCost.toString(2), r.value.toString(2));
        return out;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(dm.open(), qPrintable(db().lastError()));
        new TDataModule2;
        qputenv("ARVELON_HOME", QDir::tempPath().toUtf8() + "/fifocost-home");
    }
    void cleanupTestCase()
    {
        delete DataModule2;
        dm.close();
    }
    void init()
    {
        db().exec(QStringLiteral("DELETE FROM stok"));
        db().exec(QStringLiteral("DELETE FROM stokmaliyettablo"));
    }

    void remainders_data()
    {
        QTest::addColumn<Money_s>("layers");
        QTest::addColumn<Money>("balance");
        QTest::addColumn<Money_s>("left");
        // 10, 10, 10 bought, 25 issued: 5 left, all of it in the newest layer.
        QTest::newRow("three layers, 25 issued") << list({"10", "10", "10"}) << M("5") << list({"0", "0", "5"});
        QTest::newRow("nothing issued") << list({"10", "10", "10"}) << M("30") << list({"10", "10", "10"});
        QTest::newRow("all issued") << list({"10", "10"}) << M("0") << list({"0", "0"});
        QTest::newRow("more issued than bought") << list({"10", "10"}) << M("-4") << list({"0", "0"});
        // Two layers of one date, in SN order: the later keeps what it had first.
        QTest::newRow("two layers of a date") << list({"4", "6"}) << M("8") << list({"2", "6"});
        // 10 bought, 5 in on a voucher, 8 issued: 7 on hand, valued at the layer's cost.
        QTest::newRow("voucher entry without a layer") << list({"10"}) << M("7") << list({"7"});
        // A count found more than was ever bought: every layer whole, the rest has no cost.
        QTest::newRow("count above the layers") << list({"10", "5"}) << M("20") << list({"10", "5"});
        QTest::newRow("fractions") << list({"2.5", "1.25"}) << M("3") << list({"1.75", "1.25"});
        QTest::newRow("no layers") << list({}) << M("3") << list({});
    }
    void remainders()
    {
        QFETCH(Money_s, layers);
        QFETCH(Money, balance);
        QFETCH(Money_s, left);
        QCOMPARE(stock::fifo::remainders(layers, balance), left);
    }

    // Rows by date, code and unit cost: two layers of one date and cost are
    // one row; a card emptied by a count shows nothing; a card whose issues
    // were reset by a count shows only what the count left; nothing is written.
    void reportOverTheDatabase()
    {
        card("A", "5", "25");
        layer("A", "2026-03-01", "10", "4");
        layer("A", "2026-03-02", "10", "5");
        layer("A", "2026-03-03", "10", "6");
        card("B", "12");
        layer("B", "2026-03-01", "4", "7.5");
        layer("B", "2026-03-01", "6", "7.5");
        layer("B", "2026-02-01", "8", "3");
        card("C", "0");
        layer("C", "2026-01-01", "9", "1");
        card("D", "3", "0");   // a count reset its issues: 3 counted
        layer("D", "2026-01-05", "10", "2");
        const QString before = layerState();

        QCOMPARE(report(), (QStringList{QStringLiteral("2026-01-05 D 3x2.00=6.00"),
                                        QStringLiteral("2026-02-01 B 2x3.00=6.00"),
                                        QStringLiteral("2026-03-01 B 10x7.50=75.00"),
                                        QStringLiteral("2026-03-03 A 5x6.00=30.00")}));
        QCOMPARE(layerState(), before);
    }

    // "Listele" runs once per opening; closing and opening again gives the
    // same figures; the "*" filter narrows the rows by the chosen column.
    void formListsOncePerOpening()
    {
        card("A1", "5");
        layer("A1", "2026-03-01", "10", "4");
        card("B1", "2");
        layer("B1", "2026-03-02", "3", "10");
        for (int pass = 0; pass < 2; ++pass) {
            auto *f = new Tstokmaliyetfrm;
            f->cxButton1->click();
            QVERIFY(!f->cxButton1->isEnabled());
            QCOMPARE(f->tik, 1);
            QCOMPARE(f->sqlgoster->recordCount(), 2);
            QCOMPARE(f->cxGrid1->summaryText(QStringLiteral("Maliyeti")), QStringLiteral("40,00"));
            f->cxComboBox1->setCurrentIndex(0);   // "Stok Kodu"
            f->RzRadioButton2->setChecked(true);  // "ile biten"
            f->cxTextEdit1->setText(QStringLiteral("1"));
            QCOMPARE(f->sqlgoster->recordCount(), 2);
            f->RzRadioButton1->setChecked(true);  // "ile başlayan"
            f->cxTextEdit1->setText(QStringLiteral("b"));
            QCOMPARE(f->sqlgoster->recordCount(), 1);
            QCOMPARE(f->sqlgoster->fieldByName(QStringLiteral("STOK_KODU")).asString(), QStringLiteral("B1"));
            f->cxTextEdit1->clear();
            QCOMPARE(f->sqlgoster->recordCount(), 2);
            delete f;
        }
    }
};

ARVELON_DB_TEST_MAIN(TestFifoCost)
#include "tst_fifocost.moc"
