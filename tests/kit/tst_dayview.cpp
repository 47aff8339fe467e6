// The day view's geometry (where each event stands and which overlap), its
// dragging, and the month navigator beside it.
#include "kit/ui/datenavigator.h"
#include "kit/ui/dayview.h"

#include <QSignalSpy>
#include <QTest>

using kit::DayBlock;
using kit::DaySpan;

namespace {

// Checks how a day's events are laid out as blocks, and how input on the day view and the month
// navigator changes what they report. The layout test turns short texts into time spans, lays them
// out for one fixed day and writes the result back as a line of text, so a case reads as input and
// expected output. The widget tests ask for the rectangle of an event or a date, send mouse or key
// events there and read signals and dates back. The fixed day keeps the results independent of the
// current date.
const QDate Day(2027, 3, 15);

// "09:00" on the day, "-1d22:00" the day before, "+1d01:00" the day after.
QDateTime at(const QString &text)
{
    // Without a d, indexOf gives -1: the offset is 0 and mid(0) takes the whole text. In
    // "-1d22:00" the d stands at 2, so the offset is -1 and mid(3) gives 22:00.
    const int d = text.indexOf(u'd');
    const int offset = d < 0 ? 0 : text.left(d).toInt();
    return QDateTime(Day.addDays(offset), QTime::fromString(text.mid(d + 1), QStringLiteral("HH:mm")));
}

// Start and finish, or a start alone.
DaySpan span(const QString &text)
{
    const QStringList p = text.split(u' ');
    // A missing finish becomes an invalid QDateTime, which the layout has to treat as an event
    // without length.
    return {at(p[0]), p.size() > 1 ? at(p[1]) : QDateTime()};
}

// "event:top+length@column/columns", one per block in drawing order.
QString describe(const QVector<DayBlock> &blocks)
{
    QStringList out;
    // event is the index in the input list; top and length are minutes. "0:540+90@0/1" is the
    // first event, 540 minutes after midnight (09:00), 90 long, in column 0 of 1.
    for (const DayBlock &b : blocks)
        out << QStringLiteral("%1:%2+%3@%4/%5").arg(b.event).arg(b.top).arg(b.length).arg(b.column).arg(b.columns);
    return out.join(u' ');
}

} // namespace

class TestDayView : public QObject {
    Q_OBJECT
private slots:
    void geometry_data()
    {
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QString>("blocks");
        QTest::newRow("one event") << QStringList{"09:00 10:30"} << "0:540+90@0/1";
        QTest::newRow("two overlapping share the width")
            << QStringList{"09:00 10:30", "10:00 11:00"} << "0:540+90@0/2 1:600+60@1/2";
        QTest::newRow("touching do not overlap")
            << QStringList{"09:00 10:00", "10:00 11:00"} << "0:540+60@0/1 1:600+60@0/1";
        QTest::newRow("drawn by start, longer first")
            << QStringList{"13:00 14:00", "09:00 09:30", "09:00 12:00"}
            << "2:540+180@0/2 1:540+30@1/2 0:780+60@0/1";
        // Event 2 starts at 10:00 as event 1 ends and takes over its column 1. Event 3 starts at
        // 10:30, when both columns are in use, and needs a third, so all four are drawn a third
        // wide.
        QTest::newRow("a free column is taken again")
            << QStringList{"09:00 12:00", "09:00 10:00", "10:00 11:00", "10:30 11:30"}
            << "0:540+180@0/3 1:540+60@1/3 2:600+60@1/3 3:630+60@2/3";
        // Events 0 and 2 never meet, but both overlap event 1, so the three share one division
        // into 2 columns. Event 3 starts just as event 2 ends and has the full width.
        QTest::newRow("a chain of overlaps is one group")
            << QStringList{"09:00 10:00", "09:30 10:30", "10:15 11:00", "11:00 12:00"}
            << "0:540+60@0/2 1:570+60@1/2 2:615+45@0/2 3:660+60@0/1";
        // The minimum of 15 minutes counts for overlaps too: the first event fills 480 to 495 and
        // so collides with the one at 490. The one at 500 overlaps the second but finds column 0
        // free again.
        QTest::newRow("short and empty events get the minimum")
            << QStringList{"08:00 08:05", "08:10 08:10", "08:20"} << "0:480+15@0/2 1:490+15@1/2 2:500+15@0/2";
        QTest::newRow("from the day before, into the day after")
            << QStringList{"-1d22:00 02:00", "23:00 +1d01:00"} << "0:0+120@0/1 1:1380+60@0/1";
        // 15 minutes from 23:55 would end at 1450, past the day's 1440, so the block is cut to 5.
        QTest::newRow("minimum never past midnight") << QStringList{"23:55 23:55"} << "0:1435+5@0/1";
        // The limits are exclusive: an event that ends at this day's 00:00 belongs to the day
        // before, and one that starts at the next 00:00 to the day after.
        QTest::newRow("other days left out")
            << QStringList{"-1d09:00 -1d10:00", "-1d23:00 00:00", "+1d00:00 +1d01:00", "00:00 00:30"}
            << "3:0+30@0/1";
        QTest::newRow("finish before start counts as start") << QStringList{"10:00 09:00"} << "0:600+15@0/1";
    }
    void geometry()
    {
        QFETCH(QStringList, events);
        QFETCH(QString, blocks);
        QVector<DaySpan> spans;
        for (const QString &e : events) spans << span(e);
        QCOMPARE(describe(kit::layoutDay(Day, spans)), blocks);
    }

    // Dragging a block's body moves it, its bottom edge changes its finish,
    // both in quarter hours; a click alone only selects.
    void dragMovesAndResizes()
    {
        kit::DayView view;
        view.resize(500, 600);
        view.setDay(Day, {{7, QDateTime(Day, QTime(9, 0)), QDateTime(Day, QTime(10, 0)), QStringLiteral("Bakım"), {}},
                          {8, QDateTime(Day, QTime(13, 0)), QDateTime(Day, QTime(14, 0)), QStringLiteral("Teslim"), {}}});
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QWidget *canvas = view.canvas();
        QSignalSpy dragged(&view, &kit::DayView::eventDragged);
        // The height serves as the scale, so the drags need no pixel numbers of their own: half of
        // it is 30 minutes.
        const int hour = view.eventRect(7).height();   // a one-hour block

        const QPoint body = view.eventRect(7).center();
        QTest::mouseClick(canvas, Qt::LeftButton, {}, body);
        QCOMPARE(view.currentEvent(), qint64(7));
        QCOMPARE(dragged.count(), 0);

        QTest::mousePress(canvas, Qt::LeftButton, {}, body);
        QTest::mouseMove(canvas, body + QPoint(0, hour / 2));
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, body + QPoint(0, hour / 2));
        QCOMPARE(dragged.count(), 1);
        QCOMPARE(dragged.last().value(1).toDateTime(), QDateTime(Day, QTime(9, 30)));
        QCOMPARE(dragged.last().value(2).toDateTime(), QDateTime(Day, QTime(10, 30)));

        const QRect r = view.eventRect(8);
        // Just inside the lower edge, where a drag changes the finish. Three quarters of an hour
        // turn 14:00 into 14:45 and leave the start at 13:00.
        const QPoint bottom(r.center().x(), r.bottom() - 1);
        QTest::mousePress(canvas, Qt::LeftButton, {}, bottom);
        QTest::mouseMove(canvas, bottom + QPoint(0, hour * 3 / 4));
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, bottom + QPoint(0, hour * 3 / 4));
        QCOMPARE(dragged.count(), 2);
        QCOMPARE(dragged.last().value(0).toLongLong(), qint64(8));
        QCOMPARE(dragged.last().value(1).toDateTime(), QDateTime(Day, QTime(13, 0)));
        QCOMPARE(dragged.last().value(2).toDateTime(), QDateTime(Day, QTime(14, 45)));

        QSignalSpy slot(&view, &kit::DayView::slotActivated);
        // One hour's height above the 09:00 block is the free time at 08:00.
        QTest::mouseDClick(canvas, Qt::LeftButton, {}, QPoint(r.center().x(), view.eventRect(7).top() - hour));
        QCOMPARE(slot.count(), 1);
        QCOMPARE(slot.last().value(0).toDateTime(), QDateTime(Day, QTime(8, 0)));
    }

    void navigatorShowsThreeMonthsAndSelects()
    {
        kit::DateNavigator nav;
        nav.setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
        nav.setSelectedDate(QDate(2027, 12, 15));
        QCOMPARE(nav.firstMonth(), QDate(2027, 12, 1));
        QCOMPARE(nav.monthTitle(0), QStringLiteral("Aralık 2027"));
        QCOMPARE(nav.monthTitle(2), QStringLiteral("Şubat 2028"));
        nav.resize(nav.sizeHint());
        QSignalSpy changed(&nav, &kit::DateNavigator::selectionChanged);
        QTest::mouseClick(&nav, Qt::LeftButton, {}, nav.dayRect(QDate(2028, 1, 3)).center());
        QCOMPARE(nav.selectedDate(), QDate(2028, 1, 3));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(nav.firstMonth(), QDate(2027, 12, 1));   // a shown month does not scroll
        QVERIFY(nav.dayRect(QDate(2028, 3, 1)).isEmpty());
        // Monday is the first column in Turkey: 3 January 2028 is a Monday.
        QCOMPARE(nav.dayRect(QDate(2028, 1, 3)).left(), nav.dayRect(QDate(2028, 1, 10)).left());
        // 2 January 2028 is a Sunday and stands in the last column, to the right of Monday the
        // 3rd.
        QVERIFY(nav.dayRect(QDate(2028, 1, 3)).left() < nav.dayRect(QDate(2028, 1, 2)).left());
        // PageDown moves the selection one month on and keeps the day of the month.
        QTest::keyClick(&nav, Qt::Key_PageDown);
        QCOMPARE(nav.selectedDate(), QDate(2028, 2, 3));
    }
};

QTEST_MAIN(TestDayView)
#include "tst_dayview.moc"
