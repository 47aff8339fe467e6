// The report components of the second data module: which datasets each one
// offers under which user names and fields, the shipped templates that stand
// when no template file is loaded, a required template that is missing, the
// variables the callers set, and the forms' letterhead with a long name.
#include "data/datamodule1.h"
#include "data/datamodule2.h"
#include "kit/report/engine.h"
#include "kit/report/expression.h"
#include "kit/report/report.h"
#include "kit/report/reporterror.h"
#include "kit/report/resolver.h"
#include "kit/report/textlayout.h"
#include "kit/text/money.h"
#include "support/datamodule1fixture.h"
#include "support/testdb.h"

#include <QApplication>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace kit;
using namespace kit::report;

// Prints and queries the Report components of TDataModule2 against a small, known set of data.
// initTestCase() fills the database tables and the in-memory datasets once, and the tests look a
// component up by name, load a template into it, prepare it and compare the texts or positions on
// the pages. The components, the data module and the rows are shared by all tests, so a test that
// prints loads its own template first, and the one that changes the company name puts it back.
class TestReportComponents : public QObject {
    Q_OBJECT

    testsupport::DataModule1Fixture dataModule;
    // Created after the fixture is open and deleted before it closes. It starts as null so that
    // the delete in cleanupTestCase() is harmless if opening failed.
    TDataModule2 *dm = nullptr;
    Connection &db() { return dataModule.db(); }

    // Searches the direct children of the data module only and gives null for an unknown name.
    // Tests other than componentsOfferTheirDatasets() use the result unchecked.
    Report *component(const QString &name) { return dm->findChild<Report *>(name, Qt::FindDirectChildrenOnly); }

    // Adds one row and posts it; the dataset must already accept new rows. Each key has to name an
    // existing field, and fields left out keep what append() gave them.
    static void set(Dataset *ds, const QVariantMap &values)
    {
        ds->append();
        for (auto it = values.begin(); it != values.end(); ++it) ds->fieldByName(it.key()).setValue(it.value());
        ds->post();
    }
    static QVariant money(const char *s) { return QVariant::fromValue(Money::fromString(QString::fromLatin1(s))); }

    // Puts one text per line in the order the pages hold them. statementShowsTheCarryOverApart()
    // relies on this when it looks for a label directly followed by its amount.
    static QString pageText(const PreparedReport &r)
    {
        QStringList all;
        for (const RenderedPage &p : r.pages) all += p.texts();
        return all.join(u'\n');
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(dataModule.open(), qPrintable(dataModule.db().lastError()));
        dm = new TDataModule2;

        db().exec(QStringLiteral("UPDATE sirket SET SIRKET_UNVANI=:U, ADRES=:A, TELEFON1=:T WHERE SN=1"),
                  {QStringLiteral("Güneş Oto Servis Ltd. Şti."), QStringLiteral("Sanayi Sitesi 4. Blok No:12 Konya"),
                   QStringLiteral("0332 111 22 33")});
        // The row was changed behind the dataset's back by plain SQL, so it must be read again
        // before a report can show the new name.
        TDataModule1::reopen(DataModule1->sirket);
        // Debit 1500 less credit 400 gives the 1.100,00 expected on the statement.
        db().exec(QStringLiteral("INSERT INTO hesaphareket (HESAPREFNO, TARIH, ISLEMTURU, BORC, ALACAK, DURUM) VALUES "
                                 "('R1', '2024-03-01', 'Satış Faturası', 1500, 0, 'B'), "
                                 "('R1', '2024-03-05', 'Tahsilat', 0, 400, 'A')"));
        // The two balances, 1100 and -50, add up to the 1.050,00 expected on the customer list.
        db().exec(QStringLiteral("INSERT INTO hesapkart (HESAP_KODU, HESAPREFNO, HESAP_ADI, SEHIR, BAKIYE) VALUES "
                                 "('M001', 'R1', 'Ayşe Yılmaz', 'Konya', 1100), ('M002', 'R2', 'Çetin Öz', 'Ankara', -50)"));
        // The parameter must be set before the reopening, since it picks the account whose
        // movements are read; both rows above belong to R1.
        DataModule1->sqlhesaphareket->setParam(QStringLiteral("old_HESAPREFNO"), QStringLiteral("R1"));
        TDataModule1::reopen(DataModule1->sqlhesaphareket);
        TDataModule1::reopen(dm->sqlmusterilistesi);

        // The amounts agree with each other: 2 x 500 + 200 is 1200 for the part, 180 + 36 is 216
        // for the labour, and together they make the 1416 of the job. POSTAKODU, SAYIM and SN are
        // filled although the reports do not offer them, so that fieldsOffered() sees a refusal
        // and not just an empty field.
        dm->hafizahesap->open();
        set(dm->hafizahesap, {{"HESAP_KODU", "M001"}, {"HESAP_ADI", "Ayşe Yılmaz"}, {"POSTAKODU", "42000"},
                              {"BORC_TOPLAM", money("1500")}, {"ALACAK_TOPLAM", money("400")}, {"BAKIYE", money("1100")}});
        set(dm->hafizaservis, {{"SERVISNO", "SRV-7"}, {"PLAKA_NO", "42 ABC 123"}, {"ISTEK1", "Fren sesi"},
                               {"TUTAR", money("1416")}, {"SAYIM", "x"}});
        set(dm->hafizaparca, {{"STOK_KODU", "FR-100"}, {"STOK_ADI", "Fren Balatası"}, {"MIKTAR", money("2")},
                              {"SATIS_FIYATI", money("500")}, {"KDVTUTAR", money("200")}, {"TUTAR", money("1200")},
                              {"SN", 9}});
        set(dm->hafizaparca, {{"STOK_KODU", "İŞ-1"}, {"STOK_ADI", "İşçilik"}, {"MIKTAR", money("1")},
                              {"SATIS_FIYATI", money("180")}, {"KDVTUTAR", money("36")}, {"TUTAR", money("216")}});
    }

    void cleanupTestCase()
    {
        delete dm;
        dataModule.close();
    }

    void componentsOfferTheirDatasets_data()
    {
        QTest::addColumn<QString>("report");
        QTest::addColumn<QStringList>("datasets");
        QTest::newRow("raporservis") << "raporservis"
                                     << QStringList{"cariservisdata", "carihesapdata", "cariparcadata", "carisirketdata"};
        QTest::newRow("ektre") << "ektre"
                               << QStringList{"carihesapdata", "cariparcadata", "carisirketdata", "carihesaphareket"};
        QTest::newRow("frxReport1") << "frxReport1" << QStringList{"faturahareketlibilgiler", "faturaustbilgiler"};
        QTest::newRow("sfaturarapor") << "sfaturarapor"
                                      << QStringList{"faturaustbilgiler", "faturahareketlibilgiler", "kdv"};
        QTest::newRow("rapormusterilistesi") << "rapormusterilistesi" << QStringList{"carisirketdata", "musterilistesi"};
        QTest::newRow("tahsilatrapor") << "tahsilatrapor" << QStringList{"carisirketdata"};
        QTest::newRow("tediyerapor") << "tediyerapor" << QStringList{"carisirketdata"};
        QTest::newRow("perakenderapor") << "perakenderapor"
                                        << QStringList{"perakendeliste", "perakendeust", "perakendesirket"};
        QTest::newRow("kalemrapor") << "kalemrapor" << QStringList{"satiskalem"};
    }
    void componentsOfferTheirDatasets()
    {
        QFETCH(QString, report);
        QFETCH(QStringList, datasets);
        Report *r = component(report);
        QVERIFY(r);
        // Both lists are sorted because the order of the datasets does not matter; one too many
        // fails just like one too few.
        QStringList offered = r->datasetNames(), expected = datasets;
        offered.sort();
        expected.sort();
        QCOMPARE(offered, expected);
    }

    // A field that is not offered stops the print naming it; RecId is always there.
    void fieldsOffered_data()
    {
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("expression");
        // Since an empty text stands for a refusal, a field that is offered but blank cannot be
        // tested by a row here.
        QTest::addColumn<QString>("value");   // empty: refused
        QTest::newRow("job number") << "raporservis" << "cariservisdata.\"SERVISNO\"" << "SRV-7";
        QTest::newRow("job SAYIM") << "raporservis" << "cariservisdata.\"SAYIM\"" << "";
        // Never set by the test data, yet readable: the single job row answers 1.
        QTest::newRow("job RecId") << "raporservis" << "cariservisdata.\"RecId\"" << "1";
        QTest::newRow("customer name") << "raporservis" << "carihesapdata.\"HESAP_ADI\"" << "Ayşe Yılmaz";
        QTest::newRow("customer POSTAKODU") << "raporservis" << "carihesapdata.\"POSTAKODU\"" << "";
        QTest::newRow("line SN") << "raporservis" << "cariparcadata.\"SN\"" << "";
        QTest::newRow("company title") << "raporservis" << "carisirketdata.\"SIRKET_UNVANI\"" << "Güneş Oto Servis Ltd. Şti.";
        QTest::newRow("company password") << "raporservis" << "carisirketdata.\"SIFRE\"" << "";
        QTest::newRow("movement kind") << "ektre" << "carihesaphareket.\"ISLEMTURU\"" << "Satış Faturası";
        QTest::newRow("customer list city") << "rapormusterilistesi" << "musterilistesi.\"SEHIR\"" << "Konya";
        QTest::newRow("customer list postcode") << "rapormusterilistesi" << "musterilistesi.\"POSTAKODU\"" << "";
        QTest::newRow("invoice line cost") << "frxReport1" << "faturahareketlibilgiler.\"MALIYET\"" << "";
        QTest::newRow("retail header rate") << "perakenderapor" << "perakendeust.\"DOLAR_KUR\"" << "";
    }
    void fieldsOffered()
    {
        QFETCH(QString, report);
        QFETCH(QString, expression);
        QFETCH(QString, value);
        Report *r = component(report);
        if (value.isEmpty()) {
            try {
                evaluate(r->templ(), r->datasets(), expression);
                // Reached only when evaluate() did not throw, so a field that is quietly read as
                // blank also fails the test.
                QFAIL("a field that is not offered was read");
            } catch (const ReportError &e) {
                // Takes what stands between the first two quotation marks, so
                // cariservisdata."SAYIM" gives SAYIM. The message has to name that field, or the
                // user could not tell which one to correct in the template.
                QVERIFY2(e.message().contains(expression.section(u'"', 1, 1)), qPrintable(e.message()));
            }
        } else {
            // Compared as text, so that RecId and names can share one column of expected values.
            QCOMPARE(values::toText(evaluate(r->templ(), r->datasets(), expression)), value);
        }
    }

    // Without a template file each component prints its built-in layout with
    // the buffers' contents; only names that are offered are used.
    void builtInLayoutWhenNoFile_data()
    {
        QTest::addColumn<QString>("report");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("job form") << "raporservis"
                                  << QStringList{"SERVİS İŞ EMRİ FORMU", "İŞ EMRİ NO : SRV-7", "1 : Fren sesi",
                                                 "Fren Balatası", "Genel Toplam :", "1.416,00", "Güneş Oto Servis"};
        QTest::newRow("statement") << "ektre" << QStringList{"HESAP EKSTRESİ", "Satış Faturası", "1.500,00", "1.100,00"};
        QTest::newRow("invoice") << "frxReport1" << QStringList{"GENEL TOPLAM", "Yalnız :"};
        QTest::newRow("one-sheet invoice") << "sfaturarapor" << QStringList{"GENEL TOPLAM"};
        QTest::newRow("customer list") << "rapormusterilistesi"
                                       << QStringList{"MÜŞTERİ LİSTESİ", "Ayşe Yılmaz", "Çetin Öz", "1.050,00"};
        QTest::newRow("collection receipt") << "tahsilatrapor" << QStringList{"TAHSİLAT MAKBUZU", "ALACAK"};
        QTest::newRow("payment receipt") << "tediyerapor" << QStringList{"TEDİYE MAKBUZU", "BORÇ"};
        QTest::newRow("retail sale") << "perakenderapor" << QStringList{"Doğrudan Satış", "Genel Toplam :"};
        QTest::newRow("retail lines") << "kalemrapor" << QStringList{"PERAKENDE SATIŞ LİSTESİ", "Kalem Bazında"};
    }
    void builtInLayoutWhenNoFile()
    {
        QFETCH(QString, report);
        QFETCH(QStringList, texts);
        Report *r = component(report);
        QTemporaryDir dir;
        // The directory is new and empty, so this path cannot exist, whatever templates are
        // installed on the machine.
        const QString missing = dir.filePath(QStringLiteral("yok.fr3"));
        // The last argument says whether the template is required. With false, a file that is not
        // there is reported by the return value and the built-in layout takes its place;
        // missingRequiredTemplateFailsByName() covers true.
        QVERIFY(!TDataModule2::loadTemplate(r, missing, false));
        QCOMPARE(r->fileName(), missing);   // the designer would save the layout there
        QVERIFY(!r->templ().isEmpty());
        const QString text = pageText(r->prepare());
        // The whole page text goes into the failure message, because the name of the text alone
        // would not show what was printed instead.
        for (const QString &t : texts) QVERIFY2(text.contains(t), qPrintable(t + QStringLiteral("\n---\n") + text));
    }

    void builtInJobFormTakesTheAccessoryScript()
    {
        Report *r = dm->raporservis;
        TDataModule2::loadTemplate(r, QString(), false);
        // The script is given after the layout is loaded, since it addresses that layout's memos
        // by name, and before prepare(), which has to run it for the marks to appear.
        r->setScriptLines({"Begin", "Memo81.text:='X';", "Memo84.text:='X';", "end."});
        const PreparedReport &p = r->prepare();
        QStringList ticked;
        // The length of 6 limits the match to Memo80 up to Memo89, leaving out Memo8 itself and
        // longer names. Checking the whole range shows that the script ticked the two boxes it
        // names and no neighbour.
        for (const RenderOp &op : p.pages.front().ops)
            if (op.objectName.startsWith(u"Memo8") && op.objectName.size() == 6 && op.text == u"X") ticked << op.objectName;
        QCOMPARE(ticked, (QStringList{"Memo81", "Memo84"}));
        QVERIFY(r->templ().object(QStringLiteral("Picture1")));
    }

    void missingRequiredTemplateFailsByName()
    {
        QTemporaryDir dir;
        const QString missing = dir.filePath(QStringLiteral("servisformu.fr3"));
        try {
            TDataModule2::loadTemplate(dm->raporservis, missing, true);
            // Stands inside the try block, so it is reached only if loading came back without an
            // exception.
            QFAIL("a missing required template was accepted");
        } catch (const ReportError &e) {
            // The path is expected both as a value of its own and inside the message, so callers
            // can use it without taking the text apart.
            QCOMPARE(e.templateName(), missing);
            QVERIFY(e.message().contains(missing));
        }
    }

    void variables_data()
    {
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("variable");
        QTest::newRow("statement carry-over") << "ektre" << "devir";
        QTest::newRow("invoice words") << "frxReport1" << "yazi";
        QTest::newRow("one-sheet words") << "sfaturarapor" << "yazi";
        QTest::newRow("one-sheet VAT base") << "sfaturarapor" << "kdv3matrah";
        QTest::newRow("one-sheet dollar total") << "sfaturarapor" << "dolar_geneltoplam";
    }
    void variables()
    {
        QFETCH(QString, report);
        QFETCH(QString, variable);
        Report *r = component(report);
        TDataModule2::loadTemplate(r, QString(), false);
        // The built-in layout itself must declare the variable, so this is checked before the test
        // sets it.
        QVERIFY(r->templ().variable(variable));
        // The inner quotation marks make the value a text literal. It reads back as 1234,5 without
        // them, comma included.
        r->setVariable(variable, QStringLiteral("'1234,5'"));
        QCOMPARE(r->variable(variable).toString(), QStringLiteral("1234,5"));
    }

    // Whatever the company's name, the letterhead and the form's title keep
    // apart, and the name prints whole inside its own box (smaller if it must).
    void letterheadAndTitleKeepApart_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("acceptance form") << "kabulformu.fr3";
        QTest::newRow("job form") << "servisformu.fr3";
    }
    void letterheadAndTitleKeepApart()
    {
        QFETCH(QString, file);
        // The limit is read from the schema, so the test keeps using the longest name the column
        // can hold if its size is changed.
        const int width = db().scalar(QStringLiteral("SELECT CHARACTER_MAXIMUM_LENGTH FROM information_schema.COLUMNS "
                                                     "WHERE TABLE_SCHEMA=DATABASE() AND TABLE_NAME='sirket' "
                                                     "AND COLUMN_NAME='SIRKET_UNVANI'")).toInt();
        // A query that finds nothing gives 0 and stops here. The bound also keeps width -
        // tail.size() positive, as the tail has 10 characters.
        QVERIFY(width > 20);
        const QString tail = QStringLiteral(" Ltd. Şti.");
        QString name = QStringLiteral("Güneşoğlu Otomotiv Servis Bakım Onarım Yedek Parça Kaporta Boya");
        while (name.size() < width) name += QStringLiteral(" Sanayi ve Ticaret");
        // Cuts the padded name so that it ends in the tail and fills the column exactly: a width
        // of 100 would take 90 characters and then the 10 of the tail.
        name = name.left(width - tail.size()) + tail;
        const QString before = DataModule1->sirket->fieldByName(QStringLiteral("SIRKET_UNVANI")).asString();
        db().exec(QStringLiteral("UPDATE sirket SET SIRKET_UNVANI=:U WHERE SN=1"), {name});
        TDataModule1::reopen(DataModule1->sirket);
        // A failing check leaves the function early, so the old name is restored by a guard. Both
        // the table row and the open dataset must go back, because other tests expect the shorter
        // name. `before` is declared first and so is still alive when the guard runs.
        const auto restore = qScopeGuard([&] {
            db().exec(QStringLiteral("UPDATE sirket SET SIRKET_UNVANI=:U WHERE SN=1"), {before});
            TDataModule1::reopen(DataModule1->sirket);
        });

        Report *r = dm->raporservis;
        // Loaded as required, so a form that cannot be found raises an error and does not fall
        // back to the built-in layout, which would then be measured in its place.
        TDataModule2::loadTemplate(r, resolveTemplate(QString(), file), true);
        // Copied, so that the page does not depend on how long the prepared report lives.
        const RenderedPage page = r->prepare().pages[0];
        QHash<QString, RenderOp> ops;
        // Keyed by object name; if a name occurs twice on the page, the later entry replaces the
        // earlier one.
        for (const RenderOp &op : page.ops) ops.insert(op.objectName, op);
        for (const char *l : {"Picture1", "Memo1", "Memo2"}) {
            for (const char *t : {"Memo3", "Memo4", "Memo5"}) {
                // Checked before the rectangles are compared, because operator[] on a QHash adds a
                // default entry for an unknown name, and an empty rectangle would overlap nothing
                // and pass. Three letterhead objects against three title objects make nine pairs.
                QVERIFY(ops.contains(QLatin1String(l)) && ops.contains(QLatin1String(t)));
                QVERIFY2(!ops[QLatin1String(l)].rect.intersects(ops[QLatin1String(t)].rect), qPrintable(QStringLiteral("%1 / %2").arg(l, t)));
            }
        }
        const RenderOp &memo1 = ops[QStringLiteral("Memo1")];
        // Spaces are removed on both sides because a line break may take the place of one. What
        // remains must be the full name, so a cut-off ending is noticed.
        QCOMPARE(memo1.lines.join(QString()).remove(u' '), QString(name).remove(u' '));
        // Measured with the font actually printed, which may be smaller than the template's. Three
        // lines of 5 mm with a padding of 1 mm would need 17 mm of height. The 0.01 allows for
        // rounding.
        QVERIFY(memo1.lines.size() * lineHeightMm(memo1.font) + 2 * memo1.padding <= memo1.rect.height() + 0.01);
        for (const QString &line : memo1.lines)
            QVERIFY2(textWidthMm(line, memo1.font) <= memo1.rect.width() - 2 * memo1.padding + 0.01, qPrintable(line));
    }

    void statementShowsTheCarryOverApart()
    {
        Report *r = dm->ektre;
        TDataModule2::loadTemplate(r, QString(), false);
        // Set after loading, as in variables(), and quoted so that the amount arrives as text.
        r->setVariable(QStringLiteral("devir"), QStringLiteral("'250'"));
        const QString text = pageText(r->prepare());
        // The carry-over on its own line; the running balance starts from it
        // (1.750,00 then 1.350,00), and the totals are those of the rows
        // listed, so carry-over + debit - credit is the balance printed.
        QVERIFY2(text.contains(u"Önceki Dönemden Devir :\n250,00"), qPrintable(text));
        // The test for >= 0 is needed because indexOf() gives -1 for a text that is not there,
        // which would count as standing before 1.350,00.
        QVERIFY(text.indexOf(u"1.750,00") >= 0 && text.indexOf(u"1.750,00") < text.indexOf(u"1.350,00"));
        // The literals hold Turkish letters as UTF-8 bytes, hence fromUtf8; reading them as
        // Latin-1 would never match the page.
        for (const char *t : {"Borç Toplamı :\n1.500,00", "Alacak Toplamı :\n400,00", "Bakiye :\n1.350,00"})
            QVERIFY2(text.contains(QString::fromUtf8(t)), qPrintable(text));
    }
};

ARVELON_DB_TEST_MAIN(TestReportComponents)
#include "tst_reportcomponents.moc"
