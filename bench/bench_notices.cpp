// Payment notices on a seeded period database (bench_seed --notices): the
// list of notices due from today as the menu opens it (read, shown and
// painted), and a notice saved new (its number drawn) and edited in place.
// Each case stands beside its bare statements (see benchsupport.h).
//
// Needs a database filled by bench_seed with --notices (scripts/bench.sh
// notices does it all); skips with a message otherwise.

#include "benchsupport.h"

#include "accounts/forms/odemelisteform.h"
#include "accounts/paymentnotices.h"
#include "data/datamodule1.h"
#include "data/datamodule2.h"
#include "kit/db/connection.h"
#include "kit/db/dberror.h"
#include "kit/db/sqlquery.h"
#include "kit/ui/application.h"
#include "kit/ui/grid.h"
#include "kit/ui/msg.h"

#include <QApplication>
#include <QTemporaryDir>

#include <memory>

using benchsupport::Case;
using benchsupport::Runner;

namespace {

kit::Connection *g_conn = nullptr;

accounts::PaymentNotice sample()
{
    accounts::PaymentNotice n;
    n.accountCode = g_conn->scalar(QStringLiteral("SELECT HESAP_KODU FROM hesapkart ORDER BY SN LIMIT 1")).toString();
    n.accountName = QStringLiteral("Deneme Müşterisi");
    n.dueDate = QDate::currentDate().addDays(10);
    n.amount = kit::Money(1250);
    n.note = QStringLiteral("Ay sonunda ödeyecek");
    return n;
}

// "Ödeme Bildirim Listesi" from the menu: the first page of the notices due
// read, the list made, shown and painted with its footer, then closed.
class DueListRunner : public Runner {
public:
    void once() override
    {
        Todemelistefrm::openDue();
        Todemelistefrm *list = odemelistefrm;
        // The first page is painted, then the footer's sum over every row due
        // is asked for as its painting does.
        QCoreApplication::processEvents();
        list->cxGrid1->summaryText(QStringLiteral("ODEME_TUTARI"));
        QCoreApplication::processEvents();
        m_sum = list->cxGrid1->summaryText(QStringLiteral("ODEME_TUTARI"));
        m_rows = DataModule1->sqlodemeler->recordCount();
        delete list;
    }
    double rows() const override { return m_rows; }

private:
    int m_rows = 0;
    QString m_sum;
};

// A new notice saved (committed: each run draws its number); the notices go
// again when the runner does, so the database stays as seeded.
class NewNoticeRunner : public Runner {
public:
    ~NewNoticeRunner() override
    {
        try {
            for (const QString &n : m_saved)
                if (const auto stored = m_notices.stored(n)) m_notices.remove(n, stored->version);
        } catch (const std::exception &e) {
            std::fprintf(stderr, "bench_notices: removing the benchmark's notices: %s\n", e.what());
        }
    }
    void once() override { m_saved << m_notices.save(m_notice); }

private:
    accounts::PaymentNotices m_notices{*g_conn};
    accounts::PaymentNotice m_notice = sample();
    QStringList m_saved;
};

// A seeded notice edited: its row rewritten by its number.
class EditNoticeRunner : public Runner {
public:
    EditNoticeRunner()
    {
        m_notice.number = g_conn->scalar(QStringLiteral("SELECT ODEMEREFNO FROM odeme_bildirim ORDER BY SN LIMIT 1")).toString();
    }
    void once() override { m_notices.save(m_notice); }

private:
    accounts::PaymentNotices m_notices{*g_conn};
    accounts::PaymentNotice m_notice = sample();
};

template <class R> std::function<std::unique_ptr<Runner>()> make()
{
    return [] { return std::unique_ptr<Runner>(new R); };
}

std::vector<Case> cases()
{
    return {
        {"duelist/open", make<DueListRunner>(), true},
        {"notice/save_new", make<NewNoticeRunner>()},
        {"notice/save_edit", make<EditNoticeRunner>()},
    };
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    benchsupport::hideOffscreenNotices();
    kit::Application app(argc, argv);
    QTemporaryDir home;
    qputenv("ARVELON_HOME", home.path().toUtf8());
    auto *dm = new TDataModule1;
    QString why = benchsupport::unavailableReason(dm->baglanti1);
    if (why.isEmpty() && dm->baglanti1.scalar(QStringLiteral("SELECT COUNT(*) FROM odeme_bildirim")).toLongLong() == 0)
        why = QStringLiteral("database %1 has no payment notices: seed it with bench_seed --notices")
                  .arg(dm->baglanti1.databaseName());
    if (!why.isEmpty()) {
        benchsupport::skip("bench_notices", why);
        return 0;
    }
    kit::Connection::setDefaultConnection(&dm->baglanti1);
    g_conn = &dm->baglanti1;
    new TDataModule2;
    kit::Msg::setSink([](const kit::Msg::Record &r) {
        std::fprintf(stderr, "bench_notices: message: %s\n", qPrintable(r.text));
        return QMessageBox::No;
    });
    try {
        return benchsupport::runCases(argc, argv, *g_conn, cases());
    } catch (const kit::DbError &e) {
        std::fprintf(stderr, "bench_notices: %s\n%s\n", qPrintable(e.message()), qPrintable(e.statement().left(300)));
        return 1;
    }
}
