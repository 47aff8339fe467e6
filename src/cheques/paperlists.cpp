/*
 * Builds the list's SELECT with its bound search value and carries it from one window to the next.
 * remember() stores a search in the shared query, and statementOf() reads the text and the
 * parameters back. The shared query serves here as a holder only: nothing in these functions opens
 * it.
 */
#include "cheques/paperlists.h"

#include "data/datamodule1.h"
#include "kit/db/sqlquery.h"
#include "kit/text/format.h"

namespace cheques {

QStringList searchCaptions(PaperTable table)
{
    return {table == PaperTable::Cheques ? QStringLiteral("Çek No") : QStringLiteral("Senet No"), QStringLiteral("Pörtföy No"),
            QStringLiteral("Müşteri No"), QStringLiteral("Müşteri Adı")};
}

mainsearch::Statement listSearch(PaperTable table, std::optional<SearchBy> by, const QString &text)
{
    mainsearch::Statement s{QStringLiteral("Select * from ") + tableName(table), {}};
    if (by) {
        // The order must match SearchBy, whose value is the index: AccountCode is 2 and picks
        // HESAP_KODU. Column names come from this fixed list, so only the typed text needs
        // binding.
        static const char *const columns[] = {"SERINO", "PORTFOYNO", "HESAP_KODU", "HESAP_ADI"};
        s.sql += QStringLiteral(" Where %1 LIKE :ARANAN").arg(QLatin1String(columns[int(*by)]));
        s.params << mainsearch::pattern(text, mainsearch::Match::Contains);
    }
    s.sql += QStringLiteral("\norder by HESAP_ADI ASC");
    return s;
}

mainsearch::Statement statementOf(const kit::SqlQuery &shared)
{
    mainsearch::Statement s{shared.sql(), {}};
    for (const QString &name : shared.paramNames()) s.params << shared.param(name);
    return s;
}

void remember(kit::SqlQuery &shared, const mainsearch::Statement &search)
{
    shared.close();
    shared.setSql(search.sql);
    // The SQL is set first because these positions refer to its parameters.
    for (int i = 0; i < search.params.size(); ++i) shared.setParam(i, search.params[i]);
}

QString listMoneyPattern()
{
    kit::Dataset *p = DataModule1->parametreler;
    // Loads the settings row if it is not open yet.
    if (!p->isActive()) TDataModule1::reopen(p);
    if (p->isEmpty()) return QStringLiteral(",0.00");
    const auto f = kit::moneyFormats(p->fieldByName(QStringLiteral("HANE")).value(),
                                          p->fieldByName(QStringLiteral("PARA_BIRIMI")).asString());
    return f ? f->display : QStringLiteral(",0.00");
}

} // namespace cheques
