/*
 * Draws one rendered page on a dark background and reports clicks on it in page millimetres. The
 * page is rendered once into m_cache; a new page or zoom goes through refresh(), which drops that
 * image, while the highlight is painted over it and needs only a repaint. Painting and clicks
 * share Margin and pixelsPerMm(), so both must change together.
 */
#include "kit/ui/pageview.h"

#include "kit/report/pagepainter.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace kit::report {

PageView::PageView(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void PageView::setPage(RenderedPage page)
{
    m_page = std::move(page);
    refresh();
}

void PageView::clearPage()
{
    m_page.reset();
    refresh();
}

void PageView::setZoom(double zoom)
{
    m_zoom = std::clamp(zoom, 0.1, 8.0);
    refresh();
}

// At 96 logical dpi and zoom 1.0 this is 96 / 25.4, about 3.78 pixels a millimetre.
double PageView::pixelsPerMm() const { return logicalDpiX() / 25.4 * m_zoom; }

void PageView::setHighlight(const QRectF &mm)
{
    m_highlight = mm;
    update();
}

void PageView::refresh()
{
    m_cache = QImage();
    resize(sizeHint());
    updateGeometry();
    update();
}

QSize PageView::sizeHint() const
{
    if (!m_page) return {200, 200};
    return QSize(int(m_page->sizeMm.width() * pixelsPerMm()) + 2 * Margin,
                 int(m_page->sizeMm.height() * pixelsPerMm()) + 2 * Margin);
}

QString PageView::objectAt(const QPointF &mm) const
{
    if (!m_page) return {};
    // Backwards, so the operation drawn last wins. The half millimetre added round each rectangle
    // lets a hairline be hit, and an unnamed operation is passed over for a named one beneath it.
    for (auto it = m_page->ops.rbegin(); it != m_page->ops.rend(); ++it) {
        const QRectF r = it->rect.normalized().adjusted(-0.5, -0.5, 0.5, 0.5);
        if (r.contains(mm) && !it->objectName.isEmpty()) return it->objectName;
    }
    return {};
}

void PageView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Dark));
    if (!m_page) return;
    const double scale = pixelsPerMm();
    const QRect pageRect(Margin, Margin, int(m_page->sizeMm.width() * scale), int(m_page->sizeMm.height() * scale));
    const qreal dpr = devicePixelRatioF();
    if (m_cache.isNull()) {
        // Back to dots per inch, in device pixels: 96 dpi at zoom 1 and ratio 2 gives 192. The
        // ratio set on the image then draws it at its logical size.
        m_cache = renderPageImage(*m_page, scale * 25.4 * dpr);
        m_cache.setDevicePixelRatio(dpr);
    }
    p.fillRect(pageRect.translated(3, 3), QColor(0, 0, 0, 60));
    p.drawImage(pageRect.topLeft(), m_cache);
    if (!m_highlight.isEmpty()) {
        const QRectF h(Margin + m_highlight.x() * scale, Margin + m_highlight.y() * scale, m_highlight.width() * scale,
                       m_highlight.height() * scale);
        p.setPen(QPen(QColor(220, 30, 30), 2));
        p.setBrush(QColor(255, 220, 0, 70));
        p.drawRect(h.adjusted(-1, -1, 1, 1));
    }
}

void PageView::mousePressEvent(QMouseEvent *e)
{
    if (!m_page) return;
    const double scale = pixelsPerMm();
    const QPointF mm((e->position().x() - Margin) / scale, (e->position().y() - Margin) / scale);
    emit clicked(mm, objectAt(mm));
}

} // namespace kit::report
