// Templates as files: our XML format read and written, the sample template,
// loading by file name with and without a required file, pictures.
#include "kit/db/memtable.h"
#include "kit/report/engine.h"
#include "kit/report/report.h"
#include "kit/report/reporterror.h"
#include "kit/text/money.h"

#include <QTemporaryDir>
#include <QTest>

using namespace kit;
using namespace kit::report;
using namespace Qt::StringLiterals;

namespace {

// The directory comes from a macro that must expand to a string literal, because QStringLiteral
// takes nothing else. The build has to define it, or this line does not compile.
QString samplePath() { return QStringLiteral(ARVELON_TEST_DATA_DIR) + u"/report/musteriliste.fr3"_s; }

// The ops of a report in a comparable form: kind, object, geometry and text.
QStringList signature(const PreparedReport &r)
{
    // Two reports match when these lists are equal, so the order of pages and ops counts too.
    // Sizes in an op are rounded to two decimals, which hides tiny floating-point differences
    // between renders. Wrapped lines are joined with a bar, so a different line break shows up as
    // a difference. Fonts and colours are not part of the form.
    QStringList out;
    for (int p = 0; p < r.pageCount(); ++p) {
        const RenderedPage &page = r.pages[size_t(p)];
        out << u"page %1 %2x%3"_s.arg(p + 1).arg(page.sizeMm.width()).arg(page.sizeMm.height());
        // QString::arg fills the lowest marker still open, so the calls below must stay in the
        // order of %1 to %8.
        for (const RenderOp &op : page.ops)
            out << u"%1 %2 %3,%4,%5,%6 %7 %8"_s.arg(int(op.kind))
                       .arg(op.objectName)
                       .arg(op.rect.x(), 0, 'f', 2)
                       .arg(op.rect.y(), 0, 'f', 2)
                       .arg(op.rect.width(), 0, 'f', 2)
                       .arg(op.rect.height(), 0, 'f', 2)
                       .arg(op.lines.join(u'|'))
                       .arg(op.modules);
    }
    return out;
}

// Two filled tables and the names a template knows them by. The bindings point at the members, so
// a SampleData object must outlive any report or render that uses them.
struct SampleData {
    MemTable firm{u"s"_s, {{u"SIRKET_KODU"_s, FieldType::String, 20}, {u"SIRKET_UNVANI"_s, FieldType::String, 100},
                           {u"ADRES"_s, FieldType::String, 200}, {u"TELEFON1"_s, FieldType::String, 20}}};
    // The rows go in already sorted by SEHIR, so a group on that field sees two unbroken runs:
    // customers 1 to 30 and customers 31 to 80.
    MemTable customers{u"c"_s, {{u"HESAP_KODU"_s, FieldType::String, 20}, {u"HESAP_ADI"_s, FieldType::String, 100},
                                {u"SEHIR"_s, FieldType::String, 30}, {u"BAKIYE"_s, FieldType::Money}}};
    SampleData()
    {
        firm.open();
        firm.append();
        firm.fieldByName(u"SIRKET_KODU"_s).setValue(u"ARV-1"_s);
        firm.fieldByName(u"SIRKET_UNVANI"_s).setValue(u"Çağdaş Oto Servis"_s);
        firm.fieldByName(u"ADRES"_s).setValue(u"Işıklar Cad. İzmir"_s);
        firm.post();
        customers.open();
        const QStringList cities{u"Ankara"_s, u"İzmir"_s};
        for (int i = 1; i <= 80; ++i) {
            customers.append();
            // Padded to three digits, so the codes run from 120.001 to 120.080.
            customers.fieldByName(u"HESAP_KODU"_s).setValue(u"120.%1"_s.arg(i, 3, 10, QChar(u'0')));
            customers.fieldByName(u"HESAP_ADI"_s).setValue(u"Müşteri %1"_s.arg(i));
            customers.fieldByName(u"SEHIR"_s).setValue(cities[i > 30 ? 1 : 0]);
            // The division is done on Money, not on int, so the quarters survive: customer 1 gets
            // 0.25, where 1 / 4 in integers would give 0.
            customers.fieldByName(u"BAKIYE"_s).setValue(QVariant::fromValue(Money(i) / 4));
            customers.post();
        }
    }
    // The first entry is the name used in template expressions. It differs from the tables' own
    // names, s and c.
    QList<DatasetBinding> bindings() { return {{u"carisirketdata"_s, &firm, {}, {}}, {u"musteri"_s, &customers, {}, {}}}; }
};

// Pins the report's idea of now, so date texts can be compared with fixed strings and two renders
// do not differ because time passed between them.
RenderOptions fixedClock()
{
    RenderOptions o;
    o.now = QDateTime(QDate(2024, 6, 1), QTime(10, 0));
    return o;
}

// A template with one of everything and settings away from their defaults.
Template everything()
{
    Template t;
    t.title = u"Deneme Şablonu"_s;
    t.page.setCustomSize(148, 105);
    // Four different margins, so a reader or writer that mixed up two sides would be caught.
    t.page.marginLeft = 5;
    t.page.marginTop = 6;
    t.page.marginRight = 7;
    t.page.marginBottom = 8;
    // The value is an expression, hence the inner quotes. Inside them a doubled quote stands for
    // one, so the text it gives ends in TL'dir.
    t.setVariable(u"yazi"_s, u"'Yalnız BİR TL''dir'"_s);
    // Set as a value, not as an expression. The file holds it as an expression, which is why the
    // reading test expects 12.500000 for it.
    t.setVariableValue(u"tutar"_s, QVariant::fromValue(Money::fromString(u"12.5"_s)));
    t.script = {u"Begin"_s, u"Memo2.Visible:=True;"_s, u"end."_s};
    auto &title = t.addBand(BandType::ReportTitle, u"ReportTitle1"_s, 30);
    // Angle brackets, an ampersand, quotes, a line break and Turkish letters: the characters an
    // XML writer has to escape or encode correctly for the text to come back unchanged.
    title.addText(u"Memo1"_s, {0, 0, 100, 8}, u"BAŞLIK <&> \"tırnak\"\nikinci satır"_s)
        .setFontSize(14)
        .setBold()
        .setItalic()
        .setAlign(HAlign::Center, VAlign::Bottom)
        .setFrame(u"left,bottom"_s)
        .setFill(QColor(u"#eeeeee"_s));
    auto &memo2 = title.addText(u"Memo2"_s, {0, 10, 60, 5}, u"[yazi] [tutar]"_s).setNumberFormat(u",0.00"_s).setDateFormat(u"yyyy"_s).setHideZeros();
    memo2.font.family = u"DejaVu Serif"_s;
    memo2.font.underline = true;
    memo2.wordWrap = false;
    memo2.stretch = false;
    memo2.padding = 1;
    memo2.color = QColor(u"#123456"_s);
    memo2.frame.width = 0.5;
    memo2.visible = u"Page# = 1"_s;
    auto &pic = title.addPicture(u"Picture1"_s, {100, 0, 30, 20}, u"logo.png"_s);
    pic.keepAspect = false;
    pic.center = false;
    auto &line = title.addLine(u"Line1"_s, {0, 29}, {130, 29});
    line.lineWidth = 0.4;
    line.style = LineStyle::Dash;
    auto &shape = title.addRect(u"Shape1"_s, {70, 10, 20, 10});
    shape.fill = QColor(u"#ffeecc"_s);
    shape.style = LineStyle::Dot;
    // Twelve digits, one short of a full EAN-13 number, whose thirteenth is the check digit.
    auto &bc = title.addBarcode(u"Barcode1"_s, {100, 20, 30, 9}, BarcodeType::Ean13, u"869000000001"_s);
    bc.showText = false;
    bc.fontSize = 6;
    // The parent is given by name and MasterData1 is added only two statements later, so a band
    // may name one that does not exist yet while the template is being built.
    auto &gh = t.addBand(BandType::GroupHeader, u"GroupHeader1"_s, 6).setCondition(u"d.\"SEHIR\""_s).setParent(u"MasterData1"_s);
    gh.reprintOnNewPage = true;
    auto &md = t.addBand(BandType::MasterData, u"MasterData1"_s, 5).setDataset(u"d"_s).setStretch();
    md.rowsPerPage = 12;
    md.startNewPage = false;
    md.addText(u"Memo3"_s, {0, 0, 50, 5}, u"[d.\"AD\"]"_s);
    // Links detail rows to their master row: NO is the master's field and SIPNO the detail's, the
    // one the reading test looks up as detailField.
    t.addBand(BandType::DetailData, u"DetailData1"_s, 5).setDataset(u"k"_s).setParent(u"MasterData1"_s).setDetailLink(u"NO"_s, u"SIPNO"_s);
    auto &pf = t.addBand(BandType::PageFooter, u"PageFooter1"_s, 6);
    pf.printOnFirstPage = false;
    pf.printOnLastPage = false;
    auto &child = t.addBand(BandType::Child, u"Child1"_s, 4).setParent(u"MasterData1"_s).setVisible(u"d.\"AD\" <> ''"_s);
    child.rowCount = 0;
    return t;
}

} // namespace

// Each test builds its own template or report, so none depends on another having run. The tests go
// from the XML text itself, through rendering a loaded file, to the report object that loads,
// replaces and saves templates. Files are written to a temporary folder that goes away with the
// test; the sample template is only read.
class TestReportTemplate : public QObject {
    Q_OBJECT

private slots:
    void writingAndReadingKeepsEverySetting()
    {
        const Template t = everything();
        const QByteArray xml = t.toXml();
        const Template back = Template::fromXml(xml, u"bellek"_s);
        // Writing the copy again must give the same text, which catches a setting lost or altered
        // on reading. A setting that toXml left out would be missing from both strings, so the
        // checks below also look at chosen values directly.
        QCOMPARE(QString::fromUtf8(back.toXml()), QString::fromUtf8(xml));
        QCOMPARE(back.title, t.title);
        QCOMPARE(back.page.sizeMm(), QSizeF(148, 105));
        QCOMPARE(back.page.marginBottom, 8.0);
        QCOMPARE(back.script, t.script);
        QCOMPARE(back.bands.size(), t.bands.size());
        // Looked up in lower case although the object is called Memo1: names ignore case. The
        // static_cast is unchecked, so the name must belong to a text object.
        const auto *memo1 = static_cast<const TextObject *>(back.object(u"memo1"_s));
        QCOMPARE(memo1->text, u"BAŞLIK <&> \"tırnak\"\nikinci satır"_s);
        QCOMPARE(memo1->font.size, 14.0);
        QCOMPARE(memo1->vAlign, VAlign::Bottom);
        QCOMPARE(memo1->frame.sidesText(), u"left,bottom"_s);
        const auto *memo2 = static_cast<const TextObject *>(back.object(u"Memo2"_s));
        QCOMPARE(memo2->font.family, u"DejaVu Serif"_s);
        QCOMPARE(memo2->color, QColor(u"#123456"_s));
        QCOMPARE(memo2->visible, u"Page# = 1"_s);
        QVERIFY(!memo2->wordWrap && !memo2->stretch && memo2->hideZeros);
        QCOMPARE(static_cast<const BarcodeObject *>(back.object(u"Barcode1"_s))->type, BarcodeType::Ean13);
        QCOMPARE(static_cast<const LineObject *>(back.object(u"Line1"_s))->style, LineStyle::Dash);
        QCOMPARE(back.band(u"MasterData1"_s)->rowsPerPage, 12);
        QCOMPARE(back.band(u"DetailData1"_s)->detailField, u"SIPNO"_s);
        QVERIFY(!back.band(u"PageFooter1"_s)->printOnLastPage);
        // A value given as it stands comes back as an expression that gives it.
        QCOMPARE(back.variable(u"tutar"_s)->expression, u"12.500000"_s);
        QCOMPARE(back.variable(u"yazi"_s)->expression, u"'Yalnız BİR TL''dir'"_s);
    }

    void sampleTemplatePrintsTheCustomerList()
    {
        SampleData data;
        Report r;
        // The data is declared before the report, so the report is destroyed first and its dataset
        // pointers stay valid for its whole life.
        for (const DatasetBinding &b : data.bindings()) r.setDataset(b.userName, b.dataset);
        r.setRenderOptions(fixedClock());
        QVERIFY(r.loadFromFile(samplePath(), Report::MissingFile::Throw));
        // Must come after loadFromFile, because loading replaces the variables. The text holds a
        // decimal comma and a trailing semicolon, and still counts as 100.5 in the grand total.
        r.setVariable(u"devir"_s, u"'100,5';"_s);
        const PreparedReport &p = r.prepare();
        QCOMPARE(p.pageCount(), 3);
        const QStringList all = [&] {
            QStringList out;
            for (const RenderedPage &page : p.pages) out += page.texts();
            return out;
        }();
        QVERIFY(all.contains(u"Çağdaş Oto Servis"_s));
        QVERIFY(all.contains(u"MÜŞTERİ LİSTESİ"_s));
        QVERIFY(all.contains(u"Şehir: Ankara"_s));
        // 1..30 quartered and 31..80 quartered, and the carry-over on top.
        QVERIFY(all.contains(u"116,25"_s));
        // 31 to 80 add up to 2775, and a quarter of that is 693.75. The first group is 465 / 4 =
        // 116.25.
        QVERIFY(all.contains(u"693,75"_s));
        // 116.25 + 693.75 = 810.00 for the customers, plus the 100.50 in devir gives 910.50.
        QVERIFY(all.contains(u"910,50 TL"_s));
        QVERIFY(all.contains(u"GENEL TOPLAM (80 müşteri):"_s));
        QVERIFY(all.contains(u"Sayfa 3 / 3"_s));
        // Comes from fixedClock, not from the day the test runs.
        QVERIFY(all.contains(u"Rapor Tarihi: 01.06.2024"_s));
        QCOMPARE(r.fileName(), samplePath());
    }

    void savedTemplateRendersTheSame()
    {
        SampleData data;
        QTemporaryDir dir;
        const Template loaded = Template::loadFile(samplePath());
        const QStringList before = signature(render(loaded, data.bindings(), fixedClock()));
        // The folder alt does not exist yet, so saving has to create it for the load below to
        // succeed.
        const QString copy = dir.filePath(u"alt/kopya.fr3"_s);
        loaded.saveFile(copy);
        const Template again = Template::loadFile(copy);
        QCOMPARE(signature(render(again, data.bindings(), fixedClock())), before);

        // So does a template made in code, through the report object.
        Report r;
        // No dataset stands behind the name, just a list of field names, so that expressions such
        // as d."AD" still find their field while there are no rows to print.
        r.setDataset(u"d"_s, nullptr, {u"AD"_s, u"SEHIR"_s});
        r.setDataset(u"k"_s, nullptr, {u"SIPNO"_s});
        r.setTemplate(everything());
        r.setRenderOptions(fixedClock());
        const QStringList inCode = signature(r.prepare());
        const QString file = dir.filePath(u"kod.fr3"_s);
        r.saveToFile(file);
        QCOMPARE(r.fileName(), file);
        Report other;
        // The file carries the template, not the data bindings, so the second report gets the same
        // names and fields again before it is prepared.
        other.setDataset(u"d"_s, nullptr, {u"AD"_s, u"SEHIR"_s});
        other.setDataset(u"k"_s, nullptr, {u"SIPNO"_s});
        other.setRenderOptions(fixedClock());
        QVERIFY(other.loadFromFile(file));
        QCOMPARE(signature(other.prepare()), inCode);
    }

    // Each row pairs a broken template with a piece of text that the error message has to contain,
    // so a user can find the spot in the file.
    void malformedTemplatesNameTheirFault_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QString>("mentions");
        // Two lines long, which matters to the rows that check a line number.
        const QString head = u"<?xml version=\"1.0\"?>\n<report>\n"_s;
        QTest::newRow("not XML") << u"bu bir şablon değil"_s << u"satır"_s;
        QTest::newRow("wrong root") << u"<rapor/>"_s << u"<report>"_s;
        QTest::newRow("unknown element") << head + u"<bant/>\n</report>"_s << u"bant"_s;
        QTest::newRow("unknown band type") << head + u"<band type=\"Ust\" name=\"B\"/>\n</report>"_s << u"Ust"_s;
        // An attribute the reader does not know is refused instead of skipped, so a misspelt
        // setting cannot go unnoticed.
        QTest::newRow("unknown attribute") << head + u"<band type=\"MasterData\" name=\"B\" yukseklik=\"5\"/>\n</report>"_s
                                           << u"yukseklik"_s;
        QTest::newRow("bad number")
            << head + u"<band type=\"MasterData\" name=\"B\" height=\"5\">\n<text name=\"M\" left=\"x\" top=\"0\" width=\"1\" height=\"1\"/>\n</band>\n</report>"_s
            << u"satır 4"_s;
        // M and m count as the same name, and the message quotes the second one.
        QTest::newRow("duplicate name")
            << head + u"<band type=\"MasterData\" name=\"B\" height=\"5\">\n<text name=\"M\"/>\n<text name=\"m\"/>\n</band>\n</report>"_s
            << u"\"m\""_s;
        QTest::newRow("object without a name") << head + u"<band type=\"Summary\" name=\"B\"><line/></band></report>"_s << u"line"_s;
        QTest::newRow("bad frame") << head + u"<band type=\"Summary\" name=\"B\"><text name=\"M\" frame=\"üst\"/></band></report>"_s
                                   << u"frame"_s;
        QTest::newRow("newer version") << u"<report version=\"9\"/>"_s << u"sürüm"_s;
    }
    void malformedTemplatesNameTheirFault()
    {
        QFETCH(QString, xml);
        QFETCH(QString, mentions);
        try {
            Template::fromXml(xml.toUtf8(), u"bozuk.fr3"_s);
            // Reached only when fromXml returns normally, so a template that is accepted fails the
            // test.
            QFAIL("read without error");
        } catch (const ReportError &e) {
            // The name handed to fromXml is just a label here, no file is opened. It has to lead
            // the message and also be available through templateName.
            QVERIFY2(e.message().startsWith(u"bozuk.fr3"_s), qPrintable(e.message()));
            QVERIFY2(e.message().contains(mentions), qPrintable(e.message()));
            QCOMPARE(e.templateName(), u"bozuk.fr3"_s);
        }
    }

    void missingTemplateLeavesTheBuiltInLayout()
    {
        QTemporaryDir dir;
        const QString missing = dir.filePath(u"musteriliste.fr3"_s);
        Template builtIn;
        builtIn.addBand(BandType::ReportTitle, u"T"_s, 10).addText(u"Memo1"_s, {0, 0, 80, 8}, u"MÜŞTERİ LİSTESİ"_s);
        Report r;
        r.setDefaultTemplate(builtIn);
        // Without MissingFile::Throw an absent file is reported by the return value alone. The
        // path is still kept as fileName, and prepare falls back to the default template.
        QVERIFY(!r.loadFromFile(missing));
        QCOMPARE(r.fileName(), missing);
        QCOMPARE(r.prepare().pages.front().texts(), QStringList{u"MÜŞTERİ LİSTESİ"_s});

        // A required template that is missing is an error naming the file.
        try {
            r.loadFromFile(dir.filePath(u"kasatediye.fr3"_s), Report::MissingFile::Throw);
            QFAIL("no error");
        } catch (const ReportError &e) {
            QVERIFY2(e.message().contains(u"kasatediye.fr3"_s), qPrintable(e.message()));
            // The exception keeps the full path, while the message is checked for the bare file
            // name.
            QCOMPARE(e.templateName(), dir.filePath(u"kasatediye.fr3"_s));
        }

        // Saving under the expected name, then loading replaces the built-in layout.
        r.templ().object(u"Memo1"_s)->setProp(u"text"_s, u"DOSYADAN"_s);
        // The report still held the built-in Memo1 after the failed load, so the edited layout is
        // what goes into the file.
        r.saveToFile(missing);
        Report again;
        again.setDefaultTemplate(builtIn);
        QVERIFY(again.loadFromFile(missing, Report::MissingFile::Throw));
        QCOMPARE(again.prepare().pages.front().texts(), QStringList{u"DOSYADAN"_s});
        // Clearing drops the loaded template and the file name but keeps the default one. The old
        // title comes back, which also shows that editing the first report's template left builtIn
        // untouched.
        again.clear();
        QCOMPARE(again.prepare().pages.front().texts(), QStringList{u"MÜŞTERİ LİSTESİ"_s});
        QVERIFY(again.fileName().isEmpty());
    }

    void loadingReplacesScriptAndVariables()
    {
        QTemporaryDir dir;
        Template t;
        t.addBand(BandType::ReportTitle, u"T"_s, 10).addText(u"Memo13"_s, {0, 0, 80, 8}, u"[baslik]"_s);
        t.setVariable(u"baslik"_s, u"'SERVİS LİSTESİ'"_s);
        t.saveFile(dir.filePath(u"servisliste.fr3"_s));
        Report r;
        QVERIFY(r.loadFromFile(dir.filePath(u"servisliste.fr3"_s)));
        // The file has no script and a different baslik, so after this both differ from the file
        // and the second load has something to undo.
        r.setScriptLines({u"Begin"_s, u"Memo13.Text:='';"_s, u"end."_s});
        r.setVariable(u"baslik"_s, u"'BAŞKA'"_s);
        // The memo is still printed, with an empty text: the list holds one empty string and is
        // not itself empty. The script's assignment wins over the variable.
        QCOMPARE(r.prepare().pages.front().texts(), QStringList{QString()});
        QVERIFY(r.loadFromFile(dir.filePath(u"servisliste.fr3"_s)));
        QVERIFY(r.scriptLines().isEmpty());
        QCOMPARE(r.prepare().pages.front().texts(), QStringList{u"SERVİS LİSTESİ"_s});
    }

    void picturesFromFilesVariablesAndTheProgram()
    {
        // The three images used here have different sizes, 40x20, 10x10 and 64x32, so the size of
        // a printed picture tells which source it came from.
        QTemporaryDir dir;
        QImage logo(40, 20, QImage::Format_RGB32);
        logo.fill(Qt::red);
        QVERIFY(logo.save(dir.filePath(u"logo.png"_s)));
        QImage other(10, 10, QImage::Format_RGB32);
        other.fill(Qt::blue);
        QVERIFY(other.save(dir.filePath(u"diger.png"_s)));

        Template t;
        auto &b = t.addBand(BandType::ReportTitle, u"T"_s, 30);
        b.addPicture(u"Picture1"_s, {0, 0, 40, 20}, u"logo.png"_s);
        b.addPicture(u"Picture2"_s, {50, 0, 40, 20}).variable = u"resimyolu"_s;
        b.addPicture(u"Picture3"_s, {100, 0, 40, 20}, u"yok.png"_s);
        // The variable is an expression, so the path has to be wrapped in quotes to be read as a
        // string.
        t.setVariable(u"resimyolu"_s, u"'"_s + dir.filePath(u"diger.png"_s) + u"'"_s);
        // Saved in the same folder as logo.png, since Picture1 names its file without a path.
        const QString path = dir.filePath(u"resimli.fr3"_s);
        t.saveFile(path);

        Report r;
        QVERIFY(r.loadFromFile(path));
        // Looks at the first page only and returns a pointer into the prepared report, or null
        // when no op carries that name. It must not be kept beyond the report it came from.
        auto imageOf = [](const PreparedReport &p, const QString &name) -> const QImage * {
            for (const RenderOp &op : p.pages.front().ops)
                if (op.objectName == name) return op.image.get();
            return nullptr;
        };
        const PreparedReport &p = r.prepare();
        QVERIFY(imageOf(p, u"Picture1"_s));   // relative to the template's folder
        QCOMPARE(imageOf(p, u"Picture1"_s)->size(), QSize(40, 20));
        QCOMPARE(imageOf(p, u"Picture2"_s)->size(), QSize(10, 10));
        QVERIFY(!imageOf(p, u"Picture3"_s));   // a missing picture prints nothing

        QImage mail(64, 32, QImage::Format_RGB32);
        mail.fill(Qt::green);
        // A picture set by the program takes precedence over the file named in the template.
        r.setPicture(u"Picture1"_s, mail);
        QCOMPARE(imageOf(r.prepare(), u"Picture1"_s)->size(), QSize(64, 32));
        QVERIFY_THROWS_EXCEPTION(ReportError, r.setPicture(u"Picture9"_s, mail));
        // A missing file named by the program is an error, unlike one named in the template, which
        // just leaves the picture out.
        QVERIFY_THROWS_EXCEPTION(ReportError, r.setPictureFile(u"Picture1"_s, dir.filePath(u"yok.png"_s)));
    }

    void builderNamesAndCopies()
    {
        Template t;
        auto &b = t.addBand(BandType::MasterData, u"MasterData1"_s, 5);
        b.addText(u"Memo1"_s, {0, 0, 10, 5}, u"a"_s);
        b.addText(u"Memo2"_s, {0, 0, 10, 5}, u"b"_s);
        // Counts up to the first number not taken. Band names are taken into account too, as the
        // next check shows.
        QCOMPARE(t.uniqueName(u"Memo"_s), u"Memo3"_s);
        QCOMPARE(t.uniqueName(u"MasterData"_s), u"MasterData2"_s);
        QCOMPARE(t.object(u"MEMO2"_s), b.objects[1].get());
        QCOMPARE(t.bandOf(b.objects[1].get()), &b);

        // Copying a template copies its objects as well. If the copies shared them, the edit below
        // would change the original's text.
        Template copy = t;
        copy.object(u"Memo1"_s)->setProp(u"text"_s, u"değişti"_s);
        QCOMPARE(static_cast<TextObject *>(t.object(u"Memo1"_s))->text, u"a"_s);

        QVERIFY_THROWS_EXCEPTION(ReportError, b.objects[0]->setProp(u"fontSize"_s, u"büyük"_s));
        // An unknown property name throws, just as a value of the wrong kind does above and an
        // invalid object name does below.
        QVERIFY_THROWS_EXCEPTION(ReportError, b.objects[0]->setProp(u"renk"_s, u"1"_s));
        QVERIFY_THROWS_EXCEPTION(ReportError, b.objects[0]->setProp(u"name"_s, u"1 ad"_s));
        // A decimal comma is accepted, so 12,5 is read as 12.5.
        b.objects[0]->setProp(u"left"_s, u"12,5"_s);
        QCOMPARE(b.objects[0]->rect.left(), 12.5);

        // Pages: standard sizes turn with the orientation, custom ones keep their sides.
        PageSetup page;
        page.setProp(u"paper"_s, u"A5"_s);
        page.setProp(u"orientation"_s, u"landscape"_s);
        QCOMPARE(page.sizeMm(), QSizeF(210, 148));
        // Setting a side switches the paper to Custom and keeps the other side as it stands. The
        // turned A5 is 210 x 148, so the result is 210 x 40, and the landscape setting does not
        // turn it again.
        page.setProp(u"height"_s, u"40"_s);
        QCOMPARE(page.paper, Paper::Custom);
        QCOMPARE(page.sizeMm(), QSizeF(210, 40));
    }
};

// The test class is declared in a .cpp, so its generated moc code has to be included below, after
// the class.
QTEST_MAIN(TestReportTemplate)
#include "tst_reporttemplate.moc"
