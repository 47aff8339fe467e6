/*
 * Keeps finished pages as compressed byte buffers and rebuilds their operations on demand. append
 * writes for each operation the index of its look, its box and then the fields its kind needs; at
 * reads the same sequence back, so the two must change together. Looks and pictures live once in
 * the Store and are referred to by number, which is why entries are added at the end and not moved
 * or removed. Copies of PreparedPages share one Store until one of them appends.
 */
#include "kit/report/prepared.h"

#include "kit/text/money.h"

#include <cstring>

namespace kit::report {

namespace {

// Writes values one after the other into a byte buffer: counts as 7-bit
// groups, numbers as they are in memory, texts as UTF-8 after their length.
class Packer {
public:
    explicit Packer(QByteArray &out) : m_out(out) {}
    void byte(quint8 v) { m_out.append(char(v)); }
    void count(quint64 v)
    {
        // Low seven bits first, with the top bit set while more follow: 300 is written as 0xAC
        // 0x02, and values below 128 take one byte.
        for (; v >= 0x80; v >>= 7) byte(quint8(v) | 0x80);
        byte(quint8(v));
    }
    void number(double v) { raw(&v, sizeof v); }
    void integer(qint64 v) { raw(&v, sizeof v); }
    void text(const QString &s)
    {
        const QByteArray utf8 = s.toUtf8();
        count(quint64(utf8.size()));
        m_out.append(utf8);
    }
    void color(const QColor &c)
    {
        // The leading byte keeps an invalid colour, which means no fill, apart from every valid
        // one.
        byte(c.isValid());
        if (!c.isValid()) return;
        const QRgb rgba = c.rgba();
        raw(&rgba, sizeof rgba);
    }
    void rect(const QRectF &r)
    {
        number(r.x());
        number(r.y());
        number(r.width());
        number(r.height());
    }

private:
    void raw(const void *p, size_t n) { m_out.append(static_cast<const char *>(p), qsizetype(n)); }
    QByteArray &m_out;
};

// Reads back what a Packer wrote, in the same order.
class Unpacker {
public:
    // Points into the byte array without holding it, so the array must outlive the reader and stay
    // unchanged. The reads do not test for the end: the caller asks atEnd() between operations and
    // relies on the writer's order within one.
    explicit Unpacker(const QByteArray &in) : m_p(in.constData()), m_end(in.constData() + in.size()) {}
    bool atEnd() const { return m_p >= m_end; }
    quint8 byte() { return quint8(*m_p++); }
    quint64 count()
    {
        quint64 v = 0;
        for (int shift = 0;; shift += 7) {
            const quint8 b = byte();
            v |= quint64(b & 0x7f) << shift;
            if (!(b & 0x80)) return v;
        }
    }
    double number() { return read<double>(); }
    qint64 integer() { return read<qint64>(); }
    QString text()
    {
        const auto n = qsizetype(count());
        const QString s = QString::fromUtf8(m_p, n);
        m_p += n;
        return s;
    }
    QRectF rect()
    {
        // Separate declarations fix the order of the reads; as arguments of a function call they
        // could be evaluated in any order.
        const double x = number(), y = number(), w = number(), h = number();
        return {x, y, w, h};
    }

private:
    template <typename T>
    T read()
    {
        T v;
        // Numbers follow texts of any length and may lie at an unaligned address, so they are
        // copied out instead of read through a cast pointer.
        std::memcpy(&v, m_p, sizeof v);
        m_p += sizeof v;
        return v;
    }
    const char *m_p;
    const char *m_end;
};

// What an operation looks like, apart from where it is and what it says.
QByteArray packedLook(const RenderOp &op)
{
    // The bytes serve as the key of lookIndex and are not read back. Every field that lookOf
    // copies has to be in here, or two operations that differ only in that field would share the
    // first one's look.
    QByteArray out;
    Packer p(out);
    p.byte(quint8(op.kind));
    p.text(op.objectName);
    p.text(op.font.family);
    p.number(op.font.size);
    // One bit per switch: bold with keepAspect, center and showText set gives 1 + 8 + 16 + 32 =
    // 57.
    p.byte(quint8(op.font.bold | op.font.italic << 1 | op.font.underline << 2 | op.keepAspect << 3 | op.center << 4
                  | op.showText << 5));
    p.byte(quint8(op.hAlign));
    p.byte(quint8(op.vAlign));
    p.number(op.padding);
    p.text(op.numberFormat);
    p.color(op.color);
    p.color(op.fill);
    p.byte(quint8(op.frame.left | op.frame.top << 1 | op.frame.right << 2 | op.frame.bottom << 3));
    p.number(op.frame.width);
    p.color(op.frame.color);
    p.number(op.lineWidth);
    p.byte(quint8(op.lineStyle));
    return out;
}

// Tells at() which optional parts follow: OwnLines a count and the lines after the text, HasValue
// a raw Money at the end.
enum TextFlag : quint8 { HasValue = 1, OwnLines = 2 };

} // namespace

// A barcode that could not be drawn adds its error message, since that is what its text holds.
QStringList RenderedPage::texts() const
{
    QStringList out;
    for (const RenderOp &op : ops)
        if (op.kind == RenderOp::Kind::Text || op.kind == RenderOp::Kind::Barcode) out << op.text;
    return out;
}

// Gives the index of the operation's look in the Store, adding it when its key is new. Text,
// lines, value, box, line, image and modules are left out, as append stores them with the
// operation.
quint32 PreparedPages::lookOf(const RenderOp &op)
{
    const QByteArray key = packedLook(op);
    auto it = d->lookIndex.constFind(key);
    if (it != d->lookIndex.constEnd()) return *it;
    RenderOp look;
    look.kind = op.kind;
    look.objectName = op.objectName;
    look.font = op.font;
    look.hAlign = op.hAlign;
    look.vAlign = op.vAlign;
    look.padding = op.padding;
    look.numberFormat = op.numberFormat;
    look.color = op.color;
    look.fill = op.fill;
    look.frame = op.frame;
    look.lineWidth = op.lineWidth;
    look.lineStyle = op.lineStyle;
    look.keepAspect = op.keepAspect;
    look.center = op.center;
    look.showText = op.showText;
    d->looks.push_back(std::move(look));
    return d->lookIndex.insert(key, quint32(d->looks.size() - 1)).value();
}

// Gives 0 for no picture and otherwise the position plus one, so the first picture is 1. Pictures
// are matched by pointer, not by pixels: the same shared image on every page is kept once, two
// equal copies twice.
quint32 PreparedPages::imageOf(const std::shared_ptr<const QImage> &image)
{
    if (!image) return 0;
    for (size_t i = 0; i < d->images.size(); ++i)
        if (d->images[i] == image) return quint32(i + 1);
    d->images.push_back(image);
    return quint32(d->images.size());
}

void PreparedPages::append(const RenderedPage &page)
{
    // Detaches from other copies before anything is written; lookOf and imageOf below change the
    // Store through d. The duplicated Store keeps its order, so the numbers inside pages already
    // packed still fit.
    if (!d) d = std::make_shared<Store>();
    else if (d.use_count() > 1) d = std::make_shared<Store>(*d);
    QByteArray bytes;
    Packer p(bytes);
    for (const RenderOp &op : page.ops) {
        p.count(lookOf(op));
        p.rect(op.rect);
        switch (op.kind) {
        case RenderOp::Kind::Text: {
            // Only a Money value is kept; a value of another type comes back empty.
            const bool hasValue = op.value.metaType() == QMetaType::fromType<Money>();
            // Lines that equal the text split at its line breaks are not stored, as at() can split
            // again. A text wrapped to its box width differs from that and brings its own lines.
            const bool ownLines = op.lines != op.text.split(QLatin1Char('\n'));
            p.byte(quint8((hasValue ? HasValue : 0) | (ownLines ? OwnLines : 0)));
            p.text(op.text);
            if (ownLines) {
                p.count(quint64(op.lines.size()));
                for (const QString &l : op.lines) p.text(l);
            }
            if (hasValue) p.integer(op.value.value<Money>().raw());
            break;
        }
        case RenderOp::Kind::Line:
            p.number(op.line.x1());
            p.number(op.line.y1());
            p.number(op.line.x2());
            p.number(op.line.y2());
            break;
        case RenderOp::Kind::Rect: break;
        case RenderOp::Kind::Image: p.count(imageOf(op.image)); break;
        case RenderOp::Kind::Barcode:
            p.text(op.modules);
            p.text(op.text);
            break;
        }
    }
    // Rows of a list repeat their looks and much of their text: zlib's
    // fastest level packs a page to a fraction for little time.
    Page packed{page.sizeMm, qCompress(bytes, 1)};
    packed.packed.squeeze();   // qCompress leaves room for data that did not shrink
    d->pages.push_back(std::move(packed));
}

// The index must lie between 0 and size() - 1, so at least one page must have been appended. A
// page without operations unpacks to an empty buffer and the loop does not run.
RenderedPage PreparedPages::at(int index) const
{
    const Page &packed = d->pages.at(size_t(index));
    RenderedPage page;
    page.sizeMm = packed.sizeMm;
    const QByteArray bytes = qUncompress(packed.packed);
    Unpacker u(bytes);
    while (!u.atEnd()) {
        // The copied look also sets op.kind, which decides what is read next; fields the kind does
        // not store keep their defaults.
        RenderOp op = d->looks.at(size_t(u.count()));
        op.rect = u.rect();
        switch (op.kind) {
        case RenderOp::Kind::Text: {
            const quint8 flags = u.byte();
            op.text = u.text();
            if (flags & OwnLines) {
                const auto n = qsizetype(u.count());
                op.lines.reserve(n);
                for (qsizetype i = 0; i < n; ++i) op.lines << u.text();
            } else {
                op.lines = op.text.split(QLatin1Char('\n'));
            }
            if (flags & HasValue) op.value = QVariant::fromValue(Money::fromRaw(u.integer()));
            break;
        }
        case RenderOp::Kind::Line: {
            const double x1 = u.number(), y1 = u.number(), x2 = u.number(), y2 = u.number();
            op.line = QLineF(x1, y1, x2, y2);
            break;
        }
        case RenderOp::Kind::Rect: break;
        case RenderOp::Kind::Image:
            // 0 stands for no picture, so the stored number is one above the position.
            if (const quint64 i = u.count()) op.image = d->images.at(size_t(i - 1));
            break;
        case RenderOp::Kind::Barcode:
            op.modules = u.text();
            op.text = u.text();
            break;
        }
        page.ops.push_back(std::move(op));
    }
    return page;
}

} // namespace kit::report
