// The program speaks Turkish on a machine set to the plain C locale: dates,
// day and month names and numbers in its widgets. It keeps the machine's time
// zone, read once at start, with no TZ set.
#include "kit/ui/application.h"
#include "kit/ui/datenavigator.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QTest>
#include <QTimeZone>

#include <thread>

namespace {
// The machine's zone, as Qt reads it before the program starts.
QByteArray machineZone;
} // namespace

class TestLocale : public QObject {
    Q_OBJECT
private slots:
    void widgetsAreTurkishUnderLangC()
    {
        QCOMPARE(QLocale::system().language(), QLocale::C);   // the machine's own setting
        QCalendarWidget calendar;
        QCOMPARE(calendar.locale().monthName(12), QStringLiteral("Aralık"));
        QCOMPARE(calendar.locale().dayName(1, QLocale::ShortFormat), QStringLiteral("Pzt"));
        QCOMPARE(calendar.firstDayOfWeek(), Qt::Monday);
        QDateEdit date(QDate(2025, 12, 15));
        date.setDisplayFormat(QStringLiteral("d MMMM yyyy dddd"));
        QCOMPARE(date.text(), QStringLiteral("15 Aralık 2025 Pazartesi"));
        QCOMPARE(QLocale().toString(1234.5, 'f', 2), QStringLiteral("1.234,50"));
        kit::DateNavigator navigator;
        navigator.setSelectedDate(QDate(2025, 12, 15));
        QCOMPARE(navigator.monthTitle(1), QStringLiteral("Ocak 2026"));
    }

    // Local times worked out on two threads at once, as two workstations' saves in a test or
    // pool tasks do: under scripts/sanitize.sh thread a zone read again at each (TZ unset) is
    // reported, and the report fails this test. The machine's zone stays the program's.
    void localTimesOnTwoThreads()
    {
        QCOMPARE(QTimeZone::systemTimeZoneId(), machineZone);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        QCOMPARE(now.toLocalTime().offsetFromUtc(), QTimeZone::systemTimeZone().offsetFromUtc(now));
        auto work = [] {
            for (int i = 0; i < 20; ++i) {
                (void)QDate::currentDate();
                (void)QDateTime(QDate(2026, 3, 1), QTime(10, 0)).toSecsSinceEpoch();
            }
        };
        std::jthread a(work), b(work);
    }
};

int main(int argc, char **argv)
{
    qputenv("LANG", "C");
    qputenv("LC_ALL", "C");
    qunsetenv("LANGUAGE");
    qunsetenv("TZ");
    machineZone = QTimeZone::systemTimeZoneId();
    kit::Application app(argc, argv);
    TestLocale t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_locale.moc"
