/*
 * Turns the operations of a rendered page into painter calls. paintPage scales the painter so that
 * one unit is 1/LogicalDpi inch, and geometry kept in millimetres goes through mmToUnits before it
 * is drawn. Operations are drawn in list order, so a later one covers an earlier one. The helpers
 * set the pen, brush or font they need and leave them set; the save and restore around the page
 * give the caller its own state back. renderPageImage runs the same path on a white picture.
 */
#include "kit/report/pagepainter.h"

#include "kit/report/barcode.h"
#include "kit/report/textlayout.h"

#include <QPainter>

#include <cmath>
#include <vector>

namespace kit::report {

namespace {

QRectF toUnits(const QRectF &mm)
{
    return QRectF(mmToUnits(mm.x()), mmToUnits(mm.y()), mmToUnits(mm.width()), mmToUnits(mm.height()));
}

Qt::PenStyle penStyle(LineStyle s)
{
    switch (s) {
    case LineStyle::Dash: return Qt::DashLine;
    case LineStyle::Dot: return Qt::DotLine;
    case LineStyle::Solid: break;
    }
    return Qt::SolidLine;
}

// Keeps the width at one unit or more, so a zero width still gives a line; a caller that wants no
// line must not draw at all. An invalid colour means black.
QPen pen(const QColor &c, double widthMm, LineStyle style = LineStyle::Solid)
{
    QPen p(c.isValid() ? c : QColor(Qt::black));
    p.setWidthF(std::max(1.0, mmToUnits(widthMm)));
    p.setStyle(penStyle(style));
    p.setCapStyle(Qt::FlatCap);
    return p;
}

// The pen is centred on the edge, so half its width lies outside the box.
void drawFrame(QPainter &p, const QRectF &r, const Frame &f)
{
    if (!f.any()) return;
    p.setPen(pen(f.color, f.width));
    if (f.left) p.drawLine(r.topLeft(), r.bottomLeft());
    if (f.top) p.drawLine(r.topLeft(), r.topRight());
    if (f.right) p.drawLine(r.topRight(), r.bottomRight());
    if (f.bottom) p.drawLine(r.bottomLeft(), r.bottomRight());
}

// Draws the lines in the box; with `cut` what reaches outside the box is cut off.
void drawLines(QPainter &p, const QRectF &box, const QStringList &lines, const FontStyle &style, HAlign h, VAlign v,
               double paddingMm, const QColor &color, bool cut = false)
{
    const QFontMetricsF &fm = fontMetrics(style);
    const double lh = fm.lineSpacing();
    const double ascent = fm.ascent();
    const QRectF inner = box.adjusted(mmToUnits(paddingMm), mmToUnits(paddingMm), -mmToUnits(paddingMm),
                                      -mmToUnits(paddingMm));
    // A block taller than the inner box gives a negative offset when centred: three lines of 10
    // units in a height of 20 start 5 above the inner top and end 5 below its bottom.
    const double block = lines.size() * lh;
    double top = inner.top();
    if (v == VAlign::Center) top = inner.top() + (inner.height() - block) / 2;
    else if (v == VAlign::Bottom) top = inner.bottom() - block;
    // One unit of slack on each side, so a text that just touches the edge does not count as
    // reaching outside.
    const QRectF clip = box.adjusted(-1, -1, 1, 1);
    std::vector<double> xs;
    xs.reserve(size_t(lines.size()));
    bool inside = top >= clip.top() && top + block <= clip.bottom();
    for (const QString &line : lines) {
        const double w = fm.horizontalAdvance(line);
        double x = inner.left();
        if (h == HAlign::Center) x = inner.left() + (inner.width() - w) / 2;
        else if (h == HAlign::Right) x = inner.right() - w;
        xs.push_back(x);
        inside = inside && x >= clip.left() && x + w <= clip.right();
    }
    // Most texts fit their box: only the others pay for a clip (in a PDF, a
    // saved state and a clipping path each).
    const bool clipped = cut && !inside;
    if (clipped) {
        p.save();
        p.setClipRect(clip);
    }
    p.setFont(makeFont(style));
    p.setPen(color.isValid() ? color : QColor(Qt::black));
    // drawText takes the baseline of a line, not its top, hence the ascent.
    for (int i = 0; i < lines.size(); ++i) p.drawText(QPointF(xs[size_t(i)], top + i * lh + ascent), lines[i]);
    if (clipped) p.restore();
}

void drawBarcode(QPainter &p, const RenderOp &op, const QRectF &r)
{
    if (op.modules.isEmpty()) {
        // The data cannot be drawn as this barcode: say so where it would be.
        FontStyle small;
        // Four fifths of the barcode's font but at least 5: size 10 gives 8, size 6 gives 5.
        small.size = std::max(5.0, op.font.size * 0.8);
        p.setPen(pen(Qt::red, 0.2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
        // The 1 mm taken off the wrapping width is the 0.5 mm padding on both sides, so lines are
        // broken for the width they are drawn in.
        drawLines(p, r, wrapText(op.text, small, unitsToMm(r.width()) - 1, true), small, HAlign::Center,
                  VAlign::Center, 0.5, Qt::red);
        return;
    }
    FontStyle font;
    font.size = op.font.size;
    // The text under the bars keeps to their width: a long number prints smaller.
    if (op.showText) font.size = fittingFontSize(op.text, font, unitsToMm(r.width()), lineHeightMm(font), false);
    const double textHeight = op.showText ? mmToUnits(lineHeightMm(font)) : 0;
    // The dot of İ and the accents of other capitals reach the top of the
    // line: a little air keeps them off the bars, where İ would read as I.
    const double gap = textHeight * 0.15;
    // In a box 100 high with a text line of 20, the gap is 3 and the bars get 77; the text starts
    // at 80 and ends at the bottom of the box. The floor of 1 keeps the height positive when the
    // box is lower than its text.
    const double barsHeight = std::max(1.0, r.height() - textHeight - gap);
    // The modules share the full width evenly: 95 of them in 190 units are 2 units each, and a bar
    // with first 3 and width 2 covers units 6 to 10.
    const double module = r.width() / op.modules.size();
    const QColor c = op.color.isValid() ? op.color : QColor(Qt::black);
    for (const barcode::Bar &bar : barcode::bars(op.modules))
        p.fillRect(QRectF(r.left() + bar.first * module, r.top(), bar.width * module, barsHeight), c);
    if (op.showText) {
        drawLines(p, QRectF(r.left(), r.top() + barsHeight + gap, r.width(), textHeight), {op.text}, font, HAlign::Center,
                  VAlign::Top, 0, c);
    }
}

} // namespace

void paintPage(QPainter &p, const RenderedPage &page, double pixelsPerMm)
{
    p.save();
    // Device pixels per unit: at 10 pixels per millimetre an inch takes 254 pixels and is
    // LogicalDpi units long, so the factor is 254 / LogicalDpi.
    p.scale(pixelsPerMm * 25.4 / LogicalDpi, pixelsPerMm * 25.4 / LogicalDpi);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const RenderOp &op : page.ops) {
        const QRectF r = toUnits(op.rect);
        switch (op.kind) {
        case RenderOp::Kind::Text:
            // Background, text, frame, in this order; drawLines has dropped its clip by then, so
            // the outer half of the frame is not cut.
            if (op.fill.isValid()) p.fillRect(r, op.fill);
            drawLines(p, r, op.lines, op.font, op.hAlign, op.vAlign, op.padding, op.color, true);
            drawFrame(p, r, op.frame);
            break;
        case RenderOp::Kind::Line:
            p.setPen(pen(op.color, op.lineWidth, op.lineStyle));
            p.drawLine(QLineF(mmToUnits(op.line.x1()), mmToUnits(op.line.y1()), mmToUnits(op.line.x2()),
                              mmToUnits(op.line.y2())));
            break;
        case RenderOp::Kind::Rect:
            if (op.fill.isValid()) p.fillRect(r, op.fill);
            // Width 0 has to be tested here, since pen() would turn it into a line of one unit.
            if (op.lineWidth > 0) {
                p.setPen(pen(op.color, op.lineWidth, op.lineStyle));
                p.setBrush(Qt::NoBrush);
                p.drawRect(r);
            }
            break;
        case RenderOp::Kind::Image:
            if (op.image && !op.image->isNull()) p.drawImage(toUnits(op.imageRect()), *op.image);
            drawFrame(p, r, op.frame);
            break;
        case RenderOp::Kind::Barcode: drawBarcode(p, op, r); break;
        }
    }
    p.restore();
}

QImage renderPageImage(const RenderedPage &page, double dpi)
{
    // A page of 210 x 297 mm at 150 dpi becomes 1240 x 1754 pixels; a tiny page still gets one
    // pixel each way.
    const QSize size(std::max(1, int(std::lround(page.sizeMm.width() / 25.4 * dpi))),
                     std::max(1, int(std::lround(page.sizeMm.height() / 25.4 * dpi))));
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::white);
    img.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    img.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    QPainter p(&img);
    paintPage(p, page, dpi / 25.4);
    p.end();
    return img;
}

} // namespace kit::report
