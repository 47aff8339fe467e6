/*
 * Turns an already paginated report into PDF, JPEG, HTML or xlsx files. Each exporter walks the
 * pages and their drawing operations, whose positions are in millimetres with the origin at the
 * top left. PDF and JPEG hand a page to the shared page painter, while HTML and xlsx translate the
 * operations themselves: HTML keeps positions and shapes, xlsx keeps only texts and derives a grid
 * from their edges. The report is only read. Missing target folders are created first, and
 * failures surface as ReportError with a message for the user.
 */
#include "kit/report/exporters.h"

#include "kit/io/tableexport.h"
#include "kit/report/barcode.h"
#include "kit/report/pagepainter.h"
#include "kit/report/reporterror.h"
#include "kit/report/textlayout.h"
#include "kit/text/money.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <xlsxwriter.h>

#include <map>
#include <set>

namespace kit::report {

namespace {

// Creates the missing parent folders of a file path, so that an exporter can open the file itself.
// The path names a file, not a folder: for out/2/a.pdf it makes out/2.
void makeFolderFor(const QString &path)
{
    const QFileInfo info(path);
    if (!info.absoluteDir().exists() && !QDir().mkpath(info.absolutePath()))
        throw ReportError(QStringLiteral("Klasör oluşturulamadı: %1").arg(info.absolutePath()));
}

// CSS length with two decimals, so 12.3456 gives 12.35mm. QString::number writes a dot whatever
// the locale is, which CSS needs.
QString mm(double v) { return QString::number(v, 'f', 2) + QStringLiteral("mm"); }

} // namespace

// QPageSize expects the portrait form of a size, and the orientation then turns it. A 297 x 210
// page is transposed to 210 x 297, which the fuzzy match can recognise as A4, and is then laid out
// as landscape. A square page counts as portrait. Margins are zero because the operations are
// positioned from the paper's edge.
QPageLayout pageLayoutOf(const QSizeF &s)
{
    const bool landscape = s.width() > s.height();
    const QPageSize size(landscape ? s.transposed() : s, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

void exportPdf(const PreparedReport &report, const QString &path)
{
    makeFolderFor(path);
    {
        // Fail early with our own message when the file cannot be written.
        QFile probe(path);
        // The probe closes at the end of its block, before QPdfWriter opens the same path. Its
        // error string gives the user the system's reason.
        if (!probe.open(QIODevice::WriteOnly))
            throw ReportError(QStringLiteral("PDF dosyası yazılamadı: %1 (%2)").arg(path, probe.errorString()));
    }
    QPdfWriter writer(path);
    writer.setPdfVersion(QPagedPaintDevice::PdfVersion_1_6);
    writer.setCreator(QStringLiteral("Arvelon"));
    writer.setTitle(report.title);
    writer.setResolution(int(LogicalDpi));
    // A report without pages still makes a file: one blank A4 page.
    writer.setPageLayout(pageLayoutOf(report.isEmpty() ? QSizeF(210, 297) : report.pages.sizeMm(0)));
    QPainter p;
    // Resolution and layout have to be set by now, since begin() starts the first page with them.
    if (!p.begin(&writer)) throw ReportError(QStringLiteral("PDF dosyası yazılamadı: %1").arg(path));
    for (int i = 0; i < report.pageCount(); ++i) {
        // begin() has already opened page one, so a new page is started only before the second and
        // later ones. A break after each page would leave a blank one at the end.
        if (i > 0) writer.newPage();
        // The painter takes its scale in dots per millimetre: 254 dpi would give 10.
        paintPage(p, report.pages.at(i), writer.resolution() / 25.4);
    }
    // Finishing the document can fail too, so the result of end() is checked as well.
    if (!p.end()) throw ReportError(QStringLiteral("PDF dosyası yazılamadı: %1").arg(path));
}

// Writes one picture per page and returns the paths in page order. The target is read in one of
// three ways, tested in this order: a pattern with %1 for the page number, a folder, or a plain
// file name. A report without pages writes nothing and returns an empty list. When a page fails,
// the pictures before it stay on disk.
QStringList exportJpeg(const PreparedReport &report, const QString &pathOrPattern, int dpi, int quality)
{
    QString target = pathOrPattern;
    target.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // A trailing slash marks a folder that need not exist yet; without one, only an existing
    // folder is recognised.
    const bool folder = target.endsWith(QLatin1Char('/')) || QFileInfo(target).isDir();
    QStringList written;
    for (int i = 0; i < report.pageCount(); ++i) {
        const int n = i + 1;
        QString path;
        if (target.contains(QStringLiteral("%1"))) {
            path = target.arg(n);
        } else if (folder) {
            path = QDir(target).filePath(QStringLiteral("sayfa_%1.jpg").arg(n));
        } else if (n == 1) {
            // The first page keeps the given name and later ones get a number: out.jpg, out_2.jpg,
            // out_3.jpg.
            path = target;
        } else {
            const QFileInfo info(target);
            const QString suffix = info.suffix().isEmpty() ? QStringLiteral("jpg") : info.suffix();
            path = info.dir().filePath(QStringLiteral("%1_%2.%3").arg(info.completeBaseName()).arg(n).arg(suffix));
        }
        // Called for each page because %1 may stand in a folder part of the pattern.
        makeFolderFor(path);
        const QImage img = renderPageImage(report.pages.at(i), dpi);
        // The format is fixed here, so the file's extension has no say in it.
        QImageWriter w(path, "jpeg");
        w.setQuality(quality);
        if (!w.write(img)) throw ReportError(QStringLiteral("JPEG dosyası yazılamadı: %1 (%2)").arg(path, w.errorString()));
        written << path;
    }
    return written;
}

// ---------------------------------------------------------------- HTML

namespace {

// Writes #rrggbb, which drops transparency; an unset colour becomes black.
QString cssColor(const QColor &c) { return c.isValid() ? c.name(QColor::HexRgb) : QStringLiteral("#000000"); }

// Stroke attributes for an SVG shape. Widths and dash lengths are in user units, which htmlPage
// makes equal to millimetres. The width never falls below 0.1, so a caller that wants no outline
// must not call this.
QString svgStyle(const QColor &c, double width, LineStyle style)
{
    QString s = QStringLiteral("stroke=\"%1\" stroke-width=\"%2\"").arg(cssColor(c)).arg(std::max(0.1, width));
    if (style == LineStyle::Dash) s += QStringLiteral(" stroke-dasharray=\"2,1\"");
    else if (style == LineStyle::Dot) s += QStringLiteral(" stroke-dasharray=\"0.4,0.6\"");
    return s;
}

// Draws just the sides the frame asks for, each as its own line, since an SVG rect can only stroke
// all four.
void htmlFrame(QString &svg, const QRectF &r, const Frame &f)
{
    if (!f.any()) return;
    const QString st = svgStyle(f.color, f.width, LineStyle::Solid);
    auto line = [&](QPointF a, QPointF b) {
        svg += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" %5/>")
                   .arg(a.x()).arg(a.y()).arg(b.x()).arg(b.y()).arg(st);
    };
    if (f.left) line(r.topLeft(), r.bottomLeft());
    if (f.top) line(r.topLeft(), r.topRight());
    if (f.right) line(r.topRight(), r.bottomRight());
    if (f.bottom) line(r.bottomLeft(), r.bottomRight());
}

// Builds the positioned block for one text, using the line breaks already in op.lines. Properties
// equal to the stylesheet's .t rule are left out to keep the file small.
QString textDiv(const RenderOp &op)
{
    // CSS adds padding outside width and height, so it is taken off twice here: a 50 mm box with 1
    // mm padding gets width 48 and still covers 50. The clamp keeps a box smaller than its padding
    // from getting a negative size.
    QString style = QStringLiteral("left:%1;top:%2;width:%3;height:%4;padding:%5;font-size:%6pt;")
                        .arg(mm(op.rect.left()), mm(op.rect.top()), mm(std::max(0.0, op.rect.width() - 2 * op.padding)),
                             mm(std::max(0.0, op.rect.height() - 2 * op.padding)), mm(op.padding))
                        .arg(op.font.size);
    if (op.font.family != defaultFontFamily())
        style += QStringLiteral("font-family:'%1','DejaVu Sans',sans-serif;").arg(op.font.family.toHtmlEscaped());
    if (op.font.bold) style += QStringLiteral("font-weight:bold;");
    if (op.font.italic) style += QStringLiteral("font-style:italic;");
    if (op.font.underline) style += QStringLiteral("text-decoration:underline;");
    if (op.color.isValid() && op.color != Qt::black) style += QStringLiteral("color:%1;").arg(cssColor(op.color));
    if (op.fill.isValid()) style += QStringLiteral("background:%1;").arg(cssColor(op.fill));
    if (op.hAlign == HAlign::Center) style += QStringLiteral("text-align:center;");
    else if (op.hAlign == HAlign::Right) style += QStringLiteral("text-align:right;");
    if (op.vAlign != VAlign::Top) {
        style += QStringLiteral("display:flex;flex-direction:column;justify-content:%1;")
                     .arg(op.vAlign == VAlign::Center ? QStringLiteral("center") : QStringLiteral("flex-end"));
    }
    QStringList lines;
    // Each line is escaped before joining, otherwise the <br> tags would be escaped too.
    for (const QString &l : op.lines) lines << l.toHtmlEscaped();
    // In a flex box the texts between breaks would become separate items. The inner div keeps the
    // lines together as one block that is moved to the centre or bottom.
    const QString body = op.vAlign != VAlign::Top ? QStringLiteral("<div>%1</div>").arg(lines.join(QStringLiteral("<br>")))
                                                   : lines.join(QStringLiteral("<br>"));
    return QStringLiteral("<div class=\"t\" style=\"%1\">%2</div>\n").arg(style, body);
}

// Embeds the picture as base64 PNG, so the HTML needs no files beside it. It is placed at
// imageRect(), while htmlPage draws the frame around the whole op.rect. A missing picture yields
// an empty string.
QString imageTag(const RenderOp &op)
{
    if (!op.image || op.image->isNull()) return {};
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    op.image->save(&buf, "PNG");
    const QRectF target = op.imageRect();
    return QStringLiteral("<img style=\"left:%1;top:%2;width:%3;height:%4\" src=\"data:image/png;base64,%5\" alt=\"%6\">\n")
        .arg(mm(target.left()), mm(target.top()), mm(target.width()), mm(target.height()),
             QString::fromLatin1(png.toBase64()), op.objectName.toHtmlEscaped());
}

// One page as a positioned block: texts and pictures as HTML, the rest as SVG.
QString htmlPage(const RenderedPage &page)
{
    const QSizeF s = page.sizeMm;
    QString html = QStringLiteral("<div class=\"page\" style=\"width:%1;height:%2\">\n").arg(mm(s.width()), mm(s.height()));
    QString svg;
    QString texts;
    for (const RenderOp &op : page.ops) {
        switch (op.kind) {
        case RenderOp::Kind::Text:
            // An empty text without a fill would be an invisible div, so it is skipped; its frame
            // is still drawn.
            if (op.fill.isValid() || !op.text.isEmpty()) texts += textDiv(op);
            htmlFrame(svg, op.rect, op.frame);
            break;
        case RenderOp::Kind::Line:
            svg += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" %5/>")
                       .arg(op.line.x1()).arg(op.line.y1()).arg(op.line.x2()).arg(op.line.y2())
                       .arg(svgStyle(op.color, op.lineWidth, op.lineStyle));
            break;
        case RenderOp::Kind::Rect:
            svg += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"%5\" %6/>")
                       .arg(op.rect.x()).arg(op.rect.y()).arg(op.rect.width()).arg(op.rect.height())
                       .arg(op.fill.isValid() ? cssColor(op.fill) : QStringLiteral("none"))
                       .arg(op.lineWidth > 0 ? svgStyle(op.color, op.lineWidth, op.lineStyle) : QStringLiteral("stroke=\"none\""));
            break;
        case RenderOp::Kind::Image:
            texts += imageTag(op);
            htmlFrame(svg, op.rect, op.frame);
            break;
        case RenderOp::Kind::Barcode: {
            // Without modules there are no bars to draw, so the raw text is shown in red in the
            // barcode's place.
            if (op.modules.isEmpty()) {
                RenderOp err = op;
                err.lines = QStringList{op.text};
                err.color = Qt::red;
                texts += textDiv(err);
                break;
            }
            // Only the size is taken over, so the caption ignores the operation's family, bold and
            // italic.
            FontStyle f;
            f.size = op.font.size;
            const double textH = op.showText ? lineHeightMm(f) : 0;
            // The caption takes its height from the bottom of the rectangle: 15 mm with a 4 mm
            // caption leaves 11 mm of bars. At least 0.5 mm of bars always remains.
            const double barsH = std::max(0.5, op.rect.height() - textH);
            // Bars are stretched over the full width. With 95 modules on 57 mm a module is 0.6 mm,
            // so a bar with first 3 and width 2 starts 1.8 mm from the left and is 1.2 mm wide.
            const double module = op.rect.width() / op.modules.size();
            for (const barcode::Bar &bar : barcode::bars(op.modules)) {
                svg += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"%5\"/>")
                           .arg(op.rect.left() + bar.first * module).arg(op.rect.top()).arg(bar.width * module)
                           .arg(barsH).arg(cssColor(op.color));
            }
            if (op.showText) {
                RenderOp t = op;
                t.kind = RenderOp::Kind::Text;
                t.rect = QRectF(op.rect.left(), op.rect.top() + barsH, op.rect.width(), textH);
                t.lines = QStringList{op.text};
                t.font = f;
                t.hAlign = HAlign::Center;
                t.padding = 0;
                texts += textDiv(t);
            }
            break;
        }
        }
    }
    if (!svg.isEmpty()) {
        // The viewBox has the page's size in millimetres, which makes one SVG unit one millimetre
        // and lets the shapes use report coordinates unchanged.
        html += QStringLiteral("<svg width=\"%1\" height=\"%2\" viewBox=\"0 0 %3 %4\" xmlns=\"http://www.w3.org/2000/svg\">\n%5\n</svg>\n")
                    .arg(mm(s.width()), mm(s.height()))
                    .arg(s.width())
                    .arg(s.height())
                    .arg(svg);
    }
    // Texts and pictures come after the SVG, so they are painted over the shapes whatever order
    // the operations had.
    html += texts;
    html += QStringLiteral("</div>\n");
    return html;
}

} // namespace

// QSaveFile writes to a temporary file and replaces the target only in commit(). A throw before
// that leaves an existing file as it was.
void exportHtml(const PreparedReport &report, const QString &path)
{
    makeFolderFor(path);
    QSaveFile f(path);
    const auto write = [&](const QString &html) {
        if (f.write(html.toUtf8()) < 0)
            throw ReportError(QStringLiteral("HTML dosyası yazılamadı: %1 (%2)").arg(path, f.errorString()));
    };
    if (!f.open(QIODevice::WriteOnly))
        throw ReportError(QStringLiteral("HTML dosyası yazılamadı: %1 (%2)").arg(path, f.errorString()));
    write(QStringLiteral(
              "<!DOCTYPE html>\n<html lang=\"tr\">\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n<style>\n"
              "body{background:#808080;margin:0;padding:5mm;}\n"
              ".page{position:relative;background:#fff;margin:0 0 5mm 0;overflow:hidden;}\n"
              ".page svg{position:absolute;left:0;top:0;}\n"
              ".t{position:absolute;white-space:pre;overflow:hidden;line-height:1.17;"
              "font-family:'DejaVu Sans',sans-serif;color:#000;}\n"
              "img{position:absolute;}\n</style>\n</head>\n<body>\n")
              .arg(report.title.toHtmlEscaped()));
    for (const RenderedPage &page : report.pages) write(htmlPage(page));
    write(QStringLiteral("</body>\n</html>\n"));
    if (!f.commit()) throw ReportError(QStringLiteral("HTML dosyası yazılamadı: %1 (%2)").arg(path, f.errorString()));
}

// ---------------------------------------------------------------- xlsx

namespace {

// Snaps a position to half millimetres so texts of one column line up.
qint64 snap(double mmValue) { return qint64(std::llround(mmValue * 2)); }


} // namespace

// Rebuilds a table from free positions. Columns are collected over the whole report, so they stay
// aligned from page to page; rows are collected per page and stacked downwards. Blank texts and
// all other kinds of operations are left out.
void exportXlsx(const PreparedReport &report, const QString &path)
{
    makeFolderFor(path);
    // Columns: every left edge of a text anywhere in the report.
    std::set<qint64> lefts;
    for (const RenderedPage &page : report.pages)
        for (const RenderOp &op : page.ops)
            if (op.kind == RenderOp::Kind::Text && !op.text.trimmed().isEmpty()) lefts.insert(snap(op.rect.left()));
    std::vector<qint64> columns(lefts.begin(), lefts.end());
    // The index of a left edge among the sorted columns. With columns 20 and 120, a text at 60.2
    // mm snaps to 120 and lands in column 1. The match is exact only for texts that passed the
    // same filter as the collecting loop above.
    const auto columnOf = [&](double left) {
        return int(std::lower_bound(columns.begin(), columns.end(), snap(left)) - columns.begin());
    };

    lxw_workbook *wb = workbook_new(QFile::encodeName(path).constData());
    if (!wb) throw ReportError(QStringLiteral("Excel dosyası yazılamadı: %1").arg(path));
    lxw_worksheet *ws = workbook_add_worksheet(wb, "Rapor");
    // One format object is shared by all cells that look alike, rather than adding one per cell.
    std::map<QString, lxw_format *> formats;
    const auto formatFor = [&](const RenderOp &op, bool number) {
        // The cell keeps the printed pattern, currency text included.
        const QString numFmt = number ? kit::excelNumberFormat(op.numberFormat) : QString();
        const bool wrap = op.lines.size() > 1;
        // The key must contain every property set on the format below. One left out would let a
        // cell pick up the look of another.
        const QString key = QStringLiteral("%1|%2|%3|%4|%5").arg(op.font.bold).arg(op.font.italic).arg(int(op.hAlign)).arg(numFmt).arg(wrap);
        auto it = formats.find(key);
        if (it != formats.end()) return it->second;
        lxw_format *f = workbook_add_format(wb);
        if (op.font.bold) format_set_bold(f);
        if (op.font.italic) format_set_italic(f);
        if (op.hAlign == HAlign::Center) format_set_align(f, LXW_ALIGN_CENTER);
        else if (op.hAlign == HAlign::Right) format_set_align(f, LXW_ALIGN_RIGHT);
        format_set_align(f, LXW_ALIGN_VERTICAL_TOP);
        if (!numFmt.isEmpty()) format_set_num_format(f, numFmt.toUtf8().constData());
        if (wrap) format_set_text_wrap(f);
        formats.emplace(key, f);
        return f;
    };

    // Widest text of each column; used only for the last column, which has no right neighbour to
    // measure against.
    std::map<int, double> columnWidthMm;
    int rowBase = 0;
    for (const RenderedPage &page : report.pages) {
        std::set<qint64> tops;
        for (const RenderOp &op : page.ops)
            if (op.kind == RenderOp::Kind::Text && !op.text.trimmed().isEmpty()) tops.insert(snap(op.rect.top()));
        std::vector<qint64> rows(tops.begin(), tops.end());
        std::map<std::pair<int, int>, std::vector<const RenderOp *>> cells;
        for (const RenderOp &op : page.ops) {
            // Must be the same test as in the loops that collected the edges, or the lookups would
            // return a wrong row or column.
            if (op.kind != RenderOp::Kind::Text || op.text.trimmed().isEmpty()) continue;
            const int r = int(std::lower_bound(rows.begin(), rows.end(), snap(op.rect.top())) - rows.begin());
            const int c = columnOf(op.rect.left());
            // Texts that snap to the same corner share a cell, in drawing order. The pointers
            // refer into the report, which does not change during the export.
            cells[{r, c}].push_back(&op);
            columnWidthMm[c] = std::max(columnWidthMm[c], op.rect.width());
        }
        for (size_t r = 0; r < rows.size(); ++r) {
            // A row reaches down to the next one, and the last row of a page gets 5 mm. Tops 20
            // and 32 are 6 mm apart, which is about 17 points, the unit the library expects.
            const double height = r + 1 < rows.size() ? (rows[r + 1] - rows[r]) / 2.0 : 5.0;
            worksheet_set_row(ws, lxw_row_t(rowBase + int(r)), std::clamp(height, 3.0, 60.0) * 72.0 / 25.4, nullptr);
        }
        for (const auto &[pos, ops] : cells) {
            const lxw_row_t row = lxw_row_t(rowBase + pos.first);
            const lxw_col_t col = lxw_col_t(pos.second);
            const RenderOp &op = *ops.front();
            lxw_error err;
            // Only a money value alone in its cell becomes a number the sheet can calculate with.
            // Everything else is written as its printed lines, with several texts joined by spaces
            // in the format of the first.
            if (ops.size() == 1 && op.value.isValid() && op.value.metaType() == QMetaType::fromType<Money>()) {
                // A spreadsheet cell holds a binary double; the printed text stays exact.
                err = worksheet_write_number(ws, row, col, op.value.value<Money>().toDouble(), formatFor(op, true));
            } else {
                QStringList parts;
                for (const RenderOp *o : ops) parts << o->lines.join(QLatin1Char('\n'));
                err = worksheet_write_string(ws, row, col, parts.join(QLatin1Char(' ')).toUtf8().constData(),
                                             formatFor(op, false));
            }
            if (err != LXW_NO_ERROR) {
                // Closing also frees the workbook, so it has to happen before the throw.
                workbook_close(wb);
                throw ReportError(QStringLiteral("Excel dosyası yazılamadı: %1 (%2)").arg(path, QString::fromUtf8(lxw_strerror(err))));
            }
        }
        // A page with 12 rows starting at row 0 fills rows 0 to 11, and the next page starts at
        // row 13.
        rowBase += int(rows.size()) + 1;   // an empty row between pages
    }
    for (size_t c = 0; c < columns.size(); ++c) {
        // A column reaches to the next left edge, however wide its texts are. Columns 20 and 120
        // give 50 mm, which the next line turns into about 26 character widths.
        double widthMm = c + 1 < columns.size() ? (columns[c + 1] - columns[c]) / 2.0 : columnWidthMm[int(c)];
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), std::clamp(widthMm / 1.9, 1.0, 120.0), nullptr);
    }
    // The file is written here, so errors such as a locked target first show up now. The workbook
    // must not be used afterwards.
    const lxw_error err = workbook_close(wb);
    if (err != LXW_NO_ERROR)
        throw ReportError(QStringLiteral("Excel dosyası yazılamadı: %1 (%2)").arg(path, QString::fromUtf8(lxw_strerror(err))));
}

} // namespace kit::report
