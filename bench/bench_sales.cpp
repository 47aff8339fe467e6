// The sales invoice editor on a seeded period database (100,000 stock
// cards): a stock code typed into a line, filled from its card and computed
// with the invoice's totals, beside the bare lookup statement; a cell edited
// on a 500-line invoice (the line and the totals recomputed, the grid
// repainted); "Kur Güncelle" over the same 500 lines.
//
// Needs a database filled by bench_seed (scripts/bench.sh sales does it
// all); skips with a message otherwise. --print-client-sql prints the
// lookup as the mariadb client runs it for the bare comparison.

#include "benchsupport.h"

#include "data/datamodule1.h"
#include "data/datamodule2.h"
#include "kit/db/connection.h"
#include "kit/db/dberror.h"
#include "kit/ui/grid.h"
#include "kit/ui/msg.h"
#include "sales/mavusatisfaturaform.h"
#include "sales/salesopeners.h"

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
    QApplication app(argc, argv);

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
        benchmark::RunSpecifiedBenchmarks();
    } catch (const kit::DbError &e) {
        std::fprintf(stderr, "bench_sales: %s\n%s\n", qPrintable(e.message()), qPrintable(e.statement().left(300)));
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}
