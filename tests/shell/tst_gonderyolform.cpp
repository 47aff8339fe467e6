// The list export dialog: its code table, the files it writes and opens, and
// what it says when something is missing.
#include "kit/db/memtable.h"
#include "kit/io/tableexport.h"
#include "kit/ui/gonderyolform.h"
#include "kit/ui/grid.h"
#include "support/testdb.h"
#include "support/uitest.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QScopeGuard>
#include <QToolButton>

using namespace kit;
using testsupport::MessageRecorder;

// Lets QTest keep the enum in a data column and QFETCH take it out again. It has to stand outside
// any namespace and before the first use.
Q_DECLARE_METATYPE(kit::ExportKind)

class TestGonderyolform : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // One table with one row feeds the grids of all tests. The grids get a plain pointer to it, so
    // it must outlive them; each grid is local to its test.
    std::unique_ptr<MemTable> m_table;
    // Paths handed to the replaced file opener, in order. Cleared before each test, so a test sees
    // only its own.
    QStringList m_opened;

    // The caller owns the grid, while the dialog is only given a plain pointer when it is
    // registered. The tests therefore unregister a grid before it goes out of scope, except for
    // the one that checks what its destruction does.
    std::unique_ptr<Grid> makeGrid()
    {
        auto g = std::make_unique<Grid>();
        g->setDataset(m_table.get());
        return g;
    }

    // The one instance, as start-up makes it.
    Tgonderyolfrm &form()
    {
        // The result of new is not kept because the constructor enters the form in gonderyolfrm
        // itself, which startsAsTheListsExpect checks. cleanupTestCase deletes it.
        if (!gonderyolfrm) new Tgonderyolfrm(nullptr);
        return *gonderyolfrm;
    }

    // Most tests press the button without showing the form; only those that check whether it stays
    // open show it first.
    void clickTamam() { QTest::mouseClick(form().RzBitBtn1, Qt::LeftButton); }

private slots:
    void initTestCase()
    {
        m_table = std::make_unique<MemTable>(QStringLiteral("t"),
                                             std::vector<FieldDef>{{QStringLiteral("KOD"), FieldType::String, 10, {}},
                                                                   {QStringLiteral("AD"), FieldType::String, 30, {}}});
        m_table->open();
        m_table->append();
        m_table->field(0).setValue(QStringLiteral("M001"));
        // The Turkish letters serve a later test too: untickedBoxOnlyWritesAndRepeatsReplace looks
        // for "Şükrü" in the file to tell an old export from a new one.
        m_table->field(1).setValue(QStringLiteral("Şükrü Öztürk"));
        m_table->post();
        // Both hooks are static and hold for all tests. The opener only notes the path, so no
        // outside program starts, and the folder browser answers with nothing, as if cancelled.
        Tgonderyolfrm::fileOpener = [this](const QString &path) { m_opened << path; };
        Tgonderyolfrm::folderBrowser = [](QWidget *, const QString &, const QString &) { return QString(); };
    }

    void init()
    {
        // The form is shared, so the folder and the tick are put back before each test. The code
        // in durum is not: each test that presses Tamam sets its own. Files also stay in m_dir
        // from test to test.
        m_opened.clear();
        form().cxTextEdit1->setText(QDir::toNativeSeparators(m_dir.path()));
        form().cxCheckBox1->setChecked(true);
    }

    void cleanupTestCase()
    {
        delete gonderyolfrm;
        // The form's destructor has to clear the global pointer, or later code would take the
        // deleted form for the living one.
        QVERIFY(!gonderyolfrm);
    }

    void startsAsTheListsExpect()
    {
        // Creating a second form takes over gonderyolfrm, so the shared one is remembered. The
        // guard is declared before f and so runs after f is destroyed: whatever f's destructor
        // does to the pointer, the shared form is put back last.
        Tgonderyolfrm *const keep = gonderyolfrm;
        auto restore = qScopeGuard([keep] { gonderyolfrm = keep; });
        Tgonderyolfrm f;
        QCOMPARE(f.windowTitle(), QStringLiteral("Gönder"));
        QCOMPARE(f.Label2->text(), QStringLiteral("Devam Etmek İstiyormusunuz ?"));
        QCOMPARE(f.Label3->text(), QStringLiteral("Dosyanın kayıt edileceği yol"));
        QVERIFY(f.Label1->font().bold());
        QVERIFY(f.cxCheckBox1->isChecked());
        QCOMPARE(f.cxCheckBox1->text(), QStringLiteral("Kayıttan sonra aç"));
        QCOMPARE(f.RzBitBtn1->text(), QStringLiteral("Tamam"));
        QCOMPARE(f.RzBitBtn2->text(), QStringLiteral("Çıkış"));
        QVERIFY(f.cxTextEdit1->text().isEmpty());
        QCOMPARE(gonderyolfrm, &f); // the latest instance
    }

    // Every code of every list: the kind, the file it writes (".xls" as
    // ".xlsx") and the grid it takes; the file written is the file opened.
    void everyCodeWritesAndOpensItsFile_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<kit::ExportKind>("kind");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("gridName");
        const auto X = ExportKind::Xlsx, H = ExportKind::Html, M = ExportKind::Xml;
        struct R {
            int code;
            ExportKind kind;
            const char *file;
            const char *grid;
        };
        // The expected table is written out in full, so a change of any listed code, name or grid
        // in the dialog shows up. The numbers have gaps, and one of the missing ones, 42, is
        // tested as unknown further down. The names keep ".xls", as the code table holds them.
        const R rows[] = {
            {1, X, "MusteriListe.xls", "TAnaMenu_Frm.cxGrid1"},
            {2, H, "MusteriListe.html", "TAnaMenu_Frm.cxGrid1"},
            {3, M, "MusteriListe.xml", "TAnaMenu_Frm.cxGrid1"},
            {4, X, "ServisListe.xls", "TAnaMenu_Frm.cxGrid2"},
            {5, H, "ServisListe.html", "TAnaMenu_Frm.cxGrid2"},
            {6, M, "ServisListe.xml", "TAnaMenu_Frm.cxGrid2"},
            {7, X, "CihazHareketListesi.xls", "Tcihazhareketfrm.cxGrid1"},
            {8, H, "CihazHareketListesi.html", "Tcihazhareketfrm.cxGrid1"},
            {9, M, "CihazHareketListesi.xml", "Tcihazhareketfrm.cxGrid1"},
            {13, X, "HesapHareket.xls", "TCariKart_Frm.cxGrid3"},
            {14, H, "HesapHareket.html", "TCariKart_Frm.cxGrid3"},
            {15, M, "HesapHareket.xml", "TCariKart_Frm.cxGrid3"},
            {17, X, "CihazListe.xls", "Tstoklistefrm.cxGrid1"},
            {18, H, "CihazListe.html", "Tstoklistefrm.cxGrid1"},
            {19, M, "CihazListe.xml", "Tstoklistefrm.cxGrid1"},
            {20, X, "bankahareket.xls", "Tbankahareketfrm.cxGrid1"},
            {21, H, "CihazListe.html", "Tbankahareketfrm.cxGrid1"},
            {22, M, "CihazListe.xml", "Tbankahareketfrm.cxGrid1"},
            {23, X, "SatısListesi.xls", "Tsatislistefrm.cxGrid1"},
            {24, H, "SatısListesi.html", "Tsatislistefrm.cxGrid1"},
            {25, M, "SatısListesi.xml", "Tsatislistefrm.cxGrid1"},
            {26, X, "TransferListe.xls", "Ttransferlistefrm.cxGrid1"},
            {27, H, "TransferListe.html", "Ttransferlistefrm.cxGrid1"},
            {28, M, "TransferListe.xml", "Ttransferlistefrm.cxGrid1"},
            {29, X, "FaturaListe.xls", "Tmavufaturalistefrm.cxGrid1"},
            {30, H, "FaturaListe.html", "Tmavufaturalistefrm.cxGrid1"},
            {31, M, "FaturaListe.xml", "Tmavufaturalistefrm.cxGrid1"},
            {32, X, "CekListe.xls", "Tceklistefrm.cxGrid1"},
            {33, H, "CekListe.html", "Tceklistefrm.cxGrid1"},
            {34, M, "CekListe.xml", "Tceklistefrm.cxGrid1"},
            {35, X, "StokMaliyet.xls", "Tstokmaliyetfrm.cxGrid1"},
            {36, H, "StokMaliyet.html", "Tstokmaliyetfrm.cxGrid1"},
            {37, M, "StokMaliyet.xml", "Tstokmaliyetfrm.cxGrid1"},
            {38, X, "envanter.xls", "Tenvantersecfrm.cxGrid1"},
            {39, X, "SenetListe.xls", "Tsenetlistefrm.cxGrid1"},
            {40, H, "SenetListe.html", "Tsenetlistefrm.cxGrid1"},
            {41, M, "SenetListe.xml", "Tsenetlistefrm.cxGrid1"},
            {43, X, "perakendesatislistesi.xls", "Tkalemsatislistefrm.cxGrid1"},
            {44, X, "kasahareketlistesi.xls", "Tkasahareketfrm.cxGrid1"},
            {45, X, "muhtelifhareketlistesi.xls", "Tharicilistefrm.cxGrid1"},
        };
        // The code is part of the row's label because file names repeat: codes 18 and 21 both have
        // "CihazListe.html". The names are turned from UTF-8 here, which "SatısListesi" needs.
        for (const R &r : rows)
            QTest::addRow("%d %s", r.code, r.file) << r.code << r.kind << QString::fromUtf8(r.file) << QString::fromUtf8(r.grid);
    }

    void everyCodeWritesAndOpensItsFile()
    {
        QFETCH(int, code);
        QFETCH(kit::ExportKind, kind);
        QFETCH(QString, fileName);
        QFETCH(QString, gridName);

        const auto entry = Tgonderyolfrm::exportCode(code);
        QVERIFY(entry);
        QCOMPARE(entry->kind, kind);
        QCOMPARE(entry->fileName, fileName);
        QCOMPARE(entry->gridName, gridName);

        auto grid = makeGrid();
        // Registered under the name from the test row and not by code, so the export works only if
        // the dialog's own table leads from the code to this very name.
        Tgonderyolfrm::registerGrid(gridName, grid.get());
        MessageRecorder messages;
        form().durum = code;
        // A folder for each code keeps exports with the same file name apart and allows the check
        // below that exactly one file was written.
        const QString folder = m_dir.filePath(QString::number(code));
        QVERIFY(QDir().mkpath(folder));
        form().cxTextEdit1->setText(QDir::toNativeSeparators(folder));
        clickTamam();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'|')));

        QString expected = QDir(folder).filePath(fileName);
        // The table's name gets one letter more when written: "MusteriListe.xls" becomes
        // "MusteriListe.xlsx". Html and Xml names are used as they are.
        if (kind == ExportKind::Xlsx) expected += u'x';
        QVERIFY2(QFile::exists(expected), qPrintable(expected));
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QFileInfo(expected).fileName()});
        // Comparing the whole list proves that the file was opened exactly once and under the path
        // that was written.
        QCOMPARE(m_opened, QStringList{expected});
        QCOMPARE(form().lastWrittenPath(), expected);
        QCOMPARE(form().durum, code); // the dialog never changes the code
        Tgonderyolfrm::unregisterGrid(grid.get());
    }

    void headingsOfTheKinds()
    {
        QCOMPARE(Tgonderyolfrm::heading(ExportKind::Xlsx), QStringLiteral("Liste Excel'e Gönderilecek"));
        QCOMPARE(Tgonderyolfrm::heading(ExportKind::Html), QStringLiteral("Liste Html'e Gönderilecek"));
        QCOMPARE(Tgonderyolfrm::heading(ExportKind::Xml), QStringLiteral("Liste Xml'e Gönderilecek"));
    }

    void registeringByCodeCoversTheGridsOtherCodes()
    {
        auto grid = makeGrid();
        // Code 2 stands for "TAnaMenu_Frm.cxGrid1", and the grid is kept under that name. Codes 1
        // and 3 name the same grid, so an export with code 3 finds it without being registered
        // itself.
        Tgonderyolfrm::registerGrid(2, grid.get());
        QCOMPARE(Tgonderyolfrm::registeredGrid(QStringLiteral("TAnaMenu_Frm.cxGrid1")), grid.get());
        form().durum = 3;
        MessageRecorder messages;
        clickTamam();
        QVERIFY(messages.isEmpty());
        QVERIFY(QFile::exists(m_dir.filePath(QStringLiteral("MusteriListe.xml"))));
        grid.reset(); // the list closes: the dialog forgets it
        QCOMPARE(Tgonderyolfrm::registeredGrid(QStringLiteral("TAnaMenu_Frm.cxGrid1")), nullptr);
    }

    void noFolderWritesNothing_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("empty") << QString();
        QTest::newRow("blanks") << QStringLiteral("   ");
    }

    void noFolderWritesNothing()
    {
        QFETCH(QString, folder);
        auto grid = makeGrid();
        Tgonderyolfrm::registerGrid(1, grid.get());
        form().durum = 1;
        form().cxTextEdit1->setText(folder);
        // Shown first, because the check that the dialog stays open would mean nothing on a form
        // that was hidden all along.
        form().show();
        MessageRecorder messages;
        clickTamam();
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().text, QStringLiteral("Dosyanın Kayıt Edileceği Yolu Seçiniz"));
        QCOMPARE(messages.last().title, QStringLiteral("UYARI"));
        QCOMPARE(messages.last().icon, QMessageBox::Information);
        QVERIFY(m_opened.isEmpty());
        QVERIFY(form().isVisible()); // the dialog stays open
        // An empty folder joined with the file name would give a relative path, and the export
        // would land in the working directory. That is where a wrongly written file is looked for.
        QVERIFY(!QFile::exists(QDir::current().filePath(QStringLiteral("MusteriListe.xlsx"))));
        form().hide();
        Tgonderyolfrm::unregisterGrid(grid.get());
    }

    void listNotOpenOrCodeUnknownIsSaid_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("expected");
        // Code 29 is in the table, but no grid is registered for it at this point, so the dialog
        // speaks of a list that is not open. Codes 42 and 0 have no entry at all and get the other
        // message, which names the code.
        QTest::newRow("list not open") << 29 << QStringLiteral("Gönderilecek liste açık değil.\nListeyi açıp tekrar deneyiniz.");
        QTest::newRow("period totals (42)") << 42 << QStringLiteral("Bu liste için dosyaya gönderme tanımlı değil (kod 42).");
        QTest::newRow("never a code") << 0 << QStringLiteral("Bu liste için dosyaya gönderme tanımlı değil (kod 0).");
    }

    void listNotOpenOrCodeUnknownIsSaid()
    {
        QFETCH(int, code);
        QFETCH(QString, expected);
        form().durum = code;
        MessageRecorder messages;
        clickTamam();
        // Comparing the full list of texts also proves that only one message was shown.
        QCOMPARE(messages.texts(), QStringList{expected});
        QCOMPARE(messages.last().title, QStringLiteral("UYARI"));
        QVERIFY(m_opened.isEmpty());
        // Other tests leave exports in the shared folder, so only names with FaturaListe are
        // looked at. The one written for code 29 earlier lies in a subfolder, which entryList does
        // not enter.
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files).filter(QStringLiteral("FaturaListe")), QStringList());
    }

    void missingFolderIsAnErrorAndTheDialogStays()
    {
        auto grid = makeGrid();
        Tgonderyolfrm::registerGrid(5, grid.get());
        form().durum = 5;
        // This subfolder is never created, so the write itself fails. A folder left blank brings
        // only an information box; this brings an error that must name the path.
        form().cxTextEdit1->setText(m_dir.filePath(QStringLiteral("yok")));
        form().show();
        MessageRecorder messages;
        clickTamam();
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().icon, QMessageBox::Critical);
        QVERIFY(messages.last().text.contains(QStringLiteral("yok")));
        QVERIFY(m_opened.isEmpty());
        QVERIFY(form().isVisible());
        form().hide();
        Tgonderyolfrm::unregisterGrid(grid.get());
    }

    void untickedBoxOnlyWritesAndRepeatsReplace()
    {
        auto grid = makeGrid();
        Tgonderyolfrm::registerGrid(2, grid.get());
        form().durum = 2;
        form().cxCheckBox1->setChecked(false);
        MessageRecorder messages;
        const QString file = m_dir.filePath(QStringLiteral("MusteriListe.html"));
        // An earlier test may have left this file, so it is removed first; its presence afterwards
        // then comes from this click.
        QFile::remove(file);
        clickTamam();
        QVERIFY(QFile::exists(file));
        QVERIFY(m_opened.isEmpty());
        // A second export replaces the first: the list changed in between.
        grid->setColumnFilter(QStringLiteral("AD"), QStringLiteral("yok böyle biri"));
        clickTamam();
        // The filter matches no row, so the new file must not hold the name from the table. Had
        // the second export been added to the first or been refused, "Şükrü" could still be found.
        QVERIFY(!testsupport::readFile(file).contains(QStringLiteral("Şükrü")));
        // Neither export may bring up a message, so replacing an existing file happens without a
        // question.
        QVERIFY(messages.isEmpty());
        Tgonderyolfrm::unregisterGrid(grid.get());
    }

    void folderBrowserFillsTheFieldAndKeepsItOnCancel()
    {
        QString chosen = QStringLiteral("/tmp/listeler");
        QString askedTitle;
        // The replacement refers to the local variables above, so chosen can be changed between
        // two clicks. For the same reason it must not stay in place after this test.
        Tgonderyolfrm::folderBrowser = [&](QWidget *, const QString &title, const QString &) {
            askedTitle = title;
            return chosen;
        };
        form().cxTextEdit1->clear();
        QTest::mouseClick(form().RzButton1, Qt::LeftButton);
        QCOMPARE(askedTitle, QStringLiteral("Gönder"));
        QCOMPARE(form().cxTextEdit1->text(), QDir::toNativeSeparators(chosen));
        // An empty answer means the user cancelled. The text typed by hand next must then survive
        // the second click.
        chosen.clear(); // cancelled
        form().cxTextEdit1->setText(QStringLiteral("/elle/yazilan"));
        QTest::mouseClick(form().RzButton1, Qt::LeftButton);
        QCOMPARE(form().cxTextEdit1->text(), QStringLiteral("/elle/yazilan"));
        // Puts back the browser that answers nothing, as initTestCase had set it, before the local
        // variables go.
        Tgonderyolfrm::folderBrowser = [](QWidget *, const QString &, const QString &) { return QString(); };
    }

    void closingOnlyHidesAndKeepsTheFolder()
    {
        Tgonderyolfrm *before = &form();
        form().cxTextEdit1->setText(QStringLiteral("/bir/klasor"));
        form().cxCheckBox1->setChecked(false);
        form().show();
        // Escape is sent to the text field, where the focus would be, and must still reach the
        // dialog and hide it.
        QTest::keyClick(form().cxTextEdit1, Qt::Key_Escape);
        QVERIFY(!form().isVisible());
        QTest::mouseClick(form().RzBitBtn2, Qt::LeftButton); // Çıkış on a hidden form: harmless
        QCOMPARE(gonderyolfrm, before);
        // Another list opens it: same folder, same box.
        bool ok = testsupport::withModal([] { Tgonderyolfrm::gonder(14); },
                                         [&](QWidget *modal) {
                                             QCOMPARE(modal, static_cast<QWidget *>(before));
                                             // Code 14 is an Html code in the table above, so
                                             // gonder must have set the heading from the code
                                             // before showing the form.
                                             QCOMPARE(before->Label1->text(), QStringLiteral("Liste Html'e Gönderilecek"));
                                             QCOMPARE(before->durum, 14);
                                             QCOMPARE(before->cxTextEdit1->text(), QStringLiteral("/bir/klasor"));
                                             QVERIFY(!before->cxCheckBox1->isChecked());
                                             QTest::mouseClick(before->RzBitBtn2, Qt::LeftButton);
                                         });
        QVERIFY(ok);
        // The pointer still names the same form: closing a second time, now from the modal run,
        // has not destroyed or replaced it.
        QCOMPARE(gonderyolfrm, before);
    }
};

QTEST_MAIN(TestGonderyolform)
#include "tst_gonderyolform.moc"
