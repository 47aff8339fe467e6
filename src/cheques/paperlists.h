#pragma once
// What the cheque and note lists show: the statement of a search (the typed
// text as a bound LIKE pattern, by account name) and the last search of the
// run, which the shared list query keeps for the next list window.
#include "cheques/papers.h"
#include "data/mainsearch.h"

#include <QStringList>
#include <optional>

namespace kit {
class SqlQuery;
}

namespace cheques {

// The list's search items, in the order of its chooser.
enum class SearchBy { Serial, PortfolioNo, AccountCode, AccountName };
// "Çek No" / "Senet No", "Pörtföy No", "Müşteri No", "Müşteri Adı".
QStringList searchCaptions(PaperTable table);

// Rows whose column holds the typed text anywhere ("%" and "_" typed stay
// wildcards, a quote or a backslash is itself), by account name; without an
// item every row.
mainsearch::Statement listSearch(PaperTable table, std::optional<SearchBy> by, const QString &text);

// The statement a shared list query (DataModule1's sqlcek / sqlsenet) holds,
// and giving it the latest search without opening it.
mainsearch::Statement statementOf(const kit::SqlQuery &shared);
void remember(kit::SqlQuery &shared, const mainsearch::Statement &search);

// The list's money formats (haneduzenle): the display pattern by HANE and
// PARA_BIRIMI of the settings row, ",0.00" when they give none.
QString listMoneyPattern();

} // namespace cheques
