// Refusals that give their reason, when another workstation took away what
// a window had read: a cash box, a bank or an account chosen in a window and
// deleted since is refused as gone, naming its code, never with the text a
// window shows for no choice at all ("Lütfen Kasa Seçimi Yapınız"); a job
// moved ("Servis Taşı") from a list read before another workstation moved
// it says that it was moved, and one cancelled meanwhile that it is gone.
// Every table whose column names a cash box or a bank (from the schema) has
// its write here.
#include "accounts/accountpicker.h"
#include "accounts/servicejob.h"
#include "cashbank/cards.h"
#include "cashbank/daybook.h"
#include "cashbank/miscentries.h"
#include "cashbank/postings.h"
#include "cheques/papersteps.h"
#include "collections/invoicepayment.h"
#include "collections/moneyposting.h"
#include "collections/transfers.h"
#include "data/accountcard.h"
#include "data/session.h"
#include "kit/db/connection.h"
#include "kit/db/recordversion.h"
#include "kit/db/retry.h"
#include "kit/text/money.h"
#include "sales/retailsale.h"
#include "staff/staffledger.h"
#include "support/documents.h"
#include "support/salesfixture.h"
#include "support/testdb.h"

#include <QSqlQuery>
#include <QTest>

#include <functional>

using kit::Money;
using testsupport::Workstation;

namespace {

// Fixed date and time shared by the inputs below, so a run does not depend on the clock. The day
// carry-over also counts from Day: it closes 14 March 2026 into 15 March.
const QDate Day(2026, 3, 14);
const QTime Noon(12, 30);
// The three cards a case can lose. init() inserts them beside K1, B1, A1 and A2, which no case
// deletes, so exactly one card is missing when a write runs. The SQL in the tests spells the same
// codes out as 'K2', 'B3' and 'A3', so a code changed here must be changed there too.
const QString Box = QStringLiteral("K2"), Bank = QStringLiteral("B3"), Account = QStringLiteral("A3");
// Passed to the writes that take the workstation as an argument. It holds the same three values
// that initTestCase() puts into session().
const stock::Workstation Desk{QStringLiteral("ayşe"), QStringLiteral("KASA-PC"), QStringLiteral("10.0.0.7")};

// What the windows refuse an empty choice with: never the reason for a card
// that was there when the window read it.
const QStringList EmptyChoiceTexts{
    QStringLiteral("Lütfen Kasa Seçimi Yapınız"), QStringLiteral("Lütfen Kasa Seçimi Yapınız."),
    QStringLiteral("Lütfen Banka Seçimi Yapınız"), QStringLiteral("Lütfen Banka Seçimi Yapınız."),
    QStringLiteral("Lütfen Kasayı Seçiniz."),     QStringLiteral("Lütfen Bankayı Seçiniz."),
    QStringLiteral("Lütfen Ciro Edilecek Hesabı Seçiniz"), QStringLiteral("Lütfen Müşteri Seçimi Yapınız")};

// Selects both the card that cardDeletedSinceIsGone() deletes and the text it then expects, so a
// new value needs a branch in that switch.
enum class Gone { Box, Bank, Account };

// One write naming a card the window read: made ready (a paper to collect),
// then written on the second workstation after the first deleted the card.
struct Write {
    Gone gone;
    // Read only by everyTableNamingABoxOrBankHasItsWrite(), which compares these names with schema
    // names turned to lower case, so they must be written in lower case. The list is kept by hand
    // beside the call and may also hold a table without a card column.
    QStringList tables;   // the tables whose box or bank column it fills
    // Runs on the first connection while the card still exists. An empty function tests false and
    // is skipped.
    std::function<void(kit::Connection &)> ready;   // none: nothing to make first
    std::function<void(kit::Connection &)> write;
};

// Fills one side only, cash or bank, as usesCash() decides for the kind; the other side keeps its
// defaults. For Cash that is 40 on K2 with toBox set and no bank, so the refusal can only be about
// the box. The card's name is filled along with its code, as in a window that read the card before
// it was deleted.
collections::MoneyPosting posting(collections::PayKind kind)
{
    collections::MoneyPosting p;
    p.kind = kind;
    p.date = Day;
    p.time = Noon;
    p.accountCode = QStringLiteral("A1");
    p.accountName = QStringLiteral("Ali Usta");
    if (collections::usesCash(kind)) {
        p.box = Box;
        p.boxName = QStringLiteral("Şube");
        p.cash = Money(40);
        p.toBox = true;
    } else {
        p.bank = Bank;
        p.bankName = QStringLiteral("Halk");
        p.bankAmount = Money(40);
        p.toBank = true;
    }
    return p;
}

// The entry has a single card field for both cases, so kind must change together with it: CashKind
// goes with K2 and BankKind with B3.
cashbank::MiscEntry miscEntry(bool cash)
{
    cashbank::MiscEntry e;
    e.date = Day;
    e.direction = cashbank::misc::Expense;
    e.kind = cash ? cashbank::misc::CashKind : cashbank::misc::BankKind;
    e.name = QStringLiteral("Kira");
    e.amount = Money(40);
    e.card = cash ? Box : Bank;
    e.cardName = QStringLiteral("Şube");
    e.staff = QStringLiteral("Şevket Usta");
    return e;
}

// P1 is inserted by init() and stays, so the card is the only thing the payment names that has
// gone.
staff::Payment staffPayment(bool cash)
{
    staff::Payment p;
    p.staffCode = QStringLiteral("P1");
    p.date = Day;
    p.kind = cash ? staff::PaymentKind::Cash : staff::PaymentKind::Transfer;
    p.item = QStringLiteral("Avans");
    p.card = cash ? Box : Bank;
    p.amount = Money(40);
    return p;
}

// Takes no box, bank or account from the constants above: the card that will be missing comes in
// only with the later step, which lets the paper be saved first.
cheques::Paper paper(cheques::PaperKind kind) { return testsupport::paperOfA1A2(kind, Money(40), Day, Noon); }

// The paper of that kind saved in the portfolio, as a window holds it.
cheques::Paper portfolioPaper(kit::Connection &c, cheques::PaperKind kind)
{
    // Finds the paper by the highest portfolio number. That is the right one because init()
    // empties both paper tables and the case has saved a single paper since. In an empty table MAX
    // is NULL and the number becomes an empty string.
    const QString no = c.scalar(QStringLiteral("SELECT MAX(PORTFOYNO) FROM %1").arg(cheques::tableName(cheques::tableOf(kind))))
                           .toString();
    // A paper that is not found does not stop here: an empty one takes its place and gets the
    // kind, number and state set below, so a failed preparation shows up only in the step's own
    // outcome.
    cheques::Paper p = cheques::readPaper(c, cheques::tableOf(kind), no).value_or(cheques::Paper{});
    p.kind = kind;
    p.portfolioNo = no;
    p.state = cheques::state::Portfolio;
    return p;
}

// The card that is not used is left as an empty string, so kind and the filled code have to agree:
// Cash with K2, Bank with B3.
cheques::MoneyStep moneyStep(bool cash)
{
    cheques::MoneyStep s;
    s.kind = cash ? cashbank::payment::Cash : cashbank::payment::Bank;
    s.box = cash ? Box : QString();
    s.bank = cash ? QString() : Bank;
    s.date = Day;
    s.time = Noon;
    s.staff = QStringLiteral("Şevket Usta");
    return s;
}


// The whole 100 falls on one side, so paid equals cashAmount or bankAmount and the other amount
// keeps its default.
sales::RetailPayment retailPayment(bool cash)
{
    sales::RetailPayment p;
    p.kind = cash ? sales::paykind::Cash : sales::paykind::CreditCard;
    p.date = Day;
    p.staff = QStringLiteral("Ayşe");
    if (cash) {
        p.box = Box;
        p.cashAmount = Money(100);
        p.cashPosted = true;
    } else {
        p.bank = Bank;
        p.bankName = QStringLiteral("Halk");
        p.bankAmount = Money(100);
        p.bankPosted = true;
    }
    p.paid = Money(100);
    return p;
}

// Looks a case up by its name, which must match an entry of Writes letter for letter. Nothing is
// written here: the returned functions build their input and touch the database only when called,
// so the coverage test can call this just to read the table lists.
Write write(const QString &name)
{
    using namespace cheques;
    using collections::PayKind;
    if (name == u"collection in cash")
        return {Gone::Box, {"kasahareket", "hesaphareket"}, {}, [](kit::Connection &c) {
                    collections::saveMoneyPosting(c, posting(PayKind::Cash));
                }};
    if (name == u"collection by card")
        return {Gone::Bank, {"bankahareket", "hesaphareket"}, {}, [](kit::Connection &c) {
                    collections::saveMoneyPosting(c, posting(PayKind::Card));
                }};
    // Same input as the collection in cash with only the direction turned, so money going out of a
    // deleted box is held to the same refusal as money coming in.
    if (name == u"payment in cash")
        return {Gone::Box, {"kasahareket", "hesaphareket"}, {}, [](kit::Connection &c) {
                    collections::MoneyPosting p = posting(PayKind::Cash);
                    p.direction = collections::Direction::Payment;
                    collections::saveMoneyPosting(c, p);
                }};
    if (name == u"miscellaneous entry in cash")
        return {Gone::Box, {"haricitablo", "kasahareket"}, {}, [](kit::Connection &c) {
                    cashbank::MiscEntries(c).save(miscEntry(true), {}, Desk);
                }};
    if (name == u"miscellaneous entry by bank")
        return {Gone::Bank, {"haricitablo", "bankahareket"}, {}, [](kit::Connection &c) {
                    cashbank::MiscEntries(c).save(miscEntry(false), {}, Desk);
                }};
    if (name == u"staff payment in cash")
        return {Gone::Box, {"personel_odeme", "kasahareket"}, {}, [](kit::Connection &c) {
                    staff::StaffLedger(c).postPayment(staffPayment(true));
                }};
    if (name == u"staff payment by transfer")
        return {Gone::Bank, {"personel_odeme", "bankahareket"}, {}, [](kit::Connection &c) {
                    staff::StaffLedger(c).postPayment(staffPayment(false));
                }};
    // Two stages: the cheque is saved while K2 still exists, then read back and collected over the
    // second connection after K2 is deleted. The paper is therefore found as usual, and only the
    // box named in the money step is missing.
    if (name == u"customer cheque collected in cash")
        return {Gone::Box, {"cektablo", "kasahareket"},
                [](kit::Connection &c) { PaperSteps(c).save(paper(PaperKind::CustomerCheque), {}); },
                [](kit::Connection &c) { PaperSteps(c).collect(portfolioPaper(c, PaperKind::CustomerCheque), moneyStep(true)); }};
    // The bank side of the same two stages, on the company's own paper: it is paid rather than
    // collected, and B3 is the card that goes missing in between.
    if (name == u"company note paid by bank")
        return {Gone::Bank, {"senettablo", "bankahareket"},
                [](kit::Connection &c) { PaperSteps(c).save(paper(PaperKind::CompanyNote), {}); },
                [](kit::Connection &c) { PaperSteps(c).pay(portfolioPaper(c, PaperKind::CompanyNote), moneyStep(false)); }};
    // No money step here: the bank is named directly in the step's own argument, so this is a
    // separate way for a deleted B3 to reach a write.
    if (name == u"customer cheque given to a bank")
        return {Gone::Bank, {"cektablo", "bankahareket"},
                [](kit::Connection &c) { PaperSteps(c).save(paper(PaperKind::CustomerCheque), {}); },
                [](kit::Connection &c) {
                    PaperSteps(c).giveToBank(portfolioPaper(c, PaperKind::CustomerCheque), {Bank, Day, Noon, {}, QStringLiteral("banka")});
                }};
    // The one case that loses an account instead of a box or bank. A3 is the account the note is
    // endorsed to.
    if (name == u"customer note endorsed to an account")
        return {Gone::Account, {"senettablo", "hesaphareket"},
                [](kit::Connection &c) { PaperSteps(c).save(paper(PaperKind::CustomerNote), {}); },
                [](kit::Connection &c) {
                    PaperSteps(c).endorse(portfolioPaper(c, PaperKind::CustomerNote), {Account, Day, Noon, QStringLiteral("ciro")});
                }};
    if (name == u"retail sale in cash")
        return {Gone::Box, {"kasahareket"}, {}, [](kit::Connection &c) {
                    const sales::RetailSale s = testsupport::retailSaleToA1(1);
                    sales::RetailSales(c).save(s, retailPayment(true));
                }};
    if (name == u"retail sale by card")
        return {Gone::Bank, {"bankahareket"}, {}, [](kit::Connection &c) {
                    const sales::RetailSale s = testsupport::retailSaleToA1(1);
                    sales::RetailSales(c).save(s, retailPayment(false));
                }};
    // writeInvoicePayment() works on a Postings object handed to it, so this case opens the
    // transaction itself. A refusal thrown inside passes out through runInTransaction() to
    // outcome().
    if (name == u"invoice collection in cash")
        return {Gone::Box, {"kasahareket"}, {}, [](kit::Connection &c) {
                    kit::runInTransaction(c, [&] {
                        // Built inside the lambda together with the payment, so each run of the
                        // transaction body starts with fresh objects and carries nothing over.
                        cashbank::Postings post(c);
                        collections::InvoicePayment p;
                        p.kind = cashbank::payment::Cash;
                        p.date = Day;
                        p.box = Box;
                        p.cash = Money(40);
                        p.toBox = true;
                        p.fresh = true;
                        collections::writeInvoicePayment(
                            post, {collections::InvoiceSide::Sale, QStringLiteral("SF00001"), QStringLiteral("A1"), QStringLiteral("Ali Usta"), {}, {}}, p);
                        // Has to come after the payment is written, since it works on what this
                        // Postings object has touched, and before the transaction ends, so both
                        // belong to the same unit.
                        post.recomputeTouched();
                    });
                }};
    // The source B1 still exists and only the target B3 is deleted, so the refusal has to name the
    // target: a check of the source alone would let the transfer through.
    if (name == u"transfer to a bank")
        return {Gone::Bank, {"bankahareket"}, {}, [](kit::Connection &c) {
                    collections::saveCashBankTransfer(c, {2, Day, Noon, {}, QStringLiteral("B1"), QStringLiteral("Ziraat"), Bank,
                                                          QStringLiteral("Halk"), Money(40), QStringLiteral("aktarım")});
                }};
    // init() leaves K2 without movements, so the carry-over has to notice the missing box itself
    // and cannot rely on finding rows for it.
    if (name == u"day carried over")
        return {Gone::Box, {"kasadevir", "kasahareket"}, {}, [](kit::Connection &c) {
                    cashbank::DayBook(c).carryOver(Box, Day, Day.addDays(1), Desk);
                }};
    // An unknown name gives a Write whose function is empty. cardDeletedSinceIsGone() checks for
    // that before calling it, so a misspelt entry fails there by its row name.
    return {};
}

// Drives both the data rows and the coverage check. A case added to write() but not listed here is
// neither run nor counted as covering its tables, so the two are extended together.
const QStringList Writes{"collection in cash", "collection by card", "payment in cash", "miscellaneous entry in cash",
                         "miscellaneous entry by bank", "staff payment in cash", "staff payment by transfer",
                         "customer cheque collected in cash", "company note paid by bank", "customer cheque given to a bank",
                         "customer note endorsed to an account", "retail sale in cash", "retail sale by card",
                         "invoice collection in cash", "transfer to a bank", "day carried over"};

// The columns that name a cash box or a bank.
const QStringList CardColumns{"KASA_NO", "KASAKODU", "KASA_KODU", "BANKA_NO", "BANKAKODU", "BANKA_KODU", "KB_KODU"};

// Tables naming a box or bank without a write above, and why.
const std::vector<std::pair<const char *, const char *>> NoWrite{
    {"kasa", "the cash-box card itself"},
    {"banka", "the bank card itself"},
    // The invoice's header takes its payment's box and bank in the invoice's
    // save, whose payment rows are the invoice collection above.
    {"fatura_ust", "written with its payment, the invoice collection"},
};

} // namespace

// One fixture database serves the whole class, and init() puts it back to the same cards before
// each test and each data row, so rows can run alone or in any order. In the tests that involve a
// second workstation, conn() is the one that deletes or moves first, and a Workstation object
// holds the other connection, which then acts on what it had read.
class TestRefusalReasons : public QObject {
    Q_OBJECT
    testsupport::SalesFixture fx;
    kit::Connection &conn() { return fx.db(); }

    // What a write met: "saved", or the refusal's or conflict's text.
    static QString outcome(const std::function<void()> &call)
    {
        // Turns success and refusal into one comparable string. A write that wrongly goes through
        // gives "saved", which then shows in the failed comparison beside the expected refusal.
        try {
            call();
        } catch (const std::exception &e) {
            // The texts contain Turkish letters such as ş and ı, so the bytes are decoded as
            // UTF-8; a Latin-1 reading would never equal the expected QString.
            return QString::fromUtf8(e.what());
        }
        return QStringLiteral("saved");
    }

    // The table name is put into the SQL text because an identifier cannot be a bound value.
    // Callers pass literals only.
    int rowsOf(const char *table) { return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toInt(); }

private slots:
    void initTestCase()
    {
        QVERIFY2(fx.open(), qPrintable(fx.db().lastError()));
        session().userName = QStringLiteral("ayşe");
        session().host = QStringLiteral("KASA-PC");
        session().ip = QStringLiteral("10.0.0.7");
    }
    void cleanupTestCase() { fx.close(); }

    // Qt Test calls this before every data row, so the 16 writes do not see each other's
    // movements, and a card deleted by one row is back for the next.
    void init()
    {
        // A table that a new case writes to belongs in this list as well, or its rows stay for the
        // cases that follow.
        for (const char *t : {"hesapkart", "kasa", "banka", "kasahareket", "bankahareket", "hesaphareket", "haricitablo",
                              "personel_tablo", "personel_odeme", "cektablo", "senettablo", "virman", "kasadevir", "stok",
                              "stok_hareket", "perakende_ana", "perakende_tablo", "serviskart"})
            conn().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        // K1 and B1 are there so that a box and a bank remain after K2 or B3 is deleted: the
        // refusal is then about the named card, not about a table with no cards.
        conn().runScript(QStringLiteral(
            "INSERT INTO hesapkart (HESAP_KODU, HESAPREFNO, HESAP_ADI, DURUM) VALUES ('A1', 'A1', 'Ali Usta', 'Aktif'), "
            "('A2', 'A2', 'Bora Oto', 'Aktif'), ('A3', 'A3', 'Cem Kaya', 'Aktif');"
            "INSERT INTO kasa (KASA_NO, KASAREFNO, KASA_ADI) VALUES ('K1', 'K1', 'Merkez'), ('K2', 'K2', 'Şube');"
            "INSERT INTO banka (BANKA_NO, BANKAREFNO, BANKA_ADI) VALUES ('B1', 'B1', 'Ziraat'), ('B3', 'B3', 'Halk');"
            "INSERT INTO personel_tablo (PERSONEL_KODU, PERSONELADI) VALUES ('P1', 'Şevket Usta');"
            "INSERT INTO stok (STOK_KODU, STOKREFNO, STOK_ADI, BIRIMI) VALUES ('S1', 'STK-S1', 'Yağ filtresi', 'Adet');"));
    }

    // The window read the card (its code and name are on screen); another
    // workstation deletes it; the write is refused as the card's being gone,
    // naming it, and writes nothing.
    void cardDeletedSinceIsGone_data()
    {
        // Only the name travels in the data row; the test builds the Write from it again. The name
        // also labels the row, so a failure says which write it was.
        QTest::addColumn<QString>("name");
        for (const QString &w : Writes) QTest::newRow(qPrintable(w)) << w;
    }
    void cardDeletedSinceIsGone()
    {
        QFETCH(QString, name);
        const Write w = write(name);
        QVERIFY(w.write);
        // Opened before the deletion, so the second workstation is already connected when the card
        // disappears.
        Workstation b(QStringLiteral("ws-b"));
        // Must come before the switch below: a paper has to be in the portfolio already when its
        // card is deleted.
        if (w.ready) w.ready(conn());
        QString expected;
        switch (w.gone) {
        case Gone::Box:
            // The delete takes the card's version, which is read from the row just before, so the
            // deletion itself does not run into a stale version.
            cashbank::deleteCashBox(conn(), Box, conn().scalar(QStringLiteral("SELECT SURUM FROM kasa WHERE KASA_NO = 'K2'")).toLongLong());
            expected = cashbank::cashBoxGoneText(Box);
            break;
        case Gone::Bank:
            cashbank::deleteBank(conn(), Bank, conn().scalar(QStringLiteral("SELECT SURUM FROM banka WHERE BANKA_NO = 'B3'")).toLongLong());
            expected = cashbank::bankGoneText(Bank);
            break;
        // The account goes by plain SQL, so unlike the box and the bank it needs no version.
        case Gone::Account: conn().exec(QStringLiteral("DELETE FROM hesapkart WHERE HESAP_KODU = 'A3'")); expected = data::accountGoneText(Account);
        }
        // Counted after the preparation and the deletion, so rows these may have written belong to
        // the starting figures. If saving the paper left one ledger row, the count is 1 here and
        // must still be 1 after the refusal.
        const int cash = rowsOf("kasahareket"), bank = rowsOf("bankahareket"), ledger = rowsOf("hesaphareket");
        const QString met = outcome([&] { w.write(b.conn); });
        // Not covered by the comparison below: if the expected text itself were changed to one of
        // the empty-choice texts, both sides would match there and only this check would fail.
        QVERIFY2(!EmptyChoiceTexts.contains(met), qPrintable(met));
        QCOMPARE(met, expected);
        QCOMPARE(rowsOf("kasahareket"), cash);
        QCOMPARE(rowsOf("bankahareket"), bank);
        QCOMPARE(rowsOf("hesaphareket"), ledger);
    }

    // Every table whose column names a cash box or a bank has its write
    // above, or is named with why it needs none.
    void everyTableNamingABoxOrBankHasItsWrite()
    {
        QStringList covered, exempt;
        // Several writes name the same table, so covered holds duplicates; that does no harm, as
        // it is only searched.
        for (const QString &w : Writes) covered << write(w).tables;
        for (const auto &[table, why] : NoWrite) exempt << QLatin1String(table);
        QVariantMap columns;
        QStringList marks;
        // Builds one placeholder per column name: the seven names give :C0 to :C6 in the SQL, with
        // the keys C0 to C6, without the colon, in the value map. A name added to CardColumns is
        // picked up without touching the query.
        for (int i = 0; i < CardColumns.size(); ++i) {
            marks << QStringLiteral(":C%1").arg(i);
            columns.insert(QStringLiteral("C%1").arg(i), CardColumns.at(i));
        }
        // DATABASE() keeps the search to the schema of this connection, and DISTINCT lists a table
        // once even if it has both a box and a bank column.
        QSqlQuery q = conn().execNamed(QStringLiteral("SELECT DISTINCT TABLE_NAME FROM information_schema.COLUMNS WHERE "
                                                      "TABLE_SCHEMA = DATABASE() AND COLUMN_NAME IN (%1) ORDER BY TABLE_NAME")
                                           .arg(marks.join(QStringLiteral(", "))),
                                       columns);
        QStringList naming, missing;
        while (q.next()) naming << q.value(0).toString().toLower();
        // Guards against passing on nothing: if the query failed or matched no column, naming
        // would be empty and so would missing.
        QVERIFY(naming.contains(QStringLiteral("kasahareket")));
        for (const QString &t : naming)
            if (!covered.contains(t) && !exempt.contains(t)) missing << t;
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("tables naming a box or bank without a write: ") + missing.join(u", ")));
        // Keeps the exemptions current: once a table loses its last card column or is dropped, its
        // entry in NoWrite fails here and has to be removed.
        for (const QString &t : exempt) QVERIFY2(naming.contains(t), qPrintable(t + QStringLiteral(" names no box or bank")));
    }

    // "Servis Taşı" from a list read before: the job another workstation has
    // moved says so, one cancelled meanwhile that it is gone; neither moves.
    void movedJobSaysItWasMoved_data()
    {
        QTest::addColumn<bool>("moved");
        QTest::newRow("moved to another customer") << true;
        QTest::newRow("cancelled") << false;
    }
    void movedJobSaysItWasMoved()
    {
        QFETCH(bool, moved);
        // A single job, S7, under A1. init() has emptied serviskart, so the count at the end sees
        // nothing else.
        conn().exec(QStringLiteral("INSERT INTO serviskart (HESAP_KODU, HESAPREFNO, HESAP_ADI, SERVISNO, SERVISREFNO, PLAKA_NO) "
                                   "VALUES ('A1', 'A1', 'Ali Usta', 'S7', 'S7', '34 AB 12')"));
        Workstation b(QStringLiteral("ws-b"));
        if (moved)
            accounts::moveJob(conn(), {QStringLiteral("S7"), QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("A2"),
                                       QStringLiteral("Bora Oto")});
        else
            conn().exec(QStringLiteral("DELETE FROM serviskart WHERE SERVISNO = 'S7'"));
        // B's list still shows the job under A1; its user moves it to A3.
        const QString met = outcome([&] {
            // A1 is the stale part: it is where the list showed the job. In the moved case S7 is
            // under A2 by now, so the move must not go on from A1; in the cancelled case there is
            // no row left to move.
            accounts::moveJob(b.conn, {QStringLiteral("S7"), QStringLiteral("A1"), Account, Account, QStringLiteral("Cem Kaya")});
        });
        QCOMPARE(met, moved ? accounts::jobMovedText(QStringLiteral("S7")) : accounts::jobGoneText(QStringLiteral("S7")));
        // Zero in both cases: the refused move must not have carried the job to A3, whether it now
        // stands under A2 or is deleted.
        QCOMPARE(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM serviskart WHERE HESAP_KODU = 'A3'")).toInt(), 0);
    }
};

ARVELON_DB_TEST_MAIN(TestRefusalReasons)
#include "tst_refusalreasons.moc"
