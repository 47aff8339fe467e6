// The customer list print to PDF on a seeded period database: the shipped
// musteriliste.fr3 over 1,000 and over 50,000 customers, the way the main
// window prints it (customers by name, the company's letterhead). Beside the
// time each case reports, in MB:
//   dataset_MB  what the customer rows take once loaded;
//   print_MB    the peak the print adds on top of them (prepare and write
//               the PDF), from the kernel's high-water mark of the process;
//   peak_MB     the process's whole peak during the print less the rows:
//               the figure to compare between the two sizes.
//
// Needs a database filled by bench_seed with at least 50,000 customers
// (scripts/bench.sh mainwindow seeds one); skips with a message otherwise.

#include "benchsupport.h"

#include "kit/db/connection.h"
#include "kit/db/sqlquery.h"
#include "kit/report/report.h"
#include "kit/report/resolver.h"
#include "kit/ui/application.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>

#include <malloc.h>

namespace {

kit::Connection *g_conn = nullptr;
QString g_folder;

// A "VmRSS:" or "VmHWM:" line of /proc/self/status, in MB.
double statusMb(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(qsizetype(qstrlen(key))).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

// The resident size now, after handing freed memory back to the system.
double residentMb()
{
    malloc_trim(0);
    return statusMb("VmRSS:");
}

// From here on the high-water mark counts from the resident size now.
void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

// The print as the main window makes it: its customer query and the company row.
struct CustomerListPrint {
    kit::SqlQuery customers{g_conn, QStringLiteral("sqlhesap"),
                            QStringLiteral("select * from hesapkart ORDER BY HESAP_ADI LIMIT :N")};
    kit::SqlQuery company{g_conn, QStringLiteral("sirket"), QStringLiteral("select * from sirket")};

    explicit CustomerListPrint(int rows)
    {
        customers.setParam(QStringLiteral("N"), rows);
        customers.open();
        company.open();
    }
    void toPdf(kit::report::Report &r, const QString &path)
    {
        r.setDataset(QStringLiteral("musteri"), &customers);
        r.setDataset(QStringLiteral("carisirketdata"), &company);
        r.loadFromFile(kit::report::resolveTemplate(QString(), QStringLiteral("musteriliste.fr3")),
                       kit::report::Report::MissingFile::Throw);
        r.exportPdf(path);
    }
};

void customerListToPdf(benchmark::State &state)
{
    const int rows = int(state.range(0));
    const double empty = residentMb();
    CustomerListPrint print(rows);
    if (print.customers.recordCount() < rows) {
        state.SkipWithError("the database has fewer customers than the case prints: seed it with bench_seed");
        return;
    }
    const double loaded = residentMb();
    const QString pdf = QDir(g_folder).filePath(QStringLiteral("musteriliste.pdf"));
    double printMb = 0, peakMb = 0;
    int pages = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const double before = residentMb();
        resetPeak();
        state.ResumeTiming();
        {
            kit::report::Report r;
            print.toPdf(r, pdf);
            pages = r.preparedReport().pageCount();
        }
        state.PauseTiming();
        const double high = statusMb("VmHWM:");
        printMb = std::max(printMb, high - before);
        peakMb = std::max(peakMb, high - (loaded - empty));
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
    state.counters["pages"] = pages;
    state.counters["dataset_MB"] = loaded - empty;
    state.counters["print_MB"] = printMb;
    state.counters["peak_MB"] = peakMb;
    state.counters["pdf_MB"] = double(QFileInfo(pdf).size()) / (1024 * 1024);
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    kit::Application app(argc, argv);

    kit::Connection conn(QStringLiteral("bench"));
    const QString why = benchsupport::unavailableReason(conn);
    if (!why.isEmpty()) {
        benchsupport::skip("bench_report", why);
        return 0;
    }
    kit::Connection::setDefaultConnection(&conn);
    g_conn = &conn;
    QTemporaryDir folder;
    g_folder = folder.path();
    {
        // Fonts and the PDF writer are set up once per process: not part of any case.
        CustomerListPrint warmUp(10);
        kit::report::Report r;
        warmUp.toPdf(r, QDir(g_folder).filePath(QStringLiteral("warmup.pdf")));
    }
    benchmark::RegisterBenchmark("print/customer_list_pdf", customerListToPdf)
        ->Arg(1'000)
        ->Arg(50'000)
        ->Iterations(3)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
