/*
 * Scrolls the scroll areas around a widget, on request or whenever a widget gains the focus, until
 * it shows as far as it can. Both rectangles are taken in the scrolled widget's coordinates, and
 * their difference moves each scroll bar.
 */
#include "kit/ui/focusinsight.h"

#include <QApplication>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

namespace kit {

namespace {

// Where `widget` stands on the area's scrolled widget.
QRect placeIn(const QScrollArea *area, const QWidget *widget)
{
    return {widget->mapTo(area->widget(), QPoint(0, 0)), widget->size()};
}

// The part of the scrolled widget the viewport shows.
QRect shown(const QScrollArea *area)
{
    return {-area->widget()->pos(), area->viewport()->size()};
}

// Scrolls one direction so that [from, to) is whole in [seen, seen + span),
// its start first where it is longer.
void scrollAlong(QScrollBar *bar, int from, int to, int seen, int span)
{
    if (from >= seen && to <= seen + span) return;
    // With 100 to 300 in sight, a field from 280 to 330 gives 130, so the bar moves by 30.
    const int value = (to - from > span || from < seen) ? from : to - span;
    bar->setValue(bar->value() + value - seen);
}

bool holds(const QScrollArea *area, const QWidget *widget)
{
    // mapTo() needs an ancestor, so this must hold before placeIn() runs; an area's own scroll
    // bars fail it.
    return area->widget() && area->widget() != widget && area->widget()->isAncestorOf(widget);
}

class FocusKeeper : public QObject {
public:
    explicit FocusKeeper(QObject *parent) : QObject(parent)
    {
        connect(qApp, &QApplication::focusChanged, this, [](QWidget *, QWidget *now) {
            if (now) bringIntoSight(now);
        });
    }
};

} // namespace

bool wholeInSight(const QScrollArea *area, const QWidget *widget)
{
    return !holds(area, widget) || shown(area).contains(placeIn(area, widget));
}

bool bringIntoSight(QWidget *widget)
{
    bool whole = true;
    for (QWidget *p = widget->isWindow() ? nullptr : widget->parentWidget(); p; p = p->isWindow() ? nullptr : p->parentWidget()) {
        auto *area = qobject_cast<QScrollArea *>(p);
        if (!area || !holds(area, widget)) continue;
        // Measured afresh for each area, since scrolling an inner one has moved the widget within
        // the outer.
        const QRect field = placeIn(area, widget);
        const QRect seen = shown(area);
        // QRect::right() is the last pixel inside, hence the 1 added for an exclusive end.
        scrollAlong(area->horizontalScrollBar(), field.left(), field.right() + 1, seen.left(), seen.width());
        scrollAlong(area->verticalScrollBar(), field.top(), field.bottom() + 1, seen.top(), seen.height());
        whole = whole && wholeInSight(area, widget);
    }
    return whole;
}

void keepFocusInSight()
{
    static QPointer<FocusKeeper> installed;
    // The pointer clears itself when the application deletes the keeper.
    if (installed || !qApp) return;
    installed = new FocusKeeper(qApp);
}

} // namespace kit
