// The main window's lists on a seeded period database: what the login loads
// (customers by name, open jobs), the customer search by name, the service
// search by plate, the open/closed/all switch with its counts, and the same
// lists opened under a Grid like the window's two grids. Every list goes
// through kit::SqlQuery::open() the way the window runs it (close, new text,
// parameters by position, open), so the Dataset's loading is measured.
//
// Needs a database filled by bench_seed (scripts/bench.sh does it all);
// skips with a message otherwise. --print-client-sql prints, per benchmark,
// the statement as the mariadb client runs it for the bare comparison.

#include "benchsupport.h"

#include "data/datamodule1.h"
#include "kit/db/connection.h"
#include "kit/db/sqlquery.h"
#include "kit/ui/grid.h"
#include "kit/ui/msg.h"
#include "shell/anamenuform.h"
#include "shell/loginform.h"
#include "shell/mainsearch.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

namespace {

struct Statement {
    QString sql;
    QVariantList params;
};

kit::Connection *g_conn = nullptr;

// What TAnaMenu_Frm's runStatement does with a statement.
void runStatement(kit::SqlQuery &q, const Statement &s)
{
    q.close();
    q.setSql(s.sql);
    for (int i = 0; i < s.params.size(); ++i) q.setParam(i, s.params[i]);
    q.open();
}

void listBenchmark(benchmark::State &state, Statement s)
{
    kit::SqlQuery q(g_conn, QStringLiteral("sqlbench"), QString());
    for (auto _ : state) {
        runStatement(q, s);
        benchmark::DoNotOptimize(q.recordCount());
    }
    state.counters["rows"] = q.recordCount();
}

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

std::unique_ptr<kit::Grid> makeGrid(kit::SqlQuery &q, bool customers)
{
    auto g = std::make_unique<kit::Grid>();
    g->setObjectName(customers ? QStringLiteral("benchhesapgrid") : QStringLiteral("benchservisgrid"));
    g->setAutoSaveLayout(false);
    for (const auto &[field, caption] : customers ? CustomerColumns : ServiceColumns)
        g->addColumn(QString::fromLatin1(field), QString::fromUtf8(caption), true);
    g->setDataset(&q);
    g->setReadOnly(true);
    g->setColumnsAutoWidth(true);
    g->setFooterVisible(true);
    g->setFilterAppliesToDataset(true);
    if (customers) {
        for (const char *f : {"BORC_TOPLAM", "ALACAK_TOPLAM", "BAKIYE"}) {
            const QString field = QString::fromLatin1(f);
            g->setDisplayFormat(field, QStringLiteral(",0.00 TL;-,0.00 TL"));
            g->setNullText(field, QStringLiteral("0"));
            g->setSummary(field, kit::SummaryKind::Sum, QStringLiteral(",0.00"));
        }
    } else {
        for (const char *f : {"TUTAR", "PARCATOPLAM", "ISCILIKTOPLAM", "UPTOPLAM"}) {
            g->setDisplayFormat(QString::fromLatin1(f), QStringLiteral(",0.00;-,0.00"));
            g->setSummary(QString::fromLatin1(f), kit::SummaryKind::Sum, QStringLiteral(",0.00"));
        }
    }
    g->resize(1280, 800);
    g->show();
    return g;
}

// The list opened under a shown grid, until the grid has painted its first screen.
void gridBenchmark(benchmark::State &state, Statement s, bool customers)
{
    kit::SqlQuery q(g_conn, QStringLiteral("sqlbench"), QString());
    runStatement(q, s);   // the grid learns the fields once, as in the window
    auto grid = makeGrid(q, customers);
    QCoreApplication::processEvents();
    for (auto _ : state) {
        runStatement(q, s);
        QCoreApplication::processEvents();
        grid->view()->viewport()->repaint();
        benchmark::DoNotOptimize(grid->rowCount());
    }
    state.counters["rows"] = q.recordCount();
}

// What the user waits for after pressing "Giriş": the login's own datasets,
// the customer list, the open jobs with their counts, and the main window
// shown and painted. The login form and the window are made once, as at
// start-up; each run logs in again.
void windowBenchmark(benchmark::State &state)
{
    const auto p = benchsupport::serverParams();
    QTemporaryDir home;
    qputenv("ARVELON_HOME", home.path().toUtf8());
    qputenv("ARVELON_DB_PORT", QByteArray::number(p.port));
    qputenv("ARVELON_DB_USER", p.user.toUtf8());
    qputenv("ARVELON_DB_PASSWORD", p.password.toUtf8());
    g_conn->exec(QStringLiteral("INSERT INTO kullanici (KULLANICI_ADI, PAROLA, KULLANICI) SELECT 'bench', 'bench', 'Bench' "
                                "FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM kullanici WHERE KULLANICI_ADI='bench')"));
    QStringList said;
    kit::Msg::setSink([&said](const kit::Msg::Record &r) {
        said << r.text;
        return QMessageBox::No;
    });
    auto *dm = new TDataModule1;
    auto *login = new Tloginfrm;
    login->quitOnClose = false;
    auto *w = new TAnaMenu_Frm;
    w->closeQuestion = false;
    login->cxTextEdit1->setText(p.host);
    login->cxComboBox1->setEditText(p.database);
    login->RzEdit1->setText(QStringLiteral("bench"));
    login->RzEdit2->setText(QStringLiteral("bench"));
    for (auto _ : state) {
        login->cxButton1Click();
        QCoreApplication::processEvents();
        w->servisgrid->view()->viewport()->repaint();
        state.PauseTiming();
        w->hide();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    if (!said.isEmpty()) state.SkipWithError(qPrintable(said.join(u' ')));
    state.counters["customers"] = dm->sqlhesap->recordCount();
    state.counters["open_jobs"] = dm->sqltumservisler->recordCount();
    delete w;
    delete login;
    delete dm;
    kit::Msg::setSink({});
}

struct Case {
    const char *name;
    Statement statement;
    int grid;   // 0 none, 1 customer grid, 2 service grid
};

std::vector<Case> cases(kit::Connection &conn)
{
    using mainsearch::Criterion;
    using mainsearch::Match;
    // A plate that exists, so the search finds its jobs; the window's default match is "içeren".
    const QString plate = conn.scalar(QStringLiteral("SELECT PLAKA_NO FROM serviskart ORDER BY SN LIMIT 1 OFFSET 1000")).toString();
    const auto customerSearch = mainsearch::customerSearch(Criterion::CustomerName, Match::Contains, QStringLiteral("Yılmaz"));
    const auto customerStarts = mainsearch::customerSearch(Criterion::CustomerName, Match::StartsWith, QStringLiteral("Mehmet"));
    const auto plateSearch = mainsearch::serviceSearch(Criterion::Plate, Match::Contains, plate, QStringLiteral("T"));
    const auto plateOpen = mainsearch::serviceSearch(Criterion::Plate, Match::StartsWith, plate.left(5), QStringLiteral("A"));

    // The login's two lists (Tloginfrm) and the window's open/closed/all switch (serviceFilter).
    const Statement customers{QStringLiteral("select * from hesapkart\nORDER BY HESAP_ADI ASC"), {}};
    const Statement openJobs{QStringLiteral("select * from serviskart\nWhere SERVISDURUM=:DURUM\nORDER BY HESAP_ADI"),
                             {QStringLiteral("Açık")}};
    const Statement open{QStringLiteral("select * from serviskart\nWhere SERVISDURUM=:D\nORDER BY HESAP_ADI"),
                         {QStringLiteral("Açık")}};
    const Statement closed{QStringLiteral("select * from serviskart\nWhere SERVISDURUM=:D\nORDER BY HESAP_ADI"),
                           {QStringLiteral("Kapalı")}};
    const Statement all{QStringLiteral("select * from serviskart\nORDER BY HESAP_ADI"), {}};
    // The counts on the A/K/T buttons (servisdurum).
    const Statement counts{QStringLiteral("SELECT \n"
                                          "SUM(CASE WHEN SERVISDURUM='Açık' Then 1 else 0 end)   as 'acikservis',\n"
                                          "SUM(CASE WHEN SERVISDURUM='Kapalı' Then 1 else 0 end) as 'kapali',\n"
                                          "count(*) as toplamservis\nFROM serviskart"),
                           {}};
    return {
        {"login/customer_list", customers, 0},
        {"login/open_jobs", openJobs, 0},
        {"search/customer_name_contains", {customerSearch.sql, customerSearch.params}, 0},
        {"search/customer_name_starts", {customerStarts.sql, customerStarts.params}, 0},
        {"search/plate_contains_all", {plateSearch.sql, plateSearch.params}, 0},
        {"search/plate_starts_open", {plateOpen.sql, plateOpen.params}, 0},
        {"filter/open", open, 0},
        {"filter/closed", closed, 0},
        {"filter/all", all, 0},
        {"filter/counts", counts, 0},
        {"grid/customer_list", customers, 1},
        {"grid/open_jobs", openJobs, 2},
        {"grid/closed_jobs", closed, 2},
        {"grid/all_jobs", all, 2},
    };
}

} // namespace

int main(int argc, char **argv)
{
    bool printSql = false;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--print-client-sql") == 0) printSql = true;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    QApplication app(argc, argv);

    kit::Connection conn(QStringLiteral("bench"));
    const QString why = benchsupport::unavailableReason(conn);
    if (!why.isEmpty()) {
        benchsupport::skip("bench_mainwindow", why);
        return 0;
    }
    kit::Connection::setDefaultConnection(&conn);
    g_conn = &conn;

    const std::vector<Case> all = cases(conn);
    if (printSql) {
        for (const Case &c : all)
            if (c.grid == 0) benchsupport::printClientScript(c.name, c.statement.sql, c.statement.params);
        return 0;
    }
    benchmark::RegisterBenchmark("window/open_after_login", windowBenchmark)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
    for (const Case &c : all) {
        benchmark::internal::Benchmark *b =
            c.grid == 0 ? benchmark::RegisterBenchmark(c.name, [s = c.statement](benchmark::State &st) { listBenchmark(st, s); })
                        : benchmark::RegisterBenchmark(c.name, [s = c.statement, cust = c.grid == 1](benchmark::State &st) {
                              gridBenchmark(st, s, cust);
                          });
        b->UseRealTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
