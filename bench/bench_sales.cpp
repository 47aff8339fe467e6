// The sales invoice editor on a seeded period database (100,000 stock
// cards): a stock code typed into a line, filled from its card and computed
// with the invoice's totals, beside the bare lookup statement; a cell edited
// on a 500-line invoice (the line and the totals recomputed, the grid
// repainted); "Kur Güncelle" over the same 500 lines.
//
// Saving and cancelling a plain invoice of 50 lines, paid in cash, for an
// account with 5,000 movements: the save and the cancel services, each beside
// the server's own time for the statements it sent (captured from the
// general log, replayed in a transaction that is rolled back).
//
// The purchase invoice: a stock code typed into a line of its editor (the
// same lookup); saving and cancelling a purchase of 50 lines paid in cash,
// for a supplier with 5,000 movements, on 200,000 cost layers (laid down
// here the first time), each beside its statements.
//
// Needs a database filled by bench_seed (scripts/bench.sh sales does it
// all); skips with a message otherwise. --print-client-sql prints the
// lookup as the mariadb client runs it for the bare comparison.

#include "benchsupport.h"

#include "data/datamodule1.h"
#include "data/datamodule2.h"
#include "data/session.h"
#include "kit/db/connection.h"
#include "kit/db/dberror.h"
#include "kit/db/memtable.h"
#include "kit/db/transaction.h"
#include "kit/ui/application.h"
#include "kit/ui/grid.h"
#include "kit/ui/msg.h"
#include "sales/forms/mavualisfaturaform.h"
#include "sales/forms/mavusatisfaturaform.h"
#include "sales/forms/salesopeners.h"
#include "sales/invoicesave.h"
#include "sales/purchasesave.h"
#include "stock/stockledger.h"

#include <QApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

kit::Connection *g_conn = nullptr;

// The lookup a typed code runs (the line rule's statement).
const QString Lookup = QStringLiteral("Select * from stok\nWhere STOK_KODU=:KEY\nORDER BY SN");

QStringList sampleCodes(kit::Connection &conn)
{
    QStringList codes;
    QSqlQuery q = conn.exec(QStringLiteral("SELECT STOK_KODU FROM stok ORDER BY SN LIMIT 200 OFFSET 50000"));
    while (q.next()) codes << q.value(0).toString();
    if (codes.isEmpty()) throw kit::DbError(QStringLiteral("no stock cards to type"));
    return codes;
}

// The editor opened new, as the menu opens it, with its layout file out of the user's folder.
Tmavusatisfaturafrm &editor()
{
    static Tmavusatisfaturafrm *f = [] {
        static QTemporaryDir home;
        qputenv("ARVELON_HOME", home.path().toUtf8());
        kit::Msg::setSink([](const kit::Msg::Record &r) {
            std::fprintf(stderr, "bench_sales: message: %s\n", qPrintable(r.text));
            return QMessageBox::Yes;
        });
        auto *dm = new TDataModule1;
        if (!dm->baglanti1.open(benchsupport::serverParams()))
            throw kit::DbError(QStringLiteral("cannot connect: ") + dm->baglanti1.lastError());
        new TDataModule2;
        registerSalesOpeners();
        Tmavusatisfaturafrm *form = Tmavusatisfaturafrm::createNew();
        if (!form) throw kit::DbError(QStringLiteral("the editor did not open"));
        form->resize(1280, 800);
        form->show();
        return form;
    }();
    return *f;
}

void paint(Tmavusatisfaturafrm &f)
{
    QCoreApplication::processEvents();
    f.sfaturagrid->view()->viewport()->repaint();
}

// What the user does in a cell: the grid writes the text and posts it.
void typeCell(Tmavusatisfaturafrm &f, int row, const char *field, const QString &text)
{
    kit::GridModel *model = f.sfaturagrid->model();
    model->setData(model->index(f.sfaturagrid->lineOfDatasetRow(row), model->columnOf(QString::fromLatin1(field))),
                   text, Qt::EditRole);
}

// A new invoice of `count` lines in lira and dollars, computed.
void fillInvoice(Tmavusatisfaturafrm &f, int count)
{
    f.cxButton3Click();
    kit::Dataset &h = *DataModule2->faturaust;
    h.edit();
    h.fieldByName(QStringLiteral("DOLAR_KUR")).setValue(QVariant::fromValue(kit::Money(32)));
    h.post();
    kit::Dataset &l = *DataModule2->faturahafiza;
    for (int i = 0; i < count; ++i) {
        l.append();
        l.fieldByName(QStringLiteral("STOKKODU")).setValue(QStringLiteral("K%1").arg(i));
        l.fieldByName(QStringLiteral("PARA_BIRIMI")).setValue(i % 3 ? QStringLiteral("TL") : QStringLiteral("Dolar"));
        l.fieldByName(QStringLiteral("BIRIMFIYATI")).setValue(QVariant::fromValue(kit::Money(10 + i % 90)));
        l.fieldByName(QStringLiteral("MIKTAR")).setValue(QVariant::fromValue(kit::Money(1 + i % 4)));
        l.fieldByName(QStringLiteral("KDV")).setValue(QVariant::fromValue(kit::Money(20)));
        l.fieldByName(QStringLiteral("ISK1")).setValue(QVariant::fromValue(kit::Money(i % 10)));
        l.post();
    }
    f.RzToolbarButton2Click();
    paint(f);
}

void typedCode(benchmark::State &state)
{
    Tmavusatisfaturafrm &f = editor();
    const QStringList codes = sampleCodes(*g_conn);
    f.cxButton3Click();
    kit::Dataset &l = *DataModule2->faturahafiza;
    l.append();
    l.post();
    int i = 0;
    for (auto _ : state) {
        typeCell(f, 0, "STOKKODU", codes[i++ % codes.size()]);
        benchmark::DoNotOptimize(DataModule2->faturaust->fieldByName(QStringLiteral("GENELTOPLAM")).asMoney());
    }
}

void typedCodeBare(benchmark::State &state)
{
    const QStringList codes = sampleCodes(*g_conn);
    const auto prepared = kit::sqltext::preparePlaceholders(Lookup);
    QSqlQuery q(g_conn->database());
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!q.prepare(prepared.text)) throw kit::DbError(q.lastError().text());
    int i = 0;
    for (auto _ : state) {
        q.bindValue(0, codes[i++ % codes.size()]);
        if (!q.exec()) throw kit::DbError(q.lastError().text());
        benchmark::DoNotOptimize(q.next());
    }
}

// A quantity typed on line 250 of 500: the line, the totals, the grid painted.
void cellEdit500(benchmark::State &state)
{
    Tmavusatisfaturafrm &f = editor();
    fillInvoice(f, 500);
    int i = 0;
    for (auto _ : state) {
        typeCell(f, 250, "MIKTAR", QString::number(1 + i++ % 7));
        paint(f);
    }
}

void rateUpdate500(benchmark::State &state)
{
    Tmavusatisfaturafrm &f = editor();
    fillInvoice(f, 500);
    int i = 0;
    for (auto _ : state) {
        kit::Dataset &h = *DataModule2->faturaust;
        h.edit();
        h.fieldByName(QStringLiteral("DOLAR_KUR")).setValue(QVariant::fromValue(kit::Money(30 + i++ % 5)));
        h.post();
        f.RzToolbarButton2->click();
        paint(f);
    }
}

// ------------------------------------------------------------------ save and cancel

const QString Customer = QStringLiteral("SATIS5000");
const QString Box = QStringLiteral("BK1");
constexpr int InvoiceLines = 50;

const QString Supplier = QStringLiteral("ALIS5000");

// An account with 5,000 movements of `kind`, made the first time.
void ensureAccount(kit::Connection &conn, const QString &code, const QString &kind)
{
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM hesapkart WHERE HESAP_KODU = :K"), {code}).toInt() > 0) return;
    kit::Transaction tx(conn);
    conn.exec(QStringLiteral("INSERT INTO hesapkart (HESAP_KODU, HESAPREFNO, HESAP_ADI, VNO, SEHIR, ILCE) "
                             "VALUES (:K, :R, 'Bench Otomotiv', '1234567890', 'Ankara', 'Çankaya')"),
              {code, code});
    conn.exec(QStringLiteral("INSERT INTO hesaphareket (TARIH, ISLEMTURU, ISLEMNO, HESAP_KODU, HESAPREFNO, BORC, ALACAK, "
                             "BAKIYE, DURUM, YER) SELECT DATE('2024-01-01') + INTERVAL (seq % 700) DAY, :T, "
                             "CONCAT('B', seq), :K, :R, 100 + seq % 900, 0, 100 + seq % 900, 'B', :Y FROM seq_1_to_5000"),
              {kind, code, code, kind});
    tx.commit();
}

// The account with its 5,000 movements, the supplier with as many, the cash
// box, and 200,000 cost layers over the cards, made the first time.
void ensureSaveData(kit::Connection &conn)
{
    ensureAccount(conn, Customer, sales::SalesInvoiceKind);
    ensureAccount(conn, Supplier, stock::operation::PurchaseInvoice);
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM stokmaliyettablo")).toInt() < 200'000) {
        kit::Transaction tx(conn);
        conn.exec(QStringLiteral("INSERT INTO stokmaliyettablo (REFNO, TARIH, TURU, STOK_KODU, STOK_ADI, BIRIM_FIYATI, "
                                 "MIKTAR, MALIYETI, KALAN, GC) SELECT CONCAT('BL', seq), DATE('2024-01-01') + INTERVAL "
                                 "(seq % 700) DAY, 'Alış Faturası', s.STOK_KODU, s.STOK_ADI, 10 + seq % 90, 1 + seq % 5, "
                                 "(10 + seq % 90) * (1 + seq % 5), 1 + seq % 5, 'Giriş' FROM seq_1_to_200000 "
                                 "JOIN stok s ON s.SN = 1 + (seq * 7) % (SELECT MAX(SN) FROM stok)"));
        tx.commit();
    }
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM kasa WHERE KASA_NO = :K"), {Box}).toInt() == 0)
        conn.exec(QStringLiteral("INSERT INTO kasa (KASA_NO, KASAREFNO, KASA_ADI) VALUES (:K, :R, 'Bench Kasa')"), {Box, Box});
}

// The whole of an invoice paid in cash into the bench's box.
collections::InvoicePayment cashPayment(kit::Money total)
{
    collections::InvoicePayment cash;
    cash.kind = QStringLiteral("Nakit");
    cash.date = QDate::currentDate();
    cash.box = Box;
    cash.cash = total;
    cash.toBox = true;
    cash.fresh = true;
    return cash;
}

// A new plain invoice of 50 lines of different cards, as "Kaydet" gathers it, paid in cash.
sales::SaveRequest invoiceOf50(kit::Connection &conn)
{
    editor();
    static kit::MemTable retail(QStringLiteral("p_arsiv"),
                               {{QStringLiteral("FATURANO"), kit::FieldType::String, 30, {}},
                                {QStringLiteral("PERAKENDE_REFNO"), kit::FieldType::String, 15, {}}});
    if (!retail.isActive()) retail.open();
    DataModule2->startInvoice(TDataModule2::InvoiceKind::Sales);
    kit::Dataset &h = *DataModule2->faturaust;
    h.edit();
    h.fieldByName(QStringLiteral("HESAP_KODU")).setValue(Customer);
    h.fieldByName(QStringLiteral("HESAP_ADI")).setValue(QStringLiteral("Bench Otomotiv"));
    h.fieldByName(QStringLiteral("ODEME")).setValue(sales::ClosedInvoice);
    h.post();
    QSqlQuery cards = conn.exec(QStringLiteral("SELECT STOK_KODU, STOK_ADI FROM stok ORDER BY SN LIMIT 50 OFFSET 40000"));
    kit::Dataset &l = *DataModule2->faturahafiza;
    for (int i = 0; cards.next() && i < InvoiceLines; ++i) {
        l.append();
        l.fieldByName(QStringLiteral("STOKKODU")).setValue(cards.value(0).toString());
        l.fieldByName(QStringLiteral("STOKCINSI")).setValue(cards.value(1).toString());
        l.fieldByName(QStringLiteral("MIKTAR")).setValue(QVariant::fromValue(kit::Money(1 + i % 3)));
        l.fieldByName(QStringLiteral("BIRIMFIYATI")).setValue(QVariant::fromValue(kit::Money(100 + i)));
        l.fieldByName(QStringLiteral("KDV")).setValue(QVariant::fromValue(kit::Money(20)));
        l.fieldByName(QStringLiteral("PARA_BIRIMI")).setValue(QStringLiteral("TL"));
        DataModule2->recomputeInvoiceLine();
        l.post();
    }
    DataModule2->recomputeInvoiceTotals();
    sales::SaveRequest r = sales::gatherRequest(h, l, *DataModule2->faturaservis, retail, {},
                                                {QStringLiteral("TEMELFATURA"), QStringLiteral("false"),
                                                 QStringLiteral("SATIS"), QStringLiteral("10"), {}, QStringLiteral("0")});
    r.links.servis = QStringLiteral("0");
    r.shownAccount = Customer;
    r.payment = cashPayment(sales::rowMoney(r.header, "GENELTOPLAM"));
    return r;
}

sales::CancelRequest cancelOf(const sales::Saved &s)
{
    return {s.number, s.version, s.eId, Customer, Box, {}, QStringLiteral("bench")};
}

// The bare session and the statements each case sent, kept for the runs.
std::unique_ptr<benchsupport::BareSession> g_bare;

void bareRuns(benchmark::State &state, benchsupport::Figures &f)
{
    const auto runs = std::clamp<benchmark::IterationCount>(state.iterations(), 1, 10);
    for (benchmark::IterationCount i = 0; i < runs && !f.replay.isEmpty(); ++i) {
        const auto [server, session] = g_bare->run(f.replay);
        f.bareRuns.push_back(server);
        f.sessionRuns.push_back(session);
    }
}

void saveInvoice50(benchmark::State &state)
{
    kit::Connection &conn = DataModule1->baglanti1;
    const sales::SaveRequest r = invoiceOf50(conn);
    benchsupport::Figures &f = benchsupport::figures()["invoice/save_50_lines"];
    if (f.replay.isEmpty()) {
        // The statements of one save; the invoice then goes, so its number is free for the replays.
        sales::Saved s;
        f.replay = g_bare->capture([&] { s = sales::saveInvoice(conn, r); });
        f.statements = int(f.replay.size());
        sales::cancelInvoice(conn, cancelOf(s));
    }
    std::vector<sales::Saved> saved;
    for (auto _ : state) saved.push_back(sales::saveInvoice(conn, r));
    for (const sales::Saved &s : saved) sales::cancelInvoice(conn, cancelOf(s));
    bareRuns(state, f);
}

void cancelInvoice50(benchmark::State &state)
{
    kit::Connection &conn = DataModule1->baglanti1;
    const sales::SaveRequest r = invoiceOf50(conn);
    benchsupport::Figures &f = benchsupport::figures()["invoice/cancel_50_lines"];
    if (f.replay.isEmpty()) {
        // The statements of one cancel; the invoice is then stored again under
        // its number, so each replay finds its rows to delete.
        const sales::Saved s = sales::saveInvoice(conn, r);
        f.replay = g_bare->capture([&] { sales::cancelInvoice(conn, cancelOf(s)); });
        f.statements = int(f.replay.size());
        sales::SaveRequest again = r;
        again.typedNumber = s.number;
        again.eId = s.eId;
        sales::saveInvoice(conn, again);
    }
    for (auto _ : state) {
        state.PauseTiming();
        const sales::Saved s = sales::saveInvoice(conn, r);
        state.ResumeTiming();
        sales::cancelInvoice(conn, cancelOf(s));
    }
    bareRuns(state, f);
}


// ------------------------------------------------------------------ the purchase invoice

// The purchase editor opened new, as the menu opens it.
Tmavualisfaturafrm &purchaseEditor()
{
    static Tmavualisfaturafrm *f = [] {
        editor();   // the data modules and the registrations
        Tmavualisfaturafrm *form = Tmavualisfaturafrm::createNew();
        if (!form) throw kit::DbError(QStringLiteral("the purchase editor did not open"));
        form->resize(1280, 800);
        form->show();
        return form;
    }();
    return *f;
}

void purchaseTypedCode(benchmark::State &state)
{
    Tmavualisfaturafrm &f = purchaseEditor();
    const QStringList codes = sampleCodes(*g_conn);
    f.cxButton3Click();
    f.faturahafiza->append();
    f.faturahafiza->post();
    kit::GridModel *model = f.afaturagrid->model();
    const QModelIndex cell = model->index(0, model->columnOf(QStringLiteral("STOKKODU")));
    int i = 0;
    for (auto _ : state) {
        model->setData(cell, codes[i++ % codes.size()], Qt::EditRole);
        QCoreApplication::processEvents();   // the line is filled once the grid has stored the cell
        benchmark::DoNotOptimize(f.faturaust->fieldByName(QStringLiteral("GENELTOPLAM")).asMoney());
    }
}

// A purchase of 50 lines of different cards (every tenth in dollars, every
// fifth with a serial number), as "Kaydet" gathers it, paid in cash.
sales::purchase::Request purchaseOf50(kit::Connection &conn)
{
    using sales::purchase::Kind;
    static kit::MemTable header(QStringLiteral("faturaust"), sales::purchase::headerFields());
    static kit::MemTable lines(QStringLiteral("faturahafiza"), sales::purchase::lineFields(Kind::Goods));
    header.close();
    header.open();
    lines.close();
    lines.open();
    header.append();
    const auto set = [](kit::Dataset &d, const char *f, const QVariant &v) { d.fieldByName(QString::fromLatin1(f)).setValue(v); };
    set(header, "FATURANO", QStringLiteral("BENCH-A1"));
    set(header, "FATURATARIH", QDate::currentDate());
    set(header, "HESAP_KODU", Supplier);
    set(header, "HESAP_ADI", QStringLiteral("Bench Otomotiv"));
    set(header, "ODEME", sales::ClosedInvoice);
    set(header, "KDVDH", QStringLiteral("Hariç"));
    set(header, "DOLAR_KUR", QVariant::fromValue(kit::Money(32)));
    header.post();
    QSqlQuery cards = conn.exec(QStringLiteral("SELECT STOK_KODU, STOK_ADI FROM stok ORDER BY SN LIMIT 50 OFFSET 30000"));
    for (int i = 0; cards.next() && i < InvoiceLines; ++i) {
        lines.append();
        set(lines, "STOKKODU", cards.value(0).toString());
        set(lines, "STOKCINSI", cards.value(1).toString());
        set(lines, "MIKTAR", QVariant::fromValue(kit::Money(1 + i % 3)));
        set(lines, "BIRIMFIYATI", QVariant::fromValue(kit::Money(100 + i)));
        set(lines, "KDV", QVariant::fromValue(kit::Money(20)));
        set(lines, "ISK1", QVariant::fromValue(kit::Money(i % 10)));
        set(lines, "PARA_BIRIMI", i % 10 ? QStringLiteral("TL") : QStringLiteral("Dolar"));
        set(lines, "SERINO", i % 5 ? QString() : QStringLiteral("SR-%1").arg(i));
        sales::purchase::recomputeLine(lines, sales::purchase::headerRates(header));
        lines.post();
    }
    sales::purchase::recomputeTotals(header, lines);
    sales::purchase::Request r = sales::purchase::gather(Kind::Goods, header, lines);
    r.shownAccount = Supplier;
    r.shownBox = Box;
    r.payment = cashPayment(sales::rowMoney(r.header, "GENELTOPLAM"));
    return r;
}

// The cancel of a purchase saved new here: stored at version 0.
sales::purchase::Cancel purchaseCancel(const QString &number)
{
    return {sales::purchase::Kind::Goods, number, 0, Supplier, Box, {}};
}

void savePurchase50(benchmark::State &state)
{
    kit::Connection &conn = DataModule1->baglanti1;
    const sales::purchase::Request r = purchaseOf50(conn);
    benchsupport::Figures &f = benchsupport::figures()["purchase/save_50_lines"];
    if (f.replay.isEmpty()) {
        // The statements of one save; the invoice then goes, so its number is free for the replays.
        f.replay = g_bare->capture([&] { sales::purchase::save(conn, r); });
        f.statements = int(f.replay.size());
        sales::purchase::cancel(conn, purchaseCancel(r.number()));
    }
    // Each run a new invoice of its own number, as the clerk types them; all go afterwards.
    QStringList saved;
    for (auto _ : state) {
        sales::purchase::Request next = r;
        next.typedNumber = QStringLiteral("BENCH-A%1").arg(saved.size() + 2);
        sales::setRowValue(next.header, QStringLiteral("FATURANO"), next.typedNumber);
        saved << sales::purchase::save(conn, next).number;
    }
    for (const QString &n : saved) sales::purchase::cancel(conn, purchaseCancel(n));
    bareRuns(state, f);
}

void cancelPurchase50(benchmark::State &state)
{
    kit::Connection &conn = DataModule1->baglanti1;
    const sales::purchase::Request r = purchaseOf50(conn);
    benchsupport::Figures &f = benchsupport::figures()["purchase/cancel_50_lines"];
    if (f.replay.isEmpty()) {
        // The statements of one cancel.
        sales::purchase::save(conn, r);
        f.replay = g_bare->capture([&] { sales::purchase::cancel(conn, purchaseCancel(r.number())); });
        f.statements = int(f.replay.size());
    }
    // The invoice is stored when each run begins, and for the replays after them.
    sales::purchase::save(conn, r);
    for (auto _ : state) {
        sales::purchase::cancel(conn, purchaseCancel(r.number()));
        state.PauseTiming();
        sales::purchase::save(conn, r);
        state.ResumeTiming();
    }
    bareRuns(state, f);   // on the stored invoice, as the program's cancel met it
    sales::purchase::cancel(conn, purchaseCancel(r.number()));
}

} // namespace

int main(int argc, char **argv)
{
    bool printSql = false;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--print-client-sql") == 0) printSql = true;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static const QtMessageHandler qtDefault = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext &context, const QString &text) {
            if (!text.startsWith(QLatin1String("This plugin does not support"))) qtDefault(type, context, text);
        });
    benchmark::Initialize(&argc, argv);
    kit::Application app(argc, argv);

    kit::Connection conn(QStringLiteral("bench"));
    const QString why = benchsupport::unavailableReason(conn);
    if (!why.isEmpty()) {
        benchsupport::skip("bench_sales", why);
        return 0;
    }
    kit::Connection::setDefaultConnection(&conn);
    g_conn = &conn;

    if (printSql) {
        benchsupport::printClientScript("invoice/typed_code", Lookup, {sampleCodes(conn).first()});
        benchsupport::printClientScript("purchase/typed_code", Lookup, {sampleCodes(conn).first()});
        return 0;
    }
    try {
        const auto ms = [](benchmark::internal::Benchmark *b) {
            b->UseRealTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
        };
        ms(benchmark::RegisterBenchmark("invoice/typed_code", typedCode));
        ms(benchmark::RegisterBenchmark("invoice/typed_code_bare", typedCodeBare));
        ms(benchmark::RegisterBenchmark("invoice/cell_edit_500_lines", cellEdit500));
        ms(benchmark::RegisterBenchmark("invoice/rate_update_500_lines", rateUpdate500));
        ms(benchmark::RegisterBenchmark("purchase/typed_code", purchaseTypedCode));
        editor();
        ensureSaveData(DataModule1->baglanti1);
        session().userName = QStringLiteral("bench");
        g_bare = std::make_unique<benchsupport::BareSession>(benchsupport::serverParams(), DataModule1->baglanti1);
        ms(benchmark::RegisterBenchmark("invoice/save_50_lines", saveInvoice50));
        ms(benchmark::RegisterBenchmark("invoice/cancel_50_lines", cancelInvoice50));
        ms(benchmark::RegisterBenchmark("purchase/save_50_lines", savePurchase50));
        ms(benchmark::RegisterBenchmark("purchase/cancel_50_lines", cancelPurchase50));
        benchsupport::TableReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        g_bare.reset();
        for (auto &[name, f] : benchsupport::figures()) {
            f.bareMs = benchsupport::median(f.bareRuns);
            f.sessionMs = benchsupport::median(f.sessionRuns);
        }
        std::vector<benchsupport::Case> shown;
        for (const char *name : {"invoice/save_50_lines", "invoice/cancel_50_lines", "purchase/save_50_lines",
                                 "purchase/cancel_50_lines"})
            shown.push_back({name, {}});
        benchsupport::printTable(shown);
    } catch (const kit::DbError &e) {
        std::fprintf(stderr, "bench_sales: %s\n%s\n", qPrintable(e.message()), qPrintable(e.statement().left(300)));
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}
