// The main window: search over both lists, the list filters, formats, rates,
// the closing question and the menu's openers.
#include "accounts/servicejob.h"
#include "data/datamodule1.h"
#include "data/mainsearch.h"
#include "kit/db/connection.h"
#include "kit/db/sqlquery.h"
#include "kit/report/report.h"
#include "kit/report/resolver.h"
#include "kit/report/template.h"
#include "kit/text/money.h"
#include "kit/ui/datenavigator.h"
#include "kit/ui/dayview.h"
#include "kit/ui/editors.h"
#include "kit/ui/gonderyolform.h"
#include "kit/ui/grid.h"
#include "kit/ui/menuregistry.h"
#include "shell/forms/anamenuform.h"
#include "shell/forms/calendarpage.h"
#include "shell/forms/kilitform.h"
#include "shell/forms/loginform.h"
#include "support/code128.h"
#include "support/datamodule1fixture.h"
#include "support/testdb.h"
#include "support/uitest.h"

#include <QApplication>
#include <QTimeEdit>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using mainsearch::ServiceList;
using testsupport::MessageRecorder;

// Takes the addresses the program hands to the desktop's browser.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Kept in order of arrival, so a test can check both the address and that it was opened only
    // once.
    QList<QUrl> urls;
public slots:
    // Must stay a slot taking a QUrl: setUrlHandler() is given its name as text and calls it
    // through the meta-object.
    void open(const QUrl &url) { urls << url; }
};

// One main window serves the whole run, and the tests run in the order they are declared. Filters,
// checked boxes, settings and registered openers carry over from one to the next, so a test sets
// what it depends on and puts back what would disturb others. The closing test comes last because
// it really closes the window.
class TestAnaMenu : public QObject {
    Q_OBJECT
    QTemporaryDir m_home;
    testsupport::DataModule1Fixture dataModule;
    TAnaMenu_Frm *w = nullptr;

    // Sorts the values, so the tests compare which records are listed and not their order.
    // Expected lists with several entries must therefore be written in sorted order.
    QStringList column(kit::Dataset *ds, const QString &field)
    {
        QStringList out;
        for (int r = 0; r < ds->recordCount(); ++r) out << ds->valueAt(r, ds->fieldIndex(field)).toString();
        out.sort();
        return out;
    }

private slots:
    void initTestCase()
    {
        // Sends the program's files to a temporary folder. It is set before the window is made,
        // and the closing test looks for the layout files there.
        qputenv("ARVELON_HOME", m_home.path().toUtf8());
        QVERIFY2(dataModule.open(), qPrintable(dataModule.db().lastError()));
        // The names carry a quote, a percent sign and a backslash for the search tests; four
        // backslashes here become two in the SQL and one in the table. The balances lie on both
        // sides of zero. The jobs' G_BITIS dates are today, tomorrow and yesterday, which the
        // warranty lists tell apart.
        dataModule.db().runScript(QStringLiteral(
            "INSERT INTO hesapkart (HESAP_KODU, HESAPREFNO, HESAP_ADI, BAKIYE, DURUM) VALUES "
            "('M1','M1','Ali Can', 1, 'Aktif'), ('M2','M2','Ayşe Özcan', -1, 'Pasif'), "
            "('M3','M3','O''Brien Oto', 5, 'Aktif'), ('M4','M4','Cem 50% İndirim', -5, 'Aktif'), "
            "('M5','M5','Kaya\\\\Demir O''Tool', 0, 'Pasif');"
            "INSERT INTO serviskart (SERVISNO, SERVISREFNO, HESAP_ADI, PLAKA_NO, SERVISDURUM, G_BITIS, GELIS_TARIHI) VALUES "
            "('S1','S1','Ali Can','61 AB 100','Kapalı', CURDATE(), CURDATE()), "
            "('S2','S2','Ali Can','34 KL 61','Açık', CURDATE() + INTERVAL 1 DAY, CURDATE()), "
            "('S3','S3','Ayşe Özcan','06 ZZ 1','Kapalı', CURDATE() - INTERVAL 1 DAY, CURDATE() - INTERVAL 3 DAY)"));
        DataModule1->parametreler->open();
        DataModule1->sqlhesap->open();
        DataModule1->sqltumservisler->open();
        // The pointer is not kept because the form is reached through the global loginfrm, which
        // is also how it is deleted at the end.
        new Tloginfrm;
        loginfrm->quitOnClose = false;
        w = new TAnaMenu_Frm;
        // The state of the service list's quick filter: serviceFilter() turns it to "K" for closed
        // jobs and "T" for all.
        w->sdurum = QStringLiteral("A");
        w->show();
    }
    void cleanupTestCase()
    {
        // The window and the login form go before the data module is closed, since the window
        // shows lists that live there.
        delete w;
        delete loginfrm;
        dataModule.close();
    }

    void customerSearch_data()
    {
        // The box chooses the field to search, RzCheckBox1 the name and RzCheckBox3 the code. The
        // mode chooses where the text must stand: RadioButton1 at the start, RadioButton2 at the
        // end, RadioButton3 anywhere.
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("codes");
        // Finds "Ali Can" and "Ayşe Özcan" from a small c, so the end of the name is compared
        // without regard to case.
        QTest::newRow("ends with") << "RzCheckBox1" << "RadioButton2" << "can" << QStringList{"M1", "M2"};
        QTest::newRow("quote is literal") << "RzCheckBox1" << "RadioButton3" << "O'Brien" << QStringList{"M3"};
        // The name is "Cem 50% İndirim". Taken literally, "C%İnd" does not occur in it; as a
        // wildcard the percent sign spans "em 50% ".
        QTest::newRow("percent is a wildcard") << "RzCheckBox1" << "RadioButton1" << "C%İnd" << QStringList{"M4"};
        // The text typed is a\D, which stands in the middle of "Kaya\Demir". An unescaped
        // backslash would be swallowed by the LIKE pattern and find nothing.
        QTest::newRow("backslash is literal") << "RzCheckBox1" << "RadioButton3" << "a\\D" << QStringList{"M5"};
        QTest::newRow("quote and backslash") << "RzCheckBox1" << "RadioButton1" << "Kaya\\Demir O'T" << QStringList{"M5"};
        QTest::newRow("empty text lists all") << "RzCheckBox1" << "RadioButton3" << ""
                                              << QStringList{"M1", "M2", "M3", "M4", "M5"};
        QTest::newRow("by code") << "RzCheckBox3" << "RadioButton1" << "M" << QStringList{"M1", "M2", "M3", "M4", "M5"};
        QTest::newRow("Turkish case") << "RzCheckBox1" << "RadioButton3" << "ÖZCAN" << QStringList{"M2"};
    }
    void customerSearch()
    {
        QFETCH(QString, box);
        QFETCH(QString, mode);
        QFETCH(QString, text);
        QFETCH(QStringList, codes);
        MessageRecorder rec;
        // The widgets are found by object name, so a data row can say which ones to check.
        testsupport::findChildNamed<QCheckBox>(w, box.toLatin1())->setChecked(true);
        testsupport::findChildNamed<QRadioButton>(w, mode.toLatin1())->setChecked(true);
        QCOMPARE(w->cxPageControl1->currentIndex(), int(TAnaMenu_Frm::CustomerPage));
        w->cxTextEdit1->setText(text);
        w->cxTextEdit1Button->click();
        QCOMPARE(column(DataModule1->sqlhesap, QStringLiteral("HESAP_KODU")), codes);
        QVERIFY(rec.isEmpty());
    }

    void customerSearchWithNoResultAsks()
    {
        MessageRecorder rec;
        // No keeps the program from going on to a new customer record.
        rec.answerNext(QMessageBox::No);
        w->RzCheckBox1->setChecked(true);
        w->cxTextEdit1->setText(QStringLiteral("yok böyle biri"));
        w->search();
        QCOMPARE(rec.count(), 1);
        QCOMPARE(rec.last().text, QStringLiteral("Aradığınız Kayıt Bulunamadı.\rYeni Kayıt Açmak İstermisiniz?"));
        // After No the list stays empty; the earlier rows are not brought back.
        QVERIFY(DataModule1->sqlhesap->isEmpty());
    }

    void serviceSearchKeepsTheQuickFilterState()
    {
        w->serviceFilter(ServiceList::Closed);
        QCOMPARE(w->sdurum, QStringLiteral("K"));
        QVERIFY(w->RzCheckBox2->isChecked());
        w->RadioButton3->setChecked(true);
        // Plates "61 AB 100" and "34 KL 61" both contain 61, but the second belongs to open job
        // S2, so only S1 may be found while the state is "K".
        w->cxTextEdit1->setText(QStringLiteral("61"));
        w->search();
        QCOMPARE(column(DataModule1->sqltumservisler, QStringLiteral("SERVISNO")), QStringList{"S1"});
        // A warranty list keeps the state: the next plate search still means closed jobs only.
        w->serviceFilter(ServiceList::UnderWarranty);
        QCOMPARE(column(DataModule1->sqltumservisler, QStringLiteral("SERVISNO")), (QStringList{"S1", "S2"}));
        // S1, whose G_BITIS is today, appears in this list as well as in the one before.
        w->serviceFilter(ServiceList::OutOfWarranty);
        QCOMPARE(column(DataModule1->sqltumservisler, QStringLiteral("SERVISNO")), (QStringList{"S1", "S3"}));
        // Back to the plate search with no text, so only the remembered state narrows the list: S1
        // and S3 are the closed jobs.
        w->RzCheckBox2->setChecked(true);
        w->cxTextEdit1->setText(QString());
        w->search();
        QCOMPARE(column(DataModule1->sqltumservisler, QStringLiteral("SERVISNO")), (QStringList{"S1", "S3"}));
        w->serviceFilter(ServiceList::All);
        QCOMPARE(w->sdurum, QStringLiteral("T"));
        QVERIFY(w->RzCheckBox6->isChecked() && !w->RzCheckBox2->isChecked());
        // The buttons count the jobs by state: one open, two closed, three together.
        QCOMPARE(w->RzBitBtn3->text(), QStringLiteral("A [1]"));
        QCOMPARE(w->RzBitBtn4->text(), QStringLiteral("K [2]"));
        QCOMPARE(w->RzBitBtn5->text(), QStringLiteral("T [3]"));
        w->serviceFilter(ServiceList::ArrivedToday);
        // S3 arrived three days ago and drops out.
        QCOMPARE(column(DataModule1->sqltumservisler, QStringLiteral("SERVISNO")), (QStringList{"S1", "S2"}));
    }

    // The job label of a job numbered with a user's Turkish letters prints its
    // barcode; read back as a scanner types it into "Aranan" with "Servis No",
    // it finds the job: one set to the Turkish code page types the letters
    // themselves, one left at ISO-8859-1 the Latin-1 letters of the same bytes
    // (Þ for Ş), which the search reads back.
    void jobLabelScansBackToItsJob_data()
    {
        // The flag chooses which scanner is imitated. The Latin-1 rows use letters whose bytes
        // stand for other characters in that code page, one pair to a row.
        QTest::addColumn<QString>("letters");
        QTest::addColumn<bool>("latin1");
        QTest::newRow("Turkish code page") << "Şü" << false;
        QTest::newRow("ISO-8859-1, Ş ş") << "Şş" << true;
        QTest::newRow("ISO-8859-1, Ğ ğ") << "Ğğ" << true;
        QTest::newRow("ISO-8859-1, İ ı") << "İı" << true;
    }
    void jobLabelScansBackToItsJob()
    {
        QFETCH(QString, letters);
        QFETCH(bool, latin1);
        kit::Connection &db = dataModule.db();
        const QString number = accounts::ServiceNumbers(db).next(QStringLiteral("SRV"), letters, QDate::currentDate());
        // Makes sure the letters really are in the number; without them the rest would pass and
        // prove nothing about Turkish text.
        QVERIFY2(number.startsWith(QStringLiteral("SRV") + letters), qPrintable(number));
        // Named parameters let the one value fill both SERVISNO and SERVISREFNO.
        db.execNamed(QStringLiteral("INSERT INTO serviskart (SERVISNO, SERVISREFNO, HESAP_ADI, PLAKA_NO, SERVISDURUM, GELIS_TARIHI) "
                                    "VALUES (:N, :N, 'Şükrü Öztürk', '34 ŞÜK 61', 'Açık', CURDATE())"),
                     {{QStringLiteral("N"), number}});
        // Removes the job even when a check below leaves the test early; otherwise later tests
        // would find a fourth job in the list.
        const auto remove = qScopeGuard([&] { db.exec(QStringLiteral("DELETE FROM serviskart WHERE SERVISNO = :N"), {number}); });

        kit::report::Report label;
        label.setTemplate(kit::report::Template::loadFile(kit::report::builtInTemplate(QStringLiteral("servisbarkod.fr3"))));
        kit::SqlQuery job(&db, QStringLiteral("cariservisdata"),
                          QStringLiteral("SELECT * FROM serviskart WHERE SERVISNO = :N"), &label);
        job.setParam(QStringLiteral("N"), number);
        job.open();
        // Bound under the name cariservisdata, the same one the query carries, before prepare()
        // fills the label from it.
        label.setDataset(QStringLiteral("cariservisdata"), &job);
        const kit::report::PreparedReport &printed = label.prepare();
        // Writes a PDF to look at only when ARVELON_PRINT_DIR is set; an ordinary run leaves no
        // file.
        if (const QByteArray dir = qgetenv("ARVELON_PRINT_DIR"); !dir.isEmpty())
            label.exportPdf(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("servisbarkod-turkce.pdf")));
        QString modules, underTheBars;
        // Picks the barcode out of the first page's drawing steps. The comma joins two assignments
        // under the one condition, so bars and text come from the same step.
        for (const kit::report::RenderOp &op : printed.pages.at(0).ops)
            if (op.kind == kit::report::RenderOp::Kind::Barcode) modules = op.modules, underTheBars = op.text;
        QCOMPARE(underTheBars, number);
        // The bars are decoded to plain bytes. Which letters they become is left to the scanner,
        // and that is where the two kinds part.
        const QByteArray bytes = testsupport::readCode128(modules);
        const QString scanned = latin1 ? testsupport::typedByLatin1Scanner(bytes) : testsupport::typedByTurkishScanner(bytes);
        // The Turkish scanner must give the number back exactly, and the Latin-1 one must not. If
        // it did, the search would not be tested on the wrong letters at all.
        QCOMPARE(scanned == number, !latin1);

        w->RzCheckBox6->setChecked(true);
        w->RadioButton3->setChecked(true);
        // The new job is open, so a state left at "K" by an earlier test would hide it from the
        // search.
        w->serviceFilter(ServiceList::All);
        // Real key strokes ended by Return, as a scanner sends them, so the edit's own key
        // handling is part of the test.
        testsupport::typeText(w->cxTextEdit1, scanned);
        QTest::keyClick(w->cxTextEdit1, Qt::Key_Return);
        QCOMPARE(column(DataModule1->sqltumservisler, QStringLiteral("SERVISNO")), QStringList{number});
    }

    void customerFilters_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("codes");
        // M4 stands at -5 and is listed; M2 at -1 is passive and is not.
        QTest::newRow("creditors") << "Alacaklı Müşteri Listesi" << QStringList{"M4"};
        // M3 stands at 5 and is listed. M1 is active too, but its balance of 1 does not bring it
        // into the list.
        QTest::newRow("debtors") << "Borçlu Müşteri Listesi" << QStringList{"M3"};
        QTest::newRow("active") << "Aktif Müşteri Listesi" << QStringList{"M1", "M3", "M4"};
        QTest::newRow("passive") << "Pasif Müşteri Listesi" << QStringList{"M2", "M5"};
        QTest::newRow("all") << "Tüm Müşteri Listesi" << QStringList{"M1", "M2", "M3", "M4", "M5"};
    }
    void customerFilters()
    {
        QFETCH(QString, caption);
        QFETCH(QStringList, codes);
        // Runs the entry by its caption, as the menu does, so the check also shows that an opener
        // is registered under that text.
        QVERIFY(kit::runOpener(caption));
        QCOMPARE(column(DataModule1->sqlhesap, QStringLiteral("HESAP_KODU")), codes);
        QCOMPARE(w->cxPageControl1->currentIndex(), int(TAnaMenu_Frm::CustomerPage));
        QVERIFY(w->RzCheckBox1->isChecked());
        QVERIFY(w->Label1->text().endsWith(QStringLiteral("%1 Kayıtlı Müşteri Bulundu").arg(codes.size())));
    }

    // A list read again that fails half way leaves an empty grid, and the
    // heading counts what the grid shows, not the rows it had before.
    void headingFollowsAListThatFailedToRead()
    {
        MessageRecorder rec;
        QVERIFY(kit::runOpener(QStringLiteral("Tüm Müşteri Listesi")));
        kit::SqlQuery *list = DataModule1->sqlhesap;
        // The failure comes at the third row, so the list must have reached that far before, and
        // the old count differs clearly from 0.
        QVERIFY(list->recordCount() >= 3);
        QCOMPARE(w->Label1->text(), QStringLiteral("MÜŞTERİ LİSTESİ  -  %1 Kayıtlı Müşteri Bulundu").arg(list->recordCount()));
        const QString kept = list->sql();
        // The list is shared by the tests that follow, so its own statement is put back and opened
        // again even if a check fails.
        const auto restore = qScopeGuard([&] {
            list->setSql(kept);
            list->open();
        });
        // The third customer's row cannot be sent: the server stops the list there.
        list->setSql(QStringLiteral("SELECT *, IF(HESAP_KODU = 'M3', (SELECT 1 UNION SELECT 2), 0) AS BOZUK "
                                    "FROM hesapkart ORDER BY HESAP_KODU"));
        w->refreshLists();   // "Güncelle"
        QCOMPARE(rec.count(), 1);
        QVERIFY(!list->isActive());
        QCOMPARE(w->hesapgrid->rowCount(), 0);
        // The heading may be brought up to date only once events run, so the compare is repeated
        // until it fits or time runs out.
        QTRY_COMPARE(w->Label1->text(), QStringLiteral("MÜŞTERİ LİSTESİ  -  0 Kayıtlı Müşteri Bulundu"));
    }

    void moneyFormatsFollowHane()
    {
        dataModule.db().exec(QStringLiteral("UPDATE parametreler SET HANE=3, PARA_BIRIMI='TL'"));
        // haneduzenle() works from the loaded settings row, so the change in the table takes
        // effect only after this reopen.
        TDataModule1::reopen(DataModule1->parametreler);
        w->haneduzenle();
        // Three decimals give three zeros. The display format carries the currency; the edit
        // format below does not.
        QCOMPARE(w->hanegoruntu, QStringLiteral(",0.000 TL"));
        QCOMPARE(w->haneedit, QStringLiteral(",0.000"));
        QCOMPARE(w->hesapgrid->displayFormat(QStringLiteral("BAKIYE")), QStringLiteral(",0.000 TL"));
        dataModule.db().exec(QStringLiteral("UPDATE parametreler SET HANE=7"));
        TDataModule1::reopen(DataModule1->parametreler);
        w->haneduzenle();
        // A value of 7 does not give seven decimals: the format still has the three zeros from
        // before.
        QCOMPARE(w->hanegoruntu, QStringLiteral(",0.000 TL"));
        dataModule.db().exec(QStringLiteral("UPDATE parametreler SET HANE=2"));
    }

    void ratesInTheStatusBar()
    {
        // With no rate stored the caption stands without a date and the dollar field is empty.
        w->showRates();
        QCOMPARE(w->RzStatusPane2->text(), QStringLiteral("Güncelleme Tarihi : "));
        QVERIFY(w->USD_SATIS->text().isEmpty());
        dataModule.db().exec(QStringLiteral("INSERT INTO kur_tablo (TARIH, SAAT, DOLAR_SATIS, EURO_SATIS) VALUES "
                                "('2026-12-01','10:00:00', 42.1, 49.5), ('2026-12-02','10:30:00', 42.25, 49.75)"));
        // Of the two days the later one is shown, and 42.25 from the table is written with a
        // decimal comma.
        w->showRates();
        QCOMPARE(w->RzStatusPane2->text(), QStringLiteral("Güncelleme Tarihi : 02.12.2026 - 10:30:00"));
        QCOMPARE(w->USD_SATIS->text(), QStringLiteral("USD : 42,25"));
        QCOMPARE(w->EUR_SATIS->text(), QStringLiteral("EUR : 49,75"));
    }

    void menuItemsWithoutAFormAreDisabled()
    {
        QAction *stock = w->menuItem(QStringLiteral("Yeni Stok [F3]"));
        QVERIFY(stock);
        // Nothing has registered "Yeni Stok" so far, so the item is there but cannot be chosen.
        QVERIFY(!stock->isEnabled());
        QVERIFY(w->menuItem(QStringLiteral("Tüm Müşteri Listesi"))->isEnabled());
        int ran = 0;
        kit::registerOpener(QStringLiteral("Yeni Stok"), [&ran] { ++ran; });
        // The same entry under two spellings, with and without the key. Both raise the one
        // counter, so a single press of F3 that ran both would show as 2.
        kit::registerOpener(QStringLiteral("Yeni Stok                   [F3]"), [&ran] { ++ran; });
        // The item is enabled from the registered openers, so they have to be in place before this
        // call.
        w->refreshMenuItems();
        QVERIFY(stock->isEnabled());
        // Qt runs a window's shortcuts only while that window is active.
        w->activateWindow();
        QTest::keyClick(w->cxTextEdit1, Qt::Key_F3);
        QCOMPARE(ran, 1);
        QCOMPARE(w->topMenu(QStringLiteral("Stok İşlemleri"))->objectName(), QStringLiteral("Stoklemleri2"));
    }

    void blinkStopsAfterTwentyTicks()
    {
        w->Label17->setText(QStringLiteral("YENİ"));
        // Starts the tick count from zero, since the running timer may already have counted some.
        w->say = 0;
        // Raises the timer's signal by hand through the meta-object, so nothing has to wait for
        // real time. Five ticks beyond twenty show that the late ones do not start it again.
        for (int i = 0; i < 25; ++i) QMetaObject::invokeMethod(w->Timer1, "timeout");
        QVERIFY(!w->Timer1->isActive());
        QVERIFY(w->Label17->styleSheet().contains(QStringLiteral("black")));
    }

    void exportItemsWriteTheirList_data()
    {
        // An empty expected text means that only the file's existence is checked, as for the xlsx,
        // which is not readable as plain text. The other rows look for a record of the list inside
        // the file.
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("expected");
        QTest::newRow("customers xlsx") << "Müşteri Listesi: Listeyi Excel'e Gönder" << "Liste Excel'e Gönderilecek"
                                        << "MusteriListe.xlsx" << "";
        QTest::newRow("customers html") << "Müşteri Listesi: Listeyi Html'e Gönder" << "Liste Html'e Gönderilecek"
                                        << "MusteriListe.html" << "O&#39;Brien Oto";
        QTest::newRow("services xml") << "Servis Listesi: Listeyi Xml'e Gönder" << "Liste Xml'e Gönderilecek"
                                      << "ServisListe.xml" << "06 ZZ 1";
    }
    // The pop-up items of both lists reach the export dialog with their code,
    // and every row of the list is written, not only the rows on screen.
    void exportItemsWriteTheirList()
    {
        QFETCH(QString, item);
        QFETCH(QString, heading);
        QFETCH(QString, file);
        QFETCH(QString, expected);
        kit::runOpener(QStringLiteral("Tüm Müşteri Listesi"));
        kit::runOpener(QStringLiteral("Tüm Servis Listesi"));
        QStringList opened;
        // Takes the place of opening the file in another program and notes the path, so the test
        // can see what would have been opened.
        Tgonderyolfrm::fileOpener = [&opened](const QString &path) { opened << path; };
        // The dialog is global and may be left from an earlier data row, so it is made only once.
        if (!gonderyolfrm) new Tgonderyolfrm(w);
        QTemporaryDir dir;
        gonderyolfrm->cxTextEdit1->setText(dir.path());
        QAction *a = w->menuItem(item);
        QVERIFY(a && a->isEnabled());
        // Triggering the item blocks while the export dialog is open, so its heading and buttons
        // are handled in the second function.
        const bool ok = testsupport::withModal([a] { a->trigger(); },
                                               [&](QWidget *modal) {
                                                   QCOMPARE(modal, static_cast<QWidget *>(gonderyolfrm));
                                                   QCOMPARE(gonderyolfrm->Label1->text(), heading);
                                                   gonderyolfrm->RzBitBtn1->click();
                                                   gonderyolfrm->RzBitBtn2->click();
                                               });
        QVERIFY(ok);
        const QString path = dir.filePath(file);
        // Exactly one file was opened, and its name comes from the menu item, joined to the folder
        // typed in the dialog.
        QCOMPARE(opened, QStringList{path});
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        if (!expected.isEmpty()) {
            const QString body = QString::fromUtf8(f.readAll());
            // HTML may hold the apostrophe as an entity or as it is, so either form is accepted.
            // On failure the start of the file is printed.
            QVERIFY2(body.contains(expected) || body.contains(QString(expected).replace(QStringLiteral("&#39;"), QStringLiteral("'"))),
                     qPrintable(body.left(400)));
        }
    }

    void recordButtonsMoveOnTheShownList()
    {
        kit::runOpener(QStringLiteral("Tüm Müşteri Listesi"));
        kit::Dataset *ds = DataModule1->sqlhesap;
        // With n customers the four buttons go to the last row n - 1, back one to n - 2, to the
        // first row 0 and on to 1.
        w->RzToolbarButton3->click();
        QCOMPARE(ds->row(), ds->recordCount() - 1);
        w->RzToolbarButton2->click();
        QCOMPARE(ds->row(), ds->recordCount() - 2);
        w->RzToolbarButton1->click();
        QCOMPARE(ds->row(), 0);
        w->RzToolbarButton4->click();
        QCOMPARE(ds->row(), 1);
        kit::runOpener(QStringLiteral("Tüm Servis Listesi"));
        // Starts at the top, so that reaching the last row proves the button moved this list.
        DataModule1->sqltumservisler->first();
        w->RzToolbarButton3->click();
        QCOMPARE(DataModule1->sqltumservisler->row(), DataModule1->sqltumservisler->recordCount() - 1);
        QCOMPARE(ds->row(), 1);   // the customer list stays where it was
    }

    void serviceSiteOpensInTheBrowser()
    {
        UrlCatcher catcher;
        // While this is set, https addresses go to the catcher and no browser is started.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
        dataModule.db().exec(QStringLiteral("UPDATE parametreler SET SERVISSITE='https://servis.example.com/durum'"));
        TDataModule1::reopen(DataModule1->parametreler);
        w->RzToolbarButton12->click();
        QCOMPARE(catcher.urls, QList<QUrl>{QUrl(QStringLiteral("https://servis.example.com/durum"))});
        QCOMPARE(w->cxPageControl1->currentIndex(), int(TAnaMenu_Frm::WebPage));
        QCOMPARE(w->Label4->text(), QStringLiteral("1"));
        w->RzToolbarButton12->click();   // off again: back to the list
        QCOMPARE(w->Label4->text(), QStringLiteral("0"));
        QVERIFY(w->cxPageControl1->currentIndex() != int(TAnaMenu_Frm::WebPage));
        // Still one address: switching the page off opened nothing.
        QCOMPARE(catcher.urls.size(), 1);
        // The catcher is local to this test, so the handler is taken away before it goes out of
        // scope.
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    }

    void missingInvoiceSenderIsSaid()
    {
        MessageRecorder messages;
        QVERIFY(kit::runOpener(QStringLiteral("Fatura Gönder")));
        QCOMPARE(messages.count(), 1);
        // Only the beginning and the end are compared, because what lies between depends on where
        // the program runs.
        QVERIFY(messages.texts().value(0).startsWith(QStringLiteral("E-Fatura Gönderim Programı Başlatılamadı:\r")));
        QVERIFY(messages.texts().value(0).endsWith(QStringLiteral("eFatura/VOvazozIzav.exe")));
    }

    // A paper due on the 2nd of next month is listed on the 28th: ten days
    // are a date interval, not a day-of-month sum.
    void duePapersLookTenDaysAhead()
    {
        // Counted from 28 January, C1 is due in 5 days, N1 in exactly 10 and C2 in 11, so the
        // tenth day belongs to the list and the eleventh does not.
        dataModule.db().exec(QStringLiteral("INSERT INTO cektablo (PORTFOYNO, TIPI, DURUM, VADE_TARIHI, DOVIZ_TUTAR) VALUES "
                                "('C1','Müşteri Çek','Pörtföy','2027-02-02', 10), "
                                "('C2','Müşteri Çek','Pörtföy','2027-02-08', 20);"
                                "INSERT INTO senettablo (PORTFOYNO, TIPI, DURUM, VADE_TARIHI, DOVIZ_TUTAR) VALUES "
                                "('N1','Müşteri Senet','Pörtföy','2027-02-07', 30)"));
        // Fixes the clock of this one database session, which NOW() and CURDATE() follow. It has
        // to be the connection the two lists read through.
        DataModule1->baglanti1.exec(QStringLiteral("SET timestamp = UNIX_TIMESTAMP('2027-01-28 09:00:00')"));
        TDataModule1::reopen(DataModule1->sqlvgc);
        TDataModule1::reopen(DataModule1->sqlvgs);
        // Gives the session its real clock back; left as it was, whatever later asks this
        // connection for the date would see January 2027.
        DataModule1->baglanti1.exec(QStringLiteral("SET timestamp = DEFAULT"));
        QCOMPARE(column(DataModule1->sqlvgc, QStringLiteral("VADE_TARIHI")).size(), 1);
        QCOMPARE(DataModule1->sqlvgc->fieldByName(QStringLiteral("VADE_TARIHI")).asDate(), QDate(2027, 2, 2));
        QCOMPARE(DataModule1->sqlvgs->recordCount(), 1);
        QCOMPARE(w->cekgrid->rowCount(), 1);
        w->showDuePapers();
        w->cxButton1->click();
        QCOMPARE(w->cxPageControl1->currentIndex(), int(TAnaMenu_Frm::ServicePage));
        dataModule.db().exec(QStringLiteral("DELETE FROM cektablo; DELETE FROM senettablo"));
    }

    // The calendar's day view: add, move (the length stays), edit and delete
    // one-off events; a recurring event is left exactly as stored.
    void calendarKeepsOneOffEvents()
    {
        const QDate day(2027, 3, 15);
        // A recurring event on another day. Its ID 7 also fixes the next number, so the event
        // added below must get 8.
        dataModule.db().exec(QStringLiteral("INSERT INTO scheduler_tablo (ID, Type, Start, Finish, Caption, RecurrenceInfo) VALUES "
                                "(7, 1, '2027-03-20 08:00', '2027-03-20 09:00', 'Haftalık bakım', X'0102FF00')"));
        // The argument tells whether the calendar is showing now: false brings it up, true puts it
        // away.
        w->showCalendar(false);
        QCOMPARE(w->cxPageControl1->currentIndex(), int(TAnaMenu_Frm::CalendarPage));
        w->calendarPage->cxDateNavigator1->setSelectedDate(day);
        kit::SqlTable *t = DataModule1->scheduler_tablo;
        // The table holds only the events of the chosen day, and the stored one lies on the 20th.
        QCOMPARE(t->recordCount(), 0);
        auto *add = testsupport::findChildNamed<QPushButton>(w, "SchedulerAdd");
        auto *edit = testsupport::findChildNamed<QPushButton>(w, "SchedulerEdit");
        auto *del = testsupport::findChildNamed<QPushButton>(w, "SchedulerDelete");
        // Builds the function that fills in the dialog. Caption and start are captured by value,
        // because it runs only after fill() has returned.
        const auto fill = [](const QString &caption, const QDateTime &start) {
            return [caption, start](QWidget *dlg) {
                testsupport::findChildNamed<QLineEdit>(dlg, "Caption")->setText(caption);
                // An invalid start leaves the time the dialog proposes.
                if (start.isValid()) {
                    testsupport::findChildNamed<kit::DbDateEdit>(dlg, "Start")->setDate(start.date());
                    testsupport::findChildNamed<QTimeEdit>(dlg, "StartTime")->setTime(start.time());
                }
                dlg->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
            };
        };
        QVERIFY(testsupport::withModal([add] { add->click(); }, fill(QStringLiteral("Ali Can'ın aracı"), {})));
        QCOMPARE(t->recordCount(), 1);
        // No start was given, so the event takes the selected day from 09:00 to 10:00. The
        // apostrophe in the caption must arrive unharmed.
        QCOMPARE(dataModule.db().scalar(QStringLiteral("SELECT CONCAT(ID, '|', Type, '|', Start, '|', Finish, '|', Caption) "
                                           "FROM scheduler_tablo WHERE Caption LIKE 'Ali%'")).toString(),
                 QStringLiteral("8|0|2027-03-15 09:00:00|2027-03-15 10:00:00|Ali Can'ın aracı"));

        // Moving to the next afternoon keeps the hour's length; the day view follows.
        QVERIFY(testsupport::withModal([edit] { edit->click(); },
                                       fill(QStringLiteral("Ali Can'ın aracı (fren)"), QDateTime(day.addDays(1), QTime(14, 0)))));
        // Only the start was changed, to 14:00; the finish moved along to 15:00.
        QCOMPARE(dataModule.db().scalar(QStringLiteral("SELECT CONCAT(Start, '|', Finish, '|', Caption) FROM scheduler_tablo WHERE ID=8"))
                     .toString(),
                 QStringLiteral("2027-03-16 14:00:00|2027-03-16 15:00:00|Ali Can'ın aracı (fren)"));
        QCOMPARE(w->calendarPage->cxDateNavigator1->selectedDate(), day.addDays(1));
        QCOMPARE(t->recordCount(), 1);

        MessageRecorder rec;
        rec.answerNext(QMessageBox::Yes);
        del->click();
        QCOMPARE(dataModule.db().scalar(QStringLiteral("SELECT COUNT(*) FROM scheduler_tablo WHERE ID=8")).toInt(), 0);

        // The recurring event: neither edited nor deleted, its pattern untouched.
        w->calendarPage->cxDateNavigator1->setSelectedDate(QDate(2027, 3, 20));
        QCOMPARE(t->recordCount(), 1);
        // Drops the question about the deletion, so that only the two refusals are counted next.
        rec.clear();
        edit->click();
        del->click();
        QCOMPARE(rec.texts(), QStringList(2, QStringLiteral("Tekrarlanan randevular bu ekranda değiştirilemez.")));
        // The pattern is binary, so it is compared as hexadecimal text.
        QCOMPARE(dataModule.db().scalar(QStringLiteral("SELECT CONCAT(Start, '|', HEX(RecurrenceInfo)) FROM scheduler_tablo WHERE ID=7"))
                     .toString(),
                 QStringLiteral("2027-03-20 08:00:00|0102FF00"));
        w->showCalendar(true);   // off again
        QCOMPARE(w->Label3->text(), QStringLiteral("0"));
    }

    // Dragging a block stores its new times; a recurring event springs back, untouched.
    void calendarDragsStoreOneOffEvents()
    {
        const QDate day(2027, 4, 5);
        dataModule.db().exec(QStringLiteral("INSERT INTO scheduler_tablo (ID, Type, Start, Finish, Caption, RecurrenceInfo) VALUES "
                                "(30, 0, '2027-04-05 10:00', '2027-04-05 11:00', 'Fren', NULL), "
                                "(31, 1, '2027-04-05 14:00', '2027-04-05 15:00', 'Haftalık', X'0A0B')"));
        // The day view knows its blocks by SN, not by ID, and SN is assigned by the database, so
        // it is read back.
        const qint64 oneOff = dataModule.db().scalar(QStringLiteral("SELECT SN FROM scheduler_tablo WHERE ID=30")).toLongLong();
        const qint64 recurring = dataModule.db().scalar(QStringLiteral("SELECT SN FROM scheduler_tablo WHERE ID=31")).toLongLong();
        w->showCalendar(false);
        CalendarPage *page = w->calendarPage;
        page->cxDateNavigator1->setSelectedDate(day);
        kit::DayView *view = page->cxScheduler1;
        QWidget *canvas = view->canvas();
        // Presses, moves and releases on the canvas. Taken at the centre, a block moves as a
        // whole; taken just inside its lower edge, only its end is pulled.
        const auto drag = [&](qint64 sn, bool bottomEdge, int dy) {
            const QRect r = view->eventRect(sn);
            // An empty rectangle means the event is not shown. The check leaves only this
            // function, so the compares after it also fail.
            QVERIFY(!r.isEmpty());
            const QPoint from = bottomEdge ? QPoint(r.center().x(), r.bottom() - 1) : r.center();
            QTest::mousePress(canvas, Qt::LeftButton, {}, from);
            QTest::mouseMove(canvas, from + QPoint(0, dy));
            QTest::mouseRelease(canvas, Qt::LeftButton, {}, from + QPoint(0, dy));
        };
        const auto times = [&](qint64 sn) {
            return dataModule.db().scalar(QStringLiteral("SELECT CONCAT(Start, '|', Finish) FROM scheduler_tablo WHERE SN=%1").arg(sn))
                .toString();
        };
        // The block lasts one hour, so its height is the number of pixels per hour. Measuring it
        // keeps the test free of the view's scale.
        const int hour = view->eventRect(oneOff).height();
        drag(oneOff, false, hour);
        QCOMPARE(times(oneOff), QStringLiteral("2027-04-05 11:00:00|2027-04-05 12:00:00"));
        // Half an hour at the lower edge moves the finish from 12:00 to 12:30 and leaves the start
        // alone. The block is then one and a half times as high.
        drag(oneOff, true, hour / 2);
        QCOMPARE(times(oneOff), QStringLiteral("2027-04-05 11:00:00|2027-04-05 12:30:00"));
        QCOMPARE(view->eventRect(oneOff).height(), hour * 3 / 2);

        MessageRecorder rec;
        const QRect before = view->eventRect(recurring);
        drag(recurring, false, -hour);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Tekrarlanan randevular bu ekranda değiştirilemez.")});
        QCOMPARE(times(recurring), QStringLiteral("2027-04-05 14:00:00|2027-04-05 15:00:00"));
        // The table alone is not enough: the block on the screen must be back in its old place
        // too.
        QCOMPARE(view->eventRect(recurring), before);
        QCOMPARE(dataModule.db().scalar(QStringLiteral("SELECT HEX(RecurrenceInfo) FROM scheduler_tablo WHERE SN=%1").arg(recurring))
                     .toString(),
                 QStringLiteral("0A0B"));
        w->showCalendar(true);
    }

    // The window opens maximised, and no page asks for more than an 800-pixel
    // screen holds under a title bar: the tool bar and the status bar stay in view.
    void fitsAnEightHundredPixelScreen()
    {
        QVERIFY(w->windowState() & Qt::WindowMaximized);
        // The smallest size the layouts ask for, with all pages counted in. Of the 800 pixels in
        // height, 760 leaves 40 for the title bar.
        const QSize least = w->minimumSizeHint();
        QVERIFY2(least.width() <= 1280 && least.height() <= 760,
                 qPrintable(QStringLiteral("%1x%2").arg(least.width()).arg(least.height())));
    }

    // The screen lock stands in the middle of the main window, also when the
    // hot key comes while no window of the program is active.
    void screenLockOpensCentred()
    {
        // Off the middle of the screen, so the two middles differ.
        w->setWindowState(Qt::WindowNoState);
        w->setGeometry(0, 0, 600, 400);
        QApplication::setActiveWindow(nullptr);
        // Read after the resize and with the frame, because the lock window is measured with its
        // frame as well.
        const QPoint middle = w->frameGeometry().center();
        // Makes the window fill the screen again for the tests that follow, even when a check
        // fails.
        const auto maximiseAgain = qScopeGuard([this] { w->setWindowState(Qt::WindowMaximized); });
        QVERIFY(testsupport::withModal([] { Tkilitfrm::lock(); },
                                       [&](QWidget *lock) {
                                           // Two pixels are allowed for rounding when an odd size
                                           // is halved.
                                           QVERIFY((lock->frameGeometry().center() - middle).manhattanLength() <= 2);
                                           kilitfrm->cxButton1->click();   // no one logged in: the empty password opens
                                       }));
    }

    void closingAsksAndStoresLayouts()
    {
        MessageRecorder rec;
        // No must keep the window open; only the second close, answered with Yes, may hide it.
        // That makes two questions in all.
        rec.answerNext(QMessageBox::No);
        w->close();
        QVERIFY(w->isVisible());
        rec.answerNext(QMessageBox::Yes);
        w->close();
        QVERIFY(!w->isVisible());
        QCOMPARE(rec.count(), 2);
        QCOMPARE(rec.last().text, QStringLiteral("Program Kapatılacak Devam Etmek İstiyormusunuz?"));
        // The files land in the folder set through ARVELON_HOME at the start, with each grid's
        // layout under the grid's own name.
        QVERIFY(QFile::exists(m_home.path() + QStringLiteral("/INI/hesapgrid.INI")));
        QVERIFY(QFile::exists(m_home.path() + QStringLiteral("/INI/servisgrid.INI")));
        QVERIFY(QFile::exists(m_home.path() + QStringLiteral("/INI/Ayar.ini")));
    }
};

// The two classes with Q_OBJECT are declared in this .cpp file, so the moc output is included
// after them.
ARVELON_DB_TEST_MAIN(TestAnaMenu)
#include "tst_anamenu.moc"
