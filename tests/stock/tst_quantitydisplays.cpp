// A quantity reads the same wherever it is shown: two decimals with the
// thousands point, in the lists' cells and footers and in the fields, whatever
// decimals the settings give money.
#include "data/datamodule1.h"
#include "data/session.h"
#include "kit/db/memtable.h"
#include "kit/db/sqlquery.h"
#include "kit/ui/editors.h"
#include "kit/ui/grid.h"
#include "stock/forms/parcasecform.h"
#include "stock/forms/stkhareketform.h"
#include "stock/forms/stokform.h"
#include "stock/forms/stoklisteform.h"
#include "stock/forms/transferform.h"
#include "support/datamodule1fixture.h"
#include "support/testdb.h"
#include "support/uitest.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTest>

#include <memory>

using kit::Money;

// Each data row names one screen. The test opens that screen, collects the quantity texts it shows
// and compares them with the row's list in order. The screens that read stock share the single
// card STK1 written in initTestCase, so their expected texts come from one set of numbers.
class TestQuantityDisplays : public QObject {
    Q_OBJECT
    testsupport::DataModule1Fixture dataModule;
    kit::Connection &db() { return dataModule.db(); }

    // The first row's text of a grid column, and its footer.
    static QStringList shown(kit::Grid *g, const char *field)
    {
        // value(0) gives a default-constructed row instead of asserting when the grid is empty, so
        // an empty grid shows up as a text mismatch. With one row in the grid the footer sum
        // equals the cell, which is why the expected lists hold each text twice.
        const QString f = QString::fromLatin1(field);
        return {g->displayText(g->orderedRows().value(0), f), g->summaryText(f)};
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(dataModule.open(), qPrintable(dataModule.db().lastError()));
        session().userName = QStringLiteral("ayşe");
        // Money with four decimals: quantities keep their own two.
        db().exec(QStringLiteral("UPDATE parametreler SET HANE = 4"));
        // The UPDATE went straight to the database, so the open settings dataset is reopened to
        // pick up the four decimals before any form reads them.
        TDataModule1::reopen(DataModule1->parametreler);
        // The quantities agree with each other: 98776.93 in less 12.5 out leaves 98764.43. The
        // 12.5 also tests padding, since it has to appear as 12,50.
        db().exec(QStringLiteral("INSERT INTO stok (STOK_KODU, STOKREFNO, STOK_ADI, BIRIMI, PARA_BIRIMI, GIREN_MIKTAR,"
                                 " CIKAN_MIKTAR, BAKIYE, KDV, BIRIMFIYAT) VALUES ('STK1','STK1','Motor Yağı 5W30','Litre','TL',"
                                 " 98776.93, 12.5, 98764.43, 20, 100)"));
    }
    void cleanupTestCase() { dataModule.close(); }

    void quantitiesReadAlike_data()
    {
        // "where" chooses the branch in the test and names the screenshot file. A value that
        // matches none of the four named branches falls through to the transfer form.
        QTest::addColumn<QString>("where");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("Mevcut (stok hareketi)") << QStringLiteral("voucher") << QStringList{QStringLiteral("98.764,43")};
        QTest::newRow("stok kartı Giren / Çıkan / Bakiye")
            << QStringLiteral("card") << QStringList{QStringLiteral("98.776,93"), QStringLiteral("12,50"), QStringLiteral("98.764,43")};
        QTest::newRow("Stok Listesi: Giren Miktar, Çıkan Miktar, Bakiye")
            << QStringLiteral("list")
            << QStringList{QStringLiteral("98.776,93"), QStringLiteral("98.776,93"), QStringLiteral("12,50"), QStringLiteral("12,50"),
                           QStringLiteral("98.764,43"), QStringLiteral("98.764,43")};
        QTest::newRow("parça seçiminin stok listesi")
            << QStringLiteral("picker") << QStringList{QStringLiteral("98.776,93"), QStringLiteral("12,50"), QStringLiteral("98.764,43")};
        QTest::newRow("transfer satırı ve toplamı") << QStringLiteral("transfer")
                                                    << QStringList{QStringLiteral("1.012,50"), QStringLiteral("1.012,50")};
    }
    void quantitiesReadAlike()
    {
        QFETCH(QString, where);
        QFETCH(QStringList, texts);
        testsupport::MessageRecorder rec(QMessageBox::No);
        QStringList got;
        // Owns whichever form the branch opens, so the form is freed even when a failing check
        // returns early.
        std::unique_ptr<QWidget> window;
        if (where == u"voucher") {
            stock::VoucherItem item;
            item.code = QStringLiteral("STK1");
            // The on-hand amount is handed to the form in the item and matches the card's balance,
            // so this row expects the same text as the others.
            item.onHand = Money::fromString(QStringLiteral("98764.43"));
            Tstkhareketfrm *f = Tstkhareketfrm::createNew(item, QStringLiteral("Liste"));
            window.reset(f);
            got << f->cxTextEdit9->text();
        } else if (where == u"card") {
            Tstokfrm *f = Tstokfrm::createExisting(QStringLiteral("STK1"));
            window.reset(f);
            f->show();
            // The casts give the list elements one common type, which the braced list needs for
            // its type to be deduced.
            for (QLineEdit *e : {static_cast<QLineEdit *>(f->cxDBCurrencyEdit2), static_cast<QLineEdit *>(f->cxDBCurrencyEdit3),
                                 static_cast<QLineEdit *>(f->cxDBCurrencyEdit4)})
                got << e->text();
        } else if (where == u"list") {
            auto *f = new Tstoklistefrm;
            window.reset(f);
            f->reopen();
            f->show();
            for (const char *c : {"GIREN_MIKTAR", "CIKAN_MIKTAR", "BAKIYE"}) got << shown(f->cxGrid1, c);
        } else if (where == u"picker") {
            auto *f = new Tparcasecfrm;
            window.reset(f);
            f->sqlstok->open();
            // The picker is checked by its cells alone, without the footer, hence three expected
            // texts and not six.
            for (const char *c : {"GIREN_MIKTAR", "CIKAN_MIKTAR", "BAKIYE"})
                got << f->parcaeklegrid->displayText(f->parcaeklegrid->orderedRows().value(0), QString::fromLatin1(c));
        } else {
            Ttransferfrm *f = Ttransferfrm::createNew();
            window.reset(f);
            // The line is entered through the dataset behind the grid and posted before the texts
            // are read. 1012.5 needs both the thousands point and a second decimal to become
            // 1.012,50.
            f->hafizaliste->append();
            f->hafizaliste->fieldByName(QStringLiteral("STOK_KODU")).setValue(QStringLiteral("STK1"));
            f->hafizaliste->fieldByName(QStringLiteral("MIKTAR")).setValue(QVariant::fromValue(Money::fromString(QStringLiteral("1012.5"))));
            f->hafizaliste->post();
            got << shown(f->cxGrid1, "MIKTAR");
        }
        // Pictures are taken only when the variable is set. Branches that did not show their form
        // have it shown here.
        if (const QString dir = qEnvironmentVariable("ARVELON_SCREENSHOT_DIR"); !dir.isEmpty()) {
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window.get()));
            window->grab().save(QDir(dir).filePath(where + QStringLiteral("-quantities.png")));
        }
        // Compared after the screenshot, so a row with wrong texts still leaves its picture
        // behind.
        QCOMPARE(got, texts);
    }
};

ARVELON_DB_TEST_MAIN(TestQuantityDisplays)
#include "tst_quantitydisplays.moc"
