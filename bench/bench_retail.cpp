// Retail sales on a seeded period database (bench_seed --retail): a 20-line
// sale to customer M000777 (5,000 account movements), paid half in cash and
// half by card, saved through sales::RetailSales; and the same sale saved and
// cancelled. Each beside the server's own time for the statements the
// program sent, replayed in one transaction (see benchsupport.h); the cancel
// alone is the difference of the two.
//
// The two retail lists: the sales list opening on every sale, answering each
// keystroke of a name search and expanding a sale; the line list opening on
// today and listing every line on an empty search; each into a grid that has
// painted its rows.
//
// Needs a database filled by bench_seed with --retail (scripts/bench.sh
// retail does it all); skips with a message otherwise.

#include "benchsupport.h"

#include "data/linecalc.h"
#include "kit/db/connection.h"
#include "kit/db/dberror.h"
#include "kit/db/sqlquery.h"
#include "kit/ui/application.h"
#include "kit/ui/grid.h"
#include "sales/retaillists.h"
#include "sales/retailsale.h"

#include <QApplication>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

using benchsupport::Case;
using benchsupport::Runner;
using kit::Money;

namespace {

kit::Connection *g_conn = nullptr;

const QString Customer = QStringLiteral("M000777");

// Twenty lines of the first cards the seed sells, worked out as the screen does.
sales::RetailSale twentyLineSale()
{
    sales::RetailSale s;
    s.customerType = sales::customertype::Registered;
    QSqlQuery a = g_conn->exec(QStringLiteral("SELECT HESAPREFNO, HESAP_ADI FROM hesapkart WHERE HESAP_KODU = :K"), {Customer});
    if (!a.next()) throw kit::DbError(QStringLiteral("no account %1 in the seeded database").arg(Customer));
    s.accountCode = Customer;
    s.accountRef = a.value(0).toString();
    s.accountName = s.customerName = a.value(1).toString();
    s.salesPerson = QStringLiteral("Ölçüm");
    s.user = QStringLiteral("bench");
    s.host = QStringLiteral("KASA-PC");
    s.ip = QStringLiteral("10.0.0.9");
    const linecalc::Rates rates{Money(30), Money(35)};
    s.dollarRate = rates.dollar;
    s.euroRate = rates.euro;
    QSqlQuery c = g_conn->exec(QStringLiteral("SELECT DISTINCT STOK_KODU FROM perakende_tablo ORDER BY STOK_KODU LIMIT 20"));
    QStringList codes;
    while (c.next()) codes << c.value(0).toString();
    if (codes.size() < 20) throw kit::DbError(QStringLiteral("fewer than 20 items sold in the seeded database: seed --retail"));
    linecalc::DocumentTotals t;
    for (const QString &code : codes) {
        QSqlQuery q = g_conn->exec(QStringLiteral("SELECT STOK_ADI, BIRIMFIYAT, MALIYET, KDV, PARA_BIRIMI, BIRIMI "
                                                  "FROM stok WHERE STOK_KODU = :K"),
                                   {code});
        q.next();
        sales::RetailLine l;
        l.code = code;
        l.name = q.value(0).toString();
        l.unitPrice = l.amount = kit::moneyFromVariant(q.value(1));
        l.unitCost = l.cost = kit::moneyFromVariant(q.value(2));
        l.vatRate = kit::moneyFromVariant(q.value(3));
        l.currency = q.value(4).toString();
        l.unit = q.value(5).toString();
        l.quantity = 2;
        linecalc::LineInput in;
        in.currency = l.currency;
        in.unitPrice = l.unitPrice;
        in.vatRate = l.vatRate;
        in.quantity = Money(l.quantity);
        const linecalc::LineAmounts am = linecalc::computeRetailLine(in, rates, {}).amounts;
        l.gross = am.gross;
        l.vat = am.vat;
        l.total = am.total;
        l.profit = linecalc::saleProfit(am.gross, l.unitCost, Money(1), in.quantity);
        t.add(am, {}, l.profit);
        s.lines << l;
    }
    s.subtotal = t.gross;
    s.vat = t.vat;
    s.grandTotal = t.grandTotal();
    s.profit = t.profit;
    return s;
}

sales::RetailPayment halfAndHalf(Money total)
{
    sales::RetailPayment p;
    p.kind = sales::paykind::CashAndCard;
    p.date = QDate::currentDate();
    p.staff = QStringLiteral("Ölçüm");
    p.box = QStringLiteral("K001");
    p.bank = QStringLiteral("B001");
    p.bankName = QStringLiteral("Ziraat Bankası");
    p.cashAmount = (total / 2).rounded(2);
    p.bankAmount = total - p.cashAmount;
    p.cashPosted = p.bankPosted = true;
    p.paid = total;
    return p;
}

// Saves a new sale at each run; the sales it made are cancelled when it goes,
// so the database (and the numbers the replay writes) are as before.
class SaveRunner : public Runner {
public:
    explicit SaveRunner(bool thenCancel) : m_thenCancel(thenCancel), m_sale(twentyLineSale()) {}
    ~SaveRunner() override
    {
        for (const QString &n : m_saved) m_sales.cancel(n, 0);   // a new sale's version
    }
    void once() override
    {
        const QString n = m_sales.save(m_sale, halfAndHalf(m_sale.grandTotal));
        if (m_thenCancel) m_sales.cancel(n, 0);
        else m_saved << n;
    }

private:
    bool m_thenCancel;
    sales::RetailSales m_sales{*g_conn};
    sales::RetailSale m_sale;
    QStringList m_saved;
};

// A list's query in a grid of 1280x800, as the list windows hold it.
class ListRunner : public Runner {
public:
    using Statements = std::function<std::vector<mainsearch::Statement>()>;
    explicit ListRunner(Statements statements) : m_statements(std::move(statements))
    {
        m_grid.setDataset(&m_query);
        m_grid.resize(1280, 800);
        m_grid.show();
    }
    void once() override
    {
        for (const mainsearch::Statement &s : m_statements()) {
            mainsearch::run(m_query, s);
            QCoreApplication::processEvents();
        }
    }
    double rows() const override { return m_query.recordCount(); }

private:
    Statements m_statements;
    kit::SqlQuery m_query{g_conn};
    kit::Grid m_grid;
};

std::function<std::unique_ptr<Runner>()> list(ListRunner::Statements s)
{
    return [s] { return std::unique_ptr<Runner>(new ListRunner(s)); };
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    benchsupport::hideOffscreenNotices();
    kit::Application app(argc, argv);
    kit::Connection conn(QStringLiteral("bench"));
    const QString why = benchsupport::unavailableReason(conn);
    if (!why.isEmpty()) {
        benchsupport::skip("bench_retail", why);
        return 0;
    }
    kit::Connection::setDefaultConnection(&conn);
    g_conn = &conn;
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM perakende_ana")).toLongLong() == 0) {
        benchsupport::skip("bench_retail", QStringLiteral("no retail sales: seed the database with --retail"));
        return 0;
    }
    try {
        const std::vector<Case> cases = {
            {"retail/save_20_lines_mixed", [] { return std::unique_ptr<Runner>(new SaveRunner(false)); }},
            {"retail/save_and_cancel_20_lines", [] { return std::unique_ptr<Runner>(new SaveRunner(true)); }},
            {"retaillist/open_all_sales", list([] { return std::vector{sales::allSales()}; })},
            {"retaillist/name_search_3_keystrokes", list([] {
                 std::vector<mainsearch::Statement> keys;
                 for (const char *t : {"A", "AH", "AHM"})
                     keys.push_back(sales::saleSearch(sales::SaleSearch::CustomerName, mainsearch::Match::StartsWith,
                                                      QString::fromLatin1(t)));
                 return keys;
             })},
            {"retaillist/expand_sale", list([] {
                 const QString n = g_conn->scalar(QStringLiteral("SELECT MAX(REFNO) FROM perakende_ana")).toString();
                 return std::vector{mainsearch::Statement{QStringLiteral("select * from perakende_tablo\nWhere REFNO=:REFNO"), {n}}};
             })},
            {"linelist/open_today", list([] {
                 const QDate today = QDate::currentDate();
                 return std::vector{sales::itemsBetween(today, today)};
             })},
            {"linelist/every_line", list([] {
                 return std::vector{sales::itemSearch(sales::ItemSearch::StockName, mainsearch::Match::StartsWith, {})};
             })},
        };
        return benchsupport::runCases(argc, argv, conn, cases);
    } catch (const kit::DbError &e) {
        std::fprintf(stderr, "bench_retail: %s\n%s\n", qPrintable(e.message()), qPrintable(e.statement().left(300)));
        return 1;
    }
}
