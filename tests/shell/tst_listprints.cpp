// The main window's list prints and the report designer entries: every row
// reaches the PDF and the spreadsheet, each print takes its own template, a
// missing template prints (or opens in the designer) the built-in layout, and
// a designer entry opens the editor on its template.
#include "data/datamodule1.h"
#include "data/datamodule2.h"
#include "kit/report/report.h"
#include "kit/report/resolver.h"
#include "kit/ui/designerwindow.h"
#include "kit/ui/menuregistry.h"
#include "shell/forms/listprints.h"
#include "support/datamodule1fixture.h"
#include "support/testdb.h"
#include "support/uitest.h"

#include <QApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using kit::report::Report;
using listprints::ListPrint;
using testsupport::MessageRecorder;

// Lets the enum be a test data column, which addColumn and QFETCH handle as a QVariant.
Q_DECLARE_METATYPE(ListPrint)

namespace {

// Waits up to 20 seconds and returns the standard output. A tool that cannot be started yields an
// empty string, so the caller's text checks fail. Arguments go as a list, so paths need no shell
// quoting.
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The final "-" sends the text to standard output, where run() collects it, and "-layout" keeps
// the columns in place.
QString pdfText(const QString &pdf) { return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}); }

// The cell texts of an .xlsx file (its shared strings).
QString xlsxStrings(const QString &xlsx)
{
    // With -c, sys.argv[1] is the workbook's path. The raw XML comes back with its tags, which is
    // enough for a search by substring.
    return run(QStringLiteral("python3"),
               {QStringLiteral("-c"),
                QStringLiteral("import sys,zipfile;print(zipfile.ZipFile(sys.argv[1]).read('xl/sharedStrings.xml').decode())"),
                xlsx});
}

const int Customers = 70;   // enough for several pages
// Like the customers, the jobs must fill more than one page, because the export test requires it.
const int Jobs = 45;

// Padding to three digits gives "Müşteri 001 Şahin" for 1, and the Turkish letters put the
// exports' encoding to the test.
QString customerName(int i) { return QStringLiteral("Müşteri %1 Şahin").arg(i, 3, 10, QChar(u'0')); }
// 1 becomes SRV0001. Without the padding, SRV1 would also be found inside SRV10 and a lost row
// could go unnoticed.
QString jobNumber(int i) { return QStringLiteral("SRV%1").arg(i, 4, 10, QChar(u'0')); }

} // namespace

// The data is inserted once and shared by the tests, which read it through the data modules. The
// reports folder is a global setting, so a test that redirects it has to put it back.
class TestListPrints : public QObject {
    Q_OBJECT

    testsupport::DataModule1Fixture dataModule;
    kit::Connection &db() { return dataModule.db(); }

private slots:
    void initTestCase()
    {
        QVERIFY2(dataModule.open(), qPrintable(dataModule.db().lastError()));
        // The pointer is not kept here; the instance is reached through the DataModule2 global,
        // which cleanupTestCase() deletes.
        new TDataModule2;
        // The export test looks for this company title in each PDF.
        db().exec(QStringLiteral("UPDATE sirket SET SIRKET_UNVANI='Güneş Oto Servis' WHERE SN=1"));
        // Customer 7, for instance, gets code M7 and a total and balance of 70.
        for (int i = 1; i <= Customers; ++i)
            db().exec(QStringLiteral("INSERT INTO hesapkart (HESAP_KODU, HESAPREFNO, HESAP_ADI, SEHIR, BORC_TOPLAM, BAKIYE) "
                                     "VALUES (:K, :R, :A, 'Konya', :B, :C)"),
                      {QStringLiteral("M%1").arg(i), QStringLiteral("R%1").arg(i), customerName(i), QString::number(i * 10),
                       QString::number(i * 10)});
        for (int i = 1; i <= Jobs; ++i)
            db().exec(QStringLiteral("INSERT INTO serviskart (SERVISNO, SERVISREFNO, HESAP_ADI, PLAKA_NO, SERVISDURUM, TUTAR) "
                                     "VALUES (:N, :R, :A, '42 ABC 1', 'Açık', 100)"),
                      {jobNumber(i), jobNumber(i), customerName(i)});
        // The customer grid narrowed to one customer: the list prints still list everyone.
        DataModule1->sqlhesap->setSql(QStringLiteral("select * from hesapkart where HESAP_KODU='M1'"));
        // The new query takes effect on reopening. The services dataset is reopened as well, so
        // that it holds the jobs just inserted.
        TDataModule1::reopen(DataModule1->sqlhesap);
        TDataModule1::reopen(DataModule1->sqltumservisler);
        registerListPrintOpeners();
    }

    void cleanupTestCase()
    {
        // The second module goes first, while the fixture's database is still open.
        delete DataModule2;
        dataModule.close();
    }

    void everyRowToPdfAndXlsx_data()
    {
        QTest::addColumn<ListPrint>("which");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("customers");
        QTest::addColumn<bool>("titled");
        QTest::newRow("F7 customers") << ListPrint::CustomerList << "musteriliste.fr3" << true << true;
        QTest::newRow("grid customers") << ListPrint::CustomerBalances << "musterilistebakiye.fr3" << true << true;
        QTest::newRow("F7 services") << ListPrint::ServiceList << "servisliste.fr3" << false << true;
        // Both service prints use the same template, so the file name cannot tell them apart; the
        // expected title does.
        QTest::newRow("grid services") << ListPrint::ServiceListUntitled << "servisliste.fr3" << false << false;
    }
    void everyRowToPdfAndXlsx()
    {
        QFETCH(ListPrint, which);
        QFETCH(QString, file);
        QFETCH(bool, customers);
        QFETCH(bool, titled);
        Report *r = listprints::loadListPrint(which);
        QCOMPARE(QFileInfo(r->fileName()).fileName(), file);
        QVERIFY2(QFileInfo(r->fileName()).isFile(), qPrintable(r->fileName()));   // the program ships it
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("liste.pdf")), xlsx = dir.filePath(QStringLiteral("liste.xlsx"));
        r->exportPdf(pdf);
        r->exportXlsx(xlsx);
        // More than one page is required, so that the row checks below also cover rows carried
        // over a page break.
        QVERIFY(r->preparedReport().pageCount() > 1);
        const QString text = pdfText(pdf), cells = xlsxStrings(xlsx);
        const int rows = customers ? Customers : Jobs;
        // Each row is looked for by its own name or number in both exports, so a single dropped
        // row fails and is named in the message.
        for (int i = 1; i <= rows; ++i) {
            const QString row = customers ? customerName(i) : jobNumber(i);
            QVERIFY2(text.contains(row), qPrintable(row));
            QVERIFY2(cells.contains(row), qPrintable(row));
        }
        // Comparing with `titled` checks both directions: the heading must be there for three
        // prints and must be absent for the untitled one.
        QCOMPARE(text.contains(customers ? QStringLiteral("MÜŞTERİ LİSTESİ") : QStringLiteral("SERVİS LİSTESİ")), titled);
        QVERIFY(text.contains(QStringLiteral("Güneş Oto Servis")));
    }

    void missingTemplatePrintsTheBuiltInLayout()
    {
        QTemporaryDir empty;
        kit::report::setReportsBase(empty.path());
        Report *r = listprints::loadListPrint(ListPrint::CustomerList);
        // The default folder is restored before the first check, because a failing check returns
        // at once and would leave later tests with the empty folder.
        kit::report::setReportsBase(QString());
        // Confirms that the print really had no file to load, so what follows comes from the
        // built-in layout.
        QVERIFY(!QFileInfo::exists(r->fileName()));
        QStringList texts;
        for (const auto &page : r->prepare().pages) texts += page.texts();
        const QString all = texts.join(u'\n');
        QVERIFY(all.contains(QStringLiteral("MÜŞTERİ LİSTESİ")));
        // The first and the last customer stand for the whole list, whose rows the export test
        // checks one by one.
        QVERIFY(all.contains(customerName(1)) && all.contains(customerName(Customers)));
    }

    void designerEntryOpensItsTemplate_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("file");
        QTest::newRow("customer list") << "Müşteri Rapor Tasarımı" << "musteriliste.fr3";
        QTest::newRow("job form") << "Servis Rapor Tasarımı" << "servisformu.fr3";
        QTest::newRow("acceptance form") << "Servis Kabul Formu Tasarımı" << "kabulformu.fr3";
        QTest::newRow("service list") << "Servis Liste Tasarımı" << "servisliste.fr3";
        QTest::newRow("two-page invoice") << "Çift Sayfa Tasarımı" << "fatura2.fr3";
    }
    void designerEntryOpensItsTemplate()
    {
        QFETCH(QString, caption);
        QFETCH(QString, file);
        MessageRecorder messages;
        QString opened;
        bool hasBands = false;
        // The inner check leaves only its lambda when it fails; the outer one reports whether a
        // window appeared.
        QVERIFY(testsupport::withModal([&] { QVERIFY(kit::runOpener(caption)); },
                                       [&](QWidget *w) {
                                           auto *d = qobject_cast<kit::report::DesignerWindow *>(w);
                                           QVERIFY(d);
                                           // The findings are copied to outer variables, as the
                                           // window is closed by the time they are compared.
                                           hasBands = !d->templ().isEmpty();
                                           // Takes everything after the first " - " in the title,
                                           // so a path that contains the separator itself stays
                                           // whole.
                                           opened = d->windowTitle().section(QStringLiteral(" - "), 1);
                                           d->reject();
                                       }));
        QCOMPARE(QFileInfo(opened).fileName(), file);
        QVERIFY(hasBands);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
    }

    // No template yet: the designer shows the built-in layout and saving
    // creates the file under the name the print looks for.
    void designerSavesTheBuiltInLayoutUnderTheExpectedName()
    {
        // The empty folder has to stay in force until the designer has closed, since both the
        // template lookup and the save depend on it.
        QTemporaryDir empty;
        kit::report::setReportsBase(empty.path());
        MessageRecorder messages;
        QVERIFY(testsupport::withModal([] { kit::runOpener(QStringLiteral("Hesap Ekstre Tasarımı")); },
                                       [](QWidget *w) {
                                           auto *d = qobject_cast<kit::report::DesignerWindow *>(w);
                                           QVERIFY(d && !d->templ().isEmpty());
                                           // Saved before reject() closes the window, with no edit
                                           // made, so the file holds the built-in layout.
                                           QVERIFY(d->save());
                                           d->reject();
                                       }));
        kit::report::setReportsBase(QString());
        QVERIFY(QFileInfo::exists(empty.filePath(QStringLiteral("hesaphareket.fr3"))));
    }
};

ARVELON_DB_TEST_MAIN(TestListPrints)
#include "tst_listprints.moc"
