// The invoice list, the reopening of an invoice and the stock cost report on
// a period database holding 50,000 invoices (one of them with 200 lines),
// 100,000 stock cards and 200,000 cost layers, each beside the server's own
// time for what the program sent (see benchsupport.h). The invoices and the
// layers are added here to the database bench_seed filled, once.
#include "benchsupport.h"

#include "data/datamodule1.h"
#include "data/datamodule2.h"
#include "kit/db/connection.h"
#include "kit/db/dberror.h"
#include "kit/db/memtable.h"
#include "kit/db/sqlquery.h"
#include "kit/ui/application.h"
#include "kit/ui/msg.h"
#include "sales/forms/mavufaturalisteform.h"
#include "sales/invoicereopen.h"
#include "stock/fifocost.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <memory>

using benchsupport::Case;
using benchsupport::Runner;

namespace {

// main seeds through one connection, conn, and hands runCases a table of factories; the runners
// they build send their own reads through DataModule1's connection instead. invoiceList() creates
// both data modules and the single list window at its first call, so a runner must call it before
// touching DataModule1 or DataModule2. The two list runners share that window, and with it its
// control settings and its rows. Seeding comes first, because the runners only read what is
// already in the tables.
constexpr int Invoices = 50000;
constexpr int LongInvoiceLines = 200;
constexpr int Layers = 200000;
const QString LongInvoice = QStringLiteral("BENCH-200");

void seed(kit::Connection &conn)
{
    // Anything short of the full count is wiped and filled again, so a partial table is never
    // topped up. The sequence name in the INSERT repeats the number: raising Invoices alone would
    // leave the count short and refill on each run.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM fatura_ust")).toInt() < Invoices) {
        std::fprintf(stderr, "bench_invoices: adding %d invoices ...\n", Invoices);
        conn.exec(QStringLiteral("DELETE FROM fatura_ust"));
        // GENELTOPLAM stays TOPLAMTUTAR - ISKTUTAR + KDVTUTAR: seq 7 gives 1007 - 10 + 200 = 1197.
        conn.exec(QStringLiteral(
            "INSERT INTO fatura_ust (FATURANO, REFNO, TURU, FATURATARIH, HESAP_KODU, HESAP_ADI, ADRES, ODEME, "
            "TOPLAMTUTAR, ISKTUTAR, KDVTUTAR, GENELTOPLAM, SERVIS) "
            "SELECT CONCAT('SF', LPAD(seq, 8, '0')), CONCAT('SF', LPAD(seq, 8, '0')), "
            "ELT(1 + seq % 4, 'Satış Faturası', 'Alış Faturası', 'Garanti Faturası', 'Hizmet Faturası'), "
            "DATE_ADD('2020-01-01', INTERVAL seq % 2000 DAY), CONCAT('M', seq % 2000), "
            "CONCAT(ELT(1 + seq % 3, 'Yılmaz ', 'Kaya ', 'Demir '), ELT(1 + seq % 2, 'Otomotiv', 'Kaporta'), ' ', seq % 2000), "
            "'İstanbul', 'Açık Fatura', 1000 + seq % 500, 10, 200, 1190 + seq % 500, '0' FROM seq_1_to_50000"));
        // An existing header is renamed, not added, so the count stays at exactly 50,000 and the
        // next run skips this block. Row 4 is already a sales invoice, since 4 % 4 = 0 picks the
        // first name in ELT.
        conn.exec(QStringLiteral("UPDATE fatura_ust SET FATURANO = :F, REFNO = :F2, TURU = 'Satış Faturası' "
                                 "WHERE FATURANO = 'SF00000004'"),
                  {LongInvoice, LongInvoice});
        // Lines left from an earlier fill would otherwise add to the 200 inserted next.
        conn.exec(QStringLiteral("DELETE FROM fatura_alt WHERE FATURANO = :F"), {LongInvoice});
        conn.exec(QStringLiteral(
                      "INSERT INTO fatura_alt (FATURANO, REFNO, FATURA_CINSI, STOKKODU, STOKCINSI, MIKTAR, BIRIMFIYATI, "
                      "KDV, PARA_BIRIMI, TOPLAMTUTARYTL, KDVTUTARIYTL, SATIRTOPLAMIYTL, BIRIMI) "
                      "SELECT :F, :F2, 'Satış Faturası', CONCAT('STK', LPAD(seq, 7, '0')), 'Fren Balatası', 2, 50, 20, "
                      "'TL', 100, 20, 120, 'Adet' FROM seq_1_to_200"),
                  {LongInvoice, LongInvoice});
    }
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM stokmaliyettablo")).toInt() < Layers) {
        std::fprintf(stderr, "bench_invoices: adding %d cost layers ...\n", Layers);
        conn.exec(QStringLiteral("DELETE FROM stokmaliyettablo"));
        // Two layers per card of the first 100,000, on two dates.
        conn.exec(QStringLiteral(
            "INSERT INTO stokmaliyettablo (REFNO, TARIH, TURU, STOK_KODU, STOK_ADI, MARKA, MODEL, BIRIM_FIYATI, GC, "
            "MIKTAR, MALIYETI, KALAN) "
            "SELECT CONCAT('A', seq), DATE_ADD('2024-01-01', INTERVAL seq % 700 DAY), 'Alış Faturası', s.STOK_KODU, "
            "s.STOK_ADI, s.MARKA, s.MODEL, 10 + seq % 90, 'Giriş', 5 + seq % 10, 0, 5 + seq % 10 "
            "FROM seq_1_to_200000 JOIN stok s ON s.SN = 1 + (seq - 1) DIV 2"));
    }
}

// One invoice list, made once on a data module of its own.
Tmavufaturalistefrm &invoiceList()
{
    // A throw in the initialiser leaves the static unset, so a later call would run it again. The
    // connection is opened before the second module and the form are made.
    static Tmavufaturalistefrm *list = [] {
        auto *dm = new TDataModule1;
        if (!dm->baglanti1.open(benchsupport::serverParams()))
            throw kit::DbError(QStringLiteral("cannot connect: ") + dm->baglanti1.lastError());
        new TDataModule2;
        auto *f = new Tmavufaturalistefrm;
        f->resize(1280, 800);
        return f;
    }();
    return *list;
}

// "Tüm Faturalar": every invoice, into the list's own rows.
class AllInvoicesRunner : public Runner {
public:
    // click() emits clicked even when the button is already checked, so repeated runs keep
    // triggering it; setChecked would not.
    void once() override { m_list.RzRadioButton4->click(); }
    double rows() const override { return m_list.sqlfatura->recordCount(); }

private:
    Tmavufaturalistefrm &m_list = invoiceList();
};

// "  Bul  " on the customer name, "içeren".
class SearchRunner : public Runner {
public:
    SearchRunner()
    {
        // setChecked selects without emitting clicked; the search itself is left to once().
        m_list.RzRadioButton4->setChecked(true);
        m_list.cxComboBox1->setCurrentIndex(2);
        m_list.RzRadioButton7->setChecked(true);
        // Odd seq values carry "Kaporta", followed by seq % 2000. The matching endings are 19, the
        // five odd numbers from 191 to 199 and the fifty from 1901 to 1999: 56 endings, 25 times
        // each, or 1,400 invoices.
        m_list.cxTextEdit1->setText(QStringLiteral("Kaporta 19"));
    }
    void once() override { m_list.cxButton1->click(); }
    double rows() const override { return m_list.sqlfatura->recordCount(); }

private:
    Tmavufaturalistefrm &m_list = invoiceList();
};

// The 200-line invoice's header and lines into the editor's buffers.
class ReopenRunner : public Runner {
public:
    ReopenRunner()
    {
        // Called only for the data modules it creates; the next line already needs DataModule1
        // connected.
        invoiceList();
        // Read once per runner, so once() repeats only the filling of the buffers.
        m_row = sales::readInvoiceRow(DataModule1->baglanti1, LongInvoice, QStringLiteral("Satış Faturası"));
    }
    void once() override
    {
        sales::fillBuffers(DataModule1->baglanti1, sales::ReopenKind::Sales, m_row, *DataModule2->faturaust,
                           *DataModule2->faturahafiza);
    }
    double rows() const override { return DataModule2->faturahafiza->recordCount(); }

private:
    sales::InvoiceRow m_row;
};

// The whole cost report: two ordered reads, the layers consumed in memory.
class CostReportRunner : public Runner {
public:
    // The report needs DataModule1's open connection, not the window.
    CostReportRunner() { invoiceList(); }
    void once() override { m_rows = stock::fifo::costReport(DataModule1->baglanti1).size(); }
    double rows() const override { return double(m_rows); }

private:
    size_t m_rows = 0;
};

template <class R> std::function<std::unique_ptr<Runner>()> make()
{
    // The runner is built when the factory is called, not when the case table is written.
    return [] { return std::unique_ptr<Runner>(new R); };
}

} // namespace

int main(int argc, char **argv)
{
    // Must precede the application object, which picks its platform plugin when constructed; a
    // value set by the user is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    benchsupport::hideOffscreenNotices();
    kit::Application app(argc, argv);
    kit::Connection conn(QStringLiteral("bench"));
    const QString why = benchsupport::unavailableReason(conn);
    if (!why.isEmpty()) {
        benchsupport::skip("bench_invoices", why);
        return 0;
    }
    kit::Connection::setDefaultConnection(&conn);
    QTemporaryDir home;
    // Set before any case can create the list form. The directory is removed when home goes out of
    // scope, so home has to outlive the cases.
    qputenv("ARVELON_HOME", home.path().toUtf8());
    // Messages go to stderr and are answered No, so no dialog waits for a user during a run.
    kit::Msg::setSink([](const kit::Msg::Record &r) {
        std::fprintf(stderr, "bench_invoices: message: %s\n", qPrintable(r.text));
        return QMessageBox::No;
    });
    try {
        seed(conn);
        return benchsupport::runCases(argc, argv, conn,
                                      {{"list/all_invoices", make<AllInvoicesRunner>(), true},
                                       {"list/search_name_contains", make<SearchRunner>()},
                                       {"reopen/200_lines", make<ReopenRunner>()},
                                       {"fifo/report", make<CostReportRunner>(), true}});
    } catch (const kit::DbError &e) {
        std::fprintf(stderr, "bench_invoices: %s\n%s\n", qPrintable(e.message()), qPrintable(e.statement().left(300)));
        return 1;
    }
}
