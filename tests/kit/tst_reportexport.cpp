// Prepared reports written out: PDF (with the Turkish text and the font in
// it), the printer, JPEG pages, HTML and .xlsx cells.
#include "kit/db/memtable.h"
#include "kit/report/exporters.h"
#include "kit/report/report.h"
#include "kit/report/reporterror.h"
#include "kit/text/money.h"
#include "kit/ui/reportwindows.h"

#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <zip.h>

using namespace kit;
using namespace kit::report;
using namespace Qt::StringLiterals;

namespace {

// Ş, İ, Ğ, ğ, ş and ı lie outside Latin-1, so an export that narrows its text to one byte per
// letter cannot return this string unchanged.
const QString turkish = u"ŞİŞLİ ÇAĞLAYAN ığüşöç Ğ"_s;

// Two pages: a title, column heads, 40 lines of code / name / amount, a total.
struct Fixture {
    // Declared before `report` on purpose: the report is handed `&rows`, and members are destroyed
    // in reverse order, so the table outlives the report that points to it.
    MemTable rows{u"r"_s, {{u"KOD"_s, FieldType::String, 10}, {u"AD"_s, FieldType::String, 40}, {u"TUTAR"_s, FieldType::Money}}};
    Report report;

    // Fills the table and sets up the template, but prepares nothing. The tests call an export or
    // print straight away and rely on that call to lay out the pages.
    Fixture()
    {
        rows.open();
        // Forty bands of 8 mm need 320 mm, more than the 297 mm of an A4 page, so the list has to
        // break onto a second page. Changing the count also changes the expected totals and page
        // counts in the tests.
        for (int i = 1; i <= 40; ++i) {
            rows.append();
            // Padded to two digits with zeros, so the first row reads K01 and the last K40. The
            // spreadsheet test looks for K01 and counts the cells starting with K.
            rows.fieldByName(u"KOD"_s).setValue(u"K%1"_s.arg(i, 2, 10, QChar(u'0')));
            rows.fieldByName(u"AD"_s).setValue(i == 1 ? turkish : u"Satır %1"_s.arg(i));
            // Row i holds i × 1234.5, so row 40 is 49380 and the whole column adds up to 1234.5 ×
            // 820 = 1012290.
            rows.fieldByName(u"TUTAR"_s).setValue(QVariant::fromValue(Money::fromString(u"1234.5"_s) * i));
            rows.post();
        }
        Template t;
        t.title = u"Dışa Aktarım"_s;
        auto &title = t.addBand(BandType::ReportTitle, u"Title"_s, 25);
        // The characters `<&>` are there for the HTML test, which expects them escaped, while the
        // PDF must show them as they are.
        title.addText(u"Memo1"_s, {0, 0, 120, 8}, u"LİSTE <&>"_s).setFontSize(14).setBold();
        // The last digit is a valid EAN-13 check digit: weighting the first twelve digits 1, 3, 1,
        // 3 and so on gives 89, and 1 brings it to 90.
        title.addBarcode(u"Barcode1"_s, {140, 0, 40, 15}, BarcodeType::Ean13, u"4006381333931"_s);
        // The JPEG test samples a pixel inside this bar, so its place, height and colour are tied
        // to the numbers there.
        title.addRect(u"Shape1"_s, {0, 20, 190, 4}).fill = QColor(u"#dddddd"_s);
        auto &head = t.addBand(BandType::PageHeader, u"Head"_s, 8);
        head.addText(u"H1"_s, {0, 0, 30, 6}, u"Kod"_s).setBold();
        head.addText(u"H2"_s, {30, 0, 100, 6}, u"Adı"_s).setBold();
        head.addText(u"H3"_s, {130, 0, 60, 6}, u"Tutar"_s).setBold().setAlign(HAlign::Right);
        // The name must match the one given to `setDataset` at the end and the prefix in
        // `[r.KOD]`, or the band has no rows to walk.
        auto &md = t.addBand(BandType::MasterData, u"MD"_s, 8).setDataset(u"r"_s);
        md.addText(u"C1"_s, {0, 0, 30, 6}, u"[r.KOD]"_s);
        md.addText(u"C2"_s, {30, 0, 100, 6}, u"[r.AD]"_s);
        md.addText(u"C3"_s, {130, 0, 60, 6}, u"[r.TUTAR]"_s).setNumberFormat(u",0.00"_s).setAlign(HAlign::Right);
        md.addLine(u"L1"_s, {0, 7}, {190, 7});
        // The total shares its left edge, 130 mm, with the amounts above. The spreadsheet test
        // therefore finds it in column C and counts it along with them.
        t.addBand(BandType::Summary, u"Sum"_s, 8).addText(u"S1"_s, {130, 0, 60, 6}, u"[SUM(<r.TUTAR>)]"_s).setNumberFormat(u",0.00"_s);
        t.addBand(BandType::PageFooter, u"Foot"_s, 6).addText(u"F1"_s, {0, 0, 60, 5}, u"Sayfa [Page#] / [TotalPages#]"_s);
        report.setTemplate(t);
        report.setDataset(u"r"_s, &rows);
    }
};

// The final `-` sends the text to standard output, with a form feed closing each page, which is
// how the tests count pages. If the tool cannot start, the result is empty, so callers look for it
// with `findExecutable` first.
QString pdfText(const QString &pdf)
{
    QProcess p;
    p.start(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Returns one archive entry unpacked, or an empty array when the archive does not open or has no
// such entry. The XML readers then simply see no elements.
QByteArray zipEntry(const QString &file, const char *name)
{
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(file).constData(), ZIP_RDONLY, &err);
    if (!z) return {};
    QByteArray out;
    zip_stat_t st;
    if (zip_stat(z, name, 0, &st) == 0) {
        if (zip_file_t *f = zip_fopen(z, name, 0)) {
            out.resize(qsizetype(st.size));
            // `zip_fread` gives -1 on failure, which the `max` turns into 0. The second resize
            // cuts the buffer down to the bytes that really arrived.
            out.resize(qsizetype(std::max<zip_int64_t>(0, zip_fread(f, out.data(), st.size))));
            zip_fclose(f);
        }
    }
    zip_close(z);
    return out;
}

// `number` is true when the value stood in the cell itself, and stays false for text looked up
// among the shared strings.
struct Cell {
    QString text;
    bool number = false;
};

// The first sheet as cell reference → value, shared strings resolved.
QMap<QString, Cell> readSheet(const QString &file)
{
    // Cells refer to shared strings by position, so each `si` element must add one entry, even an
    // empty one, or the later indexes shift.
    QStringList shared;
    QXmlStreamReader ss(zipEntry(file, "xl/sharedStrings.xml"));
    while (!ss.atEnd()) {
        ss.readNext();
        if (ss.isStartElement() && ss.name() == u"si") {
            QString s;
            // One `si` may hold several `t` runs when the text has mixed formatting, so the runs
            // are joined. The `atEnd` test stops the loop on cut-off XML.
            while (!(ss.isEndElement() && ss.name() == u"si") && !ss.atEnd()) {
                ss.readNext();
                if (ss.isStartElement() && ss.name() == u"t") s += ss.readElementText();
            }
            shared << s;
        }
    }
    QMap<QString, Cell> cells;
    QXmlStreamReader x(zipEntry(file, "xl/worksheets/sheet1.xml"));
    QString ref, type;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == u"c") {
            // The reference and type belong to the `c` element, while the value comes in a nested
            // `v`, so both are kept until that element is reached. A cell without `v` gets no
            // entry.
            ref = x.attributes().value(u"r"_s).toString();
            type = x.attributes().value(u"t"_s).toString();
        } else if (x.isStartElement() && x.name() == u"v") {
            const QString v = x.readElementText();
            // Type `s` means the value is an index: 3 stands for the fourth shared string. An
            // index past the end gives an empty text instead of failing.
            cells[ref] = type == u"s" ? Cell{shared.value(v.toInt())} : Cell{v, true};
        }
    }
    return cells;
}

} // namespace

// Each test builds its own Fixture, but all write into one temporary folder, so the file names
// must stay different between tests.
class TestReportExport : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void pdfCarriesTheTurkishTextAndItsFont()
    {
        Fixture f;
        const QString pdf = m_dir.filePath(u"rapor.pdf"_s);
        f.report.exportPdf(pdf);
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.startsWith("%PDF-"));
        // The font program is in the file: text shows wherever it is opened.
        QVERIFY(bytes.contains("/FontFile2"));
        QVERIFY(bytes.contains("DejaVuSans"));
        QCOMPARE(f.report.preparedReport().pageCount(), 2);
        // The checks above need no outside tool and have already run. Only the reading of the text
        // is skipped.
        if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty()) QSKIP("pdftotext is not installed");
        const QString text = pdfText(pdf);
        QVERIFY2(text.contains(turkish), qPrintable(text.left(400)));
        QVERIFY(text.contains(u"LİSTE <&>"_s));
        QVERIFY(text.contains(u"49.380,00"_s));   // 40 × 1234,5
        QVERIFY(text.contains(u"Sayfa 2 / 2"_s));
        QCOMPARE(text.count(u'\f'), 2);
    }

    void printerGetsEveryPageOrTheRangeAsked()
    {
        Fixture f;
        const QString out = m_dir.filePath(u"yazici.pdf"_s);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(out);
        kit::report::print(f.report, printer);
        // A rough check that something was drawn, made before the possible skip so that it also
        // counts on machines without pdftotext.
        QVERIFY(QFileInfo(out).size() > 1000);
        if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty()) QSKIP("pdftotext is not installed");
        QCOMPARE(pdfText(out).count(u'\f'), 2);

        const QString second = m_dir.filePath(u"ikinci.pdf"_s);
        QPrinter one(QPrinter::HighResolution);
        one.setOutputFormat(QPrinter::PdfFormat);
        one.setOutputFileName(second);
        one.setPrintRange(QPrinter::PageRange);
        // Pages count from 1 and both ends are included, so 2 to 2 is one page.
        one.setFromTo(2, 2);
        kit::report::print(f.report, one);
        const QString text = pdfText(second);
        QCOMPARE(text.count(u'\f'), 1);
        // The footer still says 2 of 2: page numbers come from the whole report, not from the
        // range printed. The title is missing because it stands on page 1.
        QVERIFY(text.contains(u"Sayfa 2 / 2"_s));
        QVERIFY(!text.contains(u"LİSTE"_s));
    }

    void jpegWritesOnePicturePerPage_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QStringList>("files");
        // A trailing slash means a folder, and the exporter picks the page names. None of the
        // folders in these rows exists beforehand, so the export has to create them.
        QTest::newRow("folder") << u"resimler/"_s << QStringList{u"resimler/sayfa_1.jpg"_s, u"resimler/sayfa_2.jpg"_s};
        QTest::newRow("pattern") << u"desen/s%1.jpeg"_s << QStringList{u"desen/s1.jpeg"_s, u"desen/s2.jpeg"_s};
        // A plain file name goes to the first page unchanged. Later pages get their number before
        // the extension, whose letter case is kept.
        QTest::newRow("file name") << u"Servisler/12345.JPEG"_s << QStringList{u"Servisler/12345.JPEG"_s, u"Servisler/12345_2.JPEG"_s};
        QTest::newRow("backslashes") << u"ters\\servis.jpg"_s << QStringList{u"ters/servis.jpg"_s, u"ters/servis_2.jpg"_s};
    }
    void jpegWritesOnePicturePerPage()
    {
        QFETCH(QString, target);
        QFETCH(QStringList, files);
        Fixture f;
        const QStringList written = f.report.exportJpeg(m_dir.path() + u'/' + target, 100);
        QStringList expected;
        for (const QString &file : files) expected << m_dir.path() + u'/' + file;
        // Compared as exact strings and in page order, so the returned list must already have
        // forward slashes in place of backslashes.
        QCOMPARE(written, expected);
        QImage first, second;
        QVERIFY(first.load(written[0], "JPEG"));
        QVERIFY(second.load(written[1], "JPEG"));
        // 210 mm / 25.4 × 100 = 826.8 and 297 mm / 25.4 × 100 = 1169.3, rounded to whole pixels.
        QCOMPARE(first.size(), QSize(827, 1169));   // A4 at 100 dpi
        QVERIFY(first != second);
        // Something is drawn: the title's grey bar at 20 mm, ink in the heads.
        const QColor bar = first.pixelColor(500, int(32.0 / 25.4 * 100));
        // The fill #dddddd has lightness 221. The range leaves room for JPEG losses yet shuts out
        // white paper at 255.
        QVERIFY2(bar.lightness() < 240 && bar.lightness() > 180, qPrintable(bar.name()));
    }

    void htmlHoldsPagesTextsAndBarcodes()
    {
        Fixture f;
        const QString html = m_dir.filePath(u"rapor.html"_s);
        f.report.exportHtml(html);
        QFile file(html);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        QCOMPARE(text.count(u"<div class=\"page\""_s), 2);
        QVERIFY(text.contains(turkish));
        QVERIFY(text.contains(u"LİSTE &lt;&amp;&gt;"_s));
        // The surrounding `>` and `<` require the digits to be text of an element, not merely an
        // attribute value.
        QVERIFY(text.contains(u">4006381333931<"_s));
        QVERIFY(text.contains(u"width:210.00mm;height:297.00mm"_s));
        QVERIFY(text.contains(u"<svg"_s));
        QVERIFY(text.contains(u"Sayfa 2 / 2"_s));
    }

    void xlsxLaysTextsIntoCells()
    {
        Fixture f;
        const QString xlsx = m_dir.filePath(u"rapor.xlsx"_s);
        f.report.exportXlsx(xlsx);
        const QMap<QString, Cell> cells = readSheet(xlsx);
        QVERIFY(!cells.isEmpty());
        // Find the head row: "Kod" and "Adı" and "Tutar" side by side.
        int headRowNumber = 0;
        for (auto it = cells.cbegin(); it != cells.cend(); ++it) {
            // Dropping the one column letter turns A12 into 12. The map sorts its keys as text,
            // A10 before A2, so the topmost head is found by comparing row numbers, not by taking
            // the first hit.
            const int row = it.key().mid(1).toInt();
            if (it->text == u"Kod" && it.key().startsWith(u'A') && (headRowNumber == 0 || row < headRowNumber))
                headRowNumber = row;
        }
        QVERIFY(headRowNumber > 0);
        const QString headRow = QString::number(headRowNumber);
        QCOMPARE(cells.value(u"B"_s + headRow).text, u"Adı"_s);
        QCOMPARE(cells.value(u"C"_s + headRow).text, u"Tutar"_s);
        const QString first = QString::number(headRow.toInt() + 1);
        QCOMPARE(cells.value(u"A"_s + first).text, u"K01"_s);
        QCOMPARE(cells.value(u"B"_s + first).text, turkish);
        QVERIFY(cells.value(u"C"_s + first).number);
        QCOMPARE(cells.value(u"C"_s + first).text.toDouble(), 1234.5);
        // Every line of both pages is there, amounts as numbers.
        int lines = 0;
        double total = 0;
        for (auto it = cells.cbegin(); it != cells.cend(); ++it) {
            // The head `Kod` starts with K as well and must be left out, or the count would exceed
            // the 40 codes.
            if (it.key().startsWith(u'A') && it->text.startsWith(u'K') && it->text != u"Kod") ++lines;
            if (it.key().startsWith(u'C') && it->number) total += it->text.toDouble();
        }
        QCOMPARE(lines, 40);
        // 1 + 2 + … + 40 = 820, so the lines give 1012290 and the summary cell adds the same
        // again: 2024580 in all.
        QCOMPARE(total, 1234.5 * 820 * 2);   // the lines and their sum
    }

    void unwritableTargetsAreReported()
    {
        Fixture f;
        const QString blocker = m_dir.filePath(u"dosya.txt"_s);
        QFile b(blocker);
        QVERIFY(b.open(QIODevice::WriteOnly));
        b.close();
        // A path that runs through an ordinary file cannot be created whatever rights the user
        // has, so the failure does not depend on permissions.
        const QString target = blocker + u"/alt/rapor"_s;
        QVERIFY_THROWS_EXCEPTION(ReportError, f.report.exportPdf(target + u".pdf"_s));
        QVERIFY_THROWS_EXCEPTION(ReportError, f.report.exportHtml(target + u".html"_s));
        QVERIFY_THROWS_EXCEPTION(ReportError, f.report.exportXlsx(target + u".xlsx"_s));
        QVERIFY_THROWS_EXCEPTION(ReportError, f.report.exportJpeg(target + u".jpg"_s));
        // `QVERIFY_THROWS_EXCEPTION` does not hand over the exception, so the export is run once
        // more to read its message, which must name the path.
        try {
            f.report.exportPdf(target + u".pdf"_s);
        } catch (const ReportError &e) {
            QVERIFY2(e.message().contains(blocker), qPrintable(e.message()));
        }
    }
};

// The `Q_OBJECT` class lives in a .cpp file, so the moc output has to be included here, after the
// class is defined.
QTEST_MAIN(TestReportExport)
#include "tst_reportexport.moc"
