// Customer accounts on the main window's seeded database: the customer card's
// movement page for an account with 5,000 movements (the list read, its
// running balances worked out and the page painted), and the account picker
// listing every active account and searching by name and by address, each
// beside its bare statement through kit::SqlQuery.
//
// The account with 5,000 movements is made the first time (M000777 gets
// movements until it has that many). Needs a database filled by bench_seed
// (scripts/bench.sh accounts does it all); skips with a message otherwise.
// --print-client-sql prints the statements as the mariadb client runs them.
//
// The messaging pickers over the same 50,000 customers: the SMS number
// picker opened (every customer with a mobile number read and painted) and
// searched in memory by name and inside the numbers, "Tümünü Ekle" listing
// every number on the SMS form; the mail recipient picker opened and
// searched by name. Beside each: the statement it reads with, and for a
// search the statement a search on the server would have run.

#include "benchsupport.h"

#include "accounts/accountservice.h"
#include "accounts/forms/carikartform.h"
#include "accounts/forms/hesapsecfrm.h"
#include "data/datamodule1.h"
#include "data/datamodule2.h"
#include "kit/db/connection.h"
#include "kit/db/sqlquery.h"
#include "kit/db/transaction.h"
#include "kit/ui/application.h"
#include "kit/ui/buttonedit.h"
#include "kit/ui/grid.h"
#include "messaging/forms/gsmlisteform.h"
#include "messaging/forms/kimeform.h"
#include "messaging/forms/smsform.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

const QString Account = QStringLiteral("M000777");
constexpr int Movements = 5000;
const QString MovementsSql = QStringLiteral("Select * from hesaphareket\nWhere HESAPREFNO=:HESAPREFNO\norder by TARIH,SN");

// Gives the account its movements once: sales invoices and collections over
// the days of two years, each row's signed amount in BAKIYE.
void ensureMovements(kit::Connection &conn)
{
    const int have = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM hesaphareket WHERE HESAPREFNO = :R"), {Account}).toInt();
    kit::Transaction tx(conn);
    for (int i = have; i < Movements;) {
        QStringList rows;
        QVariantList values;
        for (int k = 0; k < 500 && i < Movements; ++k, ++i) {
            const bool debit = i % 3 != 0;
            const QString amount = QString::number(50 + (i * 37) % 2000);
            QStringList marks;
            for (int c = 0; c < 10; ++c) marks << QStringLiteral(":V%1_%2").arg(k).arg(c);
            rows << u'(' + marks.join(u',') + QStringLiteral(", '1899-12-30')");
            values << QDate(2024, 1, 1).addDays(i % 730) << (debit ? QStringLiteral("Satış Faturası") : QStringLiteral("Tahsilat"))
                   << QStringLiteral("B%1").arg(i) << Account << Account << (debit ? amount : QStringLiteral("0"))
                   << (debit ? QStringLiteral("0") : amount) << (debit ? amount : u'-' + amount)
                   << (debit ? QStringLiteral("B") : QStringLiteral("A")) << QStringLiteral("bench");
        }
        conn.exec(QStringLiteral("INSERT INTO hesaphareket (TARIH, ISLEMTURU, ISLEMNO, HESAP_KODU, HESAPREFNO, BORC, "
                                 "ALACAK, BAKIYE, DURUM, ACIKLAMA, VADETARIHI) VALUES ")
                      + rows.join(u','),
                  values);
    }
    tx.commit();
}

// The bare statement through the dataset, for the comparison.
void statementBenchmark(benchmark::State &state, mainsearch::Statement s)
{
    kit::SqlQuery q(&DataModule1->baglanti1, QStringLiteral("sqlbench"), QString());
    for (auto _ : state) {
        mainsearch::run(q, s);
        benchmark::DoNotOptimize(q.recordCount());
    }
    state.counters["rows"] = q.recordCount();
}

// What the card's openers do for the movement page, with the card shown on it.
void movementPageBenchmark(benchmark::State &state)
{
    TCariKart_Frm card;
    card.setWindowState(Qt::WindowNoState);
    card.resize(1280, 800);
    card.showPage(TCariKart_Frm::MovementsPage);
    card.show();
    kit::SqlQuery *moves = DataModule1->sqlhesaphareket;
    kit::Grid *grid = card.hesaphareketgrid;
    for (auto _ : state) {
        mainsearch::run(*moves, {MovementsSql, {Account}});
        QCoreApplication::processEvents();
        grid->view()->viewport()->repaint();
        benchmark::DoNotOptimize(grid->displayText(moves->recordCount() - 1, QStringLiteral("TotalBakiye")));
    }
    state.counters["rows"] = moves->recordCount();
    state.counters["balance"] =
        grid->displayText(moves->recordCount() - 1, QStringLiteral("TotalBakiye")).replace(u',', u'.').toDouble();
    card.hide();
}

// The picker shown, listing every active account or searching, painted with its footer.
void pickerBenchmark(benchmark::State &state, QString text, bool all)
{
    Thesapsecfrm picker;
    picker.setAttribute(Qt::WA_DeleteOnClose, false);
    picker.resize(1000, 700);
    picker.show();
    for (auto _ : state) {
        if (all) {
            picker.listAll();
        } else {
            picker.cxButtonEdit1->setText(text);
            picker.cxButtonEdit1->button(0)->click();
        }
        QCoreApplication::processEvents();
        picker.musterieklegrid->view()->viewport()->repaint();
        benchmark::DoNotOptimize(picker.musterieklegrid->summaryText(QStringLiteral("BAKIYE")));
    }
    state.counters["rows"] = picker.sqlmusteri->recordCount();
    picker.hide();
}

// The SMS form's number picker: made, read and painted.
void smsPickerOpenBenchmark(benchmark::State &state)
{
    Tsmsfrm target;
    int rows = 0;
    for (auto _ : state) {
        Tgsmlistefrm picker(&target);
        picker.setAttribute(Qt::WA_DeleteOnClose, false);
        picker.resize(760, 560);
        picker.runQuery();
        picker.show();
        QCoreApplication::processEvents();
        picker.cxGrid1->view()->viewport()->repaint();
        rows = picker.sqlgsm->recordCount();
        picker.hide();
    }
    state.counters["rows"] = rows;
}

// A search typed into a shown picker (the text set at once, as a paste), painted.
template <typename Picker>
void pickerSearchBenchmark(benchmark::State &state, Picker &picker, kit::Dataset &list, const QString &text)
{
    picker.show();
    for (auto _ : state) {
        state.PauseTiming();
        picker.cxTextEdit1->clear();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        picker.cxTextEdit1->setText(text);
        QCoreApplication::processEvents();
        picker.cxGrid1->view()->viewport()->repaint();
    }
    state.counters["rows"] = list.recordCount();
    picker.hide();
}

void smsPickerSearchBenchmark(benchmark::State &state, const QString &text, bool numberInside)
{
    Tsmsfrm target;
    Tgsmlistefrm picker(&target);
    picker.setAttribute(Qt::WA_DeleteOnClose, false);
    picker.resize(760, 560);
    picker.runQuery();
    if (numberInside) {
        picker.cxComboBox1->setCurrentIndex(0);
        picker.cxRadioButton3->setChecked(true);
    }
    pickerSearchBenchmark(state, picker, *picker.sqlgsm, text);
}

// "Tümünü Ekle": every number of the picker onto an empty SMS list, painted.
void smsPickerAddAllBenchmark(benchmark::State &state)
{
    Tsmsfrm target;
    target.resize(820, 560);
    target.show();
    Tgsmlistefrm picker(&target);
    picker.setAttribute(Qt::WA_DeleteOnClose, false);
    picker.runQuery();
    for (auto _ : state) {
        state.PauseTiming();
        target.tumunuSilButton->click();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        picker.RzBitBtn2->click();
        QCoreApplication::processEvents();
        target.numaragrid->view()->viewport()->repaint();
    }
    state.counters["rows"] = target.hafizaliste->recordCount();
    target.hide();
}

void mailPickerOpenBenchmark(benchmark::State &state)
{
    Tkimefrm *picker = Tkimefrm::instance();
    picker->resize(640, 560);
    for (auto _ : state) {
        picker->runQuery();
        picker->show();
        QCoreApplication::processEvents();
        picker->cxGrid1->view()->viewport()->repaint();
        picker->hide();
    }
    state.counters["rows"] = picker->sqlkime->recordCount();
}

void mailPickerSearchBenchmark(benchmark::State &state, const QString &text)
{
    Tkimefrm *picker = Tkimefrm::instance();
    picker->runQuery();
    pickerSearchBenchmark(state, *picker, *picker->sqlkime, text);
}

} // namespace

// A new account through the one insert (number drawn inside its transaction),
// beside the same three statements bare in one transaction: the series row
// locked and raised, the account inserted.
void createAccountBenchmark(benchmark::State &state, bool bare)
{
    kit::Connection &conn = DataModule1->baglanti1;
    int n = 0;
    for (auto _ : state) {
        accounts::AccountRecord rec;
        rec.name = QStringLiteral("Ölçüm Müşterisi %1").arg(++n);
        rec.registered = QDate::currentDate();
        if (!bare) {
            benchmark::DoNotOptimize(accounts::createAccount(conn, rec));
            continue;
        }
        kit::Transaction tx(conn);
        QSqlQuery q = conn.exec(QStringLiteral("SELECT SN, COALESCE(HESAPREFNO, 0) FROM parametreler ORDER BY SN LIMIT 1 FOR UPDATE"));
        q.next();
        const qint64 next = q.value(1).toLongLong() + 1;
        conn.exec(QStringLiteral("UPDATE parametreler SET HESAPREFNO = :N WHERE SN = :SN"), {next, q.value(0)});
        const QString code = QStringLiteral("B%1").arg(next, 9, 10, QLatin1Char('0'));
        conn.execNamed(QStringLiteral("INSERT INTO hesapkart (HESAP_ADI, DURUM, KAYIT_TARIH, HESAP_KODU, HESAPREFNO) "
                                      "VALUES (:A, :D, :T, :K, :R)"),
                       {{QStringLiteral("A"), rec.name}, {QStringLiteral("D"), rec.status},
                        {QStringLiteral("T"), rec.registered}, {QStringLiteral("K"), code}, {QStringLiteral("R"), code}});
        tx.commit();
    }
}

int main(int argc, char **argv)
{
    bool printSql = false;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--print-client-sql") == 0) printSql = true;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    kit::Application app(argc, argv);
    QTemporaryDir home;
    qputenv("ARVELON_HOME", home.path().toUtf8());

    auto *dm = new TDataModule1;
    const QString why = benchsupport::unavailableReason(dm->baglanti1);
    if (!why.isEmpty()) {
        benchsupport::skip("bench_accounts", why);
        return 0;
    }
    kit::Connection::setDefaultConnection(&dm->baglanti1);
    new TDataModule2;
    ensureMovements(dm->baglanti1);

    // A district every address names, as a clerk types part of an address.
    const QString district = dm->baglanti1.scalar(QStringLiteral("SELECT ILCE FROM hesapkart ORDER BY SN LIMIT 1 OFFSET 100")).toString();
    const QString name = QStringLiteral("Yılmaz");
    struct Listing {
        const char *name;
        mainsearch::Statement statement;
    };
    const Listing listings[] = {
        {"statement/movements_5000", {MovementsSql, {Account}}},
        {"statement/picker_all_active", accounts::activeAccountSearch(QString())},
        {"statement/picker_search_name", accounts::activeAccountSearch(name)},
        {"statement/picker_search_address", accounts::activeAccountSearch(district)},
    };
    // The messaging pickers' cases, each beside the statement it reads with
    // (a search: the one a search on the server would run).
    const QString smsList = Tgsmlistefrm::listSql();
    const QString smsWhere = QStringLiteral("\nORDER BY");
    const Listing messagingBare[] = {
        {"smspicker/open", {smsList, {}}},
        {"smspicker/search_name", {QString(smsList).replace(smsWhere, QStringLiteral(" AND HESAP_ADI LIKE :A") + smsWhere),
                                   {name + u'%'}}},
        {"smspicker/search_number_inside", {QString(smsList).replace(smsWhere, QStringLiteral(" AND CEPTEL LIKE :A") + smsWhere),
                                            {QStringLiteral("%4567%")}}},
        {"smspicker/add_all", {smsList, {}}},
        {"mailpicker/open", {Tkimefrm::listSql(), {}}},
        {"mailpicker/search_name",
         {QString(Tkimefrm::listSql()).replace(smsWhere, QStringLiteral(" AND HESAP_ADI LIKE :A") + smsWhere), {name + u'%'}}},
    };
    if (printSql) {
        for (const Listing &l : listings) benchsupport::printClientScript(l.name, l.statement.sql, l.statement.params);
        for (const Listing &l : messagingBare) benchsupport::printClientScript(l.name, l.statement.sql, l.statement.params);
        return 0;
    }
    const auto configure = [](benchmark::internal::Benchmark *b) {
        b->UseRealTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
    };
    for (const Listing &l : listings)
        configure(benchmark::RegisterBenchmark(l.name, [s = l.statement](benchmark::State &st) { statementBenchmark(st, s); }));
    configure(benchmark::RegisterBenchmark("card/movement_page_5000", movementPageBenchmark));
    configure(benchmark::RegisterBenchmark("picker/list_all_active", [](benchmark::State &st) { pickerBenchmark(st, {}, true); }));
    configure(benchmark::RegisterBenchmark("picker/search_name",
                                           [name](benchmark::State &st) { pickerBenchmark(st, name, false); }));
    configure(benchmark::RegisterBenchmark("picker/search_address",
                                           [district](benchmark::State &st) { pickerBenchmark(st, district, false); }));
    configure(benchmark::RegisterBenchmark("smspicker/open", smsPickerOpenBenchmark));
    configure(benchmark::RegisterBenchmark("smspicker/search_name",
                                           [name](benchmark::State &st) { smsPickerSearchBenchmark(st, name, false); }));
    configure(benchmark::RegisterBenchmark("smspicker/search_number_inside", [](benchmark::State &st) {
        smsPickerSearchBenchmark(st, QStringLiteral("4567"), true);
    }));
    configure(benchmark::RegisterBenchmark("smspicker/add_all", smsPickerAddAllBenchmark));
    configure(benchmark::RegisterBenchmark("mailpicker/open", mailPickerOpenBenchmark));
    configure(benchmark::RegisterBenchmark("mailpicker/search_name",
                                           [name](benchmark::State &st) { mailPickerSearchBenchmark(st, name); }));
    configure(benchmark::RegisterBenchmark("account/create", [](benchmark::State &st) { createAccountBenchmark(st, false); }));
    configure(benchmark::RegisterBenchmark("account/create_bare_statements",
                                           [](benchmark::State &st) { createAccountBenchmark(st, true); }));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete DataModule2;
    delete dm;
    return 0;
}
