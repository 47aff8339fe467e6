// A record opened from a list is opened as it is stored when the window
// opens, not as the list read it: another workstation's save between the
// list's query and the opening is what the window shows, and the window's
// own save after it goes through. A record removed meanwhile opens no
// window; its removed message is shown instead.
#include "cashbank/cards.h"
#include "cashbank/forms/cardform.h"
#include "cashbank/forms/cardlistform.h"
#include "collections/forms/bankavirmanform.h"
#include "collections/forms/carivirmanform.h"
#include "collections/forms/virmanlisteform.h"
#include "collections/transfers.h"
#include "data/datamodule1.h"
#include "data/mainsearch.h"
#include "kit/db/recordversion.h"
#include "kit/db/sqlquery.h"
#include "kit/ui/editors.h"
#include "staff/forms/paylikform.h"
#include "staff/forms/personelform.h"
#include "staff/staffcards.h"
#include "staff/staffledger.h"
#include "support/cardfixture.h"
#include "support/testdb.h"
#include "support/uitest.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>

using kit::Money;
using testsupport::MessageRecorder;
using testsupport::withModal;

namespace {

// The amounts are given as decimal text and parsed by Money, so no floating-point literal takes
// part.
Money M(const char *text) { return Money::fromString(QString::fromLatin1(text)); }
// Fixed once when the program starts, so a record's first save and its later edit carry the same
// date even if the run passes midnight.
const QDate Day = QDate::currentDate();

// One kind of record as the table drives it. `number` is what the list
// names it by; the window's text under test is the card's name or the note.
struct Opener {
    // Returns the record's number. The card kinds insert nothing here and just name a row that
    // init() has already put in.
    std::function<QString(kit::Connection &)> create;
    // The list the record is opened from, queried now.
    std::function<QWidget *(const QString &number)> list;
    // Opens the list's only (or named) row; blocks while the window is open.
    std::function<void(QWidget *list, const QString &number)> open;
    // Another workstation writes `text` into the record, or removes it.
    std::function<void(kit::Connection &, const QString &number, const QString &text)> saveElsewhere;
    // Reads the current version itself before removing, so the removal is accepted although the
    // list still holds the earlier reading.
    std::function<void(kit::Connection &, const QString &number)> removeElsewhere;
    // The window's editor of the text, and its save (which may close it).
    std::function<QLineEdit *(QWidget *window)> editor;
    std::function<void(QWidget *window)> save;
    // Must give a null string once the row is gone, because removedBeforeOpening() tests for
    // exactly that.
    std::function<QString(kit::Connection &, const QString &number)> stored;
    QString goneText;
};

// The query takes one placeholder, bound to the record's number. The scalar's string is passed on
// untouched so that a missing row stays distinguishable from an empty text.
QString storedText(kit::Connection &c, const char *sql, const QString &number)
{
    return c.scalar(QString::fromLatin1(sql), {number}).toString();
}

// Everything but the note is constant, so saving again with another note changes just the text
// under test. A1 and A2 are the customer accounts that init() inserts.
collections::AccountTransfer accountTransfer(const QString &note)
{
    return {collections::AccountTransferKind::Debit, Day, QTime(9, 0), QStringLiteral("A1"), QStringLiteral("Ayşe Yılmaz"),
            QStringLiteral("A2"), QStringLiteral("Bora Oto"), M("40"), note, {}, {}};
}

// The counterpart for the cash and bank side: fixed values around a variable note, moving 25
// between the cash boxes K1 and K2 from init().
collections::CashBankTransfer cashBankTransfer(const QString &note)
{
    return {3, Day, QTime(9, 0), QStringLiteral("D-1"), QStringLiteral("K1"), QStringLiteral("Merkez Kasa"),
            QStringLiteral("K2"), QStringLiteral("Şube"), M("25"), note};
}

// Describes the transfer as it stands at the moment of the call, version included, which lets the
// save that receives it replace the existing record. The record must exist, since the result of
// the read is used directly.
std::optional<collections::StoredTransfer> storedTransfer(kit::Connection &c, const QString &number)
{
    const auto r = collections::readTransfer(c, number);
    return collections::StoredTransfer{r->number, r->kind, r->sourceCode, r->targetCode, r->version};
}

} // namespace

// Both tests run one script over five kinds of record: create, read the list, change or remove
// through a second connection, then open from the list. What differs between the kinds is packed
// into an Opener, so a new kind needs a builder function, a row in records() and a branch in
// opener().
class TestListOpeners : public QObject {
    Q_OBJECT
    testsupport::CardFixture fx;
    // The test's own connection; the other workstation's writes go through a separate one.
    kit::Connection &db() { return fx.db(); }
    std::unique_ptr<QWidget> m_list;

    // Set anew by init() for each data row. The staff lambdas capture `this` and read it when they
    // run, so they see the current value.
    QString employee;

    Opener cardOpener(bool bank)
    {
        Opener o;
        o.create = [bank](kit::Connection &) { return QString::fromLatin1(bank ? "B1" : "K1"); };
        o.list = [this, bank](const QString &) -> QWidget * {
            // The two list forms are different classes, so one branch is cast to the shared base
            // to give the conditional a single type.
            cashbank::CardListForm *l = bank ? static_cast<cashbank::CardListForm *>(new Tbankalistefrm)
                                             : new Tkasalistefrm;
            // Runs the query now, which fixes what the list knows before the other workstation
            // writes.
            l->reopen();
            return l;
        };
        o.open = [](QWidget *l, const QString &) { static_cast<cashbank::CardListForm *>(l)->RzBitBtn2Click(); };
        o.saveElsewhere = [bank](kit::Connection &c, const QString &number, const QString &text) {
            // The version is read immediately before the save, so this save counts as up to date
            // and the list's copy becomes the old one. The bank's account number is repeated as
            // init() wrote it, leaving the name as the one change.
            if (bank) cashbank::saveBank(c, {number, {}, QStringLiteral("TR-1"), text, cashbank::readBank(c, number)->version});
            else cashbank::saveCashBox(c, {number, text, cashbank::readCashBox(c, number)->version});
        };
        o.removeElsewhere = [bank](kit::Connection &c, const QString &number) {
            bank ? cashbank::deleteBank(c, number, cashbank::readBank(c, number)->version)
                 : cashbank::deleteCashBox(c, number, cashbank::readCashBox(c, number)->version);
        };
        o.editor = [](QWidget *w) { return qobject_cast<cashbank::CardForm *>(w)->cxTextEdit1; };
        // The card is saved first and closed explicitly afterwards, because the opening call
        // blocks until the window is gone.
        o.save = [](QWidget *w) {
            auto *card = qobject_cast<cashbank::CardForm *>(w);
            card->RzBitBtn2Click();
            card->close();
        };
        o.stored = [bank](kit::Connection &c, const QString &number) {
            // The name column is what the card's first editor shows, so it can be compared with
            // the typed text.
            return storedText(c, bank ? "SELECT BANKA_ADI FROM banka WHERE BANKA_NO = :N" : "SELECT KASA_ADI FROM kasa WHERE KASA_NO = :N",
                              number);
        };
        o.goneText = bank ? cashbank::bankGoneText() : cashbank::cashBoxGoneText();
        return o;
    }

    // Here the list is the employee's own card, and the record is a row of its movements dataset.
    // The created entry starts with the text "ilk".
    Opener staffOpener()
    {
        Opener o;
        o.create = [this](kit::Connection &c) {
            return staff::StaffLedger(c).postEntry({employee, Day, staff::entry::DebitNote, M("75"), QStringLiteral("ilk")});
        };
        o.list = [this](const QString &) -> QWidget * {
            auto *card = new TPersonelfrm;
            card->openEmployee(employee);
            return card;
        };
        o.open = [](QWidget *l, const QString &number) {
            auto *card = static_cast<TPersonelfrm *>(l);
            // The button handler is given the dataset's current row, so the entry has to be
            // located first. A failed check leaves just this lambda, and then no window is opened.
            QVERIFY(card->sqlhareketler->locate(QStringLiteral("ISLEMNO"), number));
            card->personelodemegridColumn1PropertiesButtonClick(card->sqlhareketler->row(), 0);
        };
        o.saveElsewhere = [this](kit::Connection &c, const QString &number, const QString &text) {
            staff::StaffLedger ledger(c);
            // Date, kind and amount repeat the values from create, so the entry differs in its
            // text and nothing else.
            ledger.edit(number, staff::Entry{employee, Day, staff::entry::DebitNote, M("75"), text,
                                             ledger.readRow(employee, number)->version});
        };
        o.removeElsewhere = [this](kit::Connection &c, const QString &number) {
            staff::StaffLedger ledger(c);
            ledger.removeRow(employee, number, ledger.readRow(employee, number)->version);
        };
        o.editor = [](QWidget *w) -> QLineEdit * { return qobject_cast<Tpaylikfrm *>(w)->cxTextEdit2; };
        o.save = [](QWidget *w) { qobject_cast<Tpaylikfrm *>(w)->RzBitBtn1->click(); };
        o.stored = [](kit::Connection &c, const QString &number) {
            return storedText(c, "SELECT ACIKLAMA FROM personel_odeme WHERE ISLEMNO = :N", number);
        };
        o.goneText = staff::StaffLedger::rowMissingText();
        return o;
    }

    // Account transfers and cash or bank transfers share one list, one table and one removal call;
    // they differ in the save function and in the window that opens.
    Opener transferOpener(bool accounts)
    {
        Opener o;
        o.create = [accounts](kit::Connection &c) {
            return accounts ? collections::saveAccountTransfer(c, accountTransfer(QStringLiteral("ilk")))
                            : collections::saveCashBankTransfer(c, cashBankTransfer(QStringLiteral("ilk")));
        };
        o.list = [](const QString &) -> QWidget * {
            // The list form is given no data of its own here: the query fills the shared sqlliste
            // dataset, and it has to run before the form is built.
            mainsearch::run(*DataModule1->sqlliste, collections::allTransfers());
            return new Tvirmanlistefrm;
        };
        // Row 0 is the record under test, because init() empties the transfer table and create
        // adds a single transfer.
        o.open = [](QWidget *l, const QString &) { static_cast<Tvirmanlistefrm *>(l)->duzenle(0); };
        o.saveElsewhere = [accounts](kit::Connection &c, const QString &number, const QString &text) {
            // Passing the stored transfer turns the save into a change of that record. The create
            // step leaves the argument out and gets a new number instead.
            if (accounts) collections::saveAccountTransfer(c, accountTransfer(text), storedTransfer(c, number));
            else collections::saveCashBankTransfer(c, cashBankTransfer(text), storedTransfer(c, number));
        };
        o.removeElsewhere = [](kit::Connection &c, const QString &number) {
            collections::cancelTransfer(c, number, collections::readTransfer(c, number)->version);
        };
        o.editor = [accounts](QWidget *w) -> QLineEdit * {
            // The note editor has the same name in both windows, but they are separate classes, so
            // each needs its own cast.
            if (accounts) return qobject_cast<Tcarivirmanfrm *>(w)->cxTextEdit3;
            return qobject_cast<Tbankavirmanfrm *>(w)->cxTextEdit3;
        };
        o.save = [accounts](QWidget *w) {
            if (accounts) qobject_cast<Tcarivirmanfrm *>(w)->cxButton1->click();
            else qobject_cast<Tbankavirmanfrm *>(w)->cxButton1->click();
        };
        o.stored = [](kit::Connection &c, const QString &number) {
            return storedText(c, "SELECT ACIKLAMA FROM virman WHERE ISLEMNO = :N", number);
        };
        o.goneText = collections::transferGoneText();
        return o;
    }

    // Every list opener, one row each.
    static void records()
    {
        // These names are also the keys that opener() compares, so a name changed here has to
        // change there too.
        QTest::addColumn<QString>("record");
        for (const char *r : {"cash-box card", "bank card", "staff entry", "account transfer", "bank transfer"})
            QTest::newRow(r) << QString::fromLatin1(r);
    }

    Opener opener(const QString &record)
    {
        if (record == u"cash-box card") return cardOpener(false);
        if (record == u"bank card") return cardOpener(true);
        if (record == u"staff entry") return staffOpener();
        // The last branch takes whatever was not matched above: "account transfer" gives true,
        // while "bank transfer" gives false and so the cash and bank variant.
        return transferOpener(record == u"account transfer");
    }

private slots:
    void initTestCase() { QVERIFY2(fx.start().isEmpty(), "no database"); }
    void cleanupTestCase() { fx.finish(); }
    // Runs before each data row, so every kind of record starts from the same few rows and an
    // earlier row's saves cannot leak in.
    void init()
    {
        fx.empty({"hesapkart", "hesaphareket", "kasa", "kasahareket", "banka", "bankahareket", "virman", "personel_tablo",
                  "personel_odeme"});
        // The numbering settings go back to fixed prefixes, lengths and zero counters. The
        // parameter dataset is reopened afterwards, because it would otherwise keep the values
        // read before the update.
        db().exec(QStringLiteral("UPDATE parametreler SET TEDIYEONTAKI = 'TDY', TEDIYEUZUNLUK = 6, TEDIYEREFNO = 0, "
                                 "PONTAKI = 'P', PUZUNLUK = 4, PREFNO = 0, VIRMAN_REFNO = 0"));
        TDataModule1::reopen(DataModule1->parametreler);
        // The codes and names match those used by the transfer helpers and by cardOpener(), so
        // they must be changed together.
        db().runScript(QStringLiteral(
            "INSERT INTO hesapkart (HESAP_KODU, HESAPREFNO, HESAP_ADI, DURUM) VALUES "
            "('A1', 'A1', 'Ayşe Yılmaz', 'Aktif'), ('A2', 'A2', 'Bora Oto', 'Aktif');"
            "INSERT INTO kasa (KASA_NO, KASAREFNO, KASA_ADI) VALUES ('K1', 'K1', 'Merkez Kasa'), ('K2', 'K2', 'Şube');"
            "INSERT INTO banka (BANKA_NO, BANKAREFNO, HESAP_NO, BANKA_ADI) VALUES ('B1', 'B1', 'TR-1', 'Ziraat');"));
        employee = staff::saveStaff(db(), {}, {{QStringLiteral("PERSONELADI"), QStringLiteral("Ali Usta")}}, {});
        // These datasets may have been read before the inserts, so they are reopened to pick up
        // the new rows. The casts give the braced list one element type.
        for (kit::Dataset *d : {static_cast<kit::Dataset *>(DataModule1->kasa), static_cast<kit::Dataset *>(DataModule1->banka),
                                static_cast<kit::Dataset *>(DataModule1->personel_tablo)})
            TDataModule1::reopen(d);
    }
    // Deletes the list form after each row, also when a check failed halfway, before the next
    // init() empties the tables under it.
    void cleanup() { m_list.reset(); }

    // The list is read, another workstation saves the record, then the
    // record is opened from the list: the window shows the other save, and
    // its own save stores what was typed without being refused.
    void openedAfterAnotherSave_data() { records(); }
    void openedAfterAnotherSave()
    {
        QFETCH(QString, record);
        const Opener o = opener(record);
        const QString number = o.create(db());
        // The order matters: the list must be read before the other save, or it would already hold
        // the new text and the test would prove nothing.
        m_list.reset(o.list(number));
        {
            // The block ends the second workstation before the record is opened from the list.
            testsupport::Workstation other(QStringLiteral("ikinci"));
            o.saveElsewhere(other.conn, number, QStringLiteral("ikinci"));
        }
        MessageRecorder messages(QMessageBox::Yes);
        QString shown;
        QVERIFY(withModal([&] { o.open(m_list.get(), number); },
                          [&](QWidget *w) {
                              QLineEdit *edit = o.editor(w);
                              // The text is taken before typing replaces it. For a transfer the
                              // note goes from "ilk" to "ikinci" by the other save, and then to
                              // "birinci" by this window.
                              shown = edit->text();
                              testsupport::typeText(edit, QStringLiteral("birinci"));
                              o.save(w);
                          }));
        QCOMPARE(shown, QStringLiteral("ikinci"));
        QCOMPARE(o.stored(db(), number), QStringLiteral("birinci"));
        // Looks for a fragment of the message about another user's change, so unrelated messages
        // do not fail the test.
        QVERIFY2(!messages.texts().join(u'\n').contains(QStringLiteral("başka bir kullanıcı")),
                 qPrintable(messages.texts().join(u'\n')));
    }

    // A record removed after the list was read opens no window: its removed
    // message is shown and nothing is written back.
    void removedBeforeOpening_data() { records(); }
    void removedBeforeOpening()
    {
        QFETCH(QString, record);
        const Opener o = opener(record);
        const QString number = o.create(db());
        m_list.reset(o.list(number));
        {
            testsupport::Workstation other(QStringLiteral("ikinci"));
            o.removeElsewhere(other.conn, number);
        }
        MessageRecorder messages(QMessageBox::Yes);
        // Called without withModal, since no window is expected. One that did open would block
        // here.
        o.open(m_list.get(), number);
        QCOMPARE(messages.last().text, o.goneText);
        // A null result shows that opening the removed record did not write it back.
        QVERIFY(o.stored(db(), number).isNull());
    }
};

ARVELON_DB_TEST_MAIN(TestListOpeners)
#include "tst_listopeners.moc"
