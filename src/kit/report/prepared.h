#pragma once
// A prepared report: pages of drawing operations with their geometry in
// millimetres. The preview, the printer, PDF, JPEG, HTML and spreadsheet
// output all draw from these pages, unpacking one page at a time.
#include "kit/report/template.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <iterator>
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
    // `rect` is already where the object goes on the page. A text that shows
    // one number (`oneNumber`, or a text that reads as one however it was
    // filled) keeps it on one line, smaller when its box is too narrow.
    void setFrom(const TextObject &t, const QString &shownText, bool oneNumber = false);
    void setFrom(const LineObject &l);
    void setFrom(const RectObject &r);
};

struct RenderedPage {
    QSizeF sizeMm;
    std::vector<RenderOp> ops;
    // The texts of the page in drawing order, one per line (for find and tests).
    QStringList texts() const;
};

// The pages of a prepared report, kept packed: each page's drawing operations
// are written into a compressed buffer of their own as the page is finished
// (texts as UTF-8, what an operation looks like once for all that look alike),
// and the list of buffers is the index of where each page starts. A page is unpacked
// into a RenderedPage when it is shown, printed or exported, one at a time, so
// a report of thousands of pages holds about its printed text. Copies share
// the pages.
class PreparedPages {
public:
    int size() const { return d ? int(d->pages.size()) : 0; }
    bool empty() const { return size() == 0; }
    // The page unpacked (index from 0).
    RenderedPage at(int index) const;
    RenderedPage operator[](size_t index) const { return at(int(index)); }
    RenderedPage front() const { return at(0); }
    RenderedPage back() const { return at(size() - 1); }
    // The size of a page without unpacking it.
    QSizeF sizeMm(int index) const { return d->pages.at(size_t(index)).sizeMm; }
    void append(const RenderedPage &page);

    // Unpacks page after page.
    class const_iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = RenderedPage;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = RenderedPage;
        const_iterator(const PreparedPages *pages, int index) : m_pages(pages), m_index(index) {}
        RenderedPage operator*() const { return m_pages->at(m_index); }
        const_iterator &operator++() { ++m_index; return *this; }
        bool operator==(const const_iterator &o) const { return m_index == o.m_index; }
    private:
        const PreparedPages *m_pages;
        int m_index;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    struct Page {
        QSizeF sizeMm;
        QByteArray packed;
    };
    struct Store {
        std::vector<Page> pages;
        // Operations with their per-copy parts (box, text, value, ...) left
        // out: every distinct look once, found again by its packed form.
        std::vector<RenderOp> looks;
        QHash<QByteArray, quint32> lookIndex;
        std::vector<std::shared_ptr<const QImage>> images;
    };
    quint32 lookOf(const RenderOp &op);
    quint32 imageOf(const std::shared_ptr<const QImage> &image);
    std::shared_ptr<Store> d;
};

struct PreparedReport {
    QString title;
    PreparedPages pages;
    int pageCount() const { return pages.size(); }
    bool isEmpty() const { return pages.empty(); }
};

} // namespace kit::report
