#pragma once
// A widget showing one prepared page at a zoom, with an optional highlighted
// area (a found text, a selected object). Used by the preview and the designer.
#include "kit/report/prepared.h"

#include <QImage>
#include <QWidget>

#include <optional>

namespace kit::report {

class PageView : public QWidget {
    Q_OBJECT
public:
    static constexpr int Margin = 8;   // pixels of background round the page

    explicit PageView(QWidget *parent = nullptr);

    void setPage(RenderedPage page);
    void clearPage();                          // shows nothing
    const RenderedPage *page() const { return m_page ? &*m_page : nullptr; }
    // 1.0 shows the page in its real size on the screen.
    void setZoom(double zoom);
    double zoom() const { return m_zoom; }
    double pixelsPerMm() const;
    void setHighlight(const QRectF &mm);      // empty: none
    QRectF highlight() const { return m_highlight; }
    // The name of the topmost object drawn at a point (mm), or empty.
    QString objectAt(const QPointF &mm) const;
    QSize sizeHint() const override;
    // Drops the cached picture (after the page's contents changed).
    void refresh();

signals:
    void clicked(const QPointF &mm, const QString &objectName);

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;

private:
    std::optional<RenderedPage> m_page;
    double m_zoom = 1.0;
    QRectF m_highlight;
    QImage m_cache;
};

} // namespace kit::report
