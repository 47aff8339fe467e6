// Where the program's template settings and names lead on this machine.
#include "kit/report/report.h"
#include "kit/report/reporterror.h"
#include "kit/report/resolver.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace kit::report;
using namespace Qt::StringLiterals;

// Both folders are filled once in `initTestCase` and shared by the tests that follow. Adding a
// file there can change what a row below finds on the disk.
class TestReportResolver : public QObject {
    Q_OBJECT

    QTemporaryDir m_base;    // the program's reports folder
    QTemporaryDir m_other;   // a folder a setting names directly

    // Creates an empty file along with its parent folders. That is enough for path lookups, which
    // need a name on the disk and no content.
    static void touch(const QString &path)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        // A failed check marks the test as failed but returns only from this helper, so the caller
        // carries on.
        QVERIFY(f.open(QIODevice::WriteOnly));
    }

    // Fills in the temporary paths, which differ on each run, so the tables can use fixed markers.
    // The string is taken by value because `replace` changes it in place.
    QString expand(QString s) const
    {
        s.replace(u"<base>"_s, m_base.path());
        s.replace(u"<other>"_s, m_other.path());
        return s;
    }

private slots:
    void initTestCase()
    {
        touch(m_base.filePath(u"musteriliste.fr3"_s));
        // The mixed letter case here and in the next line lets the rows show that the answer takes
        // the spelling found on the disk.
        touch(m_base.filePath(u"Servisliste.FR3"_s));
        touch(m_base.filePath(u"Alt/Etiket.fr3"_s));
        touch(m_other.filePath(u"fatura.fr3"_s));
        touch(m_other.filePath(u"perakende.fr3"_s));
        // A real template, unlike the empty files above, because a later test loads it and reads
        // its title.
        Template onDisk;
        onDisk.title = u"Diskteki Form"_s;
        onDisk.saveFile(m_base.filePath(u"servisformu.fr3"_s));
    }

    void resolves_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");

        QTest::newRow("fixed folder, whole path in the name") << QString() << u"C:\\Arvelon5\\Rapor\\musteriliste.fr3"_s
                                                              << u"<base>/musteriliste.fr3"_s;
        // Both folder and file are matched without regard to letter case, and the result has the
        // name as stored on the disk.
        QTest::newRow("fixed folder in other letter case") << QString() << u"c:\\arvelon5\\rapor\\servisliste.fr3"_s
                                                           << u"<base>/Servisliste.FR3"_s;
        // This file was never created. The path is still returned, so resolving does not promise
        // that the file exists.
        QTest::newRow("relative Rapor folder") << QString() << u"Rapor\\hesaphareket.fr3"_s << u"<base>/hesaphareket.fr3"_s;
        QTest::newRow("bare file name") << QString() << u"musteriliste.fr3"_s << u"<base>/musteriliste.fr3"_s;
        QTest::newRow("setting names the file itself") << u"C:\\Arvelon5\\Rapor\\musteriliste.fr3"_s << QString()
                                                       << u"<base>/musteriliste.fr3"_s;
        // The leading backslash must not make the name an absolute path that pushes the folder
        // aside.
        QTest::newRow("folder setting, name with backslash") << u"C:\\Arvelon5\\Rapor"_s << u"\\musteriliste.fr3"_s
                                                             << u"<base>/musteriliste.fr3"_s;
        QTest::newRow("folder setting with trailing backslash") << u"C:\\Arvelon5\\Rapor\\"_s << u"kasatediye.fr3"_s
                                                                << u"<base>/kasatediye.fr3"_s;
        // When a name is given as well, the file in the setting only shows which folder to use.
        QTest::newRow("file setting serves its folder") << u"C:\\Arvelon5\\Rapor\\servis.fr3"_s << u"\\musteriliste.fr3"_s
                                                        << u"<base>/musteriliste.fr3"_s;
        // Simply gluing the two together would give `fatura.fr3sf.fr3`. The file part of the
        // setting has to go first.
        QTest::newRow("name appended without a separator") << u"C:\\Arvelon5\\Rapor\\fatura.fr3"_s << u"sf.fr3"_s
                                                           << u"<base>/sf.fr3"_s;
        QTest::newRow("existing file elsewhere serves its folder") << u"<other>/fatura.fr3"_s << u"\\perakende.fr3"_s
                                                                   << u"<other>/perakende.fr3"_s;
        // Nothing in the text marks this as a folder. It is recognised because it exists on the
        // disk as one.
        QTest::newRow("existing folder without a slash") << u"<other>"_s << u"sf.fr3"_s << u"<other>/sf.fr3"_s;
        QTest::newRow("existing file setting alone") << u"<other>/fatura.fr3"_s << QString() << u"<other>/fatura.fr3"_s;
        QTest::newRow("file name in other letter case") << u"<other>/FATURA.fr3"_s << QString() << u"<other>/fatura.fr3"_s;
        // The part after `Rapor` is carried over with its subfolder, then matched to the spelling
        // on the disk.
        QTest::newRow("another installation's Rapor folder") << u"D:\\Eski\\Arvelon\\Rapor\\alt\\etiket.fr3"_s << QString()
                                                             << u"<base>/Alt/Etiket.fr3"_s;
        // Without a `Rapor` folder in the path there is nothing to map, so only the file name
        // survives and lands directly in the base.
        QTest::newRow("another Windows folder keeps the file name") << u"E:\\formlar\\kabul.fr3"_s << QString()
                                                                    << u"<base>/kabul.fr3"_s;
        QTest::newRow("upper case path with subfolder") << u"C:\\ARVELON5\\RAPOR\\ALT\\ETIKET.FR3"_s << QString()
                                                        << u"<base>/Alt/Etiket.fr3"_s;
        // A relative folder is placed under the base even though it does not exist there.
        QTest::newRow("relative folder setting") << u"formlar"_s << u"a.fr3"_s << u"<base>/formlar/a.fr3"_s;
        QTest::newRow("blanks around") << u"  C:\\Arvelon5\\Rapor\\  "_s << u" musteriliste.fr3 "_s
                                       << u"<base>/musteriliste.fr3"_s;
        QTest::newRow("nothing at all") << QString() << QString() << u"<base>"_s;
    }
    void resolves()
    {
        QFETCH(QString, setting);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        // The expected path is cleaned as well, so the comparison does not depend on how the
        // temporary folder's path is written.
        QCOMPARE(resolveTemplate(expand(setting), name, m_base.path()), QDir::cleanPath(expand(expected)));
    }

    // The shipped templates are built into the program: a file of the reports
    // folder that is missing on the disk is read from there, one on the disk
    // wins, and a missing file elsewhere stays missing.
    void shippedTemplateStandsForAMissingFile_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");   // of the template read; empty: none
        QTest::newRow("shipped, missing on the disk") << u"<base>/kabulformu.fr3"_s << u"Araç Kabul Formu"_s;
        QTest::newRow("other letter case") << u"<base>/KabulFormu.FR3"_s << u"Araç Kabul Formu"_s;
        // Built-in templates are also found without regard to letter case.
        QTest::newRow("on the disk") << u"<base>/servisformu.fr3"_s << u"Diskteki Form"_s;
        QTest::newRow("not shipped") << u"<base>/yok.fr3"_s << QString();
        // The same file name as the first row but in another folder, so the name alone must not
        // bring in the built-in template.
        QTest::newRow("outside the reports folder") << u"<other>/kabulformu.fr3"_s << QString();
    }
    void shippedTemplateStandsForAMissingFile()
    {
        QFETCH(QString, path);
        QFETCH(QString, title);
        setReportsBase(m_base.path());
        // The base is program-wide state. The guard clears it even when a failed check leaves the
        // function early, so the next row or test does not inherit it.
        const auto back = qScopeGuard([] { setReportsBase(QString()); });
        Report r;
        // An expected title doubles as the expected result: an empty one means that the load
        // returns false and leaves the title empty.
        QCOMPARE(r.loadFromFile(expand(path)), !title.isEmpty());
        QCOMPARE(r.templ().title, title);
        // The name stays the disk path even when the content was built in or nothing was found.
        QCOMPARE(r.fileName(), expand(path));   // the designer saves to the disk
        if (title.isEmpty())
            QVERIFY_THROWS_EXCEPTION(ReportError, r.loadFromFile(expand(path), Report::MissingFile::Throw));
    }

    void reportsBaseFollowsTheHomeFolder()
    {
        QTemporaryDir home;
        const QByteArray old = qgetenv("ARVELON_HOME");
        qputenv("ARVELON_HOME", home.path().toUtf8());
        // An empty string removes a base set by hand, so the lookup falls back to the environment
        // and the source tree.
        setReportsBase(QString());
        const QString source = QStringLiteral(ARVELON_SOURCE_DIR) + u"/reports"_s;
        // The home folder has no `reports` yet. The source tree's folder is then used if it is
        // there, else the home path is returned although it does not exist.
        QCOMPARE(reportsBase(), QFileInfo(source).isDir() ? source : home.filePath(u"reports"_s));
        QDir(home.path()).mkdir(u"reports"_s);
        // The same call now gives another answer, so the base is worked out on each call and an
        // existing home folder goes before the source tree.
        QCOMPARE(reportsBase(), home.filePath(u"reports"_s));
        QCOMPARE(resolveTemplate(QString(), u"Rapor\\x.fr3"_s), home.filePath(u"reports/x.fr3"_s));
        setReportsBase(m_base.path());
        // A base set by hand wins over the home folder, which still exists at this point.
        QCOMPARE(reportsBase(), m_base.path());
        QCOMPARE(resolveTemplate(u"C:\\Arvelon5\\Rapor\\"_s, u"musteriliste.fr3"_s), m_base.filePath(u"musteriliste.fr3"_s));
        // Clears the override before the temporary folders go away, so no later lookup points into
        // them.
        setReportsBase(QString());
        qputenv("ARVELON_HOME", old);
    }
};

QTEST_MAIN(TestReportResolver)
#include "tst_reportresolver.moc"
