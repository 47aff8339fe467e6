// The account picker: its search over active accounts, "Seç" by caller
// code, the new customer it offers, moving a service job to another account,
// and the invoice headers a chosen account fills.
#include "accounts/accountpicker.h"
#include "accounts/forms/hesapsecfrm.h"
#include "accounts/forms/musterikayitfrm.h"
#include "data/datamodule1.h"
#include "data/datamodule2.h"
#include "kit/db/connection.h"
#include "kit/db/sqlquery.h"
#include "kit/text/money.h"
#include "kit/ui/buttonedit.h"
#include "kit/ui/grid.h"
#include "support/cardfixture.h"
#include "support/testdb.h"
#include "support/uitest.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using testsupport::MessageRecorder;

namespace {

// Collects HESAP_ADI in dataset order, so a comparison checks the sorting as well as which
// accounts were found. A closed dataset gives an empty list, the same answer as a search without
// hits.
QStringList listedNames(kit::Dataset *ds)
{
    QStringList out;
    if (!ds->isActive()) return out;
    for (int r = 0; r < ds->recordCount(); ++r) out << ds->valueAt(r, ds->fieldIndex(QStringLiteral("HESAP_ADI"))).toString();
    return out;
}

} // namespace

// Drives the picker through its own widgets, against the four accounts that init() writes afresh
// before each test row. The hand-over registry and the datasets of DataModule1 and DataModule2
// outlive a single picker, so tests that touch them reset them.
class TestAccountPicker : public QObject {
    Q_OBJECT
    testsupport::CardFixture fixture;

    kit::Connection &db() { return fixture.db(); }

    // The code doubles as HESAPREFNO and the balance doubles as BORC_TOPLAM, so a test can expect
    // the same figure in both money columns.
    void addAccount(const QString &code, const QString &name, const QString &address, const QString &state,
                    const char *balance = "0")
    {
        db().exec(QStringLiteral("INSERT INTO hesapkart (HESAP_KODU, HESAPREFNO, HESAP_ADI, ADRES, DURUM, BORC_TOPLAM, "
                                 "BAKIYE) VALUES (:K, :R, :A, :D, :S, :B, :B2)"),
                  {code, code, name, address, state, QString::fromLatin1(balance), QString::fromLatin1(balance)});
    }

    // A picker made as a caller makes it, searched for `text`.
    Thesapsecfrm *searchedPicker(const QString &code, const QString &text)
    {
        // The caller has to see to the returned picker: tests hold it in a unique_ptr, delete it
        // themselves, or let a successful "Seç" close and free it.
        auto *p = new Thesapsecfrm;
        p->islemdurum = code;
        p->show();
        // The text must be in the box before the click, because the click searches for what the
        // box holds at that moment.
        p->cxButtonEdit1->setText(text);
        p->cxButtonEdit1->button(0)->click();
        return p;
    }

private slots:
    void initTestCase() { QVERIFY2(fixture.start().isEmpty(), "database"); }
    void cleanupTestCase() { fixture.finish(); }
    void init()
    {
        // The failing row of serviceMoveIsAllOrNothing creates this trigger and does not drop it.
        // Left in place, it would refuse updates of stok_hareket in whatever runs next.
        db().exec(QStringLiteral("DROP TRIGGER IF EXISTS fail_stok_hareket"));
        fixture.empty({"hesapkart", "serviskart", "stok_hareket"});
        // The active balances add up to 100 - 40.5 + 0 = 59.50. Were the passive account 3 counted
        // too, its 7 would make 66.50, so a footer total shows whether it was left out.
        addAccount(QStringLiteral("1"), QStringLiteral("O'Brien Otomotiv"), QStringLiteral("Moda Cad. Kadıköy"),
                   QStringLiteral("Aktif"), "100");
        addAccount(QStringLiteral("2"), QStringLiteral("Ayşe Kaya"), QStringLiteral("Bağdat Cad. KADIKÖY"),
                   QStringLiteral("Aktif"), "-40.5");
        addAccount(QStringLiteral("3"), QStringLiteral("Kadıköy Pasif Ltd"), QStringLiteral("Kadıköy"),
                   QStringLiteral("Pasif"), "7");
        addAccount(QStringLiteral("4"), QStringLiteral("Yol\\Ray Lojistik"), QStringLiteral("Tuzla"),
                   QStringLiteral("Aktif"));
    }

    // ------------------------------------------------------------ search

    void searchListsActiveAccountsOnly_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("empty box: every active account by name")
            << QString() << QStringList{"Ayşe Kaya", "O'Brien Otomotiv", "Yol\\Ray Lojistik"};
        QTest::newRow("apostrophe as typed") << QStringLiteral("O'Bri") << QStringList{"O'Brien Otomotiv"};
        // Accounts 1 and 2 match by address although one is written "Kadıköy" and the other
        // "KADIKÖY". Account 3 has the word in both name and address and must still be missing,
        // being passive.
        QTest::newRow("address fragment, any case") << QStringLiteral("kadıköy")
                                                    << QStringList{"Ayşe Kaya", "O'Brien Otomotiv"};
        // The C++ literal stands for l\R, which spans the single backslash in Yol\Ray. Taken as a
        // LIKE escape, the backslash would vanish and the pattern would look for "lR", which no
        // account has.
        QTest::newRow("backslash as typed") << QStringLiteral("l\\R") << QStringList{"Yol\\Ray Lojistik"};
        QTest::newRow("% stays a wildcard") << QStringLiteral("Ay%Kaya") << QStringList{"Ayşe Kaya"};
        // No name or address contains a 4, so this hit has to come from the account code.
        QTest::newRow("code") << QStringLiteral("4") << QStringList{"Yol\\Ray Lojistik"};
        QTest::newRow("only a passive account matches") << QStringLiteral("Pasif") << QStringList{};
    }

    // Searches once by button and once by Enter in the same picker, so the second search also
    // shows that a new text replaces the earlier result.
    void searchListsActiveAccountsOnly()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, names);
        // A failed QCOMPARE returns from the method at once; the unique_ptr frees the picker on
        // that path too.
        std::unique_ptr<Thesapsecfrm> p(searchedPicker(QStringLiteral("CEK"), text));
        QCOMPARE(listedNames(p->sqlmusteri), names);
        if (text.isEmpty()) {
            // The footer adds up the listed accounts, the passive one left out.
            QCOMPARE(p->musterieklegrid->summaryText(QStringLiteral("BAKIYE")), QStringLiteral("59,50 TL"));
            QCOMPARE(p->musterieklegrid->summaryText(QStringLiteral("BORC_TOPLAM")), QStringLiteral("59,50 TL"));
        }
        // Enter in the box searches as the button does.
        p->cxButtonEdit1->setText(QStringLiteral("Ayşe"));
        // The key goes to the inner line edit, where a user's typing lands. Except in the % row,
        // the list before this differs from Ayşe Kaya alone, so an Enter that did nothing would
        // fail the next check.
        QTest::keyClick(p->cxButtonEdit1->lineEdit(), Qt::Key_Return);
        QCOMPARE(listedNames(p->sqlmusteri), QStringList{"Ayşe Kaya"});
    }

    // ------------------------------------------------------------ Seç

    void chooseRunsTheCodesHandOver()
    {
        // Follows one registered code through an empty list, a successful choice and a picker with
        // another code. The list handed records each call as code:name:balance, so both the number
        // of calls and their content can be checked.
        QStringList handed;
        Thesapsecfrm::registerHandOver(QStringLiteral("TEST"), [&handed](Thesapsecfrm &, const accounts::PickedAccount &a) {
            handed << a.code + u':' + a.name + u':' + a.balance.toString(2);
            return true;
        });
        // Before any search the list is empty: nothing to hand over.
        QPointer<Thesapsecfrm> p = new Thesapsecfrm;
        p->islemdurum = QStringLiteral("TEST");
        p->show();
        p->RzBitBtn1->click();
        QVERIFY(handed.isEmpty());
        // The QPointer turns null if the picker is destroyed, so it is tested before isVisible()
        // is called through it.
        QVERIFY(p && p->isVisible());
        delete p.data();

        p = searchedPicker(QStringLiteral("TEST"), QStringLiteral("O'Brien"));
        p->RzBitBtn1->click();
        QCOMPARE(handed, QStringList{"1:O'Brien Otomotiv:100.00"});
        // The picker may be freed only once the event loop runs again, so the check polls instead
        // of looking once.
        QTRY_VERIFY(!p);   // closed and freed

        // A code without a hand-over (the collection form's) leaves the picker open.
        QVERIFY(!Thesapsecfrm::hasHandOver(QStringLiteral("ATAHSILAT")));
        // The empty text lists all three active accounts. There is a row to choose, so the picker
        // stays open for want of a hand-over and not for want of an account.
        p = searchedPicker(QStringLiteral("ATAHSILAT"), QString());
        p->RzBitBtn1->click();
        QVERIFY(p && p->isVisible());
        QCOMPARE(handed.size(), 1);
        delete p.data();
        // Puts an empty function in place of the lambda, which refers to the local list handed and
        // must not be called after this method returns.
        Thesapsecfrm::registerHandOver(QStringLiteral("TEST"), {});
    }

    void newCustomerFromThePicker_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("jobButton");
        QTest::newRow("sales invoice: no job from here") << QStringLiteral("SFATURA") << false;
        QTest::newRow("warranty invoice keeps it") << QStringLiteral("GFATURA") << true;
        QTest::newRow("job transfer, its button hidden") << QStringLiteral("TRANSFER") << true;
    }

    // F2 opens the customer form from the picker. The searched text must arrive as the new name,
    // and the caller code decides whether the form offers its job button.
    void newCustomerFromThePicker()
    {
        QFETCH(QString, code);
        QFETCH(bool, jobButton);
        std::unique_ptr<Thesapsecfrm> p(searchedPicker(code, QStringLiteral("Mehmet")));
        // Sets by hand the state the job transfer gives its picker, to show that F2 still opens
        // the form when the button is hidden.
        if (code == u"TRANSFER") p->RzBitBtn3->hide();
        p->activateWindow();
        QString name;
        // Starts as the opposite of the expected value: if the form never came up, the last
        // comparison would fail instead of passing by chance.
        bool jobShown = !jobButton;
        QVERIFY(testsupport::withModal([&] { QTest::keyClick(p.get(), Qt::Key_F2); },
                                       [&](QWidget *w) {
                                           auto *f = qobject_cast<Tmusterikayitform *>(w);
                                           QVERIFY(f);
                                           name = f->cxTextEdit1->text();
                                           jobShown = !f->RzBitBtn6->isHidden();
                                           // Closing the form ends its modal loop; only then can
                                           // the keyClick that opened it return.
                                           f->close();
                                       }));
        QCOMPARE(name, QStringLiteral("Mehmet"));
        QCOMPARE(jobShown, jobButton);
    }

    // ------------------------------------------------------------ TRANSFER

    void serviceMoveIsAllOrNothing_data()
    {
        QTest::addColumn<bool>("agree");
        QTest::addColumn<bool>("failInside");
        QTest::addColumn<QString>("owner");
        QTest::newRow("moved") << true << false << QStringLiteral("2");
        QTest::newRow("declined") << false << false << QStringLiteral("1");
        // The user agrees here, yet the expected owner stays 1: a refused stock movement must also
        // undo the change to the job card.
        QTest::newRow("stock movements refused: nothing moves") << true << true << QStringLiteral("1");
    }

    // Moves job S2 from account 1 to account 2 through the real entry point, then reads the job
    // card, its stock movements and the open list to see that they changed together or not at all.
    void serviceMoveIsAllOrNothing()
    {
        QFETCH(bool, agree);
        QFETCH(bool, failInside);
        QFETCH(QString, owner);
        // Three jobs of one account put S2 in the middle, so a move that took a neighbour or the
        // whole account would show in the later count.
        for (const char *no : {"S1", "S2", "S3"})
            db().exec(QStringLiteral("INSERT INTO serviskart (HESAP_KODU, HESAPREFNO, HESAP_ADI, SERVISNO, SERVISREFNO, "
                                     "PLAKA_NO) VALUES ('1', '1', 'O''Brien Otomotiv', :N, :N2, '34 AB 12')"),
                      {QString::fromLatin1(no), QString::fromLatin1(no)});
        // Two part movements of the job, and one of the same number on another account.
        for (const char *account : {"1", "1", "9"})
            db().exec(QStringLiteral("INSERT INTO stok_hareket (REFNO, HESAP_KODU, HESAP_ADI, STOK_KODU, GC, MIKTAR) "
                                     "VALUES ('S2', :H, 'x', 'P1', 'Çıkış', 1)"),
                      {QString::fromLatin1(account)});
        // The trigger fires on updates only, so the inserts above are unaffected and the failure
        // comes in the middle of the move.
        if (failInside)
            db().exec(QStringLiteral("CREATE TRIGGER fail_stok_hareket BEFORE UPDATE ON stok_hareket FOR EACH ROW "
                                     "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'movement refused'"));
        kit::SqlQuery *jobs = DataModule1->sqltumservisler;
        jobs->close();
        // Sorting by SERVISNO makes row 1, counted from 0, the job S2. The move takes its job from
        // this current row.
        jobs->setSql(QStringLiteral("select * from serviskart order by SERVISNO"));
        jobs->open();
        jobs->setRow(1);

        MessageRecorder messages;
        // The answer has to be queued before the picker opens, because the question comes up
        // inside the click on "Seç" and would otherwise wait for a user.
        messages.answerNext(agree ? QMessageBox::Yes : QMessageBox::No);
        QVERIFY(testsupport::withModal(accounts::moveJobFromServiceList, [&](QWidget *w) {
            auto *p = qobject_cast<Thesapsecfrm *>(w);
            QVERIFY(p);
            QCOMPARE(p->Label1->text(), QStringLiteral("Lütfen Servisin Taşınacağı Müşteriyi Seçiniz"));
            QVERIFY(p->RzBitBtn3->isHidden());
            p->cxButtonEdit1->setText(QStringLiteral("Ayşe"));
            p->cxButtonEdit1->button(0)->click();
            p->RzBitBtn1->click();
            // Declined or failed, the picker is still there to choose again.
            if (p->isVisible()) p->reject();
        }));
        QCOMPARE(messages.records().first().title, QStringLiteral("Uyarı"));
        QCOMPARE(messages.records().first().text,
                 QStringLiteral("Plaka : 34 AB 12\r\r\nO'Brien Otomotiv Hesabına Açılmış Servis Kartı\r\nAyşe Kaya "
                                "Hesabına Taşınacaktır.\r\n\rDEVAM ETMEK İSTİYORMUSUNUZ?"));
        // The question is the first message and the database error comes after it, so the error is
        // looked for in the last one.
        if (failInside) QVERIFY(messages.last().text.contains(QStringLiteral("movement refused")));

        const auto row = [&](const char *sql) { return db().scalar(QString::fromLatin1(sql)).toString(); };
        // Joins both account columns into one value, "2/2" after a move and "1/1" otherwise, so a
        // change to only one of them is caught.
        QCOMPARE(row("SELECT CONCAT(HESAP_KODU, '/', HESAPREFNO) FROM serviskart WHERE SERVISNO='S2'"),
                 owner + u'/' + owner);
        QCOMPARE(row("SELECT HESAP_ADI FROM serviskart WHERE SERVISNO='S2'"),
                 owner == u"2" ? QStringLiteral("Ayşe Kaya") : QStringLiteral("O'Brien Otomotiv"));
        // A job card that loaded the job before the move is old now.
        QCOMPARE(row("SELECT SURUM FROM serviskart WHERE SERVISNO='S2'"), owner == u"2" ? QStringLiteral("1") : QStringLiteral("0"));
        // In insertion order the result is "2,2,9" after a move and "1,1,9" without one. The last
        // row has the same REFNO but belongs to account 9, so the number alone must not select
        // what moves.
        QCOMPARE(row("SELECT GROUP_CONCAT(HESAP_KODU ORDER BY SN) FROM stok_hareket"), owner + u',' + owner + QStringLiteral(",9"));
        QCOMPARE(row("SELECT COUNT(*) FROM serviskart WHERE HESAP_KODU='1'"), QString::number(owner == u"1" ? 3 : 2));
        // The list shows the move and stands on the same row again.
        QCOMPARE(jobs->row(), 1);
        QCOMPARE(jobs->fieldByName(QStringLiteral("HESAP_KODU")).asString(), owner);
    }

    // ------------------------------------------------------------ invoice headers

    void invoiceHeadersTakeTheAccount_data()
    {
        QTest::addColumn<bool>("sales");
        QTest::addColumn<QString>("taxNo");
        QTest::addColumn<QString>("mail");
        QTest::addColumn<QString>("expected");   // VDAIRE|VNO|F_KIMLIKNO|F_EPOSTA|ULKE|F_ULKE|PARA_BIRIMI
        QTest::newRow("sales, tax payer") << true << "1234567890" << "a@b.com"
                                          << "Kadıköy VD|1234567890||a@b.com|TÜRKİYE||TRY";
        // Without a tax number the tax office stays blank too, although the account has one. The
        // identity number is filled instead, and the missing mail falls back to the address passed
        // in by the caller.
        QTest::newRow("sales, person without mail") << true << "" << ""
                                                    << "||12345678901|efatura@firma.com.tr|TÜRKİYE||TRY";
        // The warranty header takes only the tax office from these columns; identity number,
        // country and currency stay blank.
        QTest::newRow("warranty") << false << "" << "" << "Kadıköy VD||||||";
    }

    void invoiceHeadersTakeTheAccount()
    {
        QFETCH(bool, sales);
        QFETCH(QString, taxNo);
        QFETCH(QString, mail);
        QFETCH(QString, expected);
        accounts::PickedAccount a;
        a.code = QStringLiteral("7");
        a.name = QStringLiteral("Deniz Kara");
        a.taxOffice = QStringLiteral("Kadıköy VD");
        a.taxNo = taxNo;
        a.identityNo = QStringLiteral("12345678901");
        a.mail = mail;
        // Thirty days from 10 March 2026: 21 reach 31 March and 9 more give 9 April, the VADETAR
        // expected below.
        a.termDays = 30;
        a.balance = kit::Money::fromString(u"12.5");
        kit::Dataset *header = DataModule2->faturaust;
        // The header dataset is shared by the rows of this test, so it is emptied first; values
        // from an earlier row could otherwise pass for filled ones.
        TDataModule2::emptyBuffer(header);
        const QDate today(2026, 3, 10);
        if (sales)
            accounts::fillSalesInvoiceHeader(*header, a, today, QTime(9, 30), QStringLiteral("efatura@firma.com.tr"));
        else
            accounts::fillWarrantyInvoiceHeader(*header, a, today);
        QStringList got;
        for (const char *f : {"VDAIRE", "VNO", "F_KIMLIKNO", "F_EPOSTA", "ULKE", "F_ULKE", "PARA_BIRIMI"})
            got << header->fieldByName(QString::fromLatin1(f)).asString();
        QCOMPARE(got.join(u'|'), expected);
        QCOMPARE(header->fieldByName(QStringLiteral("HESAP_KODU")).asString(), QStringLiteral("7"));
        QCOMPARE(header->fieldByName(QStringLiteral("VADETAR")).asDate(), QDate(2026, 4, 9));
        QCOMPARE(header->fieldByName(QStringLiteral("HESAPBAKIYE")).asMoney(), a.balance);
        // The sales invoice posts its header itself.
        QCOMPARE(header->isEditing(), sales);
        // The sales header is still being edited at this point. Cancelling drops it, so the shared
        // dataset is not left in edit state for the next row.
        if (header->isEditing()) header->cancel();
    }
};

ARVELON_DB_TEST_MAIN(TestAccountPicker)
#include "tst_accountpicker.moc"
