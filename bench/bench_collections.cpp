// Collections on a seeded period database: saving a collection in cash and
// by card (number drawn, three rows, account, box and bank recomputed, in one
// transaction), the date-range statement with its carry-over of an account
// with 5,000 movements, and the transfer list of 50,000 transfers opened and
// searched as the user waits for it (rows read and painted). Each case stands
// beside its bare statements (see benchsupport.h).
//
// The account's movements, the transfers and a cash box and bank account are
// added the first time. Needs a database filled by bench_seed
// (scripts/bench.sh collections does it all); skips with a message otherwise.

#include "benchsupport.h"

#include "collections/forms/virmanlisteform.h"
#include "collections/moneyposting.h"
#include "collections/movements.h"
#include "collections/statement.h"
#include "collections/transfers.h"
#include "data/datamodule1.h"
#include "data/datamodule2.h"
#include "kit/db/connection.h"
#include "kit/db/dberror.h"
#include "kit/db/sqlquery.h"
#include "kit/db/transaction.h"
#include "kit/ui/application.h"
#include "kit/ui/buttonedit.h"
#include "kit/ui/grid.h"
#include "kit/ui/msg.h"

#include <QApplication>
#include <QTableView>
#include <QTemporaryDir>

#include <memory>

using benchsupport::Case;
using benchsupport::Runner;

namespace {

const QString Account = QStringLiteral("TAH-BENCH");
const QString Box = QStringLiteral("KBENCH");
const QString Bank = QStringLiteral("BBENCH");
constexpr int Movements = 5000;
constexpr int Transfers = 50000;

// Rows inserted in batches of `batch`, each row's values from `row(i)`.
void insertRows(kit::Connection &conn, const QString &head, int columns, int from, int to,
                const std::function<QVariantList(int)> &row)
{
    kit::Transaction tx(conn);
    for (int i = from; i < to;) {
        QStringList rows;
        QVariantList values;
        for (int k = 0; k < 500 && i < to; ++k, ++i) {
            QStringList marks;
            for (int c = 0; c < columns; ++c) marks << QStringLiteral(":V%1_%2").arg(k).arg(c);
            rows << u'(' + marks.join(u',') + u')';
            values << row(i);
        }
        conn.exec(head + rows.join(u','), values);
    }
    tx.commit();
}

// The account with 5,000 movements over two years, the cards and the transfers.
void ensureData(kit::Connection &conn)
{
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM hesapkart WHERE HESAP_KODU = :K"), {Account}).toInt() == 0)
        conn.exec(QStringLiteral("INSERT INTO hesapkart (HESAP_KODU, HESAPREFNO, HESAP_ADI, DURUM) VALUES (:K, :K2, 'Ölçüm Tahsilat', 'Aktif')"),
                  {Account, Account});
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM kasa WHERE KASA_NO = :K"), {Box}).toInt() == 0)
        conn.exec(QStringLiteral("INSERT INTO kasa (KASA_NO, KASAREFNO, KASA_ADI) VALUES (:K, :K2, 'Ölçüm Kasası')"), {Box, Box});
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM banka WHERE BANKA_NO = :K"), {Bank}).toInt() == 0)
        conn.exec(QStringLiteral("INSERT INTO banka (BANKA_NO, BANKAREFNO, BANKA_ADI) VALUES (:K, :K2, 'Ölçüm Bankası')"), {Bank, Bank});
    const int have = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM hesaphareket WHERE HESAPREFNO = :R"), {Account}).toInt();
    insertRows(conn,
               QStringLiteral("INSERT INTO hesaphareket (TARIH, ISLEMTURU, ISLEMNO, HESAP_KODU, HESAPREFNO, BORC, ALACAK, "
                              "BAKIYE, DURUM, ACIKLAMA) VALUES "),
               10, have, Movements, [](int i) {
                   const bool debit = i % 3 != 0;
                   const QString amount = QString::number(50 + (i * 37) % 2000);
                   return QVariantList{QDate(2024, 1, 1).addDays(i % 730), debit ? QStringLiteral("Satış Faturası") : QStringLiteral("Tahsilat"),
                                       QStringLiteral("B%1").arg(i), Account, Account, debit ? amount : QStringLiteral("0"),
                                       debit ? QStringLiteral("0") : amount, debit ? amount : u'-' + amount,
                                       debit ? QStringLiteral("B") : QStringLiteral("A"), QStringLiteral("ölçüm")};
               });
    const int transfers = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM virman")).toInt();
    insertRows(conn,
               QStringLiteral("INSERT INTO virman (ISLEMNO, ISLEM_TARIH, ISLEM_SAAT, ISLEM_TURU, K_HESAPKODU, K_HESAPADI, "
                              "H_HESAPKODU, H_HESAPADI, TUTAR, ACIKLAMA, ISLEM, DEKONT, VIRMAN_TUR_NO) VALUES "),
               13, transfers, Transfers, [](int i) {
                   const bool accounts = i % 4 == 0;
                   return QVariantList{QStringLiteral("VB%1").arg(i, 7, 10, QLatin1Char('0')), QDate(2024, 1, 1).addDays(i % 700),
                                       QTime(9 + i % 8, i % 60), accounts ? QStringLiteral("Borç") : QString(),
                                       QStringLiteral("K%1").arg(i % 40), QStringLiteral("Kaynak Hesap %1 Şahin").arg(i % 900),
                                       QStringLiteral("H%1").arg(i % 40), QStringLiteral("Hedef Hesap %1 Güneş").arg(i % 700),
                                       QString::number(10 + i % 5000), QStringLiteral("aktarım"),
                                       accounts ? QStringLiteral("Cari") : QStringLiteral("Banka > Banka"),
                                       QStringLiteral("D%1").arg(i % 100), accounts ? 0 : 2};
               });
    collections::recomputeCardTotals(conn, Account, Box, Bank);
}

// A collection of 300 in cash and 120 by card on the account (committed:
// each run leaves its posting and draws its number).
class CollectionRunner : public Runner {
public:
    void once() override
    {
        collections::MoneyPosting p;
        p.kind = collections::PayKind::CashAndCard;
        p.date = QDate::currentDate();
        p.time = QTime::currentTime();
        p.accountCode = Account;
        p.accountName = QStringLiteral("Ölçüm Tahsilat");
        p.box = Box;
        p.boxName = QStringLiteral("Ölçüm Kasası");
        p.cash = kit::Money(300);
        p.bank = Bank;
        p.bankName = QStringLiteral("Ölçüm Bankası");
        p.bankAmount = kit::Money(120);
        p.note = QStringLiteral("ölçüm");
        collections::saveMoneyPosting(DataModule1->baglanti1, p);
    }
};

// The card's "Detaylı Ara" for March of the account's first year: the
// carry-over and the movements of the month.
class StatementRunner : public Runner {
public:
    void once() override
    {
        m_carry = collections::openStatement(DataModule1->baglanti1, *DataModule1->sqlhesaphareket, Account,
                                             QDate(2024, 3, 1), QDate(2024, 3, 31));
    }
    double rows() const override { return DataModule1->sqlhesaphareket->recordCount(); }

private:
    kit::Money m_carry;
};

// The transfer list as the menu opens it: every transfer read into the
// shared list and painted in the list's grid; or searched with "Bul".
class TransferListRunner : public Runner {
public:
    explicit TransferListRunner(QString search) : m_search(std::move(search))
    {
        m_list = std::make_unique<Tvirmanlistefrm>();
        m_list->setAttribute(Qt::WA_DeleteOnClose, false);
        m_list->setWindowState(Qt::WindowNoState);
        m_list->resize(1280, 800);
        m_list->show();
    }
    void once() override
    {
        if (m_search.isEmpty()) {
            mainsearch::run(*DataModule1->sqlliste, collections::allTransfers());
        } else {
            m_list->cxButtonEdit1->setText(m_search);
            m_list->cxButtonEdit1PropertiesButtonClick();
        }
        QCoreApplication::processEvents();
        m_list->cxGrid1DBTableView1->view()->viewport()->repaint();
    }
    double rows() const override { return DataModule1->sqlliste->recordCount(); }

private:
    QString m_search;
    std::unique_ptr<Tvirmanlistefrm> m_list;
};

template <class R, class... A> std::function<std::unique_ptr<Runner>()> make(A... args)
{
    return [=] { return std::unique_ptr<Runner>(new R(args...)); };
}

std::vector<Case> cases()
{
    return {
        {"collection/save_cash_and_card", make<CollectionRunner>()},
        {"statement/month_of_5000", make<StatementRunner>()},
        {"transfers/list_50000", make<TransferListRunner>(QString()), true},
        {"transfers/search_name", make<TransferListRunner>(QStringLiteral("Hesap 12 Güneş"))},
    };
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    benchsupport::hideOffscreenNotices();
    kit::Application app(argc, argv);
    QTemporaryDir home;
    qputenv("ARVELON_HOME", home.path().toUtf8());
    auto *dm = new TDataModule1;
    const QString why = benchsupport::unavailableReason(dm->baglanti1);
    if (!why.isEmpty()) {
        benchsupport::skip("bench_collections", why);
        return 0;
    }
    kit::Connection::setDefaultConnection(&dm->baglanti1);
    new TDataModule2;
    kit::Msg::setSink([](const kit::Msg::Record &r) {
        std::fprintf(stderr, "bench_collections: message: %s\n", qPrintable(r.text));
        return QMessageBox::No;
    });
    int rc = 0;
    try {
        ensureData(dm->baglanti1);
        rc = benchsupport::runCases(argc, argv, dm->baglanti1, cases());
    } catch (const kit::DbError &e) {
        std::fprintf(stderr, "bench_collections: %s\n%s\n", qPrintable(e.message()), qPrintable(e.statement().left(300)));
        rc = 1;
    }
    delete DataModule2;
    delete dm;
    return rc;
}
