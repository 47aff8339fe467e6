// List exports: every row of a grid to .xlsx, HTML and XML, read back.
#include "kit/db/memtable.h"
#include "kit/text/money.h"
#include "kit/text/numbers.h"
#include "kit/ui/grid.h"
#include "kit/ui/gonderyolform.h"
#include "kit/ui/gridexport.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <zip.h>

#include <cmath>

using namespace kit;

namespace {

// One member of a zip file, or an empty array when it is missing.
QByteArray unzipMember(const QString &zipPath, const char *member)
{
    // Every failure gives an empty array: the archive won't open, the member is absent, or the
    // read returns -1. Callers parse that as an empty document, so a missing member surfaces as
    // missing cells or formats.
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY, &err);
    if (!z) return {};
    QByteArray out;
    zip_stat_t st;
    if (zip_stat(z, member, 0, &st) == 0) {
        if (zip_file_t *f = zip_fopen(z, member, 0)) {
            // The buffer takes the member's uncompressed size first, then shrinks to the bytes
            // zip_fread really delivered, so a short read leaves no padding behind for the XML
            // parser to trip over.
            out.resize(qsizetype(st.size));
            const zip_int64_t n = zip_fread(f, out.data(), st.size);
            out.resize(n < 0 ? 0 : qsizetype(n));
            zip_fclose(f);
        }
    }
    zip_close(z);
    return out;
}

// One worksheet cell as the tests see it. A default-constructed Cell has an empty type, which
// isNumberCell accepts, so a lookup of an absent reference passes as a number until its value is
// checked too.
struct Cell {
    QString type;  // the t attribute: "", "n", "s", "inlineStr", "str", "b"
    QString value; // <v> or the inline text
    int style = 0;
};

// The cells of a worksheet by reference ("A1"), strings resolved.
QMap<QString, Cell> readSheet(const QString &xlsx)
{
    // Shared strings go by position: a cell of type "s" with value 3 means the fourth entry. One
    // entry is added per t element, so the positions agree only while each shared string has a
    // single t.
    QStringList shared;
    QXmlStreamReader ss(unzipMember(xlsx, "xl/sharedStrings.xml"));
    // An empty document puts the reader into its error state on the first readNext, which also
    // makes atEnd true. A workbook without shared strings therefore just leaves the list empty.
    while (!ss.atEnd())
        if (ss.readNext() == QXmlStreamReader::StartElement && ss.name() == QLatin1String("t")) shared << ss.readElementText();

    QMap<QString, Cell> cells;
    QXmlStreamReader x(unzipMember(xlsx, "xl/worksheets/sheet1.xml"));
    QString ref;
    Cell cell;
    while (!x.atEnd()) {
        const auto tok = x.readNext();
        if (tok == QXmlStreamReader::StartElement) {
            if (x.name() == QLatin1String("c")) {
                ref = x.attributes().value(QLatin1String("r")).toString();
                // The whole cell is replaced at each opening c tag, so a cell without a value
                // can't inherit the previous one's. A missing s attribute converts to 0, the
                // default style.
                cell = Cell{x.attributes().value(QLatin1String("t")).toString(), {},
                            x.attributes().value(QLatin1String("s")).toInt()};
            } else if (x.name() == QLatin1String("v") || x.name() == QLatin1String("t")) {
                cell.value = x.readElementText();
                // The number read from v is only an index here, swapped for its string. An index
                // outside the list gives an empty string rather than a crash.
                if (cell.type == QLatin1String("s")) cell.value = shared.value(cell.value.toInt());
            }
        } else if (tok == QXmlStreamReader::EndElement && x.name() == QLatin1String("c")) {
            // The cell is stored at its closing tag, once its value has been seen. A c element
            // without a value still gets an entry, so contains() is false only where the sheet has
            // no c element at all.
            cells.insert(ref, cell);
        }
    }
    return cells;
}

// The number formats of the workbook's cell styles, by style index.
QStringList styleFormats(const QString &xlsx)
{
    // Built-in format ids aren't spelled out in styles.xml, so the two known here are seeded by
    // hand. A style using another built-in id comes back as an empty string.
    QMap<int, QString> custom{{0, "General"}, {14, "m/d/yyyy"}};
    QStringList byStyle;
    QXmlStreamReader x(unzipMember(xlsx, "xl/styles.xml"));
    // Style sheets also hold xf elements under cellStyleXfs. A cell's s attribute counts only
    // those inside cellXfs, so without this flag the indices would shift. The lookup also relies
    // on numFmt elements coming before cellXfs, as the format orders them.
    bool inCellXfs = false;
    while (!x.atEnd()) {
        const auto tok = x.readNext();
        if (tok == QXmlStreamReader::StartElement) {
            if (x.name() == QLatin1String("numFmt"))
                custom.insert(x.attributes().value(QLatin1String("numFmtId")).toInt(),
                              x.attributes().value(QLatin1String("formatCode")).toString());
            else if (x.name() == QLatin1String("cellXfs"))
                inCellXfs = true;
            else if (inCellXfs && x.name() == QLatin1String("xf"))
                byStyle << custom.value(x.attributes().value(QLatin1String("numFmtId")).toInt());
        } else if (tok == QXmlStreamReader::EndElement && x.name() == QLatin1String("cellXfs")) {
            inCellXfs = false;
        }
    }
    return byStyle;
}

// The rows of an HTML export's body, each as its cells' texts.
QList<QStringList> htmlRows(const QString &file)
{
    QFile f(file);
    // Failure to open and malformed markup both give an empty list, so a caller that checks the
    // row count first notices either one.
    if (!f.open(QIODevice::ReadOnly)) return {};
    QXmlStreamReader x(&f);
    QList<QStringList> rows;
    bool body = false;
    while (!x.atEnd()) {
        const auto tok = x.readNext();
        // The end of the body is handled before the next line skips everything but start tags.
        // After it, footer rows no longer count as body rows.
        if (tok == QXmlStreamReader::EndElement && x.name() == QLatin1String("tbody")) body = false;
        if (tok != QXmlStreamReader::StartElement) continue;
        if (x.name() == QLatin1String("tbody")) body = true;
        else if (body && x.name() == QLatin1String("tr")) rows.append(QStringList());
        else if (body && x.name() == QLatin1String("td")) rows.last() << x.readElementText();
    }
    // The reader stops at the first error and would leave a plausible partial list, so that list
    // is dropped. A td with nested elements counts as an error too, because readElementText
    // accepts text only.
    return x.hasError() ? QList<QStringList>() : rows;
}

// The rows of an XML export, each as its cells' values and shown texts.
QList<QStringList> xmlRows(const QString &file, QList<QStringList> *texts)
{
    // The returned values and the texts grow in step, so rows[i][k] and (*texts)[i][k] describe
    // the same cell. The caller passes a non-null, empty list; on a parse error the result is
    // empty while texts keeps what was read so far.
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QXmlStreamReader x(&f);
    QList<QStringList> rows;
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement) continue;
        // Footer cells use the same cell element as the rows. Reading on would append them to the
        // last row, so the loop ends here, and the error check below covers only what came before
        // the summary.
        if (x.name() == QLatin1String("summary")) break;
        if (x.name() == QLatin1String("row")) {
            rows.append(QStringList());
            texts->append(QStringList());
        } else if (x.name() == QLatin1String("cell") && !rows.isEmpty()) {
            // The attribute has to be taken before readElementText, which moves the reader on to
            // the closing tag, where no attributes are left.
            texts->last() << x.attributes().value(QLatin1String("text")).toString();
            rows.last() << x.readElementText();
        }
    }
    return x.hasError() ? QList<QStringList>() : rows;
}

// A worksheet cell without a t attribute is numeric by default, so an empty type counts as a
// number.
bool isNumberCell(const Cell &c) { return c.type.isEmpty() || c.type == QLatin1String("n"); }
// Text may sit in the shared table, inside the cell, or be the cached result of a formula ("str").
// A test that forbids formulas has to rule out the last one itself.
bool isTextCell(const Cell &c)
{
    return c.type == QLatin1String("s") || c.type == QLatin1String("inlineStr") || c.type == QLatin1String("str");
}

} // namespace

// Exports a freshly built grid in each test and checks the result by parsing the file with the
// readers above, or with a loop of its own where it needs more detail. The expected figures all
// derive from the rows build() makes, so changing that data means recomputing them. The temporary
// directory is shared by all tests, so files from earlier ones are still there when a later one
// runs.
class TestExport : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<MemTable> m_table;
    // Declared after the table and so destroyed before it, since members go in reverse order and
    // the grid refers to the table as its dataset.
    std::unique_ptr<Grid> m_grid;

    // A list of 150 rows (more than a screen) with a hidden column, formats
    // and a footer sum; row 1 carries the Turkish text and the odd values.
    void build()
    {
        m_table = std::make_unique<MemTable>(
            QStringLiteral("t"),
            std::vector<FieldDef>{{QStringLiteral("KOD"), FieldType::String, 10, {}},
                                  {QStringLiteral("AD"), FieldType::String, 40, {}},
                                  {QStringLiteral("GIZLI"), FieldType::String, 10, {}},
                                  {QStringLiteral("DURUM"), FieldType::String, 10, {}},
                                  {QStringLiteral("TUTAR"), FieldType::Money, 0, {}},
                                  {QStringLiteral("ADET"), FieldType::Integer, 0, {}},
                                  {QStringLiteral("TARIH"), FieldType::Date, 0, {}}});
        // The reference is taken after the new table is in place; one taken earlier would point at
        // the table of the previous test.
        MemTable &t = *m_table;
        t.open();
        for (int i = 1; i <= 150; ++i) {
            t.append();
            // Zero padding to three digits gives K001 to K150, so the text order equals the
            // numeric order and the filter text K00 picks out exactly the first nine rows.
            t["KOD"].setValue(QStringLiteral("K%1").arg(i, 3, 10, QLatin1Char('0')));
            // Row 1 mixes Turkish letters with the characters that XML and HTML must escape, so a
            // missing escape or a wrong encoding shows up in a single comparison.
            t["AD"].setValue(i == 1 ? QStringLiteral("Çağrı Şimşek <&> \"İĞÜ\"") : QStringLiteral("Müşteri %1").arg(i));
            t["GIZLI"].setValue(QStringLiteral("sır%1").arg(i));
            // Rows divisible by 3 are Pasif, the others Aktif. Among the first nine that makes
            // three (3, 6, 9) against six.
            t["DURUM"].setValue(i % 3 ? QStringLiteral("Aktif") : QStringLiteral("Pasif"));
            // Row 2 gets no amount and stays null. Row 1 holds 1234.5, and each other row its own
            // number, which fixes the total at 1234.5 + 11322 = 12556.5.
            if (i != 2) t["TUTAR"].setValue(QVariant::fromValue(i == 1 ? Money::fromString(u"1234.5") : Money(i)));
            t["ADET"].setValue(i);
            t["TARIH"].setValue(QDate(2024, 3, 15).addDays(i - 1));
            t.post();
        }
        t.first();
        m_grid = std::make_unique<Grid>();
        Grid &g = *m_grid;
        g.setObjectName(QStringLiteral("exportGrid"));
        g.setDataset(&t);
        g.addColumn(QStringLiteral("KOD"), QStringLiteral("Kod"));
        g.addColumn(QStringLiteral("AD"), QStringLiteral("Müşteri Adı"));
        // The hidden column's values all start with the same word, so one prefix check over all
        // the cells reveals whether it leaked into a file.
        g.addColumn(QStringLiteral("GIZLI"), QStringLiteral("Gizli"), false);
        g.addColumn(QStringLiteral("DURUM"), QStringLiteral("Durum"));
        g.addColumn(QStringLiteral("TUTAR"), QStringLiteral("Tutar"));
        g.addColumn(QStringLiteral("ADET"), QStringLiteral("Adet"));
        g.addColumn(QStringLiteral("TARIH"), QStringLiteral("Tarih"));
        // The rows show the currency and the footer pattern below does not. That is why the tests
        // expect "1.234,50 TL" in a row but "12.556,50" in the footer.
        g.setDisplayFormat(QStringLiteral("TUTAR"), QStringLiteral(",0.00 TL"));
        g.setSummary(QStringLiteral("TUTAR"), SummaryKind::Sum, QStringLiteral(",0.00"));
        g.resize(500, 200); // a few lines on screen; the file gets them all
    }

private slots:
    // Qt Test calls init before every test function and again before every data row, so edits,
    // filters, groupings and sort orders made by one case don't reach the next.
    void init() { build(); }

    void filePathOfAKind_data()
    {
        QTest::addColumn<QString>("path");
        // The kind travels through the data table as a plain int and is cast back in the test,
        // which spares registering the enum as a meta type.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("expected");
        QTest::newRow("xls becomes xlsx") << "/d/MusteriListe.xls" << int(ExportKind::Xlsx) << "/d/MusteriListe.xlsx";
        // Only the missing x is added and the rest keeps its case, so .XLS turns into .XLSx rather
        // than .xlsx.
        QTest::newRow("upper case XLS") << "/d/A.XLS" << int(ExportKind::Xlsx) << "/d/A.XLSx";
        QTest::newRow("xlsx stays") << "/d/a.xlsx" << int(ExportKind::Xlsx) << "/d/a.xlsx";
        QTest::newRow("html stays") << "/d/MusteriListe.html" << int(ExportKind::Html) << "/d/MusteriListe.html";
        QTest::newRow("xml stays") << "/d/SatısListesi.xml" << int(ExportKind::Xml) << "/d/SatısListesi.xml";
        // The suffix changes only when a workbook is written; for another kind the caller's name
        // stands, even one ending in .xls.
        QTest::newRow("xls for html stays") << "/d/a.xls" << int(ExportKind::Html) << "/d/a.xls";
    }

    void filePathOfAKind()
    {
        QFETCH(QString, path);
        QFETCH(int, kind);
        QFETCH(QString, expected);
        QCOMPARE(exportFilePath(path, ExportKind(kind)), expected);
    }

    void excelFormats_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("expected");
        // The leading comma of a pattern asks for grouping, which a spreadsheet spells #,##0. Bare
        // text such as the currency has to be quoted, its leading space included.
        QTest::newRow("money with currency") << ",0.00 TL" << "#,##0.00\" TL\"";
        QTest::newRow("plain grouping") << ",0.00" << "#,##0.00";
        QTest::newRow("three sections") << ",0.00;-,0.00;0" << "#,##0.00;-#,##0.00;0";
        // A spreadsheet shows nothing for a section left empty, so negative amounts would vanish.
        // The expected result repeats the positive section with a minus instead, and turns single
        // quotes into double ones.
        QTest::newRow("empty negative section keeps the minus") << ",0.00;;'sıfır'" << "#,##0.00;-#,##0.00;\"sıfır\"";
        QTest::newRow("whole numbers") << "0" << "0";
        QTest::newRow("optional decimals") << "0.##" << "0.##";
        QTest::newRow("currency before") << "'TL '#,##0.0" << "\"TL \"#,##0.0";
        QTest::newRow("no pattern") << "" << "General";
    }

    void excelFormats()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, expected);
        QCOMPARE(excelNumberFormat(pattern), expected);
    }

    void xlsxKeepsNativeCellTypes()
    {
        const QString asked = m_dir.filePath(QStringLiteral("MusteriListe.xls"));
        QString error;
        QVERIFY2(exportGrid(*m_grid, asked, ExportKind::Xlsx, &error), qPrintable(error));
        const QString file = m_dir.filePath(QStringLiteral("MusteriListe.xlsx"));
        QVERIFY(QFile::exists(file));
        // The export writes to the corrected name only; nothing may appear under the .xls name
        // that was asked for.
        QVERIFY(!QFile::exists(asked));

        // The map is const, so operator[] returns a default Cell for an absent reference without
        // inserting it. The contains() checks further down depend on that.
        const QMap<QString, Cell> cells = readSheet(file);
        const QStringList formats = styleFormats(file);
        QVERIFY(!cells.isEmpty());
        // Captions of the shown columns only, in order: A Kod, B Müşteri Adı, C Durum, D Tutar, E Adet, F Tarih.
        QCOMPARE(cells["A1"].value, QStringLiteral("Kod"));
        QCOMPARE(cells["B1"].value, QStringLiteral("Müşteri Adı"));
        QCOMPARE(cells["C1"].value, QStringLiteral("Durum"));
        QCOMPARE(cells["F1"].value, QStringLiteral("Tarih"));
        // Six columns are shown, so a seventh caption would mean the hidden one was written as
        // well.
        QVERIFY(!cells.contains("G1"));
        for (const Cell &c : cells) QVERIFY(!c.value.startsWith(QStringLiteral("sır")));
        // Text as text, Turkish intact.
        QVERIFY(isTextCell(cells["B2"]));
        QCOMPARE(cells["B2"].value, QStringLiteral("Çağrı Şimşek <&> \"İĞÜ\""));
        // Numbers as numbers with their format.
        QVERIFY(isNumberCell(cells["D2"]));
        QCOMPARE(cells["D2"].value.toDouble(), 1234.5);
        QCOMPARE(formats.value(cells["D2"].style), QStringLiteral("#,##0.00\" TL\""));
        QVERIFY(isNumberCell(cells["E2"]));
        QCOMPARE(cells["E2"].value, QStringLiteral("1"));
        // Table row i sits on sheet row i + 1 below the captions, so D3 is the amount of row 2,
        // the one left null. No c element may exist for it, not even an empty one.
        QVERIFY2(!cells.contains("D3"), "a null amount is an empty cell");
        // Dates as dates: serial day numbers with a date format.
        QVERIFY(isNumberCell(cells["F2"]));
        // Spreadsheets count days, and 45366 is the serial number of 15 March 2024, the date of
        // row 1.
        QCOMPARE(cells["F2"].value.toDouble(), 45366.0); // 15.03.2024
        QCOMPARE(formats.value(cells["F2"].style), QStringLiteral("dd.mm.yyyy"));
        // Every row, not the page on screen, then the footer sum.
        QCOMPARE(cells["A151"].value, QStringLiteral("K150"));
        QVERIFY(isNumberCell(cells["D152"]));
        // 1 to 150 add up to 11325. The 1 goes because row 1 holds 1234.5 instead, the 2 because
        // row 2 is null, which leaves 11322 + 1234.5 = 12556.5.
        const double sum = 1234.5 + (150 * 151 / 2 - 1 - 2);
        QCOMPARE(cells["D152"].value.toDouble(), sum);
    }

    // An amount goes out as a number where the file's number keeps every
    // digit of it (15 significant digits), and as its exact text where it
    // would not: no digit of an amount is lost in the file.
    void xlsxKeepsEveryDigitOfAnAmount_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("number");
        QTest::newRow("the largest total a print shows") << "99999999999.99" << true;
        // Thirteen digits before the point and two after make exactly 15, the last length that
        // must still go out as a number.
        QTest::newRow("the largest amount of two decimals") << "-9223372036854.77" << true;
        QTest::newRow("a small price of six decimals") << "0.123456" << true;
        // Thirteen digits plus three make 16, one too many, so the cell has to switch to text.
        QTest::newRow("sixteen digits") << "1234567890123.456" << false;
        QTest::newRow("a large price of six decimals") << "-1234567890123.456789" << false;
    }
    void xlsxKeepsEveryDigitOfAnAmount()
    {
        QFETCH(QString, amount);
        QFETCH(bool, number);
        MemTable &t = *m_table;
        t.first();
        t.edit();
        // The amount replaces that of row 1, which lands in D2 below the captions.
        t["TUTAR"].setValue(QVariant::fromValue(Money::fromString(amount)));
        t.post();
        const QString file = m_dir.filePath(QStringLiteral("tutar.xlsx"));
        QString error;
        QVERIFY2(exportGrid(*m_grid, file, ExportKind::Xlsx, &error), qPrintable(error));
        const Cell cell = readSheet(file).value(QStringLiteral("D2"));
        QCOMPARE(isNumberCell(cell), number);
        // A number may be spelled in more than one way in the file, so the doubles are compared.
        // The text case has to match character for character, since keeping each digit is its
        // whole point.
        if (number) QCOMPARE(cell.value.toDouble(), amount.toDouble());
        else QCOMPARE(cell.value, amount);
    }

    void xlsxWritesGroupsExpandedAndOnlyTheFilter()
    {
        Grid &g = *m_grid;
        g.setColumnFilter(QStringLiteral("KOD"), QStringLiteral("K00")); // K001..K009
        g.groupBy(QStringLiteral("DURUM"));
        // The groups are closed on screen before the export, yet their rows are expected in the
        // file.
        g.collapseAll();
        const QString file = m_dir.filePath(QStringLiteral("grup.xlsx"));
        QString error;
        QVERIFY2(exportGrid(g, file, ExportKind::Xlsx, &error), qPrintable(error));
        const QMap<QString, Cell> cells = readSheet(file);
        // Aktif group (6 rows: 1,2,4,5,7,8) then Pasif (3: 3,6,9).
        QCOMPARE(cells["A2"].value, QStringLiteral("Durum : Aktif (6)"));
        QCOMPARE(cells["A3"].value, QStringLiteral("K001"));
        QCOMPARE(cells["A8"].value, QStringLiteral("K008"));
        QCOMPARE(cells["A9"].value, QStringLiteral("Durum : Pasif (3)"));
        QCOMPARE(cells["A12"].value, QStringLiteral("K009"));
        // One caption line, six rows under A2 and three under A9 end at row 12. Only column A is
        // checked here, because the footer figure belongs to column D.
        QVERIFY(!cells.contains("A13"));
        // A second export replaces the first.
        g.ungroup();
        // Ungrouping leaves the filter on. The group line is gone, so K001 moves up from A3 to A2,
        // which also proves that the old file's contents were replaced.
        QVERIFY(exportGrid(g, file, ExportKind::Xlsx, &error));
        QCOMPARE(readSheet(file)["A2"].value, QStringLiteral("K001"));
    }

    // The footer of a list as a spreadsheet: every figure a number whose
    // format shows it as the list's footer does (its decimals, its grouping),
    // whatever the footer's own pattern says: none, fewer decimals than its
    // column (as the invoice list's totals), its own, a count.
    void xlsxFooterFiguresShowAsTheFooter_data()
    {
        QTest::addColumn<QString>("display");   // the column's pattern
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("pattern");   // the footer's
        QTest::newRow("sum, no pattern") << ",0.00;-,0.00" << int(SummaryKind::Sum) << "";
        // The footer pattern has fewer decimals than the column, so the exported figure must be
        // the rounded one on screen, not the full 12556.5.
        QTest::newRow("sum, whole numbers of an amount column") << ",0.00;-,0.00" << int(SummaryKind::Sum) << "0";
        QTest::newRow("sum, its own pattern") << ",0.00;-,0.00" << int(SummaryKind::Sum) << ",0.00";
        QTest::newRow("sum, column without pattern") << "" << int(SummaryKind::Sum) << "";
        QTest::newRow("sum, whole numbers, column without pattern") << "" << int(SummaryKind::Sum) << "0";
        QTest::newRow("average") << ",0.00;-,0.00" << int(SummaryKind::Avg) << "";
        QTest::newRow("average, whole numbers") << ",0.00" << int(SummaryKind::Avg) << "0";
        QTest::newRow("count") << ",0.00;-,0.00" << int(SummaryKind::Count) << "";
        // Without a footer pattern the column's own applies, currency included, which is why the
        // test strips " TL" before parsing the shown text.
        QTest::newRow("largest") << ",0.00 TL" << int(SummaryKind::Max) << "";
    }
    void xlsxFooterFiguresShowAsTheFooter()
    {
        QFETCH(QString, display);
        QFETCH(int, kind);
        QFETCH(QString, pattern);
        Grid &g = *m_grid;
        g.setDisplayFormat(QStringLiteral("TUTAR"), display);
        g.setSummary(QStringLiteral("TUTAR"), SummaryKind(kind), pattern);
        const QString file = m_dir.filePath(QStringLiteral("FaturaListe.xlsx"));
        QString error;
        QVERIFY2(exportGrid(g, file, ExportKind::Xlsx, &error), qPrintable(error));
        const Cell foot = readSheet(file).value(QStringLiteral("D152"));
        // The empty-value check matters because an absent cell reads as a default Cell, which
        // passes for a number.
        QVERIFY2(isNumberCell(foot) && !foot.value.isEmpty(), qPrintable(foot.type + u':' + foot.value));
        // The figure the footer shows ("84,27" of an average of 84,271812).
        const QString shown = g.summaryText(QStringLiteral("TUTAR")).remove(QStringLiteral(" TL"));
        const ParsedNumber figure = parseNumber(shown);
        QVERIFY2(figure.ok(), qPrintable(shown));
        // The file must carry the figure as shown, already rounded. A full average of 84.2718…
        // hidden behind a two-decimal format would fail here.
        QCOMPARE(foot.value.toDouble(), figure.value.toDouble());

        // The footer's text: "12.556,50" is grouped with two decimals.
        const int comma = shown.indexOf(u',');
        // For "12.556,50" the size is 9 and the comma stands at index 6, so 9 - 6 - 1 = 2
        // decimals. Without a comma there are none.
        const int decimals = comma < 0 ? 0 : int(shown.size() - comma - 1);
        // The cell's format, its first section without quoted text: "#,##0.00".
        QString format = styleFormats(file).value(foot.style);
        QVERIFY2(!format.isEmpty() && format != u"General", qPrintable(format));
        // Quoted text is cut out first, because a point or comma inside it would be mistaken for
        // part of the number format.
        format = format.section(u';', 0, 0).remove(QRegularExpression(QStringLiteral("\"[^\"]*\"")));
        const int point = format.indexOf(u'.');
        // Both 0 and # stand for a decimal place, so "#,##0.00" counts 2. A format without a point
        // has none.
        const int formatDecimals = point < 0 ? 0 : int(format.mid(point + 1).count(QRegularExpression(QStringLiteral("[0#]"))));
        QCOMPARE(formatDecimals, decimals);
        // Below 1000 the shown text has no grouping point even if its pattern asks for one, so it
        // says nothing about the format and the comparison is left out.
        if (std::abs(foot.value.toDouble()) >= 1000) QCOMPARE(format.contains(u','), shown.contains(u'.'));
    }

    // Texts a user typed (a note, a name, a code) that a spreadsheet program
    // would run as a formula: every kind of file a list is sent to (each kind
    // the export dialog offers) is read back. A text file carries them as
    // text (with the spreadsheets' leading apostrophe), a workbook as text
    // cells, never formulas; an amount stays a number, its minus too.
    void typedTextNeverRunsInAnExport_data()
    {
        QTest::addColumn<int>("kind");
        QList<ExportKind> kinds;
        // Several export codes may share a kind, and each kind needs testing only once. Taking the
        // list from the dialog means a newly offered kind is tested without touching this
        // function.
        for (const Tgonderyolfrm::ExportCode &c : Tgonderyolfrm::exportCodes())
            if (!kinds.contains(c.kind)) kinds << c.kind;
        QVERIFY(!kinds.isEmpty());
        for (ExportKind k : kinds) QTest::addRow("kind %d", int(k)) << int(k);
    }
    void typedTextNeverRunsInAnExport()
    {
        QFETCH(int, kind);
        // The first six start with a character a spreadsheet may take for the start of a formula.
        // The last has - and = only in the middle and must come out unmarked.
        const QStringList typed{QStringLiteral("=perakende HYPERLINK(\"http://x\")"), QStringLiteral("+90 555 0000"),
                                QStringLiteral("-5 indirim"), QStringLiteral("@SUM(A1:A9)"), QStringLiteral("\t=1+1"),
                                QStringLiteral("\r=1+1"), QStringLiteral("Ali - Veli = 2")};
        MemTable &t = *m_table;
        t.first();
        for (const QString &text : typed) {
            t.edit();
            t["AD"].setValue(text);
            // Only the first text starts with =, so only row 1 gets the code "@kod" and the other
            // rows keep theirs. This checks that the protection isn't limited to the name column.
            t["KOD"].setValue(text.front() == u'=' ? QStringLiteral("@kod") : t["KOD"].asString());
            // A negative amount starts with a minus just like a risky text, but it must stay
            // unmarked, because it is a number.
            t["TUTAR"].setValue(QVariant::fromValue(Money::fromString(u"-1234.5")));
            t.post();
            t.next();
        }
        const QString file = m_dir.filePath(QStringLiteral("Liste.") + QString::number(kind));
        QString error;
        QVERIFY2(exportGrid(*m_grid, file, ExportKind(kind), &error), qPrintable(error));

        // What a spreadsheet shows for the typed text: text files mark it.
        const auto asText = [](const QString &s) {
            // The first character is tested before the carriage return is replaced, since a line
            // feed isn't in the set. XML readers turn a literal carriage return into a line feed,
            // hence the replacement: "\r=1+1" is expected as an apostrophe, a line feed and
            // "=1+1". The text must not be empty, because front() needs a character.
            const QString marked = QStringLiteral("=+-@\t\r").contains(s.front()) ? u'\'' + s : s;
            return QString(marked).replace(u'\r', u'\n');
        };
        // A workbook spells a carriage return as the escape its readers decode.
        const auto read = [](QString s) { return s.replace(QStringLiteral("_x000D_"), QStringLiteral("\r")).replace(u'\r', u'\n'); };
        // Positions among the shown columns: Kod, Müşteri Adı, Durum, Tutar. The hidden column
        // doesn't count.
        const int name = 1, amount = 3, code = 0;
        switch (ExportKind(kind)) {
        case ExportKind::Xlsx: {
            const QString path = exportFilePath(file, ExportKind::Xlsx);
            // The raw sheet is searched because readSheet ignores formula elements. A "<" typed by
            // a user is escaped in well-formed XML, so it can't cause a false hit.
            QVERIFY2(!unzipMember(path, "xl/worksheets/sheet1.xml").contains("<f"), "a formula in the workbook");
            const QMap<QString, Cell> cells = readSheet(path);
            for (int i = 0; i < typed.size(); ++i) {
                const Cell c = cells.value(QStringLiteral("B%1").arg(i + 2));
                // The type "str" marks the text result of a formula, so it is refused here
                // although isTextCell accepts it.
                QVERIFY2(isTextCell(c) && c.type != u"str", qPrintable(c.type));
                QCOMPARE(read(c.value), read(typed[i]));
                QVERIFY(isNumberCell(cells.value(QStringLiteral("D%1").arg(i + 2))));
            }
            QCOMPARE(cells.value(QStringLiteral("A2")).value, QStringLiteral("@kod"));
            break;
        }
        case ExportKind::Html: {
            const QList<QStringList> rows = htmlRows(file);
            // The count comes first: the reader returns an empty list on failure, and indexing
            // into that would abort the whole run instead of failing one test.
            QCOMPARE(rows.size(), 150);
            for (int i = 0; i < typed.size(); ++i) {
                QCOMPARE(read(rows[i][name]), asText(typed[i]));
                QCOMPARE(rows[i][amount], QStringLiteral("-1.234,50 TL"));
            }
            QCOMPARE(rows[0][code], QStringLiteral("'@kod"));
            break;
        }
        case ExportKind::Xml: {
            QList<QStringList> texts;
            const QList<QStringList> rows = xmlRows(file, &texts);
            QCOMPARE(rows.size(), 150);
            for (int i = 0; i < typed.size(); ++i) {
                QCOMPARE(read(rows[i][name]), asText(typed[i]));
                // The element holds the plain value with a point and no grouping, while the text
                // attribute holds what the list shows, currency included.
                QCOMPARE(rows[i][amount], QStringLiteral("-1234.5"));
                QCOMPARE(texts[i][amount], QStringLiteral("-1.234,50 TL"));
            }
            QCOMPARE(rows[0][code], QStringLiteral("'@kod"));
            break;
        }
        // A kind added to the dialog ends up here until it gets a reader of its own, so it can't
        // pass unchecked.
        default: QFAIL("a kind of export this test cannot read back");
        }
    }

    // A footer adding up amounts of more decimals than it shows goes out as
    // the figure the list shows, a number wherever that figure fits the
    // file's 15 digits; the row cells keep every digit as before.
    void xlsxFooterIsTheShownFigure_data()
    {
        QTest::addColumn<QString>("pattern");   // the footer's
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("written");   // a number's digits, or the text
        QTest::addColumn<bool>("number");
        QTest::newRow("two decimals") << ",0.00" << "200.022.247.447,42" << "200022247447.42" << true;
        QTest::newRow("the column's") << "" << "200.022.247.447,42" << "200022247447.42" << true;
        QTest::newRow("three decimals") << ",0.000" << "200.022.247.447,418" << "200022247447.418" << true;
        // Twelve digits before the point plus four after make 16, so the figure goes out as text.
        // That text is the plain value with a point, not the grouped one on screen.
        QTest::newRow("four decimals: sixteen digits") << ",0.0000" << "200.022.247.447,4179" << "200022247447.4179"
                                                       << false;
    }
    void xlsxFooterIsTheShownFigure()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, shown);
        QFETCH(QString, written);
        QFETCH(bool, number);
        Grid &g = *m_grid;
        g.setDisplayFormat(QStringLiteral("TUTAR"), QStringLiteral(",0.00"));
        g.setSummary(QStringLiteral("TUTAR"), SummaryKind::Sum, pattern);
        // Row 1 carries the five decimals; the others add 11.322 (row 2 is empty).
        MemTable &t = *m_table;
        t.first();
        t.edit();
        // Adding the 11322 of the other rows gives 200022247447.41793, which rounds to ,42 or ,418
        // or ,4179 depending on the footer's decimals.
        t["TUTAR"].setValue(QVariant::fromValue(Money::fromString(u"200022236125.41793")));
        t.post();
        // The grid's own footer is checked before the export, so a failure here points to the
        // summary and a later one to the file.
        QCOMPARE(g.summaryText(QStringLiteral("TUTAR")), shown);
        const QString file = m_dir.filePath(QStringLiteral("Toplam.xlsx"));
        QString error;
        QVERIFY2(exportGrid(g, file, ExportKind::Xlsx, &error), qPrintable(error));
        const QMap<QString, Cell> cells = readSheet(file);
        const Cell foot = cells.value(QStringLiteral("D152"));
        QVERIFY2(isNumberCell(foot) == number, qPrintable(foot.type + u':' + foot.value));
        if (number) QCOMPARE(foot.value.toDouble(), written.toDouble());
        else QCOMPARE(foot.value, written);
        // The row's amount of seventeen digits stays its exact text.
        QCOMPARE(cells.value(QStringLiteral("D2")).value, QStringLiteral("200022236125.41793"));
    }

    void htmlIsAWellFormedTable()
    {
        // Sorting by count in descending order reverses the table, so K150 must come first and
        // K001 last. A file written in table order would fail.
        m_grid->sortBy(QStringLiteral("ADET"), Qt::DescendingOrder);
        const QString file = m_dir.filePath(QStringLiteral("MusteriListe.html"));
        QString error;
        QVERIFY2(exportGrid(*m_grid, file, ExportKind::Html, &error), qPrintable(error));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QXmlStreamReader x(&f);
        QStringList headers;
        QList<QStringList> rows, foot;
        QString section;
        while (!x.atEnd()) {
            const auto tok = x.readNext();
            if (tok != QXmlStreamReader::StartElement) continue;
            const QString name = x.name().toString();
            // The section stays empty through the head of the table, so the caption row adds no
            // entry to either list.
            if (name == QLatin1String("tbody") || name == QLatin1String("tfoot")) section = name;
            else if (name == QLatin1String("th")) headers << x.readElementText();
            else if (name == QLatin1String("tr") && section == QLatin1String("tbody")) rows.append(QStringList());
            else if (name == QLatin1String("tr") && section == QLatin1String("tfoot")) foot.append(QStringList());
            else if (name == QLatin1String("td")) (section == QLatin1String("tfoot") ? foot : rows).last() << x.readElementText();
        }
        // The loop ends on an error just as it does at the end of the file, so only this check
        // proves the markup was well formed throughout.
        QVERIFY2(!x.hasError(), qPrintable(x.errorString()));
        QCOMPARE(headers, (QStringList{"Kod", "Müşteri Adı", "Durum", "Tutar", "Adet", "Tarih"}));
        QCOMPARE(rows.size(), 150);
        QCOMPARE(rows.first().first(), QStringLiteral("K150")); // in the grid's order
        QCOMPARE(rows.last(), (QStringList{"K001", "Çağrı Şimşek <&> \"İĞÜ\"", "Aktif", "1.234,50 TL", "1", "15.03.2024"}));
        QCOMPARE(foot.size(), 1);
        // value(3) gives an empty string if the footer row is too short, so the comparison fails
        // cleanly instead of asserting on the index.
        QCOMPARE(foot.first().value(3), QStringLiteral("12.556,50"));
    }

    void xmlCarriesValuesAndGroups()
    {
        m_grid->setColumnFilter(QStringLiteral("KOD"), QStringLiteral("K00"));
        m_grid->groupBy(QStringLiteral("DURUM"));
        const QString file = m_dir.filePath(QStringLiteral("MusteriListe.xml"));
        QString error;
        QVERIFY2(exportGrid(*m_grid, file, ExportKind::Xml, &error), qPrintable(error));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QXmlStreamReader x(&f);
        QStringList columns, groups;
        QList<QMap<QString, QPair<QString, QString>>> rows; // field → (value, text)
        bool inSummary = false;
        QMap<QString, QString> summary;
        while (!x.atEnd()) {
            const auto tok = x.readNext();
            // The closing tag has to be seen before the next line skips everything that isn't a
            // start tag.
            if (tok == QXmlStreamReader::EndElement && x.name() == QLatin1String("summary")) inSummary = false;
            if (tok != QXmlStreamReader::StartElement) continue;
            const auto a = x.attributes();
            if (x.name() == QLatin1String("column")) columns << a.value(QLatin1String("field")).toString();
            else if (x.name() == QLatin1String("group")) groups << a.value(QLatin1String("caption")).toString();
            else if (x.name() == QLatin1String("row")) rows.append(QMap<QString, QPair<QString, QString>>());
            else if (x.name() == QLatin1String("summary")) inSummary = true;
            else if (x.name() == QLatin1String("cell")) {
                const QString field = a.value(QLatin1String("field")).toString();
                const QString text = a.value(QLatin1String("text")).toString();
                const QString value = x.readElementText();
                // Footer cells name the same fields as row cells. Without the split, the total
                // would overwrite the amount of the last row, K009.
                if (inSummary) summary.insert(field, value);
                else rows.last().insert(field, {value, text});
            }
        }
        QVERIFY2(!x.hasError(), qPrintable(x.errorString()));
        QCOMPARE(columns, (QStringList{"KOD", "AD", "DURUM", "TUTAR", "ADET", "TARIH"}));
        QCOMPARE(groups, (QStringList{"Durum : Aktif (6)", "Durum : Pasif (3)"}));
        QCOMPARE(rows.size(), 9);
        QCOMPARE(rows[0]["AD"].first, QStringLiteral("Çağrı Şimşek <&> \"İĞÜ\""));
        QCOMPARE(rows[0]["TUTAR"].first, QStringLiteral("1234.5"));
        QCOMPARE(rows[0]["TUTAR"].second, QStringLiteral("1.234,50 TL"));
        QCOMPARE(rows[0]["TARIH"].first, QStringLiteral("2024-03-15"));
        // Row index 1 is K002, the second row of the Aktif group and the one without an amount.
        QCOMPARE(rows[1]["TUTAR"].first, QString()); // null stays empty
        // The total follows the filter: 1234.5 from K001, nothing from K002, and 3 + 4 + … + 9 =
        // 42 from the rest.
        QCOMPARE(summary.value(QStringLiteral("TUTAR")), QStringLiteral("1276.5"));
    }

    void unwritableTargetFails_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("xlsx") << int(ExportKind::Xlsx);
        QTest::newRow("html") << int(ExportKind::Html);
        QTest::newRow("xml") << int(ExportKind::Xml);
    }

    void unwritableTargetFails()
    {
        QFETCH(int, kind);
        // The two folders are never created, so opening the target has to fail for each kind.
        const QString file = m_dir.filePath(QStringLiteral("yok/klasor/Liste.xls"));
        QString error;
        QVERIFY(!exportGrid(*m_grid, file, ExportKind(kind), &error));
        // The message must mention the path, so that a user can tell which target failed.
        QVERIFY2(error.contains(QStringLiteral("yok")), qPrintable(error));
        // The name is put through exportFilePath first, because a workbook would have landed under
        // .xlsx rather than the name asked for.
        QVERIFY(!QFile::exists(exportFilePath(file, ExportKind(kind))));
    }
};

// QTEST_MAIN sets up the application object before any test runs. The moc include has to follow
// the class, because the Q_OBJECT class is declared in this .cpp and not in a header.
QTEST_MAIN(TestExport)
#include "tst_export.moc"
