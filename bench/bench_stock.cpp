// Stock on a seeded period database: the part picker (opening it, each kind
// of search typed into it, every card of the "Tümü" group) and the stock list
// (opened from the menu, searched with "Bul") as the user waits for them,
// list read and painted in the grid; the movement list over the whole
// journal (the finder's code, a search at one keystroke, a month, "Listele"
// with no dates) and the transfer list (opened, a voucher opened to its
// lines); adding a part line to a service job (stock::PartLines::add),
// saving a stock movement voucher (stock::StockVouchers::save) and saving
// and cancelling a transfer of 50 lines (stock::BranchTransfers). Each case
// stands beside its bare statements (see benchsupport.h).
//
// Needs a database filled by bench_seed (scripts/bench.sh does it all);
// skips with a message otherwise.

#include "benchsupport.h"

#include "data/datamodule1.h"
#include "data/datamodule2.h"
#include "kit/db/connection.h"
#include "kit/db/dberror.h"
#include "kit/db/sqlquery.h"
#include "kit/ui/application.h"
#include "kit/ui/grid.h"
#include "kit/ui/msg.h"
#include "stock/branchtransfer.h"
#include "stock/forms/cihazhareketform.h"
#include "stock/forms/parcasecform.h"
#include "stock/forms/stoklisteform.h"
#include "stock/forms/transferlisteform.h"
#include "stock/movementlist.h"
#include "stock/partlines.h"
#include "stock/partpicker.h"
#include "stock/stockcount.h"
#include "stock/stocklistsearch.h"
#include "stock/stockreports.h"
#include "stock/stockvoucher.h"

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <memory>

using benchsupport::Case;
using benchsupport::Runner;

namespace {

kit::Connection *g_conn = nullptr;
const stock::Workstation Bench{QStringLiteral("admin"), QStringLiteral("BENCH-PC"), QStringLiteral("127.0.0.1")};

// ------------------------------------------------------------------ part picker

// The picker of a sales invoice, made, its list read, shown and painted.
std::unique_ptr<Tparcasecfrm> openPicker()
{
    auto f = std::make_unique<Tparcasecfrm>();
    f->prepare(stock::pickmode::SalesInvoice, {});
    f->resize(1280, 800);
    f->show();
    QCoreApplication::processEvents();
    // The group sums are taken after the first paint, then painted themselves.
    const QDeadlineTimer enough(10000);
    while (f->groupsPending() && !enough.hasExpired()) QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    return f;
}

class PickerOpenRunner : public Runner {
public:
    void once() override
    {
        m_form = openPicker();
        m_rows = m_form->sqlstok->recordCount();
        m_form.reset();
    }
    double rows() const override { return m_rows; }

private:
    std::unique_ptr<Tparcasecfrm> m_form;
    double m_rows = 0;
};

// A search as typed into the open picker, until the grid has painted it.
class PickerSearchRunner : public Runner {
public:
    PickerSearchRunner(stock::SearchField field, stock::Match match, QString text) : m_form(openPicker())
    {
        QRadioButton *buttons[] = {m_form->RadioButton1, m_form->RadioButton2, m_form->RadioButton3};
        m_form->cxComboBox1->setCurrentIndex(int(field));
        buttons[int(match)]->setChecked(true);
        m_form->cxTextEdit1->setText(text);
        QCoreApplication::processEvents();
    }
    void once() override
    {
        m_form->cxTextEdit1PropertiesChange();
        QCoreApplication::processEvents();
    }
    double rows() const override { return m_form->sqlstok->recordCount(); }

protected:
    std::unique_ptr<Tparcasecfrm> m_form;
};

// "Tümü", the last row of the group list, double-clicked: every card.
class PickerAllRunner : public Runner {
public:
    PickerAllRunner() : m_form(openPicker()) {}
    void once() override
    {
        m_form->hafizagrup->setRow(m_form->hafizagrup->recordCount() - 1);
        m_form->cxGrid2DBTableView1DblClick();
        QCoreApplication::processEvents();
    }
    double rows() const override { return m_form->sqlstok->recordCount(); }

private:
    std::unique_ptr<Tparcasecfrm> m_form;
};

// ------------------------------------------------------------------ stock list

// The program's first data module on a connection of its own, made once: the lists read through it.
void dataModule()
{
    static const bool made = [] {
        auto *dm = new TDataModule1;
        if (!dm->baglanti1.open(benchsupport::serverParams()))
            throw kit::DbError(QStringLiteral("cannot connect: ") + dm->baglanti1.lastError());
        return true;
    }();
    Q_UNUSED(made);
}

// The one stock list of the program, made once on the data module.
Tstoklistefrm &stockList()
{
    static Tstoklistefrm *list = [] {
        dataModule();
        auto *f = new Tstoklistefrm;
        f->resize(1280, 800);
        return f;
    }();
    return *list;
}

// "Stok Listesi" from the menu, from hidden, until its grid has painted every card.
class StockListOpenRunner : public Runner {
public:
    StockListOpenRunner() : m_list(stockList())
    {
        m_list.cxComboBox1->setCurrentIndex(0);
        m_list.cxTextEdit1->clear();
        m_list.cxButton1Click();
    }
    void once() override
    {
        m_list.hide();
        Tstoklistefrm::openFromMenu();
        QCoreApplication::processEvents();
    }
    double rows() const override { return m_list.sqlstok->recordCount(); }

private:
    Tstoklistefrm &m_list;
};

// A search typed into the shown list and sent with "Bul", until the grid has painted the rows.
class StockListSearchRunner : public Runner {
public:
    StockListSearchRunner(stocklist::Column column, QString text) : m_list(stockList())
    {
        Tstoklistefrm::openFromMenu();
        m_list.cxComboBox1->setCurrentIndex(int(column));
        m_list.cxTextEdit1->setText(text);
        QCoreApplication::processEvents();
    }
    void once() override
    {
        m_list.cxButton1Click();
        QCoreApplication::processEvents();
    }
    double rows() const override { return m_list.sqlstok->recordCount(); }

private:
    Tstoklistefrm &m_list;
};

// ------------------------------------------------------------------ movement list

// The movement list, shown; each run lists a statement as the finder, a
// keystroke or "Listele" does, until the grid has painted the rows and the
// footer has the totals of the whole result (they follow the painted rows).
class MovementListRunner : public Runner {
public:
    explicit MovementListRunner(mainsearch::Statement s) : m_statement(std::move(s))
    {
        dataModule();
        m_list = std::make_unique<Tcihazhareketfrm>();
        m_list->setDeleteOnClose(false);
        m_list->resize(1280, 800);
        m_list->show();
        QCoreApplication::processEvents();
    }
    void once() override
    {
        m_list->run(m_statement);
        QCoreApplication::processEvents();   // the rows painted, the totals asked for
        QCoreApplication::processEvents();
        m_list->cxGrid1->summaryText(QStringLiteral("TUTAR"));
    }
    double rows() const override { return m_list->sqlhareket->recordCount(); }

private:
    mainsearch::Statement m_statement;
    std::unique_ptr<Tcihazhareketfrm> m_list;
};

// ------------------------------------------------------------------ transfer list

std::unique_ptr<Ttransferlistefrm> openTransferList()
{
    dataModule();
    auto f = std::make_unique<Ttransferlistefrm>();
    f->setDeleteOnClose(false);
    f->resize(1280, 800);
    f->show();
    QCoreApplication::processEvents();
    // The vouchers are taken after the first paint, then painted themselves.
    const QDeadlineTimer enough(10000);
    while (f->paintWorkPending() && !enough.hasExpired()) QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    return f;
}

// The list opened: every voucher read and painted.
class TransferListRunner : public Runner {
public:
    void once() override
    {
        m_list = openTransferList();
        m_rows = m_list->sqltransfer->recordCount();
        m_list.reset();
    }
    double rows() const override { return m_rows; }

private:
    std::unique_ptr<Ttransferlistefrm> m_list;
    double m_rows = 0;
};

// A voucher opened to its lines (read then) and closed again.
class TransferExpandRunner : public Runner {
public:
    TransferExpandRunner() : m_list(openTransferList()) {}
    void once() override
    {
        const int row = m_next++ % 500;
        m_list->cxGrid1->setDetailExpanded(row, true);
        QCoreApplication::processEvents();
        m_rows = m_list->cxGrid1->detailGrid(row)->dataset()->recordCount();
        m_list->cxGrid1->setDetailExpanded(row, false);
    }
    double rows() const override { return m_rows; }

private:
    std::unique_ptr<Ttransferlistefrm> m_list;
    int m_next = 0;
    double m_rows = 0;
};

// ------------------------------------------------------------------ writers

// Open jobs to add lines to, and one part card, read once. The card has as
// many movements as a card has on average: the seeded movements crowd on the
// first cards, and the bare time replays one run's statements, so every run
// must do the same work on the same card for the two times to compare.
struct LineTargets {
    std::vector<stock::ServiceJob> jobs;
    stock::PartCard card;
};

const LineTargets &lineTargets()
{
    static const LineTargets t = [] {
        LineTargets x;
        QSqlQuery q = g_conn->exec(QStringLiteral("SELECT SERVISREFNO, GELIS_TARIHI, PLAKA_NO, TEKNISYEN, HESAP_KODU, HESAP_ADI "
                                                  "FROM serviskart WHERE SERVISDURUM = :D ORDER BY SN LIMIT 200"),
                                   {QStringLiteral("Açık")});
        while (q.next())
            x.jobs.push_back({q.value(0).toString(), q.value(1).toDate(), q.value(2).toString(), q.value(3).toString(),
                              q.value(4).toString(), q.value(5).toString()});
        const QVariant code = g_conn->scalar(
            QStringLiteral("SELECT h.STOK_KODU FROM stok_hareket AS h JOIN stok AS s ON s.STOK_KODU = h.STOK_KODU "
                           "WHERE s.ISLEM_KODU = :K GROUP BY h.STOK_KODU "
                           "HAVING COUNT(*) >= (SELECT COUNT(*) / COUNT(DISTINCT STOK_KODU) FROM stok_hareket) "
                           "ORDER BY COUNT(*), h.STOK_KODU LIMIT 1"),
            {QString(QLatin1String(""))});
        auto card = stock::PartLines(*g_conn).readCard(code.toString());
        if (x.jobs.empty() || !card) throw kit::DbError(QStringLiteral("no open jobs or part cards to add lines to"));
        x.card = *card;
        return x;
    }();
    return t;
}

// A part line added to an open job (committed: each run leaves its lines).
class PartLineRunner : public Runner {
public:
    void once() override
    {
        const LineTargets &t = lineTargets();
        const auto &job = t.jobs[m_next % t.jobs.size()];
        const auto &card = t.card;
        ++m_next;
        stock::PartLineInput in;
        in.name = card.name;
        in.quantity = kit::Money(1);
        in.price = card.salePrice;
        m_lines.add(job, card, in, Bench);
    }

private:
    stock::PartLines m_lines{*g_conn};
    size_t m_next = 0;
};

// A new stock movement voucher of one item, in and out in turn (committed:
// each run leaves its vouchers and draws their numbers).
class VoucherRunner : public Runner {
public:
    VoucherRunner()
    {
        if (auto item = m_vouchers.itemOfCard(lineTargets().card.code)) m_item = *item;
    }
    void once() override
    {
        stock::VoucherInput in;
        in.date = QDate::currentDate();
        in.staff = QStringLiteral("Usta");
        in.note = QStringLiteral("Sayım farkı");
        in.quantity = kit::Money(1);
        in.incoming = m_next++ % 2 == 0;
        in.item = m_item;
        m_vouchers.save(in, Bench);
    }

private:
    stock::StockVouchers m_vouchers{*g_conn};
    stock::VoucherItem m_item;
    size_t m_next = 0;
};

// A transfer of 50 lines of different cards: saved anew and cancelled again
// (each run draws a number), or one voucher rewritten over and over (its
// header, lines and movements replaced, a new kind each time).
class TransferRunner : public Runner {
public:
    explicit TransferRunner(bool cancel) : m_cancel(cancel)
    {
        QSqlQuery q = g_conn->exec(QStringLiteral("SELECT STOKREFNO, STOK_KODU, STOK_ADI, MARKA, MODEL, BIRIMI, BIRIMFIYAT, "
                                                  "MALIYET FROM stok WHERE ISLEM_KODU = :K ORDER BY SN LIMIT 50"),
                                   {QString(QLatin1String(""))});
        while (q.next()) {
            stock::TransferLine l;
            l.cardRef = q.value(0).toString();
            l.code = q.value(1).toString();
            l.name = q.value(2).toString();
            l.make = q.value(3).toString();
            l.model = q.value(4).toString();
            l.unit = q.value(5).toString();
            l.quantity = kit::Money(1 + int(m_lines.size() % 3));
            l.salePrice = kit::moneyFromVariant(q.value(6));
            l.cost = kit::moneyFromVariant(q.value(7));
            m_lines.push_back(l);
        }
    }
    void once() override
    {
        stock::TransferHeader h;
        h.date = QDate::currentDate();
        h.kind = stock::transferkind::all()[m_next++ % 3];
        h.staff = QStringLiteral("Usta");
        h.branchCode = QStringLiteral("İZM");
        h.branchName = QStringLiteral("İzmir Şubesi");
        if (m_cancel) {
            qint64 version = 0;
            const QString number = m_transfers.save(h, m_lines, Bench, {}, &version);
            m_transfers.cancel(number, version);
            return;
        }
        // A rewrite hands back the version its previous save returned, as the window does.
        h.version = m_version;
        if (m_number.isEmpty()) m_number = m_transfers.save(h, m_lines, Bench, {}, &m_version);
        else m_transfers.save(h, m_lines, Bench, m_number, &m_version);
    }

private:
    stock::BranchTransfers m_transfers{*g_conn};
    qint64 m_version = 0;
    std::vector<stock::TransferLine> m_lines;
    bool m_cancel;
    int m_next = 0;
    QString m_number;
};

// ------------------------------------------------------------------ stock count and inventory

// The count sheet filled afresh from every card.
class CountRefillRunner : public Runner {
public:
    void once() override { stock::StockCount(*g_conn).refill(); }
};

// A whole count approved: every card set to its counted quantity, its
// journal superseded, one count movement and one count line per card, the
// sheet filled again. A few cards carry a counted quantity.
class CountApproveRunner : public Runner {
public:
    CountApproveRunner()
    {
        stock::StockCount count(*g_conn);
        count.refill();
        QSqlQuery q = g_conn->exec(QStringLiteral("SELECT SN, STOK_KODU FROM sayimgecici ORDER BY SN LIMIT 100"));
        while (q.next()) count.setCount(q.value(0).toInt(), q.value(1).toString(), kit::Money(7));
    }
    void once() override
    {
        const QString number =
            stock::StockCount(*g_conn).approve({QDate::currentDate(), QTime::currentTime(), QStringLiteral("Bench")});
        // The header goes again, so the bare replay of a run can write its
        // number once more (the count number is unique).
        g_conn->exec(QStringLiteral("DELETE FROM sayimust WHERE REFNO = :R"), {number});
    }
};

// The inventory report over the journal's busiest year, every row read.
class InventoryYearRunner : public Runner {
public:
    InventoryYearRunner()
    {
        // The seeded year: the cases that save vouchers add a few movements dated today.
        const int year = g_conn->scalar(QStringLiteral("SELECT YEAR(TARIH) FROM stok_hareket GROUP BY YEAR(TARIH) "
                                                       "ORDER BY COUNT(*) DESC LIMIT 1"))
                             .toInt();
        m_first = QDate(year, 1, 1);
        m_last = QDate(year, 12, 31);
    }
    void once() override
    {
        const stock::ReportStatement st = stock::inventoryStatement(m_first, m_last);
        kit::SqlQuery q(g_conn, QStringLiteral("stoklistesi"), st.sql);
        for (auto it = st.values.cbegin(); it != st.values.cend(); ++it) q.setParam(it.key(), it.value());
        q.open();
        m_rows = q.recordCount();
    }
    double rows() const override { return m_rows; }

private:
    QDate m_first, m_last;
    int m_rows = 0;
};

template <class R, class... A> std::function<std::unique_ptr<Runner>()> make(A... args)
{
    return [=] { return std::unique_ptr<Runner>(new R(args...)); };
}

std::vector<Case> cases(kit::Connection &conn)
{
    using F = stock::SearchField;
    using M = stock::Match;
    using C = stocklist::Column;
    const auto search = [](const char *name, F field, M match, const char *text) {
        return Case{name, make<PickerSearchRunner>(field, match, QString::fromUtf8(text))};
    };
    const auto listSearch = [](const char *name, C column, const QString &text) {
        return Case{name, make<StockListSearchRunner>(column, text)};
    };
    // A barcode that exists; the description finds nothing but must look at every card.
    const QString barcode =
        conn.scalar(QStringLiteral("SELECT BARKOD FROM stok WHERE BARKOD <> '' ORDER BY SN LIMIT 1 OFFSET 5000")).toString();
    // The code with the most movements, and a month of the seeded year.
    const QString busiest = conn.scalar(QStringLiteral("SELECT STOK_KODU FROM stok_hareket GROUP BY STOK_KODU "
                                                       "ORDER BY COUNT(*) DESC LIMIT 1"))
                                .toString();
    const QDate march(conn.scalar(QStringLiteral("SELECT YEAR(TARIH) FROM stok_hareket GROUP BY YEAR(TARIH) "
                                                 "ORDER BY COUNT(*) DESC LIMIT 1"))
                          .toInt(),
                      3, 1);
    const auto movements = [](const char *name, const mainsearch::Statement &s, bool peak = false) {
        return Case{name, make<MovementListRunner>(s), peak};
    };
    using MC = movementlist::Column;
    using MM = mainsearch::Match;
    return {
        {"picker/open", make<PickerOpenRunner>()},
        search("picker/code_contains", F::Code, M::Contains, "STK0123"),
        search("picker/code_starts", F::Code, M::StartsWith, "STK0999"),
        search("picker/code_ends", F::Code, M::EndsWith, "77777"),
        search("picker/code_contains_every_card", F::Code, M::Contains, "STK"),
        search("picker/name_contains_common", F::Name, M::Contains, "Fren"),
        search("picker/name_contains_rare", F::Name, M::Contains, "Volan Honda"),
        search("picker/name_starts", F::Name, M::StartsWith, "Ön"),
        search("picker/make_starts", F::Make, M::StartsWith, "Bosch"),
        search("picker/make_contains", F::Make, M::Contains, "os"),
        search("picker/barcode", F::Barcode, M::Contains, "8693998047854"),
        search("picker/no_match", F::Name, M::Contains, "yok böyle"),
        {"picker/group_all", make<PickerAllRunner>(), true},
        {"stocklist/open", make<StockListOpenRunner>(), true},
        listSearch("stocklist/search_name_common", C::Name, QStringLiteral("Fren")),
        listSearch("stocklist/search_name_rare", C::Name, QStringLiteral("Volan Honda")),
        listSearch("stocklist/search_code", C::Code, QStringLiteral("STK0123")),
        listSearch("stocklist/search_make", C::Make, QStringLiteral("Bosch")),
        listSearch("stocklist/search_barcode", C::Barcode, barcode),
        listSearch("stocklist/search_description", C::Description, QStringLiteral("kampanya")),
        movements("movements/finder_code", movementlist::ofCode(busiest)),
        movements("movements/keystroke_name_starts", movementlist::search(MC::Name, MM::StartsWith, QStringLiteral("F"), busiest)),
        movements("movements/keystroke_name_contains", movementlist::search(MC::Name, MM::Contains, QStringLiteral("fren"), busiest)),
        movements("movements/keystroke_make_contains", movementlist::search(MC::Make, MM::Contains, QStringLiteral("bosch"), busiest)),
        movements("movements/month", movementlist::dates(march, march.addMonths(1).addDays(-1))),
        movements("movements/all", movementlist::dates({}, {}), true),
        {"transfers/list_open", make<TransferListRunner>(), true},
        {"transfers/expand", make<TransferExpandRunner>()},
        {"partline/add", make<PartLineRunner>()},
        {"voucher/save", make<VoucherRunner>()},
        {"transfer/rewrite_50_lines", make<TransferRunner>(false)},
        {"transfer/save_and_cancel_50_lines", make<TransferRunner>(true)},
        {"count/refill", make<CountRefillRunner>()},
        {"count/approve", make<CountApproveRunner>()},
        {"inventory/year", make<InventoryYearRunner>(), true},
    };
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    benchsupport::hideOffscreenNotices();
    kit::Application app(argc, argv);
    kit::Connection conn(QStringLiteral("bench"));
    const QString why = benchsupport::unavailableReason(conn);
    if (!why.isEmpty()) {
        benchsupport::skip("bench_stock", why);
        return 0;
    }
    kit::Connection::setDefaultConnection(&conn);
    g_conn = &conn;
    QTemporaryDir home;   // the picker and the stock list keep their grid layouts there
    qputenv("ARVELON_HOME", home.path().toUtf8());
    // A message would wait for a click: say it and go on.
    kit::Msg::setSink([](const kit::Msg::Record &r) {
        std::fprintf(stderr, "bench_stock: message: %s\n", qPrintable(r.text));
        return QMessageBox::No;
    });
    TDataModule2 dm2;
    try {
        return benchsupport::runCases(argc, argv, conn, cases(conn));
    } catch (const kit::DbError &e) {
        std::fprintf(stderr, "bench_stock: %s\n%s\n", qPrintable(e.message()), qPrintable(e.statement().left(300)));
        return 1;
    }
}
