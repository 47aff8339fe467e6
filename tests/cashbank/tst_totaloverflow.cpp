// A stored total never goes beyond what the program can read back: a posting
// that would take a cash box, a bank account, an account or a stock card past
// Money's range is refused whole, naming the card, and the card's totals stay
// as they were (and readable); up to the limit everything is accepted.
#include "cashbank/postings.h"
#include "kit/db/connection.h"
#include "kit/db/dberror.h"
#include "kit/db/retry.h"
#include "kit/text/money.h"
#include "stock/stockledger.h"
#include "support/testdb.h"

#include <QApplication>
#include <QTest>

using kit::Money;
using namespace cashbank;

namespace {

const QString Card = QStringLiteral("K-1");

// The three totals of the card as stored, read as Money (which throws for a
// value beyond its range).
Totals storedOf(kit::Connection &conn, const QString &kind)
{
    if (kind == u"cash") return storedCashBoxTotals(conn, Card);
    if (kind == u"bank") return storedBankTotals(conn, Card);
    if (kind == u"account") return storedAccountTotals(conn, Card);
    const stock::StockTotals s = stock::StockLedger(conn).storedTotals(Card);
    return {s.in, s.out, s.balance};
}

int journalRows(kit::Connection &conn, const QString &kind)
{
    const char *sql = kind == u"cash"      ? "SELECT COUNT(*) FROM kasahareket"
                      : kind == u"bank"    ? "SELECT COUNT(*) FROM bankahareket"
                      : kind == u"account" ? "SELECT COUNT(*) FROM hesaphareket"
                                           : "SELECT COUNT(*) FROM stok_hareket";
    return conn.scalar(QString::fromLatin1(sql)).toInt();
}

// One posting of `amount` on the card, in (or charged) or out (credited), as a
// whole save: its own transaction, ending with the recompute.
void postOne(kit::Connection &conn, const QString &kind, bool in, Money amount)
{
    kit::runInTransaction(conn, [&] {
        Postings p(conn);
        if (kind == u"cash" || kind == u"bank") {
            MoneyMovement m;
            m.card = Card;
            m.direction = in ? Direction::In : Direction::Out;
            m.amount = amount;
            m.setOperation(in ? operation::CashCollection : operation::CashPayment);
            m.payment = payment::Cash;
            kind == u"cash" ? p.post(CashRow{m}) : p.post(BankRow{m});
        } else if (kind == u"account") {
            AccountRow a;
            a.accountCode = Card;
            a.side = in ? Side::Debit : Side::Credit;
            a.amount = amount;
            a.family = ledger::family::DebitNote;
            a.number = QStringLiteral("H1");
            p.post(a);
        } else {
            stock::StockMovement m;
            m.date = QDate(2026, 3, 14);
            m.refNo = QStringLiteral("STK1");
            m.kind = in ? stock::kind::In : stock::kind::Out;
            m.operation = stock::operation::Voucher;
            m.code = Card;
            m.quantity = amount;
            p.stock().post(m);
        }
        p.recomputeTouched();
    });
}

} // namespace

Q_DECLARE_METATYPE(cashbank::Totals)

class TestTotalOverflow : public QObject {
    Q_OBJECT
    kit::Connection &conn() { return *kit::Connection::defaultConnection(); }

private slots:
    void init()
    {
        for (const char *t : {"kasa", "kasahareket", "banka", "bankahareket", "hesapkart", "hesaphareket", "stok", "stok_hareket"})
            conn().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        conn().exec(QStringLiteral("INSERT INTO kasa (KASA_NO, KASAREFNO, KASA_ADI) VALUES (:N, :N2, 'Merkez')"), {Card, Card});
        conn().exec(QStringLiteral("INSERT INTO banka (BANKA_NO, BANKAREFNO, BANKA_ADI) VALUES (:N, :N2, 'Ziraat')"), {Card, Card});
        conn().exec(QStringLiteral("INSERT INTO hesapkart (HESAP_KODU, HESAPREFNO, HESAP_ADI) VALUES (:N, :N2, 'Müşteri')"),
                    {Card, Card});
        conn().exec(QStringLiteral("INSERT INTO stok (STOK_KODU, STOKREFNO, STOK_ADI) VALUES (:N, :N2, 'Parça')"), {Card, Card});
    }

    // Each row: the card, the direction of both postings, the first (always
    // accepted) and the second amount, and whether the second is refused.
    void secondPostingPastTheRange_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("in");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("name");   // how the refusal names the card

        const QString justUnder = QStringLiteral("223372036854.7758");   // the sum is 9223372036854.7758
        const QString justOver = QStringLiteral("223372036854.77581");   // a hundred-thousandth more
        const std::pair<const char *, const char *> kinds[] = {
            {"cash", "Kasa"}, {"bank", "Banka"}, {"account", "Cari Hesap"}, {"stock", "Stok Kartı"}};
        for (const auto &[kind, name] : kinds) {
            const QString k = QString::fromLatin1(kind), n = QString::fromUtf8(name);
            QTest::addRow("%s: up to the limit", kind) << k << true << "9000000000000" << justUnder << false << n;
            QTest::addRow("%s: just past the limit", kind) << k << true << "9000000000000" << justOver << true << n;
            QTest::addRow("%s: two of 9e12", kind) << k << true << "9000000000000" << "9000000000000" << true << n;
            QTest::addRow("%s: out, just past the limit", kind) << k << false << "9000000000000" << justOver << true << n;
        }
    }
    void secondPostingPastTheRange()
    {
        QFETCH(QString, kind);
        QFETCH(bool, in);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, refused);
        QFETCH(QString, name);
        const Money a = Money::fromString(first), b = Money::fromString(second);
        const int sign = in ? 1 : -1;

        postOne(conn(), kind, in, a);
        const Totals before = storedOf(conn(), kind);
        QCOMPARE(before.balance, a * sign);

        try {
            postOne(conn(), kind, in, b);
            QVERIFY2(!refused, "the posting past the range was accepted");
        } catch (const kit::NumberError &e) {
            QVERIFY2(refused, qPrintable(e.message()));
            QCOMPARE(e.message(), QStringLiteral("Taşma (%1: K-1): bu kayıtla kartın toplamı ±9.223.372.036.854,775807 "
                                                 "sınırını aşardı. Kayıt yapılmadı.")
                                      .arg(name));
        }
        QCOMPARE(conn().transactionDepth(), 0);
        // Refused: nothing of it written, the totals as before. Accepted: both
        // rows, and totals that still read back whole.
        QCOMPARE(journalRows(conn(), kind), refused ? 1 : 2);
        const Totals after = storedOf(conn(), kind);
        if (refused) {
            QCOMPARE(after, before);
        } else {
            const Money sum = a + b;
            QCOMPARE(after.balance, sum * sign);
            QCOMPARE(in ? after.in : after.out, sum);
        }
    }
};

ARVELON_DB_TEST_MAIN(TestTotalOverflow)
#include "tst_totaloverflow.moc"
