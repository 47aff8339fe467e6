#include "shell/forms/calendarpage.h"

#include "kit/db/connection.h"
#include "kit/db/dberror.h"
#include "kit/db/sqlquery.h"
#include "kit/db/transaction.h"
#include "kit/ui/datenavigator.h"
#include "kit/ui/dayview.h"
#include "kit/ui/editors.h"
#include "kit/ui/form.h"
#include "kit/ui/msg.h"

#include <QTimeEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using kit::Msg;

namespace {

const QString kSN = QStringLiteral("SN");
const QString kStart = QStringLiteral("Start");
const QString kFinish = QStringLiteral("Finish");

// What the calendar lets the user change of an event.
struct Event {
    QString caption;
    QDateTime start, finish;
    QString location, message;
};

Event eventAt(kit::SqlTable *t)
{
    return {t->fieldByName(QStringLiteral("Caption")).asString(), t->fieldByName(kStart).asDateTime(),
            t->fieldByName(kFinish).asDateTime(), t->fieldByName(QStringLiteral("Location")).asString(),
            t->fieldByName(QStringLiteral("Message")).asString()};
}

// Into the row being edited or appended.
void setEvent(kit::SqlTable *t, const Event &e)
{
    t->fieldByName(QStringLiteral("Caption")).setValue(e.caption);
    t->fieldByName(kStart).setValue(e.start);
    t->fieldByName(kFinish).setValue(e.finish);
    t->fieldByName(QStringLiteral("Location")).setValue(e.location);
    t->fieldByName(QStringLiteral("Message")).setValue(e.message);
}

// A new one-off event; its ID is the next free one, drawn in the transaction
// that stores it.
void appendEvent(kit::SqlTable *t, const Event &e)
{
    kit::Connection &db = *t->connection();
    try {
        kit::Transaction tx(db);
        const int id = db.scalar(QStringLiteral("SELECT COALESCE(MAX(ID),0)+1 FROM scheduler_tablo FOR UPDATE")).toInt();
        t->append();
        t->fieldByName(QStringLiteral("ID")).setValue(id);
        t->fieldByName(QStringLiteral("Type")).setValue(0);
        setEvent(t, e);
        t->post();
        tx.commit();
    } catch (...) {
        if (t->isEditing()) t->cancel();
        throw;
    }
}

void updateEvent(kit::SqlTable *t, const Event &e)
{
    try {
        t->edit();
        setEvent(t, e);
        t->post();
    } catch (...) {
        if (t->isEditing()) t->cancel();
        throw;
    }
}

// Asks for an event's fields; false when the user cancels or the times are wrong.
// A moment as a day (the date editor, named `name`) and the hour and minute
// beside it (named `name` + "Time").
struct DayAndTime {
    kit::DbDateEdit *date;
    QTimeEdit *time;
    DayAndTime(QWidget *parent, const char *name, const QDateTime &at)
        : date(new kit::DbDateEdit(at.date(), parent)), time(new QTimeEdit(at.time(), parent))
    {
        date->setObjectName(QString::fromLatin1(name));
        date->setBlankable(false);
        time->setObjectName(QString::fromLatin1(name) + QStringLiteral("Time"));
        time->setDisplayFormat(QStringLiteral("HH:mm"));
    }
    QDateTime value() const { return QDateTime(date->date(), time->time()); }
    void setValue(const QDateTime &at)
    {
        date->setDate(at.date());
        time->setTime(at.time());
    }
    QHBoxLayout *row() const
    {
        auto *r = new QHBoxLayout;
        r->addWidget(date);
        r->addWidget(time);
        r->addStretch();
        return r;
    }
};

// Moving the start moves the finish with it, so an event keeps its length.
bool askEvent(QWidget *parent, Event &e)
{
    kit::Form dlg(parent);
    dlg.setObjectName(QStringLiteral("Randevu"));
    dlg.setWindowTitle(QStringLiteral("Randevu"));
    auto *form = new QFormLayout(&dlg);
    const auto text = [&dlg](const char *name, const QString &value) {
        auto *edit = new QLineEdit(value, &dlg);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setMaxLength(255);
        return edit;
    };
    auto *c = text("Caption", e.caption);
    DayAndTime s(&dlg, "Start", e.start);
    DayAndTime f(&dlg, "Finish", e.finish);
    QDateTime was = e.start;
    const auto startMoved = [&s, &f, &was] {
        const QDateTime now = s.value();
        f.setValue(f.value().addSecs(was.secsTo(now)));
        was = now;
    };
    QObject::connect(s.date, &kit::DbDateEdit::dateChanged, &dlg, startMoved);
    QObject::connect(s.time, &QTimeEdit::timeChanged, &dlg, startMoved);
    auto *l = text("Location", e.location);
    auto *m = text("Message", e.message);
    form->addRow(QStringLiteral("Konu :"), c);
    form->addRow(QStringLiteral("Başlangıç :"), s.row());
    form->addRow(QStringLiteral("Bitiş :"), f.row());
    form->addRow(QStringLiteral("Yer :"), l);
    form->addRow(QStringLiteral("Not :"), m);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    form->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, [&] {
        if (f.value() < s.value()) {
            Msg::warn(QStringLiteral("Bitiş zamanı başlangıçtan önce olamaz."));
            return;
        }
        dlg.accept();
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    if (dlg.exec() != QDialog::Accepted) return false;
    e = {c->text(), s.value(), f.value(), l->text(), m->text()};
    return true;
}

// Recurring events (a pattern, its occurrences and exceptions) are kept as
// they are: this calendar adds, moves, edits and deletes one-off events only.
bool isOneOff(kit::SqlTable *t)
{
    if (t->fieldByName(QStringLiteral("Type")).asInteger() == 0
        && t->fieldByName(QStringLiteral("RecurrenceInfo")).asString().isEmpty())
        return true;
    Msg::warn(QStringLiteral("Tekrarlanan randevular bu ekranda değiştirilemez."));
    return false;
}

} // namespace

CalendarPage::CalendarPage(kit::SqlTable *events, QWidget *parent) : QWidget(parent), m_events(events)
{
    setObjectName(QStringLiteral("tab_adres"));
    cxDateNavigator1 = new kit::DateNavigator(this);
    cxDateNavigator1->setObjectName(QStringLiteral("cxDateNavigator1"));
    cxScheduler1 = new kit::DayView(this);
    cxScheduler1->setObjectName(QStringLiteral("cxScheduler1"));
    const auto button = [this](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    SchedulerAdd = button("SchedulerAdd", QStringLiteral("Yeni Randevu"));
    SchedulerEdit = button("SchedulerEdit", QStringLiteral("Düzenle"));
    SchedulerDelete = button("SchedulerDelete", QStringLiteral("Sil"));

    // The buttons sit over the day, not under the months: the page stays short
    // enough for the main window to fit an 800-pixel screen.
    auto *left = new QVBoxLayout;
    left->addWidget(cxDateNavigator1);
    left->addStretch();
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {SchedulerAdd, SchedulerEdit, SchedulerDelete}) buttons->addWidget(b);
    buttons->addStretch();
    auto *right = new QVBoxLayout;
    right->addLayout(buttons);
    right->addWidget(cxScheduler1, 1);
    auto *lay = new QHBoxLayout(this);
    lay->addLayout(left);
    lay->addLayout(right, 1);

    connect(cxDateNavigator1, &kit::DateNavigator::selectionChanged, this, &CalendarPage::dayChanged);
    connect(SchedulerAdd, &QPushButton::clicked, this,
            [this] { addEvent(QDateTime(cxDateNavigator1->selectedDate(), QTime(9, 0))); });
    connect(SchedulerEdit, &QPushButton::clicked, this, &CalendarPage::editEvent);
    connect(SchedulerDelete, &QPushButton::clicked, this, &CalendarPage::deleteEvent);
    connect(cxScheduler1, &kit::DayView::currentEventChanged, this, &CalendarPage::selectEvent);
    connect(cxScheduler1, &kit::DayView::eventActivated, this, &CalendarPage::editEvent);
    connect(cxScheduler1, &kit::DayView::slotActivated, this, &CalendarPage::addEvent);
    connect(cxScheduler1, &kit::DayView::eventDragged, this, &CalendarPage::rescheduleEvent);
    cxScheduler1->setDay(cxDateNavigator1->selectedDate(), {});
}

void CalendarPage::reload()
{
    m_events->close();
    m_events->open();
    dayChanged();
}

void CalendarPage::showDay(const QDate &day)
{
    if (day == cxDateNavigator1->selectedDate()) dayChanged();
    else cxDateNavigator1->setSelectedDate(day);   // runs dayChanged
}

// The table keeps the events that touch the chosen day; its current row is
// the event the buttons act on.
void CalendarPage::dayChanged()
{
    const QDate day = cxDateNavigator1->selectedDate();
    m_events->setFilter([day](const kit::Dataset &d, int r) {
        const QDateTime s = d.storeValue(r, kStart).toDateTime();
        const QDateTime f = d.storeValue(r, kFinish).toDateTime();
        return s.isValid() && s.date() <= day && (f.isValid() ? f.date() : s.date()) >= day;
    });
    fillView();
}

void CalendarPage::fillView(qint64 current)
{
    QVector<kit::DayEvent> events;
    if (m_events->isActive()) {
        const int sn = m_events->fieldIndex(kSN), start = m_events->fieldIndex(kStart),
                  finish = m_events->fieldIndex(kFinish), caption = m_events->fieldIndex(QStringLiteral("Caption")),
                  location = m_events->fieldIndex(QStringLiteral("Location"));
        for (int r = 0; r < m_events->recordCount(); ++r)
            events.append({m_events->valueAt(r, sn).toLongLong(), m_events->valueAt(r, start).toDateTime(),
                           m_events->valueAt(r, finish).toDateTime(), m_events->valueAt(r, caption).toString(),
                           m_events->valueAt(r, location).toString()});
    }
    // The event in hand (unless told which) stays the current one, and the
    // table's current row, while it is on the day; otherwise the table's
    // current row is.
    const qint64 kept = current ? current : cxScheduler1->currentEvent();
    const QSignalBlocker block(cxScheduler1);
    cxScheduler1->setDay(cxDateNavigator1->selectedDate(), events);
    if (selectEvent(kept)) cxScheduler1->setCurrentEvent(kept);
    else if (m_events->isActive() && !m_events->isEmpty())
        cxScheduler1->setCurrentEvent(m_events->fieldByName(kSN).asLargeInt());
}

bool CalendarPage::selectEvent(qint64 sn)
{
    return m_events->isActive() && sn && m_events->locate(kSN, sn);
}

void CalendarPage::addEvent(const QDateTime &start)
{
    if (!m_events->isActive()) return;
    Event e;
    e.start = start;
    e.finish = start.addSecs(3600);
    if (!askEvent(this, e)) return;
    // On its own day the new row is in the table's filter and becomes its current row.
    showDay(e.start.date());
    try {
        appendEvent(m_events, e);
    } catch (const kit::DbError &err) {
        Msg::dbError(err);
        return;
    }
    fillView(m_events->fieldByName(kSN).asLargeInt());
}

void CalendarPage::editEvent()
{
    if (!m_events->isActive() || m_events->isEmpty() || !isOneOff(m_events)) return;
    Event e = eventAt(m_events);
    if (!askEvent(this, e)) return;
    try {
        updateEvent(m_events, e);
    } catch (const kit::DbError &err) {
        Msg::dbError(err);
        return;
    }
    // A moved event is shown on its new day.
    showDay(e.start.date());
}

void CalendarPage::deleteEvent()
{
    if (!m_events->isActive() || m_events->isEmpty() || !isOneOff(m_events)) return;
    if (!Msg::ask(QStringLiteral("Seçili randevu silinecek. Devam etmek istiyor musunuz?"))) return;
    try {
        m_events->deleteRecord();
    } catch (const kit::DbError &e) {
        Msg::dbError(e);
    }
    fillView();
}

void CalendarPage::rescheduleEvent(qint64 sn, const QDateTime &start, const QDateTime &finish)
{
    if (!selectEvent(sn)) return;
    if (!isOneOff(m_events)) {
        fillView();   // back where it was
        return;
    }
    Event e = eventAt(m_events);
    e.start = start;
    e.finish = finish;
    try {
        updateEvent(m_events, e);
    } catch (const kit::DbError &err) {
        Msg::dbError(err);
        fillView();
        return;
    }
    showDay(start.date());
}
