// The paper-step service against a real period database: every transition of
// both sides with the rows and stored totals it leaves, the rows each step
// writes, stale screens and two workstations racing one step, removals keyed
// by kind, a failure mid-step, and the portfolio numbers.
#include "cashbank/postings.h"
#include "cheques/papers.h"
#include "cheques/papersteps.h"
#include "data/session.h"
#include "kit/db/connection.h"
#include "kit/db/recordversion.h"
#include "kit/db/transaction.h"
#include "kit/text/numbers.h"
#include "shell/reminders.h"
#include "support/testdb.h"

#include <QApplication>
#include <QSemaphore>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <thread>

using kit::Money;
using testsupport::Workstation;
using namespace cheques;

// Drives the paper steps through PaperSteps on a live database and judges them by what is left in
// the tables. Before each test row, init() empties the tables and puts back two accounts, a cash
// box, a bank and the number series. run() then takes named steps one after another, reading the
// paper afresh each time, while summary() and snapshot() turn the outcome into comparable text.
// Tests about old copies, races and failures call the service directly or add a second Workstation
// connection. Expected balances come from one paper worth 3250 lira, so a wrong or doubled posting
// shows in the numbers.
Q_DECLARE_METATYPE(cheques::PaperKind)

namespace {

// Takes the amount as text, in plain ASCII, so no double stands between the literal and the exact
// value.
Money M(const char *text) { return Money::fromString(QString::fromLatin1(text)); }

// The codes that init() inserts and summary() prints, in the order M1, S17, K1, B01. Changing one
// means changing the expected texts of the transition rows.
const QString Customer = QStringLiteral("M1");
const QString Supplier = QStringLiteral("S17");
const QString Box = QStringLiteral("K1");
const QString Bank = QStringLiteral("B01");
// Fixed and different from today, so tests can tell a row dated as the paper from one dated on the
// day of the step.
const QDate PaperDate(2026, 3, 2);
const QTime PaperTime(10, 15);

// A paper of 100 dollars at 32.50: 3250 lira, due today.
Paper paperOf(PaperKind kind)
{
    Paper p;
    p.kind = kind;
    // Customer papers are entered on M1 and company papers on S17, which is also the account that
    // endorsements go to.
    p.accountCode = isCustomer(kind) ? Customer : Supplier;
    p.date = PaperDate;
    p.time = PaperTime;
    // Moves with the clock, unlike the paper's date, so tests compare due dates with the current
    // date and not with a literal.
    p.dueDate = QDate::currentDate();
    p.serial = QStringLiteral("A-1001");
    p.currency = QStringLiteral("Dolar");
    p.amount = M("100");
    p.dollarRate = M("32.5");
    p.euroRate = M("35.1");
    // Worked out the way a card does it: 100 x 32.5 = 3250. The last argument matters for unknown
    // currencies only, so an empty amount will do.
    p.lira = dovizhesapla(p.currency, p.amount, p.dollarRate, p.euroRate, Money());
    // Bank name and bank account are filled for each kind, so one function serves cheques and
    // notes alike.
    p.bankName = QStringLiteral("Ziraat");
    p.bankAccountNo = Bank;
    p.documentNo = QStringLiteral("B-7");
    return p;
}


// Every kind of paper.
const PaperKind Kinds[] = {PaperKind::CustomerCheque, PaperKind::CustomerNote, PaperKind::CompanyCheque, PaperKind::CompanyNote};

// Each step but the save by name, the way into the state it starts from and
// how it is taken; a step without its row here fails the test that walks
// them all.
const char *stepName(Step step)
{
    // There is no default branch: a step added to the enumeration falls through to the null below
    // instead of borrowing another name.
    switch (step) {
    case Step::Save: return "save";
    case Step::Cancel: return "cancel";
    case Step::Endorse: return "endorse";
    case Step::Collect: return "collect";
    case Step::GiveToBank: return "give to a bank";
    case Step::ToPortfolio: return "back into the portfolio";
    case Step::ToCustomer: return "back to the customer";
    case Step::Pay: return "pay";
    }
    // The data function of the stored-paper test turns this null into a failure, so a new step
    // cannot go untested unnoticed.
    return nullptr;
}

// The first state a step may start from for a kind, with the steps of
// run() that lead there from a new paper; nothing when the kind has no such step.
std::optional<std::pair<QString, QStringList>> startOf(Step step, PaperKind kind)
{
    // Candidate states in order of preference, each with the run() steps that reach it from
    // nothing. The portfolio comes first because it takes a single save.
    const std::pair<QString, QStringList> starts[] = {{state::Portfolio, {"save"}},
                                                      {state::Endorsed, {"save", "endorse"}},
                                                      {state::AtBank, {"save", "bank"}},
                                                      {state::Collected, {"save", "collect:Nakit"}}};
    // Asks the rule itself whether the step may start there and takes the first state it does not
    // refuse, so the test follows a change in the rules without a second table.
    for (const auto &s : starts)
        if (!stateRefusal(step, kind, s.first)) return s;
    // The data function skips a kind that gets this answer, as for a note that cannot go back to
    // the customer.
    return std::nullopt;
}

} // namespace

// Holds no fields: what the tests share is the default connection, the tables behind it and the
// session. Since init() rebuilds the tables before each row, a test may leave any rows behind, but
// a new table or series that steps write to has to be reset there too.
class TestPaperSteps : public QObject {
    Q_OBJECT
    kit::Connection &conn() { return *kit::Connection::defaultConnection(); }

    // Table and condition are pasted into the statement and only the args are bound, so values
    // belong in args. Without a condition the whole table is counted.
    int count(const QString &table, const QString &where = QStringLiteral("1=1"), const QVariantList &args = {})
    {
        return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where), args).toInt();
    }
    QString stateOf(PaperKind kind, const QString &portfolioNo)
    {
        QSqlQuery q = conn().exec(QStringLiteral("SELECT DURUM FROM %1 WHERE PORTFOYNO = :P").arg(tableName(tableOf(kind))),
                                  {portfolioNo});
        // The dash marks a paper that is gone, which keeps it apart from a stored paper whose
        // state is empty.
        return q.next() ? q.value(0).toString() : QStringLiteral("-");
    }
    // The paper as a card loads it (the number alone when there is none).
    Paper held(PaperKind kind, const QString &portfolioNo, kit::Connection *c = nullptr)
    {
        // Reads through the given connection when there is one, so a second workstation's view can
        // be taken. A missing paper still yields a kind and number, which lets run() start a new
        // one from the same call.
        if (auto p = readPaper(c ? *c : conn(), tableOf(kind), portfolioNo)) return *p;
        Paper p;
        p.kind = kind;
        p.portfolioNo = portfolioNo;
        return p;
    }
    QSqlRecord row(const QString &table, const QString &where, const QVariantList &args = {})
    {
        // The highest SN comes first, so with several matches the newest row is returned. Without
        // a match the record is empty and its values read as empty text or 0.
        QSqlQuery q = conn().exec(QStringLiteral("SELECT * FROM %1 WHERE %2 ORDER BY SN DESC").arg(table, where), args);
        return q.next() ? q.record() : QSqlRecord();
    }
    qint64 counter(const char *column)
    {
        // Returns the last number drawn, so tests expect it to grow by exactly one for a step that
        // draws a number.
        return conn().scalar(QStringLiteral("SELECT %1 FROM parametreler ORDER BY SN LIMIT 1").arg(QLatin1String(column))).toLongLong();
    }
    QStringList snapshot()
    {
        QStringList sums;
        // One checksum for each of the nine tables, taken from their contents. Including
        // parametreler is what proves that no number was drawn, and the table name in each line
        // shows which table changed. A table that steps begin to write to must be added, or its
        // changes pass unseen.
        QSqlQuery q = conn().exec(QStringLiteral("CHECKSUM TABLE cektablo, senettablo, hesaphareket, kasahareket, "
                                                 "bankahareket, hesapkart, kasa, banka, parametreler"));
        while (q.next()) sums << q.value(0).toString() + QLatin1Char('=') + q.value(1).toString();
        return sums;
    }

    // What a paper's steps leave: its state, the stored balance of each card
    // (each checked against its journal) and the rows of the three journals.
    QString summary(PaperKind kind, const QString &portfolioNo)
    {
        QString s = stateOf(kind, portfolioNo) + QStringLiteral(" |");
        // Appends one card's code and balance. The stored total is compared with the journal's
        // first, so a card that drifted from its rows cannot pass on a correct balance alone.
        const auto card = [&](const QString &code, cashbank::Totals stored, cashbank::Totals journal) {
            // This text appears in no expected result, so a mismatch fails the comparison. The
            // stored-paper test also searches for the word "differ", so the wording has to keep
            // it.
            if (!(stored == journal)) s += QStringLiteral(" (stored totals differ from the journal)");
            s += u' ' + code + u' ' + kit::plainNumberText(stored.balance);
        };
        card(Customer, cashbank::storedAccountTotals(conn(), Customer), cashbank::accountJournalTotals(conn(), Customer));
        card(Supplier, cashbank::storedAccountTotals(conn(), Supplier), cashbank::accountJournalTotals(conn(), Supplier));
        card(Box, cashbank::storedCashBoxTotals(conn(), Box), cashbank::cashJournalTotals(conn(), Box));
        card(Bank, cashbank::storedBankTotals(conn(), Bank), cashbank::bankJournalTotals(conn(), Bank));
        // Counts whole tables, not this paper's rows, so a row left behind or posted under a wrong
        // number shows as well.
        return s + QStringLiteral(" | h%1 k%2 b%3")
                       .arg(count(QStringLiteral("hesaphareket")))
                       .arg(count(QStringLiteral("kasahareket")))
                       .arg(count(QStringLiteral("bankahareket")));
    }

    // One step as a card runs it, on the paper as it is stored now; the
    // refusal's text, or empty when it went through.
    QString run(kit::Connection &c, PaperKind kind, QString &portfolioNo, const QString &step)
    {
        // Read again before each step, so run() never works from an old copy; the tests that need
        // one keep it themselves.
        const Paper copy = held(kind, portfolioNo, &c);
        const QString shown = portfolioNo.isEmpty() ? QString() : copy.state;
        PaperSteps steps(c);
        const QDate today = QDate::currentDate();
        try {
            if (step == u"save") {
                // Saves a freshly built entry rather than the copy read, with the stored version
                // put in so that an edit is accepted.
                Paper p = paperOf(kind);
                p.portfolioNo = portfolioNo;
                p.version = copy.version;
                // The number drawn by the first save goes back to the caller through the
                // reference. Later steps find the paper by it, and a second save edits instead of
                // adding.
                portfolioNo = steps.save(p, shown);
            } else if (step == u"cancel") {
                steps.cancel(copy);
            } else if (step == u"endorse") {
                steps.endorse(copy, {Supplier, today, QTime(9, 0), QStringLiteral("ciro")});
            } else if (step == u"bank") {
                steps.giveToBank(copy, {Bank, today, QTime(9, 0), QStringLiteral("Veli"), QStringLiteral("banka")});
            } else if (step == u"portfolio") {
                steps.returnToPortfolio(copy);
            } else if (step == u"miade") {
                steps.returnToCustomer(copy);
            } else if (step == u"login") {
                // Takes no paper: it books the banked cheques it finds, so kind and number play no
                // part in this step.
                reminders::bookBankedCheques(c, QStringLiteral("ayşe"), QStringLiteral("Ayşe"), {}, {});
            } else {   // "collect:Nakit", "pay:Banka", ...
                // "collect:Nakit" splits into the step and the form of payment. Anything that is
                // neither a collection nor a name handled above is run as a payment, so a misspelt
                // step does not stop here.
                const QStringList parts = step.split(u':');
                // Box and bank are both passed whatever the form of payment, which leaves the
                // choice of journal to the service.
                const MoneyStep m{parts.value(1), Box, Bank, today, QTime(9, 0), {}, QStringLiteral("para")};
                if (parts.value(0) == u"collect") steps.collect(copy, m);
                else steps.pay(copy, m);
            }
        } catch (const StepRefused &r) {
            return r.message();
        } catch (const kit::RecordConflict &c) {
            return c.message();
        }
        return {};
    }

private slots:
    void initTestCase()
    {
        // Set once before the first test. init() does not restore these values, so a test that
        // changed them would affect the ones after it.
        session().userName = QStringLiteral("ayşe");
        session().host = QStringLiteral("KASA-PC");
        session().ip = QStringLiteral("10.0.0.7");
    }

    void init()
    {
        // Comes before the rest because a failed failure test can leave its trigger behind, which
        // would then block later steps. The list must name each table that
        // failureMidStepChangesNothing_data puts a trigger on.
        for (const char *t : {"hesaphareket", "bankahareket", "cektablo"})
            conn().exec(QStringLiteral("DROP TRIGGER IF EXISTS fail_%1").arg(QLatin1String(t)));
        for (const char *t : {"cektablo", "senettablo", "hesaphareket", "kasahareket", "bankahareket", "hesapkart", "kasa", "banka"})
            conn().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        // Prefix, width and last number of the three series: the first cheque becomes CK00001, the
        // first note SN00001 and the first endorsement CR0001. The TAHSILAT counter is not reset,
        // so tests compare it with its value before the step.
        conn().exec(QStringLiteral("UPDATE parametreler SET CEKONTAKI = 'CK', CEKUZUNLUK = 5, CEKREFNO = 0, SENETONTAKI = 'SN', "
                                   "SENETUZUNLUK = 5, SENETREFNO = 0, CIROONTAKI = 'CR', CIROUZUNLUK = 4, CIROREFNO = 0"));
        // The names are stored on the cards alone; the papers built here have none, so a name
        // found on a paper or row was looked up by the service.
        for (const auto &[code, name] : {std::pair{Customer, "Ali Usta"}, std::pair{Supplier, "Yedek Parça A.Ş."}})
            conn().exec(QStringLiteral("INSERT INTO hesapkart (HESAP_KODU, HESAPREFNO, HESAP_ADI) VALUES (:K, :R, :A)"),
                        {code, code, QString::fromUtf8(name)});
        conn().exec(QStringLiteral("INSERT INTO kasa (KASA_NO, KASAREFNO, KASA_ADI) VALUES (:N, :N2, 'Merkez')"), {Box, Box});
        conn().exec(QStringLiteral("INSERT INTO banka (BANKA_NO, BANKAREFNO, BANKA_ADI) VALUES (:N, :N2, 'Vakıf')"), {Bank, Bank});
    }

    // ------------------------------------------------------------ the state tables

    // Each row: steps in turn from a new paper; the last may be refused.
    // What is left: the paper's state ("-": gone), each card's stored
    // balance (checked against its journal) and the rows of the account,
    // cash and bank journals.
    void transitions_data()
    {
        QTest::addColumn<PaperKind>("kind");
        QTest::addColumn<QStringList>("steps");
        // Text of the last step's refusal, empty when that step is to succeed. Steps before the
        // last must succeed in each row.
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("left");
        const auto C = PaperKind::CustomerCheque, N = PaperKind::CustomerNote;
        const auto FC = PaperKind::CompanyCheque, FN = PaperKind::CompanyNote;
        // Taken from the code rather than written out, so these rows fix which refusal comes and
        // not how it is worded.
        const QString stale = staleText();
        // A credit lowers the balance, so the customer's account goes to -3250 while the other
        // three cards stay at 0.
        QTest::newRow("cheque entered: customer credited")
            << C << QStringList{"save"} << "" << "Pörtföy | M1 -3250 S17 0 K1 0 B01 0 | h1 k0 b0";
        // The edit replaces the account row: still one row and -3250, not two rows and -6500.
        QTest::newRow("saved again: one row")
            << C << QStringList{"save", "save"} << "" << "Pörtföy | M1 -3250 S17 0 K1 0 B01 0 | h1 k0 b0";
        // The customer's credit stays and the endorsee gets a debit of its own, which makes two
        // account rows.
        QTest::newRow("endorsed: the endorsee debited")
            << C << QStringList{"save", "endorse"} << "" << "Ciro | M1 -3250 S17 3250 K1 0 B01 0 | h2 k0 b0";
        // Undoing removes the endorsement's row instead of posting a reversal: one account row is
        // left, not three.
        QTest::newRow("endorsed, back into the portfolio")
            << C << QStringList{"save", "endorse", "portfolio"} << "" << "Pörtföy | M1 -3250 S17 0 K1 0 B01 0 | h1 k0 b0";
        QTest::newRow("given to a bank: money in")
            << C << QStringList{"save", "bank"} << "" << "Bankaya Verildi | M1 -3250 S17 0 K1 0 B01 3250 | h1 k0 b1";
        QTest::newRow("at a bank, back into the portfolio")
            << C << QStringList{"save", "bank", "portfolio"} << "" << "Pörtföy | M1 -3250 S17 0 K1 0 B01 0 | h1 k0 b0";
        QTest::newRow("collected in cash")
            << C << QStringList{"save", "collect:Nakit"} << "" << "Tahsil Edildi | M1 -3250 S17 0 K1 3250 B01 0 | h1 k1 b0";
        QTest::newRow("collected through a bank account")
            << C << QStringList{"save", "collect:Banka"} << "" << "Tahsil Edildi | M1 -3250 S17 0 K1 0 B01 3250 | h1 k0 b1";
        // The login adds a second bank row, hence b2, yet the bank stays at 3250 instead of 6500.
        // The booking must not count the money again that came in when the cheque was given to the
        // bank.
        QTest::newRow("booked at login: counted once")
            << C << QStringList{"save", "bank", "login"} << "" << "Tahsil Edildi | M1 -3250 S17 0 K1 0 B01 3250 | h1 k0 b2";
        // Handing back keeps the history: entry and return both remain and cancel out to 0.
        // Cancelling, further down, deletes the entry and leaves no row.
        QTest::newRow("handed back from the portfolio: nets to 0")
            << C << QStringList{"save", "miade"} << "" << "Miade | M1 0 S17 0 K1 0 B01 0 | h2 k0 b0";
        // The two account rows are the entry and the return; the endorsement's row is gone, which
        // brings S17 back to 0.
        QTest::newRow("handed back when endorsed: endorsement undone")
            << C << QStringList{"save", "endorse", "miade"} << "" << "Miade | M1 0 S17 0 K1 0 B01 0 | h2 k0 b0";
        QTest::newRow("handed back from a bank: giving undone")
            << C << QStringList{"save", "bank", "miade"} << "" << "Miade | M1 0 S17 0 K1 0 B01 0 | h2 k0 b0";
        QTest::newRow("handed back when collected: collection undone")
            << C << QStringList{"save", "collect:Nakit", "miade"} << "" << "Miade | M1 0 S17 0 K1 0 B01 0 | h2 k0 b0";
        // Both bank rows have to go, the giving and the login's booking. Removing just one would
        // leave a row behind.
        QTest::newRow("handed back when collected through its bank")
            << C << QStringList{"save", "bank", "login", "miade"} << "" << "Miade | M1 0 S17 0 K1 0 B01 0 | h2 k0 b0";
        QTest::newRow("cancelled") << C << QStringList{"save", "cancel"} << "" << "- | M1 0 S17 0 K1 0 B01 0 | h0 k0 b0";
        QTest::newRow("cancelled at a bank: giving undone")
            << C << QStringList{"save", "bank", "cancel"} << "" << "- | M1 0 S17 0 K1 0 B01 0 | h0 k0 b0";
        QTest::newRow("cancelled when collected")
            << C << QStringList{"save", "collect:Banka", "cancel"} << "" << "- | M1 0 S17 0 K1 0 B01 0 | h0 k0 b0";
        QTest::newRow("cancelled when collected through its bank")
            << C << QStringList{"save", "bank", "login", "cancel"} << "" << "- | M1 0 S17 0 K1 0 B01 0 | h0 k0 b0";
        // An endorsed cheque must first come back into the portfolio, otherwise the endorsee's
        // debit would lose its paper. The refusal leaves both account rows in place.
        QTest::newRow("endorsed: no cancel")
            << C << QStringList{"save", "endorse", "cancel"} << "Ciro Edilmiş Çeki İptal Edemezsiniz"
            << "Ciro | M1 -3250 S17 3250 K1 0 B01 0 | h2 k0 b0";
        // The copy here is up to date, so the refusal names the state. An outdated copy gets the
        // stale text instead, which staleScreen checks.
        QTest::newRow("at a bank: no save back into the portfolio")
            << C << QStringList{"save", "bank", "save"} << "Bankaya Verilmiş Çeki Düzenleyemezsiniz."
            << "Bankaya Verildi | M1 -3250 S17 0 K1 0 B01 3250 | h1 k0 b1";
        QTest::newRow("collected: no save")
            << C << QStringList{"save", "collect:Nakit", "save"} << "Tahsilatı Yapılmış Çeki Düzenleyemezsiniz"
            << "Tahsil Edildi | M1 -3250 S17 0 K1 3250 B01 0 | h1 k1 b0";
        QTest::newRow("collected twice")
            << C << QStringList{"save", "collect:Nakit", "collect:Nakit"} << "Tahsil Edilmiş Çeki Tekrar Tahsil Edemezsiniz"
            << "Tahsil Edildi | M1 -3250 S17 0 K1 3250 B01 0 | h1 k1 b0";
        QTest::newRow("endorsed twice")
            << C << QStringList{"save", "endorse", "endorse"} << "Ciro Edilmiş Çeki Tekrar Ciro Edemezsiniz."
            << "Ciro | M1 -3250 S17 3250 K1 0 B01 0 | h2 k0 b0";
        // The stale text is also the answer where a state simply does not allow the step: nothing
        // leads on from Miade.
        QTest::newRow("handed back: final")
            << C << QStringList{"save", "miade", "cancel"} << stale << "Miade | M1 0 S17 0 K1 0 B01 0 | h2 k0 b0";

        QTest::newRow("note entered") << N << QStringList{"save"} << "" << "Pörtföy | M1 -3250 S17 0 K1 0 B01 0 | h1 k0 b0";
        QTest::newRow("note endorsed and back")
            << N << QStringList{"save", "endorse", "portfolio"} << "" << "Pörtföy | M1 -3250 S17 0 K1 0 B01 0 | h1 k0 b0";
        // Here a note differs from a cheque, which may come back from the bank. The bank row and
        // its 3250 stay until the note is cancelled.
        QTest::newRow("note at a bank: no way back but its cancel")
            << N << QStringList{"save", "bank", "portfolio"} << stale << "Bankaya Verildi | M1 -3250 S17 0 K1 0 B01 3250 | h1 k0 b1";
        QTest::newRow("note at a bank cancelled")
            << N << QStringList{"save", "bank", "cancel"} << "" << "- | M1 0 S17 0 K1 0 B01 0 | h0 k0 b0";
        QTest::newRow("note at a bank: no save")
            << N << QStringList{"save", "bank", "save"} << "Bankaya Verilmiş Senedi Düzenleyemezsiniz."
            << "Bankaya Verildi | M1 -3250 S17 0 K1 0 B01 3250 | h1 k0 b1";
        QTest::newRow("note collected and cancelled")
            << N << QStringList{"save", "collect:Nakit", "cancel"} << "" << "- | M1 0 S17 0 K1 0 B01 0 | h0 k0 b0";
        QTest::newRow("note endorsed: no cancel")
            << N << QStringList{"save", "endorse", "cancel"} << "Ciro Edilmiş Senedi İptal Edemezsiniz"
            << "Ciro | M1 -3250 S17 3250 K1 0 B01 0 | h2 k0 b0";
        // Handing back exists for customer cheques alone, so the note stays in the portfolio with
        // its one row.
        QTest::newRow("note: no return to the customer")
            << N << QStringList{"save", "miade"} << stale << "Pörtföy | M1 -3250 S17 0 K1 0 B01 0 | h1 k0 b0";

        // A company paper is the mirror image: it debits the supplier, so S17 goes to +3250.
        QTest::newRow("company cheque entered: supplier debited")
            << FC << QStringList{"save"} << "" << "Pörtföy | M1 0 S17 3250 K1 0 B01 0 | h1 k0 b0";
        // Paying takes money out, so the box goes to -3250; the supplier was already debited when
        // the cheque was entered.
        QTest::newRow("company cheque paid in cash")
            << FC << QStringList{"save", "pay:Nakit"} << "" << "Ödendi | M1 0 S17 3250 K1 -3250 B01 0 | h1 k1 b0";
        // Unlike an endorsed cheque, a paid one may be deleted directly: the payment row and the
        // entry both disappear.
        QTest::newRow("paid cheque deleted: payment undone")
            << FC << QStringList{"save", "pay:Nakit", "cancel"} << "" << "- | M1 0 S17 0 K1 0 B01 0 | h0 k0 b0";
        QTest::newRow("paid cheque: no save")
            << FC << QStringList{"save", "pay:Banka", "save"} << "Ödemesi Yapılmış Çeki Düzenleyemezsiniz."
            << "Ödendi | M1 0 S17 3250 K1 0 B01 -3250 | h1 k0 b1";
        QTest::newRow("paid twice")
            << FC << QStringList{"save", "pay:Banka", "pay:Banka"} << "Ödenmiş Çeki Tekrar Ödeyemezsiniz."
            << "Ödendi | M1 0 S17 3250 K1 0 B01 -3250 | h1 k0 b1";
        QTest::newRow("company note paid by bank and deleted")
            << FN << QStringList{"save", "pay:Banka", "cancel"} << "" << "- | M1 0 S17 0 K1 0 B01 0 | h0 k0 b0";
        QTest::newRow("company note: no endorsement")
            << FN << QStringList{"save", "endorse"} << stale << "Pörtföy | M1 0 S17 3250 K1 0 B01 0 | h1 k0 b0";
    }
    void transitions()
    {
        QFETCH(PaperKind, kind);
        QFETCH(QStringList, steps);
        QFETCH(QString, refusal);
        QFETCH(QString, left);
        // Starts empty so that the first save draws a number; run() fills it in for the steps that
        // follow.
        QString portfolioNo;
        for (int i = 0; i < steps.size(); ++i) {
            const QString said = run(conn(), kind, portfolioNo, steps[i]);
            // A refusal is accepted from the last step alone. One that came earlier fails here, so
            // it cannot be mistaken for the expected one.
            QCOMPARE(said, i + 1 == steps.size() ? refusal : QString());
        }
        QCOMPARE(summary(kind, portfolioNo), left);
    }

    // The login's booking of a banked cheque is a step too: a card that held
    // the cheque at the bank is an older copy afterwards.
    void bookingAtLoginMakesHeldCopiesOld()
    {
        QString portfolioNo;
        QCOMPARE(run(conn(), PaperKind::CustomerCheque, portfolioNo, QStringLiteral("save")), QString());
        QCOMPARE(run(conn(), PaperKind::CustomerCheque, portfolioNo, QStringLiteral("bank")), QString());
        // Taken between the giving and the login, so it plays the card that was open while the
        // booking ran.
        const Paper atTheBank = held(PaperKind::CustomerCheque, portfolioNo);
        QCOMPARE(run(conn(), PaperKind::CustomerCheque, portfolioNo, QStringLiteral("login")), QString());
        // Exactly one more: the version has to move, or an open card could still act on the
        // cheque, and the booking counts as a single change.
        QCOMPARE(held(PaperKind::CustomerCheque, portfolioNo).version, atTheBank.version + 1);
    }

    // ------------------------------------------------------------ the rows

    // The entry of a dollar cheque, its collection, giving and endorsement,
    // and its return to the customer, row by row.
    void rowsOfTheSteps()
    {
        PaperSteps steps(conn());
        QString cheque;
        run(conn(), PaperKind::CustomerCheque, cheque, QStringLiteral("save"));
        // The counter starts at 0 and is raised before use, so the first number is 1, padded to
        // five digits.
        QCOMPARE(cheque, QStringLiteral("CK00001"));
        QSqlRecord paper = row(QStringLiteral("cektablo"), QStringLiteral("PORTFOYNO = :P"), {cheque});
        QCOMPARE(paper.value("TIPI").toString(), QStringLiteral("Müşteri Çek"));
        // Holds the lira value of 3250, not the 100 dollars. Decimals are read through their text
        // form before they are compared.
        QCOMPARE(paper.value("DOVIZ_TUTAR").toString().toDouble(), 3250.0);
        QCOMPARE(paper.value("HESAP_ADI").toString(), QStringLiteral("Ali Usta"));
        QSqlRecord entry = row(QStringLiteral("hesaphareket"), QStringLiteral("ISLEMNO = :P"), {cheque});
        QCOMPARE(entry.value("ISLEMTURU").toString(), QStringLiteral("Müşteri Çek"));
        QCOMPARE(entry.value("ISLEM").toString(), QStringLiteral("Çek"));
        QCOMPARE(entry.value("ACIKLAMA").toString(), QStringLiteral("A-1001 Nolu Çek - Ziraat"));
        QCOMPARE(entry.value("ALACAK").toString().toDouble(), 3250.0);
        QCOMPARE(entry.value("BORC").toString().toDouble(), 0.0);
        // BAKIYE is the row's own debit less credit and DEVIRBAKIYE the running balance. They
        // agree here because this is the account's first row.
        QCOMPARE(entry.value("BAKIYE").toString().toDouble(), -3250.0);
        QCOMPARE(entry.value("DEVIRBAKIYE").toString().toDouble(), -3250.0);
        // "A" marks a credit row; the return below, a debit, carries "B".
        QCOMPARE(entry.value("DURUM").toString(), QStringLiteral("A"));
        QCOMPARE(entry.value("VADETARIHI").toDate(), QDate::currentDate());
        QCOMPARE(entry.value("TARIH").toDate(), PaperDate);

        // Collected into the box: the TAHSILAT number on the row and the paper.
        const qint64 before = counter("TAHSILATREFNO");
        const QString number = steps.collect(held(PaperKind::CustomerCheque, cheque),
                                             {QStringLiteral("Nakit"), Box, Bank, QDate::currentDate(), QTime(9, 30),
                                              QStringLiteral("Veli"), QStringLiteral("A-1001 Nolu Çekin Tahsilatı")});
        QCOMPARE(counter("TAHSILATREFNO"), before + 1);
        // The returned number is stored on the cash row twice, as KASAREFNO and as ISLEMNO, and on
        // the paper as TAHSILATREFNO. The last one ties the paper to the row that has to go when
        // the collection is undone.
        QSqlRecord cash = row(QStringLiteral("kasahareket"), QStringLiteral("KASAREFNO = :R"), {number});
        QCOMPARE(cash.value("ISLEMNO").toString(), number);
        QCOMPARE(cash.value("ISLEM").toString(), QStringLiteral("Nakit"));
        QCOMPARE(cash.value("ISLEMTURU").toString(), QStringLiteral("Çek - Tahsilat"));
        QCOMPARE(cash.value("ISLEMADI").toString(), QStringLiteral("Çek"));
        QCOMPARE(cash.value("KASABORC").toString().toDouble(), 3250.0);
        QCOMPARE(cash.value("NAKIT").toString().toDouble(), 3250.0);
        QCOMPARE(cash.value("HESAP_KODU").toString(), Customer);
        QCOMPARE(cash.value("PERSONELADI").toString(), QStringLiteral("Veli"));
        paper = row(QStringLiteral("cektablo"), QStringLiteral("PORTFOYNO = :P"), {cheque});
        QCOMPARE(paper.value("TAHSILATREFNO").toString(), number);
        QCOMPARE(paper.value("ODEMETURU").toString(), QStringLiteral("Nakit"));
        QCOMPARE(paper.value("KASA_NO").toString(), Box);
        QCOMPARE(paper.value("BANKA_NO").toString(), Bank);   // both are written, whatever the kind

        // Handed back: a debit dated as the cheque, the collection gone.
        steps.returnToCustomer(held(PaperKind::CustomerCheque, cheque));
        // The entry and the return share the portfolio number, so ISLEM is needed to pick the
        // right one.
        QSqlRecord back = row(QStringLiteral("hesaphareket"), QStringLiteral("ISLEMNO = :P AND ISLEM = 'Miade'"), {cheque});
        QCOMPARE(back.value("ISLEMTURU").toString(), QStringLiteral("Müşteri Çek"));
        QCOMPARE(back.value("BORC").toString().toDouble(), 3250.0);
        // The row's own effect of +3250, although the account as a whole is back at 0 after the
        // entry's -3250.
        QCOMPARE(back.value("BAKIYE").toString().toDouble(), 3250.0);
        QCOMPARE(back.value("DURUM").toString(), QStringLiteral("B"));
        QCOMPARE(back.value("ACIKLAMA").toString(), QStringLiteral("A-1001 Nolu Çek İade Edildi"));
        QCOMPARE(back.value("TARIH").toDate(), PaperDate);
        QCOMPARE(back.value("SAAT").toTime(), PaperTime);
        QCOMPARE(count(QStringLiteral("kasahareket")), 0);

        // A note given to a bank and a cheque endorsed draw one CIRO series in turn.
        QString note, second;
        run(conn(), PaperKind::CustomerNote, note, QStringLiteral("save"));
        QCOMPARE(note, QStringLiteral("SN00001"));
        // Uses a copy read just now, since the steps refuse one that differs from the stored
        // paper.
        const QString giving = steps.giveToBank(held(PaperKind::CustomerNote, note),
                                                {Bank, QDate::currentDate(), QTime(11, 0), QStringLiteral("Veli"), QStringLiteral("yatırıldı")});
        QSqlRecord bank = row(QStringLiteral("bankahareket"), QStringLiteral("BANKAREFNO = :R"), {giving});
        QCOMPARE(bank.value("ISLEMNO").toString(), giving);
        QCOMPARE(bank.value("ISLEM").toString(), QStringLiteral("Senet-Ciro"));
        QCOMPARE(bank.value("ISLEMTURU").toString(), QStringLiteral("Senet-Ciro"));
        QCOMPARE(bank.value("ISLEMADI").toString(), QStringLiteral("Senet"));
        QCOMPARE(bank.value("BANKABORC").toString().toDouble(), 3250.0);
        QCOMPARE(bank.value("BANKA").toString().toDouble(), 3250.0);
        QCOMPARE(bank.value("ACIKLAMA").toString(), QStringLiteral("yatırıldı"));
        paper = row(QStringLiteral("senettablo"), QStringLiteral("PORTFOYNO = :P"), {note});
        // The same CIRO columns hold the bank when a paper is given to one and the account when it
        // is endorsed, so a code read from them means nothing without the paper's state.
        QCOMPARE(paper.value("CIRO_KODU").toString(), Bank);
        QCOMPARE(paper.value("CIRO_ADI").toString(), QStringLiteral("Vakıf"));
        QCOMPARE(paper.value("CIROREFNO").toString(), giving);

        run(conn(), PaperKind::CustomerCheque, second, QStringLiteral("save"));
        const QString endorsement = steps.endorse(held(PaperKind::CustomerCheque, second),
                                                  {Supplier, QDate(2026, 3, 5), QTime(14, 0), QStringLiteral("A-1001 Nolu Çek")});
        // The note took CR0001 and the cheque CR0002: giving to a bank and endorsing draw from one
        // counter, across both paper tables.
        QCOMPARE(giving, QStringLiteral("CR0001"));
        QCOMPARE(endorsement, QStringLiteral("CR0002"));
        // An endorsement is posted under its own CR number and not the portfolio number, so a
        // search by the cheque's number does not find it.
        QSqlRecord debit = row(QStringLiteral("hesaphareket"), QStringLiteral("ISLEMNO = :N"), {endorsement});
        QCOMPARE(debit.value("HESAP_KODU").toString(), Supplier);
        QCOMPARE(debit.value("HESAP_ADI").toString(), QStringLiteral("Yedek Parça A.Ş."));
        QCOMPARE(debit.value("ISLEMTURU").toString(), QStringLiteral("Çek-Ciro"));
        QCOMPARE(debit.value("ISLEM").toString(), QStringLiteral("Çek-Ciro"));
        QCOMPARE(debit.value("BORC").toString().toDouble(), 3250.0);
        QCOMPARE(debit.value("DEVIRBAKIYE").toString().toDouble(), 3250.0);
        // The row takes the due date from the paper but its date from the endorsement, 5 March
        // here, while the paper itself is dated 2 March.
        QCOMPARE(debit.value("VADETARIHI").toDate(), QDate::currentDate());
        QCOMPARE(debit.value("TARIH").toDate(), QDate(2026, 3, 5));
        paper = row(QStringLiteral("cektablo"), QStringLiteral("PORTFOYNO = :P"), {second});
        QCOMPARE(paper.value("CIRO_ADI").toString(), QStringLiteral("Yedek Parça A.Ş."));
        QCOMPARE(paper.value("CIROREFNO").toString(), endorsement);
    }

    // A company cheque without a due date keeps the zero date on the paper
    // and on its account row.
    void noDueDateIsTheZeroDate()
    {
        Paper p = paperOf(PaperKind::CompanyCheque);
        p.dueDate = QDate();
        // Saved directly rather than through run(), which would build its own paper with a due
        // date.
        const QString no = PaperSteps(conn()).save(p, {});
        // Cast to text in the database, so the comparison sees the stored characters and not what
        // a driver makes of such a date.
        QCOMPARE(conn().scalar(QStringLiteral("SELECT CAST(VADE_TARIHI AS CHAR) FROM cektablo WHERE PORTFOYNO = :P"), {no}).toString(),
                 QStringLiteral("1899-12-30"));
        QCOMPARE(conn().scalar(QStringLiteral("SELECT CAST(VADETARIHI AS CHAR) FROM hesaphareket WHERE ISLEMNO = :P"), {no}).toString(),
                 QStringLiteral("1899-12-30"));
    }

    // An edit that moves a paper to another account leaves both accounts right.
    void editToAnotherAccountRecomputesBoth()
    {
        conn().exec(QStringLiteral("INSERT INTO hesapkart (HESAP_KODU, HESAPREFNO, HESAP_ADI) VALUES ('M2', 'M2', 'Veli Bey')"));
        QString no;
        run(conn(), PaperKind::CustomerCheque, no, QStringLiteral("save"));
        Paper p = paperOf(PaperKind::CustomerCheque);
        p.portfolioNo = no;
        p.accountCode = QStringLiteral("M2");
        p.amount = M("10");
        p.lira = M("325");
        // Without the stored version the edit would come from an older copy and be refused.
        p.version = held(PaperKind::CustomerCheque, no).version;
        // Moving the paper to another account keeps its number: it is an edit, not a new entry.
        QCOMPARE(PaperSteps(conn()).save(p, state::Portfolio), no);
        // The old account must be recalculated as well as the new one; otherwise it would keep
        // -3250 with no row behind it.
        QCOMPARE(cashbank::storedAccountTotals(conn(), Customer).balance, Money());
        QCOMPARE(cashbank::storedAccountTotals(conn(), QStringLiteral("M2")).balance, -M("325"));
        QCOMPARE(row(QStringLiteral("cektablo"), QStringLiteral("PORTFOYNO = :P"), {no}).value("HESAP_ADI").toString(),
                 QStringLiteral("Veli Bey"));
    }

    // An account's name may take all 255 characters of its card: a paper
    // entered for it and a paper endorsed to it carry the whole name.
    void longestAccountName_data()
    {
        QTest::addColumn<PaperKind>("kind");
        QTest::newRow("cheque") << PaperKind::CustomerCheque;
        QTest::newRow("note") << PaperKind::CustomerNote;
    }
    void longestAccountName()
    {
        QFETCH(PaperKind, kind);
        // 1 + 254 = 255 characters, each a Turkish letter of two bytes in UTF-8, so 510 bytes. A
        // column measured in bytes or just shorter than the card's would cut the name or refuse
        // it.
        const QString longName = QStringLiteral("Ş") + QString(254, u'ı');
        // There is no condition, so both accounts get the long name and one run covers the entry
        // as well as the endorsement.
        conn().exec(QStringLiteral("UPDATE hesapkart SET HESAP_ADI = :A"), {longName});
        QString no;
        QCOMPARE(run(conn(), kind, no, QStringLiteral("save")), QString());
        QCOMPARE(run(conn(), kind, no, QStringLiteral("endorse")), QString());
        const QSqlRecord paper = row(tableName(tableOf(kind)), QStringLiteral("PORTFOYNO = :P"), {no});
        QCOMPARE(paper.value("HESAP_ADI").toString(), longName);
        QCOMPARE(paper.value("CIRO_ADI").toString(), longName);
        QCOMPARE(paper.value("DURUM").toString(), QString(state::Endorsed));
        // One account row from the entry and one from the endorsement, each with the whole name.
        QCOMPARE(count(QStringLiteral("hesaphareket"), QStringLiteral("HESAP_ADI = :A"), {longName}), 2);
    }

    // A paper of no or negative value would post its credit as a debit: refused, nothing numbered.
    void amountAboveZero_data()
    {
        QTest::addColumn<PaperKind>("kind");
        QTest::addColumn<QString>("lira");
        QTest::addColumn<QString>("message");
        QTest::newRow("zero cheque") << PaperKind::CustomerCheque << "0" << "Lütfen Çek Tutarını Giriniz";
        QTest::newRow("negative cheque") << PaperKind::CustomerCheque << "-50" << "Lütfen Çek Tutarını Giriniz";
        QTest::newRow("negative customer note") << PaperKind::CustomerNote << "-1" << "Lütfen Çek Tutarını Giriniz";
        QTest::newRow("negative company note") << PaperKind::CompanyNote << "-1" << "Lütfen Senet Tutarını Giriniz";
    }
    void amountAboveZero()
    {
        QFETCH(PaperKind, kind);
        QFETCH(QString, lira);
        QFETCH(QString, message);
        Paper p = paperOf(kind);
        // Only the lira value is spoiled and the foreign amount stays at 100, so the refusal must
        // come from the value that would be posted.
        p.lira = Money::fromString(lira);
        const QStringList before = snapshot();
        try {
            PaperSteps(conn()).save(p, {});
            // Reached if the save goes through; QFAIL records the failure and leaves the test.
            QFAIL("saved");
        } catch (const StepRefused &r) {
            QCOMPARE(r.message(), message);
            // The focus travels with the exception, so a card can place the cursor on the field to
            // correct.
            QCOMPARE(r.refusal().focus, Focus::Amount);
        }
        // The number counters are part of the snapshot, so this also proves that the check runs
        // before a portfolio number is kept.
        QCOMPARE(snapshot(), before);
    }

    // ------------------------------------------------------------ stale screens

    // Another workstation moved the paper after this screen read it: each step
    // from the old screen is refused and writes nothing, no number drawn.
    void staleScreen_data()
    {
        QTest::addColumn<QString>("step");
        // The steps a customer cheque in the portfolio can take. The other workstation's step
        // below moves it out of that state, which makes the copy old.
        for (const char *s : {"save", "cancel", "endorse", "bank", "collect:Nakit", "miade"}) QTest::newRow(s) << QString::fromLatin1(s);
    }
    void staleScreen()
    {
        QFETCH(QString, step);
        QString no;
        run(conn(), PaperKind::CustomerCheque, no, QStringLiteral("save"));
        const Paper copy = held(PaperKind::CustomerCheque, no);   // what this screen read
        {
            // The block ends the second workstation before the snapshot is taken, so its work is
            // finished and counted in the state before.
            Workstation other(QStringLiteral("ws-other"));
            // run() may write to the number it is given, so it gets a copy of its own.
            QString same = no;
            QCOMPARE(run(other.conn, PaperKind::CustomerCheque, same, QStringLiteral("bank")), QString());
        }
        const QStringList before = snapshot();
        PaperSteps steps(conn());
        const QDate today = QDate::currentDate();
        try {
            if (step == u"save") {
                Paper p = paperOf(PaperKind::CustomerCheque);
                p.portfolioNo = no;
                p.version = copy.version;
                // Passes the state the screen showed, Pörtföy, with the old version. The paper is
                // at a bank by now, and that difference brings the stale text rather than the
                // message about banked cheques.
                steps.save(p, copy.state);
            } else if (step == u"cancel") {
                steps.cancel(copy);
            } else if (step == u"endorse") {
                steps.endorse(copy, {Supplier, today, {}, {}});
            } else if (step == u"bank") {
                steps.giveToBank(copy, {Bank, today, {}, {}, {}});
            } else if (step == u"miade") {
                steps.returnToCustomer(copy);
            } else {
                steps.collect(copy, {QStringLiteral("Nakit"), Box, {}, today, {}, {}, {}});
            }
            QFAIL("a stale step went through");
        } catch (const StepRefused &r) {
            // A changed state has to be reported as StepRefused. A RecordConflict is not caught
            // here and would fail the test, which fixes that the state is compared before the
            // version.
            QCOMPARE(r.message(), staleText());
        }
        QCOMPARE(snapshot(), before);
    }

    // ------------------------------------------------------------ the stored paper

    // Every step but the save starts from the paper as it is stored. From a
    // copy holding a change typed and not saved, or a copy another
    // workstation's save made old, it is refused and writes nothing: no
    // row, no state, no total, no number. From the stored copy it posts the
    // stored amount.
    void stepsStartFromTheStoredPaper_data()
    {
        // Passed as a number because the step type is not declared as a metatype; the test casts
        // it back.
        QTest::addColumn<int>("step");
        QTest::addColumn<PaperKind>("kind");
        QTest::addColumn<QString>("copy");
        // Walks the enumeration up to StepCount instead of a written list, so a step added later
        // is picked up by itself.
        for (int i = 0; i < StepCount; ++i) {
            const Step step = Step(i);
            if (step == Step::Save) continue;
            const char *name = stepName(step);
            if (!name) QFAIL(qPrintable(QStringLiteral("step %1 has no row here").arg(i)));
            bool any = false;
            for (PaperKind kind : Kinds) {
                // A kind the step does not exist for is skipped; the check after the loop makes
                // sure that at least one kind remains.
                if (!startOf(step, kind)) continue;
                any = true;
                // Three rows for each step and kind: the first two copies must be refused and the
                // third must go through.
                for (const char *copy : {"typed, not saved", "older copy", "stored copy"})
                    QTest::addRow("%s: %s, %s", name, typeText(kind).toUtf8().constData(), copy) << i << kind << QString::fromLatin1(copy);
            }
            if (!any) QFAIL(qPrintable(QStringLiteral("no paper here starts step %1").arg(QLatin1String(name))));
        }
    }
    void stepsStartFromTheStoredPaper()
    {
        QFETCH(int, step);
        QFETCH(PaperKind, kind);
        QFETCH(QString, copy);
        const Step s = Step(step);
        const auto start = startOf(s, kind);
        QVERIFY(start);
        QString no;
        // The steps that lead to the starting state must succeed, or the refusal checked later
        // could come from the wrong state.
        for (const QString &before : start->second) QCOMPARE(run(conn(), kind, no, before), QString());
        Paper shown = held(kind, no);
        // Kept apart from the copy that may be changed below, so the posted amount is compared
        // with what was stored.
        const Paper stored = shown;
        if (copy == u"typed, not saved") {
            // The amount typed on the card, as the card works out its lira amount.
            shown.amount = M("110");
            // 110 x 32.5 = 3575 against the stored 3250. Posting from the card instead of the
            // store would book 3575.
            shown.lira = dovizhesapla(shown.currency, shown.amount, shown.dollarRate, shown.euroRate, shown.lira);
        } else if (copy == u"older copy") {
            Workstation other(QStringLiteral("ws-other"));
            QString same = no;
            // The other workstation has to leave the state as it was: with a different state the
            // refusal would be the stale text, and the version check would go untested.
            if (start->first == state::Portfolio) {
                // Another field saved there.
                Paper p = held(kind, no, &other.conn);
                p.time = QTime(16, 40);
                PaperSteps(other.conn).save(p, p.state);
            } else {
                // The step taken back and again: the same state, a newer version.
                QCOMPARE(run(other.conn, kind, same, QStringLiteral("portfolio")), QString());
                // Repeats the step that led to the starting state, for example endorse, then
                // portfolio, then endorse again. The state matches the held copy but the version
                // is newer.
                QCOMPARE(run(other.conn, kind, same, start->second.last()), QString());
            }
        }
        // Taken after the other workstation's changes, so a difference found later comes from the
        // tested step alone.
        const QStringList before = snapshot();
        const Paper now = held(kind, no);
        const QDate today = QDate::currentDate();
        QString number, refusal;
        PaperSteps steps(conn());
        try {
            switch (s) {
            // The data function leaves the save out; this branch fails loudly should it ever get
            // here.
            case Step::Save: QFAIL("the save is no step from the stored paper"); break;
            case Step::Cancel: steps.cancel(shown); break;
            case Step::Endorse: number = steps.endorse(shown, {Supplier, today, QTime(9, 0), QStringLiteral("ciro")}); break;
            case Step::Collect: number = steps.collect(shown, {QStringLiteral("Nakit"), Box, {}, today, QTime(9, 0), {}, {}}); break;
            case Step::GiveToBank: number = steps.giveToBank(shown, {Bank, today, QTime(9, 0), {}, {}}); break;
            case Step::ToPortfolio: steps.returnToPortfolio(shown); break;
            case Step::ToCustomer: steps.returnToCustomer(shown); break;
            case Step::Pay: number = steps.pay(shown, {QStringLiteral("Banka"), {}, Bank, today, QTime(9, 0), {}, {}}); break;
            }
        } catch (const StepRefused &r) {
            refusal = r.message();
        } catch (const kit::RecordConflict &c) {
            refusal = c.message();
        }
        if (copy == u"stored copy") {
            QCOMPARE(refusal, QString());
            // What it posted is the stored amount, on a card that agrees with its journal.
            QString where = QStringLiteral("ISLEMNO = :N");
            // Handing back returns no number because it posts under the portfolio number. The
            // entry carries the same number, so without the extra condition the sum would be 6500
            // instead of 3250.
            if (s == Step::ToCustomer) {
                number = no;
                where += QStringLiteral(" AND ISLEM = 'Miade'");
            }
            // Cancelling and returning to the portfolio remove rows and give no number, so the
            // check of the totals below is what covers them.
            if (!number.isEmpty()) {
                Money posted;
                // Each entry is a table and a sum, split at the colon. A row fills either its
                // debit or its credit, so adding the two gives its amount whichever side it is on.
                for (const char *sum : {"hesaphareket: BORC + ALACAK", "kasahareket: KASABORC + KASAALACAK",
                                        "bankahareket: BANKABORC + BANKAALACAK"}) {
                    const QString t = QString::fromLatin1(sum);
                    // The number is looked up in all three journals and the results are added. A
                    // step posts to one of them and the others give 0, so the test need not know
                    // which journal belongs to which step.
                    posted += kit::moneyFromVariant(conn().scalar(
                        QStringLiteral("SELECT COALESCE(SUM(%1), 0) FROM %2 WHERE %3").arg(t.section(u':', 1), t.section(u':', 0, 0), where),
                        {number}));
                }
                QCOMPARE(posted, stored.lira);
            }
            QVERIFY2(!summary(kind, no).contains(QStringLiteral("differ")), qPrintable(summary(kind, no)));
        } else {
            // The two refusals have different texts: a newer version in the database asks for a
            // reload, while changes on the card itself ask for a save first.
            QCOMPARE(refusal, copy == u"older copy" ? kit::recordChangedText() : unsavedText());
            QCOMPARE(snapshot(), before);
            const Paper after = held(kind, no);
            // State and version are compared with the paper as it was just before the step, not
            // with the held copy, which may already be older.
            QCOMPARE(after.state, now.state);
            QCOMPARE(after.version, now.version);
        }
    }

    // Two workstations collect the same cheque at the same moment: one does,
    // the other is refused; one cash row, one number.
    void twoWorkstationsRaceOneStep()
    {
        QString no;
        run(conn(), PaperKind::CustomerCheque, no, QStringLiteral("save"));
        // Both threads use this one copy, so each believes the cheque is still in the portfolio.
        const Paper copy = held(PaperKind::CustomerCheque, no);
        const qint64 before = counter("TAHSILATREFNO");
        // "ready" counts the workstations that are connected and "go" lets both start together.
        // Without them, the slower connection could begin after the other had finished and there
        // would be no race.
        QSemaphore ready, go;
        QString outcomeOf[2];
        auto work = [&](int i) {
            // Opened inside the thread because a Qt database connection may be used only from the
            // thread that created it.
            Workstation w(QStringLiteral("ws-%1").arg(i));
            ready.release();
            go.acquire();
            QString outcome = QStringLiteral("done");
            try {
                PaperSteps(w.conn).collect(copy, {QStringLiteral("Nakit"), Box, {}, QDate::currentDate(), {}, {}, {}});
            } catch (const StepRefused &r) {
                // Caught here because an exception that left the thread's function would end the
                // whole program. The general handler below keeps other errors, such as a lock
                // failure, as text for the comparison.
                outcome = r.message();
            } catch (const std::exception &e) {
                outcome = QString::fromUtf8(e.what());
            }
            outcomeOf[i] = outcome;
        };
        // Each writes its own outcome, read once both are joined through the C library,
        // which ThreadSanitizer sees (it sees no lock taken inside Qt).
        std::jthread a(work, 0), b(work, 1);
        // Waits for both releases, so the start signal is given once both connections exist.
        ready.acquire(2);
        go.release(2);
        // Joined by hand although jthread does so on destruction, because the outcomes are read
        // before the threads go out of scope.
        a.join();
        b.join();
        QStringList outcomes{outcomeOf[0], outcomeOf[1]};
        // Either workstation may win, so the outcomes are sorted before they are compared. The
        // expected list puts the stale text first, which requires it to sort before "done".
        outcomes.sort();
        QCOMPARE(outcomes, (QStringList{staleText(), QStringLiteral("done")}));
        QCOMPARE(count(QStringLiteral("kasahareket")), 1);
        // The loser must not use up a number either: one collection, one step of the counter.
        QCOMPARE(counter("TAHSILATREFNO"), before + 1);
        QCOMPARE(cashbank::storedCashBoxTotals(conn(), Box).balance, M("3250"));
    }

    // ------------------------------------------------------------ removals by kind

    // A debit note on the customer whose number happens to be the cheque's
    // portfolio number is not the cheque's row: the cheque's cancel leaves it.
    void sameNumberOfAnotherKindSurvives()
    {
        QString no;
        run(conn(), PaperKind::CustomerCheque, no, QStringLiteral("save"));
        cashbank::Postings post(conn());
        cashbank::AccountRow note;
        // On the same account and with the same number as the cheque's entry; just the family
        // tells the two rows apart.
        note.accountCode = Customer;
        note.side = cashbank::Side::Debit;
        note.amount = M("75");
        note.family = cashbank::ledger::family::DebitNote;
        note.number = no;
        {
            // Posting and recomputing belong in one transaction, so the account's stored total is
            // never committed without the new row in it.
            kit::Transaction tx(conn());
            post.post(note);
            post.recomputeTouched();
            tx.commit();
        }
        QCOMPARE(run(conn(), PaperKind::CustomerCheque, no, QStringLiteral("cancel")), QString());
        QCOMPARE(count(QStringLiteral("hesaphareket"), QStringLiteral("ISLEMNO = :N AND ISLEMTURU = 'Borç Dekont'"), {no}), 1);
        QCOMPARE(count(QStringLiteral("hesaphareket")), 1);
        // The cheque's -3250 is gone and the note's 75 remains. A removal by number alone would
        // have deleted both rows and left 0.
        QCOMPARE(cashbank::storedAccountTotals(conn(), Customer).balance, M("75"));
    }

    // ------------------------------------------------------------ all or nothing

    // A step that fails after it has written part of its work leaves nothing:
    // no paper change, no row, no total, no number.
    void failureMidStepChangesNothing_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("when");
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("entry row refused") << "hesaphareket" << "INSERT" << QStringList{"save"};
        // The edit writes its account row anew, so an insert trigger can stop it. The row from the
        // first save must still be there afterwards.
        QTest::newRow("edit: account row refused") << "hesaphareket" << "INSERT" << QStringList{"save", "save"};
        QTest::newRow("giving: paper update refused") << "cektablo" << "UPDATE" << QStringList{"save", "bank"};
        QTest::newRow("back from the bank: paper update refused")
            << "cektablo" << "UPDATE" << QStringList{"save", "bank", "portfolio"};
        // Undoing the collection is part of the same step, so when the return's row fails, the
        // cash row and the box's balance must still be there.
        QTest::newRow("hand back: account row refused") << "hesaphareket" << "INSERT" << QStringList{"save", "collect:Nakit", "miade"};
        QTest::newRow("collection: bank row refused") << "bankahareket" << "INSERT" << QStringList{"save", "collect:Banka"};
    }
    void failureMidStepChangesNothing()
    {
        QFETCH(QString, table);
        QFETCH(QString, when);
        QFETCH(QStringList, steps);
        QString no;
        // Takes all steps but the last while no trigger is in place, so the failure falls on the
        // step under test.
        for (int i = 0; i + 1 < steps.size(); ++i) QCOMPARE(run(conn(), PaperKind::CustomerCheque, no, steps[i]), QString());
        // Created before the snapshot and after the preparing steps. It raises an error for each
        // row the statement touches, and init() removes it by the name fail_ followed by the
        // table.
        conn().exec(QStringLiteral("CREATE TRIGGER fail_%1 BEFORE %2 ON %1 FOR EACH ROW "
                                   "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'disk dolu'")
                        .arg(table, when));
        const QStringList before = snapshot();
        try {
            // run() turns refusals into text but lets this database error through, which is why
            // the handler below can examine it.
            run(conn(), PaperKind::CustomerCheque, no, steps.last());
            QFAIL("the step went through");
        } catch (const std::exception &e) {
            // Looks for the trigger's own message, so a failure for some other reason does not
            // count.
            QVERIFY2(QString::fromUtf8(e.what()).contains(QStringLiteral("disk dolu")), e.what());
        }
        // No transaction may stay open after the error; the next step would otherwise run inside
        // it and could be lost with it.
        QCOMPARE(conn().transactionDepth(), 0);
        QCOMPARE(snapshot(), before);
    }

    // ------------------------------------------------------------ numbers

    void portfolioNumbers_data()
    {
        QTest::addColumn<int>("counter");
        QTest::addColumn<QString>("number");
        // The next number is 42, filled up with zeros to five digits.
        QTest::newRow("zeros up to the width") << 41 << "CK00042";
        // The next number has six digits, one more than the width, and is written in full: cutting
        // it would bring back numbers already used.
        QTest::newRow("longer than the width") << 99999 << "CK100000";
    }
    void portfolioNumbers()
    {
        QFETCH(int, counter);
        QFETCH(QString, number);
        conn().exec(QStringLiteral("UPDATE parametreler SET CEKREFNO = :C"), {counter});
        QString no;
        // A company cheque here, although the entry rows use a customer's: both draw from the same
        // CK series.
        QCOMPARE(run(conn(), PaperKind::CompanyCheque, no, QStringLiteral("save")), QString());
        QCOMPARE(no, number);
        // Needs this-> because the fetched column named counter hides the helper of the same name.
        QCOMPARE(this->counter("CEKREFNO"), qint64(counter) + 1);
        // Saved again: the same number, the counter left alone.
        QCOMPARE(run(conn(), PaperKind::CompanyCheque, no, QStringLiteral("save")), QString());
        QCOMPARE(no, number);
        QCOMPARE(this->counter("CEKREFNO"), qint64(counter) + 1);
    }
};

ARVELON_DB_TEST_MAIN(TestPaperSteps)
#include "tst_papersteps.moc"
