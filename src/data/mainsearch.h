#pragma once
#include <QString>
#include <QVariantList>

class QDate;

namespace kit {
class SqlQuery;
}

// What the main window's two lists show: the statement of a search (the typed
// text as a bound LIKE pattern) or of one of the fixed lists of the menu, the
// quick buttons and the tool bar.
namespace mainsearch {

enum class Criterion { None, CustomerName, CustomerCode, ServiceNo, Plate, Chassis, Engine };
enum class Match { StartsWith, EndsWith, Contains };

struct Statement {
    QString sql;
    QVariantList params;
};

// Gives the query the statement's text and values and opens it again.
void run(kit::SqlQuery &query, const Statement &s);

// The LIKE pattern of the typed text; "%" and "_" typed by the user stay wildcards.
QString pattern(const QString &text, Match m);
// The customer list's statement for a search on page 0 (whole table when the
// checked criterion belongs to the service list).
Statement customerSearch(Criterion c, Match m, const QString &text);
// The service list's statement; `sdurum` "A" open, "K" closed, anything else all jobs.
// A service number read as ISO-8859-1 by a barcode scanner finds its job too.
Statement serviceSearch(Criterion c, Match m, const QString &text, const QString &sdurum);

enum class ServiceList { Open, Closed, All, UnderWarranty, OutOfWarranty, ArrivedToday, DeliveredToday };
enum class CustomerList { All, Creditors, Debtors, Active, Passive };

// A warranty ending `today` counts as both in and out of warranty.
Statement serviceList(ServiceList l, const QDate &today);
// Balances from -1 to 1 are neither the creditors' nor the debtors'.
Statement customerList(CustomerList l);

} // namespace mainsearch
