/*
 * Shows one day's events as blocks on an hour grid, side by side where they overlap, and lets the
 * user select, move and resize them. layoutDay() works in minutes; DayCanvas scales its result to
 * pixels in placed(), which painting, hit testing and eventRect() share. DayView keeps the events
 * and the current id, and the canvas reads them there. A drag changes only the canvas's own new
 * times: on release eventDragged reports them, and the stored events stay as they are until
 * setDay() brings others.
 */
#include "kit/ui/dayview.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace kit {

namespace {
constexpr int DayMinutes = 24 * 60;
// Also the grid timeAt() rounds down to, and the shortest length a resize leaves.
constexpr int Step = 15;        // minutes a drag moves by
constexpr int EdgeGrip = 5;     // px at a block's top and bottom that resize it
} // namespace

// The blocks come back in order of start, not in the order of `events`; each one's `event` is the
// index to go back by. Events without a valid start or outside the day have no block.
QVector<DayBlock> layoutDay(const QDate &day, const QVector<DaySpan> &events, int minLength)
{
    const QDateTime midnight(day, QTime(0, 0));
    QVector<DayBlock> blocks;
    for (int i = 0; i < events.size(); ++i) {
        const DaySpan &e = events[i];
        if (!e.start.isValid()) continue;
        const qint64 start = midnight.secsTo(e.start) / 60;
        // Without a finish, or with one before the start, the event counts as a moment and gets
        // its length from minLength.
        qint64 finish = e.finish.isValid() ? midnight.secsTo(e.finish) / 60 : start;
        finish = std::max(finish, start);
        // An event from the day before that ends exactly at midnight is left out; one that starts
        // at midnight without a length stays.
        if (start >= DayMinutes || (start < 0 && finish <= 0)) continue;
        DayBlock b;
        b.event = i;
        // Clipped to the day: 22:00 the evening before until 01:30 becomes top 0, length 90.
        b.top = int(std::max<qint64>(start, 0));
        const int end = int(std::min<qint64>(finish, DayMinutes));
        // The minimum length gives way to the day's end: at 23:50 with a minimum of 30, only 10
        // minutes are left.
        b.length = std::min(std::max(end - b.top, minLength), DayMinutes - b.top);
        blocks.append(b);
    }
    // Of two blocks with the same start the longer comes first and so takes the column further
    // left; full ties keep the order of the events.
    std::stable_sort(blocks.begin(), blocks.end(), [](const DayBlock &a, const DayBlock &b) {
        return a.top != b.top ? a.top < b.top : a.length > b.length;
    });

    // A group ends where a block starts after everything before it has ended;
    // within a group each block takes the leftmost column free at its start.
    QVector<int> columnEnds;
    // Take 9:00-11:00, 9:30-10:00, 10:00-10:30 and 11:00-12:00. The first takes column 0, the
    // second column 1, and the third column 1 again, as it is free at 10:00. The fourth starts
    // when the group has ended, so it opens a new one and has the full width.
    int groupFirst = 0, groupEnd = 0;
    // How many columns a group needs is known only at its end, so the count is written back to all
    // its blocks then.
    const auto closeGroup = [&](int until) {
        for (int k = groupFirst; k < until; ++k) blocks[k].columns = int(columnEnds.size());
    };
    for (int k = 0; k < blocks.size(); ++k) {
        DayBlock &b = blocks[k];
        if (k > groupFirst && b.top >= groupEnd) {
            closeGroup(k);
            groupFirst = k;
            columnEnds.clear();
        }
        int c = 0;
        while (c < columnEnds.size() && columnEnds[c] > b.top) ++c;
        // The 0 only makes room; the next line sets the real end.
        if (c == columnEnds.size()) columnEnds.append(0);
        columnEnds[c] = b.top + b.length;
        b.column = c;
        groupEnd = k == groupFirst ? b.top + b.length : std::max(groupEnd, b.top + b.length);
    }
    // The last group has no later block to close it.
    closeGroup(int(blocks.size()));
    return blocks;
}

// ---------------------------------------------------------------- the drawn day

class DayCanvas : public QWidget {
public:
    explicit DayCanvas(DayView *view) : QWidget(view), m_view(view)
    {
        // Without tracking, moves arrive only while a button is down, and the cursor could not
        // change over a block's edges.
        setMouseTracking(true);
        setFocusPolicy(Qt::ClickFocus);
    }

    // Follows the font, and is the one scale between minutes and pixels. It is even, so the
    // half-hour line falls on a whole pixel.
    int hourHeight() const { return 2 * (fontMetrics().height() + 6); }
    int gutter() const { return fontMetrics().horizontalAdvance(QStringLiteral("00:00")) + 12; }
    QSize sizeHint() const override { return {gutter() + 240, 24 * hourHeight()}; }
    QSize minimumSizeHint() const override { return {gutter() + 120, 24 * hourHeight()}; }

    struct Placed {
        int index;   // into the view's events
        QRect rect;
    };

    // The blocks as drawn, the one being dragged at its new times.
    QVector<Placed> placed() const
    {
        // One span for each event, in the same order, so a block's index fits m_events too.
        QVector<DaySpan> spans;
        for (const DayEvent &e : m_view->m_events) {
            const bool dragged = m_drag != Drag::None && m_moved && e.id == m_dragId;
            spans.append(dragged ? DaySpan{m_newStart, m_newFinish} : DaySpan{e.start, e.finish});
        }
        const int left = gutter() + 2;
        const int width = std::max(this->width() - left - 4, 20);
        const int h = hourHeight();
        QVector<Placed> out;
        for (const DayBlock &b : layoutDay(m_view->m_day, spans)) {
            // Both sides come from the same formula, so rounding leaves no gaps: 100 pixels in
            // three columns split at 0, 33, 66 and 100. The 2 pixels taken off the width part the
            // neighbours.
            const int x = left + width * b.column / b.columns;
            const int x2 = left + width * (b.column + 1) / b.columns;
            const int y = b.top * h / 60;
            out.append({b.event, QRect(x, y, x2 - x - 2, std::max(b.length * h / 60, 6))});
        }
        return out;
    }

    QDateTime timeAt(const QPoint &pos) const
    {
        // Points above or below the day count as its first or last minute. With 40 pixels to the
        // hour, y = 395 is minute 592, rounded down to 585, which is 09:45.
        const int minute = std::clamp(pos.y() * 60 / hourHeight(), 0, DayMinutes - 1);
        return QDateTime(m_view->m_day, QTime(0, 0)).addSecs(qint64(minute / Step * Step) * 60);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().base());
        const int h = hourHeight();
        const int g = gutter();
        const QColor line = palette().mid().color();
        QColor halfLine = line;
        halfLine.setAlpha(90);
        for (int hour = 0; hour < 24; ++hour) {
            const int y = hour * h;
            p.setPen(line);
            p.drawLine(g, y, width(), y);
            p.setPen(halfLine);
            p.drawLine(g, y + h / 2, width(), y + h / 2);
            p.setPen(palette().text().color());
            p.drawText(QRect(0, y + 2, g - 6, h / 2), Qt::AlignRight | Qt::AlignTop,
                       QStringLiteral("%1:00").arg(hour, 2, 10, QLatin1Char('0')));
        }
        p.setPen(line);
        p.drawLine(g, 0, g, height());

        const QLocale loc = locale();
        for (const Placed &b : placed()) {
            const DayEvent &e = m_view->m_events[b.index];
            const bool current = e.id == m_view->m_current;
            // Opaque, so the hour lines stay behind the text.
            const QColor base = palette().base().color(), mark = palette().highlight().color();
            // The share of the highlight colour mixed into the background; the current event gets
            // more of it.
            const qreal share = current ? 0.45 : 0.22;
            const QColor fill = QColor::fromRgbF(base.redF() + (mark.redF() - base.redF()) * share,
                                                 base.greenF() + (mark.greenF() - base.greenF()) * share,
                                                 base.blueF() + (mark.blueF() - base.blueF()) * share);
            p.setPen(QPen(current ? palette().highlight().color().darker(130) : line, current ? 2 : 1));
            p.setBrush(fill);
            p.drawRoundedRect(b.rect.adjusted(0, 0, -1, -1), 3, 3);
            const bool dragged = m_drag != Drag::None && m_moved && e.id == m_dragId;
            // While dragged, the block's text tells the times it would get.
            const QDateTime s = dragged ? m_newStart : e.start, f = dragged ? m_newFinish : e.finish;
            QString text = loc.toString(s.time(), QStringLiteral("HH:mm"));
            if (f.isValid() && f > s) text += u'-' + loc.toString(f.time(), QStringLiteral("HH:mm"));
            text += u' ' + e.caption;
            if (!e.detail.isEmpty()) text += u'\n' + e.detail;
            p.setPen(palette().text().color());
            p.drawText(b.rect.adjusted(4, 2, -4, -2), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
        }
    }

    void mousePressEvent(QMouseEvent *e) override
    {
        if (e->button() != Qt::LeftButton) return;
        const QPoint pos = e->position().toPoint();
        m_drag = Drag::None;
        const QVector<Placed> blocks = placed();
        // Backwards, because later blocks are painted over earlier ones: the one on top gets the
        // click.
        for (auto it = blocks.crbegin(); it != blocks.crend(); ++it) {
            if (!it->rect.contains(pos)) continue;
            const DayEvent &ev = m_view->m_events[it->index];
            m_view->setCurrentEvent(ev.id);
            m_dragId = ev.id;
            m_oldStart = m_newStart = ev.start;
            // A missing or earlier finish becomes the start, so a drag has two valid times to work
            // with.
            m_oldFinish = m_newFinish = ev.finish.isValid() && ev.finish > ev.start ? ev.finish : ev.start;
            // The top edge is tested first, so on a block only 6 pixels high a press anywhere
            // takes hold of the start.
            m_drag = pos.y() <= it->rect.top() + EdgeGrip      ? Drag::Start
                     : pos.y() >= it->rect.bottom() - EdgeGrip ? Drag::Finish
                                                               : Drag::Move;
            m_pressY = pos.y();
            m_moved = false;
            return;
        }
    }

    void mouseMoveEvent(QMouseEvent *e) override
    {
        const QPoint pos = e->position().toPoint();
        if (m_drag == Drag::None || !(e->buttons() & Qt::LeftButton)) {
            updateCursor(pos);
            return;
        }
        // A small tremble during a click is no drag. Once past the distance, the block follows the
        // mouse even back to where it began.
        if (!m_moved && std::abs(pos.y() - m_pressY) < QApplication::startDragDistance()) return;
        m_moved = true;
        // The shift is rounded, not the resulting time: with 40 pixels to the hour, 22 pixels are
        // 33 minutes, so two steps, and an event at 09:10 goes to 09:40.
        const qint64 steps = qRound(double(pos.y() - m_pressY) * 60 / hourHeight() / Step);
        const qint64 secs = steps * Step * 60;
        const qint64 least = Step * 60;
        switch (m_drag) {
        case Drag::Move:
            m_newStart = m_oldStart.addSecs(secs);
            m_newFinish = m_oldFinish.addSecs(secs);
            break;
        case Drag::Start:
            // The end not held stays, and the one held stops a step short of it, so the two never
            // cross.
            m_newStart = std::min(m_oldStart.addSecs(secs), m_oldFinish.addSecs(-least));
            break;
        case Drag::Finish:
            m_newFinish = std::max(m_oldFinish.addSecs(secs), m_oldStart.addSecs(least));
            break;
        case Drag::None: break;
        }
        update();
    }

    void mouseReleaseEvent(QMouseEvent *e) override
    {
        if (e->button() != Qt::LeftButton || m_drag == Drag::None) return;
        // A block dragged away and back to its old times reports nothing.
        const bool changed = m_moved && (m_newStart != m_oldStart || m_newFinish != m_oldFinish);
        // Ended before the signal, so a slot that asks for the blocks finds them at the stored
        // times.
        m_drag = Drag::None;
        update();
        if (changed) emit m_view->eventDragged(m_dragId, m_newStart, m_newFinish);
    }

    void mouseDoubleClickEvent(QMouseEvent *e) override
    {
        if (e->button() != Qt::LeftButton) return;
        const QPoint pos = e->position().toPoint();
        // The release that follows a double click then finds no drag and reports nothing.
        m_drag = Drag::None;
        const QVector<Placed> blocks = placed();
        for (auto it = blocks.crbegin(); it != blocks.crend(); ++it)
            if (it->rect.contains(pos)) {
                emit m_view->eventActivated(m_view->m_events[it->index].id);
                return;
            }
        // A free spot counts only beside the hour labels, not on them.
        if (pos.x() > gutter()) emit m_view->slotActivated(timeAt(pos));
    }

private:
    enum class Drag { None, Move, Start, Finish };

    void updateCursor(const QPoint &pos)
    {
        for (const Placed &b : placed())
            if (b.rect.contains(pos)) {
                const bool edge = pos.y() <= b.rect.top() + EdgeGrip || pos.y() >= b.rect.bottom() - EdgeGrip;
                setCursor(edge ? Qt::SizeVerCursor : Qt::SizeAllCursor);
                return;
            }
        unsetCursor();
    }

    DayView *m_view;
    Drag m_drag = Drag::None;
    bool m_moved = false;
    int m_pressY = 0;
    qint64 m_dragId = 0;
    // The old times stay as they were at the press, and each move is worked out from them, so
    // rounding does not add up along the way.
    QDateTime m_oldStart, m_oldFinish, m_newStart, m_newFinish;
};

// ---------------------------------------------------------------- DayView

DayView::DayView(QWidget *parent) : QWidget(parent)
{
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("dayTitle"));
    QFont f = m_title->font();
    f.setBold(true);
    m_title->setFont(f);
    m_title->setAlignment(Qt::AlignCenter);
    m_canvas = new DayCanvas(this);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidget(m_canvas);
    // The canvas takes the full width, while its minimum height of 24 hours keeps it scrolling.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(2);
    lay->addWidget(m_title);
    lay->addWidget(m_scroll, 1);
    setFocusProxy(m_canvas);
    // Makes up for a scroll that had to wait for the range.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] {
        if (m_scrollHour >= 0) scrollToHour(m_scrollHour);
    });
    scrollToHour(8);
}

// Giving the same day again, as after a change to its events, leaves the scroll position alone.
void DayView::setDay(const QDate &day, const QVector<DayEvent> &events)
{
    // A new day opens at the working morning, or earlier when an event starts earlier.
    if (day != m_day) {
        int hour = 8;
        for (const DayEvent &e : events)
            if (e.start.date() == day) hour = std::min(hour, e.start.time().hour());
        scrollToHour(hour);
    }
    m_day = day;
    m_events = events;
    m_title->setText(locale().toString(day, QStringLiteral("d MMMM yyyy, dddd")));
    // An id that is no longer among the events is dropped to 0, which stands for none;
    // currentEventChanged is not emitted for this.
    if (m_current && std::none_of(events.begin(), events.end(), [this](const DayEvent &e) { return e.id == m_current; }))
        m_current = 0;
    m_canvas->update();
}

void DayView::setCurrentEvent(qint64 id)
{
    // Only a real change is reported, so a slot may set the same id again.
    if (id == m_current) return;
    m_current = id;
    m_canvas->update();
    emit currentEventChanged(id);
}

void DayView::scrollToHour(int hour)
{
    // Before the scroll area is laid out its range is too short: the hour
    // waits for the range to reach it.
    m_scrollHour = hour;
    QScrollBar *bar = m_scroll->verticalScrollBar();
    if (bar->maximum() >= hour * m_canvas->hourHeight()) {
        bar->setValue(hour * m_canvas->hourHeight());
        // -1 means that no hour waits; otherwise a later resize would pull the view back from
        // where the user scrolled.
        m_scrollHour = -1;
    }
}

QWidget *DayView::canvas() const { return m_canvas; }

// In the canvas's coordinates, not the view's; empty when the event has no block on this day.
// During a drag it gives the block's dragged place.
QRect DayView::eventRect(qint64 id) const
{
    for (const DayCanvas::Placed &b : m_canvas->placed())
        if (m_events[b.index].id == id) return b.rect;
    return {};
}

// `pos` is in the canvas's coordinates, as eventRect() gives them.
QDateTime DayView::timeAt(const QPoint &pos) const { return m_canvas->timeAt(pos); }

} // namespace kit
