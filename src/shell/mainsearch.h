#pragma once
#include <QString>
#include <QVariantList>

// The main window's search over the customer and service-job lists: the
// statement it runs, with the typed text as a bound LIKE pattern.
namespace mainsearch {

enum class Criterion { None, CustomerName, CustomerCode, ServiceNo, Plate, Chassis, Engine };
enum class Match { StartsWith, EndsWith, Contains };

struct Statement {
    QString sql;
    QVariantList params;
};

// The LIKE pattern of the typed text; "%" and "_" typed by the user stay wildcards.
QString pattern(const QString &text, Match m);
// The customer list's statement for a search on page 0 (whole table when the
// checked criterion belongs to the service list).
Statement customerSearch(Criterion c, Match m, const QString &text);
// The service list's statement; `sdurum` "A" open, "K" closed, anything else all jobs.
Statement serviceSearch(Criterion c, Match m, const QString &text, const QString &sdurum);

} // namespace mainsearch
