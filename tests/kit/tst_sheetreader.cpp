// The spreadsheet reader on files written at test time by three different
// writers, on crafted and damaged files (tests/kit/sheets), with the reading
// program failing in every way it can, and the rules that turn its cells into
// import fields.
#include "kit/db/memtable.h"
#include "kit/io/sheetimport.h"
#include "kit/io/sheetreader.h"
#include "kit/text/quoted.h"
#include "support/craftedsheets.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <xlsxwriter.h>
#include <zip.h>

using namespace Qt::StringLiterals;
using kit::SheetCell;

namespace {

// The sample every writer produces. Sheet 1:
//   row 1: "Stok Kodu" | "Adı" | "Miktar" | "Tarih"
//   row 2: "ŞĞÜ-01" | "Yağ filtresi" | 12 | 05.03.2024 (a date)
//   row 3: " boşluk " | (empty) | 12.5
//   row 4: (empty)
//   row 5: "X" | (empty) | -3.25 | (empty) | 0.1 (E) ... "son" (Z) and "dışarıda" (AA)
// Sheet 2 holds ten rows that must never be read.
bool writeWithLibxlsxwriter(const QString &path, bool constantMemory)
{
    // Constant memory makes libxlsxwriter write each string inside its cell instead of in the
    // shared string table, so one function produces two storage forms. In that mode a finished row
    // is flushed as soon as a later one begins, so the cells below have to stay in ascending row
    // order; a cell added for an earlier row would be lost.
    lxw_workbook_options options{};
    options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
    lxw_workbook *wb = workbook_new_opt(path.toUtf8().constData(), &options);
    if (!wb) return false;
    lxw_worksheet *ws = workbook_add_worksheet(wb, "Stok");
    lxw_format *dateFormat = workbook_add_format(wb);
    format_set_num_format(dateFormat, "dd.mm.yyyy");
    // Rows and columns count from 0 here and from 1 in kit::Sheet: the cell written at (4, 25) is
    // read back as cell(5, 26), column Z.
    worksheet_write_string(ws, 0, 0, "Stok Kodu", nullptr);
    worksheet_write_string(ws, 0, 1, "Adı", nullptr);
    worksheet_write_string(ws, 0, 2, "Miktar", nullptr);
    worksheet_write_string(ws, 0, 3, "Tarih", nullptr);
    worksheet_write_string(ws, 1, 0, "ŞĞÜ-01", nullptr);
    worksheet_write_string(ws, 1, 1, "Yağ filtresi", nullptr);
    worksheet_write_number(ws, 1, 2, 12, nullptr);
    // A workbook holds a date as a plain day number, here 45356, and the cell's format is what
    // marks it as a date. Without dateFormat the reader would have no ground to report Kind::Date
    // for D2.
    lxw_datetime d{2024, 3, 5, 0, 0, 0};
    worksheet_write_datetime(ws, 1, 3, &d, dateFormat);
    worksheet_write_string(ws, 2, 0, " boşluk ", nullptr);
    worksheet_write_number(ws, 2, 2, 12.5, nullptr);
    worksheet_write_string(ws, 4, 0, "X", nullptr);
    worksheet_write_number(ws, 4, 2, -3.25, nullptr);
    worksheet_write_number(ws, 4, 4, 0.1, nullptr);
    worksheet_write_string(ws, 4, 25, "son", nullptr);
    worksheet_write_string(ws, 4, 26, "dışarıda", nullptr);
    lxw_worksheet *second = workbook_add_worksheet(wb, "Diger");
    // Ten rows are more than the first sheet's five, so a reader that ran on into this sheet would
    // show up in lastRow() and in row 6.
    for (int r = 0; r < 10; ++r) worksheet_write_string(second, r, 0, "ikinci", nullptr);
    // Closing is what writes the file, and it frees the workbook with its sheets and formats
    // whether or not it succeeds, so none of the pointers may be used afterwards.
    return workbook_close(wb) == LXW_NO_ERROR;
}

// The row and column keys count from 0, as xlwt expects; openpyxl counts from 1, hence the "+ 1"
// in its branch. The values must stay equal to those of writeWithLibxlsxwriter, because
// readsTheFirstSheet holds all writers to the same expectations.
const char *const PythonSample = R"(
import sys, datetime
rows = {
    0: {0: 'Stok Kodu', 1: 'Adı', 2: 'Miktar', 3: 'Tarih'},
    1: {0: 'ŞĞÜ-01', 1: 'Yağ filtresi', 2: 12, 3: datetime.datetime(2024, 3, 5)},
    2: {0: ' boşluk ', 2: 12.5},
    4: {0: 'X', 2: -3.25, 4: 0.1, 25: 'son', 26: 'dışarıda'},
}
path, kind = sys.argv[1], sys.argv[2]
if kind == 'xlwt':
    import xlwt
    wb = xlwt.Workbook(encoding='utf-8')
    ws = wb.add_sheet('Stok')
    date_style = xlwt.easyxf(num_format_str='DD.MM.YYYY')
    for r, cells in rows.items():
        for c, v in cells.items():
            if isinstance(v, datetime.datetime): ws.write(r, c, v, date_style)
            else: ws.write(r, c, v)
    second = wb.add_sheet('Diger')
    for r in range(10): second.write(r, 0, 'ikinci')
    wb.save(path)
else:
    import openpyxl
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = 'Stok'
    for r, cells in rows.items():
        for c, v in cells.items():
            cell = ws.cell(row=r + 1, column=c + 1, value=v)
            if isinstance(v, datetime.datetime): cell.number_format = 'DD.MM.YYYY'
    second = wb.create_sheet('Diger')
    for r in range(10): second.cell(row=r + 1, column=1, value='ikinci')
    wb.save(path)
)";

bool writeWithPython(const QString &path, const QString &kind)
{
    // Debian's interpreter: the writers come as its packages.
    const QString python = QFileInfo::exists(u"/usr/bin/python3"_s) ? u"/usr/bin/python3"_s : u"python3"_s;
    // With "-c" the interpreter puts the arguments that follow the program text into sys.argv from
    // index 1, so path and kind arrive as argv[1] and argv[2].
    QProcess p;
    p.start(python, {u"-c"_s, QString::fromUtf8(PythonSample), path, kind});
    // waitForFinished also returns false when the interpreter could not be started, and the exit
    // code is looked at only after it returned true. A missing xlwt or openpyxl ends in an
    // ImportError, so a nonzero exit code, and its traceback goes to the test log.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        qWarning() << p.readAllStandardError();
        return false;
    }
    return true;
}

// A workbook written by libxlsxwriter whose first sheet is then replaced by
// `sheetData` (the rows of a <sheetData>), as a crafted file could hold them.
// Its style 1 shows a date.
bool writeCraftedSheet(const QString &path, const QByteArray &sheetData)
{
    lxw_workbook *wb = workbook_new(path.toUtf8().constData());
    if (!wb) return false;
    lxw_worksheet *ws = workbook_add_worksheet(wb, "Musteri");
    lxw_format *dateFormat = workbook_add_format(wb);
    format_set_num_format(dateFormat, "dd.mm.yyyy");
    worksheet_write_string(ws, 0, 0, "yer", nullptr);
    // The cell disappears with the replaced sheet; it is written so that the format is in use and
    // enters the workbook's style table as index 1, after the default 0. The crafted rows refer to
    // it with s="1".
    worksheet_write_number(ws, 0, 1, 45000, dateFormat);
    // The archive does not exist on disk until the workbook is closed, so this has to come before
    // zip_open, which is called without the flag that would create a file.
    if (workbook_close(wb) != LXW_NO_ERROR) return false;
    static QByteArray xml;   // kept until the archive is written
    xml = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
          "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
          + sheetData + "</sheetData></worksheet>";
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), 0, &err);
    if (!z) return false;
    // libzip does not copy the buffer, and the last argument 0 leaves its ownership here. The
    // bytes are read during zip_close, so xml must stay unchanged until then.
    zip_source_t *src = zip_source_buffer(z, xml.constData(), zip_uint64_t(xml.size()), 0);
    // ZIP_FL_OVERWRITE is needed because the workbook already has an entry of this name; without
    // it the call fails. On success the archive owns src, so it is freed below only when adding
    // failed.
    const bool added = src && zip_file_add(z, "xl/worksheets/sheet1.xml", src, ZIP_FL_OVERWRITE) >= 0;
    if (!added && src) zip_source_free(src);
    // zip_close stands first in the condition so that the archive is closed even when nothing was
    // added.
    return zip_close(z) == 0 && added;
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // A short write counts as a failure too. The file is closed when f goes out of scope, which
    // lets readerFailureIsARefusal run a script right after writing it: Linux refuses to execute a
    // file that is still open for writing.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QString craftedSheet(const char *name)
{
    return testsupport::craftedSheet(QString::fromLatin1(name));
}

// The limits the reading program runs under, as it sees them, handed back as
// its refusal: "address space|processor seconds|core file|file size".
const char *const LimitsReporter = R"(#!/usr/bin/python3
import resource, struct, sys
text = '|'.join(str(resource.getrlimit(r)[0]) for r in
                (resource.RLIMIT_AS, resource.RLIMIT_CPU, resource.RLIMIT_CORE, resource.RLIMIT_FSIZE)).encode()
sys.stdout.buffer.write(b'ARVSHEET1\nE' + struct.pack('<I', len(text)) + text + b'Z')
)";

// A sanitizer's runtime cannot start with its address space limited: the reader runs without that limit then.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool AddressSpaceLimited = false;
#else
constexpr bool AddressSpaceLimited = true;
#endif
// Nor can ThreadSanitizer's with no file to write: the reader may write files then.
#if defined(__SANITIZE_THREAD__)
constexpr bool FileSizeLimited = false;
#else
constexpr bool FileSizeLimited = true;
#endif

// Puts back the reading program's settings a test changed.
struct ReaderRunRestorer {
    // The copy is taken when the object is constructed, so a test must declare its restorer before
    // it changes a setting. The destructor then also covers the early returns hidden in QVERIFY
    // and QFAIL; a setting left behind would reach the tests that run later in the same process.
    kit::SheetReaderRun saved = kit::sheetReaderRun();
    ~ReaderRunRestorer() { kit::sheetReaderRun() = saved; }
};

} // namespace

// Qt Test finds the private slots by name and runs them in the order declared; a slot ending in
// _data fills the table for the slot without that ending, which then runs once for each row. The
// refusal tests share one shape: the read stands in a try block followed by QFAIL, so such a row
// passes only by way of the catch block.
class TestSheetReader : public QObject
{
    Q_OBJECT

private slots:
    void readsTheFirstSheet_data();
    void readsTheFirstSheet();
    void unreadableFileGivesItsReason_data();
    void unreadableFileGivesItsReason();
    void cellAsText_data();
    void cellAsText();
    void cellAsMoney_data();
    void cellAsMoney();
    void cellNamesAndRowRange();
    void loadsRangeIntoMemoryTable();
    void badAmountNamesItsCellAndLeavesNothing();
    void cellBeyondTheSheetIsRefused_data();
    void cellBeyondTheSheetIsRefused();
    void craftedFileIsRefused_data();
    void craftedFileIsRefused();
    void readerFailureIsARefusal_data();
    void readerFailureIsARefusal();
    void readerRunsUnderLimits();
    void dateOutOfRangeIsRefused_data();
    void dateOutOfRangeIsRefused();
    void longCellIsQuotedCut();
    void understatedSizeIsBounded();

private:
    // One folder serves the whole run and is removed with the object. Tests name their files after
    // the row's tag or a fixed word, so a new row needs a tag that does not collide with a file of
    // another test. No test may create "any.xlsx" or "missing" here, as those names stand for
    // files that do not exist.
    QTemporaryDir m_dir;
};

void TestSheetReader::readsTheFirstSheet_data()
{
    QTest::addColumn<QString>("writer");
    QTest::newRow("libxlsxwriter, shared strings") << u"shared"_s;
    QTest::newRow("libxlsxwriter constant memory, inline strings") << u"inline"_s;
    QTest::newRow("openpyxl") << u"openpyxl"_s;
    QTest::newRow("xlwt (.xls)") << u"xlwt"_s;
}

void TestSheetReader::readsTheFirstSheet()
{
    QFETCH(QString, writer);
    // The name never tells the format: the reader looks at the bytes.
    const QString path = m_dir.filePath(writer + u".dat"_s);
    // The inline row differs from the shared one just in the constantMemory flag; the other two
    // names are passed on as the Python program's kind, where anything but "xlwt" takes the
    // openpyxl branch.
    if (writer == u"shared" || writer == u"inline")
        QVERIFY(writeWithLibxlsxwriter(path, writer == u"inline"));
    else
        QVERIFY(writeWithPython(path, writer));

    const kit::Sheet sheet = kit::readFirstSheet(path);
    QCOMPARE(sheet.lastRow(), 5);
    QCOMPARE(sheet.cell(1, 2).value, u"Adı"_s);
    QCOMPARE(sheet.cell(2, 1).value, u"ŞĞÜ-01"_s);
    QCOMPARE(sheet.cell(2, 1).kind, SheetCell::Kind::Text);
    QCOMPARE(sheet.cell(2, 3).kind, SheetCell::Kind::Number);
    // A number is kept as text in its shortest form with a point: 12 and not 12.0, and 0.1 below
    // without the digits of its binary approximation.
    QCOMPARE(sheet.cell(2, 3).value, u"12"_s);
    QCOMPARE(sheet.cell(2, 4).kind, SheetCell::Kind::Date);
    QCOMPARE(sheet.cell(2, 4).date(), QDate(2024, 3, 5));
    QCOMPARE(sheet.cell(3, 1).value, u" boşluk "_s);
    QVERIFY(sheet.cell(3, 2).isEmpty());
    QCOMPARE(sheet.cell(3, 3).value, u"12.5"_s);
    // A row with no cells inside the used range answers with empty cells and does not shift the
    // rows after it: row 5 of the file stays row 5.
    for (int c = 1; c <= 26; ++c) QVERIFY(sheet.cell(4, c).isEmpty());
    QCOMPARE(sheet.cell(5, 3).value, u"-3.25"_s);
    QCOMPARE(sheet.cell(5, 5).value, u"0.1"_s);
    QCOMPARE(sheet.cell(5, 26).value, u"son"_s);
    QVERIFY(sheet.cell(5, 27).isEmpty());   // beyond Z
    QVERIFY(sheet.cell(6, 1).isEmpty());    // the second sheet is not read
}

void TestSheetReader::unreadableFileGivesItsReason_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reasonPart");
    QTest::newRow("plain text") << QByteArray("Stok Kodu;Adı\n1;a\n") << u"Excel çalışma kitabı değil"_s;
    // The length is given because the literal contains zero bytes: without it QByteArray would
    // stop at the first one and keep 5 of the 8 bytes.
    QTest::newRow("cut zip") << QByteArray("PK\x03\x04\x14\x00\x00\x00", 8) << u"açılamadı"_s;
    QTest::newRow("cut .xls") << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\x00\x00", 10) << u"FreeXL"_s;
    // No bytes means that the test writes no file, so the reader is handed a path where nothing
    // exists.
    QTest::newRow("missing") << QByteArray() << u"okunamıyor"_s;
}

void TestSheetReader::unreadableFileGivesItsReason()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reasonPart);
    const QString path = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()));
    if (!bytes.isEmpty()) QVERIFY(writeBytes(path, bytes));
    try {
        kit::readFirstSheet(path);
        QFAIL("an unreadable file was read");
    } catch (const kit::SheetError &e) {
        // Just a fragment is compared, so the wording around it may change without touching the
        // table.
        QVERIFY2(e.reason().contains(reasonPart), qPrintable(e.reason()));
    }
}

void TestSheetReader::cellAsText_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole number") << int(SheetCell::Kind::Number) << u"12"_s << u"12"_s;
    QTest::newRow("fraction") << int(SheetCell::Kind::Number) << u"12.5"_s << u"12.5"_s;
    // A date cell carries its value as year-month-day and is shown as day.month.year, while a
    // number keeps its point and a text keeps its outer blanks.
    QTest::newRow("date") << int(SheetCell::Kind::Date) << u"2024-03-05"_s << u"05.03.2024"_s;
    QTest::newRow("text kept") << int(SheetCell::Kind::Text) << u" İstanbul "_s << u" İstanbul "_s;
    QTest::newRow("empty") << int(SheetCell::Kind::Empty) << QString() << QString();
}

void TestSheetReader::cellAsText()
{
    QFETCH(int, kind);
    QFETCH(QString, value);
    QFETCH(QString, text);
    QCOMPARE(kit::sheetCellText({SheetCell::Kind(kind), value}), text);
}

void TestSheetReader::cellAsMoney_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("money");
    QTest::newRow("number") << int(SheetCell::Kind::Number) << u"1250.75"_s << true << u"1250.75000"_s;
    // When both signs occur the points group thousands and the comma marks the decimals, so
    // "1.250,75" is 1250.75. In the next row a point without a comma is itself the decimal mark.
    QTest::newRow("turkish text") << int(SheetCell::Kind::Text) << u"1.250,75"_s << true << u"1250.75000"_s;
    QTest::newRow("point text") << int(SheetCell::Kind::Text) << u"1250.75"_s << true << u"1250.75000"_s;
    QTest::newRow("comma text") << int(SheetCell::Kind::Text) << u"12,5"_s << true << u"12.50000"_s;
    // Blank text and an empty cell are an amount of zero, not a refusal; a word, a number followed
    // by a unit and a date give no value at all.
    QTest::newRow("blank text") << int(SheetCell::Kind::Text) << u"  "_s << true << u"0.00000"_s;
    QTest::newRow("empty cell") << int(SheetCell::Kind::Empty) << QString() << true << u"0.00000"_s;
    QTest::newRow("negative") << int(SheetCell::Kind::Number) << u"-40"_s << true << u"-40.00000"_s;
    QTest::newRow("word") << int(SheetCell::Kind::Text) << u"yüz"_s << false << QString();
    QTest::newRow("with unit") << int(SheetCell::Kind::Text) << u"12 TL"_s << false << QString();
    QTest::newRow("date") << int(SheetCell::Kind::Date) << u"2024-03-05"_s << false << QString();
    QTest::newRow("too large") << int(SheetCell::Kind::Number) << u"100000000000000000000"_s << false << QString();
}

void TestSheetReader::cellAsMoney()
{
    QFETCH(int, kind);
    QFETCH(QString, value);
    QFETCH(bool, ok);
    QFETCH(QString, money);
    const std::optional<kit::Money> m = kit::sheetCellMoney({SheetCell::Kind(kind), value});
    QCOMPARE(m.has_value(), ok);
    // QCOMPARE returns from the test on a mismatch, so m is known to hold a value here whenever ok
    // is true.
    if (ok) QCOMPARE(m->toString(), money);
}

void TestSheetReader::cellNamesAndRowRange()
{
    // The arguments are row first, then column, the reverse of the order in the name: (12, 3)
    // gives "C12".
    QCOMPARE(kit::sheetCellName(12, 3), u"C12"_s);
    QCOMPARE(kit::sheetCellName(1, 26), u"Z1"_s);
    // The 27 choices are "-" and the letters A to Z. "-" maps to column 0, which loadSheetRows
    // takes as "leave this field out".
    QCOMPARE(kit::sheetColumnChoices().size(), 27);
    QCOMPARE(kit::sheetColumnOfChoice(u"-"_s), 0);
    QCOMPARE(kit::sheetColumnOfChoice(u"C"_s), 3);
    QCOMPARE(kit::sheetColumnOfChoice(u"Z"_s), 26);

    // The arguments are the first row, the last row and the sheet's last row. A last row of 0
    // means up to the end, so (2, 0, 40) gives 2 to 40; a first row of 0 becomes 1; an end past
    // the sheet, such as 900, is cut to 40.
    const kit::SheetRowRange all = kit::sheetRowRange(2, 0, 40);
    QCOMPARE(all.first, 2);
    QCOMPARE(all.last, 40);
    const kit::SheetRowRange some = kit::sheetRowRange(0, 7, 40);
    QCOMPARE(some.first, 1);
    QCOMPARE(some.last, 7);
    QCOMPARE(kit::sheetRowRange(2, 900, 40).last, 40);
    QVERIFY(kit::sheetRangeReversed(5, 3));
    // An end of 0 is an open range and therefore not reversed, although 0 is less than 5; equal
    // ends are a range of one row.
    QVERIFY(!kit::sheetRangeReversed(5, 0));
    QVERIFY(!kit::sheetRangeReversed(5, 5));
}

namespace {
std::vector<kit::FieldDef> sampleFields()
{
    // KOD is given a width of 4 so that the seven letters of "ABCDEFG" show the cut to "ABCD".
    return {{u"KOD"_s, kit::FieldType::String, 4},
            {u"ADI"_s, kit::FieldType::String, 50},
            {u"MIKTAR"_s, kit::FieldType::Money},
            {u"FIYAT"_s, kit::FieldType::Money}};
}
} // namespace

void TestSheetReader::loadsRangeIntoMemoryTable()
{
    // The sheet is filled by hand, so loadSheetRows is tested without a file or the reading
    // program. The highest row set is 4, which makes lastRow() 4 and the range rows 2 to 4; the
    // heading in row 1 stays outside it.
    kit::Sheet sheet;
    sheet.set(1, 1, {SheetCell::Kind::Text, u"Kod"_s});
    sheet.set(2, 1, {SheetCell::Kind::Text, u"ABCDEFG"_s});
    sheet.set(2, 2, {SheetCell::Kind::Number, u"7"_s});
    sheet.set(2, 3, {SheetCell::Kind::Text, u"2,5"_s});
    sheet.set(4, 1, {SheetCell::Kind::Text, u"Z"_s});
    kit::MemTable table(u"t"_s, sampleFields());
    table.open();
    // Rows 2..4, the name from B, the quantity from C; FIYAT not taken.
    kit::loadSheetRows(sheet, table, {{u"KOD"_s, 1}, {u"ADI"_s, 2}, {u"MIKTAR"_s, 3}, {u"FIYAT"_s, 0}},
                       kit::sheetRowRange(2, 0, sheet.lastRow()));
    QCOMPARE(table.recordCount(), 3);   // the empty row 3 is a row of the range too
    table.first();
    QCOMPARE(table[u"KOD"_s].asString(), u"ABCD"_s);   // cut to the field's width
    // The field's type decides the conversion, not the cell's: a number cell becomes the text "7"
    // in a String field, and the text "2,5" becomes 2.5 in a Money field.
    QCOMPARE(table[u"ADI"_s].asString(), u"7"_s);
    QCOMPARE(table[u"MIKTAR"_s].asMoney(), kit::Money::fromString(u"2.5"));
    // FIYAT was mapped to column 0, so it keeps the zero amount of a new record.
    QCOMPARE(table[u"FIYAT"_s].asMoney(), kit::Money());
    table.last();
    QCOMPARE(table[u"KOD"_s].asString(), u"Z"_s);
}

void TestSheetReader::badAmountNamesItsCellAndLeavesNothing()
{
    kit::Sheet sheet;
    for (int r = 1; r <= 12; ++r) sheet.set(r, 3, {SheetCell::Kind::Number, QString::number(r)});
    // Setting a cell again replaces it. Rows 1 to 11 stay valid amounts and the last row fails, so
    // a loader that stored rows as it went and simply stopped would leave eleven records behind.
    sheet.set(12, 3, {SheetCell::Kind::Text, u"on iki"_s});
    kit::MemTable table(u"t"_s, sampleFields());
    table.open();
    try {
        kit::loadSheetRows(sheet, table, {{u"MIKTAR"_s, 3}}, kit::sheetRowRange(1, 0, sheet.lastRow()));
        QFAIL("a word was taken as an amount");
    } catch (const kit::SheetCellRefused &e) {
        QCOMPARE(e.cell(), u"C12"_s);
        QVERIFY(e.message().contains(u"C12"_s));
    }
    // The refusal must leave the table as it was before the call, so the caller has no partial
    // import to remove.
    QVERIFY(table.isEmpty());
}

void TestSheetReader::cellBeyondTheSheetIsRefused_data()
{
    QTest::addColumn<QByteArray>("sheetData");
    QTest::addColumn<QString>("named");   // the reference the message names; empty: read, not refused
    // B1 is column 2, the column the next row's letters wrap to: MWLQKWX counts as 4,294,967,298,
    // which is 2^32 + 2. The reader therefore has to check the range while it adds up the letters,
    // since the wrapped result looks valid.
    const QByteArray name = "<c r=\"B1\" t=\"inlineStr\"><is><t>Soyad</t></is></c>";
    // Its column is 2 once the letters wrap an int: its text would land over "Soyad".
    QTest::newRow("column past int") << QByteArray("<row r=\"1\">" + name + "<c r=\"MWLQKWX1\" t=\"inlineStr\"><is><t>x</t></is></c></row>")
                                     << u"MWLQKWX1"_s;
    // XFD is column 16,384, the last one of the format: 24 * 676 + 6 * 26 + 4. XFE is the first
    // one past it.
    QTest::newRow("column past XFD") << QByteArray("<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>") << u"XFE1"_s;
    // The cell has no reference of its own and takes its place from the row, so the message can
    // name just the row's number. Adding 1 to this row number would overflow an int.
    QTest::newRow("row of INT_MAX") << QByteArray("<row r=\"2147483647\"><c><v>1</v></c></row>") << u"2147483647"_s;
    QTest::newRow("cell in row past int") << QByteArray("<row r=\"1\"><c r=\"A99999999999\"><v>1</v></c></row>") << u"A99999999999"_s;
    // A sheet ends at row 1,048,576, which is 2^20; this is the next one, and the last row of the
    // table shows that the limit itself is still accepted.
    QTest::newRow("row past the sheet") << QByteArray("<row r=\"1048577\"><c><v>1</v></c></row>") << u"1048577"_s;
    // Within the sheet, past Z: read, the cell not taken.
    QTest::newRow("AA, the last row") << QByteArray("<row r=\"1048576\"><c r=\"B1048576\" t=\"inlineStr\"><is><t>Soyad</t></is></c>"
                                                    "<c r=\"AA1048576\"><v>1</v></c><c><v>2</v></c></row>")
                                      << QString();
}

void TestSheetReader::cellBeyondTheSheetIsRefused()
{
    QFETCH(QByteArray, sheetData);
    QFETCH(QString, named);
    const QString path = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + u".xlsx"_s);
    QVERIFY(writeCraftedSheet(path, sheetData));
    try {
        const kit::Sheet sheet = kit::readFirstSheet(path);
        QVERIFY2(named.isEmpty(), "a cell beyond the sheet was read");
        QCOMPARE(sheet.lastRow(), 1048576);
        QCOMPARE(sheet.cell(1048576, 2).value, u"Soyad"_s);
        // AA1048576 is column 27, and the cell after it has no reference, so it follows as column
        // 28. Both must be dropped without moving into A to Z, where "Soyad" in B is the single
        // value allowed.
        for (int c = 1; c <= kit::Sheet::MaxColumn; ++c)
            if (c != 2) QVERIFY(sheet.cell(1048576, c).isEmpty());
    } catch (const kit::SheetError &e) {
        QVERIFY2(!named.isEmpty(), qPrintable(e.reason()));
        // The message must quote the reference as the file has it, not a value computed from it,
        // so that the user can find the cell.
        QVERIFY2(e.reason().contains(u"geçerli bir hücre adresi değil"_s) && e.reason().contains(named), qPrintable(e.reason()));
    }
}

void TestSheetReader::craftedFileIsRefused_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reasonPart");
    // The .xls library crashes, overflows or underflows on these: the reading
    // program ends, or refuses the file, and this one goes on.
    QTest::newRow("xls, segv") << u"fuzz-segv.xls"_s << QString();
    QTest::newRow("xls, heap overflow") << u"fuzz-heap-overflow.xls"_s << QString();
    QTest::newRow("xls, stack underflow") << u"fuzz-stack-underflow.xls"_s << QString();
    // The sheet is stored uncompressed, so no decompressor would stumble over the damage;
    // comparing the checksum is what finds it.
    QTest::newRow("stored sheet, bad checksum") << u"price-stored-crc-broken.xlsx"_s << u"sağlama toplamı tutmuyor"_s;
    QTest::newRow("512 MB bomb") << u"bomb-512m.xlsx"_s << u"256 MB"_s;
    // The two size rows reach the same bound by different ways: one really inflates past 256 MB,
    // the other merely declares a size beyond it.
    QTest::newRow("declares 100 GB") << u"lying-size-100g.xlsx"_s << u"256 MB"_s;
}

void TestSheetReader::craftedFileIsRefused()
{
    QFETCH(QString, file);
    QFETCH(QString, reasonPart);
    const QString path = craftedSheet(qPrintable(file));
    // A missing sample would raise a SheetError as well, and the .xls rows, which name no reason,
    // could then pass without having tested anything.
    QVERIFY(QFileInfo::exists(path));
    try {
        const kit::Sheet sheet = kit::readFirstSheet(path);
        QFAIL(qPrintable(u"read, %1 rows"_s.arg(sheet.lastRow())));
    } catch (const kit::SheetError &e) {
        QVERIFY2(e.reason().contains(reasonPart), qPrintable(e.reason()));
        // Turkish words, not a library's
        QVERIFY2(e.reason().contains(u"Dosya"_s), qPrintable(e.reason()));
        // The reason is shown to the user, so the text of a C++ exception must not find its way
        // into it.
        QVERIFY2(!e.reason().contains(u"std::"_s), qPrintable(e.reason()));
    }
}

void TestSheetReader::readerFailureIsARefusal_data()
{
    QTest::addColumn<QString>("script");   // the reading program's body (sh)
    QTest::addColumn<QString>("reasonPart");
    QTest::addColumn<int>("seconds");   // the reading program's time
    // "exec" replaces the shell with sleep, so the process that is timed and stopped is the
    // sleeping one itself and no child is left running. The limit of 2 seconds keeps the test
    // short.
    QTest::newRow("endless") << u"exec sleep 600"_s << u"saniyede okunamadı"_s << 2;
    QTest::newRow("crash") << u"kill -SEGV $$"_s << u"çöktü"_s << 30;
    QTest::newRow("exit status") << u"exit 3"_s << u"çıkış kodu 3"_s << 30;
    QTest::newRow("silent") << u"exit 0"_s << u"boş"_s << 30;
    // The output lacks the ARVSHEET1 line that opens the reading program's answer, so it is
    // refused before any cell is looked at.
    QTest::newRow("garbage") << u"printf 'PK garbage'"_s << u"tanınmıyor"_s << 30;
    // The doubled backslashes reach the shell as single ones, and its printf turns them into
    // bytes. The answer breaks off inside a cell record here; in the next row it is just the
    // opening line, without the closing Z.
    QTest::newRow("cut off") << u"printf 'ARVSHEET1\\nC\\001\\000'"_s << u"yarıda kesilmiş"_s << 30;
    QTest::newRow("no end") << u"printf 'ARVSHEET1\\n'"_s << u"yarıda kesilmiş"_s << 30;
    // Octal 033 is 27, one column past Z. The record is complete and the answer properly ended, so
    // the refusal comes from the cell's position: what the reading program sends is checked again
    // on receipt.
    QTest::newRow("cell outside") << u"printf 'ARVSHEET1\\nC\\001\\000\\000\\000\\033\\001\\001\\000\\000\\000xZ'"_s
                                  << u"geçersiz bir hücre"_s << 30;
    // yes prints without end. The time is set to 120 seconds so that the limit on the amount of
    // output is reached first; running out of time would give another reason and fail the row.
    QTest::newRow("endless output") << u"exec yes"_s << u"sınırı aşıyor"_s << 120;
}

void TestSheetReader::readerFailureIsARefusal()
{
    QFETCH(QString, script);
    QFETCH(QString, reasonPart);
    QFETCH(int, seconds);
    ReaderRunRestorer restore;
    const QString program = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-') + u".sh"_s);
    QVERIFY(writeBytes(program, "#!/bin/sh\n" + script.toUtf8() + "\n"));
    // The script is started as a program through its #! line, so it needs the execute permission.
    QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    kit::sheetReaderRun().program = program;
    kit::sheetReaderRun().seconds = seconds;
    try {
        // No such file exists. The scripts ignore their arguments, so the reason can come just
        // from how the program in its place behaved.
        kit::readFirstSheet(m_dir.filePath(u"any.xlsx"_s));
        QFAIL("the reading program's failure gave a sheet");
    } catch (const kit::SheetError &e) {
        QVERIFY2(e.reason().contains(reasonPart), qPrintable(e.reason()));
    }
}

void TestSheetReader::readerRunsUnderLimits()
{
    ReaderRunRestorer restore;
    const QString program = m_dir.filePath(u"limits.py"_s);
    QVERIFY(writeBytes(program, LimitsReporter));
    QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    kit::sheetReaderRun().program = program;
    kit::sheetReaderRun().seconds = 7;
    // The cast comes before the shift because 3 << 30, or 3,221,225,472, does not fit a 32-bit
    // int.
    kit::sheetReaderRun().memoryBytes = qint64(3) << 30;
    try {
        kit::readFirstSheet(m_dir.filePath(u"any.xlsx"_s));
        QFAIL("the limits were not reported");
    } catch (const kit::SheetError &e) {
        // An answer of kind E carries a refusal text, which arrives unchanged as the reason; that
        // is how the script's four numbers get back here. The count is checked before at(), which
        // requires a valid index.
        const QStringList limits = e.reason().split(u'|');
        QCOMPARE(limits.size(), 4);
        if (AddressSpaceLimited) QCOMPARE(limits.at(0), QString::number(qint64(3) << 30));
        // The processor time is derived from the 7 seconds set above and may be rounded up by one.
        // It must not be 0 or negative, as Python reports "no limit" as -1.
        QVERIFY2(limits.at(1).toInt() > 0 && limits.at(1).toInt() <= 8, qPrintable(e.reason()));
        QCOMPARE(limits.at(2), u"0"_s);
        // A file size limit of 0 keeps the reading program from writing any data to a file, just
        // as the core limit of 0 above keeps it from leaving a memory dump.
        if (FileSizeLimited) QCOMPARE(limits.at(3), u"0"_s);
    }
}

void TestSheetReader::dateOutOfRangeIsRefused_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("refused");
    // The value is far outside the range of an integer, and converting such a double is undefined
    // in C++, so the range has to be checked before the conversion.
    QTest::newRow("1e300") << QByteArray("1e300") << true;
    QTest::newRow("inf") << QByteArray("inf") << true;
    QTest::newRow("-inf") << QByteArray("-inf") << true;
    // Each ordering comparison with nan is false, so a check for "too small or too large" alone
    // would let it through.
    QTest::newRow("nan") << QByteArray("nan") << true;
    QTest::newRow("below the first day") << QByteArray("-1") << true;
    QTest::newRow("after 31.12.9999") << QByteArray("2958466") << true;
    // Day 2958465 is 31.12.9999 and the .5 is noon of it, so a time of day on the last day must
    // still pass, while 2958466 above is the day after.
    QTest::newRow("31.12.9999") << QByteArray("2958465.5") << false;
    QTest::newRow("a day of 2023") << QByteArray("45000") << false;
}

void TestSheetReader::dateOutOfRangeIsRefused()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, refused);
    const QString path = m_dir.filePath(u"date-"_s + QString::fromLatin1(QTest::currentDataTag()) + u".xlsx"_s);
    // Column B is left out, so the message has to take C1 from the cell's reference; counting the
    // cells met so far would give B1.
    QVERIFY(writeCraftedSheet(path, "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>K1</t></is></c>"
                                    "<c r=\"C1\" s=\"1\"><v>" + value + "</v></c></row>"));
    try {
        const kit::Sheet sheet = kit::readFirstSheet(path);
        QVERIFY2(!refused, qPrintable(sheet.cell(1, 3).value));
        QCOMPARE(sheet.cell(1, 3).kind, SheetCell::Kind::Date);
        QVERIFY(sheet.cell(1, 3).date().isValid());
    } catch (const kit::SheetError &e) {
        QVERIFY2(refused, qPrintable(e.reason()));
        // The message quotes the number as it stands in the file, for example "1e300", since there
        // is no date that could be shown instead.
        QVERIFY2(e.reason().startsWith(u"C1 hücresindeki \""_s + QString::fromLatin1(value) + u'"'), qPrintable(e.reason()));
    }
}

void TestSheetReader::longCellIsQuotedCut()
{
    // 2,097,152 letters in the price column: read whole, refused as no
    // amount, the message quoting a readable piece of it.
    const kit::Sheet sheet = kit::readFirstSheet(craftedSheet("big-text-in-price-2m.xlsx"));
    // The full length is checked first: the cell must not be cut while reading, so that the
    // shortening seen below can come just from the message.
    QCOMPARE(sheet.cell(1, 3).value.size(), 2097152);
    kit::MemTable table(u"t"_s, sampleFields());
    table.open();
    try {
        kit::loadSheetRows(sheet, table, {{u"KOD"_s, 1}, {u"FIYAT"_s, 3}}, kit::sheetRowRange(1, 0, sheet.lastRow()));
        QFAIL("a text was taken as an amount");
    } catch (const kit::SheetCellRefused &e) {
        QCOMPARE(e.cell(), u"C1"_s);
        // The quoted piece is QuotedValueLength letters followed by the single character U+2026,
        // the ellipsis, which marks that the value went on.
        QCOMPARE(e.message(), u"C1 hücresindeki \"%1\" bir sayı değil."_s.arg(QString(kit::QuotedValueLength, u'A') + QChar(0x2026)));
    }
    QVERIFY(table.isEmpty());
}

void TestSheetReader::understatedSizeIsBounded()
{
    const QString path = m_dir.filePath(u"understated.xlsx"_s);
    // The file is generated at test time by a script among the crafted sheets, so this test needs
    // python3 at the fixed path.
    QProcess python;
    // Inflates to 300 MB, its headers declaring 1,000 bytes.
    python.start(u"/usr/bin/python3"_s, {testsupport::craftedSheet(u"understated-bomb.py"_s), path});
    QVERIFY(python.waitForFinished(120000));
    QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData());
    // The bound is what stops it, not the clock (a sanitized reader inflates ten times slower).
    ReaderRunRestorer restore;
    kit::sheetReaderRun().seconds = 600;
    try {
        kit::readFirstSheet(path);
        QFAIL("the sheet was read");
    } catch (const kit::SheetError &e) {
        // A reader that relied on the declared 1,000 bytes would have no reason to stop, so this
        // text shows that the bytes actually inflated are counted.
        QVERIFY2(e.reason().contains(u"256 MB"_s), qPrintable(e.reason()));
    }
}

// The guiless main creates a QCoreApplication, so this test runs without a display; a test that
// needs widgets would need another main.
QTEST_GUILESS_MAIN(TestSheetReader)
#include "tst_sheetreader.moc"
