// The program speaks Turkish on a machine set to the plain C locale: dates,
// day and month names and numbers in its widgets.
#include "kit/ui/application.h"
#include "kit/ui/datenavigator.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QTest>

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
};

int main(int argc, char **argv)
{
    qputenv("LANG", "C");
    qputenv("LC_ALL", "C");
    qunsetenv("LANGUAGE");
    kit::Application app(argc, argv);
    TestLocale t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_locale.moc"
