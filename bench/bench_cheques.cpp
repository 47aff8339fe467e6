// Cheques and notes on a seeded period database with 50,000 of each: both
// lists opened (the whole table read, shown and painted with its footer sum)
// and searched by name, serial and portfolio number as the user waits for
// them; and steps of a paper whose account has 5,000 movements: saving it
// again (its account row written again, the account recomputed) and a new
// cheque entered and cancelled, each one transaction. Each case stands beside
// its bare statements (see benchsupport.h).
//
// Needs a database filled by bench_seed --papers (scripts/bench.sh cheques
// does it all); skips with a message otherwise.
//
// The reminder screen on the same database with 100,000 invoice headers
// (bench_seed --invoices): the menu's list built and the screen painted, and
// a row hidden with the list built again. Before the cases the open papers'
// and invoices' due dates are moved by whole days, so that about 300 cheques
// and 200 invoices fall due within the ten days whatever day it is.

#include "benchsupport.h"

#include "cheques/forms/ceklisteform.h"
#include "cheques/forms/senetlisteform.h"
#include "cheques/paperlists.h"
#include "cheques/papersteps.h"
#include "data/datamodule1.h"
#include "data/datamodule2.h"
#include "kit/db/memtable.h"
#include "kit/db/sqlquery.h"
#include "kit/db/transaction.h"
#include "kit/ui/application.h"
#include "kit/ui/grid.h"
#include "kit/ui/msg.h"
#include "shell/forms/uyariform.h"
#include "shell/reminders.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>

#include <memory>

using benchsupport::Case;
using benchsupport::Runner;
using namespace cheques;

namespace {

kit::Connection *g_conn = nullptr;

// A list window made as the menu makes it, shown at the screen's size.
template <class List>
class ListRunner : public Runner {
public:
    // `item` < 0: opening the list on the whole table, as at the first
    // opening of a run; else a search for `text` by that item.
    ListRunner(int item, QString text) : m_item(item), m_text(std::move(text))
    {
        m_list->resize(1280, 800);
        m_list->show();
        m_list->cxComboBox1->setCurrentIndex(qMax(0, item));
        QCoreApplication::processEvents();
    }
    void once() override
    {
        if (m_item < 0) {
            remember(m_list->table() == PaperTable::Cheques ? *DataModule1->sqlcek : *DataModule1->sqlsenet,
                     {QStringLiteral("Select * from ") + tableName(m_list->table()), {}});
            m_list->reopen();
        } else {
            m_list->cxTextEdit1->setText(m_text);
            m_list->cxButton1Click();
        }
        QCoreApplication::processEvents();
        m_list->cxGrid1->view()->viewport()->repaint();
        benchmark::DoNotOptimize(m_list->cxGrid1->summaryText(QStringLiteral("DOVIZ_TUTAR")));
    }
    double rows() const override { return m_list->sqlliste->recordCount(); }

private:
    std::unique_ptr<List> m_list = std::make_unique<List>();
    int m_item;
    QString m_text;
};

// The first customer's cheque, in the portfolio: its account has 5,000 movements.
Paper busyCheque()
{
    const QString no = g_conn->scalar(QStringLiteral("SELECT c.PORTFOYNO FROM cektablo AS c JOIN hesapkart AS h ON h.HESAP_KODU = c.HESAP_KODU "
                                                     "WHERE c.TIPI = 'Müşteri Çek' AND c.DURUM = 'Pörtföy' ORDER BY h.SN, c.SN LIMIT 1"))
                           .toString();
    const auto p = readPaper(*g_conn, PaperTable::Cheques, no);
    if (!p) throw kit::DbError(QStringLiteral("no customer cheque in the portfolio: seed with --papers"));
    return *p;
}

// The cheque saved again with a changed amount, in turn.
class EditRunner : public Runner {
public:
    void once() override
    {
        m_paper.lira = m_paper.amount = kit::Money(++m_turn % 2 ? 1000 : 1001);
        PaperSteps(*g_conn).save(m_paper, state::Portfolio);
        ++m_paper.version;   // the save claimed the next version, as the card then holds it
    }

private:
    Paper m_paper = busyCheque();
    int m_turn = 0;
};

// A new cheque of that customer entered, then cancelled: two steps.
class EnterAndCancelRunner : public Runner {
public:
    void once() override
    {
        Paper p = m_paper;
        p.portfolioNo.clear();
        PaperSteps steps(*g_conn);
        const QString no = steps.save(p, {});
        steps.cancel(*readPaper(*g_conn, PaperTable::Cheques, no));   // as the card loads it
    }

private:
    Paper m_paper = busyCheque();
};

// About `cheques` cheques and `invoices` invoices due within ten days from
// today: every due date moved by the days between the one at that place in
// due order and today + 10. Hidden rows are shown again.
void dateRemindersAroundToday(kit::Connection &c, int cheques, int invoices)
{
    kit::Transaction tx(c);
    const qint64 chequeShift = c.scalar(QStringLiteral("SELECT DATEDIFF(CURDATE() + INTERVAL 10 DAY, VADE_TARIHI) FROM cektablo "
                                                       "WHERE DURUM IN ('Pörtföy', 'Bankaya Verildi') ORDER BY VADE_TARIHI "
                                                       "LIMIT 1 OFFSET :N"),
                                        {cheques})
                                   .toLongLong();
    if (chequeShift != 0)
        c.exec(QStringLiteral("UPDATE cektablo SET VADE_TARIHI = VADE_TARIHI + INTERVAL :D DAY WHERE VADE_TARIHI > '1899-12-30'"),
               {chequeShift});
    const qint64 invoiceShift = c.scalar(QStringLiteral("SELECT DATEDIFF(CURDATE() + INTERVAL 10 DAY, VADETAR) FROM fatura_ust "
                                                        "WHERE ODEME = 'Açık Fatura' AND VADETAR > '1899-12-30' ORDER BY VADETAR "
                                                        "LIMIT 1 OFFSET :N"),
                                         {invoices})
                                    .toLongLong();
    if (invoiceShift != 0)
        c.exec(QStringLiteral("UPDATE fatura_ust SET VADETAR = VADETAR + INTERVAL :D DAY WHERE VADETAR > '1899-12-30'"),
               {invoiceShift});
    c.exec(QStringLiteral("UPDATE cektablo SET GIZLE = '' WHERE GIZLE = 'X'"));
    c.exec(QStringLiteral("UPDATE fatura_ust SET GIZLE = '' WHERE GIZLE = 'X'"));
    tx.commit();
}

// "Uyarı Ekranı": the menu's list built, the screen made and painted.
class ReminderScreenRunner : public Runner {
public:
    void once() override
    {
        reminders::fillMenuList(*g_conn, *DataModule1->hafizauyari, QDate::currentDate());
        Tuyarifrm screen;
        screen.resize(1280, 800);
        screen.show();
        QCoreApplication::processEvents();
        screen.cxGrid1DBTableView1->view()->viewport()->repaint();
        benchmark::DoNotOptimize(screen.cxGrid1DBTableView1->summaryText(QStringLiteral("TUTAR")));
    }
    double rows() const override { return DataModule1->hafizauyari->recordCount(); }
};

// "Gizle" on the first row of the screen: the row marked, the list built again, painted.
class HideRunner : public Runner {
public:
    HideRunner()
    {
        dateRemindersAroundToday(*g_conn, 300, 200);
        reminders::fillMenuList(*g_conn, *DataModule1->hafizauyari, QDate::currentDate());
        m_screen->resize(1280, 800);
        m_screen->show();
        QCoreApplication::processEvents();
    }
    void once() override
    {
        kit::Grid *grid = m_screen->cxGrid1DBTableView1;
        if (DataModule1->hafizauyari->isEmpty()) throw kit::DbError(QStringLiteral("every reminder row is hidden"));
        m_screen->gizleClick(grid->orderedRows().first());
        QCoreApplication::processEvents();
        grid->view()->viewport()->repaint();
    }
    double rows() const override { return DataModule1->hafizauyari->recordCount(); }

private:
    std::unique_ptr<Tuyarifrm> m_screen = std::make_unique<Tuyarifrm>();
};

template <class R, class... A> std::function<std::unique_ptr<Runner>()> make(A... args)
{
    return [=] { return std::unique_ptr<Runner>(new R(args...)); };
}

std::vector<Case> cases(kit::Connection &conn)
{
    const QString name = conn.scalar(QStringLiteral("SELECT HESAP_ADI FROM cektablo ORDER BY SN LIMIT 1 OFFSET 20000")).toString();
    const QString surname = name.section(u' ', -1);
    using C = ListRunner<Tceklistefrm>;
    using N = ListRunner<Tsenetlistefrm>;
    return {
        {"cheques/open", make<C>(-1, QString()), true},
        {"cheques/search_name", make<C>(3, surname)},
        {"cheques/search_serial", make<C>(0, QStringLiteral("123"))},
        {"cheques/search_portfolio_no", make<C>(1, QStringLiteral("0004"))},
        {"cheques/search_everything", make<C>(3, QString()), true},
        {"notes/open", make<N>(-1, QString()), true},
        {"notes/search_name", make<N>(3, surname)},
        {"step/save_again_5000", make<EditRunner>()},
        {"step/enter_and_cancel_5000", make<EnterAndCancelRunner>()},
        {"reminders/menu_screen", make<ReminderScreenRunner>(), true},
        {"reminders/hide_and_rebuild", make<HideRunner>()},
    };
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    benchsupport::hideOffscreenNotices();
    kit::Application app(argc, argv);
    QTemporaryDir home;   // the lists keep their grid layouts there
    qputenv("ARVELON_HOME", home.path().toUtf8());
    auto *dm = new TDataModule1;
    const QString why = benchsupport::unavailableReason(dm->baglanti1);
    if (!why.isEmpty()) {
        benchsupport::skip("bench_cheques", why);
        return 0;
    }
    if (dm->baglanti1.scalar(QStringLiteral("SELECT COUNT(*) FROM cektablo")).toLongLong() == 0) {
        benchsupport::skip("bench_cheques", QStringLiteral("no cheques: seed with bench_seed --papers"));
        return 0;
    }
    kit::Connection::setDefaultConnection(&dm->baglanti1);
    g_conn = &dm->baglanti1;
    if (dm->baglanti1.scalar(QStringLiteral("SELECT COUNT(*) FROM fatura_ust")).toLongLong() == 0) {
        benchsupport::skip("bench_cheques", QStringLiteral("no invoices: seed again with bench_seed --invoices (BENCH_RESEED=1)"));
        return 0;
    }
    dateRemindersAroundToday(*g_conn, 300, 200);
    new TDataModule2;
    TDataModule1::reopen(dm->parametreler);
    kit::Msg::setSink([](const kit::Msg::Record &r) {
        std::fprintf(stderr, "bench_cheques: message: %s\n", qPrintable(r.text));
        return QMessageBox::No;
    });
    try {
        return benchsupport::runCases(argc, argv, *g_conn, cases(*g_conn));
    } catch (const kit::DbError &e) {
        std::fprintf(stderr, "bench_cheques: %s\n%s\n", qPrintable(e.message()), qPrintable(e.statement().left(300)));
        return 1;
    }
}
