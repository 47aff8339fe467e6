// Units of measure: names are added without their outer blanks (duplicates
// allowed), an empty name is refused, deleting asks first, and the menu item
// opens the dialog over a fresh list. The stock openers registered at start-up
// reach the units, the new stock card and, from the part picker, a new card
// named after the search.
#include "data/datamodule1.h"
#include "kit/db/connection.h"
#include "kit/ui/grid.h"
#include "kit/ui/menuregistry.h"
#include "stock/forms/birimform.h"
#include "stock/forms/parcasecform.h"
#include "stock/forms/stockopeners.h"
#include "stock/forms/stokform.h"
#include "stock/partpicker.h"
#include "support/datamodule1fixture.h"
#include "support/testdb.h"
#include "support/uitest.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QSqlQuery>
#include <QTest>

using testsupport::MessageRecorder;
using testsupport::typeText;
using testsupport::withModal;

// The units are seen in two ways here. DataModule1->birim is the open dataset the dialog works on,
// while units() and db() query the table itself. A row written by plain SQL does not show in the
// dataset until it is reopened, so a test that changes birim by hand either reopens it or relies
// on the code under test to do so.
class TestBirimForm : public QObject {
    Q_OBJECT
    testsupport::DataModule1Fixture dataModule;
    kit::Connection &db() { return dataModule.db(); }

    // Reads the table and not the grid, in SN order, so a duplicate shows up as a further entry at
    // the end: adding "Adet" to the two seeded rows gives Adet, Kg, Adet.
    QStringList units()
    {
        QStringList names;
        QSqlQuery q = db().exec(QStringLiteral("SELECT BIRIMI FROM birim ORDER BY SN"));
        while (q.next()) names << q.value(0).toString();
        return names;
    }

private slots:
    void initTestCase()
    {
        // A failed check here makes Qt Test skip the test functions, so they do not run against a
        // database that could not be opened.
        QVERIFY2(dataModule.open(), qPrintable(dataModule.db().lastError()));
        // Has to run before menuOpeners and pickerOpensANewCard, which look up what it registers.
        registerStockOpeners();
    }
    void cleanupTestCase()
    {
        dataModule.close();
    }
    // Qt Test calls this before each test function and again before each data row, so the "yes"
    // row of remove() does not leave the "no" row without Kg.
    void init()
    {
        db().exec(QStringLiteral("DELETE FROM birim"));
        // The expected results lean on these two rows: the lists start with Adet, Kg, and a new
        // stock card shows Adet with code C62.
        db().exec(QStringLiteral("INSERT INTO birim (BIRIMI, DONUSUM_KODU) VALUES ('Adet', 'C62'), ('Kg', 'KGM')"));
        // Comes after the SQL above; without it the dataset would still hold the rows of the
        // previous test.
        TDataModule1::reopen(DataModule1->birim);
    }

    void add_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("after");
        // An empty message means the name is expected to be added; otherwise it is the text of the
        // refusal, and "after" is the unchanged list.
        QTest::addColumn<QString>("message");
        QTest::newRow("new name") << QStringLiteral("Koli") << QStringList{QStringLiteral("Adet"), QStringLiteral("Kg"), QStringLiteral("Koli")} << QString();
        QTest::newRow("outer blanks dropped") << QStringLiteral("  Çift  ")
                                              << QStringList{QStringLiteral("Adet"), QStringLiteral("Kg"), QStringLiteral("Çift")}
                                              << QString();
        QTest::newRow("a name already listed is added again")
            << QStringLiteral("Adet") << QStringList{QStringLiteral("Adet"), QStringLiteral("Kg"), QStringLiteral("Adet")} << QString();
        // Three blanks trim down to nothing, so this takes the path of an empty name.
        QTest::newRow("blanks only") << QStringLiteral("   ") << QStringList{QStringLiteral("Adet"), QStringLiteral("Kg")}
                                     << QStringLiteral("Lütfen Birim Adını Giriniz");
    }
    void add()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, after);
        QFETCH(QString, message);
        MessageRecorder messages;
        Tbirimfrm f;
        f.show();
        // The focus check at the end depends on a window that is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        typeText(f.cxTextEdit1, typed);
        // Enter in the name field adds it.
        QTest::keyClick(f.cxTextEdit1, Qt::Key_Return);
        QCOMPARE(units(), after);
        if (message.isEmpty()) {
            // Success is silent: the field is emptied for the next name and the grid shows the new
            // row at once.
            QVERIFY(messages.isEmpty());
            QCOMPARE(f.cxTextEdit1->text(), QString());
            // The list in "after" was already compared with the table, so this shows that the grid
            // was refreshed after the insert as well.
            QCOMPARE(f.cxGrid1DBTableView1->rowCount(), after.size());
            // A new unit has no e-invoice code.
            QCOMPARE(db().scalar(QStringLiteral("SELECT DONUSUM_KODU FROM birim ORDER BY SN DESC LIMIT 1")).toString(), QString());
        } else {
            QCOMPARE(messages.texts(), QStringList{message});
            QCOMPARE(messages.last().icon, QMessageBox::Information);
        }
        // Checked for both outcomes: after an added and after a refused name the user can go on
        // typing without touching the mouse.
        QVERIFY(f.cxTextEdit1->hasFocus());
        f.hide();
    }

    void remove_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void remove()
    {
        QFETCH(bool, yes);
        // A card naming the unit keeps its texts.
        db().exec(QStringLiteral("DELETE FROM stok"));
        // The card holds the unit's name and code as its own text, so deleting Kg must not alter
        // it: Kg/KGM is expected after "yes" as well as after "no".
        db().exec(QStringLiteral("INSERT INTO stok (STOK_KODU, BIRIMI, DONUSUM_KODU) VALUES ('S1', 'Kg', 'KGM')"));
        MessageRecorder messages;
        // The answer is queued before the click, because the question is asked and answered while
        // click() is still running.
        messages.answerNext(yes ? QMessageBox::Yes : QMessageBox::No);
        Tbirimfrm f;
        // Deleting acts on the dataset's current row, so the cursor is put on Kg after the form is
        // built and right before the click.
        QVERIFY(DataModule1->birim->locate(QStringLiteral("BIRIMI"), QStringLiteral("Kg")));
        f.RzButton3->click();
        // Compares the whole list, so exactly one question was asked, whichever answer follows.
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Birim Adı Silinecek!\rDevam Etmek İstiyor musunuz?")});
        const QStringList expected = yes ? QStringList{QStringLiteral("Adet")}
                                         : QStringList{QStringLiteral("Adet"), QStringLiteral("Kg")};
        QCOMPARE(units(), expected);
        QCOMPARE(db().scalar(QStringLiteral("SELECT CONCAT(BIRIMI, '/', DONUSUM_KODU) FROM stok")).toString(), QStringLiteral("Kg/KGM"));
    }

    void removeOnEmptyListAsksNothing()
    {
        db().exec(QStringLiteral("DELETE FROM birim"));
        TDataModule1::reopen(DataModule1->birim);
        MessageRecorder messages;   // a question would fail the test
        Tbirimfrm f;
        // Calls the handler itself, as click() does nothing on a disabled button; the empty list
        // has to be caught inside the handler.
        f.RzButton3Click();
        QVERIFY(messages.isEmpty());
    }

    // The menu items: "Birim Tanımla" opens the dialog over the current rows;
    // "Yeni Stok" (the menu item and the F3 key) open a new stock card.
    void menuOpeners()
    {
        // The dataset still has two rows at this point, so the count of three below holds only if
        // the opener reloads it.
        db().exec(QStringLiteral("INSERT INTO birim (BIRIMI) VALUES ('Rulo')"));   // after the dataset was opened
        // The first function opens the dialog and blocks until it closes; the second is handed the
        // open dialog, checks it and closes it. A failed check inside either one leaves just that
        // function, which is why the result is tested again afterwards.
        bool ok = withModal([] { QVERIFY(kit::runOpener(QStringLiteral("Birim Tanımla"))); },
                            [](QWidget *w) {
                                auto *f = qobject_cast<Tbirimfrm *>(w);
                                QVERIFY(f);
                                QCOMPARE(f->windowTitle(), QStringLiteral("BİRİM"));
                                QCOMPARE(f->cxGrid1DBTableView1->rowCount(), 3);
                                // The window is active a moment after it is shown; the focus follows it.
                                QTRY_VERIFY(f->cxTextEdit1->hasFocus());
                                // Closes the dialog, which lets the blocked opener return.
                                f->RzButton4->click();
                            });
        QVERIFY(ok);
        // The form may be deleted a little later by the event loop, so the global pointer is
        // polled until it is null.
        QTRY_VERIFY(!birimfrm);   // freed on close

        // The caption is the key given to runOpener, padding and shortcut text included; both
        // spellings have to lead to the same new card.
        for (const QString &caption : {QStringLiteral("Yeni Stok                   [F3]"), QStringLiteral("Yeni Stok")}) {
            ok = withModal([&] { QVERIFY(kit::runOpener(caption)); },
                           [](QWidget *w) {
                               auto *f = qobject_cast<Tstokfrm *>(w);
                               QVERIFY(f);
                               QCOMPARE(f->kayitdurum, QStringLiteral("Yeni"));
                               QCOMPARE(f->formdurum, 0);
                               QCOMPARE(f->Label6->text(), QStringLiteral("Yeni Stok Kartı Ekleniyor."));
                               QCOMPARE(f->hafizastok->fieldByName(QStringLiteral("KDV")).asMoney(), kit::Money(20));
                               QCOMPARE(f->hafizastok->fieldByName(QStringLiteral("PARA_BIRIMI")).asString(), QStringLiteral("TL"));
                               QCOMPARE(f->cxLookupComboBox1->currentText(), QStringLiteral("Adet"));
                               // The code must come along with the preselected unit: C62 is what
                               // init() stored beside Adet.
                               QCOMPARE(f->DONUSUM_KODU, QStringLiteral("C62"));
                               // These four buttons stay disabled while the card is new.
                               for (QPushButton *b : {f->RzBitBtn2, f->RzBitBtn3, f->RzBitBtn6, f->RzBitBtn5})
                                   QVERIFY(!b->isEnabled());
                               f->RzBitBtn4->click();
                           });
            QVERIFY(ok);
        }
    }

    // The picker's "Yeni Stok [ F2 ]" is live once start-up registered it:
    // the new card takes the searched text as its code, then the picker
    // takes the focus back into its search box.
    void pickerOpensANewCard()
    {
        // Checked first, since without the registered function F2 would have no card to open.
        QVERIFY(Tparcasecfrm::newStockCard);
        // The guarded pointer becomes null if the picker is deleted meanwhile, so the check after
        // the card closes can tell that the picker outlived it.
        QPointer<Tparcasecfrm> picker = new Tparcasecfrm;
        picker->prepare(stock::pickmode::SalesInvoice, {});
        picker->show();
        // Set before F2 is pressed, because the new card takes its code from this text at that
        // moment.
        picker->cxTextEdit1->setText(QStringLiteral("ABC"));
        QVERIFY(picker->RzBitBtn3->isEnabled());
        const bool ok = withModal([&] { QTest::keyClick(picker, Qt::Key_F2); },
                                  [](QWidget *w) {
                                      auto *f = qobject_cast<Tstokfrm *>(w);
                                      QVERIFY(f);
                                      QCOMPARE(f->kayitdurum, QStringLiteral("Yeni"));
                                      QCOMPARE(f->formdurum, 0);
                                      QCOMPARE(f->cxDBTextEdit1->text(), QStringLiteral("ABC"));
                                      QCOMPARE(f->hafizastok->fieldByName(QStringLiteral("KDV")).asMoney(), kit::Money(20));
                                      QCOMPARE(f->hafizastok->fieldByName(QStringLiteral("PARA_BIRIMI")).asString(),
                                               QStringLiteral("TL"));
                                      QCOMPARE(f->cxLookupComboBox1->currentText(), QStringLiteral("Adet"));
                                      QCOMPARE(f->Label6->text(), QStringLiteral("Yeni Stok Kartı Ekleniyor."));
                                      for (QPushButton *b : {f->RzBitBtn2, f->RzBitBtn3, f->RzBitBtn6, f->RzBitBtn5})
                                          QVERIFY(!b->isEnabled());
                                      f->RzBitBtn4->click();
                                  });
        QVERIFY(ok);
        QVERIFY(picker);
        // Asks for the focus widget within the picker's own window, which does not depend on that
        // window being the active one.
        QCOMPARE(picker->focusWidget(), picker->cxTextEdit1);
        // The picker was created without a parent, so the test deletes it itself.
        delete picker.data();
    }
};

ARVELON_DB_TEST_MAIN(TestBirimForm)
#include "tst_birimform.moc"
