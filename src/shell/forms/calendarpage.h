#pragma once
#include <QDateTime>
#include <QWidget>

class QPushButton;

namespace kit {
class DateNavigator;
class DayView;
class SqlTable;
}

// The main window's appointment calendar: the chosen day's events of
// scheduler_tablo as blocks on the day's hours, a navigator of three months
// beside it, and buttons to add, change and delete. An event is moved or made
// longer by dragging it. Recurring events (a pattern with its occurrences and
// exceptions) are shown on their stored day and left exactly as stored.
class CalendarPage : public QWidget {
    Q_OBJECT
public:
    explicit CalendarPage(kit::SqlTable *events, QWidget *parent = nullptr);

    kit::DateNavigator *cxDateNavigator1;
    kit::DayView *cxScheduler1;
    QPushButton *SchedulerAdd, *SchedulerEdit, *SchedulerDelete;

    // Reads the events again (when the page is shown); throws kit::DbError.
    void reload();
    void showDay(const QDate &day);

private:
    void dayChanged();
    void fillView(qint64 current = 0);
    bool selectEvent(qint64 sn);
    void addEvent(const QDateTime &start);
    void editEvent();
    void deleteEvent();
    void rescheduleEvent(qint64 sn, const QDateTime &start, const QDateTime &finish);

    kit::SqlTable *m_events;
};
