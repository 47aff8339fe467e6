// The main window on a seeded period database: opening it after the login
// (the login's lists, the customer list, the open jobs with their counts,
// the window shown and painted), the customer search by name, the service
// search by plate, the open/closed/all switch with its counts, the same
// lists opened under a Grid like the window's two grids, the wait for the
// first rows of the list of every job (in its order and sorted by a
// column) and the longest stall of the window while it is read, the save of a
// service job, the grid's own work on 100,000 rows held in memory, and one
// cell typed in a list of 200,000 rows.
// Every list goes through kit::SqlQuery::open() the way the window runs it
// (mainsearch::run: close, new text, parameters by position, open), so the
// Dataset's loading is measured; each case stands beside its bare
// statements (see benchsupport.h).
//
// Needs a database filled by bench_seed (scripts/bench.sh does it all);
// skips with a message otherwise.

#include "benchsupport.h"

#include "accounts/servicejob.h"
#include "data/datamodule1.h"
#include "data/mainsearch.h"
#include "kit/db/connection.h"
#include "kit/db/memtable.h"
#include "kit/db/sqlquery.h"
#include "kit/text/money.h"
#include "kit/ui/application.h"
#include "kit/ui/grid.h"
#include "kit/ui/msg.h"
#include "shell/forms/anamenuform.h"
#include "shell/forms/loginform.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <memory>

using benchsupport::Case;
using benchsupport::Runner;
using mainsearch::Statement;

namespace {

kit::Connection *g_conn = nullptr;

class ListRunner : public Runner {
public:
    // As the window's lists (DataModule1's sqlhesap and sqltumservisler).
    explicit ListRunner(Statement s) : m_s(std::move(s)) { m_q.setShowsFirstRows(true); }
    void once() override { mainsearch::run(m_q, m_s); }
    double rows() const override { return m_q.recordCount(); }

protected:
    Statement m_s;
    kit::SqlQuery m_q{g_conn, QStringLiteral("sqlbench"), QString()};
};

// The grids of the window, with their columns, formats and footer sums.
using ColumnList = std::vector<std::pair<const char *, const char *>>;
const ColumnList CustomerColumns = {
    {"KULLANICI_ADI", "Kullanıcı"}, {"DURUM", "Durum"},        {"HESAP_KODU", "Müşteri Kodu"},
    {"HESAPREFNO", "Hesap Refno"},  {"GRUBU", "Grubu"},         {"HESAP_ADI", "Müşteri Adı"},
    {"CALISTIGI_YER", "Çalıştığı Yer"}, {"UNVAN", "Ünvan"},     {"VDAIRE", "Vergi Daire"},
    {"VNO", "Vergi No"},            {"CEPTEL", "Cep Tel"},      {"ISTEL", "İş Tel"},
    {"EVTEL", "Ev Tel"},            {"FAX", "Faks"},            {"ACIKLAMA", "Açıklama"},
    {"ADRES", "Adres"},             {"BORC_TOPLAM", "Borç Toplam"}, {"ALACAK_TOPLAM", "Alacak Toplam"},
    {"BAKIYE", "Bakiye"},           {"SEHIR", "İl"},            {"ILCE", "İlçe"},
    {"MAIL", "E-Posta"},            {"PLAKA_NO", "Plaka No"},   {"PUAN", "Toplam Puan"}};
const ColumnList ServiceColumns = {
    {"HESAP_KODU", "Müşteri Kodu"}, {"HESAP_ADI", "Müşteri Adı"}, {"SERVISTURU", "Servis Türü"},
    {"SERVISNO", "Servis No"},      {"GELIS_TARIHI", "Geliş Tarihi"}, {"ARAC_TIPI", "Araç Tipi"},
    {"PLAKA_NO", "Plaka No"},       {"SASI_NO", "Şasi No"},     {"MOTOR_NO", "Motor No"},
    {"MARKA", "Marka"},             {"MODEL", "Model"},         {"KM", "Km"},
    {"RENK", "Renk"},               {"SERVISDURUM", "Durum"},   {"TEKNISYEN", "Teknisyen"},
    {"TUTAR", "Tutar"},             {"PARCATOPLAM", "Parça Toplam"}, {"ISCILIKTOPLAM", "İşcilik Toplam"},
    {"UPTOPLAM", "Up Toplam"},      {"ISKONTO", ""},            {"FATURANO", ""}};

// The list opened under a shown grid, until the grid has painted its first
// screen (once: a second paint is no part of what the user waits for).
class GridRunner : public ListRunner {
public:
    GridRunner(Statement s, bool customers, const char *sortField = "") : ListRunner(std::move(s))
    {
        mainsearch::run(m_q, m_s);   // the grid learns the fields once, as in the window
        m_grid.setObjectName(customers ? QStringLiteral("benchhesapgrid") : QStringLiteral("benchservisgrid"));
        m_grid.setAutoSaveLayout(false);
        for (const auto &[field, caption] : customers ? CustomerColumns : ServiceColumns)
            m_grid.addColumn(QString::fromLatin1(field), QString::fromUtf8(caption), true);
        m_grid.setDataset(&m_q);
        m_grid.setReadOnly(true);
        m_grid.setColumnsAutoWidth(true);
        m_grid.setFooterVisible(true);
        m_grid.setFilterAppliesToDataset(true);
        if (customers) {
            for (const char *f : {"BORC_TOPLAM", "ALACAK_TOPLAM", "BAKIYE"}) {
                const QString field = QString::fromLatin1(f);
                m_grid.setDisplayFormat(field, QStringLiteral(",0.00 TL;-,0.00 TL"));
                m_grid.setNullText(field, QStringLiteral("0"));
                m_grid.setSummary(field, kit::SummaryKind::Sum, QStringLiteral(",0.00"));
            }
        } else {
            for (const char *f : {"TUTAR", "PARCATOPLAM", "ISCILIKTOPLAM", "UPTOPLAM"}) {
                m_grid.setDisplayFormat(QString::fromLatin1(f), QStringLiteral(",0.00;-,0.00"));
                m_grid.setSummary(QString::fromLatin1(f), kit::SummaryKind::Sum, QStringLiteral(",0.00"));
            }
        }
        // Sorted by a header click, as the user leaves it (kept in the window's layout).
        if (*sortField) m_grid.sortBy(QString::fromLatin1(sortField));
        m_grid.resize(1280, 800);
        m_grid.show();
        QCoreApplication::processEvents();
    }
    void once() override
    {
        mainsearch::run(m_q, m_s);
        QCoreApplication::processEvents();   // the reset reaches the grid, which paints once
    }

protected:
    kit::Grid m_grid;
};

// The list asked for under the window's service grid, as the user waits for
// it: until its first rows are drawn, the rest still coming (a list that
// comes at once is drawn when whole); or the longest time the event loop did
// not run, from the request until the list is whole and drawn.
enum class Arrival { FirstRows, LongestStall };

class ArriveRunner : public GridRunner {
public:
    ArriveRunner(Statement s, const char *sortField, Arrival what) : GridRunner(std::move(s), false, sortField), m_what(what)
    {
        m_paints.grid = &m_grid;
        m_paints.clock = &m_clock;
        m_grid.view()->viewport()->installEventFilter(&m_paints);
    }
    void once() override
    {
        m_paints.drawnMs = -1;
        double last = 0, longest = 0;
        QTimer loop;   // runs each time the event loop does
        loop.setInterval(0);
        QObject::connect(&loop, &QTimer::timeout, [&] {
            const double now = elapsedMs();
            longest = std::max(longest, now - last);
            last = now;
        });
        m_clock.start();
        loop.start();
        GridRunner::once();
        const double end = elapsedMs();
        m_stallMs = std::max(longest, end - last);
        if (m_paints.drawnMs < 0) m_paints.drawnMs = end;
    }
    double timedMs() const override { return m_what == Arrival::FirstRows ? m_paints.drawnMs : m_stallMs; }

private:
    double elapsedMs() const { return double(m_clock.nsecsElapsed()) / 1e6; }
    // The first paint of the grid's rows after the request.
    struct Paints : QObject {
        const kit::Grid *grid = nullptr;
        const QElapsedTimer *clock = nullptr;
        double drawnMs = -1;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Paint && drawnMs < 0 && grid->model()->rowCount() > 0)
                drawnMs = double(clock->nsecsElapsed()) / 1e6;
            return false;
        }
    } m_paints;
    QElapsedTimer m_clock;
    Arrival m_what;
    double m_stallMs = -1;
};

// The grid over 100,000 rows held in memory (no statement, so no bare time):
// opening it, sorting by a text column, a column filter, grouping, and
// sorting by an amount with the footer sum; each run undoes the last.
enum class GridStep { Open, SortByText, Filter, Group, SortByAmount };

class MemoryGridRunner : public Runner {
public:
    explicit MemoryGridRunner(GridStep step) : m_step(step)
    {
        m_table.open();
        QRandomGenerator rng(42);
        const QStringList words{"Işık", "ılgaz", "İpek", "çağrı", "Şule", "Ömer", "Ümit", "ahmet", "Zeynep", "Cem"};
        for (int i = 0; i < 100000; ++i) {
            m_table.append();
            m_table.fieldByName(QStringLiteral("KOD")).setValue(QString::number(i));
            m_table.fieldByName(QStringLiteral("AD"))
                .setValue(words[rng.bounded(int(words.size()))] + QLatin1Char(' ') + QString::number(rng.bounded(100000)));
            m_table.fieldByName(QStringLiteral("DURUM")).setValue(i % 3 ? QStringLiteral("Aktif") : QStringLiteral("Pasif"));
            m_table.fieldByName(QStringLiteral("TUTAR")).setValue(QVariant::fromValue(kit::Money::fromRaw(rng.bounded(100000000))));
            m_table.fieldByName(QStringLiteral("ADET")).setValue(i);
            m_table.post();
        }
        m_table.first();
        if (step != GridStep::Open) m_grid = openGrid();
    }
    void once() override
    {
        m_flip = !m_flip;
        switch (m_step) {
        case GridStep::Open: m_grid = openGrid(); break;
        case GridStep::SortByText: m_grid->sortBy(QStringLiteral("AD"), m_flip ? Qt::AscendingOrder : Qt::DescendingOrder); break;
        case GridStep::Filter: m_grid->setColumnFilter(QStringLiteral("AD"), m_flip ? QStringLiteral("IŞ") : QString()); break;
        case GridStep::Group: m_grid->groupBy(m_flip ? QStringLiteral("DURUM") : QString()); break;
        case GridStep::SortByAmount:
            m_grid->sortBy(QStringLiteral("TUTAR"), m_flip ? Qt::DescendingOrder : Qt::AscendingOrder);
            m_grid->summaryText(QStringLiteral("TUTAR"));
            break;
        }
        QCoreApplication::processEvents();
        if (m_step == GridStep::Open) m_grid.reset();
    }
    double rows() const override { return m_table.recordCount(); }

private:
    std::unique_ptr<kit::Grid> openGrid()
    {
        auto g = std::make_unique<kit::Grid>();
        g->setAutoSaveLayout(false);
        g->setSummary(QStringLiteral("TUTAR"), kit::SummaryKind::Sum, QStringLiteral(",0.00"));
        g->resize(800, 600);
        g->setDataset(&m_table);
        g->show();
        QCoreApplication::processEvents();
        return g;
    }

    GridStep m_step;
    bool m_flip = false;
    kit::MemTable m_table{QStringLiteral("t"),
                          {{QStringLiteral("KOD"), kit::FieldType::String, 10, {}},
                           {QStringLiteral("AD"), kit::FieldType::String, 40, {}},
                           {QStringLiteral("DURUM"), kit::FieldType::String, 10, {}},
                           {QStringLiteral("TUTAR"), kit::FieldType::Money, 0, {}},
                           {QStringLiteral("ADET"), kit::FieldType::Integer, 0, {}}}};
    std::unique_ptr<kit::Grid> m_grid;
};

// One cell typed in a list of 200,000 rows held in memory, as the count
// sheet has a count typed into each of its rows: the cell posts, and the
// grid follows its columns' widest values by that row alone. Each run types
// into another row far below the first screen, the code column in turn
// longer and shorter.
class GridEditRunner : public Runner {
public:
    GridEditRunner()
    {
        m_table.open();
        QRandomGenerator rng(7);
        for (int i = 0; i < 200000; ++i) {
            m_table.append();
            m_table.fieldByName(QStringLiteral("KOD")).setValue(QStringLiteral("STK%1").arg(i, 7, 10, QLatin1Char('0')));
            m_table.fieldByName(QStringLiteral("AD")).setValue(QStringLiteral("Parça ") + QString::number(rng.bounded(100000)));
            m_table.fieldByName(QStringLiteral("MIKTAR")).setValue(QVariant::fromValue(kit::Money::fromRaw(rng.bounded(100000000))));
            m_table.fieldByName(QStringLiteral("ADET")).setValue(i % 1000);
            m_table.post();
        }
        m_table.first();
        m_grid.setAutoSaveLayout(false);
        m_grid.setSummary(QStringLiteral("MIKTAR"), kit::SummaryKind::Sum, QStringLiteral(",0.00"));
        m_grid.resize(800, 600);
        m_grid.setDataset(&m_table);
        m_grid.setColumnEditable(QStringLiteral("KOD"), true);
        m_grid.show();
        QCoreApplication::processEvents();
    }
    void once() override
    {
        const int row = 150000 + (m_next++ % 1000);
        const int line = m_grid.lineOfDatasetRow(row);
        const QString code = m_next % 2 ? QStringLiteral("STK-ÇĞÜŞİÖ-%1").arg(row) : QStringLiteral("S%1").arg(row);
        m_grid.model()->setData(m_grid.model()->index(line, m_table.fieldIndex(QStringLiteral("KOD"))), code, Qt::EditRole);
        QCoreApplication::processEvents();   // the grid follows the edit
    }
    double rows() const override { return m_table.recordCount(); }

private:
    kit::MemTable m_table{QStringLiteral("t"),
                          {{QStringLiteral("KOD"), kit::FieldType::String, 30, {}},
                           {QStringLiteral("AD"), kit::FieldType::String, 40, {}},
                           {QStringLiteral("MIKTAR"), kit::FieldType::Money, 0, {}},
                           {QStringLiteral("ADET"), kit::FieldType::Integer, 0, {}}}};
    kit::Grid m_grid;
    int m_next = 0;
};

// What the user waits for after pressing "Giriş": the login's own datasets,
// the customer list, the open jobs with their counts, and the main window
// shown and painted. The login form and the window are made once, as at
// start-up; each run logs in again.
class WindowRunner : public Runner {
public:
    WindowRunner()
    {
        const auto p = benchsupport::serverParams();
        qputenv("ARVELON_HOME", m_home.path().toUtf8());
        qputenv("ARVELON_DB_PORT", QByteArray::number(p.port));
        qputenv("ARVELON_DB_USER", p.user.toUtf8());
        qputenv("ARVELON_DB_PASSWORD", p.password.toUtf8());
        g_conn->exec(QStringLiteral("INSERT INTO kullanici (KULLANICI_ADI, PAROLA, KULLANICI) SELECT 'bench', 'bench', 'Bench' "
                                    "FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM kullanici WHERE KULLANICI_ADI='bench')"));
        kit::Msg::setSink([this](const kit::Msg::Record &r) {
            m_said << r.text;
            return QMessageBox::No;
        });
        m_dm = std::make_unique<TDataModule1>();
        m_login = std::make_unique<Tloginfrm>();
        m_login->quitOnClose = false;
        m_window = std::make_unique<TAnaMenu_Frm>();
        m_window->closeQuestion = false;
        m_login->cxTextEdit1->setText(p.host);
        m_login->cxComboBox1->setEditText(p.database);
        m_login->RzEdit1->setText(QStringLiteral("bench"));
        m_login->RzEdit2->setText(QStringLiteral("bench"));
    }
    ~WindowRunner() override
    {
        m_window.reset();
        m_login.reset();
        m_dm.reset();
        kit::Msg::setSink({});
    }
    void once() override
    {
        m_window->hide();
        QCoreApplication::processEvents();
        m_login->cxButton1Click();
        QCoreApplication::processEvents();   // the window shows and paints
        if (!m_said.isEmpty()) throw kit::DbError(m_said.join(u' '));
    }
    double rows() const override { return m_dm->sqlhesap->recordCount() + m_dm->sqltumservisler->recordCount(); }

private:
    QTemporaryDir m_home;
    QStringList m_said;
    std::unique_ptr<TDataModule1> m_dm;
    std::unique_ptr<Tloginfrm> m_login;
    std::unique_ptr<TAnaMenu_Frm> m_window;
};

// The save of an open job as its card saves it after an edit (the row
// updated in place, the vehicle row replaced, the sums of its lines), over
// the first two hundred open jobs in turn.
class JobSaveRunner : public Runner {
public:
    JobSaveRunner()
    {
        kit::SqlQuery job(g_conn, QStringLiteral("sqlbenchjob"),
                          QStringLiteral("SELECT * FROM serviskart WHERE SERVISDURUM = :D ORDER BY SN LIMIT 200"));
        job.setParam(0, QStringLiteral("Açık"));
        job.open();
        for (job.first(); !job.eof(); job.next()) {
            accounts::JobSaveInput in;
            in.job = accounts::JobRecord::fromBuffer(job);
            in.accountCode = job.fieldByName(QStringLiteral("HESAP_KODU")).asString();
            in.accountName = job.fieldByName(QStringLiteral("HESAP_ADI")).asString();
            in.accountRef = job.fieldByName(QStringLiteral("HESAPREFNO")).asString();
            in.serviceRef = job.fieldByName(QStringLiteral("SERVISREFNO")).asString();
            in.existing = true;
            in.loadedVersion = job.fieldByName(QStringLiteral("SURUM")).asLargeInt();
            in.user = QStringLiteral("admin");
            in.host = QStringLiteral("BENCH-PC");
            in.ip = QStringLiteral("127.0.0.1");
            m_jobs.push_back(in);
        }
        if (m_jobs.empty()) throw kit::DbError(QStringLiteral("no open jobs to save"));
    }
    void once() override
    {
        accounts::JobSaveInput &in = m_jobs[m_next++ % m_jobs.size()];
        ++in.job.km;
        // As the card does: the version its save returns is the one it hands back next.
        in.loadedVersion = accounts::saveJob(*g_conn, in, m_numbers).version;
    }

private:
    std::vector<accounts::JobSaveInput> m_jobs;
    accounts::ServiceNumbers m_numbers{*g_conn};
    size_t m_next = 0;
};

template <class R, class... A> std::function<std::unique_ptr<Runner>()> make(A... args)
{
    return [=] { return std::unique_ptr<Runner>(new R(args...)); };
}

std::vector<Case> cases(kit::Connection &conn)
{
    using mainsearch::Criterion;
    using mainsearch::Match;
    using mainsearch::ServiceList;
    // A plate that exists, so the search finds its jobs; the window's default match is "içeren".
    const QString plate = conn.scalar(QStringLiteral("SELECT PLAKA_NO FROM serviskart ORDER BY SN LIMIT 1 OFFSET 1000")).toString();
    const QDate today = QDate::currentDate();
    // The login's two lists (Tloginfrm) and the window's open/closed/all switch.
    const Statement customers{QStringLiteral("select * from hesapkart\nORDER BY HESAP_ADI ASC"), {}};
    const Statement openJobs{QStringLiteral("select * from serviskart\nWhere SERVISDURUM=:DURUM\nORDER BY HESAP_ADI"),
                             {QStringLiteral("Açık")}};
    const Statement open = mainsearch::serviceList(ServiceList::Open, today);
    const Statement closed = mainsearch::serviceList(ServiceList::Closed, today);
    const Statement all = mainsearch::serviceList(ServiceList::All, today);
    // The counts on the A/K/T buttons (servisdurum).
    const Statement counts{QStringLiteral("SELECT \n"
                                          "SUM(CASE WHEN SERVISDURUM='Açık' Then 1 else 0 end)   as 'acikservis',\n"
                                          "SUM(CASE WHEN SERVISDURUM='Kapalı' Then 1 else 0 end) as 'kapali',\n"
                                          "count(*) as toplamservis\nFROM serviskart"),
                           {}};
    const auto list = [](const char *name, const Statement &s) { return Case{name, make<ListRunner>(s)}; };
    const auto grid = [](const char *name, const Statement &s, bool customerGrid) {
        return Case{name, make<GridRunner>(s, customerGrid), true};
    };
    return {
        {"window/open_after_login", make<WindowRunner>(), true},
        list("login/customer_list", customers),
        list("login/open_jobs", openJobs),
        list("search/customer_name_contains",
             mainsearch::customerSearch(Criterion::CustomerName, Match::Contains, QStringLiteral("Yılmaz"))),
        list("search/customer_name_starts",
             mainsearch::customerSearch(Criterion::CustomerName, Match::StartsWith, QStringLiteral("Mehmet"))),
        list("search/plate_contains_all", mainsearch::serviceSearch(Criterion::Plate, Match::Contains, plate, QStringLiteral("T"))),
        list("search/plate_starts_open",
             mainsearch::serviceSearch(Criterion::Plate, Match::StartsWith, plate.left(5), QStringLiteral("A"))),
        list("filter/open", open),
        list("filter/closed", closed),
        list("filter/all", all),
        list("filter/counts", counts),
        grid("grid/customer_list", customers, true),
        grid("grid/open_jobs", openJobs, false),
        grid("grid/closed_jobs", closed, false),
        grid("grid/all_jobs", all, false),
        // "Tüm Servis Listesi" as the window reads it, in the statement's order and sorted by "Plaka No".
        {"arrive/all_jobs_first_rows", make<ArriveRunner>(all, "", Arrival::FirstRows), false, true},
        {"arrive/all_jobs_sorted_first_rows", make<ArriveRunner>(all, "PLAKA_NO", Arrival::FirstRows), false, true},
        {"arrive/all_jobs_longest_stall", make<ArriveRunner>(all, "", Arrival::LongestStall), false, true},
        {"job/save", make<JobSaveRunner>()},
        {"memorygrid/open", make<MemoryGridRunner>(GridStep::Open)},
        {"memorygrid/sort_by_text", make<MemoryGridRunner>(GridStep::SortByText)},
        {"memorygrid/filter", make<MemoryGridRunner>(GridStep::Filter)},
        {"memorygrid/group", make<MemoryGridRunner>(GridStep::Group)},
        {"memorygrid/sort_by_amount", make<MemoryGridRunner>(GridStep::SortByAmount)},
        {"memorygrid/edit_one_row", make<GridEditRunner>()},
    };
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    kit::Application app(argc, argv);
    kit::Connection conn(QStringLiteral("bench"));
    const QString why = benchsupport::unavailableReason(conn);
    if (!why.isEmpty()) {
        benchsupport::skip("bench_mainwindow", why);
        return 0;
    }
    kit::Connection::setDefaultConnection(&conn);
    g_conn = &conn;
    try {
        return benchsupport::runCases(argc, argv, conn, cases(conn));
    } catch (const kit::DbError &e) {
        std::fprintf(stderr, "bench_mainwindow: %s\n%s\n", qPrintable(e.message()), qPrintable(e.statement().left(300)));
        return 1;
    }
}
