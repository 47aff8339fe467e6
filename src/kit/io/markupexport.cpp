// The HTML and XML writers of list exports.
#include "kit/io/tableexport.h"

#include "kit/io/celltext.h"

#include "kit/text/dates.h"
#include "kit/text/money.h"

#include <QDateTime>
#include <QDir>
#include <QSaveFile>
#include <QXmlStreamWriter>

namespace kit {

namespace {

// Returns false so that a writer can fail in one statement; a null `error` drops the text.
bool failWith(QString *error, const QString &path, const QString &why)
{
    if (error) *error = QStringLiteral("Dosya yazılamadı: %1\n%2").arg(QDir::toNativeSeparators(path), why);
    return false;
}

// Decides both which HTML cells are right-aligned and which texts cellText leaves as they are.
bool isNumber(FieldType t) { return t == FieldType::Money || t == FieldType::Integer; }

// Characters XML 1.0 cannot carry at all (control codes) are dropped.
QString xmlSafe(const QString &s)
{
    QString out;
    out.reserve(s.size());
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        if (u >= 0x20 || u == u'\t' || u == u'\n' || u == u'\r') {
            if (u != 0xFFFE && u != 0xFFFF) out += c;
        }
    }
    return out;
}

QString htmlText(const QString &s) { return xmlSafe(s).toHtmlEscaped(); }

// A cell's text as a spreadsheet opening the file must read it: a number
// column's text (a negative amount) as it is, any other text never as a
// formula.
QString cellText(const ExportColumn &col, const QString &s) { return isNumber(col.type) ? s : inertCellText(s); }

const char *typeName(FieldType t)
{
    switch (t) {
    case FieldType::String: return "string";
    case FieldType::Memo: return "memo";
    case FieldType::Integer: return "integer";
    case FieldType::Money: return "money";
    case FieldType::Date: return "date";
    case FieldType::Time: return "time";
    case FieldType::DateTime: return "datetime";
    case FieldType::Bool: return "bool";
    case FieldType::Blob: return "blob";
    }
    // Reached by a type the switch does not name.
    return "string";
}

// The value in a form a program reads back: point decimals, ISO dates.
QString machineText(const ExportColumn &col, const QVariant &v, const QString &shown)
{
    // No value gives an empty text, which writeCell turns into a cell without content.
    if (!v.isValid() || v.isNull()) return {};
    switch (col.type) {
    case FieldType::Money: {
        // Trailing zeros go first, then a point left bare: "12.500000" becomes "12.5" and
        // "100.000000" becomes "100". The point stops the loop before it reaches the zeros of the
        // whole part.
        QString s = moneyFromVariant(v).toString(6);
        while (s.endsWith(u'0')) s.chop(1);
        if (s.endsWith(u'.')) s.chop(1);
        return s;
    }
    case FieldType::Integer: return QString::number(v.toLongLong());
    case FieldType::Date: {
        const QDate d = dateFromVariant(v);
        return d.isValid() ? d.toString(Qt::ISODate) : QString();
    }
    case FieldType::DateTime: {
        // The variant may hold a plain date, which is taken as the start of that day. Invalid and
        // empty dates give no text.
        const QDateTime t = v.metaType().id() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
        return t.isValid() && !isEmptyDate(t.date()) ? t.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) : QString();
    }
    // A value that is no valid time is passed on as its own text rather than dropped.
    case FieldType::Time: return v.toTime().isValid() ? v.toTime().toString(QStringLiteral("HH:mm:ss")) : v.toString();
    case FieldType::Blob: return {};
    default: return shown;
    }
}

} // namespace

bool writeHtml(const ExportSource &src, const QString &path, QString *error)
{
    // The target is replaced only by the commit at the end, so an early failure leaves an earlier
    // export as it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return failWith(error, path, f.errorString());
    const QVector<ExportColumn> cols = src.columns();
    QByteArray buf;
    auto flush = [&] {
        f.write(buf);
        buf.clear();
    };
    // Writes once the buffer passes 65536 bytes, so a long list is not held whole in memory. What
    // remains below that needs the last flush before commit, or the end of the page would be lost.
    auto put = [&](const QString &s) {
        buf += s.toUtf8();
        if (buf.size() > (1 << 16)) flush();
    };

    put(QStringLiteral("<!DOCTYPE html>\n<html lang=\"tr\">\n<head>\n<meta charset=\"utf-8\"/>\n<title>%1</title>\n")
            .arg(htmlText(src.title())));
    put(QStringLiteral("<style>\ntable{border-collapse:collapse;font-family:sans-serif;font-size:10pt}\n"
                       "th,td{border:1px solid #999;padding:2px 6px;white-space:nowrap}\nth{background:#ddd}\n"
                       "td.n{text-align:right}\ntr.g td{background:#eee;font-weight:bold}\n"
                       "tfoot td{font-weight:bold;background:#f4f4f4}\n</style>\n</head>\n<body>\n<table>\n<thead>\n<tr>"));
    for (const ExportColumn &c : cols) put(QStringLiteral("<th>%1</th>").arg(htmlText(inertCellText(c.caption))));
    put(QStringLiteral("</tr>\n</thead>\n<tbody>\n"));
    for (int line = 0; line < src.lineCount(); ++line) {
        if (src.isGroupLine(line)) {
            // The caption is filled in last, so a "%1" within it is not taken for a placeholder.
            // Without columns the colspan is still 1.
            put(QStringLiteral("<tr class=\"g\"><td colspan=\"%1\">%2</td></tr>\n")
                    .arg(qMax(1, int(cols.size())))
                    .arg(htmlText(inertCellText(src.groupCaption(line)))));
            continue;
        }
        put(QStringLiteral("<tr>"));
        for (int c = 0; c < cols.size(); ++c)
            put((isNumber(cols[c].type) ? QStringLiteral("<td class=\"n\">%1</td>") : QStringLiteral("<td>%1</td>"))
                    .arg(htmlText(cellText(cols[c], src.text(line, c)))));
        put(QStringLiteral("</tr>\n"));
    }
    put(QStringLiteral("</tbody>\n"));
    if (src.hasSummary()) {
        put(QStringLiteral("<tfoot>\n<tr>"));
        for (int c = 0; c < cols.size(); ++c)
            put((isNumber(cols[c].type) ? QStringLiteral("<td class=\"n\">%1</td>") : QStringLiteral("<td>%1</td>"))
                    .arg(htmlText(cellText(cols[c], src.summaryText(c)))));
        put(QStringLiteral("</tr>\n</tfoot>\n"));
    }
    put(QStringLiteral("</table>\n</body>\n</html>\n"));
    flush();
    if (!f.commit()) return failWith(error, path, f.errorString());
    return true;
}

bool writeXml(const ExportSource &src, const QString &path, QString *error)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return failWith(error, path, f.errorString());
    const QVector<ExportColumn> cols = src.columns();
    // The writer sends its output straight to the file and escapes markup itself, so texts pass
    // through xmlSafe here and not htmlText, which would escape them twice.
    QXmlStreamWriter w(&f);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(1);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("grid"));
    w.writeAttribute(QStringLiteral("name"), xmlSafe(inertCellText(src.title())));
    w.writeStartElement(QStringLiteral("columns"));
    for (const ExportColumn &c : cols) {
        // An empty element takes the attributes that follow and needs no writeEndElement.
        w.writeEmptyElement(QStringLiteral("column"));
        w.writeAttribute(QStringLiteral("field"), c.field);
        w.writeAttribute(QStringLiteral("caption"), xmlSafe(inertCellText(c.caption)));
        w.writeAttribute(QStringLiteral("type"), QString::fromLatin1(typeName(c.type)));
    }
    w.writeEndElement();

    // A money value of 1234.5 shown as "1.234,50" gives the content "1234.5" and a text attribute
    // "1.234,50". An empty value drops the shown text as well.
    auto writeCell = [&](const ExportColumn &col, const QString &machine, const QString &text) {
        // Both go through cellText before they are compared, so an apostrophe added to one alone
        // cannot make equal texts look different.
        const QString value = cellText(col, machine), shown = cellText(col, text);
        w.writeStartElement(QStringLiteral("cell"));
        w.writeAttribute(QStringLiteral("field"), col.field);
        // Has to come before writeCharacters, since attributes can only follow the start of an
        // element directly.
        if (!value.isEmpty() && shown != value) w.writeAttribute(QStringLiteral("text"), xmlSafe(shown));
        if (!value.isEmpty()) w.writeCharacters(xmlSafe(value));
        w.writeEndElement();
    };

    w.writeStartElement(QStringLiteral("rows"));
    // Groups do not nest: a group line ends the open group and starts the next. Rows before the
    // first group line stand directly in the rows element.
    bool inGroup = false;
    for (int line = 0; line < src.lineCount(); ++line) {
        if (src.isGroupLine(line)) {
            if (inGroup) w.writeEndElement();
            w.writeStartElement(QStringLiteral("group"));
            w.writeAttribute(QStringLiteral("caption"), xmlSafe(inertCellText(src.groupCaption(line))));
            inGroup = true;
            continue;
        }
        w.writeStartElement(QStringLiteral("row"));
        for (int c = 0; c < cols.size(); ++c) {
            const QString shown = src.text(line, c);
            // An asText column passes its shown text as both arguments, so it never gets a text
            // attribute.
            writeCell(cols[c], cols[c].asText ? shown : machineText(cols[c], src.value(line, c), shown), shown);
        }
        w.writeEndElement();
    }
    // The last group has no following group line to end it; without this, the next call would
    // close the group instead of the rows.
    if (inGroup) w.writeEndElement();
    w.writeEndElement(); // rows

    if (src.hasSummary()) {
        w.writeStartElement(QStringLiteral("summary"));
        for (int c = 0; c < cols.size(); ++c) {
            const QVariant v = src.summaryValue(c);
            // A column without a total gets no cell, while an empty value in a row still gets one.
            if (!v.isValid() || v.isNull()) continue;
            QString value;
            // The value's own type goes before the column's, as the two may differ. The copied
            // column leads machineText to its money branch, which makes no use of the shown text.
            if (v.metaType() == QMetaType::fromType<Money>()) {
                ExportColumn money = cols[c];
                money.type = FieldType::Money;
                value = machineText(money, v, QString());
            } else if (v.metaType().id() == QMetaType::LongLong) {
                // Written as digits whatever the column: a total of 12 under a text column gives
                // "12", where machineText would return the shown summary text.
                value = QString::number(v.toLongLong());
            } else {
                value = machineText(cols[c], v, src.summaryText(c));
            }
            writeCell(cols[c], value, src.summaryText(c));
        }
        w.writeEndElement();
    }
    w.writeEndElement(); // grid
    w.writeEndDocument();
    // Tested before commit, so a list that could not be written whole does not replace the file.
    if (w.hasError()) return failWith(error, path, f.errorString());
    if (!f.commit()) return failWith(error, path, f.errorString());
    return true;
}

} // namespace kit
