#pragma once
// The statements behind the service reports of the main menu: the detailed
// service query that narrows the main window's job list, the vehicles that
// came more than N times, and the vehicles overdue for maintenance. Pure
// functions: every choice, date and count is a bound value.
#include "data/mainsearch.h"
#include "kit/db/dataset.h"

#include <QDate>
#include <QString>

namespace servicereports {

// The entry of every list of the service query that means "no condition".
QString allChoice();   // "Tümü"

struct ServiceChoices {
    QString type;    // a SERVISTURU, or "Tümü"
    QString state;   // "Açık Servisler", "Kapalı Servisler" (or a state typed in), or "Tümü"
    QString make;    // a MARKA, or "Tümü"
    QDate arrivalFrom, arrivalTo;     // GELIS_TARIHI range; an invalid date is no bound
    QDate deliveryFrom, deliveryTo;   // TESLIMTARIHI range
};

// The WHERE line of the choices ("Where ..." or empty), with its values in
// the order of their placeholders.
mainsearch::Statement serviceCondition(const ServiceChoices &c);
// The main window's job list for the choices, ordered by customer name.
mainsearch::Statement serviceQuery(const ServiceChoices &c);

// Plates with more than `moreThan` jobs that arrived in the period (an
// invalid date is no bound): one row per plate with the count ADET.
mainsearch::Statement repeatArrivals(const QDate &from, const QDate &to, int moreThan);

// Every plate's latest maintenance date, the days since it (gecengun) and
// the owner's name. Vehicles without a maintenance date are left out.
mainsearch::Statement lastMaintenance();
// The in-memory filter of the overdue list: more than `days` days since the
// last maintenance and, when `platePrefix` is given, a plate starting with it
// (Turkish letter case ignored).
kit::Dataset::Filter overdueFilter(int days, const QString &platePrefix);

} // namespace servicereports
