// Staff on a seeded period database (bench_seed --staff --staff-rows): the
// staff list with every employee's balance, read as the menu opens it and
// painted; an employee's card with its header and ledger; a payment saved in
// cash and by transfer (the ledger row, the journal row, the box or account
// rebuilt, the number drawn); and the technician performance list of every
// service job and of one technician's year. Each case stands beside its bare
// statements (see benchsupport.h).
//
// Needs a database filled by bench_seed with --staff (scripts/bench.sh staff
// does it all); skips with a message otherwise.

#include "benchsupport.h"

#include "data/datamodule1.h"
#include "data/datamodule2.h"
#include "kit/db/connection.h"
#include "kit/db/dberror.h"
#include "kit/db/memtable.h"
#include "kit/db/sqlquery.h"
#include "kit/ui/application.h"
#include "kit/ui/editors.h"
#include "kit/ui/msg.h"
#include "staff/forms/personelform.h"
#include "staff/forms/personellisteform.h"
#include "staff/forms/pperformansform.h"
#include "staff/staffledger.h"

#include <QApplication>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <memory>

using benchsupport::Case;
using benchsupport::Runner;

namespace {

kit::Connection *g_conn = nullptr;

QStringList employees()
{
    static const QStringList codes = [] {
        QStringList out;
        QSqlQuery q = g_conn->exec(QStringLiteral("SELECT PERSONEL_KODU FROM personel_tablo ORDER BY SN"));
        while (q.next()) out << q.value(0).toString();
        return out;
    }();
    return codes;
}

void paint(QWidget *w)
{
    w->resize(1280, 800);
    w->show();
    QCoreApplication::processEvents();
}

// "Personel Listesi" from the menu: a list made, its rows read, shown and painted.
class StaffListRunner : public Runner {
public:
    void once() override
    {
        m_list.reset(new TPersonelListeFrm);
        m_list->reopen();
        paint(m_list.get());
        m_rows = m_list->sqlpersonelliste->recordCount();
        m_list.reset();
    }
    double rows() const override { return m_rows; }

private:
    std::unique_ptr<TPersonelListeFrm> m_list;
    int m_rows = 0;
};

// The card of one employee opened from the list: record, header, every ledger row.
class StaffCardRunner : public Runner {
public:
    void once() override
    {
        const QString code = employees().at(m_next++ % employees().size());
        auto card = std::make_unique<TPersonelfrm>();
        card->openEmployee(code);
        paint(card.get());
        m_rows = card->sqlhareketler->recordCount();
    }
    double rows() const override { return m_rows; }

private:
    size_t m_next = 0;
    int m_rows = 0;
};

// A payment saved (committed: each run draws its number). The rows go again
// when the runner does, so the bare replay of a captured save, whose number
// is unique in the ledger, can insert it once more, and the database stays
// as seeded.
class PaymentRunner : public Runner {
public:
    explicit PaymentRunner(staff::PaymentKind kind) : m_kind(kind) {}
    ~PaymentRunner() override
    {
        try {
            for (const auto &[code, number] : m_posted) m_ledger.removeRow(code, number, 0);   // new payments' version
        } catch (const std::exception &e) {
            std::fprintf(stderr, "bench_staff: removing the benchmark's payments: %s\n", e.what());
        }
    }
    void once() override
    {
        staff::Payment p;
        p.staffCode = employees().at(m_next++ % employees().size());
        p.date = QDate::currentDate();
        p.kind = m_kind;
        p.item = QStringLiteral("Avans");
        p.card = m_kind == staff::PaymentKind::Cash ? QStringLiteral("K001") : QStringLiteral("B001");
        p.amount = kit::Money(250);
        p.note = QStringLiteral("Haftalık avans");
        m_posted.emplace_back(p.staffCode, m_ledger.postPayment(p));
    }

private:
    staff::PaymentKind m_kind;
    std::vector<std::pair<QString, QString>> m_posted;
    staff::StaffLedger m_ledger{*g_conn};
    size_t m_next = 0;
};

// "Personel Performan Listesi": the one long-lived list, listing every job
// (as the menu opens it) or a technician's year ("Listele" on the open list), painted.
class PerformanceRunner : public Runner {
public:
    explicit PerformanceRunner(bool all) : m_all(all)
    {
        static Tpperformansfrm *form = new Tpperformansfrm;
        m_form = form;
        m_technician = g_conn->scalar(QStringLiteral("SELECT PERSONELADI FROM personel_tablo ORDER BY SN LIMIT 1")).toString();
        m_year = g_conn->scalar(QStringLiteral("SELECT YEAR(MAX(GELIS_TARIHI)) FROM serviskart")).toInt();
    }
    void once() override
    {
        m_form->hide();
        if (m_all) {
            m_form->listAll();
        } else {
            m_form->secim->edit();
            m_form->secim->fieldByName(QStringLiteral("TEKNISYEN")).setValue(m_technician);
            m_form->secim->fieldByName(QStringLiteral("ILKTARIH")).setValue(QDate(m_year, 1, 1));
            m_form->secim->fieldByName(QStringLiteral("SONTARIH")).setValue(QDate(m_year, 12, 31));
            m_form->secim->post();
            m_form->RzBitBtn1Click();
        }
        paint(m_form);
    }
    double rows() const override { return m_form->sqlsorgu->recordCount(); }

private:
    bool m_all;
    Tpperformansfrm *m_form;
    QString m_technician;
    int m_year = 0;
};

template <class R, class... A> std::function<std::unique_ptr<Runner>()> make(A... args)
{
    return [=] { return std::unique_ptr<Runner>(new R(args...)); };
}

std::vector<Case> cases()
{
    return {
        {"stafflist/open", make<StaffListRunner>(), true},
        {"staffcard/open", make<StaffCardRunner>()},
        {"payment/save_cash", make<PaymentRunner>(staff::PaymentKind::Cash)},
        {"payment/save_transfer", make<PaymentRunner>(staff::PaymentKind::Transfer)},
        {"performance/all_jobs", make<PerformanceRunner>(true), true},
        {"performance/technician_year", make<PerformanceRunner>(false)},
    };
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static const QtMessageHandler qtDefault = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext &context, const QString &text) {
            if (!text.startsWith(QLatin1String("This plugin does not support"))) qtDefault(type, context, text);
        });
    kit::Application app(argc, argv);
    QTemporaryDir home;   // the lists keep their grid layouts there
    qputenv("ARVELON_HOME", home.path().toUtf8());
    auto *dm = new TDataModule1;
    QString why = benchsupport::unavailableReason(dm->baglanti1);
    if (why.isEmpty() && dm->baglanti1.scalar(QStringLiteral("SELECT COUNT(*) FROM personel_odeme")).toLongLong() == 0)
        why = QStringLiteral("database %1 has no staff ledger: seed it with bench_seed --staff").arg(dm->baglanti1.databaseName());
    if (!why.isEmpty()) {
        benchsupport::skip("bench_staff", why);
        return 0;
    }
    kit::Connection::setDefaultConnection(&dm->baglanti1);
    g_conn = &dm->baglanti1;
    new TDataModule2;
    TDataModule1::reopen(dm->personel_tablo);
    // A message would wait for a click: say it and go on.
    kit::Msg::setSink([](const kit::Msg::Record &r) {
        std::fprintf(stderr, "bench_staff: message: %s\n", qPrintable(r.text));
        return QMessageBox::No;
    });
    try {
        return benchsupport::runCases(argc, argv, *g_conn, cases());
    } catch (const kit::DbError &e) {
        std::fprintf(stderr, "bench_staff: %s\n%s\n", qPrintable(e.message()), qPrintable(e.statement().left(300)));
        return 1;
    }
}
