/*
 * Reads the first worksheet of an .xlsx or .xls workbook into a sheet of typed cells, and packs
 * such a sheet into a byte answer that can be read back. The leading bytes of the file choose the
 * reader: one unpacks the zip's XML parts, gathering strings, date styles and epoch before it
 * streams the worksheet, the other asks FreeXL cell by cell. Both reduce a cell to a kind and a
 * text, with numbers as plain decimals and dates as ISO days. The answer holds either the cells or
 * the reason for a refusal, and reading a refusal throws that reason. Failures found on the way
 * are thrown as SheetError.
 */
#include "kit/io/sheetparse.h"

#include "kit/text/quoted.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QXmlStreamReader>
#include <QtEndian>

#include <charconv>
#include <algorithm>
#include <cmath>
#include <memory>

#include <freexl.h>
#include <zip.h>

namespace kit {

// Gives a reference to the stored cell, or to one shared empty cell where nothing is held. Do not
// keep the reference across a set(), which may overwrite or move what it points to.
const SheetCell &Sheet::cell(int row, int column) const
{
    static const SheetCell empty;
    if (column < 1 || column > MaxColumn) return empty;
    const auto it = m_rows.constFind(row);
    return it == m_rows.cend() ? empty : (*it)[column - 1];
}

void Sheet::set(int row, int column, SheetCell cell)
{
    // Empty cells are dropped before a row is made, so m_lastRow stays at the last row that holds
    // a value in a kept column. It also means that setting an empty cell does not clear an earlier
    // one.
    if (row < 1 || column < 1 || column > MaxColumn || cell.isEmpty()) return;
    auto it = m_rows.find(row);
    // A new row gets its full width of MaxColumn cells at once, which lets cell() index it after
    // checking the column alone.
    if (it == m_rows.end()) it = m_rows.insert(row, QVector<SheetCell>(MaxColumn));
    (*it)[column - 1] = std::move(cell);
    m_lastRow = std::max(m_lastRow, row);
}

QString sheetCellName(int row, int column)
{
    QString letters;
    // Column letters have no zero digit, so 1 is taken off before each division. Column 55: 54 %
    // 26 = 2 gives "C", 54 / 26 = 2 remains, and that gives "B", so "BC".
    for (int c = column; c > 0; c = (c - 1) / 26) letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row);
}

namespace {

// The shortest decimal text that reads back as the same double, without an exponent.
QString numberText(double v)
{
    // Negative zero compares equal to 0 too; without this line it would be written as "-0".
    if (v == 0) return QStringLiteral("0");
    // Room for the longest fixed text of a finite double: 309 digits at the large end, and some
    // 330 characters at the small end, where the leading zeros are written out.
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    return QString::fromLatin1(buf, int(res.ptr - buf));
}

SheetCell numberCell(double v) { return {SheetCell::Kind::Number, numberText(v)}; }

SheetCell dateCell(const QDate &d)
{
    // An invalid day becomes a default cell, the same as a place that holds nothing.
    if (!d.isValid()) return {};
    return {SheetCell::Kind::Date, d.toString(Qt::ISODate)};
}

[[noreturn]] void refuseTooLarge(const QString &part)
{
    throw SheetError(QStringLiteral("Dosya çok büyük: %1 açıldığında %2 MB sınırını aşıyor; dosya bozuk veya "
                                    "bir içe aktarım için fazla büyük.")
                         .arg(part)
                         .arg(MaxSheetBytes / (1024 * 1024)));
}

// ------------------------------------------------------------------ .xlsx

class Zip {
public:
    explicit Zip(const QString &path)
    {
        int code = 0;
        // Without an archive there is no handle to ask for the error, so zip_open() reports it
        // through code. A temporary zip_error_t turns the code into text, which is copied before
        // zip_error_fini() frees it.
        m_zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
        if (!m_zip) {
            zip_error_t err;
            zip_error_init_with_code(&err, code);
            const QString why = QString::fromUtf8(zip_error_strerror(&err));
            zip_error_fini(&err);
            throw SheetError(QStringLiteral("Dosya açılamadı: %1").arg(why));
        }
    }
    // The archive is only read, so it is discarded instead of closed with zip_close(), the call
    // that would write changes. When the constructor throws, this does not run and there is
    // nothing to release.
    ~Zip() { zip_discard(m_zip); }
    Zip(const Zip &) = delete;
    Zip &operator=(const Zip &) = delete;

    bool has(const QString &name) const { return zip_name_locate(m_zip, name.toUtf8().constData(), 0) >= 0; }

    // The part whole, read to its end: only there does libzip compare what
    // it inflated with the checksum and the size the archive gives, so a part
    // read just to its declared size would pass a damaged file as whole. The
    // buffer grows with what is read, never from the size the file declares,
    // and no part may pass MaxSheetBytes.
    QByteArray read(const QString &name) const
    {
        const QByteArray n = name.toUtf8();
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat(m_zip, n.constData(), 0, &st) != 0)
            throw SheetError(QStringLiteral("Çalışma kitabında %1 yok.").arg(name));
        // libzip flags which fields of st it filled. The declared size, when there is one, serves
        // twice: as an early refusal here, and after the loop as the length the part must have.
        const bool sized = st.valid & ZIP_STAT_SIZE;
        if (sized && st.size > zip_uint64_t(MaxSheetBytes)) refuseTooLarge(name);
        // Closes the entry on the throwing paths as well as on the normal return.
        std::unique_ptr<zip_file_t, int (*)(zip_file_t *)> f(zip_fopen(m_zip, n.constData(), 0), zip_fclose);
        if (!f) throw SheetError(QStringLiteral("%1 okunamadı: %2").arg(name, QString::fromUtf8(zip_strerror(m_zip))));
        QByteArray data;
        QByteArray chunk(256 * 1024, Qt::Uninitialized);
        for (;;) {
            const zip_int64_t got = zip_fread(f.get(), chunk.data(), zip_uint64_t(chunk.size()));
            if (got < 0) {
                if (zip_error_code_zip(zip_file_get_error(f.get())) == ZIP_ER_CRC)
                    throw SheetError(QStringLiteral("Dosya bozuk: %1 okunanla sağlama toplamı tutmuyor.").arg(name));
                throw SheetError(QStringLiteral("%1 okunamadı: dosya bozuk (%2).")
                                     .arg(name, QString::fromUtf8(zip_file_strerror(f.get()))));
            }
            if (got == 0) break;
            // Tested before the append, so the limit holds for the bytes really inflated, also
            // when the archive declares no size or a false one.
            if (data.size() + got > MaxSheetBytes) refuseTooLarge(name);
            data.append(chunk.constData(), qsizetype(got));
        }
        if (sized && zip_uint64_t(data.size()) != st.size)
            throw SheetError(QStringLiteral("Dosya bozuk: %1 bildirdiği boyutta değil.").arg(name));
        return data;
    }

private:
    zip_t *m_zip = nullptr;
};

// The parsing loops stop at atEnd(), which is also true after an error. Each caller therefore asks
// here once its loop is done; otherwise a part broken halfway would pass as a shorter one.
void failOnXmlError(const QXmlStreamReader &xml, const QString &part)
{
    if (xml.hasError())
        throw SheetError(QStringLiteral("%1 bozuk: %2 (satır %3)").arg(part, xml.errorString()).arg(xml.lineNumber()));
}

// The text of a string item (<si> or <is>): its <t> elements, runs included,
// phonetic hints left out. The reader stands on the item's start.
QString itemText(QXmlStreamReader &xml)
{
    QString text;
    // Copied into a QString, because the view that name() returns does not outlast the next
    // readNext().
    const QString end = xml.name().toString();
    int phonetic = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            // A phonetic run keeps its text in a <t> as well, so the depth decides which texts
            // count: <si><t>A</t><rPh><t>b</t></rPh></si> gives "A".
            if (xml.name() == u"rPh") ++phonetic;
            else if (xml.name() == u"t" && phonetic == 0) text += xml.readElementText();
        } else if (xml.isEndElement()) {
            if (xml.name() == u"rPh") --phonetic;
            else if (xml.name() == end) break;
        }
    }
    return text;
}

QStringList sharedStrings(const Zip &zip)
{
    const QString part = QStringLiteral("xl/sharedStrings.xml");
    QStringList strings;
    // The part is optional in a workbook. With an empty list, xlsxCell() gives an empty text for a
    // shared string cell.
    if (!zip.has(part)) return strings;
    QXmlStreamReader xml(zip.read(part));
    while (!xml.atEnd()) {
        xml.readNext();
        // An item without text still adds its entry, since cells refer to items by position.
        if (xml.isStartElement() && xml.name() == u"si") strings << itemText(xml);
    }
    failOnXmlError(xml, part);
    return strings;
}

// Whether a number format shows a date: a built-in date format, or a format
// text with day, month, year or time letters outside quotes and brackets.
bool isDateFormatCode(const QString &code)
{
    // Letters that are only literal text or a colour must not count: 0" days", 0\d and [Red]0
    // remain numbers. In [h]:mm the bracketed h is passed over, but the first m after it makes the
    // format a date.
    bool quoted = false;
    int bracket = 0;
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (c == u'"') quoted = !quoted;
        else if (quoted) continue;
        else if (c == u'\\') ++i;
        else if (c == u'[') ++bracket;
        else if (c == u']') bracket = std::max(0, bracket - 1);
        else if (bracket == 0 && QStringLiteral("dDmMyYhHsS").contains(c)) return true;
    }
    return false;
}

bool isBuiltInDateFormat(int id)
{
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

// Per cell style index: whether the style shows a date.
QVector<bool> dateStyles(const Zip &zip)
{
    const QString part = QStringLiteral("xl/styles.xml");
    QVector<bool> styles;
    if (!zip.has(part)) return styles;
    QHash<int, QString> custom;
    QXmlStreamReader xml(zip.read(part));
    // xf elements also occur in cellStyleXfs, ahead of this list. Counting those would shift the
    // positions that a cell's s attribute refers to.
    bool inCellXfs = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto a = xml.attributes();
            if (xml.name() == u"numFmt") custom.insert(a.value(QLatin1String("numFmtId")).toInt(), a.value(QLatin1String("formatCode")).toString());
            else if (xml.name() == u"cellXfs") inCellXfs = true;
            else if (xml.name() == u"xf" && inCellXfs) {
                const int id = a.value(QLatin1String("numFmtId")).toInt();
                // The file's own format wins over the built-in ranges when both know the id. The
                // lookup works in a single pass because styles.xml places its numFmt entries
                // before cellXfs.
                styles << (custom.contains(id) ? isDateFormatCode(custom.value(id)) : isBuiltInDateFormat(id));
            }
        } else if (xml.isEndElement() && xml.name() == u"cellXfs") {
            inCellXfs = false;
        }
    }
    failOnXmlError(xml, part);
    return styles;
}

struct WorkbookInfo {
    QString firstSheet;   // the part of the first worksheet
    QDate epoch;          // day 0 of date serials
};

WorkbookInfo workbookInfo(const Zip &zip)
{
    // These defaults stand when the workbook names no relationship for its sheet or has no
    // relationships part. The epoch is 30.12.1899 because the serials count a 29 February 1900
    // that did not exist: with it, serial 61 falls on 1 March 1900 as it should.
    WorkbookInfo info{QStringLiteral("xl/worksheets/sheet1.xml"), QDate(1899, 12, 30)};
    const QString part = QStringLiteral("xl/workbook.xml");
    QString relId;
    {
        QXmlStreamReader xml(zip.read(part));
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement()) continue;
            if (xml.name() == u"workbookPr") {
                const QStringView d1904 = xml.attributes().value(QLatin1String("date1904"));
                if (d1904 == u"1" || d1904 == u"true") info.epoch = QDate(1904, 1, 1);
            } else if (xml.name() == u"sheet" && relId.isEmpty()) {
                // The relationship id is written with a namespace prefix (r:id), so it is matched
                // by local name; sheetId is another name and does not match. The test on relId
                // above keeps the first sheet that gives an id.
                for (const QXmlStreamAttribute &a : xml.attributes())
                    if (a.name() == u"id") relId = a.value().toString();
            }
        }
        failOnXmlError(xml, part);
    }
    const QString rels = QStringLiteral("xl/_rels/workbook.xml.rels");
    if (relId.isEmpty() || !zip.has(rels)) return info;
    QXmlStreamReader xml(zip.read(rels));
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"Relationship" && xml.attributes().value(QLatin1String("Id")) == relId) {
            const QString target = xml.attributes().value(QLatin1String("Target")).toString();
            // A target with a leading slash counts from the root of the archive, others from xl/:
            // "worksheets/sheet2.xml" becomes "xl/worksheets/sheet2.xml".
            info.firstSheet = target.startsWith(u'/') ? target.mid(1) : QStringLiteral("xl/") + target;
        }
    }
    failOnXmlError(xml, rels);
    return info;
}

// A worksheet ends at column XFD and row 1,048,576: a cell or row beyond
// them is no workbook's (its number would not even fit an int), and the
// file is refused rather than read into a column or a row range it does not name.
constexpr int LastSheetColumn = 16384, LastSheetRow = 1048576;

[[noreturn]] void refuseReference(QStringView ref)
{
    throw SheetError(QStringLiteral("Dosya bozuk: \"%1\" geçerli bir hücre adresi değil (bir sayfa A1 ile XFD1048576 arasındadır).")
                         .arg(quotedValue(ref.toString())));
}

// A row number as the sheet gives it (1 to LastSheetRow).
int sheetRow(QStringView digits, QStringView ref)
{
    bool ok = false;
    // The digits must be a number as a whole, so the "1B" left over from "A1B" is refused. ref is
    // the full reference and serves only the message.
    const qlonglong row = digits.toLongLong(&ok);
    if (!ok || row < 1 || row > LastSheetRow) refuseReference(ref);
    return int(row);
}

// "BC12" → column 55, row 12; row 0 when the reference names no row.
void splitReference(QStringView ref, int &row, int &column)
{
    column = 0;
    qsizetype i = 0;
    for (; i < ref.size() && ref.at(i).isLetter(); ++i) {
        const char16_t c = ref.at(i).toUpper().unicode();
        // Three letters reach XFD: a longer run is refused before it can overflow.
        if (c < u'A' || c > u'Z' || i >= 3) refuseReference(ref);
        // Base 26 with digits 1 to 26, the reverse of sheetCellName(): "B" gives 2, then "C" gives
        // 2 * 26 + 3 = 55. A reference without letters leaves column 0, which Sheet::set()
        // ignores.
        column = column * 26 + (c - u'A' + 1);
    }
    if (column > LastSheetColumn) refuseReference(ref);
    row = i < ref.size() ? sheetRow(ref.mid(i), ref) : 0;
}

// The last day a date cell may hold: 31.12.9999, as the spreadsheet programs show it.
constexpr double LastDateSerial = 2958465;

// Chooses the reading by the cell's t attribute. Types not named in the first tests, numbers and
// booleans among them, go on to the numeric reading, so a true boolean becomes the number 1. The
// row and column are needed only to name the cell in a refusal.
SheetCell xlsxCell(const QString &type, const QString &value, bool dateStyle, const QStringList &strings,
                   const QDate &epoch, int row, int column)
{
    if (type == u"s") {
        bool ok = false;
        const int i = value.toInt(&ok);
        // An index that is unreadable or outside the list gives an empty text and does not stop
        // the import.
        return {SheetCell::Kind::Text, ok && i >= 0 && i < strings.size() ? strings.at(i) : QString()};
    }
    if (type == u"str" || type == u"inlineStr" || type == u"e") return {SheetCell::Kind::Text, value};
    // The value may carry a time after the day; the first ten characters are the day:
    // "2024-03-05T10:00:00" gives 2024-03-05.
    if (type == u"d") return dateCell(QDate::fromString(value.left(10), Qt::ISODate));
    if (value.isEmpty()) return {};
    double v = 0;
    const QByteArray latin = value.trimmed().toLatin1();
    // from_chars() takes a point as the decimal sign whatever the locale. The number must use up
    // the whole value, so "12abc" is kept as text.
    const auto res = std::from_chars(latin.constData(), latin.constData() + latin.size(), v);
    if (res.ec != std::errc() || res.ptr != latin.constData() + latin.size()) return {SheetCell::Kind::Text, value};
    if (dateStyle && type != u"b") {
        // A day number no calendar has (1e300, inf, nan, below 0) is refused
        // as a bad cell: turned into a count of days it would be undefined,
        // and the cell would pass as empty (an amount of 0).
        if (!(v >= 0 && v < LastDateSerial + 1))
            throw SheetError(QStringLiteral("%1 hücresindeki \"%2\" bir tarih değil (bir tarih hücresi 0 ile %3 "
                                            "arasında bir gün sayısı tutar).")
                                 .arg(sheetCellName(row, column), quotedValue(value))
                                 .arg(qint64(LastDateSerial)));
        // The fraction is the time of day and is dropped: 45000.75 counts as day 45000, which is
        // 15.03.2023 with the 1899 epoch.
        return dateCell(epoch.addDays(qint64(std::floor(v))));
    }
    return numberCell(v);
}

Sheet readXlsx(const QString &path)
{
    const Zip zip(path);
    if (!zip.has(QStringLiteral("xl/workbook.xml")))
        throw SheetError(QStringLiteral("Dosya bir Excel çalışma kitabı değil."));
    // All three are gathered before the worksheet, whose cells hold only string indexes, style
    // indexes and day serials that mean nothing without them.
    const WorkbookInfo info = workbookInfo(zip);
    const QStringList strings = sharedStrings(zip);
    const QVector<bool> dates = dateStyles(zip);

    Sheet sheet;
    QXmlStreamReader xml(zip.read(info.firstSheet));
    // Both outlive the single element because r attributes are optional: a row or cell without one
    // takes the place after the previous one.
    int row = 0, column = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) continue;
        if (xml.name() == u"row") {
            const QStringView r = xml.attributes().value(QLatin1String("r"));
            if (!r.isEmpty()) row = sheetRow(r, r);
            else if (++row > LastSheetRow) refuseReference(QString::number(row));
            column = 0;
        } else if (xml.name() == u"c") {
            const auto a = xml.attributes();
            const QStringView ref = a.value(QLatin1String("r"));
            if (ref.isEmpty()) {
                // Past Z the column is not taken (see Sheet::set), however far it goes.
                column = std::min(column + 1, LastSheetColumn);
            } else {
                int refRow = 0;
                splitReference(ref, refRow, column);
                // A row named by the cell itself wins over that of the enclosing row element, and
                // later cells without a reference continue on it.
                if (refRow > 0) row = refRow;
            }
            const QString type = a.value(QLatin1String("t")).toString();
            // A missing s attribute reads as 0, so the first style applies.
            const int style = a.value(QLatin1String("s")).toInt();
            const bool dateStyle = style >= 0 && style < dates.size() && dates.at(style);
            QString value;
            // Consumes the cell up to its end tag. The children are read or skipped whole, so that
            // nothing nested in a formula or an extension is taken for the value.
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isEndElement() && xml.name() == u"c") break;
                if (!xml.isStartElement()) continue;
                if (xml.name() == u"v") value = xml.readElementText();
                else if (xml.name() == u"is") value = itemText(xml);
                else xml.skipCurrentElement();   // formulas and extensions
            }
            // The cell is converted before set() decides whether its column is kept, so a bad date
            // serial is refused even in a column that would be dropped.
            sheet.set(row, column, xlsxCell(type, value, dateStyle, strings, info.epoch, row, column));
        }
    }
    failOnXmlError(xml, info.firstSheet);
    return sheet;
}

// ------------------------------------------------------------------ .xls

QString freexlReason(int code)
{
    switch (code) {
    case FREEXL_FILE_NOT_FOUND: return QStringLiteral("Dosya okunamıyor.");
    case FREEXL_INSUFFICIENT_MEMORY: return QStringLiteral("Bellek yetersiz.");
    case FREEXL_BIFF_ILLEGAL_SHEET_INDEX:
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND: return QStringLiteral("Çalışma kitabında sayfa yok.");
    default: return QStringLiteral("Dosya bozuk veya desteklenmeyen bir Excel sürümünde (FreeXL hata kodu %1).").arg(code);
    }
}

Sheet readXls(const QString &path)
{
    const void *handle = nullptr;
    int rc = freexl_open(QFile::encodeName(path).constData(), &handle);
    // Takes the handle before rc is tested, so that whatever freexl_open() produced is closed on
    // the throws below too. A null handle is left alone.
    std::unique_ptr<const void, int (*)(const void *)> guard(handle, freexl_close);
    if (rc != FREEXL_OK) throw SheetError(freexlReason(rc));
    // FreeXL answers for dimensions and cells only once a sheet is active; index 0 is the first.
    if ((rc = freexl_select_active_worksheet(handle, 0)) != FREEXL_OK) throw SheetError(freexlReason(rc));
    unsigned int rows = 0;
    unsigned short columns = 0;
    if ((rc = freexl_worksheet_dimensions(handle, &rows, &columns)) != FREEXL_OK) throw SheetError(freexlReason(rc));

    Sheet sheet;
    // Sheet::set() would drop the columns beyond MaxColumn, so they are not fetched.
    const unsigned short lastColumn = std::min<unsigned short>(columns, Sheet::MaxColumn);
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < lastColumn; ++c) {
            FreeXL_CellValue v;
            if ((rc = freexl_get_cell_value(handle, r, c, &v)) != FREEXL_OK) throw SheetError(freexlReason(rc));
            SheetCell cell;
            switch (v.type) {
            case FREEXL_CELL_INT: cell = numberCell(v.value.int_value); break;
            case FREEXL_CELL_DOUBLE: cell = numberCell(v.value.double_value); break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            // The text belongs to FreeXL and is copied into a QString here. A time of day without
            // a date stays text.
            case FREEXL_CELL_TIME: cell = {SheetCell::Kind::Text, QString::fromUtf8(v.value.text_value)}; break;
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
                // FreeXL hands dates over as text, with the time after the day for a date-time; in
                // both the first ten characters are the ISO day.
                cell = dateCell(QDate::fromString(QString::fromLatin1(v.value.text_value).left(10), Qt::ISODate));
                break;
            // Other types leave the cell empty, and set() then drops it.
            default: break;
            }
            // FreeXL counts rows and columns from 0, the sheet from 1.
            sheet.set(int(r) + 1, c + 1, std::move(cell));
        }
    }
    return sheet;
}

} // namespace

Sheet parseFirstSheet(const QString &path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        throw SheetError(QStringLiteral("Dosya okunamıyor: %1").arg(path));
    // The content decides, not the extension, so a renamed workbook still finds its reader. A file
    // shorter than eight bytes just gives fewer of them. The signature only tells the containers
    // apart; whether a zip is a workbook is settled in readXlsx().
    const QByteArray magic = file.read(8);
    file.close();
    if (magic.startsWith("PK\x03\x04")) return readXlsx(path);
    if (magic.startsWith("\xD0\xCF\x11\xE0")) return readXls(path);
    throw SheetError(QStringLiteral("Dosya bir Excel çalışma kitabı değil (.xlsx veya .xls)."));
}

// ------------------------------------------------------------------ the answer

namespace sheetanswer {

namespace {

// Opens an answer; records follow it. 'C' is a cell: row in four bytes, column and kind in one
// each, then the value as a text. 'E' carries a reason as a text, and 'Z' ends the answer. rows(),
// refusal() and read() must agree on this layout.
const QByteArray Magic = QByteArrayLiteral("ARVSHEET1\n");

void putWord(QByteArray &out, quint32 v)
{
    char b[4];
    // Little-endian whatever the machine's own order, to match AnswerReader::word().
    qToLittleEndian(v, b);
    out.append(b, 4);
}

void putText(QByteArray &out, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // The length counts UTF-8 bytes, not characters: "ş" is one character but is written with
    // length 2.
    putWord(out, quint32(utf8.size()));
    out.append(utf8);
}

[[noreturn]] void refuseAnswer(const char *why)
{
    throw SheetError(QStringLiteral("Dosya okunamadı: okuyucu programın cevabı %1.").arg(QString::fromUtf8(why)));
}

// Reads the answer front to back; every length is checked against what is left.
class AnswerReader {
public:
    explicit AnswerReader(const QByteArray &a) : m_a(a) {}
    bool atEnd() const { return m_pos >= m_a.size(); }
    quint8 byte()
    {
        need(1);
        return quint8(m_a.at(m_pos++));
    }
    quint32 word()
    {
        need(4);
        const quint32 v = qFromLittleEndian<quint32>(m_a.constData() + m_pos);
        m_pos += 4;
        return v;
    }
    QString text()
    {
        const quint32 n = word();
        need(n);
        const QString t = QString::fromUtf8(m_a.constData() + m_pos, qsizetype(n));
        m_pos += n;
        return t;
    }
    void skip(qsizetype n)
    {
        need(n);
        m_pos += n;
    }

private:
    void need(qint64 n) const
    {
        // Compares n with what is left, in 64 bits, instead of adding it to m_pos: a stated length
        // as large as 4294967295 then cannot wrap round. The position moves only after this check
        // has passed.
        if (n > m_a.size() - m_pos) refuseAnswer("yarıda kesilmiş");
    }
    // Held by reference, so the answer must outlive the reader.
    const QByteArray &m_a;
    qsizetype m_pos = 0;
};

} // namespace

QByteArray rows(const Sheet &sheet)
{
    QByteArray out = Magic;
    // The size test multiplies by 3 because one UTF-16 unit takes at most three bytes in UTF-8;
    // this bounds the text without encoding it first.
    sheet.forEachCell([&](int row, int column, const SheetCell &cell) {
        // A value a shared string repeats in many cells is held once in the
        // sheet, but the answer carries it in each of them.
        if (out.size() + 10 + qint64(cell.value.size()) * 3 > MaxSheetBytes)
            throw SheetError(QStringLiteral("Dosya çok büyük: sayfanın hücreleri %1 MB sınırını aşıyor.")
                                 .arg(MaxSheetBytes / (1024 * 1024)));
        out.append('C');
        putWord(out, quint32(row));
        // One byte holds column numbers up to 255; a larger MaxColumn would need a wider field
        // both here and in read().
        out.append(char(column));
        // The enumerator's number is what travels, so writer and reader need the same order in
        // SheetCell::Kind.
        out.append(char(cell.kind));
        putText(out, cell.value);
    });
    // Lets read() tell a complete answer from one cut off between two records, where its next
    // byte() would find nothing left and refuse.
    out.append('Z');
    return out;
}

QByteArray refusal(const QString &reason)
{
    QByteArray out = Magic;
    out.append('E');
    putText(out, reason);
    out.append('Z');
    return out;
}

Sheet read(const QByteArray &answer)
{
    if (!answer.startsWith(Magic)) refuseAnswer(answer.isEmpty() ? "boş" : "tanınmıyor");
    AnswerReader in(answer);
    in.skip(Magic.size());
    Sheet sheet;
    for (;;) {
        switch (in.byte()) {
        case 'C': {
            const quint32 row = in.word();
            const int column = in.byte();
            const int kind = in.byte();
            const QString value = in.text();
            // Checked while the row is still unsigned, since a value such as 3000000000 would not
            // fit the int it is cast to below. The test on the kind relies on Date being the
            // highest enumerator.
            if (row < 1 || row > 1048576 || column < 1 || column > Sheet::MaxColumn || kind < 0
                || kind > int(SheetCell::Kind::Date))
                refuseAnswer("geçersiz bir hücre taşıyor");
            sheet.set(int(row), column, {SheetCell::Kind(kind), value});
            break;
        }
        // Ends the reading at once, so cells read before it are given up and the 'Z' after the
        // reason is not looked at.
        case 'E': throw SheetError(in.text());
        case 'Z':
            // Bytes after the end mark make the whole answer refused, even though the cells before
            // it were read without complaint.
            if (!in.atEnd()) refuseAnswer("sonundan sonra da sürüyor");
            return sheet;
        default: refuseAnswer("tanınmayan bir kayıt taşıyor");
        }
    }
}

} // namespace sheetanswer

} // namespace kit
