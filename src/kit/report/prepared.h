#pragma once
// A prepared report: pages of drawing operations with their geometry in
// millimetres. The preview, the printer, PDF, JPEG, HTML and spreadsheet
// output all draw from these pages.
#include "kit/report/template.h"

#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

namespace kit::report {

struct RenderOp {
    enum class Kind { Text, Line, Rect, Image, Barcode };
    Kind kind = Kind::Text;
    QString objectName;   // the template object it comes from
    QRectF rect;          // mm on the page

    // Text: the printed text, broken into lines as measured.
    QString text;
    QStringList lines;
    FontStyle font;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    double padding = 0;
    QVariant value;       // a single number behind the text (for spreadsheets)
    QString numberFormat;

    QColor color = Qt::black;
    QColor fill;          // text and rect background; invalid = none
    Frame frame;          // text and picture frames

    // Line and rect outlines.
    QLineF line;
    double lineWidth = 0.2;
    LineStyle lineStyle = LineStyle::Solid;

    // Image.
    std::shared_ptr<const QImage> image;
    bool keepAspect = true;
    bool center = true;
    // Where the picture goes (mm): the whole box, or with keepAspect its
    // scaled size at the top left or, with center, in the middle.
    QRectF imageRect() const
    {
        if (!keepAspect || !image) return rect;
        QRectF target(rect.topLeft(), QSizeF(image->size()).scaled(rect.size(), Qt::KeepAspectRatio));
        if (center) target.moveCenter(rect.center());
        return target;
    }

    // Barcode: modules ('1' bar, '0' space) and the text under them; a barcode
    // that cannot be drawn has no modules and its error in `text`.
    QString modules;
    bool showText = true;

    // The look of a template object, the same in the designer as in print;
    // `rect` is already where the object goes on the page.
    void setFrom(const TextObject &t, const QString &shownText);
    void setFrom(const LineObject &l);
    void setFrom(const RectObject &r);
};

struct RenderedPage {
    QSizeF sizeMm;
    std::vector<RenderOp> ops;
    // The texts of the page in drawing order, one per line (for find and tests).
    QStringList texts() const;
};

struct PreparedReport {
    QString title;
    std::vector<RenderedPage> pages;
    int pageCount() const { return int(pages.size()); }
    bool isEmpty() const { return pages.empty(); }
};

} // namespace kit::report
