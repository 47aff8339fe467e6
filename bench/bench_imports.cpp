// Spreadsheet imports on the seeded stock database (100,000 cards, 1,000,000
// movements): 20,000 new stock cards with their opening movements
// (stock::importStockCards) and 5,000 customers with their opening rows
// (accounts::importCustomers), each beside its bare statements (see
// benchsupport.h). Each run is rolled back, so the database stays as seeded
// and the bare replay meets the same codes free; the rollback is inside the
// program's time, not in the bare time.
//
// Needs a database filled by bench_seed (scripts/bench.sh imports does it all).

#include "benchsupport.h"

#include "accounts/customerimport.h"
#include "kit/db/connection.h"
#include "kit/db/dberror.h"
#include "kit/db/transaction.h"
#include "kit/ui/application.h"
#include "kit/ui/msg.h"
#include "stock/stockimport.h"

#include <QApplication>

using benchsupport::Case;
using benchsupport::Runner;

namespace {

kit::Connection *g_conn = nullptr;
const QDate Today(2026, 6, 1);

class StockImportRunner : public Runner {
public:
    explicit StockImportRunner(int rows)
    {
        for (int i = 0; i < rows; ++i) {
            stock::StockImportRow r;
            r.code = QStringLiteral("XLS%1").arg(i, 6, 10, QLatin1Char('0'));
            r.name = QStringLiteral("Aktarılan parça %1").arg(i);
            r.group = QStringLiteral("Yedek Parça");
            r.make = QStringLiteral("Bosch");
            r.unit = QStringLiteral("Adet");
            r.currency = QStringLiteral("TL");
            r.vatRate = kit::Money(20);
            r.salePrice = kit::Money::fromString(QStringLiteral("149.90"));
            r.cost = kit::Money(100);
            r.quantity = kit::Money(i % 50);
            m_rows.push_back(r);
        }
    }
    void once() override
    {
        kit::Transaction tx(*g_conn);   // rolled back: the next run meets the same codes free
        stock::importStockCards(*g_conn, m_rows, Today);
    }
    double rows() const override { return double(m_rows.size()); }

private:
    std::vector<stock::StockImportRow> m_rows;
};

class CustomerImportRunner : public Runner {
public:
    explicit CustomerImportRunner(int rows)
    {
        for (int i = 0; i < rows; ++i) {
            accounts::CustomerImportRow r;
            r.code = QStringLiteral("XLSM%1").arg(i, 6, 10, QLatin1Char('0'));
            r.name = QStringLiteral("Aktarılan müşteri %1").arg(i);
            r.taxOffice = QStringLiteral("Kadıköy");
            r.address = QStringLiteral("Bağdat Cad. No %1").arg(i);
            r.debit = kit::Money(i % 7 * 100);
            r.credit = kit::Money(i % 5 * 100);
            m_rows.push_back(r);
        }
    }
    void once() override
    {
        kit::Transaction tx(*g_conn);
        accounts::importCustomers(*g_conn, m_rows, Today);
    }
    double rows() const override { return double(m_rows.size()); }

private:
    std::vector<accounts::CustomerImportRow> m_rows;
};

template <class R, class... A> std::function<std::unique_ptr<Runner>()> make(A... args)
{
    return [=] { return std::unique_ptr<Runner>(new R(args...)); };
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
        benchsupport::skip("bench_imports", why);
        return 0;
    }
    kit::Connection::setDefaultConnection(&conn);
    g_conn = &conn;
    kit::Msg::setSink([](const kit::Msg::Record &r) {
        std::fprintf(stderr, "bench_imports: message: %s\n", qPrintable(r.text));
        return QMessageBox::No;
    });
    try {
        return benchsupport::runCases(argc, argv, conn,
                                      {{"import/stock_20000_rows", make<StockImportRunner>(20000)},
                                       {"import/customers_5000_rows", make<CustomerImportRunner>(5000)}});
    } catch (const kit::DbError &e) {
        std::fprintf(stderr, "bench_imports: %s\n%s\n", qPrintable(e.message()), qPrintable(e.statement().left(300)));
        return 1;
    }
}
