// The spreadsheet writer of list exports (libxlsxwriter).
#include "kit/io/tableexport.h"

#include "kit/text/dates.h"
#include "kit/text/format.h"
#include "kit/text/money.h"
#include "kit/text/numbers.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <xlsxwriter.h>

#include <algorithm>

namespace kit {

namespace {

QString quoted(const QString &literal)
{
    if (literal.isEmpty()) return {};
    // Signs and brackets stand for themselves in a spreadsheet format.
    bool plain = true;
    for (const QChar c : literal) plain = plain && QStringLiteral("-+() ").contains(c);
    if (plain) return literal;
    QString t = literal;
    t.replace(u'"', QStringLiteral("\"\\\"\""));
    return u'"' + t + u'"';
}

QString convertSection(const QString &section)
{
    const NumberSection s = readNumberSection(section);
    if (!s.hasDigits()) return quoted(s.prefix + s.suffix);
    const int zeros = s.minIntDigits;
    int hashes = s.intPlaceholders - zeros;
    if (s.grouping && zeros + hashes < 4) hashes = 4 - zeros;
    QString digits = QString(hashes, u'#') + QString(zeros, u'0');
    if (s.grouping) digits.insert(digits.size() - 3, u',');
    if (s.decimals > 0) digits += u'.' + QString(s.minDecimals, u'0') + QString(s.decimals - s.minDecimals, u'#');
    return quoted(s.prefix) + digits + quoted(s.suffix);
}

lxw_datetime toLxw(const QDate &d, const QTime &t = QTime(0, 0))
{
    lxw_datetime dt{};
    if (d.isValid()) {
        dt.year = d.year();
        dt.month = d.month();
        dt.day = d.day();
    }
    dt.hour = t.hour();
    dt.min = t.minute();
    dt.sec = t.second() + t.msec() / 1000.0;
    return dt;
}

// The column width (in the spreadsheet's characters, a layout measure, not an
// amount) a number's text needs, with the cell's margins.
double shownWidth(const QString &text) { return text.size() + 2.0; }

// Text cells hold at most this many characters.
constexpr int MaxCellText = 32767;

QByteArray cellText(const QString &s) { return s.left(MaxCellText).toUtf8(); }

// A spreadsheet keeps a number as a binary double, which it reads back
// exactly to 15 significant digits: an amount of no more digits (every amount
// of two decimals the program holds) goes out as a number, converted only
// here at the file's edge. An amount of more (a price of six decimals on a
// large whole part) goes out as its exact text, so that the file drops no digit.
lxw_error writeAmount(lxw_worksheet *ws, lxw_row_t r, lxw_col_t c, Money m, lxw_format *fmt)
{
    const QString exact = m.toString(Money::Scale);
    QString digits = exact;
    digits.remove(u'-').remove(u'.');
    while (digits.startsWith(u'0')) digits.remove(0, 1);
    while (digits.endsWith(u'0')) digits.chop(1);
    if (digits.size() <= 15) return worksheet_write_number(ws, r, c, m.toDouble(), fmt);
    QString text = exact;
    while (text.endsWith(u'0')) text.chop(1);
    if (text.endsWith(u'.')) text.chop(1);
    return worksheet_write_string(ws, r, c, cellText(text).constData(), fmt);
}

class Book {
public:
    explicit Book(lxw_workbook *wb) : m_wb(wb) {}
    lxw_format *numberFormat(const QString &excel, bool bold = false)
    {
        const QString key = excel + (bold ? QStringLiteral("|b") : QString());
        if (lxw_format *f = m_formats.value(key)) return f;
        lxw_format *f = workbook_add_format(m_wb);
        if (!excel.isEmpty()) format_set_num_format(f, excel.toUtf8().constData());
        if (bold) format_set_bold(f);
        m_formats.insert(key, f);
        return f;
    }

private:
    lxw_workbook *m_wb;
    QHash<QString, lxw_format *> m_formats;
};

QString defaultExcelFormat(const ExportColumn &c)
{
    switch (c.type) {
    case FieldType::Money: return excelNumberFormat(c.numberFormat.isEmpty() ? QStringLiteral(",0.00") : c.numberFormat);
    case FieldType::Integer: return c.numberFormat.isEmpty() ? QStringLiteral("0") : excelNumberFormat(c.numberFormat);
    case FieldType::Date: return QStringLiteral("dd.mm.yyyy");
    case FieldType::DateTime: return QStringLiteral("dd.mm.yyyy hh:mm");
    case FieldType::Time: return QStringLiteral("hh:mm:ss");
    default: return {};
    }
}

// A column whose cells go out as the text the list shows.
bool writtenAsShown(const ExportColumn &col)
{
    return col.asText || col.type == FieldType::String || col.type == FieldType::Memo || col.type == FieldType::Bool;
}

// Writes one value with its native cell type; returns the library's error.
lxw_error writeValue(lxw_worksheet *ws, lxw_row_t r, lxw_col_t c, const ExportColumn &col, const QVariant &v,
                     const QString &shown, lxw_format *fmt)
{
    const bool null = !v.isValid() || v.isNull();
    if (writtenAsShown(col) || col.type == FieldType::Blob) {
        return shown.isEmpty() ? LXW_NO_ERROR : worksheet_write_string(ws, r, c, cellText(shown).constData(), nullptr);
    }
    switch (col.type) {
    case FieldType::Money:
    case FieldType::Integer: {
        if (null) {
            if (col.nullText.isEmpty()) return LXW_NO_ERROR;
            const ParsedNumber n = parseNumber(col.nullText);
            if (!n.ok()) return worksheet_write_string(ws, r, c, cellText(col.nullText).constData(), nullptr);
            return writeAmount(ws, r, c, n.value, fmt);
        }
        // A whole number (a count, a code) is exact in a double up to 2^53.
        if (col.type == FieldType::Integer) return worksheet_write_number(ws, r, c, double(v.toLongLong()), fmt);
        return writeAmount(ws, r, c, moneyFromVariant(v), fmt);
    }
    case FieldType::Date: {
        const QDate d = dateFromVariant(v);
        if (!d.isValid()) return LXW_NO_ERROR;
        lxw_datetime dt = toLxw(d);
        return worksheet_write_datetime(ws, r, c, &dt, fmt);
    }
    case FieldType::DateTime: {
        const QDateTime t = v.metaType().id() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
        if (!t.isValid() || isEmptyDate(t.date())) return LXW_NO_ERROR;
        lxw_datetime dt = toLxw(t.date(), t.time());
        return worksheet_write_datetime(ws, r, c, &dt, fmt);
    }
    case FieldType::Time: {
        const QTime t = v.metaType().id() == QMetaType::QString ? QTime::fromString(v.toString(), QStringLiteral("HH:mm:ss"))
                                                                 : v.toTime();
        if (!t.isValid()) {
            // A duration beyond one day, kept as the server's text.
            const QString text = v.toString();
            return text.isEmpty() ? LXW_NO_ERROR : worksheet_write_string(ws, r, c, cellText(text).constData(), nullptr);
        }
        lxw_datetime dt = toLxw(QDate(), t);
        return worksheet_write_datetime(ws, r, c, &dt, fmt);
    }
    default: return LXW_NO_ERROR;
    }
}

} // namespace

QString excelNumberFormat(const QString &pattern)
{
    if (pattern.trimmed().isEmpty()) return QStringLiteral("General");
    const QStringList sections = numberPatternSections(pattern);
    QStringList out;
    for (int i = 0; i < sections.size() && i < 3; ++i) {
        if (i > 0 && sections[i].trimmed().isEmpty()) {
            // An empty section means "as the first one" here, but "show nothing"
            // to a spreadsheet: spell the first one out (with its minus).
            const QString first = convertSection(sections[0]);
            out << (i == 1 ? QStringLiteral("-") + first : first);
        } else {
            out << convertSection(sections[i]);
        }
    }
    return out.join(u';');
}

bool writeXlsx(const ExportSource &src, const QString &path, QString *error)
{
    auto fail = [&](const QString &why) {
        if (error) *error = QStringLiteral("Dosya yazılamadı: %1\n%2").arg(QDir::toNativeSeparators(path), why);
        return false;
    };
    if (!QFileInfo(path).absoluteDir().exists()) return fail(QStringLiteral("Klasör bulunamadı."));
    const QVector<ExportColumn> cols = src.columns();
    const int lines = src.lineCount();
    if (lines + 2 > int(LXW_ROW_MAX)) return fail(QStringLiteral("Liste bir çalışma sayfasına sığmıyor."));

    // Rows go out in order, so the workbook need not hold them all in memory.
    QByteArray tmp = QFile::encodeName(QDir::tempPath());
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = tmp.data();
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook *wb = workbook_new_opt(file.constData(), &options);
    if (!wb) return fail(QStringLiteral("Çalışma kitabı oluşturulamadı."));
    lxw_worksheet *ws = workbook_add_worksheet(wb, "Sayfa1");
    Book book(wb);

    lxw_format *head = workbook_add_format(wb);
    format_set_bold(head);
    format_set_bg_color(head, 0xD9D9D9);
    format_set_border(head, LXW_BORDER_THIN);
    lxw_format *groupFmt = workbook_add_format(wb);
    format_set_bold(groupFmt);
    format_set_bg_color(groupFmt, 0xEEEEEE);

    QVector<lxw_format *> formats;
    // A spreadsheet shows a number too wide for its column as "####": each
    // column is made as wide as its widest number (and its footer) needs.
    QVector<double> widths;
    QVector<Money> largest(cols.size());   // the number of the most digits, by size
    for (int c = 0; c < cols.size(); ++c) {
        const QString f = cols[c].asText ? QString() : defaultExcelFormat(cols[c]);
        formats << (f.isEmpty() ? nullptr : book.numberFormat(f));
        widths << qBound(4.0, cols[c].widthPx / 7.0, 100.0);
    }

    lxw_error err = LXW_NO_ERROR;
    for (int c = 0; c < cols.size() && !err; ++c)
        err = worksheet_write_string(ws, 0, lxw_col_t(c), cellText(cols[c].caption).constData(), head);

    lxw_row_t r = 1;
    for (int line = 0; line < lines && !err; ++line, ++r) {
        if (src.isGroupLine(line)) {
            if (!cols.isEmpty())
                err = worksheet_write_string(ws, r, 0, cellText(src.groupCaption(line)).constData(), groupFmt);
            continue;
        }
        for (int c = 0; c < cols.size() && !err; ++c) {
            const ExportColumn &col = cols[c];
            const QVariant v = src.value(line, c);
            err = writeValue(ws, r, lxw_col_t(c), col, v, writtenAsShown(col) ? src.text(line, c) : QString(), formats[c]);
            if (!writtenAsShown(col) && (col.type == FieldType::Money || col.type == FieldType::Integer) && v.isValid()
                && !v.isNull()) {
                const Money m = col.type == FieldType::Money ? moneyFromVariant(v) : Money::fromInt(v.toLongLong());
                const qint64 size = m.abs().raw(), most = largest[c].abs().raw();
                if (size > most || (size == most && m.sign() < 0)) largest[c] = m;
            }
        }
    }

    if (!err && src.hasSummary()) {
        for (int c = 0; c < cols.size() && !err; ++c) {
            const QVariant v = src.summaryValue(c);
            if (!v.isValid() || v.isNull()) continue;
            const int id = v.metaType().id();
            const bool whole = id == QMetaType::LongLong || id == QMetaType::Int || id == QMetaType::ULongLong || id == QMetaType::UInt;
            if (v.metaType() == QMetaType::fromType<Money>() || whole) {
                // Shown as the list's footer shows it: the figure it shows
                // (a sum of five-decimal amounts rounded to the footer's two),
                // a number wherever that figure keeps every digit in the file.
                QString pattern = src.summaryFormat(c);
                if (pattern.isEmpty()) pattern = whole ? QStringLiteral("0") : QStringLiteral(",0.00");
                lxw_format *footFmt = book.numberFormat(excelNumberFormat(pattern), true);
                err = whole ? worksheet_write_number(ws, r, lxw_col_t(c), double(v.toLongLong()), footFmt)
                            : writeAmount(ws, r, lxw_col_t(c), shownNumber(v.value<Money>(), pattern), footFmt);
                // Bold digits are wider.
                widths[c] = std::max(widths[c], shownWidth(src.summaryText(c)) * 1.1);
            } else if (v.metaType().id() == QMetaType::QDate && v.toDate().isValid()) {
                lxw_datetime dt = toLxw(v.toDate());
                err = worksheet_write_datetime(ws, r, lxw_col_t(c), &dt, book.numberFormat(QStringLiteral("dd.mm.yyyy"), true));
            } else {
                const QString t = src.summaryText(c);
                if (!t.isEmpty()) err = worksheet_write_string(ws, r, lxw_col_t(c), cellText(t).constData(), groupFmt);
            }
        }
    }

    for (int c = 0; c < cols.size(); ++c) {
        if (!largest[c].isZero()) {
            const QString pattern = cols[c].numberFormat.isEmpty()
                                        ? (cols[c].type == FieldType::Money ? QStringLiteral(",0.00") : QStringLiteral("0"))
                                        : cols[c].numberFormat;
            widths[c] = std::max(widths[c], shownWidth(formatNumber(largest[c], pattern)));
        }
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), std::min(widths[c], 255.0), nullptr);
    }

    const lxw_error closed = workbook_close(wb); // frees the workbook in every case
    if (err) return fail(QString::fromUtf8(lxw_strerror(err)));
    if (closed) return fail(QString::fromUtf8(lxw_strerror(closed)));
    return true;
}

} // namespace kit
