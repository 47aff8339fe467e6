#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVector>
#include <QWidget>

class QLabel;
class QScrollArea;

namespace kit {

// Where a day's events stand in a day drawn as 24 hours, in minutes from
// midnight. `event` is the event's index in the list given to layoutDay.
struct DayBlock {
    int event = -1;
    int top = 0;       // start, 0..1439
    int length = 0;    // drawn length, at least the minimum, never past midnight
    int column = 0;    // side by side with the events it overlaps:
    int columns = 1;   // column of columns
};

struct DaySpan {
    QDateTime start, finish;
};

// The blocks of the events that touch `day`, ordered by start (longer first
// on the same start). An event from an earlier day starts at 0 and one going
// past midnight ends at 1440; an event shorter than `minLength` (or without a
// valid finish) is drawn `minLength` long. Events whose drawn spans overlap
// share the width: each takes the leftmost column free at its start, and a
// group of events linked by overlaps has as many columns as it needs at most.
// Events that only touch (one ends when the next starts) do not overlap.
QVector<DayBlock> layoutDay(const QDate &day, const QVector<DaySpan> &events, int minLength = 15);

// One event as a day view shows it; `id` is the caller's key.
struct DayEvent {
    qint64 id = 0;
    QDateTime start, finish;
    QString caption;
    QString detail;   // a second line (a place, a note)
};

// A day drawn as hours, each event a block at its start and length, side by
// side where events overlap. A block moves by dragging its body and changes
// its start or finish by dragging its top or bottom edge, in steps of a
// quarter of an hour; the view reports the new times and leaves storing them
// (or refusing them) to its owner, who gives it the day's events again.
class DayView : public QWidget {
    Q_OBJECT
public:
    explicit DayView(QWidget *parent = nullptr);

    void setDay(const QDate &day, const QVector<DayEvent> &events);
    QDate day() const { return m_day; }
    const QVector<DayEvent> &events() const { return m_events; }

    qint64 currentEvent() const { return m_current; }   // 0: none
    void setCurrentEvent(qint64 id);

    // The hour scrolled to the top.
    void scrollToHour(int hour);
    // The drawn day, where the mouse works; the two below are in its coordinates.
    QWidget *canvas() const;
    // The block of an event; empty when it is not on this day.
    QRect eventRect(qint64 id) const;
    // The time at a point, on the quarter of an hour before it.
    QDateTime timeAt(const QPoint &pos) const;

signals:
    void currentEventChanged(qint64 id);
    void eventActivated(qint64 id);               // double click on a block
    void slotActivated(const QDateTime &start);   // double click on free time
    void eventDragged(qint64 id, const QDateTime &start, const QDateTime &finish);

private:
    friend class DayCanvas;
    QLabel *m_title;
    QScrollArea *m_scroll;
    class DayCanvas *m_canvas;
    QDate m_day;
    QVector<DayEvent> m_events;
    qint64 m_current = 0;
    int m_scrollHour = -1;
};

} // namespace kit
