// The count sheet, its approval dialog and the count list as the user
// drives them from the menu.
#include "kit/db/connection.h"
#include "kit/db/sqlquery.h"
#include "kit/text/money.h"
#include "kit/ui/editors.h"
#include "kit/ui/grid.h"
#include "kit/ui/menuregistry.h"
#include "kit/ui/savenotice.h"
#include "stock/forms/sayimform.h"
#include "stock/forms/sayimlisteform.h"
#include "stock/forms/sayimonayform.h"
#include "stock/forms/stockopeners.h"
#include "stock/stockcard.h"
#include "support/datamodule1fixture.h"
#include "support/dbrows.h"
#include "support/testdb.h"
#include "support/uitest.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using kit::Money;
using testsupport::firstRow;
using testsupport::withModal;

// Runs the count forms through their menu openers against the test database, checking both what
// the widgets show and what the tables hold. Typed counts live in sayimgecici, so they outlast the
// sheet's window; approval carries them into stok and into the records the count list reads.
// init() clears the tables before each test, so a test begins by adding its own cards. Each window
// is handled inside a withModal callback that must also close it, and the callbacks nest where the
// sheet opens the approval dialog.
class TestCountForms : public QObject {
    Q_OBJECT
    testsupport::DataModule1Fixture dataModule;
    kit::Connection &db() { return dataModule.db(); }

    // The one balance fills both GIREN_MIKTAR and BAKIYE, so "12" means 12 received and 12 on
    // hand. The shelf starts as R0, which makes a later "Raf 5" visible as a change.
    void addCard(const QString &code, const QString &name, const char *balance)
    {
        db().exec(QStringLiteral("INSERT INTO stok (STOK_KODU, STOK_ADI, GIREN_MIKTAR, BAKIYE, RAFNO) VALUES (:K, :A, :G, :B, 'R0')"),
                  {code, name, QLatin1String(balance), QLatin1String(balance)});
    }
    // Types into the sheet's cell of `code` as the user does.
    void type(Tsayimfrm *f, const QString &code, const QString &field, const QString &text)
    {
        kit::Grid *g = f->sayimlistegrid;
        // Moves the dataset to the card's row and leaves it there; the FARK check in the first
        // test reads the current row and relies on this. A failed QVERIFY leaves only this helper,
        // not the calling test.
        QVERIFY(f->sayimgecici->locate(QStringLiteral("STOK_KODU"), code));
        // A dataset row and a grid line can differ once the grid is sorted or filtered, so the row
        // is translated before a cell is addressed.
        const int line = g->lineOfDatasetRow(f->sayimgecici->row());
        // Writing with EditRole takes the path a cell editor takes when it commits. The
        // deleted-card test comes through here too, so setData has to report true even when the
        // form refuses the count.
        QVERIFY(g->model()->setData(g->model()->index(line, g->model()->columnOf(field)), text, Qt::EditRole));
    }
    QString sheet(const QString &code, const char *field)
    {
        // Reads the table itself and not the form's dataset, so a match proves the value was
        // stored. A NULL turns into an empty string here, so the uncounted B2 is tested with
        // isNull on its row instead.
        return firstRow(db(), QStringLiteral("sayimgecici"), QStringLiteral("STOK_KODU = :K"), {code}).value(QLatin1String(field)).toString();
    }
    QStringList shownCodes(Tsayimfrm *f)
    {
        QStringList codes;
        // Walks the rows in the grid's own order, so comparisons with this list check sorting as
        // well as filtering.
        for (int row : f->sayimlistegrid->orderedRows()) codes << f->sayimlistegrid->displayText(row, QStringLiteral("STOK_KODU"));
        return codes;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(dataModule.open(), qPrintable(dataModule.db().lastError()));
        // runOpener finds a form by its menu title, so the openers have to be registered before
        // the first test runs.
        registerStockOpeners();
        kit::SaveNotice::setDurationMs(0);
    }
    void cleanupTestCase() { dataModule.close(); }
    void init()
    {
        for (const char *t : {"stok_hareket", "stok", "sayimgecici", "sayimust", "sayimalt"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        // With prefix SY, length 3 and counter 0, the next count is number 1, padded to 001 and
        // shown as SY001, which the approval check expects.
        db().exec(QStringLiteral("UPDATE parametreler SET SAYIMEKSIK = '0', SAYIMONTAKI = 'SY', SAYIMUZUNLUK = 3, SAYIMREFNO = 0"));
    }

    // Counts and a shelf typed, the sheet closed and opened again, searched,
    // approved; the count list then shows it with its lines.
    void countFromSheetToList()
    {
        addCard(QStringLiteral("A1"), QStringLiteral("Fren Balatası"), "12");
        addCard(QStringLiteral("B2"), QStringLiteral("yağ filtresi abc"), "4");
        addCard(QStringLiteral("C3"), QStringLiteral("ABC Silecek"), "7");
        testsupport::MessageRecorder messages;

        // The opener returns only when the sheet is closed, so the checks after this call see what
        // remains in the database without the window.
        QVERIFY(withModal([] { kit::runOpener(QStringLiteral("Yeni Sayım Yap")); }, [&](QWidget *w) {
            auto *f = qobject_cast<Tsayimfrm *>(w);
            QVERIFY(f);
            // isVisibleTo asks whether the label would show within the form, whatever the state of
            // the form's own window. The same label must be gone after approval.
            QVERIFY(f->uyariLabel->isVisibleTo(f));
            QCOMPARE(f->sayimgecici->recordCount(), 3);
            type(f, QStringLiteral("A1"), QStringLiteral("YENI_BAKIYE"), QStringLiteral("9"));
            type(f, QStringLiteral("A1"), QStringLiteral("RAFNO"), QStringLiteral("Raf 5"));
            // The difference is book quantity minus count: 12 - 9 = 3, shown with a decimal comma.
            // A shortage is therefore positive.
            QCOMPARE(f->sayimlistegrid->displayText(f->sayimgecici->row(), QStringLiteral("FARK")), QStringLiteral("3,00"));
            // The sheet is left without pressing kaydetBtn, so the stored values checked next show
            // that typed counts are kept without it.
            f->cikisBtn->click();
        }));
        QCOMPARE(Money::fromString(sheet(QStringLiteral("A1"), "YENI_BAKIYE")), Money(9));
        QCOMPARE(sheet(QStringLiteral("A1"), "RAFNO"), QStringLiteral("Raf 5"));
        // An uncounted card keeps NULL, which is distinct from a count of zero.
        QVERIFY(firstRow(db(), QStringLiteral("sayimgecici"), QStringLiteral("STOK_KODU = 'B2'")).value("YENI_BAKIYE").isNull());

        // A card's book quantity changes meanwhile: the open sheet keeps its own.
        db().exec(QStringLiteral("UPDATE stok SET BAKIYE = 99 WHERE STOK_KODU = 'B2'"));
        QVERIFY(withModal([] { kit::runOpener(QStringLiteral("Yeni Sayım Yap")); }, [&](QWidget *w) {
            auto *f = qobject_cast<Tsayimfrm *>(w);
            QVERIFY(f);
            QVERIFY(f->sayimgecici->locate(QStringLiteral("STOK_KODU"), QStringLiteral("A1")));
            QCOMPARE(f->sayimgecici->fieldByName(QStringLiteral("YENI_BAKIYE")).asMoney(), Money(9));
            QVERIFY(f->sayimgecici->locate(QStringLiteral("STOK_KODU"), QStringLiteral("B2")));
            // The quantity is still the 4 taken when the sheet was filled, not the 99 the card
            // holds now.
            QCOMPARE(f->sayimgecici->fieldByName(QStringLiteral("BAKIYE")).asMoney(), Money(4));

            f->baslikCombo->setCurrentIndex(1);   // "Stok Adı"
            f->iceren->setChecked(true);
            f->arananEdit->setText(QStringLiteral("ABC"));
            // The match ignores case, so both "ABC Silecek" and "yağ filtresi abc" are found. C3
            // before B2 is the order of the names, not of the codes.
            QCOMPARE(shownCodes(f), (QStringList{QStringLiteral("C3"), QStringLiteral("B2")}));
            // Switching the radio button must filter again by itself, since the search text is not
            // typed a second time.
            f->ileBaslayan->setChecked(true);
            QCOMPARE(shownCodes(f), QStringList{QStringLiteral("C3")});

            f->kaydetBtn->click();
            QCOMPARE(messages.last().text, QStringLiteral("Sayım Listesi Kayıt Edildi.\rSayım Onaylanana Kadar Liste Saklanacaktır."));

            // The sheet is still narrowed to C3 here. Approval has to cover all three cards, so
            // the search must be cleared by the time the dialog is up.
            QVERIFY(withModal([&] { f->tamamlaBtn->click(); }, [&](QWidget *d) {
                auto *dialog = qobject_cast<Tsayimonayfrm *>(d);
                QVERIFY(dialog);
                QCOMPARE(f->arananEdit->text(), QString());   // the search emptied first
                QCOMPARE(dialog->tarihEdit->date(), QDate::currentDate());
                dialog->personelEdit->setText(QStringLiteral("Ayşe"));
                dialog->sayimBtn->click();
                QCOMPARE(dialog->sayimno, QStringLiteral("SY001"));
            }));
            QVERIFY(!f->uyariLabel->isVisibleTo(f));
            QCOMPARE(f->sayimgecici->recordCount(), 3);   // refilled, still open
            QVERIFY(f->sayimgecici->locate(QStringLiteral("STOK_KODU"), QStringLiteral("A1")));
            // The refilled sheet takes its book quantity from the approved card, so the count of 9
            // is now the starting figure.
            QCOMPARE(f->sayimgecici->fieldByName(QStringLiteral("BAKIYE")).asMoney(), Money(9));
            f->cikisBtn->click();
        }));
        const QVariantMap a = firstRow(db(), QStringLiteral("stok"), QStringLiteral("STOK_KODU = 'A1'"));
        QCOMPARE(Money::fromString(a.value("BAKIYE").toString()), Money(9));
        QCOMPARE(a.value("RAFNO").toString(), QStringLiteral("Raf 5"));
        // B2 was never counted, and approval sets it to 0: neither the sheet's 4 nor the card's 99
        // survives.
        QCOMPARE(Money::fromString(firstRow(db(), QStringLiteral("stok"), QStringLiteral("STOK_KODU = 'B2'")).value("BAKIYE").toString()),
                 Money(0));

        QVERIFY(withModal([] { kit::runOpener(QStringLiteral("Stok Sayım Listesi")); }, [&](QWidget *w) {
            auto *f = qobject_cast<Tsayimlistefrm *>(w);
            QVERIFY(f);
            QCOMPARE(f->sqlsayimust->recordCount(), 1);
            QCOMPARE(f->sayimustgrid->displayText(0, QStringLiteral("PERSONEL")), QStringLiteral("Ayşe"));
            f->sayimustgrid->setDetailExpanded(0, true);
            kit::Grid *lines = f->sayimustgrid->detailGrid(0);
            QVERIFY(lines);
            // The uncounted B2 and C3 have lines as well as A1, so the record covers the whole
            // sheet.
            QCOMPARE(lines->rowCount(), 3);
            f->cikisBtn->click();
        }));
    }

    // Another workstation deletes a card while the sheet shows it: a count
    // typed on its row is refused naming that card, and the sheet is read
    // again without it.
    void countForADeletedCardNamesTheCard()
    {
        addCard(QStringLiteral("A1"), QStringLiteral("Fren Balatası"), "12");
        addCard(QStringLiteral("B2"), QStringLiteral("Yağ Filtresi"), "4");
        testsupport::MessageRecorder messages;
        QVERIFY(withModal([] { kit::runOpener(QStringLiteral("Yeni Sayım Yap")); }, [&](QWidget *w) {
            auto *f = qobject_cast<Tsayimfrm *>(w);
            QVERIFY(f);
            // The second connection is opened after the sheet has loaded, so B2 is still on screen
            // when its card disappears.
            testsupport::Workstation other(QStringLiteral("ikinci"));
            stock::StockCards(other.conn).remove(QStringLiteral("B2"), 0);
            type(f, QStringLiteral("B2"), QStringLiteral("YENI_BAKIYE"), QStringLiteral("3"));
            // Comparing the whole list also proves that the refusal is the single message shown.
            QCOMPARE(messages.texts(), QStringList{QStringLiteral("B2 Kodlu Stok Kartı Bulunamadı. Kart Silinmiş Olabilir.")});
            QCOMPARE(messages.last().icon, QMessageBox::Warning);
            QCOMPARE(shownCodes(f), QStringList{QStringLiteral("A1")});
            f->cikisBtn->click();
        }));
        // The refused count must leave this parameter at the value init() wrote.
        QCOMPARE(db().scalar(QStringLiteral("SELECT SAYIMEKSIK FROM parametreler")).toString(), QStringLiteral("0"));
    }
};

ARVELON_DB_TEST_MAIN(TestCountForms)
#include "tst_countforms.moc"
