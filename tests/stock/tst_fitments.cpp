// The vehicles a part fits: make and model are required, year and feature
// are not; a change keeps the row's SN and part and touches no other row; the
// same vehicle may be added twice; typed quotes and backslashes are stored as
// typed; a deleted card keeps its rows. The stock card opens the editable
// list, the stock list the read-only one.
#include "data/datamodule1.h"
#include "kit/db/connection.h"
#include "kit/db/memtable.h"
#include "kit/ui/grid.h"
#include "stock/fitments.h"
#include "stock/forms/stockopeners.h"
#include "stock/forms/stokaracekleform.h"
#include "stock/forms/stokaraclarform.h"
#include "stock/forms/stokaraclisteform.h"
#include "stock/forms/stokform.h"
#include "stock/forms/stoklisteform.h"
#include "stock/stockcard.h"
#include "support/datamodule1fixture.h"
#include "support/testdb.h"
#include "support/versionconflict.h"
#include "support/uitest.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace stock;
using testsupport::MessageRecorder;
using testsupport::withModal;

// Tests the Fitments store directly, then through the windows built on it, mostly reading the rows
// back with rowsOf(). init() leaves two cards, P-1 and P-2, and no vehicles, so tests use these
// codes without creating them. There are two kinds of failure: an incomplete entry throws
// FitmentRefused, while a card deleted elsewhere is reported as a record conflict. In the entry
// window a refusal becomes a message and the window stays open for correction.
class TestFitments : public QObject {
    Q_OBJECT
    testsupport::DataModule1Fixture dataModule;
    kit::Connection &db() { return dataModule.db(); }

    QStringList rowsOf(const QString &code)
    {
        QStringList out;
        // Joins each row as make|model|year|feature. Missing parts keep their separators, so a row
        // with neither year nor feature reads "Fiat|Doblo||". The order is the one of() returns.
        for (const Fitment &f : Fitments(db()).of(code)) out << QStringList{f.make, f.model, f.year, f.feature}.join(u'|');
        return out;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(dataModule.open(), qPrintable(dataModule.db().lastError()));
        registerStockOpeners();
    }
    void cleanupTestCase() { dataModule.close(); }
    void init()
    {
        // Vehicles need their own DELETE because they outlive their card; removing the cards alone
        // would leak rows into the next test.
        db().exec(QStringLiteral("DELETE FROM stok_araclar"));
        db().exec(QStringLiteral("DELETE FROM stok"));
        db().exec(QStringLiteral("INSERT INTO stok (STOK_KODU, STOK_ADI) VALUES ('P-1', 'Balata'), ('P-2', 'Disk')"));
    }

    void checks_data()
    {
        QTest::addColumn<QString>("make");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("no make") << "" << "Doblo" << "Lütfen Marka Adını Yazınız";
        // Spaces alone count as missing, so the check cannot be a plain test for an empty string.
        QTest::newRow("blank make") << "  " << "Doblo" << "Lütfen Marka Adını Yazınız";
        QTest::newRow("no model") << "Fiat" << "" << "Lütfen Model Adını Yazınız";
        // With both missing, the make is reported, which fixes the order of the two checks.
        QTest::newRow("neither") << "" << "" << "Lütfen Marka Adını Yazınız";
        QTest::newRow("both") << "Fiat" << "Doblo" << "";
    }
    void checks()
    {
        QFETCH(QString, make);
        QFETCH(QString, model);
        QFETCH(QString, refusal);
        Fitments fitments(db());
        // This row gives update() a target and shows whether a refused change left it alone. New
        // fitments pass 0 as SN and get the real one back from add().
        const int sn = fitments.add({0, QStringLiteral("P-1"), QStringLiteral("Renault"), QStringLiteral("Clio"), {}, {}});
        const Fitment f{0, QStringLiteral("P-1"), make, model, {}, {}};
        // The same input goes through add() and then update(), so both must apply the same rules.
        for (const bool change : {false, true}) {
            try {
                if (change) fitments.update({sn, f.code, f.make, f.model, {}, {}});
                else fitments.add(f);
                // Reached only if nothing was thrown, which is right only for a row that expects
                // no refusal.
                QVERIFY(refusal.isEmpty());
            } catch (const FitmentRefused &r) {
                QCOMPARE(r.message(), refusal);
            }
        }
        // An accepted add makes two rows and the accepted change rewrites the first, so the result
        // is 2. Refused input leaves just the starting row.
        QCOMPARE(rowsOf(QStringLiteral("P-1")).size(), refusal.isEmpty() ? 2 : 1);
        if (!refusal.isEmpty()) QCOMPARE(rowsOf(QStringLiteral("P-1")).first(), QStringLiteral("Renault|Clio||"));
    }

    void changeKeepsRowAndPart()
    {
        Fitments fitments(db());
        const int first = fitments.add({0, QStringLiteral("P-1"), QStringLiteral("Fiat"), QStringLiteral("Doblo"),
                                        QStringLiteral("2015"), QStringLiteral("1.3 dizel")});
        const int twin = fitments.add({0, QStringLiteral("P-1"), QStringLiteral("Fiat"), QStringLiteral("Doblo"),
                                       QStringLiteral("2015"), QStringLiteral("1.3 dizel")});
        // A row of another part, used below to try a change under the wrong part code.
        const int other = fitments.add({0, QStringLiteral("P-2"), QStringLiteral("Fiat"), QStringLiteral("Doblo"), {}, {}});
        QVERIFY(first != twin);   // the same vehicle twice: two rows
        // Both P-1 rows have identical contents, so only the SN can pick the right one. The quote,
        // percent sign and backslash would be altered if the text were not passed to the database
        // literally.
        fitments.update({twin, QStringLiteral("P-1"), QStringLiteral("O'Neil \\ Motor"), QStringLiteral("100% Yeni"),
                         QStringLiteral("2016"), QStringLiteral("C:\\yol")});
        // The SN of another part's row changes nothing.
        fitments.update({other, QStringLiteral("P-1"), QStringLiteral("X"), QStringLiteral("Y"), {}, {}});
        // The first row is untouched, the twin has the new values and X|Y appears nowhere: an
        // update must match SN and part together, and a mismatch does nothing without throwing.
        QCOMPARE(rowsOf(QStringLiteral("P-1")),
                 (QStringList{"Fiat|Doblo|2015|1.3 dizel", "O'Neil \\ Motor|100% Yeni|2016|C:\\yol"}));
        // The SN is unchanged after the update, so the row was altered in place and not deleted
        // and inserted again.
        QCOMPARE(Fitments(db()).of(QStringLiteral("P-1")).back().sn, twin);
        QCOMPARE(rowsOf(QStringLiteral("P-2")), QStringList{"Fiat|Doblo||"});
        // A deleted card keeps its vehicles.
        StockCards(db()).remove(QStringLiteral("P-1"), 0);
        QCOMPARE(rowsOf(QStringLiteral("P-1")).size(), 2);
    }

    // A card removed on another workstation while its window was open takes
    // no vehicle, new or changed: the save says so and writes nothing.
    void cardRemovedElsewhereTakesNoVehicle()
    {
        Fitments fitments(db());
        // Must be added while the card still exists; after the removal below, add() is refused
        // too.
        const int sn = fitments.add({0, QStringLiteral("P-1"), QStringLiteral("Fiat"), QStringLiteral("Doblo"), {}, {}});
        {
            // The inner block ends the second workstation's session before this side tries to
            // save.
            testsupport::Workstation b(QStringLiteral("ikinci"));
            StockCards(b.conn).remove(QStringLiteral("P-1"), 0);
        }
        for (const bool change : {false, true}) {
            const Fitment f{change ? sn : 0, QStringLiteral("P-1"), QStringLiteral("Renault"), QStringLiteral("Clio"), {}, {}};
            QString message;
            // add() returns the new SN, so its result is cast to void to give both arms of the
            // conditional the same type. The helper returns the conflict as an int, hence the cast
            // on the expected value.
            QCOMPARE(testsupport::conflictOf([&] { change ? fitments.update(f) : void(fitments.add(f)); }, &message),
                     int(kit::RecordConflict::Removed));
            QCOMPARE(message, StockCards::missingMessage(QStringLiteral("P-1")));
        }
        QCOMPARE(rowsOf(QStringLiteral("P-1")), QStringList{"Fiat|Doblo||"});
        // The conflict is raised by exception, and it must not leave a transaction open that later
        // statements would join.
        QCOMPARE(db().transactionDepth(), 0);
    }

    // From a reopened stock card: added, then changed on its row; the stock
    // list shows the same rows read-only.
    void cardAddsAndChangesTheListShows()
    {
        db().exec(QStringLiteral("INSERT INTO stok (STOK_KODU, STOKREFNO, STOK_ADI) VALUES ('P-9', 'STK9', 'Debriyaj Seti')"));
        MessageRecorder messages;
        Tstokfrm *card = Tstokfrm::createExisting(QStringLiteral("P-9"));
        QVERIFY(card);
        // Three windows are stacked: the card, its vehicle list and the entry window. Each inner
        // call returns only when its window has closed, so the list's checks run after the entry
        // was saved.
        QVERIFY(withModal([&] { card->RzBitBtn6Click(); }, [&](QWidget *w) {
            auto *list = qobject_cast<Tstokaraclarfrm *>(w);
            QVERIFY(list);
            QCOMPARE(list->STOK_KODU, QStringLiteral("P-9"));
            QVERIFY(withModal([&] { list->RzBitBtn1Click(); }, [&](QWidget *a) {
                auto *add = qobject_cast<Tstokaraceklefrm *>(a);
                QVERIFY(add);
                // The entry window serves both purposes: DURUM is "Y" when adding and "E" when
                // changing an existing row.
                QCOMPARE(add->DURUM, QStringLiteral("Y"));
                add->cxTextEdit2->setText(QStringLiteral("Doblo"));
                add->RzBitBtn1Click();   // no make: refused, stays open
                QCOMPARE(messages.last().text, QStringLiteral("Lütfen Marka Adını Yazınız"));
                QVERIFY(add->isVisible());
                // The model typed before the refusal is still in its field, so adding the make is
                // enough for the second attempt to be accepted.
                add->cxTextEdit1->setText(QStringLiteral("Fiat"));
                add->RzBitBtn1Click();
            }));
            // The list must have read its rows again once the entry window closed, without being
            // reopened.
            QCOMPARE(list->sqlaraclar->recordCount(), 1);
            QVERIFY(withModal([&] { list->DuzenleClick(0); }, [&](QWidget *e) {
                auto *edit = qobject_cast<Tstokaraceklefrm *>(e);
                QVERIFY(edit);
                QCOMPARE(edit->DURUM, QStringLiteral("E"));
                QCOMPARE(edit->cxTextEdit1->text(), QStringLiteral("Fiat"));
                // Only the year is typed. The final row still has Fiat and Doblo, so the window
                // saves the values it loaded along with the changed one.
                edit->cxTextEdit3->setText(QStringLiteral("2019"));
                edit->RzBitBtn1Click();
            }));
            QCOMPARE(list->sqlaraclar->fieldByName(QStringLiteral("YILI")).asString(), QStringLiteral("2019"));
            list->close();
        }));
        delete card;
        QCOMPARE(rowsOf(QStringLiteral("P-9")), QStringList{"Fiat|Doblo|2019|"});

        Tstoklistefrm stockList;
        stockList.reopen();
        // The vehicle list opens for the current row, so the card is located before the action is
        // used.
        QVERIFY(stockList.sqlstok->locate(QStringLiteral("STOK_KODU"), QStringLiteral("P-9")));
        // Triggering a disabled action does nothing, so no window would open for the callback
        // below.
        QVERIFY(stockList.AracListesi->isEnabled());
        QVERIFY(withModal([&] { stockList.AracListesi->trigger(); }, [&](QWidget *w) {
            auto *view = qobject_cast<Tstokaraclistefrm *>(w);
            QVERIFY(view);
            QCOMPARE(view->windowTitle(), QStringLiteral("Araç Listesi"));
            QCOMPARE(view->sqlaraclar->recordCount(), 1);
            QVERIFY(view->cxGrid1->isReadOnly());
            view->close();
        }));
    }
};

ARVELON_DB_TEST_MAIN(TestFitments)
#include "tst_fitments.moc"
