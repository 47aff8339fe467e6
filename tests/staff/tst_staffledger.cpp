// The staff services: balance and state from the ledger (the card's and the
// list's reading agree), payments with their cash and bank rows and the
// stored totals of the boxes and accounts, edits that keep the number, the
// one payment series, the staff codes, and every refusal writing nothing.
// After each case every stored box and bank total equals its journal.
#include "cashbank/ledgerlists.h"
#include "cashbank/postings.h"
#include "data/numberseries.h"
#include "kit/db/recordversion.h"
#include "kit/db/sqlquery.h"
#include "staff/staffcards.h"
#include "staff/staffledger.h"
#include "staff/stafflists.h"
#include "support/cardfixture.h"
#include "support/dbrows.h"
#include "support/testdb.h"
#include "support/versionconflict.h"

#include <QTest>

#include <thread>

using kit::Money;
using testsupport::countRows;
using testsupport::firstRow;
using staff::LedgerRefused;
using staff::Payment;
using staff::PaymentKind;
using staff::StaffLedger;
using testsupport::Workstation;

namespace {

// Amounts in the cases are plain ASCII literals with a decimal point, such as "250.5", and are
// compared as Money rather than as text.
Money M(const char *text) { return Money::fromString(QString::fromLatin1(text)); }

// The one employee that init() puts on file before each case; the payment and entry helpers book
// to this code unless a case changes it.
const QString Code = QStringLiteral("P0001");
// The apostrophe, the backslash and the Turkish letters are deliberate test data: the name has to
// come back unchanged from the journal and ledger rows and has to match as a technician's name in
// a query.
const QString Name = QStringLiteral("Ali'nin \\ Ustası");

// Builds a payment that passes as it stands, on the box K001 that init() inserts. A case that
// wants a refusal spoils one of its fields afterwards.
Payment cash(const char *amount, const QString &item = QStringLiteral("Maaş"), const QString &note = {})
{
    Payment p;
    p.staffCode = Code;
    p.date = QDate(2025, 3, 14);
    p.kind = PaymentKind::Cash;
    p.item = item;
    p.card = QStringLiteral("K001");
    p.amount = M(amount);
    p.note = note;
    return p;
}

Payment transfer(const char *amount, const QString &note = {})
{
    // Starts from the cash payment, so employee, date and note handling are shared; only the item,
    // the kind and the card differ. The card must be replaced along with the kind, because K001 is
    // a box and not a bank account.
    Payment p = cash(amount, QStringLiteral("Avans"), note);
    p.kind = PaymentKind::Transfer;
    p.card = QStringLiteral("B001");
    return p;
}

staff::Entry entry(const QString &kind, const char *amount)
{
    // The note is taken from the kind's own definition, which is dereferenced unchecked, so the
    // kind must be one that entryKind() knows. The fixed date of 1 March 2025 matters to
    // ledgerRange(), whose ranges all include that day.
    return {Code, QDate(2025, 3, 1), kind, M(amount), staff::entryKind(kind)->note};
}

// The row's version as the employee's ledger list shows it.
qint64 listedVersion(const QString &number)
{
    // The row is found by its transaction number alone. Call it right before removeRow(), after
    // any edit of the row, so that the version handed over is the current one.
    return kit::storedVersion(*kit::Connection::defaultConnection(),
                              {QStringLiteral("personel_odeme"), QStringLiteral("ISLEMNO"), number});
}

} // namespace

// Each case, and each data row of a case, runs between init() and cleanup(): init() resets the
// tables and counters, the case posts through StaffLedger or the staff card functions, and
// cleanup() compares the stored totals with the journals. Cases therefore must not rely on rows or
// numbers left by an earlier one.
class TestStaffLedger : public QObject {
    Q_OBJECT
    testsupport::CardFixture fx;
    kit::Connection &db() { return fx.db(); }

    Money money(const QVariant &v) { return kit::moneyFromVariant(v); }
    // The column holds the last number drawn, not the next one: it is 0 after init() and 1 once
    // TDY000001 has been issued.
    int tediyeCounter() { return db().scalar(QStringLiteral("SELECT TEDIYEREFNO FROM parametreler")).toInt(); }
    void addEmployee(const QString &code, const QString &name)
    {
        // Code and name are bound as parameters, so the quote and backslash in the test name never
        // become part of the SQL text. The insert bypasses saveStaff() and leaves the staff code
        // counter where it was.
        db().exec(QStringLiteral("INSERT INTO personel_tablo (PERSONEL_KODU, PERSONELADI) VALUES (:K, :A)"), {code, name});
    }
    // The list's reading of one employee: balance and state.
    std::pair<Money, QString> listed(const QString &code)
    {
        kit::SqlQuery q(&db());
        cashbank::applyStatement(q, staff::staffListStatement());
        q.open();
        // An employee missing from the list yields a pair that no case expects, so the comparison
        // fails and shows the reason instead of passing for a zero balance.
        if (!q.locate(QStringLiteral("PERSONEL_KODU"), code)) return {M("-999"), QStringLiteral("not listed")};
        return {q.fieldByName(QStringLiteral("bakiye")).asMoney(), q.fieldByName(QStringLiteral("durum")).asString()};
    }

private slots:
    // start() returns an error text, empty on success. A failure here makes Qt Test skip the
    // cases, so none of them runs without a database.
    void initTestCase() { QVERIFY2(fx.start().isEmpty(), "no database"); }
    void cleanupTestCase() { fx.finish(); }
    void init()
    {
        // The parameter table is not emptied, as its row carries the number settings; the UPDATE
        // below puts those back instead.
        fx.empty({"personel_tablo", "personel_odeme", "kasa", "banka", "kasahareket", "bankahareket"});
        // failedPaymentLeavesNothing() creates this trigger and a failed check there can return
        // before its own DROP. Left behind, it would make every later ledger insert fail.
        db().exec(QStringLiteral("DROP TRIGGER IF EXISTS fail_personel_odeme"));
        // Prefix and width shape the numbers: 'TDY' with width 6 makes counter 1 into TDY000001.
        // PREFNO also starts at 0 although P0001 is inserted by hand, so a case that creates a
        // card must first move that counter past 1.
        db().exec(QStringLiteral("UPDATE parametreler SET TEDIYEONTAKI = 'TDY', TEDIYEUZUNLUK = 6, TEDIYEREFNO = 0, "
                                 "PONTAKI = 'P', PUZUNLUK = 4, PREFNO = 0"));
        addEmployee(Code, Name);
        // No totals are given here, so even a case that posts nothing checks a fresh card against
        // an empty journal.
        db().exec(QStringLiteral("INSERT INTO kasa (KASA_NO, KASAREFNO, KASA_ADI) VALUES ('K001', 'K001', 'Merkez Kasa')"));
        db().exec(QStringLiteral("INSERT INTO banka (BANKA_NO, BANKAREFNO, BANKA_ADI) VALUES ('B001', 'B001', 'Ziraat Bankası')"));
    }
    // Whatever a case did, every stored total still equals its journal.
    void cleanup()
    {
        // Qt Test calls this after each data row too. The check catches a total that was adjusted
        // wrongly or overwritten by a parallel save, even where the case itself looks only at rows
        // or numbers.
        QCOMPARE(cashbank::storedCashBoxTotals(db(), QStringLiteral("K001")),
                 cashbank::cashJournalTotals(db(), QStringLiteral("K001")));
        QCOMPARE(cashbank::storedBankTotals(db(), QStringLiteral("B001")),
                 cashbank::bankJournalTotals(db(), QStringLiteral("B001")));
    }

    // ------------------------------------------------------------ balance and state

    // Accruals credit the employee, payments and debit notes debit them; the
    // card and the list read one expression and agree.
    void balanceAndState_data()
    {
        QTest::addColumn<QStringList>("steps");   // "entry <kind> <amount>", "cash <amount>", "bank <amount>"
        QTest::addColumn<QString>("debit");
        QTest::addColumn<QString>("credit");
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QString>("state");
        // The balance is debit minus credit: 400 - 1000 = -600. A negative balance means the firm
        // owes the employee and reads as "Alacaklı", a positive one as "Borçlu".
        QTest::newRow("salary 1000, paid 400 in cash")
            << QStringList{"entry Maaş Yatırma 1000", "cash 400"} << "400" << "1000" << "-600" << "Alacaklı";
        QTest::newRow("advance of 500, no accrual") << QStringList{"bank 500"} << "500" << "0" << "500" << "Borçlu";
        // The debit side mixes a payment and a debit note, 200 + 50.5 = 250.5, against 250.5
        // credited. At exactly zero the state is empty, neither of the two words.
        QTest::newRow("settled to exactly 0")
            << QStringList{"entry Mesai 250.5", "cash 200", "entry Borç Dekont 50.5"} << "250.5" << "250.5" << "0" << "";
        // Same figures as a settled account; only hasRows tells the two apart, which
        // balanceAndState() checks from whether any steps were given.
        QTest::newRow("no rows") << QStringList{} << "0" << "0" << "0" << "";
    }
    void balanceAndState()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, debit);
        QFETCH(QString, credit);
        QFETCH(QString, balance);
        QFETCH(QString, state);
        StaffLedger ledger(db());
        for (const QString &s : steps) {
            // The amount is the last word and the kind is everything between the first and the
            // last, because a kind may hold blanks: "entry Maaş Yatırma 1000" gives the kind "Maaş
            // Yatırma" and the amount "1000".
            const QString amount = s.section(u' ', -1);
            // The bytes need a named variable: the helpers take a plain character pointer, which
            // has to stay valid until the call is over.
            const QByteArray a = amount.toLatin1();
            if (s.startsWith(u"entry")) ledger.postEntry(entry(s.section(u' ', 1, -2), a.constData()));
            else ledger.postPayment(s.startsWith(u"cash") ? cash(a.constData()) : transfer(a.constData()));
        }
        // This employee must still appear in the list, with a zero balance and no state, and none
        // of the first employee's amounts may spill over to them.
        addEmployee(QStringLiteral("P0002"), QStringLiteral("Kimse"));   // a neighbour without rows

        const cashbank::StaffBalance card = cashbank::staffBalance(db(), Code);
        QCOMPARE(card.hasRows, !steps.isEmpty());
        QCOMPARE(card.debit, Money::fromString(debit));
        QCOMPARE(card.credit, Money::fromString(credit));
        QCOMPARE(card.balance, Money::fromString(balance));
        QCOMPARE(card.state, state);
        // The list is held to the same expected values as the card, so the two readings cannot
        // drift apart unnoticed.
        QCOMPARE(listed(Code), std::make_pair(Money::fromString(balance), state));
        QCOMPARE(listed(QStringLiteral("P0002")), std::make_pair(Money(), QString()));
    }

    // ------------------------------------------------------------ payments

    void cashPaymentWritesJournalRowAndBoxTotal()
    {
        // The returned number is the key to everything the payment wrote: KASAREFNO and ISLEMNO in
        // the cash journal, ISLEMNO in the employee's ledger.
        const QString no = StaffLedger(db()).postPayment(cash("250", QStringLiteral("Maaş"), QStringLiteral("mart")));
        QCOMPARE(no, QStringLiteral("TDY000001"));
        const QVariantMap k = firstRow(db(), QStringLiteral("kasahareket"), QStringLiteral("KASAREFNO = :N"), {no});
        QCOMPARE(k.value("KASAKODU").toString(), QStringLiteral("K001"));
        // Money leaves the box, so the box is credited. The same 250 stands on the debit side,
        // BORC, of the employee's ledger row checked further down.
        QCOMPARE(money(k.value("KASAALACAK")), M("250"));
        QCOMPARE(money(k.value("KASABORC")), Money());
        QCOMPARE(money(k.value("NAKIT")), M("250"));
        QCOMPARE(k.value("ISLEM").toString(), QStringLiteral("Nakit"));
        QCOMPARE(k.value("ISLEMTURU").toString(), QStringLiteral("Tediye"));
        QCOMPARE(k.value("ISLEMADI").toString(), QStringLiteral("Maaş"));
        QCOMPARE(k.value("ISLEMNO").toString(), no);
        QCOMPARE(k.value("HESAP_KODU").toString(), Code);
        QCOMPARE(k.value("HESAP_ADI").toString(), Name);
        QCOMPARE(k.value("ACIKLAMA").toString(), QStringLiteral("mart"));
        const QVariantMap p = firstRow(db(), QStringLiteral("personel_odeme"), QStringLiteral("ISLEMNO = :N"), {no});
        QCOMPARE(money(p.value("BORC")), M("250"));
        QCOMPARE(money(p.value("ALACAK")), Money());
        QCOMPARE(p.value("ISLEM").toString(), QStringLiteral("Nakit"));
        QCOMPARE(p.value("KASA_NO").toString(), QStringLiteral("K001"));
        QCOMPARE(p.value("KASA_ADI").toString(), QStringLiteral("Merkez Kasa"));
        // A NULL column and an empty one both pass here, since Qt treats a null string and an
        // empty string as equal. The check says only that no bank is named on a cash payment.
        QCOMPARE(p.value("BANKA_NO").toString(), QString());
        QCOMPARE(p.value("PERSONELADI").toString(), Name);
        // Debit minus credit again: nothing came in and 250 went out, so the box stands at -250.
        // The payment is not refused for lack of cash in the box.
        QCOMPARE(cashbank::storedCashBoxTotals(db(), QStringLiteral("K001")).balance, M("-250"));
    }

    // The bank row's note is the account's name, a blank, a hyphen and the
    // note; the ledger keeps the note alone.
    void transferNote()
    {
        const QString no = StaffLedger(db()).postPayment(transfer("500", QStringLiteral("N")));
        const QVariantMap b = firstRow(db(), QStringLiteral("bankahareket"), QStringLiteral("BANKAREFNO = :N"), {no});
        QCOMPARE(b.value("ACIKLAMA").toString(), QStringLiteral("Ziraat Bankası -N"));
        QCOMPARE(b.value("ISLEM").toString(), QStringLiteral("Havale"));
        QCOMPARE(b.value("ISLEMADI").toString(), QStringLiteral("Avans"));
        QCOMPARE(money(b.value("BANKAALACAK")), M("500"));
        // The amount goes into the BANKA column and NAKIT stays zero, the other way round from a
        // cash payment, which fills NAKIT.
        QCOMPARE(money(b.value("BANKA")), M("500"));
        QCOMPARE(money(b.value("NAKIT")), Money());
        const QVariantMap p = firstRow(db(), QStringLiteral("personel_odeme"), QStringLiteral("ISLEMNO = :N"), {no});
        QCOMPARE(p.value("ACIKLAMA").toString(), QStringLiteral("N"));
        QCOMPARE(p.value("BANKA_ADI").toString(), QStringLiteral("Ziraat Bankası"));
        QCOMPARE(cashbank::storedBankTotals(db(), QStringLiteral("B001")).balance, M("-500"));
    }

    // A cash payment edited into a transfer: the cash row goes and the box
    // is rebuilt without it, the bank row comes under the same number, and
    // no number is drawn. A journal row of someone else under the same
    // reference is left alone.
    void cashEditedToTransfer()
    {
        StaffLedger ledger(db());
        const QString no = ledger.postPayment(cash("300"));
        // This row shares the box and both number columns with the payment and differs in
        // ISLEMTURU and in the account. It is written straight to the journal, so the stored total
        // of the box does not know its 40 yet.
        db().exec(QStringLiteral("INSERT INTO kasahareket (KASAKODU, KASAREFNO, ISLEMNO, ISLEMTURU, HESAP_KODU, KASABORC) "
                                 "VALUES ('K001', :N, :N2, 'Tahsilat', 'M000009', 40)"),
                  {no, no});
        ledger.edit(no, transfer("320", QStringLiteral("düzeltme")));
        // Only the first posting drew a number; the edit kept TDY000001.
        QCOMPARE(tediyeCounter(), 1);
        QCOMPARE(countRows(db(), QStringLiteral("kasahareket"), QStringLiteral("KASAREFNO = :N AND ISLEMTURU = 'Tediye'"), {no}), 0);
        QCOMPARE(countRows(db(), QStringLiteral("kasahareket"), QStringLiteral("KASAREFNO = :N"), {no}), 1);
        // Shows that the total is summed anew from the journal: with the payment gone, the
        // remaining 40 is the balance. Merely taking the 300 back from the stored -300 would have
        // given 0.
        QCOMPARE(cashbank::storedCashBoxTotals(db(), QStringLiteral("K001")).balance, M("40"));
        QCOMPARE(countRows(db(), QStringLiteral("bankahareket"), QStringLiteral("BANKAREFNO = :N AND ISLEMNO = :N2"), {no, no}), 1);
        QCOMPARE(cashbank::storedBankTotals(db(), QStringLiteral("B001")).balance, M("-320"));
        // The employee's ledger must hold one row for the payment, not the old and the new one
        // side by side.
        QCOMPARE(countRows(db(), QStringLiteral("personel_odeme")), 1);
        const QVariantMap p = firstRow(db(), QStringLiteral("personel_odeme"), QStringLiteral("ISLEMNO = :N"), {no});
        QCOMPARE(p.value("ISLEM").toString(), QStringLiteral("Havale"));
        QCOMPARE(p.value("BANKA_NO").toString(), QStringLiteral("B001"));
        // The edit also has to clear the box fields, or the row would name both a box and a bank.
        QCOMPARE(p.value("KASA_NO").toString(), QString());
        QCOMPARE(money(p.value("BORC")), M("320"));

        // Deleting the row takes its bank row and rebuilds the account; the
        // other workstation's cash row stays.
        ledger.removeRow(Code, no, listedVersion(no));
        QCOMPARE(countRows(db(), QStringLiteral("personel_odeme")), 0);
        QCOMPARE(countRows(db(), QStringLiteral("bankahareket")), 0);
        QCOMPARE(cashbank::storedBankTotals(db(), QStringLiteral("B001")).balance, Money());
        QCOMPARE(countRows(db(), QStringLiteral("kasahareket")), 1);
    }

    // An entry written again keeps its number and its side.
    void debitNoteEditedUnchanged()
    {
        StaffLedger ledger(db());
        const QString no = ledger.postEntry(entry(staff::entry::DebitNote, "75"));
        // The edit carries exactly the content already stored and still has to succeed, without a
        // second row and without switching sides.
        ledger.edit(no, entry(staff::entry::DebitNote, "75"));
        QCOMPARE(tediyeCounter(), 1);
        const QVariantMap p = firstRow(db(), QStringLiteral("personel_odeme"), QStringLiteral("ISLEMNO = :N"), {no});
        // A debit note is booked in BORC like a payment, whereas a salary accrual goes to the
        // credit side. An edit that treated every entry as an accrual would flip it.
        QCOMPARE(money(p.value("BORC")), M("75"));
        QCOMPARE(money(p.value("ALACAK")), Money());
        QCOMPARE(p.value("ISLEM").toString(), staff::entry::DebitNote);
        QCOMPARE(p.value("ISLEMADI").toString(), staff::entry::DebitNote);
        // This text was not typed by the case: entry() copied it from the definition of the kind.
        QCOMPARE(p.value("ACIKLAMA").toString(), QStringLiteral("Personelin Dekont Borç Hesabına Aktarıldı"));
        QCOMPARE(countRows(db(), QStringLiteral("personel_odeme")), 1);
    }

    // ------------------------------------------------------------ numbers

    void staffCodes_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("counter");
        QTest::addColumn<QString>("code");
        QTest::newRow("zeros up to the width") << 4 << 7 << "P0008";
        // The width is a minimum, not a limit: after 99999 comes 100000, whose six digits are all
        // kept although the width is 4. Cutting them could produce a code already in use.
        QTest::newRow("longer than the width, nothing cut") << 4 << 99999 << "P100000";
    }
    void staffCodes()
    {
        QFETCH(int, width);
        QFETCH(int, counter);
        QFETCH(QString, code);
        // Both counters used by the rows lie beyond the P0001 that init() inserted, so the new
        // code cannot collide with it.
        db().exec(QStringLiteral("UPDATE parametreler SET PUZUNLUK = :W, PREFNO = :C"), {width, counter});
        // The salary goes in as text and is read back below as Money, so the save has to convert
        // it without losing the fraction.
        const QVariantMap fields{{QStringLiteral("PERSONELADI"), QStringLiteral("Yeni Usta")},
                                 {QStringLiteral("MAAS"), QStringLiteral("1500.5")}};
        // An empty code asks for a new card: saveStaff() draws the next number, stores the card
        // and returns its code. Passing that code back in makes the next call an update.
        QCOMPARE(staff::saveStaff(db(), {}, fields, {}), code);
        QCOMPARE(db().scalar(QStringLiteral("SELECT PREFNO FROM parametreler")).toInt(), counter + 1);
        // Saved again: one UPDATE by its code, no number drawn.
        QVariantMap changed = fields;
        changed[QStringLiteral("GOREVI")] = QStringLiteral("Kalfa");
        QCOMPARE(staff::saveStaff(db(), code, changed, {QStringLiteral("ayşe"), QStringLiteral("PC"), QStringLiteral("1.2.3.4")}),
                 code);
        // Still one more than at the start, the same value as after the first save, so the update
        // drew nothing.
        QCOMPARE(db().scalar(QStringLiteral("SELECT PREFNO FROM parametreler")).toInt(), counter + 1);
        const auto stored = staff::readStaff(db(), code);
        QVERIFY(stored);
        QCOMPARE(stored->value("GOREVI").toString(), QStringLiteral("Kalfa"));
        QCOMPARE(stored->value("HOST").toString(), QStringLiteral("PC"));
        QCOMPARE(stored->value("MAAS").value<Money>(), M("1500.5"));
        // The second save must have changed the existing row; an insert would leave two cards with
        // one code.
        QCOMPARE(countRows(db(), QStringLiteral("personel_tablo"), QStringLiteral("PERSONEL_KODU = :K"), {code}), 1);
    }

    // Two workstations edit one staff card: B's save of the copy it read
    // before A's save is refused and A's card stands; A's own next save
    // passes. A card deleted meanwhile is not written again.
    void staleCardSaveIsRefused()
    {
        db().exec(QStringLiteral("UPDATE parametreler SET PREFNO = 10"));   // past the fixture's employee
        const QVariantMap fields{{QStringLiteral("PERSONELADI"), QStringLiteral("Usta Ali")}};
        const QString code = staff::saveStaff(db(), {}, fields, {});
        Workstation b(QStringLiteral("ikinci"));
        const qint64 loaded = staff::readStaff(db(), code)->value("SURUM").toLongLong();
        // Both workstations hold the same version to begin with, so what follows depends only on
        // the order of their saves.
        QCOMPARE(staff::readStaff(b.conn, code)->value("SURUM").toLongLong(), loaded);

        QVariantMap onA = fields;
        onA[QStringLiteral("GOREVI")] = QStringLiteral("Kalfa");
        qint64 savedA = -1;
        // The version read earlier goes in and the one now stored comes out through the last
        // argument, so the window can save again without reading the card anew.
        staff::saveStaff(db(), code, onA, {}, loaded, &savedA);
        QVERIFY(savedA != loaded);
        QVariantMap onB = fields;
        onB[QStringLiteral("CEPTEL")] = QStringLiteral("(532) 111-2233");
        try {
            staff::saveStaff(b.conn, code, onB, {}, loaded);
            QFAIL("the older copy was saved over the newer card");
        } catch (const kit::RecordConflict &e) {
            // The kind separates a card that was changed from one that was deleted. Any other
            // exception is not caught here and fails the case.
            QCOMPARE(e.kind(), kit::RecordConflict::Changed);
        }
        auto stored = staff::readStaff(db(), code);
        QCOMPARE(stored->value("GOREVI").toString(), QStringLiteral("Kalfa"));
        // B's copy carried a phone number, so finding none shows that the refused save did not
        // write even the fields A had left alone.
        QVERIFY(stored->value("CEPTEL").toString().isEmpty());

        onA[QStringLiteral("ADRES")] = QStringLiteral("Kadıköy");
        qint64 again = -1;
        staff::saveStaff(db(), code, onA, {}, savedA, &again);
        // Each successful save raises the version by exactly one.
        QCOMPARE(again, savedA + 1);

        db().exec(QStringLiteral("DELETE FROM personel_tablo WHERE PERSONEL_KODU = :K"), {code});
        try {
            // B now passes the newest version there was, so the refusal can only come from the
            // missing card, and it is reported as Removed rather than Changed.
            staff::saveStaff(b.conn, code, onB, {}, again);
            QFAIL("the deleted card was saved again");
        } catch (const kit::RecordConflict &e) {
            QCOMPARE(e.kind(), kit::RecordConflict::Removed);
        }
        QCOMPARE(countRows(db(), QStringLiteral("personel_tablo"), QStringLiteral("PERSONEL_KODU = :K"), {code}), 0);
    }

    // Entries and payments draw from the one payment series, each the next
    // number; edits and deletions draw none.
    void ledgerNumbersShareOneCounter()
    {
        // With the counter at 40 the payment takes 41 and the accrual 42, which shows that both
        // draw from it in turn.
        db().exec(QStringLiteral("UPDATE parametreler SET TEDIYEREFNO = 40"));
        StaffLedger ledger(db());
        const QString payment = ledger.postPayment(cash("100"));
        const QString accrual = ledger.postEntry(entry(staff::entry::Salary, "1000"));
        QCOMPARE(payment, QStringLiteral("TDY000041"));
        QCOMPARE(accrual, QStringLiteral("TDY000042"));
        ledger.edit(payment, cash("110"));
        ledger.edit(accrual, entry(staff::entry::Salary, "900"));
        ledger.removeRow(Code, payment, listedVersion(payment));
        // TDY000041 has been deleted by now, yet the counter does not go back and the number is
        // not handed out again.
        QCOMPARE(tediyeCounter(), 42);
    }

    // Two workstations saving at once never share a number.
    void twoConnectionsNeverShareANumber()
    {
        constexpr int Each = 15;
        // Each thread appends only to its own list, so the lists need no lock.
        QStringList numbers[2];
        auto work = [&numbers](int i) {
            // The workstation is created inside the thread, which gives each thread a connection
            // of its own.
            Workstation w(QStringLiteral("ws-%1").arg(i));
            StaffLedger ledger(w.conn);
            // Even turns post a payment and odd turns an entry, so each thread makes 8 payments
            // and 7 entries. The 16 payments of 5 meet on one box, and cleanup() would notice a
            // total lost between the two.
            for (int n = 0; n < Each; ++n)
                numbers[i] << (n % 2 ? ledger.postEntry(entry(staff::entry::Overtime, "10")) : ledger.postPayment(cash("5")));
        };
        // Joined through the C library, so that ThreadSanitizer sees the numbers written before they are read.
        std::jthread a(work, 0), b(work, 1);
        // Joining must happen here: the threads would otherwise be joined only when they go out of
        // scope, after both lists had been read.
        a.join();
        b.join();
        const QStringList all = numbers[0] + numbers[1];
        QCOMPARE(all.size(), 2 * Each);
        // A set drops duplicates, so it reaches 30 only if all the numbers differ. The counter
        // standing at 30 adds that none was skipped.
        QCOMPARE(QSet<QString>(all.begin(), all.end()).size(), 2 * Each);
        QCOMPARE(tediyeCounter(), 2 * Each);
        QCOMPARE(countRows(db(), QStringLiteral("personel_odeme")), 2 * Each);
    }

    // ------------------------------------------------------------ refusals

    // Each refusal names its input and writes nothing: no row, no number.
    void refusals_data()
    {
        QTest::addColumn<QString>("op");   // payment, entry, save, delete
        QTest::addColumn<QString>("kind"); // cash, bank
        QTest::addColumn<bool>("dated");
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("message");
        // Kept as an int so that the column can also hold -1 for the card operations, whose
        // refusal carries no field.
        QTest::addColumn<int>("field");
        const int none = -1;
        QTest::newRow("payment without a date") << "payment" << "cash" << false << "K001" << "10" << "Maaş"
                                                << "Lütfen Ödeme Tarihini Giriniz." << int(LedgerRefused::Date);
        QTest::newRow("cash amount 0") << "payment" << "cash" << true << "K001" << "0" << "Maaş"
                                       << "Lütfen Ödeme Tutarını Giriniz." << int(LedgerRefused::Amount);
        QTest::newRow("negative payment") << "payment" << "bank" << true << "B001" << "-50" << "Avans"
                                          << "Lütfen Ödeme Tutarını Giriniz." << int(LedgerRefused::Amount);
        // Two inputs are wrong at once, which pins the order of the checks: the missing box is
        // reported before the zero amount.
        QTest::newRow("cash, no box, amount 0") << "payment" << "cash" << true << "" << "0" << "Maaş"
                                                << "Lütfen Kasayı Seçiniz." << int(LedgerRefused::Card);
        QTest::newRow("transfer, no account") << "payment" << "bank" << true << "" << "10" << "Maaş"
                                              << "Lütfen Bankayı Seçiniz." << int(LedgerRefused::Card);
        // The window hands over only a box it listed: one the database lacks was deleted since.
        QTest::newRow("a box no longer on file") << "payment" << "cash" << true << "K999" << "10" << "Maaş"
                                                 << "Kasa kartı bulunamadı: K999\rBaşka bir kullanıcı silmiş olabilir."
                                                 << int(LedgerRefused::Card);
        // An item made only of blanks counts as missing.
        QTest::newRow("no payment item") << "payment" << "cash" << true << "K001" << "10" << "  "
                                         << "Lütfen İşlem Adını Belirtiniz" << int(LedgerRefused::Item);
        QTest::newRow("entry without a date") << "entry" << "" << false << "" << "10" << ""
                                              << "Lütfen İşlem Tarihini Giriniz." << int(LedgerRefused::Date);
        QTest::newRow("card without a name") << "save" << "" << true << "" << "" << ""
                                             << "Lütfen Personel Adını Yazınız" << none;
        QTest::newRow("card with ledger rows") << "delete" << "" << true << "" << "" << ""
                                               << "Hesap Hareketi Olan Personel Kartı Silinemez." << none;
    }
    void refusals()
    {
        QFETCH(QString, op);
        QFETCH(QString, kind);
        QFETCH(bool, dated);
        QFETCH(QString, card);
        QFETCH(QString, amount);
        QFETCH(QString, item);
        QFETCH(QString, message);
        QFETCH(int, field);
        StaffLedger ledger(db());
        // The refusal to delete needs a ledger row, which has to be posted before the counter and
        // the rows are noted; otherwise this preparation would look like something the refused
        // delete had written.
        if (op == u"delete") ledger.postEntry(entry(staff::entry::Salary, "10"));
        const int counter = tediyeCounter();
        const int rows = countRows(db(), QStringLiteral("personel_odeme"));
        QString refused;
        // Stays -1 for a StaffRefused. If nothing is thrown at all, the message stays empty and
        // the comparison with the expected one fails.
        int refusedField = -1;
        try {
            if (op == u"payment") {
                // The zero amount is only a placeholder; kind, card and amount are overwritten
                // from the data row, and the date stays valid unless the row asks for none.
                Payment p = cash("0", item);
                p.kind = kind == u"bank" ? PaymentKind::Transfer : PaymentKind::Cash;
                p.card = card;
                p.amount = Money::fromString(amount);
                if (!dated) p.date = {};
                ledger.postPayment(p);
            } else if (op == u"entry") {
                staff::Entry e = entry(staff::entry::Overtime, "10");
                if (!dated) e.date = {};
                ledger.postEntry(e);
            } else if (op == u"save") {
                staff::saveStaff(db(), {}, {{QStringLiteral("PERSONELADI"), QStringLiteral("   ")}}, {});
            } else {
                // The question asked beforehand and the delete itself must give the same text, so
                // a window can show the reason without trying the delete.
                QCOMPARE(staff::staffDeleteRefusal(db(), Code), std::optional<QString>(message));
                staff::deleteStaff(db(), Code, 0);
            }
        } catch (const LedgerRefused &r) {
            refused = r.message();
            refusedField = r.field();
        } catch (const staff::StaffRefused &r) {
            refused = r.message();
        }
        QCOMPARE(refused, message);
        QCOMPARE(refusedField, field);
        QCOMPARE(tediyeCounter(), counter);
        QCOMPARE(countRows(db(), QStringLiteral("personel_odeme")), rows);
        // The amounts of rows are not looked at: the sum of the two counts is zero only if both
        // journals are empty. The salary entry posted for the delete row writes to neither.
        QCOMPARE(countRows(db(), QStringLiteral("kasahareket")) + countRows(db(), QStringLiteral("bankahareket")), 0);
        // Covers both card operations: the refused save added no card and the refused delete
        // removed none.
        QCOMPARE(countRows(db(), QStringLiteral("personel_tablo")), 1);
        QCOMPARE(db().scalar(QStringLiteral("SELECT PREFNO FROM parametreler")).toInt(), 0);
    }

    // Without ledger rows the card goes; a transaction for a card that is
    // gone, or an edit or a delete of a row that is gone, is refused.
    void goneCardsAndRows()
    {
        // An empty result means that nothing stands in the way of the delete.
        QVERIFY(!staff::staffDeleteRefusal(db(), Code));
        staff::deleteStaff(db(), Code, 0);
        QCOMPARE(countRows(db(), QStringLiteral("personel_tablo")), 0);
        StaffLedger ledger(db());
        // Box, amount and item are valid, so the missing employee is what stops the payment. It is
        // a LedgerRefused, while a missing ledger row below raises a RecordConflict.
        QVERIFY_THROWS_EXCEPTION(LedgerRefused, ledger.postPayment(cash("10")));
        // The employee is put back so that the next two calls fail on the missing ledger row and
        // not on the missing card.
        addEmployee(Code, Name);
        QVERIFY_THROWS_EXCEPTION(kit::RecordConflict, ledger.edit(QStringLiteral("TDY000077"), cash("10")));
        QVERIFY_THROWS_EXCEPTION(kit::RecordConflict, ledger.removeRow(Code, QStringLiteral("TDY000077"), 0));
        QCOMPARE(tediyeCounter(), 0);
        QCOMPARE(countRows(db(), QStringLiteral("kasahareket")), 0);
    }

    // The card is deleted only as its window read it: after another
    // workstation's save of it, or once it is gone, the delete is refused and
    // nothing changes; the window that read the saved card deletes it.
    void deleteFromAnOlderWindow_data() { testsupport::olderCopyRows(); }
    void deleteFromAnOlderWindow()
    {
        QFETCH(bool, removed);
        // Must be read before the other workstation acts: this is the older copy that the window
        // still holds.
        const qint64 loaded = staff::readStaff(db(), Code)->value(QStringLiteral("SURUM")).toLongLong();
        {
            testsupport::Workstation b(QStringLiteral("ikinci"));
            if (removed) staff::deleteStaff(b.conn, Code, loaded);
            else staff::saveStaff(b.conn, Code, {{QStringLiteral("PERSONELADI"), QStringLiteral("Yeni Ad")}}, {}, loaded);
        }
        // Counted after the other workstation's work, so it is 0 when the card was deleted there
        // and 1 when it was saved. The refused delete must leave that figure alone.
        const int rows = countRows(db(), QStringLiteral("personel_tablo"));
        QString message;
        QCOMPARE(testsupport::conflictOf([&] { staff::deleteStaff(db(), Code, loaded); }, &message),
                 int(removed ? kit::RecordConflict::Removed : kit::RecordConflict::Changed));
        if (removed) QCOMPARE(message, QStringLiteral("Personel kartı bulunamadı; başka bir kullanıcı silmiş olabilir."));
        QCOMPARE(countRows(db(), QStringLiteral("personel_tablo")), rows);
        if (removed) return;
        // Reading the card again yields the version left by the other save, and with that the same
        // delete goes through.
        staff::deleteStaff(db(), Code, staff::readStaff(db(), Code)->value(QStringLiteral("SURUM")).toLongLong());
        QCOMPARE(countRows(db(), QStringLiteral("personel_tablo")), 0);
    }

    // A payment that fails at its last statement leaves nothing: no journal
    // row, the box's totals as they were, no number used.
    void failedPaymentLeavesNothing()
    {
        StaffLedger ledger(db());
        // A payment that succeeds first gives the later checks something to compare with: one
        // journal row, a box at -100 and a counter at 1.
        ledger.postPayment(cash("100"));
        // The trigger rejects the insert into the employee's ledger, so whatever was written to
        // the journal, the totals or the counter before it has to be rolled back with it.
        db().exec(QStringLiteral("CREATE TRIGGER fail_personel_odeme BEFORE INSERT ON personel_odeme FOR EACH ROW "
                                 "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'disk dolu'"));
        QVERIFY_THROWS_EXCEPTION(kit::DbError, ledger.postPayment(cash("250")));
        // Editing into a transfer touches both journals, so its failure must restore the cash row
        // as well as take back the bank row.
        QVERIFY_THROWS_EXCEPTION(kit::DbError, ledger.edit(QStringLiteral("TDY000001"), transfer("250")));
        db().exec(QStringLiteral("DROP TRIGGER fail_personel_odeme"));
        // The failed payment of 250 had no number of its own in the end: the counter is where the
        // first payment left it.
        QCOMPARE(tediyeCounter(), 1);
        QCOMPARE(countRows(db(), QStringLiteral("kasahareket")), 1);
        QCOMPARE(countRows(db(), QStringLiteral("bankahareket")), 0);
        QCOMPARE(countRows(db(), QStringLiteral("personel_odeme")), 1);
        QCOMPARE(cashbank::storedCashBoxTotals(db(), QStringLiteral("K001")).balance, M("-100"));
    }

    // ------------------------------------------------------------ lists

    // An end left empty leaves the range open on that side.
    void ledgerRange_data()
    {
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<int>("rows");
        QTest::newRow("no dates: every row") << QDate() << QDate() << 3;
        // 1 March and 2030 match: the first date itself belongs to the range, and without a last
        // date even a day far ahead is included. The next row shows the same for the last date.
        QTest::newRow("only the first date") << QDate(2025, 3, 1) << QDate() << 2;
        QTest::newRow("only the last date") << QDate() << QDate(2025, 3, 1) << 2;
        QTest::newRow("one day") << QDate(2025, 3, 1) << QDate(2025, 3, 1) << 1;
    }
    void ledgerRange()
    {
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(int, rows);
        StaffLedger ledger(db());
        for (const QDate &d : {QDate(2025, 2, 1), QDate(2025, 3, 1), QDate(2030, 1, 1)}) {
            staff::Entry e = entry(staff::entry::Salary, "1");
            e.date = d;
            ledger.postEntry(e);
        }
        addEmployee(QStringLiteral("P0002"), QStringLiteral("Başkası"));
        staff::Entry other = entry(staff::entry::Salary, "1");
        // This entry keeps the helper's date of 1 March, which lies in every tested range, so each
        // count would be one too high if the statement did not filter by employee.
        other.staffCode = QStringLiteral("P0002");
        ledger.postEntry(other);
        kit::SqlQuery q(&db());
        cashbank::applyStatement(q, staff::ledgerStatement(Code, first, last));
        q.open();
        QCOMPARE(q.recordCount(), rows);
    }

    void performanceConditions_data()
    {
        QTest::addColumn<QString>("technician");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<int>("rows");   // -1: no statement at all
        // With no condition chosen there is no statement to run, which is not the same as a
        // statement that finds no rows.
        QTest::newRow("nothing chosen") << "" << QDate() << QDate() << -1;
        QTest::newRow("technician, no dates") << "Ali'nin \\ Ustası" << QDate() << QDate() << 2;
        // The 10 March limit lets in S1 of 20 February and S3 of 5 March, one from each
        // technician; S2 of 15 March is too late.
        QTest::newRow("only the last date, any technician") << "" << QDate() << QDate(2025, 3, 10) << 2;
        // Name and dates must hold together: S1 has the right name but lies in February, S3 the
        // right month but another name, so only S2 remains.
        QTest::newRow("technician and both dates") << "Ali'nin \\ Ustası" << QDate(2025, 3, 1) << QDate(2025, 3, 31) << 1;
    }
    void performanceConditions()
    {
        QFETCH(QString, technician);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(int, rows);
        // init() does not clear this table, so the case does it itself to make its counts exact.
        db().exec(QStringLiteral("DELETE FROM serviskart"));
        const std::tuple<const char *, QString, QDate> jobs[] = {
            {"S1", Name, QDate(2025, 2, 20)}, {"S2", Name, QDate(2025, 3, 15)}, {"S3", QStringLiteral("Veli"), QDate(2025, 3, 5)}};
        for (const auto &[no, tech, date] : jobs)
            db().exec(QStringLiteral("INSERT INTO serviskart (SERVISREFNO, SERVISNO, TEKNISYEN, GELIS_TARIHI) VALUES (:R, :N, :T, :D)"),
                      {QString::fromLatin1(no), QString::fromLatin1(no), tech, date});
        const auto s = staff::performanceStatement(technician, first, last);
        // Checks that a statement exists exactly when the row expects one; the return below then
        // keeps an absent statement from being dereferenced.
        QCOMPARE(s.has_value(), rows >= 0);
        if (!s) return;
        kit::SqlQuery q(&db());
        cashbank::applyStatement(q, *s);
        q.open();
        QCOMPARE(q.recordCount(), rows);
    }
};

// The test class with its Q_OBJECT macro is defined in this source file rather than in a header,
// so the generated moc code has to be included here, after the class.
ARVELON_DB_TEST_MAIN(TestStaffLedger)
#include "tst_staffledger.moc"
