// Two workstations on one document, for every document kept as journal rows
// under its number or as one paper row: a collection, a note, both kinds of
// transfer, a customer cheque, a company note, a staff entry and payment and
// a stock voucher. Each is opened on A and on B; the save of the copy that
// became older is refused and leaves every row as the newer save put it, the
// window's own next save goes through; a save of a document that the other
// workstation removed is refused and re-creates nothing; a posting of another
// document to the same cards between the two never makes a copy old. A
// cancel (and a paper's undo of a step) is a claim like a save: from the
// older copy, or of a document already removed, it is refused and takes
// nothing away.
#include "cheques/papersteps.h"
#include "collections/moneyposting.h"
#include "collections/movements.h"
#include "collections/notes.h"
#include "collections/transfers.h"
#include "data/session.h"
#include "kit/db/connection.h"
#include "kit/db/recordversion.h"
#include "kit/text/money.h"
#include "staff/staffledger.h"
#include "stock/stockvoucher.h"
#include "support/testdb.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <functional>

using kit::Money;
using testsupport::Workstation;

namespace {

Money M(const char *text) { return Money::fromString(QString::fromLatin1(text)); }
const QDate Day(2026, 3, 14);
const QTime Noon(12, 30);

// What a window holds of a stored document: its number, the row it was
// opened from (the account row of a collection or note) and its version.
struct Copy {
    QString number;
    int sn = 0;
    qint64 version = 0;
};

// One kind of document as the tests drive it: made new, opened, saved from
// an open copy with an amount, cancelled from an open copy, and its stored
// amount ("-": gone). `removeWhole` takes it away where the cancel under test
// leaves it stored (a paper's undo of a step); otherwise the cancel does.
struct Document {
    std::function<QString(kit::Connection &, const Money &)> create;
    std::function<Copy(kit::Connection &, const QString &)> open;
    std::function<void(kit::Connection &, const Copy &, const Money &)> save;
    std::function<void(kit::Connection &, const Copy &)> cancel;
    std::function<QString(kit::Connection &, const QString &)> amount;
    std::function<void(kit::Connection &, const QString &)> removeWhole = {};

    // Removed on a workstation from the copy it has just opened.
    void remove(kit::Connection &c, const QString &number) const
    {
        removeWhole ? removeWhole(c, number) : cancel(c, open(c, number));
    }
};

QString first(kit::Connection &c, const QString &sql, const QString &number)
{
    QSqlQuery q = c.exec(sql, {number});
    return q.next() ? kit::moneyFromVariant(q.value(0)).toString(2) : QStringLiteral("-");
}

qint64 versionOf(kit::Connection &c, const char *table, const char *column, const QString &number)
{
    return c.scalar(QStringLiteral("SELECT SURUM FROM %1 WHERE %2 = :N").arg(QLatin1String(table), QLatin1String(column)),
                    {number})
        .toLongLong();
}

// A collection or note as the customer card opens it: from its account row.
Copy openMovement(kit::Connection &c, const QString &number)
{
    const int sn = c.scalar(QStringLiteral("SELECT SN FROM hesaphareket WHERE ISLEMNO = :N"), {number}).toInt();
    const auto m = collections::readMovement(c, sn);
    return {number, sn, m ? m->version : 0};
}

collections::MoneyPosting collection(const Money &amount)
{
    collections::MoneyPosting p;
    p.direction = collections::Direction::Collection;
    p.kind = collections::PayKind::Cash;
    p.date = Day;
    p.time = Noon;
    p.accountCode = QStringLiteral("A1");
    p.accountName = QStringLiteral("Ali Usta");
    p.box = QStringLiteral("K1");
    p.boxName = QStringLiteral("Merkez");
    p.cash = amount;
    return p;
}

collections::NoteEntry note(const Money &amount)
{
    return {0, Day, Noon, QStringLiteral("A1"), {}, QStringLiteral("fark"), amount};
}

collections::CashBankTransfer cashBankTransfer(const Money &amount)
{
    return {2, Day, Noon, {}, QStringLiteral("B1"), QStringLiteral("Ziraat"), QStringLiteral("B2"), QStringLiteral("Vakıf"),
            amount, QStringLiteral("aktarım")};
}

collections::AccountTransfer accountTransfer(const Money &amount)
{
    return {collections::AccountTransferKind::Debit, Day, Noon, QStringLiteral("A1"), QStringLiteral("Ali Usta"),
            QStringLiteral("A2"), QStringLiteral("Bora Oto"), amount, QStringLiteral("mahsup")};
}

cheques::Paper paper(cheques::PaperKind kind, const Money &amount)
{
    cheques::Paper p;
    p.kind = kind;
    p.accountCode = cheques::isCustomer(kind) ? QStringLiteral("A1") : QStringLiteral("A2");
    p.date = Day;
    p.time = Noon;
    p.dueDate = Day.addMonths(2);
    p.serial = QStringLiteral("A-1001");
    p.currency = QStringLiteral("TL");
    p.amount = p.lira = amount;
    p.bankName = QStringLiteral("Ziraat");
    return p;
}

Copy openPaper(kit::Connection &c, cheques::PaperKind kind, const QString &no)
{
    const auto p = cheques::readPaper(c, cheques::tableOf(kind), no);
    return Copy{no, 0, p ? p->version : 0};
}

QString paperAmount(kit::Connection &c, cheques::PaperKind kind, const QString &no)
{
    return first(c, QStringLiteral("SELECT DOVIZ_TUTAR FROM %1 WHERE PORTFOYNO = :N").arg(cheques::tableName(cheques::tableOf(kind))),
                 no);
}

Document paperDocument(cheques::PaperKind kind)
{
    return {[kind](kit::Connection &c, const Money &a) { return cheques::PaperSteps(c).save(paper(kind, a), {}); },
            [kind](kit::Connection &c, const QString &no) { return openPaper(c, kind, no); },
            [kind](kit::Connection &c, const Copy &copy, const Money &a) {
                cheques::Paper p = paper(kind, a);
                p.portfolioNo = copy.number;
                p.version = copy.version;
                cheques::PaperSteps(c).save(p, cheques::state::Portfolio);
            },
            [kind](kit::Connection &c, const Copy &copy) {
                cheques::PaperSteps(c).cancel(kind, copy.number, cheques::state::Portfolio, copy.version);
            },
            [kind](kit::Connection &c, const QString &no) { return paperAmount(c, kind, no); }};
}

// A customer cheque a step took out of the portfolio (endorsed to A2, or
// given to bank B1), and the undo of that step under test: back to the
// portfolio, or handed back to the customer. Its "save" on the other
// workstation undoes the step and takes it again, so the cheque stands as
// the older copy shows it, in a newer version.
Document steppedCheque(bool endorsed)
{
    using namespace cheques;
    const PaperKind kind = PaperKind::CustomerCheque;
    const QString stepped = endorsed ? state::Endorsed : state::AtBank;
    const auto step = [kind, endorsed](kit::Connection &c, const QString &no) {
        if (endorsed) PaperSteps(c).endorse(kind, no, state::Portfolio, {QStringLiteral("A2"), Day, Noon, QStringLiteral("ciro")});
        else PaperSteps(c).giveToBank(kind, no, state::Portfolio, {QStringLiteral("B1"), Day, Noon, {}, QStringLiteral("banka")});
    };
    const auto back = [kind, stepped](kit::Connection &c, const Copy &copy) {
        PaperSteps(c).returnToPortfolio(kind, copy.number, stepped, copy.version);
    };
    return {[kind, step](kit::Connection &c, const Money &a) {
                const QString no = PaperSteps(c).save(paper(kind, a), {});
                step(c, no);
                return no;
            },
            [kind](kit::Connection &c, const QString &no) { return openPaper(c, kind, no); },
            [back, step](kit::Connection &c, const Copy &copy, const Money &) {
                back(c, copy);
                step(c, copy.number);
            },
            [endorsed, stepped, back](kit::Connection &c, const Copy &copy) {
                if (endorsed) back(c, copy);
                else PaperSteps(c).returnToCustomer(copy.number, stepped, copy.version);
            },
            [kind](kit::Connection &c, const QString &no) { return paperAmount(c, kind, no); },
            [kind, back](kit::Connection &c, const QString &no) {
                back(c, openPaper(c, kind, no));
                PaperSteps(c).cancel(kind, no, state::Portfolio, openPaper(c, kind, no).version);
            }};
}

staff::Entry staffEntry(const Money &amount)
{
    return {QStringLiteral("P1"), Day, staff::entry::Salary, amount, QStringLiteral("Mart maaşı")};
}

staff::Payment staffPayment(const Money &amount)
{
    staff::Payment p;
    p.staffCode = QStringLiteral("P1");
    p.date = Day;
    p.item = QStringLiteral("Avans");
    p.card = QStringLiteral("K1");
    p.amount = amount;
    return p;
}

stock::VoucherInput voucher(kit::Connection &c, const Money &quantity)
{
    stock::VoucherInput v;
    v.date = Day;
    v.note = QStringLiteral("Sayım farkı");
    v.quantity = quantity;
    v.item = *stock::StockVouchers(c).itemOfCard(QStringLiteral("S1"));
    return v;
}
const stock::Workstation Desk{QStringLiteral("ayşe"), QStringLiteral("KASA-PC"), QStringLiteral("10.0.0.7")};

Document document(const QString &kind)
{
    using namespace collections;
    const auto ledgerAmount = [](kit::Connection &c, const QString &no) {
        return first(c, QStringLiteral("SELECT BORC + ALACAK FROM hesaphareket WHERE ISLEMNO = :N"), no);
    };
    const auto transferAmount = [](kit::Connection &c, const QString &no) {
        return first(c, QStringLiteral("SELECT TUTAR FROM virman WHERE ISLEMNO = :N"), no);
    };
    const auto openTransfer = [](kit::Connection &c, const QString &no) { return Copy{no, 0, versionOf(c, "virman", "ISLEMNO", no)}; };
    const auto cancel = [](kit::Connection &c, const Copy &copy) { cancelTransfer(c, copy.number, copy.version); };
    const auto staffAmount = [](kit::Connection &c, const QString &no) {
        return first(c, QStringLiteral("SELECT BORC + ALACAK FROM personel_odeme WHERE ISLEMNO = :N"), no);
    };
    const auto openStaff = [](kit::Connection &c, const QString &no) {
        return Copy{no, 0, versionOf(c, "personel_odeme", "ISLEMNO", no)};
    };
    const auto removeStaff = [](kit::Connection &c, const Copy &copy) {
        staff::StaffLedger(c).removeRow(QStringLiteral("P1"), copy.number, copy.version);
    };
    // The customer card's cancel of the row its list shows.
    const auto cancelShown = [](kit::Connection &c, const Copy &copy) {
        Movement shown;
        shown.sn = copy.sn;
        shown.number = copy.number;
        shown.version = copy.version;
        cancelMovement(c, shown);
    };

    if (kind == u"collection")
        return {[](kit::Connection &c, const Money &a) { return saveMoneyPosting(c, collection(a)); }, openMovement,
                [](kit::Connection &c, const Copy &copy, const Money &a) {
                    MoneyPosting p = collection(a);
                    p.editedNumber = copy.number;
                    p.version = copy.version;
                    saveMoneyPosting(c, p, copy.sn);
                },
                cancelShown, ledgerAmount};
    if (kind == u"note")
        return {[](kit::Connection &c, const Money &a) { return saveNote(c, note(a)); }, openMovement,
                [](kit::Connection &c, const Copy &copy, const Money &a) {
                    NoteEntry n = note(a);
                    n.editedNumber = copy.number;
                    n.version = copy.version;
                    saveNote(c, n, copy.sn);
                },
                cancelShown, ledgerAmount};
    if (kind == u"cash and bank transfer")
        return {[](kit::Connection &c, const Money &a) { return saveCashBankTransfer(c, cashBankTransfer(a)); }, openTransfer,
                [](kit::Connection &c, const Copy &copy, const Money &a) {
                    saveCashBankTransfer(c, cashBankTransfer(a),
                                         StoredTransfer{copy.number, 2, QStringLiteral("B1"), QStringLiteral("B2"), copy.version});
                },
                cancel, transferAmount};
    if (kind == u"account transfer")
        return {[](kit::Connection &c, const Money &a) { return saveAccountTransfer(c, accountTransfer(a)); }, openTransfer,
                [](kit::Connection &c, const Copy &copy, const Money &a) {
                    saveAccountTransfer(c, accountTransfer(a),
                                        StoredTransfer{copy.number, 0, QStringLiteral("A1"), QStringLiteral("A2"), copy.version});
                },
                cancel, transferAmount};
    if (kind == u"customer cheque") return paperDocument(cheques::PaperKind::CustomerCheque);
    if (kind == u"endorsed cheque back to portfolio") return steppedCheque(true);
    if (kind == u"cheque at bank back to customer") return steppedCheque(false);
    if (kind == u"company note") return paperDocument(cheques::PaperKind::CompanyNote);
    if (kind == u"staff entry")
        return {[](kit::Connection &c, const Money &a) { return staff::StaffLedger(c).postEntry(staffEntry(a)); }, openStaff,
                [](kit::Connection &c, const Copy &copy, const Money &a) {
                    staff::Entry e = staffEntry(a);
                    e.version = copy.version;
                    staff::StaffLedger(c).edit(copy.number, e);
                },
                removeStaff, staffAmount};
    if (kind == u"staff payment")
        return {[](kit::Connection &c, const Money &a) { return staff::StaffLedger(c).postPayment(staffPayment(a)); }, openStaff,
                [](kit::Connection &c, const Copy &copy, const Money &a) {
                    staff::Payment p = staffPayment(a);
                    p.version = copy.version;
                    staff::StaffLedger(c).edit(copy.number, p);
                },
                removeStaff, staffAmount};
    if (kind == u"stock voucher")
        return {[](kit::Connection &c, const Money &a) { return stock::StockVouchers(c).save(voucher(c, a), Desk).number; },
                [](kit::Connection &c, const QString &no) {
                    const auto v = stock::StockVouchers(c).read(no);
                    return Copy{no, 0, v ? v->input.version : 0};
                },
                [](kit::Connection &c, const Copy &copy, const Money &a) {
                    stock::VoucherInput v = voucher(c, a);
                    v.version = copy.version;
                    stock::StockVouchers(c).save(v, Desk, copy.number);
                },
                [](kit::Connection &c, const Copy &copy) { stock::StockVouchers(c).cancel(copy.number, copy.version); },
                [](kit::Connection &c, const QString &no) {
                    return first(c, QStringLiteral("SELECT MIKTAR FROM stok_hareket WHERE REFNO = :N"), no);
                }};
    qFatal("no such document: %s", qPrintable(kind));
}

const QStringList Kinds{"collection",      "note",         "cash and bank transfer", "account transfer", "customer cheque",
                        "company note",    "staff entry",  "staff payment",          "stock voucher"};
// Every cancel and undo from a copy: those of the documents above and a paper's undo of a step.
const QStringList Cancels = Kinds + QStringList{"endorsed cheque back to portfolio", "cheque at bank back to customer"};

// Every table these documents write, the stored totals and the number counters.
const QStringList Tables{"hesaphareket", "kasahareket", "bankahareket", "virman",   "cektablo", "senettablo",
                         "personel_odeme", "stok_hareket", "hesapkart",  "kasa",   "banka",    "stok", "parametreler"};

} // namespace

class TestRecordConflicts : public QObject {
    Q_OBJECT
    kit::Connection &conn() { return *kit::Connection::defaultConnection(); }

    // Every row of every table above, whole.
    QStringList snapshot()
    {
        QStringList out;
        for (const QString &t : Tables) {
            QSqlQuery q = conn().exec(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(t));
            while (q.next()) {
                QStringList cells{t};
                for (int i = 0; i < q.record().count(); ++i) cells << q.value(i).toString();
                out << cells.join(u'|');
            }
        }
        return out;
    }

    // What a save from a copy met: "saved", "changed", "removed", or any
    // other refusal's or error's text.
    QString outcome(const std::function<void()> &save)
    {
        try {
            save();
        } catch (const kit::RecordConflict &c) {
            return c.kind() == kit::RecordConflict::Changed ? QStringLiteral("changed") : QStringLiteral("removed");
        } catch (const std::exception &e) {
            return QString::fromUtf8(e.what());
        }
        return QStringLiteral("saved");
    }

private slots:
    void initTestCase()
    {
        session().userName = QStringLiteral("ayşe");
        session().host = QStringLiteral("KASA-PC");
        session().ip = QStringLiteral("10.0.0.7");
    }

    void init()
    {
        for (const QString &t : Tables.mid(0, Tables.size() - 1)) conn().exec(QStringLiteral("DELETE FROM %1").arg(t));
        conn().exec(QStringLiteral("DELETE FROM personel_tablo"));
        conn().runScript(QStringLiteral(
            "INSERT INTO hesapkart (HESAP_KODU, HESAPREFNO, HESAP_ADI, DURUM) VALUES ('A1', 'A1', 'Ali Usta', 'Aktif'), "
            "('A2', 'A2', 'Bora Oto', 'Aktif');"
            "INSERT INTO kasa (KASA_NO, KASAREFNO, KASA_ADI) VALUES ('K1', 'K1', 'Merkez');"
            "INSERT INTO banka (BANKA_NO, BANKAREFNO, BANKA_ADI) VALUES ('B1', 'B1', 'Ziraat'), ('B2', 'B2', 'Vakıf');"
            "INSERT INTO personel_tablo (PERSONEL_KODU, PERSONELADI) VALUES ('P1', 'Şevket Usta');"
            "INSERT INTO stok (STOK_KODU, STOKREFNO, STOK_ADI, BIRIMI) VALUES ('S1', 'STK-S1', 'Yağ filtresi', 'Adet');"));
    }

    void olderCopyRefused_data()
    {
        QTest::addColumn<QString>("kind");
        for (const QString &k : Kinds) QTest::newRow(qPrintable(k)) << k;
    }
    // Opened on A and B; A saves 70; B's save of its older copy (30) is
    // refused and changes no row; A saves again from its window (80).
    void olderCopyRefused()
    {
        QFETCH(QString, kind);
        const Document d = document(kind);
        Workstation b(QStringLiteral("ws-b"));
        const QString number = d.create(conn(), M("50"));
        const Copy onA = d.open(conn(), number);
        const Copy onB = d.open(b.conn, number);
        d.save(conn(), onA, M("70"));
        QCOMPARE(d.amount(conn(), number), QStringLiteral("70.00"));
        const QStringList before = snapshot();
        QCOMPARE(outcome([&] { d.save(b.conn, onB, M("30")); }), QStringLiteral("changed"));
        QCOMPARE(snapshot(), before);
        // A's window holds the version its save left (reopened as the window does after a save).
        d.save(conn(), d.open(conn(), number), M("80"));
        QCOMPARE(d.amount(conn(), number), QStringLiteral("80.00"));
    }

    void removedRefused_data() { olderCopyRefused_data(); }
    // Opened on B; A removes it; B's save is refused and stores nothing again.
    void removedRefused()
    {
        QFETCH(QString, kind);
        const Document d = document(kind);
        Workstation b(QStringLiteral("ws-b"));
        const QString number = d.create(conn(), M("50"));
        const Copy onB = d.open(b.conn, number);
        d.remove(conn(), number);
        const QStringList before = snapshot();
        QCOMPARE(outcome([&] { d.save(b.conn, onB, M("30")); }), QStringLiteral("removed"));
        QCOMPARE(snapshot(), before);
        QCOMPARE(d.amount(conn(), number), QStringLiteral("-"));
    }

    void cancelFromOlderCopyRefused_data()
    {
        QTest::addColumn<QString>("kind");
        for (const QString &k : Cancels) QTest::newRow(qPrintable(k)) << k;
    }
    // Opened on A and B; A saves it; B's cancel from its older copy is
    // refused and takes nothing away; A's cancel from its window goes through.
    void cancelFromOlderCopyRefused()
    {
        QFETCH(QString, kind);
        const Document d = document(kind);
        Workstation b(QStringLiteral("ws-b"));
        const QString number = d.create(conn(), M("50"));
        const Copy onA = d.open(conn(), number);
        const Copy onB = d.open(b.conn, number);
        d.save(conn(), onA, M("70"));
        const QStringList before = snapshot();
        QCOMPARE(outcome([&] { d.cancel(b.conn, onB); }), QStringLiteral("changed"));
        QCOMPARE(snapshot(), before);
        QCOMPARE(outcome([&] { d.cancel(conn(), d.open(conn(), number)); }), QStringLiteral("saved"));
    }

    void cancelOfRemovedRefused_data() { cancelFromOlderCopyRefused_data(); }
    // Opened on B; A removes it; B's cancel is refused and changes no row.
    void cancelOfRemovedRefused()
    {
        QFETCH(QString, kind);
        const Document d = document(kind);
        Workstation b(QStringLiteral("ws-b"));
        const QString number = d.create(conn(), M("50"));
        const Copy onB = d.open(b.conn, number);
        d.remove(conn(), number);
        QCOMPARE(d.amount(conn(), number), QStringLiteral("-"));
        const QStringList before = snapshot();
        QCOMPARE(outcome([&] { d.cancel(b.conn, onB); }), QStringLiteral("removed"));
        QCOMPARE(snapshot(), before);
    }

    void otherPostingsKeepCopies_data() { olderCopyRefused_data(); }
    // Another document of the same kind on the same cards, saved and edited
    // while B holds its copy, moves the cards' totals but not B's version.
    void otherPostingsKeepCopies()
    {
        QFETCH(QString, kind);
        const Document d = document(kind);
        Workstation b(QStringLiteral("ws-b"));
        const QString number = d.create(conn(), M("50"));
        const Copy onB = d.open(b.conn, number);
        const QString other = d.create(conn(), M("5"));
        d.save(conn(), d.open(conn(), other), M("6"));
        QCOMPARE(outcome([&] { d.save(b.conn, onB, M("30")); }), QStringLiteral("saved"));
        QCOMPARE(d.amount(conn(), number), QStringLiteral("30.00"));
        QCOMPARE(d.amount(conn(), other), QStringLiteral("6.00"));
    }
};

ARVELON_DB_TEST_MAIN(TestRecordConflicts)
#include "tst_recordconflicts.moc"
