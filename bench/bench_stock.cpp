// Stock on a seeded period database: the part picker's search over the stock
// cards (the picker's own statements, stock::setSearch, opened through
// kit::SqlQuery); the stock list opened from the menu and searched with "Bul",
// each until its grid has painted; and adding a part line to a service job
// through stock::PartLines::add against the same statements run bare:
// prepared once on a plain QSqlQuery, values bound, one transaction per line.
//
// Needs a database filled by bench_seed (scripts/bench.sh does it all);
// skips with a message otherwise. --print-client-sql prints the picker's and
// the stock list's statements as the mariadb client runs them for the bare
// comparison.

#include "benchsupport.h"

#include "data/datamodule1.h"
#include "kit/db/connection.h"
#include "kit/db/dberror.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltext.h"
#include "kit/db/transaction.h"
#include "kit/ui/grid.h"
#include "kit/ui/msg.h"
#include "stock/partlines.h"
#include "stock/partpicker.h"
#include "stock/stocklistsearch.h"
#include "stock/stockledger.h"
#include "stock/stoklisteform.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

namespace {

kit::Connection *g_conn = nullptr;

// ------------------------------------------------------------------ part picker

struct Search {
    const char *name;
    QString text;
    stock::SearchField field;
    stock::Match match;
};

std::vector<Search> searches()
{
    using F = stock::SearchField;
    using M = stock::Match;
    return {
        {"picker/initial_list", QString(), F::Code, M::Contains},
        {"picker/code_contains", QStringLiteral("STK0123"), F::Code, M::Contains},
        {"picker/code_starts", QStringLiteral("STK0123"), F::Code, M::StartsWith},
        {"picker/name_contains_common", QStringLiteral("Fren"), F::Name, M::Contains},
        {"picker/name_contains_rare", QStringLiteral("Volan Honda"), F::Name, M::Contains},
        {"picker/make_starts", QStringLiteral("Bosch"), F::Make, M::StartsWith},
        {"picker/barcode", QStringLiteral("8690000000000"), F::Barcode, M::Contains},
    };
}

void pickerBenchmark(benchmark::State &state, Search s)
{
    kit::SqlQuery list(g_conn, QStringLiteral("sqlstok"), QString());
    for (auto _ : state) {
        stock::setSearch(list, s.text, s.field, s.match);
        list.open();
        benchmark::DoNotOptimize(list.recordCount());
    }
    state.counters["rows"] = list.recordCount();
}

// ------------------------------------------------------------------ stock list

struct ListSearch {
    const char *name;
    stocklist::Column column;
    QString text;
};

// Texts that exist in the seeded cards: common and rare words of the names, a
// code, a make, a whole barcode; the description finds nothing but must look
// at every card.
std::vector<ListSearch> listSearches(kit::Connection &conn)
{
    using C = stocklist::Column;
    const QString barcode =
        conn.scalar(QStringLiteral("SELECT BARKOD FROM stok WHERE BARKOD <> '' ORDER BY SN LIMIT 1 OFFSET 5000")).toString();
    return {
        {"stocklist/search_name_common", C::Name, QStringLiteral("Fren")},
        {"stocklist/search_name_rare", C::Name, QStringLiteral("Volan Honda")},
        {"stocklist/search_code", C::Code, QStringLiteral("STK0123")},
        {"stocklist/search_make", C::Make, QStringLiteral("Bosch")},
        {"stocklist/search_barcode", C::Barcode, barcode},
        {"stocklist/search_description", C::Description, QStringLiteral("kampanya")},
    };
}

// The one stock list of the program, on the benchmark's database.
Tstoklistefrm &stockList()
{
    static Tstoklistefrm *list = [] {
        static QTemporaryDir home;   // the grid's layout file goes here, not into the user's folder
        qputenv("ARVELON_HOME", home.path().toUtf8());
        // A message would wait for a click: say it and go on.
        kit::Msg::setSink([](const kit::Msg::Record &r) {
            std::fprintf(stderr, "bench_stock: message: %s\n", qPrintable(r.text));
            return QMessageBox::No;
        });
        auto *dm = new TDataModule1;
        if (!dm->baglanti1.open(benchsupport::serverParams()))
            throw kit::DbError(QStringLiteral("cannot connect: ") + dm->baglanti1.lastError());
        auto *f = new Tstoklistefrm;
        f->resize(1280, 800);
        return f;
    }();
    return *list;
}

void paint(Tstoklistefrm &f)
{
    QCoreApplication::processEvents();
    f.cxGrid1->view()->viewport()->repaint();
}

// "Stok Listesi" from the menu: the list's statement run again, the window
// shown and painted. Each run starts from the list hidden with every card.
void stockListOpen(benchmark::State &state)
{
    Tstoklistefrm &f = stockList();
    f.cxComboBox1->setCurrentIndex(0);
    f.cxTextEdit1->clear();
    f.cxButton1Click();
    for (auto _ : state) {
        state.PauseTiming();
        f.hide();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        Tstoklistefrm::openFromMenu();
        paint(f);
        benchmark::DoNotOptimize(f.sqlstok->recordCount());
    }
    state.counters["rows"] = f.sqlstok->recordCount();
}

// A search typed into the shown list and sent with Enter, until the grid has painted the rows.
void stockListSearch(benchmark::State &state, ListSearch s)
{
    Tstoklistefrm &f = stockList();
    Tstoklistefrm::openFromMenu();
    f.cxComboBox1->setCurrentIndex(int(s.column));
    f.cxTextEdit1->setText(s.text);
    paint(f);
    for (auto _ : state) {
        f.cxButton1Click();
        paint(f);
        benchmark::DoNotOptimize(f.sqlstok->recordCount());
    }
    state.counters["rows"] = f.sqlstok->recordCount();
}

// ------------------------------------------------------------------ part line add

struct Fixture {
    std::vector<stock::ServiceJob> jobs;
    std::vector<stock::PartCard> cards;
    stock::Workstation ws{QStringLiteral("admin"), QStringLiteral("BENCH-PC"), QStringLiteral("127.0.0.1")};
};

Fixture &fixture()
{
    static Fixture f = [] {
        Fixture x;
        QSqlQuery q = g_conn->exec(QStringLiteral("SELECT SERVISREFNO, GELIS_TARIHI, PLAKA_NO, TEKNISYEN, HESAP_KODU, HESAP_ADI "
                                                  "FROM serviskart WHERE SERVISDURUM = :D ORDER BY SN LIMIT 200"),
                                   {QStringLiteral("Açık")});
        while (q.next())
            x.jobs.push_back({q.value(0).toString(), q.value(1).toDate(), q.value(2).toString(), q.value(3).toString(),
                              q.value(4).toString(), q.value(5).toString()});
        QSqlQuery c = g_conn->exec(QStringLiteral("SELECT STOK_KODU FROM stok WHERE ISLEM_KODU = :K ORDER BY SN LIMIT 200"),
                                   {QString(QLatin1String(""))});
        stock::PartLines lines(*g_conn);
        while (c.next())
            if (auto card = lines.readCard(c.value(0).toString())) x.cards.push_back(*card);
        if (x.jobs.empty() || x.cards.empty()) throw kit::DbError(QStringLiteral("no open jobs or part cards to add lines to"));
        return x;
    }();
    return f;
}

stock::PartLineInput inputFor(const stock::PartCard &card)
{
    stock::PartLineInput in;
    in.name = card.name;
    in.quantity = kit::Money(1);
    in.price = card.salePrice;
    return in;
}

void partLineAdd(benchmark::State &state)
{
    Fixture &f = fixture();
    stock::PartLines lines(*g_conn);
    size_t i = 0;
    for (auto _ : state) {
        const auto &job = f.jobs[i % f.jobs.size()];
        const auto &card = f.cards[i % f.cards.size()];
        ++i;
        benchmark::DoNotOptimize(lines.add(job, card, inputFor(card), f.ws).sn);
    }
}

using benchsupport::Bare;

// The statements PartLines::add runs for one line, in its order.
struct BareStatements {
    explicit BareStatements(kit::Connection &c)
        : billed(c, QStringLiteral("SELECT FATURANO FROM fatura_ust WHERE SERVISNO = :SERVISNO AND SERVISNO <> '' "
                                   "UNION ALL SELECT FATURANO FROM fatura_servis WHERE SERVISNO = :SERVISNO LIMIT 1")),
          hane(c, QStringLiteral("SELECT HANE FROM parametreler ORDER BY SN LIMIT 1")),
          line(c, QStringLiteral(
                      "INSERT INTO parca (KULLANICI_ADI, HOST, IP, SERVISNO, SERVISREFNO, SERI_NO, STOK_KODU, STOK_ADI, "
                      "MIKTAR, SATIS_FIYATI, TUTAR, BIRIMI, MARKA, MODEL, MALIYET, BAYI, TOPTAN, KZ, ISLEM_KODU, PLAKA_NO, "
                      "TEKNISYEN, KDV, KDVTUTAR, BARKOD, PARA_BIRIMI, OZELKOD1, OZELKOD2, SAYIM) VALUES "
                      "(:KULLANICI_ADI, :HOST, :IP, :SERVISNO, :SERVISREFNO, :SERI_NO, :STOK_KODU, :STOK_ADI, "
                      ":MIKTAR, :SATIS_FIYATI, :TUTAR, :BIRIMI, :MARKA, :MODEL, :MALIYET, :BAYI, :TOPTAN, :KZ, :ISLEM_KODU, "
                      ":PLAKA_NO, :TEKNISYEN, :KDV, :KDVTUTAR, :BARKOD, :PARA_BIRIMI, :OZELKOD1, :OZELKOD2, :SAYIM)")),
          movement(c, QStringLiteral(
                          "INSERT INTO stok_hareket (TARIH, REFNO, PERSONELADI, KULLANICI_ADI, GC, ISLEM, HOST, IP, KDV, "
                          "ISKONTOTUTARI, KDVTUTARI, TOPLAM, ISLEM_KODU, HESAP_KODU, HESAP_ADI, STOKREFNO, STOK_GRUBU, "
                          "STOK_KODU, STOK_ADI, SERI_NO, BARKOD, MALIYET, BAYI, TOPTAN, KZ, BIRIMI, BIRIM_FIYAT, TUTAR, "
                          "ACIKLAMA, MARKA, MODEL, MIKTAR, PARA_BIRIMI, OZELKOD1, OZELKOD2, SAYIM, PARCA_SN) VALUES "
                          "(:TARIH, :REFNO, :PERSONELADI, :KULLANICI_ADI, :GC, :ISLEM, :HOST, :IP, :KDV, "
                          ":ISKONTOTUTARI, :KDVTUTARI, :TOPLAM, :ISLEM_KODU, :HESAP_KODU, :HESAP_ADI, :STOKREFNO, :STOK_GRUBU, "
                          ":STOK_KODU, :STOK_ADI, :SERI_NO, :BARKOD, :MALIYET, :BAYI, :TOPTAN, :KZ, :BIRIMI, :BIRIM_FIYAT, :TUTAR, "
                          ":ACIKLAMA, :MARKA, :MODEL, :MIKTAR, :PARA_BIRIMI, :OZELKOD1, :OZELKOD2, :SAYIM, :PARCA_SN)")),
          recompute(c, QStringLiteral(
                           "UPDATE stok AS s LEFT JOIN (SELECT h.STOK_KODU, "
                           "SUM(CASE WHEN h.GC = :GIRIS THEN h.MIKTAR ELSE 0 END) AS giren, "
                           "SUM(CASE WHEN h.GC = :CIKIS THEN h.MIKTAR ELSE 0 END) AS cikan "
                           "FROM stok_hareket AS h WHERE h.SAYIM = :SAYIM AND h.STOK_KODU IN (:C0) GROUP BY h.STOK_KODU) AS t "
                           "ON t.STOK_KODU = s.STOK_KODU SET s.GIREN_MIKTAR = IFNULL(t.giren, 0), "
                           "s.CIKAN_MIKTAR = IFNULL(t.cikan, 0), s.BAKIYE = IFNULL(t.giren, 0) - IFNULL(t.cikan, 0) "
                           "WHERE s.STOK_KODU IN (:C0)")),
          jobUpdate(c, QStringLiteral("UPDATE serviskart AS s LEFT JOIN (%1) AS p ON p.SERVISREFNO = s.SERVISREFNO "
                                      "SET s.TUTAR = IFNULL(p.toplam, 0), s.ISCILIKTOPLAM = IFNULL(p.iscilik, 0), "
                                      "s.PARCATOPLAM = IFNULL(p.parca, 0), s.UPTOPLAM = IFNULL(p.up, 0), "
                                      "s.ISKONTO = IFNULL(p.iskonto, 0) WHERE s.SERVISREFNO = :SERVISREFNO")
                                   .arg(sums())),
          jobSums(c, sums())
    {
    }
    static QString sums()
    {
        return QStringLiteral(
            "SELECT SERVISREFNO, SUM(TUTAR) AS toplam, "
            "SUM(CASE WHEN ISLEM_KODU = :HI THEN TUTAR ELSE 0 END) AS iscilik, "
            "SUM(CASE WHEN IFNULL(ISLEM_KODU, '') <> :HI AND IFNULL(ISLEM_KODU, '') <> :UP THEN TUTAR ELSE 0 END) AS parca, "
            "SUM(CASE WHEN ISLEM_KODU = :UP THEN TUTAR ELSE 0 END) AS up, "
            "SUM(ISKONTOTUTARYTL) AS iskonto FROM parca WHERE SERVISREFNO = :SERVISREFNO GROUP BY SERVISREFNO");
    }
    Bare billed, hane, line, movement, recompute, jobUpdate, jobSums;
};

QVariant m(kit::Money v) { return QVariant::fromValue(v); }
QVariant t(const QString &s) { return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s); }

void partLineAddBare(benchmark::State &state)
{
    Fixture &f = fixture();
    BareStatements b(*g_conn);
    QSqlDatabase db = g_conn->database();
    size_t i = 0;
    for (auto _ : state) {
        const auto &job = f.jobs[i % f.jobs.size()];
        const auto &card = f.cards[i % f.cards.size()];
        ++i;
        const stock::PartLineInput in = inputFor(card);
        if (!db.transaction()) throw kit::DbError(db.lastError().text());
        if (b.billed.exec({{QStringLiteral("SERVISNO"), job.serviceNo}}).next()) throw kit::DbError(QStringLiteral("billed"));
        QSqlQuery &h = b.hane.exec({});
        const int hane = h.next() ? h.value(0).toInt() : 2;
        const stock::LineAmounts a = stock::PartLines::price(in, card.vatRate, card.cost, hane);
        const QSqlQuery &ins = b.line.exec({
            {QStringLiteral("KULLANICI_ADI"), f.ws.user}, {QStringLiteral("HOST"), f.ws.host}, {QStringLiteral("IP"), f.ws.ip},
            {QStringLiteral("SERVISNO"), job.serviceNo}, {QStringLiteral("SERVISREFNO"), job.serviceNo},
            {QStringLiteral("SERI_NO"), t(card.serialNo)}, {QStringLiteral("STOK_KODU"), card.code},
            {QStringLiteral("STOK_ADI"), in.name}, {QStringLiteral("MIKTAR"), m(a.quantity)},
            {QStringLiteral("SATIS_FIYATI"), m(a.unitPrice)}, {QStringLiteral("TUTAR"), m(a.gross)},
            {QStringLiteral("BIRIMI"), t(card.unit)}, {QStringLiteral("MARKA"), t(card.make)},
            {QStringLiteral("MODEL"), t(card.model)}, {QStringLiteral("MALIYET"), m(card.cost)},
            {QStringLiteral("BAYI"), m(card.dealerPrice)}, {QStringLiteral("TOPTAN"), m(card.wholesalePrice)},
            {QStringLiteral("KZ"), m(a.profit)}, {QStringLiteral("ISLEM_KODU"), t(card.operationCode)},
            {QStringLiteral("PLAKA_NO"), t(job.plate)}, {QStringLiteral("TEKNISYEN"), t(job.technician)},
            {QStringLiteral("KDV"), m(a.vatRate)}, {QStringLiteral("KDVTUTAR"), m(a.vatAmount)},
            {QStringLiteral("BARKOD"), t(card.barcode)}, {QStringLiteral("PARA_BIRIMI"), t(card.currency)},
            {QStringLiteral("OZELKOD1"), t(card.specialCode1)}, {QStringLiteral("OZELKOD2"), t(card.specialCode2)},
            {QStringLiteral("SAYIM"), QStringLiteral("")}});
        const int sn = ins.lastInsertId().toInt();
        b.movement.exec({
            {QStringLiteral("TARIH"), job.arrivalDate}, {QStringLiteral("REFNO"), job.serviceNo},
            {QStringLiteral("PERSONELADI"), t(job.technician)}, {QStringLiteral("KULLANICI_ADI"), f.ws.user},
            {QStringLiteral("GC"), stock::kind::Out}, {QStringLiteral("ISLEM"), stock::operation::Service},
            {QStringLiteral("HOST"), f.ws.host}, {QStringLiteral("IP"), f.ws.ip}, {QStringLiteral("KDV"), m(a.vatRate)},
            {QStringLiteral("ISKONTOTUTARI"), m(kit::Money())}, {QStringLiteral("KDVTUTARI"), m(a.vatAmount)},
            {QStringLiteral("TOPLAM"), m(a.net)}, {QStringLiteral("ISLEM_KODU"), t(card.operationCode)},
            {QStringLiteral("HESAP_KODU"), t(job.accountCode)}, {QStringLiteral("HESAP_ADI"), t(job.accountName)},
            {QStringLiteral("STOKREFNO"), card.code}, {QStringLiteral("STOK_GRUBU"), t(card.group)},
            {QStringLiteral("STOK_KODU"), card.code}, {QStringLiteral("STOK_ADI"), in.name},
            {QStringLiteral("SERI_NO"), t(card.serialNo)}, {QStringLiteral("BARKOD"), t(card.barcode)},
            {QStringLiteral("MALIYET"), m(card.cost)}, {QStringLiteral("BAYI"), m(card.dealerPrice)},
            {QStringLiteral("TOPTAN"), m(card.wholesalePrice)}, {QStringLiteral("KZ"), m(a.profit)},
            {QStringLiteral("BIRIMI"), t(card.unit)}, {QStringLiteral("BIRIM_FIYAT"), m(a.unitPrice)},
            {QStringLiteral("TUTAR"), m(a.gross)}, {QStringLiteral("ACIKLAMA"), QStringLiteral("")},
            {QStringLiteral("MARKA"), t(card.make)}, {QStringLiteral("MODEL"), t(card.model)},
            {QStringLiteral("MIKTAR"), m(a.quantity)}, {QStringLiteral("PARA_BIRIMI"), t(card.currency)},
            {QStringLiteral("OZELKOD1"), t(card.specialCode1)}, {QStringLiteral("OZELKOD2"), t(card.specialCode2)},
            {QStringLiteral("SAYIM"), QStringLiteral("false")}, {QStringLiteral("PARCA_SN"), sn}});
        b.recompute.exec({{QStringLiteral("GIRIS"), stock::kind::In},
                          {QStringLiteral("CIKIS"), stock::kind::Out},
                          {QStringLiteral("SAYIM"), QStringLiteral("false")},
                          {QStringLiteral("C0"), card.code}});
        const QVariantMap jobValues{{QStringLiteral("HI"), QStringLiteral("HI")},
                                    {QStringLiteral("UP"), QStringLiteral("UP")},
                                    {QStringLiteral("SERVISREFNO"), job.serviceNo}};
        b.jobUpdate.exec(jobValues);
        QSqlQuery &s = b.jobSums.exec(jobValues);
        benchmark::DoNotOptimize(s.next());
        if (!db.commit()) throw kit::DbError(db.lastError().text());
    }
}

} // namespace

int main(int argc, char **argv)
{
    bool printSql = false;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--print-client-sql") == 0) printSql = true;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform says it cannot raise a window each time the stock list is shown.
    static const QtMessageHandler qtDefault = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext &context, const QString &text) {
            if (!text.startsWith(QLatin1String("This plugin does not support"))) qtDefault(type, context, text);
        });
    benchmark::Initialize(&argc, argv);
    QApplication app(argc, argv);

    kit::Connection conn(QStringLiteral("bench"));
    const QString why = benchsupport::unavailableReason(conn);
    if (!why.isEmpty()) {
        benchsupport::skip("bench_stock", why);
        return 0;
    }
    kit::Connection::setDefaultConnection(&conn);
    g_conn = &conn;

    if (printSql) {
        kit::SqlQuery list(&conn);
        for (const Search &s : searches()) {
            stock::setSearch(list, s.text, s.field, s.match);
            QVariantList values;
            for (const QString &n : list.paramNames()) values << list.param(n);
            benchsupport::printClientScript(s.name, list.sql(), values);
        }
        const stocklist::Statement all = stocklist::search(stocklist::Column::Code, QString());
        benchsupport::printClientScript("stocklist/open", all.sql, all.params);
        for (const ListSearch &s : listSearches(conn)) {
            const stocklist::Statement st = stocklist::search(s.column, s.text);
            benchsupport::printClientScript(s.name, st.sql, st.params);
        }
        return 0;
    }
    try {
        for (const Search &s : searches())
            benchmark::RegisterBenchmark(s.name, [s](benchmark::State &st) { pickerBenchmark(st, s); })
                ->UseRealTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
        benchmark::RegisterBenchmark("stocklist/open", stockListOpen)
            ->UseRealTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
        for (const ListSearch &s : listSearches(conn))
            benchmark::RegisterBenchmark(s.name, [s](benchmark::State &st) { stockListSearch(st, s); })
                ->UseRealTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
        // Lines are added for real (and committed): each run leaves a few thousand lines on the open jobs.
        benchmark::RegisterBenchmark("partline/add", partLineAdd)
            ->UseRealTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
        benchmark::RegisterBenchmark("partline/add_bare", partLineAddBare)
            ->UseRealTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
        benchmark::RunSpecifiedBenchmarks();
    } catch (const kit::DbError &e) {
        std::fprintf(stderr, "bench_stock: %s\n%s\n", qPrintable(e.message()), qPrintable(e.statement().left(300)));
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}
