// The drop-down pickers that show a table (a code beside its name) with the
// longest codes their columns take: every code is shown whole in its cell,
// the drop-down shows all its columns without scrolling sideways and stays
// inside the screen.
#include "cashbank/forms/movementform.h"
#include "collections/forms/collectionwidgets.h"
#include "data/datamodule1.h"
#include "data/session.h"
#include "kit/db/sqlquery.h"
#include "kit/ui/grid.h"
#include "kit/ui/gridcells.h"
#include "stock/forms/stkhareketform.h"
#include "stock/forms/stoklisteform.h"
#include "stock/forms/stokform.h"
#include "stock/forms/transferform.h"
#include "support/datamodule1fixture.h"
#include "support/testdb.h"
#include "support/uitest.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include <memory>

namespace {

// As long as each column takes, in the widest capitals.
const QString LongCash = QString(20, u'W');
// Starts with a letter and ends in a digit, so a column cut short at either end loses a character
// that can be told apart from its neighbours.
const QString LongBank = QStringLiteral("BWWWWWWWWWWWWWWWWWW1");
const QString LongBranch = QString(15, u'Ş');
const QString LongExemption = QStringLiteral("WWWWWWWWWWWWW35");
// Twenty-four capitals and a closing digit make twenty-five characters, the longest of these
// constants.
const QString LongWithholding = QString(24, u'M') + u'9';

} // namespace

// Both tests share one database. initTestCase() opens it and stores a long code for each picker,
// codesShownWhole() reads those rows through a form or a bare combo, and
// stockListShowsEveryCodeWhole() adds its own stock cards and deletes them at its end.
class TestPickers : public QObject {
    Q_OBJECT
    testsupport::DataModule1Fixture dataModule;
    kit::Connection &db() { return dataModule.db(); }

private slots:
    // Runs once, before the tests. The rows have to be stored before a picker is built, because
    // codesShownWhole() looks its code up in the picker's list and fails when it is not there.
    void initTestCase()
    {
        QVERIFY2(dataModule.open(), qPrintable(dataModule.db().lastError()));
        session().userName = QStringLiteral("ayşe");
        // The long code is bound once as :C and fills both KASA_NO and KASAREFNO. A short row
        // stands beside it, so the list mixes both lengths and the long code need not be the first
        // row.
        db().execNamed(QStringLiteral("INSERT INTO kasa (KASA_NO, KASAREFNO, KASA_ADI) VALUES ('K1','K1','Merkez Kasa'),"
                                      " (:C,:C,'Şube Kasası')"),
                       {{QStringLiteral("C"), LongCash}});
        db().execNamed(QStringLiteral("INSERT INTO banka (BANKA_NO, BANKAREFNO, BANKA_ADI, SUBE_KODU, HESAP_NO) VALUES"
                                      " ('B1','B1','Ziraat','1','1'), (:B,:B,'Türkiye İş Bankası Kadıköy','1234','12345678')"),
                       {{QStringLiteral("B"), LongBank}});
        db().execNamed(QStringLiteral("INSERT INTO sube_tablo (SUBE_KODU, SUBE_ADI) VALUES ('S1','Merkez'), (:S,'Ankara Ostim Şubesi')"),
                       {{QStringLiteral("S"), LongBranch}});
        db().execNamed(QStringLiteral("INSERT INTO e_istisna (ISTISNA_KODU, ISTISNA_MADDE, ISTISNA_ACIKLAMA) VALUES"
                                      " (:E,'13/a','Deniz, hava ve demiryolu taşıma araçlarının teslimi')"),
                       {{QStringLiteral("E"), LongExemption}});
        db().execNamed(QStringLiteral("INSERT INTO tevkifat_tablo (TEVKIFAT_KODU, TEVKIFAT_ADI, TEVKIFAT_YUZDE) VALUES"
                                      " (:T,'Temizlik, çevre ve bahçe bakım hizmetleri',90)"),
                       {{QStringLiteral("T"), LongWithholding}});
        db().exec(QStringLiteral("INSERT INTO personel_tablo (PERSONEL_KODU, PERSONELADI, GOREVI) VALUES"
                                 " ('P1','Mehmet Ali Yılmazoğlu Kırkpınar','Kaporta ve Boya Ustası')"));
        // These datasets are reopened after the inserts so that pickers reading them see the new
        // rows. The withholding table needs no such step, since codesShownWhole() reads it with a
        // query of its own.
        for (kit::Dataset *d : {DataModule1->kasa, DataModule1->banka, DataModule1->sube_tablo, DataModule1->personel_tablo})
            TDataModule1::reopen(d);
    }
    void cleanupTestCase() { dataModule.close(); }

    // "picker" selects the branch that builds the window and also names the screenshot. "code" is
    // the text looked for in the first column of the drop-down, so it has to match a stored value
    // exactly.
    void codesShownWhole_data()
    {
        QTest::addColumn<QString>("picker");
        QTest::addColumn<QString>("code");
        QTest::newRow("Kasa Seç") << QStringLiteral("cash") << LongCash;
        QTest::newRow("Banka Seç") << QStringLiteral("bank") << LongBank;
        QTest::newRow("Şube (Yeni Transfer Hazırla)") << QStringLiteral("branch") << LongBranch;
        QTest::newRow("İstisna Kodu (stok kartı)") << QStringLiteral("exemption") << LongExemption;
        QTest::newRow("Tevkifat Kodu (satır)") << QStringLiteral("withholding") << LongWithholding;
        QTest::newRow("kasa numarası (tahsilat)") << QStringLiteral("card") << LongCash;
        // This picker is searched by the person's name and not by the code P1, because the name is
        // what its first column is expected to show.
        QTest::newRow("Personel (stok hareketi)") << QStringLiteral("staff") << QStringLiteral("Mehmet Ali Yılmazoğlu Kırkpınar");
    }
    // Builds the window for one picker, shows it, finds the row with the long code, opens the
    // drop-down and compares the column's width with what that cell asks for. The widths are read
    // while the drop-down is open, as the user would see it.
    void codesShownWhole()
    {
        QFETCH(QString, picker);
        QFETCH(QString, code);
        // Declared before the window, so it is destroyed after it and is still in place while the
        // window closes.
        testsupport::MessageRecorder rec(QMessageBox::No);
        std::unique_ptr<QWidget> window;
        QComboBox *combo = nullptr;
        // The casts are needed because the two forms are different types and ?: wants one common
        // pointer type. The base class is enough here, since the combo is reached through it.
        if (picker == u"cash" || picker == u"bank") {
            auto *f = picker == u"cash" ? static_cast<cashbank::MovementForm *>(new Tkasahareketfrm)
                                        : static_cast<cashbank::MovementForm *>(new Tbankahareketfrm);
            // The window owns the combo and this pointer owns the window, so combo stays a plain
            // pointer that is valid as long as the window lives.
            window.reset(f);
            combo = f->cxLookupComboBox1;
        } else if (picker == u"branch") {
            Ttransferfrm *f = Ttransferfrm::createNew();
            window.reset(f);
            combo = f->cxDBLookupComboBox2;
        } else if (picker == u"exemption") {
            Tstokfrm *f = Tstokfrm::createNew();
            window.reset(f);
            combo = f->cxLookupComboBox2;
        } else if (picker == u"staff") {
            Tstkhareketfrm *f = Tstkhareketfrm::createNew(stock::VoucherItem{}, QStringLiteral("Liste"));
            window.reset(f);
            combo = f->cxLookupComboBox1;
        } else {
            // The last two pickers are tested without their forms: a plain widget serves as the
            // parent, and the combo is filled here from the cash dataset or from the withholding
            // table.
            window = std::make_unique<QWidget>();
            if (picker == u"card") {
                auto *c = new collections::CardCombo(window.get(), "kasa");
                c->load(DataModule1->kasa, QStringLiteral("KASA_NO"), QStringLiteral("KASA_ADI"));
                combo = c;
            } else {
                // The query lives in this block alone, so the drop-down is opened and measured
                // after the query is gone.
                kit::SqlQuery codes(&db(), QStringLiteral("codes"), QStringLiteral("SELECT * FROM tevkifat_tablo"));
                codes.open();
                combo = new QComboBox(window.get());
                // The code field is given first and ends up in column 0, where the search below
                // expects it. The name and the percentage are the further columns that must also
                // fit in the drop-down.
                kit::fillLookupCombo(combo, codes, QStringLiteral("TEVKIFAT_KODU"),
                                     {QStringLiteral("TEVKIFAT_ADI"), QStringLiteral("TEVKIFAT_YUZDE")});
            }
            window->resize(300, 60);
        }
        // Closing must not delete the window, because the unique_ptr does that. With the attribute
        // left on, close() would lead to a second delete.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QCoreApplication::processEvents();

        // A standard combo box shows a list view, so the cast gives null and the test stops here
        // if the picker was not given a table.
        auto *view = qobject_cast<QTableView *>(combo->view());
        QVERIFY(view);
        QAbstractItemModel *m = view->model();
        int row = -1;
        // The loop ends at the first match. If no row matches, row stays -1 and the next check
        // fails with the missing code as its message.
        for (int r = 0; r < m->rowCount() && row < 0; ++r)
            if (m->index(r, 0).data().toString() == code) row = r;
        QVERIFY2(row >= 0, qPrintable(code));
        combo->showPopup();
        QCoreApplication::processEvents();
        // The open drop-down is a top-level window of its own, so the view's window() is the popup
        // and not the form under test.
        QWidget *popup = view->window();
        QVERIFY(popup->isVisible());
        // The code whole in its cell, every column in view, the drop-down on the screen.
        const QModelIndex cell = m->index(row, 0);
        // The size hint is the width the cell's delegate wants for the full text. Equal widths
        // pass; a column of 200 for a hint of 212 fails and reports "200 < 212".
        QVERIFY2(view->columnWidth(0) >= view->sizeHintForIndex(cell).width(),
                 qPrintable(QStringLiteral("%1 < %2").arg(view->columnWidth(0)).arg(view->sizeHintForIndex(cell).width())));
        // A maximum of 0 means the columns together fit the viewport. Anything above it is the
        // distance the user would have to scroll sideways.
        QCOMPARE(view->horizontalScrollBar()->maximum(), 0);
        QVERIFY(popup->width() <= popup->screen()->availableGeometry().width());
        // Pictures are taken on request, when the variable names a directory. The wait gives the
        // screen time to paint before the whole of it is grabbed, and the cash picker is saved as
        // cash-picker.png.
        if (const QString dir = qEnvironmentVariable("ARVELON_SCREENSHOT_DIR"); !dir.isEmpty()) {
            view->scrollTo(cell);
            QCoreApplication::processEvents();
            QTest::qWait(200);
            QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(dir).filePath(picker + QStringLiteral("-picker.png")));
        }
        // A failed check returns before this point. The window is then freed by its unique_ptr
        // alone.
        combo->hidePopup();
        window->close();
    }

    // "Stok Listesi" with seventy cards whose codes differ only in their
    // digits, the last at the end of the list: every code whole in its
    // column when the list is scrolled to its end (Ctrl+End).
    void stockListShowsEveryCodeWhole()
    {
        for (int i = 1; i <= 70; ++i) {
            // The number is padded to two digits, so 7 gives STK9000007-ÇĞÜŞİÖ-2026-01 and 70
            // gives STK9000070-ÇĞÜŞİÖ-2026-01. All codes have the same length, and width
            // differences come from the digits alone.
            const QString code = QStringLiteral("STK90000%1-ÇĞÜŞİÖ-2026-01").arg(i, 2, 10, QLatin1Char('0'));
            db().execNamed(QStringLiteral("INSERT INTO stok (STOK_KODU, STOKREFNO, STOK_ADI, BIRIMI, PARA_BIRIMI, KDV)"
                                          " VALUES (:S,:S,'Fren Balatası Ön Takım','Adet','TL',20)"),
                           {{QStringLiteral("S"), code}});
        }
        testsupport::MessageRecorder rec(QMessageBox::No);
        auto list = std::make_unique<Tstoklistefrm>();
        list->setAttribute(Qt::WA_DeleteOnClose, false);
        list->show();
        QVERIFY(QTest::qWaitForWindowExposed(list.get()));
        list->reopen();
        QCoreApplication::processEvents();
        // At least seventy, not exactly seventy, so other cards in the table do no harm.
        QVERIFY(list->sqlstok->recordCount() >= 70);
        QTest::keyClick(list->cxGrid1->view(), Qt::Key_End, Qt::ControlModifier);
        QCoreApplication::processEvents();
        kit::Grid *g = list->cxGrid1;
        // The field's place in the dataset is used below as the column of the grid's model, while
        // the width is asked for by field name. Both have to mean the same column.
        const int l = list->sqlstok->fieldIndex(QStringLiteral("STOK_KODU"));
        const int width = g->columnWidth(QStringLiteral("STOK_KODU"));
        for (int r = 0; r < list->sqlstok->recordCount(); ++r) {
            // Dataset rows are translated to grid lines first, because the two numberings need not
            // agree.
            const QModelIndex cell = g->model()->index(g->lineOfDatasetRow(r), l);
            const int need = g->view()->sizeHintForIndex(cell).width();
            QVERIFY2(width >= need, qPrintable(QStringLiteral("%1: %2 < %3").arg(cell.data().toString()).arg(width).arg(need)));
        }
        if (const QString dir = qEnvironmentVariable("ARVELON_SCREENSHOT_DIR"); !dir.isEmpty()) {
            // Ctrl+End may have moved the view sideways too, so it is brought back before the
            // picture is taken.
            g->view()->horizontalScrollBar()->setValue(0);   // the code column, at the left
            QTest::qWait(300);
            QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(dir).filePath(QStringLiteral("stoklistesi.png")));
        }
        list->close();
        // The prefix matches all seventy codes added above, so they do not stay behind in the
        // shared database.
        db().exec(QStringLiteral("DELETE FROM stok WHERE STOK_KODU LIKE 'STK90000%'"));
    }
};

// The class is declared in a .cpp file, so the moc output for its Q_OBJECT has to be included
// after it, as the next line does.
ARVELON_DB_TEST_MAIN(TestPickers)
#include "tst_pickers.moc"
