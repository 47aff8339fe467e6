// The retail sale's writer against a real period database: the rows and
// stored totals of each payment kind, saving a sale again (unchanged, with
// another account, with its serial line dropped), what it refuses, a failure
// half way, two workstations numbering at once, and stored totals equal to
// their journals after a random run of saves, re-saves and cancels.
#include "cashbank/postings.h"
#include "kit/db/connection.h"
#include "kit/db/dberror.h"
#include "kit/db/transaction.h"
#include "kit/text/money.h"
#include "kit/text/switches.h"
#include "sales/retailsale.h"
#include "stock/stockledger.h"
#include "support/testdb.h"
#include "support/versionconflict.h"

#include <QApplication>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QScopeGuard>
#include <QTest>
#include <QThread>

#include <atomic>
#include <thread>

using kit::Money;
using sales::RetailLine;
using sales::RetailPayment;
using sales::RetailSale;
namespace paykind = sales::paykind;

namespace {

// Two overloads, as pay() passes char literals and the data columns arrive as QString. This one
// reads Latin-1, which is enough for digits, sign and decimal point.
Money M(const char *text) { return Money::fromString(QString::fromLatin1(text)); }
Money M(const QString &text) { return Money::fromString(text); }

// The keys of the one cash box, the one bank and the two customers that initTestCase inserts.
// init, the helpers and the expected values all use them, so a new account or box must also be
// added to init's recompute calls and to expectTotalsEqualJournals.
const QString Box = QStringLiteral("K01");
const QString Bank = QStringLiteral("B01");
const QString Ahmet = QStringLiteral("M000001");
const QString Mehmet = QStringLiteral("M000002");

// Two basket lines as the screen works them out: 2 × 100 TL less 10 % with
// VAT 20, cost 70 (profit 180 − 140 = 40); 1 × 10 Dolar at 30 with VAT 20,
// cost 6 Dolar (profit 300 − 180 = 120). Total 576, profit 160.
RetailLine filter()
{
    // Worked through: gross 2 × 100 = 200, discount 20, VAT 20 % of the remaining 180 = 36, total
    // 180 + 36 = 216. The cost fields are per unit; the saved line is expected to hold 70 × 2 =
    // 140.
    return {.code = "FLT-1", .name = "Yağ Filtresi", .currency = "TL", .quantity = 2, .vatRate = M("20"),
            .discountPercent = M("10"), .unitPrice = M("100"), .discount = M("20"), .vat = M("36"), .gross = M("200"),
            .total = M("216"), .amount = M("100"), .unitCost = M("70"), .cost = M("70"), .profit = M("40")};
}

RetailLine oil()
{
    // Unit price, amount and both costs are in dollars, while gross, VAT, total and profit are
    // already in lira: 10 × 30 = 300, VAT 60, total 360. The 30 must stay equal to the dollarRate
    // that sale() sets.
    return {.code = "YAG-1", .name = "Motor Yağı", .currency = "Dolar", .quantity = 1, .vatRate = M("20"),
            .unitPrice = M("10"), .vat = M("60"), .gross = M("300"), .total = M("360"), .amount = M("10"),
            .unitCost = M("6"), .cost = M("6"), .profit = M("120")};
}

// A phone sold by its serial number, 1 × 1000 TL without VAT.
RetailLine phone(const QString &serial)
{
    // The serial number is what ties this line to a row of serinotablo. With no VAT rate or
    // discount given, gross and total are both 1000, and the profit is 1000 − 800 = 200.
    return {.code = "TEL-1", .name = "Telefon", .serialNo = serial, .currency = "TL", .quantity = 1,
            .unitPrice = M("1000"), .gross = M("1000"), .total = M("1000"), .amount = M("1000"), .unitCost = M("800"),
            .cost = M("800"), .profit = M("200")};
}

// Builds the sale with its header totals summed from the lines, so header and basket agree
// whatever lines a case passes. For a walk-in the account argument is ignored and the account code
// stays empty; any account other than Ahmet gets Mehmet's name.
RetailSale sale(bool registered, const QList<RetailLine> &lines, const QString &account = Ahmet)
{
    RetailSale s;
    s.customerType = registered ? sales::customertype::Registered : sales::customertype::WalkIn;
    s.accountCode = registered ? account : QString();
    s.accountName = registered ? (account == Ahmet ? QStringLiteral("Ahmet Yılmaz") : QStringLiteral("Mehmet Öz"))
                               : QStringLiteral("Perakende Satış - 01.03.2026");
    s.customerName = s.accountName;
    // The semicolon and quotes are there on purpose: saveWritesThePayment compares the stored
    // ACIKLAMA with this text, so a note that was cut or altered on its way into the database
    // would show.
    s.note = QStringLiteral("tezgâh; \"acil\"");
    s.salesPerson = QStringLiteral("Ayşe");
    s.dollarRate = M("30");
    s.euroRate = M("35");
    for (const RetailLine &l : lines) {
        // For filter() and oil() this gives subtotal 200 + 300 = 500, discount 20, VAT 36 + 60 =
        // 96, total 576 and profit 40 + 120 = 160, the figures the payment cases expect.
        s.subtotal += l.gross;
        s.discount += l.discount;
        s.vat += l.vat;
        s.grandTotal += l.total;
        s.profit += l.profit;
    }
    s.lines = lines;
    s.user = QStringLiteral("ayşe");
    s.host = QStringLiteral("KASA-PC");
    s.ip = QStringLiteral("10.0.0.7");
    return s;
}

// Builds a payment from the two amounts and ticks. The paid amount is the plain sum of both sides,
// so a case that means to settle the sale must pass amounts adding up to its total.
RetailPayment pay(const QString &kind, const char *cash, const char *bank, bool cashTick = true, bool bankTick = true)
{
    RetailPayment p;
    p.kind = kind;
    p.date = QDate(2026, 3, 1);
    p.staff = QStringLiteral("Ayşe");
    p.cashAmount = M(cash);
    p.bankAmount = M(bank);
    // The box is left out only when there is no cash and the tick is off. With the default tick, a
    // card payment still names K01 and is marked as posted with a cash amount of 0;
    // resaveReplacesTheEarlierSave relies on such a payment leaving no row in kasahareket.
    p.box = p.cashAmount.isZero() && !cashTick ? QString() : Box;
    // The bank depends on the amount alone: without a bank amount there is no bank, no bank name
    // and no posting, whatever bankTick says.
    p.bank = p.bankAmount.isZero() ? QString() : Bank;
    p.bankName = p.bank.isEmpty() ? QString() : QStringLiteral("Ziraat");
    p.cashPosted = cashTick && !p.box.isEmpty();
    p.bankPosted = bankTick && !p.bank.isEmpty();
    p.paid = p.cashAmount + p.bankAmount;
    return p;
}

using testsupport::Workstation;

// The tables that init empties before each case and that snapshot() compares row by row. The cards
// (stok, hesapkart, kasa, banka) are not listed because they are inserted once and must outlive
// every case.
const char *const SaleTables[] = {"perakende_ana", "perakende_tablo", "stok_hareket", "kasahareket", "bankahareket",
                                  "hesaphareket"};

} // namespace

// Every case starts from the same state: initTestCase inserts the cards once, and init empties the
// journals, puts back the opening stock and serials and recomputes the stored totals. Cases then
// write through RetailSales and look at the result in two ways: snapshot() shows whether anything
// at all changed, and expectTotalsEqualJournals() whether the stored totals still follow from the
// rows. Cases with more than one workstation open further connections to the same database, so
// what they see depends on when each save commits.
class TestRetailSale : public QObject {
    Q_OBJECT
    kit::Connection &conn() { return *kit::Connection::defaultConnection(); }
    // Each call makes a new RetailSales on the test's own connection, so whatever one save passes
    // on to the next has to come from the database.
    sales::RetailSales service() { return sales::RetailSales(conn()); }

    // The table and condition are pasted into the SQL text, so they must be fixed strings from the
    // test; the values go through args, in the order of their placeholders. Filling %1 and %2 in
    // one arg() call keeps a percent sign inside the condition from being taken for a place
    // marker.
    int count(const QString &table, const QString &where = QStringLiteral("1=1"), const QVariantList &args = {})
    {
        return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where), args).toInt();
    }
    Money sum(const QString &table, const QString &column, const QString &where, const QVariantList &args)
    {
        // SUM over no rows is NULL in SQL; COALESCE turns it into 0, so a missing row compares as
        // a zero amount.
        return kit::moneyFromVariant(
            conn().scalar(QStringLiteral("SELECT COALESCE(SUM(%1), 0) FROM %2 WHERE %3").arg(column, table, where), args));
    }
    // Gives the first row the query returns, or an empty record when there is none. An empty
    // record yields empty values instead of failing, so a case that must tell a missing row from
    // an empty one also uses count().
    QSqlRecord row(const QString &sql, const QVariantList &args)
    {
        QSqlQuery q = conn().exec(sql, args);
        return q.next() ? q.record() : QSqlRecord();
    }
    int counter() { return conn().scalar(QStringLiteral("SELECT SATISREFNO FROM parametreler")).toInt(); }
    // `s` as the saved sale `number` the screen reopens: its stored version with it.
    RetailSale reopened(RetailSale s, const QString &number, kit::Connection *on = nullptr)
    {
        // The version is read at the moment of this call, so where a case calls it decides what
        // the copy knows: called before another workstation's save, the copy is outdated
        // afterwards; called after it, the copy is current. The sale is taken by value, so the
        // caller's own stays as it was.
        s.number = number;
        s.loadedVersion = kit::storedVersion(on ? *on : conn(), {QStringLiteral("perakende_ana"), QStringLiteral("REFNO"), number});
        return s;
    }
    // The cancel of sale `number` from the screen on `on` (this test's own
    // connection unless named) that loaded it now.
    void cancelShown(const QString &number, kit::Connection *on = nullptr)
    {
        // The empty sale serves only to fetch the version. As it is read just before the cancel,
        // this helper never plays an outdated screen; cancelFromAnOlderCopyIsRefused therefore
        // calls cancel() itself with a version loaded earlier.
        kit::Connection &c = on ? *on : conn();
        sales::RetailSales(c).cancel(number, reopened({}, number, &c).loadedVersion);
    }
    QString serialState(const QString &serial)
    {
        return conn().scalar(QStringLiteral("SELECT DURUM FROM serinotablo WHERE SERINO = :S"), {serial}).toString();
    }
    // Every row of the sale's tables and every stored total, keys left out:
    // what a save leaves behind, to compare two saves.
    QStringList snapshot()
    {
        // Two snapshots are equal only if the sale's rows, the card tables and the number counter
        // are all the same. A case takes one before the action and one after, and any trace left
        // by a refused or failed save shows as a difference.
        QStringList out;
        for (const char *t : SaleTables) {
            QSqlQuery q = conn().exec(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(t)));
            QStringList rows;
            while (q.next()) {
                QStringList cells;
                for (int c = 0; c < q.record().count(); ++c)
                    // The version moves on with every save of the sale, as SN does with every insert.
                    if (q.record().fieldName(c) != u"SN" && q.record().fieldName(c) != u"SURUM")
                        cells << q.value(c).toString();
                rows << cells.join(u'|');
            }
            // The SELECT has no ORDER BY and a re-save may store its rows in another order, so the
            // rows are sorted to compare content alone.
            rows.sort();
            out << QLatin1String(t) + QStringLiteral(": ") + rows.join(QStringLiteral(" / "));
        }
        for (const char *t : {"stok", "hesapkart", "kasa", "banka", "serinotablo"}) {
            // The card tables are compared by checksum, which covers all their columns, stored
            // totals included. CHECKSUM TABLE returns the table's name first and the checksum
            // second, hence value(1).
            QSqlQuery q = conn().exec(QStringLiteral("CHECKSUM TABLE %1").arg(QLatin1String(t)));
            if (q.next()) out << QLatin1String(t) + u'=' + q.value(1).toString();
        }
        // With the counter included, a refused save that used up a number, or a re-save that took
        // a new one, makes the snapshots differ even if no row does.
        out << QString::number(counter());
        return out;
    }
    // Every stored total equals what its journal gives.
    void expectTotalsEqualJournals()
    {
        // A failing QCOMPARE or QVERIFY here returns from this helper only. The calling case is
        // marked as failed but runs on, so nothing after the call should depend on the check
        // having passed.
        stock::StockLedger ledger(conn());
        for (const char *code : {"FLT-1", "YAG-1", "TEL-1"})
            QCOMPARE(ledger.storedTotals(QLatin1String(code)), ledger.journalTotals(QLatin1String(code)));
        for (const QString &a : {Ahmet, Mehmet})
            QVERIFY(cashbank::storedAccountTotals(conn(), a) == cashbank::accountJournalTotals(conn(), a));
        QVERIFY(cashbank::storedCashBoxTotals(conn(), Box) == cashbank::cashJournalTotals(conn(), Box));
        QVERIFY(cashbank::storedBankTotals(conn(), Bank) == cashbank::bankJournalTotals(conn(), Bank));
    }

private slots:
    // Runs once for the whole class. No later step inserts these cards again, so a case that
    // deletes or changes one has to put it back itself, as lineOfADeletedCardRefusesTheSale does.
    void initTestCase()
    {
        // The stored 50 in GIREN_MIKTAR and BAKIYE matches the opening movement of 50 that init
        // writes for each item, so card and journal agree from the start.
        const QString card = QStringLiteral("INSERT INTO stok (STOK_KODU, STOK_ADI, PARA_BIRIMI, BIRIMFIYAT, MALIYET, KDV, "
                                            "GIREN_MIKTAR, BAKIYE) VALUES (:K, :A, :P, :F, :M, 20, 50, 50)");
        conn().exec(card, {QStringLiteral("FLT-1"), QStringLiteral("Yağ Filtresi"), QStringLiteral("TL"), 100, 70});
        conn().exec(card, {QStringLiteral("YAG-1"), QStringLiteral("Motor Yağı"), QStringLiteral("Dolar"), 10, 6});
        conn().exec(card, {QStringLiteral("TEL-1"), QStringLiteral("Telefon"), QStringLiteral("TL"), 1000, 800});
        const QString account = QStringLiteral("INSERT INTO hesapkart (HESAP_KODU, HESAPREFNO, HESAP_ADI, DURUM) "
                                               "VALUES (:K, :R, :A, 'Aktif')");
        conn().exec(account, {Ahmet, Ahmet, QStringLiteral("Ahmet Yılmaz")});
        conn().exec(account, {Mehmet, Mehmet, QStringLiteral("Mehmet Öz")});
        conn().exec(QStringLiteral("INSERT INTO kasa (KASA_NO, KASAREFNO, KASA_ADI) VALUES (:N, :R, 'Merkez')"), {Box, Box});
        conn().exec(QStringLiteral("INSERT INTO banka (BANKA_NO, BANKAREFNO, BANKA_ADI) VALUES (:N, :R, 'Ziraat')"),
                    {Bank, Bank});
    }

    void init()
    {
        // failureHalfWayLeavesNothing creates this trigger and does not drop it. Left in place, it
        // would make every later save that writes a customer row fail, so it goes before anything
        // else.
        conn().exec(QStringLiteral("DROP TRIGGER IF EXISTS fail_account_row"));
        for (const char *t : SaleTables) conn().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        conn().exec(QStringLiteral("DELETE FROM serinotablo"));
        // Two phones in stock by serial, and a row bought without a serial.
        for (const char *serial : {"SN-1", "SN-2", ""})
            conn().exec(QStringLiteral("INSERT INTO serinotablo (STOK_KODU, SERINO, DURUM) VALUES ('TEL-1', :S, 'Mevcut')"),
                        {QString::fromLatin1(serial)});
        // Fifty of each item in stock.
        for (const char *code : {"FLT-1", "YAG-1", "TEL-1"})
            conn().exec(QStringLiteral("INSERT INTO stok_hareket (REFNO, GC, ISLEM, STOK_KODU, MIKTAR, SAYIM) "
                                       "VALUES ('AÇILIŞ', 'Giriş', 'Stok Hareketi', :K, 50, 'false')"),
                        {QLatin1String(code)});
        // With the counter at 0, the first new sale of each case gets STS000001, a number several
        // cases compare literally.
        conn().exec(QStringLiteral("UPDATE parametreler SET SATISREFNO = 0"));
        // The recomputes come last because they derive the stored totals from the journals as they
        // now stand. The cards still carry the totals of the case before; run before the deletes
        // and the opening rows, the recomputes would keep those or miss the opening 50.
        stock::StockLedger(conn()).recomputeAll();
        cashbank::Postings p(conn());
        p.recomputeAccounts({Ahmet, Mehmet});
        p.recomputeCashBoxes({Box});
        p.recomputeBanks({Bank});
    }

    // ------------------------------------------------------------ one save per payment kind

    // The basket of 576 (profit 160) paid each way: the cash and bank rows,
    // the customer's debit and credit, and the stored totals they leave.
    void saveWritesThePayment_data()
    {
        // Each row gives the inputs first and then what the tables must hold. An empty list or
        // empty text means that no row may exist, which is not the same as a row with amount 0.
        QTest::addColumn<bool>("registered");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("cash");
        QTest::addColumn<QString>("bank");
        QTest::addColumn<bool>("cashTick");
        QTest::addColumn<QStringList>("cashRow");   // KASABORC, NAKIT, BANKA, KZ; empty: no row
        QTest::addColumn<QStringList>("bankRow");   // BANKABORC, NAKIT, BANKA, KZ
        QTest::addColumn<QString>("debit");         // the customer's BORC ("" no row)
        QTest::addColumn<QString>("credit");        // ALACAK ("" no row)
        QTest::addColumn<QString>("balance");       // the account's stored BAKIYE
        QTest::addColumn<QString>("boxIn");         // the box's stored GIRENTUTAR
        QTest::addColumn<QString>("bankIn");

        const QStringList none;
        QTest::newRow("walk-in, cash") << false << paykind::Cash << "576" << "0" << true
                                       << QStringList{"576", "576", "0", "160"} << none << "" << "" << "0" << "576" << "0";
        QTest::newRow("open account: only the debit")
            << true << paykind::OpenAccount << "0" << "0" << false << none << none << "576" << "" << "576" << "0" << "0";
        // 250 of 576 is paid, so the account keeps 576 − 250 = 326. The cash row still carries the
        // sale's whole profit of 160, not a share for the part paid.
        QTest::newRow("part in cash") << true << paykind::Cash << "250" << "0" << true
                                      << QStringList{"250", "250", "0", "160"} << none << "576" << "250" << "326" << "250"
                                      << "0";
        // The tick decides only whether the box receives the money. The customer is credited with
        // the full 576 all the same, so the balance is 0 while the box stays at 0.
        QTest::newRow("cash kept out of the box") << true << paykind::Cash << "576" << "0" << false << none << none
                                                  << "576" << "576" << "0" << "0" << "0";
        // Each of the two rows shows both sides, 176 cash and 400 bank, but only its own side
        // counts as its incoming amount. The profit of 160 stands in both rows, so adding KZ
        // across the two journals would count it twice.
        QTest::newRow("cash and card") << true << paykind::CashAndCard << "176" << "400" << true
                                       << QStringList{"176", "176", "400", "160"} << QStringList{"400", "176", "400", "160"}
                                       << "576" << "576" << "0" << "176" << "400";
        QTest::newRow("card") << true << paykind::CreditCard << "0" << "576" << false << none
                              << QStringList{"576", "0", "576", "160"} << "576" << "576" << "0" << "0" << "576";
        QTest::newRow("walk-in transfer carries no profit")
            << false << paykind::IncomingTransfer << "0" << "576" << false << none << QStringList{"576", "0", "576", "0"}
            << "" << "" << "0" << "0" << "576";
    }
    void saveWritesThePayment()
    {
        QFETCH(bool, registered);
        QFETCH(QString, kind);
        QFETCH(QString, cash);
        QFETCH(QString, bank);
        QFETCH(bool, cashTick);
        QFETCH(QStringList, cashRow);
        QFETCH(QStringList, bankRow);
        QFETCH(QString, debit);
        QFETCH(QString, credit);
        QFETCH(QString, balance);
        QFETCH(QString, boxIn);
        QFETCH(QString, bankIn);

        const RetailSale s = sale(registered, {filter(), oil()});
        // The pointers from qPrintable live until the end of this statement, which is long enough
        // because pay() turns them into Money at once. The bank tick is left at its default, so
        // any bank amount is posted.
        const QString n = service().save(s, pay(kind, qPrintable(cash), qPrintable(bank), cashTick));
        QCOMPARE(n, QStringLiteral("STS000001"));
        QCOMPARE(counter(), 1);

        // The cash and bank rows.
        const auto expectRow = [&](const QString &table, const QString &refColumn, const QString &inColumn,
                                   const QStringList &expected) {
            // The sale's number is the key in both journals, in KASAREFNO and BANKAREFNO. Checking
            // the count first catches both a row that should not exist and a payment written
            // twice.
            QCOMPARE(count(table, refColumn + QStringLiteral(" = :R"), {n}), expected.isEmpty() ? 0 : 1);
            if (expected.isEmpty()) return;
            const QSqlRecord r = row(QStringLiteral("SELECT * FROM %1 WHERE %2 = :R").arg(table, refColumn), {n});
            // Amounts are compared as Money and not as text, so the number of decimals the column
            // returns plays no part: 576 and 576.0000 are equal.
            QCOMPARE(M(r.value(inColumn).toString()), M(expected[0]));
            QCOMPARE(M(r.value(QStringLiteral("NAKIT")).toString()), M(expected[1]));
            QCOMPARE(M(r.value(QStringLiteral("BANKA")).toString()), M(expected[2]));
            QCOMPARE(M(r.value(QStringLiteral("KZ")).toString()), M(expected[3]));
            QCOMPARE(r.value(QStringLiteral("ISLEM")).toString(), kind);
            QCOMPARE(r.value(QStringLiteral("ISLEMTURU")).toString(), QStringLiteral("Tahsilat"));
            QCOMPARE(r.value(QStringLiteral("ISLEMADI")).toString(), QStringLiteral("Doğrudan Satış"));
            QCOMPARE(r.value(QStringLiteral("HESAP_KODU")).toString(), s.accountCode);
            QCOMPARE(r.value(QStringLiteral("HESAP_ADI")).toString(), s.accountName);
            QCOMPARE(r.value(QStringLiteral("PERSONELADI")).toString(), QStringLiteral("Ayşe"));
        };
        expectRow(QStringLiteral("kasahareket"), QStringLiteral("KASAREFNO"), QStringLiteral("KASABORC"), cashRow);
        expectRow(QStringLiteral("bankahareket"), QStringLiteral("BANKAREFNO"), QStringLiteral("BANKABORC"), bankRow);
        if (!bankRow.isEmpty())
            QCOMPARE(row(QStringLiteral("SELECT ACIKLAMA FROM bankahareket WHERE BANKAREFNO = :R"), {n}).value(0).toString(),
                     QStringLiteral("STS000001 Nolu Satış-Ziraat"));

        // The customer's rows and the stored totals.
        const QString debitRow = QStringLiteral("ISLEMNO = :R AND ISLEMTURU = 'Doğrudan Satış' AND YER = 'Doğrudan Satış' "
                                                "AND DURUM = 'B'");
        const QString creditRow = QStringLiteral("ISLEMNO = :R AND ISLEMTURU = 'Tahsilat' AND YER = 'Doğrudan Satış' "
                                                 "AND DURUM = 'A'");
        QCOMPARE(count(QStringLiteral("hesaphareket"), debitRow, {n}), debit.isEmpty() ? 0 : 1);
        QCOMPARE(count(QStringLiteral("hesaphareket"), creditRow, {n}), credit.isEmpty() ? 0 : 1);
        // The count without a condition also catches customer rows that the two conditions above
        // would miss, such as one written for a walk-in or under another kind.
        QCOMPARE(count(QStringLiteral("hesaphareket")), int(!debit.isEmpty()) + int(!credit.isEmpty()));
        if (!debit.isEmpty())
            QCOMPARE(sum(QStringLiteral("hesaphareket"), QStringLiteral("BORC"), debitRow, {n}), M(debit));
        if (!credit.isEmpty()) {
            QCOMPARE(sum(QStringLiteral("hesaphareket"), QStringLiteral("ALACAK"), creditRow, {n}), M(credit));
            const QSqlRecord c = row(QStringLiteral("SELECT * FROM hesaphareket WHERE ") + creditRow, {n});
            // KASA_ONAY says whether the cash really went into the box. A card payment or cash
            // kept out of the box is credited to the customer as well, but with the mark for
            // false.
            QCOMPARE(c.value(QStringLiteral("KASA_ONAY")).toString(), kit::xText(cashTick && !cashRow.isEmpty()));
            QCOMPARE(c.value(QStringLiteral("ACIKLAMA")).toString(), QStringLiteral("STS000001 Nolu Satış Tahsilatı"));
        }
        // Ahmet's account is checked for walk-in sales too: there it must stay at 0, as such a
        // sale belongs to no account.
        QCOMPARE(cashbank::storedAccountTotals(conn(), Ahmet).balance, M(balance));
        QCOMPARE(cashbank::storedCashBoxTotals(conn(), Box).in, M(boxIn));
        QCOMPARE(cashbank::storedBankTotals(conn(), Bank).in, M(bankIn));

        // The header, the lines and their stock movements.
        const QSqlRecord h = row(QStringLiteral("SELECT * FROM perakende_ana WHERE REFNO = :R"), {n});
        QCOMPARE(M(h.value(QStringLiteral("TOPLAMTUTAR")).toString()), M("576"));
        // TUTAR is the sum before discount and VAT, 200 + 300; less the 20 and plus 96 VAT it
        // gives the 576 above.
        QCOMPARE(M(h.value(QStringLiteral("TUTAR")).toString()), M("500"));
        QCOMPARE(M(h.value(QStringLiteral("ISKTUTAR")).toString()), M("20"));
        QCOMPARE(M(h.value(QStringLiteral("KZ")).toString()), M("160"));
        QCOMPARE(h.value(QStringLiteral("ODEME_TURU")).toString(), kind);
        QCOMPARE(h.value(QStringLiteral("HESAP_KODU")).toString(), registered ? Ahmet : QString());
        QCOMPARE(h.value(QStringLiteral("ACIKLAMA")).toString(), s.note);
        // sale() sets no date, so the expected day is the one pay() puts on the payment.
        QCOMPARE(h.value(QStringLiteral("TARIH")).toDate(), QDate(2026, 3, 1));
        const QSqlRecord l = row(QStringLiteral("SELECT * FROM perakende_tablo WHERE REFNO = :R AND STOK_KODU = 'FLT-1'"), {n});
        QCOMPARE(M(l.value(QStringLiteral("SATIRTOPLAMYTL")).toString()), M("216"));
        QCOMPARE(M(l.value(QStringLiteral("MALIYET")).toString()), M("140"));   // 70 × 2
        QCOMPARE(l.value(QStringLiteral("ACIKLAMA")).toString(), QStringLiteral("STS000001 Nolu Satış"));
        const QSqlRecord m = row(QStringLiteral("SELECT * FROM stok_hareket WHERE REFNO = :R AND STOK_KODU = 'FLT-1'"), {n});
        QCOMPARE(m.value(QStringLiteral("GC")).toString(), QStringLiteral("Çıkış"));
        QCOMPARE(m.value(QStringLiteral("ISLEM")).toString(), QStringLiteral("Doğrudan Satış"));
        QCOMPARE(m.value(QStringLiteral("STOKREFNO")).toString(), QStringLiteral("FLT-1"));
        // The stock movement keeps the cost of one unit, 70, while the sale's line above keeps it
        // for the whole quantity, 140. The two columns share a name but must not be exchanged.
        QCOMPARE(M(m.value(QStringLiteral("MALIYET")).toString()), M("70"));
        QCOMPARE(M(m.value(QStringLiteral("ISKONTOTUTARI")).toString()), M("20"));   // the line's own discount
        QCOMPARE(M(m.value(QStringLiteral("TUTAR")).toString()), M("216"));
        // Over all movements of the sale the discount is again 20: the oil's movement adds
        // nothing, so the header's discount is not repeated on every line.
        QCOMPARE(sum(QStringLiteral("stok_hareket"), QStringLiteral("ISKONTOTUTARI"), QStringLiteral("REFNO = :R"), {n}),
                 M("20"));
        QCOMPARE(stock::StockLedger(conn()).storedTotals(QStringLiteral("FLT-1")).balance, M("48"));
        expectTotalsEqualJournals();
    }

    // ------------------------------------------------------------ saving again

    // Saving a sale unchanged under its number writes the same rows again;
    // saving it for another account with another payment leaves nothing
    // behind on the first account, box or serial.
    void resaveReplacesTheEarlierSave()
    {
        // Three TEL-1 rows are in stock, but the one without a serial number is not offered for
        // choice.
        QCOMPARE(service().availableSerials(QStringLiteral("TEL-1")), (QStringList{"SN-1", "SN-2"}));
        RetailSale s = sale(true, {filter(), phone(QStringLiteral("SN-1"))});
        const QString n = service().save(s, pay(paykind::Cash, "250", "0"));
        QCOMPARE(serialState(QStringLiteral("SN-1")), QStringLiteral("Stokda Yok"));
        QCOMPARE(service().availableSerials(QStringLiteral("TEL-1")), QStringList{QStringLiteral("SN-2")});
        QCOMPARE(serialState(QStringLiteral("")), QStringLiteral("Mevcut"));   // a line without one leaves the table alone
        // Taken after the first save, so the re-save has to reproduce exactly this state: the same
        // rows, the same totals, SN-1 still sold and the counter still at 1.
        const QStringList first = snapshot();

        s = reopened(s, n);
        QCOMPARE(service().save(s, pay(paykind::Cash, "250", "0")), n);
        QCOMPARE(snapshot(), first);

        // Three things change at once: the phone is dropped, the account goes from Ahmet to Mehmet
        // and the payment from cash to card. The checks that follow therefore look at both sides,
        // at what the new save wrote and at what the old one had to give back.
        RetailSale moved = sale(true, {filter()}, Mehmet);
        moved = reopened(moved, n);
        QCOMPARE(service().save(moved, pay(paykind::CreditCard, "0", "216")), n);
        QCOMPARE(counter(), 1);
        QCOMPARE(count(QStringLiteral("hesaphareket"), QStringLiteral("HESAP_KODU = :K"), {Ahmet}), 0);
        QCOMPARE(cashbank::storedAccountTotals(conn(), Ahmet).balance, Money());
        QCOMPARE(cashbank::storedAccountTotals(conn(), Mehmet).in, M("216"));
        QCOMPARE(count(QStringLiteral("kasahareket")), 0);
        QCOMPARE(cashbank::storedCashBoxTotals(conn(), Box).in, Money());
        QCOMPARE(cashbank::storedBankTotals(conn(), Bank).in, M("216"));
        QCOMPARE(serialState(QStringLiteral("SN-1")), QStringLiteral("Mevcut"));
        QCOMPARE(count(QStringLiteral("perakende_tablo")), 1);
        QCOMPARE(count(QStringLiteral("stok_hareket"), QStringLiteral("REFNO = :R AND STOK_KODU = 'TEL-1'"), {n}), 0);
        expectTotalsEqualJournals();
    }

    // The earlier save's movements are its own: another document's rows
    // under the same number stay.
    void resaveLeavesOtherDocumentsRows()
    {
        const QString n = service().save(sale(false, {filter()}), pay(paykind::Cash, "216", "0"));
        conn().exec(QStringLiteral("INSERT INTO stok_hareket (REFNO, GC, ISLEM, STOK_KODU, MIKTAR, SAYIM) "
                                   "VALUES (:R, 'Giriş', 'Stok Hareketi', 'FLT-1', 5, 'false')"),
                    {n});
        // The new basket no longer holds the filter, yet the filter's stored total is checked
        // below. The extra 5 were inserted straight into the journal, so the card can show 50 + 5
        // = 55 only if the re-save also recomputes items that just the earlier save had.
        RetailSale again = reopened(sale(false, {oil()}), n);
        service().save(again, pay(paykind::Cash, "360", "0"));
        QCOMPARE(count(QStringLiteral("stok_hareket"), QStringLiteral("REFNO = :R AND ISLEM = 'Stok Hareketi'"), {n}), 1);
        QCOMPARE(stock::StockLedger(conn()).storedTotals(QStringLiteral("FLT-1")).in, M("55"));
        cancelShown(n);
        // The one row left after the cancel is the other document's; the cancel removes by kind of
        // movement as well as by number.
        QCOMPARE(count(QStringLiteral("stok_hareket"), QStringLiteral("REFNO = :R"), {n}), 1);
        expectTotalsEqualJournals();
    }

    // ------------------------------------------------------------ refusals

    void refusalsWriteNothing_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty basket") << "empty" << "Lütfen Malzeme Girişi Yapınız";
        QTest::newRow("quantity 0") << "zero" << "Lütfen Miktarı Sıfırdan Büyük Giriniz.";
        QTest::newRow("quantity below 0") << "negative" << "Lütfen Miktarı Sıfırdan Büyük Giriniz.";
        QTest::newRow("walk-in on open account") << "walkin" << "Tahsilat Bilgileri Kayıtsız Müşteri için Geçerli Değildir";
        QTest::newRow("sale billed") << "billed" << "Faturalandırılmış Satışı Değiştiremezsiniz";
        QTest::newRow("billed sale cancelled") << "cancelBilled" << "Faturalandırılmış Satışı İptal Edemezsiniz";
    }
    void refusalsWriteNothing()
    {
        QFETCH(QString, what);
        QFETCH(QString, message);
        // A saved sale exists in every row of this test, also where it is not the one refused, so
        // the snapshot would show damage to existing data as well as new rows.
        const QString billed = service().save(sale(true, {filter()}), pay(paykind::Cash, "216", "0"));
        conn().exec(QStringLiteral("UPDATE perakende_ana SET DURUM = 'Faturalandırıldı'"));
        const QStringList before = snapshot();

        RetailSale s = sale(true, {filter()});
        RetailPayment p = pay(paykind::Cash, "216", "0");
        if (what == u"empty") s.lines.clear();
        if (what == u"zero") s.lines[0].quantity = 0;
        if (what == u"negative") s.lines[0].quantity = -1;
        if (what == u"walkin") {
            s = sale(false, {filter()});
            p = pay(paykind::OpenAccount, "0", "0", false);
        }
        // Only the number is set and no loaded version, and the expected answer is still the
        // message about the billed sale. A change to the order of the save's checks that lets a
        // version conflict come first breaks this row.
        if (what == u"billed") s.number = billed;
        // Only RetailRefused is caught. A database error or a version conflict would leave the
        // function uncaught and fail the test instead of passing as a refusal.
        try {
            if (what == u"cancelBilled") cancelShown(billed);
            else service().save(s, p);
            QFAIL("not refused");
        } catch (const sales::RetailRefused &e) {
            QCOMPARE(e.message(), message);
        }
        // The counter is part of the snapshot, so a refused sale must not use up a number either.
        QCOMPARE(snapshot(), before);
    }

    // A basket line whose card another workstation deleted while the screen
    // was open: the sale is refused with the stock card's message and leaves
    // nothing, its other line and its money included.
    void lineOfADeletedCardRefusesTheSale()
    {
        {
            // The block ends the second workstation's part before the sale begins, so the deletion
            // is already in place when the save runs.
            testsupport::Workstation b(QStringLiteral("ikinci"));
            b.conn.exec(QStringLiteral("DELETE FROM stok WHERE STOK_KODU = 'YAG-1'"));
        }
        // The other cases sell it again.
        const auto restore = qScopeGuard([this] {
            // The guard runs however the function ends, also when a failing QCOMPARE returns
            // early. The values must match the card from initTestCase, because init recomputes the
            // stock totals but does not insert cards.
            conn().exec(QStringLiteral("INSERT INTO stok (STOK_KODU, STOK_ADI, PARA_BIRIMI, BIRIMFIYAT, MALIYET, KDV, GIREN_MIKTAR, "
                                       "BAKIYE) VALUES ('YAG-1', 'Motor Yağı', 'Dolar', 10, 6, 20, 50, 50)"));
        });
        // Taken after the deletion, so the missing card belongs to the expected state and only
        // what the refused sale itself does can make a difference.
        const QStringList before = snapshot();
        QString message;
        QCOMPARE(testsupport::conflictOf([&] { service().save(sale(true, {filter(), oil()}), pay(paykind::Cash, "576", "0")); },
                                         &message),
                 int(kit::RecordConflict::Removed));
        QCOMPARE(message, QStringLiteral("YAG-1 Kodlu Stok Kartı Bulunamadı. Kart Silinmiş Olabilir."));
        QCOMPARE(snapshot(), before);
    }

    // A failure after the stock rows (the customer's row refused) leaves no
    // row, no total changed and the counter where it was; a saved sale
    // saved again keeps its earlier save.
    void failureHalfWayLeavesNothing()
    {
        const QString n = service().save(sale(true, {oil()}), pay(paykind::Cash, "360", "0"));
        const QStringList before = snapshot();
        conn().exec(QStringLiteral("CREATE TRIGGER fail_account_row BEFORE INSERT ON hesaphareket FOR EACH ROW "
                                   "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'cari satırı yazılamadı'"));
        // The amounts fit the basket: 216 + 1000 = 1216, paid as 100 cash and 1116 by card. The
        // only thing that stops the sale is the trigger, not one of the payment checks.
        QVERIFY_THROWS_EXCEPTION(kit::DbError, service().save(sale(true, {filter(), phone(QStringLiteral("SN-2"))}),
                                                              pay(paykind::CashAndCard, "100", "1116")));
        QCOMPARE(snapshot(), before);
        QCOMPARE(serialState(QStringLiteral("SN-2")), QStringLiteral("Mevcut"));
        // The second half covers the re-save. Replacing the earlier rows and writing the new ones
        // has to be one transaction; otherwise the failing customer row would leave the first sale
        // already taken apart.
        RetailSale again = reopened(sale(true, {filter()}), n);
        QVERIFY_THROWS_EXCEPTION(kit::DbError, service().save(again, pay(paykind::Cash, "216", "0")));
        QCOMPARE(snapshot(), before);
    }

    // ------------------------------------------------------------ workstations

    // Two workstations saving at once get two numbers: the second waits for
    // the first's counter until it commits.
    void twoConnectionsGetTwoNumbers()
    {
        QString first, second;
        // Written by the other thread while this one reads it, hence atomic. The two number
        // strings need no such care, since `second` is read only after the join.
        std::atomic<bool> secondEnded{false};
        {
            // The outer transaction keeps the first save uncommitted and its locks held while the
            // second one starts. Without it the first save would be finished before the thread
            // ran, and the two would never meet.
            kit::Transaction tx(conn());
            first = service().save(sale(false, {filter()}), pay(paykind::Cash, "216", "0"));
            // Joined through the C library (ThreadSanitizer sees no lock taken inside Qt's QThread::wait).
            std::jthread other([&] {
                // An exception leaving a thread's function ends the whole program. Its text is put
                // in place of the number instead, so the comparison below fails and shows the
                // reason.
                try {
                    Workstation w(QStringLiteral("ws-b"));
                    // The workstation is opened inside the thread because Qt allows a database
                    // connection to be used only from the thread that created it.
                    second = sales::RetailSales(w.conn).save(sale(false, {filter()}), pay(paykind::Cash, "216", "0"));
                } catch (const std::exception &e) {
                    second = QString::fromUtf8(e.what());
                }
                secondEnded = true;
            });
            // The second save waits on a lock this one holds.
            QVERIFY(testsupport::waitForLockWait(conn()));
            QVERIFY(!secondEnded);
            // The commit has to come before the join: the other thread waits for the locks held
            // here, so joining first would have each side waiting for the other.
            tx.commit();
            other.join();
        }
        QCOMPARE(first, QStringLiteral("STS000001"));
        QCOMPARE(second, QStringLiteral("STS000002"));
        QCOMPARE(count(QStringLiteral("perakende_ana")), 2);
        // Two sales of 2 filters each give 4. A second save that worked out its totals without the
        // first one's committed movement would store 2.
        QCOMPARE(stock::StockLedger(conn()).storedTotals(QStringLiteral("FLT-1")).out, M("4"));
    }

    // ------------------------------------------------------------ two workstations on one sale

    // A and B both show a saved sale. A saves it with the oil added; B's
    // copy, loaded before, is refused and A's sale stays whole. A sale A
    // cancels is refused to B and never stored anew.
    void olderCopyAndRemovedSaleAreRefused()
    {
        const QString n = service().save(sale(true, {filter()}), pay(paykind::Cash, "216", "0"));
        Workstation a(QStringLiteral("ws-a")), b(QStringLiteral("ws-b"));
        const RetailSale onA = reopened(sale(true, {filter(), oil()}), n, &a.conn);
        const RetailSale onB = reopened(sale(true, {filter()}, Mehmet), n, &b.conn);

        // Both copies were loaded above with the same version, before this save. It moves the
        // stored version on, and that alone makes B's copy outdated; B's connection and data are
        // otherwise in order.
        QCOMPARE(sales::RetailSales(a.conn).save(onA, pay(paykind::Cash, "576", "0")), n);
        const QStringList afterA = snapshot();
        const Money total = sum(QStringLiteral("perakende_ana"), QStringLiteral("TOPLAMTUTAR"), QStringLiteral("REFNO = :R"), {n});
        QCOMPARE(total, M("576"));
        QString message;
        QCOMPARE(testsupport::conflictOf([&] { sales::RetailSales(b.conn).save(onB, pay(paykind::Cash, "216", "0")); }, &message),
                 int(kit::RecordConflict::Changed));
        QCOMPARE(message, kit::recordChangedText());
        QCOMPARE(snapshot(), afterA);
        // B's copy named Mehmet, so a customer row for him would mean that part of the refused
        // save had been written.
        QCOMPARE(count(QStringLiteral("hesaphareket"), QStringLiteral("HESAP_KODU = :K"), {Mehmet}), 0);
        expectTotalsEqualJournals();

        // A cancels; B, having loaded the newest copy meanwhile, saves it: refused, nothing stored again.
        const RetailSale newest = reopened(onB, n, &b.conn);
        // B's newest copy was read after A's save and before this cancel, so its version was the
        // right one. That is why the refusal below must be Removed and not Changed, and why a save
        // under a number that is gone must not turn into a new sale.
        cancelShown(n, &a.conn);
        const QStringList afterCancel = snapshot();
        QCOMPARE(testsupport::conflictOf([&] { sales::RetailSales(b.conn).save(newest, pay(paykind::Cash, "216", "0")); },
                                         &message),
                 int(kit::RecordConflict::Removed));
        QCOMPARE(message, QStringLiteral("Satış Bulunamadı"));
        QCOMPARE(snapshot(), afterCancel);
        QCOMPARE(count(QStringLiteral("perakende_ana")) + count(QStringLiteral("perakende_tablo")), 0);
        QCOMPARE(count(QStringLiteral("stok_hareket"), QStringLiteral("REFNO = :R"), {n}), 0);
        expectTotalsEqualJournals();
    }

    void cancelFromAnOlderCopyIsRefused_data()
    {
        QTest::addColumn<QString>("meanwhile");
        for (const char *meanwhile : {"saved", "cancelled", "never stored"}) QTest::newRow(meanwhile) << QString::fromLatin1(meanwhile);
    }
    // B's screen shows a sale that A then saves again or cancels, or B cancels
    // a number never stored. B's cancel is refused with the save's message
    // ("Satış Bulunamadı" for a sale that is gone) and nothing changes.
    void cancelFromAnOlderCopyIsRefused()
    {
        QFETCH(QString, meanwhile);
        QString n = service().save(sale(true, {filter()}), pay(paykind::Cash, "216", "0"));
        Workstation a(QStringLiteral("ws-a")), b(QStringLiteral("ws-b"));
        // Loaded before A acts. Moved below the branches, it would hold the current version, and
        // the "saved" row would cancel the sale instead of being refused.
        const RetailSale onB = reopened(sale(true, {filter()}), n, &b.conn);
        if (meanwhile == u"saved")
            sales::RetailSales(a.conn).save(reopened(sale(true, {filter(), oil()}), n, &a.conn), pay(paykind::Cash, "576", "0"));
        else if (meanwhile == u"cancelled")
            cancelShown(n, &a.conn);
        else
            n = QStringLiteral("STS999999");
        // Taken after A's action, so only what B's cancel does can make the difference.
        const QStringList before = snapshot();
        QString message;
        const bool changed = meanwhile == u"saved";
        QCOMPARE(testsupport::conflictOf([&] { sales::RetailSales(b.conn).cancel(n, onB.loadedVersion); }, &message),
                 int(changed ? kit::RecordConflict::Changed : kit::RecordConflict::Removed));
        QCOMPARE(message, changed ? kit::recordChangedText() : QStringLiteral("Satış Bulunamadı"));
        QCOMPARE(snapshot(), before);
        expectTotalsEqualJournals();
    }

    // A random run of saves, re-saves and cancels leaves every stored total
    // equal to its journal and every sale's rows under its own number.
    void storedTotalsEqualJournalsAfterARandomRun()
    {
        // The fixed seed makes every run take the same 40 steps, so a failure can be repeated.
        // Adding or removing a bounded() call changes all the choices that follow it.
        QRandomGenerator rng(20260301);
        QStringList alive;
        const QString kinds[] = {paykind::Cash, paykind::CreditCard, paykind::CashAndCard, paykind::OpenAccount,
                                 paykind::IncomingTransfer};
        for (int step = 0; step < 40; ++step) {
            // 0 saves a new sale, 1 saves an existing one again and 2 cancels one. With no sale
            // alive only 0 is possible, since the other two pick from the list and bounded() needs
            // a range above 0.
            const int action = alive.isEmpty() ? 0 : rng.bounded(3);
            if (action == 2) {
                cancelShown(alive.takeAt(rng.bounded(alive.size())));
                continue;
            }
            const bool registered = rng.bounded(3) != 0;
            QList<RetailLine> lines;
            for (int i = 0, n = 1 + rng.bounded(3); i < n; ++i) {
                RetailLine l = rng.bounded(2) ? filter() : oil();
                // Only the quantity changes; totals and profit stay those of the basic line. That
                // is enough here, because the run compares stored totals with journals and not
                // with a price calculation.
                l.quantity = 1 + rng.bounded(4);
                lines << l;
            }
            RetailSale s = sale(registered, lines, rng.bounded(2) ? Ahmet : Mehmet);
            QString kind = kinds[rng.bounded(5)];
            // A walk-in sale on open account is refused by the save, and the exception would end
            // the run, so it is paid in cash instead.
            if (!registered && kind == paykind::OpenAccount) kind = paykind::Cash;
            const QString part = QString::number(rng.bounded(300));
            // The cash part is between 0 and 299 and has no relation to the sale's total, so the
            // run meets payments below, above and, by chance, of nothing at all.
            const QByteArray cash = kind == paykind::Cash || kind == paykind::CashAndCard ? part.toLatin1() : "0";
            const QByteArray bank = kind == paykind::Cash || kind == paykind::OpenAccount ? "0" : "120";
            // The freshly drawn sale is saved under an old number, so the account, customer type,
            // basket and payment may all differ from the earlier save. This is where totals left
            // behind on the former account, box or bank would build up.
            if (action == 1) s = reopened(s, alive[rng.bounded(alive.size())]);
            const QString n = service().save(s, pay(kind, cash.constData(), bank.constData(), rng.bounded(4) != 0));
            // A re-save returns the number it was given, which is already in the list; adding it
            // twice would make the count below wrong and let a cancelled sale be picked again.
            if (!alive.contains(n)) alive << n;
        }
        expectTotalsEqualJournals();
        QCOMPARE(count(QStringLiteral("perakende_ana")), int(alive.size()));
        // Only direct-sale movements are tested, because the opening rows from init stand under
        // AÇILIŞ and belong to no sale. The three journals after it need no such filter, as init
        // leaves them empty.
        QCOMPARE(count(QStringLiteral("stok_hareket"),
                       QStringLiteral("ISLEM = 'Doğrudan Satış' AND REFNO NOT IN (SELECT REFNO FROM perakende_ana)")),
                 0);
        QCOMPARE(count(QStringLiteral("hesaphareket"), QStringLiteral("ISLEMNO NOT IN (SELECT REFNO FROM perakende_ana)")), 0);
        QCOMPARE(count(QStringLiteral("kasahareket"), QStringLiteral("KASAREFNO NOT IN (SELECT REFNO FROM perakende_ana)")), 0);
        QCOMPARE(count(QStringLiteral("bankahareket"), QStringLiteral("BANKAREFNO NOT IN (SELECT REFNO FROM perakende_ana)")), 0);
    }
};

ARVELON_DB_TEST_MAIN(TestRetailSale)
#include "tst_retailsale.moc"
