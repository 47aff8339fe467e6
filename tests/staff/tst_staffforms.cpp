// The staff windows: the card saved new and again with its notices, keys
// that act only while their buttons do, the deletion refusals, the salary
// accrual and the eight transactions of the chooser with their rows, a row
// reopened and deleted from the card, the statement, the staff list going
// to a card and back, and the performance list with its print.
#include "cashbank/postings.h"
#include "data/datamodule1.h"
#include "kit/db/memtable.h"
#include "kit/db/sqlquery.h"
#include "kit/report/report.h"
#include "kit/ui/editors.h"
#include "kit/ui/grid.h"
#include "kit/ui/kayitform.h"
#include "kit/ui/menuregistry.h"
#include "staff/forms/paylikform.h"
#include "staff/forms/personelform.h"
#include "staff/forms/personelislemform.h"
#include "staff/forms/personellisteform.h"
#include "staff/forms/pislemform.h"
#include "staff/forms/pperformansform.h"
#include "staff/forms/staffopeners.h"
#include "staff/staffcards.h"
#include "staff/staffledger.h"
#include "support/cardfixture.h"
#include "support/dbrows.h"
#include "support/testdb.h"
#include "support/uitest.h"

#include <QAccessible>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using kit::Money;
using testsupport::countRows;
using testsupport::firstRow;
using testsupport::Guard;
using testsupport::MessageRecorder;
using testsupport::typeText;
using testsupport::withModal;

namespace {

// Keeps amounts as Money on both sides of a comparison, so no test compares them through a double.
Money M(const char *text) { return Money::fromString(QString::fromLatin1(text)); }

// The value holds an apostrophe, one backslash (doubled only for C++) and a Turkish letter. A
// statement that pasted it in unescaped would break or store something else, so tests that save,
// locate or print it also check quoting.
const QString Name = QStringLiteral("Ali'nin \\ Ustası");

// The texts the save notice showed, in order.
class NoticeSpy : public QObject {
public:
    // The notice window is one shared instance, so the filter sees each notice raised while the
    // spy lives, whichever form raised it. Create the spy before the first save it has to record.
    NoticeSpy() { Tkayitfrm::instance()->installEventFilter(this); }
    ~NoticeSpy() override { Tkayitfrm::instance()->removeEventFilter(this); }
    QStringList texts;

protected:
    // The label is read at the moment of showing, because its text may change later. Returning
    // false lets the event go on, so the notice still appears as usual.
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Show) texts << Tkayitfrm::instance()->textLabel->text();
        return false;
    }
};

// Deletes what closing left for later (forms made per opening).
void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Prepares the report afresh on each call and joins the texts of its pages in order. Callers look
// for whole entries with contains(), so an expected text has to equal one printed item, not just
// part of it.
QStringList printedTexts(kit::report::Report *r)
{
    QStringList out;
    for (const auto &page : r->prepare().pages) out += page.texts();
    return out;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot named with _data feeds the rows of its
// namesake. Helpers therefore stay above the slots section, or they would be taken for tests or
// break the run.
class TestStaffForms : public QObject {
    Q_OBJECT
    testsupport::CardFixture fx;
    kit::Connection &db() { return fx.db(); }

    // Saves through the same routine as production code, with no code passed in, and returns the
    // code the new card was given. The salary defaults to zero, which salaryAccrual relies on for
    // its first refusal.
    QString addEmployee(const QString &name, const char *salary = "0")
    {
        return staff::saveStaff(db(), {}, {{QStringLiteral("PERSONELADI"), name},
                                           {QStringLiteral("GOREVI"), QStringLiteral("Usta")},
                                           {QStringLiteral("CEPTEL"), QStringLiteral("(532)123-4567")},
                                           {QStringLiteral("MAAS"), QString::fromLatin1(salary)}},
                                {});
    }
    // The caller owns the card and usually hands it to a Guard. A missing card ends the run with
    // qFatal, since QVERIFY returns without a value and cannot be used in a function that returns
    // a pointer.
    TPersonelfrm *openCard(const QString &code)
    {
        auto *card = new TPersonelfrm;
        if (!card->openEmployee(code)) qFatal("no card %s", qPrintable(code));
        return card;
    }
    // An advance dated today from cash box K001, which init() inserts. The kind of payment is not
    // set here; rowEditedAndDeleted shows that such a row opens in the form as "Nakit".
    staff::Payment cashPayment(const QString &code, const char *amount)
    {
        staff::Payment p;
        p.staffCode = code;
        p.date = QDate::currentDate();
        p.item = QStringLiteral("Avans");
        p.card = QStringLiteral("K001");
        p.amount = M(amount);
        return p;
    }

private slots:
    // Runs once before the tests. start() returns an error text, so empty means success, and a
    // failure here makes Qt Test skip the tests. The openers must be registered before a test
    // calls kit::runOpener with a staff menu name.
    void initTestCase()
    {
        QVERIFY2(fx.start().isEmpty(), "no database");
        registerStaffOpeners();
    }
    void cleanupTestCase() { fx.finish(); }
    // Runs before each test and before each data row, so every case starts from empty ledgers, one
    // cash box, one bank and counters at zero.
    void init()
    {
        fx.empty({"personel_tablo", "personel_odeme", "kasa", "banka", "kasahareket", "bankahareket", "serviskart"});
        // Zeroed counters make the drawn numbers predictable: prefix 'P', length 4 and counter 0
        // give P0001 as the first staff code. The TEDIYE fields do the same for transaction
        // numbers, whose counter rowEditedAndDeleted reads back.
        db().exec(QStringLiteral("UPDATE parametreler SET TEDIYEONTAKI = 'TDY', TEDIYEUZUNLUK = 6, TEDIYEREFNO = 0, "
                                 "PONTAKI = 'P', PUZUNLUK = 4, PREFNO = 0, FATURA_YOL = 'C:\\\\Arvelon5\\\\Rapor'"));
        // The settings were changed by direct SQL, so the open dataset still holds the old values
        // until it is reopened.
        TDataModule1::reopen(DataModule1->parametreler);
        db().exec(QStringLiteral("INSERT INTO kasa (KASA_NO, KASAREFNO, KASA_ADI) VALUES ('K001', 'K001', 'Merkez Kasa')"));
        db().exec(QStringLiteral("INSERT INTO banka (BANKA_NO, BANKAREFNO, BANKA_ADI) VALUES ('B001', 'B001', 'Ziraat Bankası')"));
        // These shared datasets outlive a test and would still show its rows, so they are reopened
        // after the inserts. The casts give the braced list a single element type, without which
        // the loop does not compile.
        for (kit::Dataset *d : {static_cast<kit::Dataset *>(DataModule1->kasa), static_cast<kit::Dataset *>(DataModule1->banka),
                                static_cast<kit::Dataset *>(DataModule1->personel_tablo)})
            TDataModule1::reopen(d);
    }

    // ------------------------------------------------------------ the card

    // A new card from the menu: F2 and F4 do nothing before the first save
    // (what was typed stays), the first save draws the code and says "KAYIT
    // TAMAMLANDI", the next one updates and says "BİLGİLER GÜNCELLENDİ"; the
    // staff pick lists see the name at once.
    void newCardSavedTwice()
    {
        QVERIFY(kit::hasOpener(QStringLiteral("Yeni Personel Ekle")));
        MessageRecorder rec;
        // Declared before the window opens so that the very first notice is caught.
        NoticeSpy notices;
        // The opener blocks while the card is open, so the checks run in the second lambda, on the
        // live window, and end by closing it. A failing QVERIFY in there leaves only the lambda,
        // not the test function.
        QVERIFY(withModal([] { kit::runOpener(QStringLiteral("Yeni Personel Ekle")); }, [&](QWidget *w) {
            auto *card = qobject_cast<TPersonelfrm *>(w);
            QVERIFY(card);
            // "Yeni" marks a card not yet stored; the first save turns it to "Eski", and that
            // decides between insert and update.
            QCOMPARE(card->kayitdurum, QStringLiteral("Yeni"));
            QVERIFY(!card->cxButton2->isEnabled());
            QVERIFY(!card->cxButton3->isEnabled());
            // The second page stays locked until the card is saved; before that there is no staff
            // code for transactions to belong to.
            QVERIFY(!card->cxPageControl1->isTabEnabled(1));
            typeText(card->cxDBTextEdit3, QStringLiteral("Ayşe Çelik"));
            // Ten bare digits are typed and the mask adds the punctuation, which is stored too:
            // the row read back below holds (532)123-4567.
            typeText(card->cxDBMaskEdit2, QStringLiteral("5321234567"));
            QTest::keyClick(card->cxDBTextEdit3, Qt::Key_F4);
            QTest::keyClick(card->cxDBTextEdit3, Qt::Key_F2);
            // An empty recorder shows that F4 did not reach the delete question, and the two
            // checks after it show that the card neither closed nor lost the typed name.
            QVERIFY(rec.isEmpty());
            QVERIFY(card->isVisible());
            QCOMPARE(card->employeeName(), QStringLiteral("Ayşe Çelik"));

            QTest::keyClick(card->cxDBTextEdit3, Qt::Key_F3);
            // The counter went from 0 to 1 and was padded to four digits behind the prefix, giving
            // P0001.
            QCOMPARE(card->PREFNO, QStringLiteral("P0001"));
            QCOMPARE(card->Label1->text(), QStringLiteral("P0001"));
            QCOMPARE(card->kayitdurum, QStringLiteral("Eski"));
            QVERIFY(card->cxButton3->isEnabled());
            QVERIFY(card->cxPageControl1->isTabEnabled(1));
            // A second save of the same card, this time by the button. The state is now "Eski", so
            // it must update; the row count of 1 after closing shows that no second row was
            // inserted.
            card->Button1->click();
            QCOMPARE(notices.texts, (QStringList{QStringLiteral("KAYIT TAMAMLANDI"), QStringLiteral("BİLGİLER GÜNCELLENDİ")}));
            // After the update notice the shared label is back at its default text. Otherwise the
            // next form to show the notice without setting a text would announce an update.
            QCOMPARE(Tkayitfrm::instance()->textLabel->text(), QStringLiteral("KAYIT TAMAMLANDI"));
            // The test does not reopen this dataset itself, so finding the name means the save
            // refreshed it.
            QVERIFY(DataModule1->personel_tablo->locate(QStringLiteral("PERSONELADI"), QStringLiteral("Ayşe Çelik")));

            // Saved, the card can be deleted: F4 asks now.
            rec.answerNext(QMessageBox::No);
            QTest::keyClick(card->cxDBTextEdit3, Qt::Key_F4);
            QCOMPARE(rec.last().text, QStringLiteral("Personel Kartı Silinecek Eminmisiniz?"));
            card->close();
        }));
        // The question was answered No, so the row must still be there.
        QCOMPARE(countRows(db(), QStringLiteral("personel_tablo")), 1);
        const QVariantMap stored = firstRow(db(), QStringLiteral("personel_tablo"), QStringLiteral("PERSONEL_KODU = 'P0001'"));
        QCOMPARE(stored.value("CEPTEL").toString(), QStringLiteral("(532)123-4567"));
        QCOMPARE(stored.value("EVTEL").toString(), QString());   // an empty mask stores no brackets
        QCOMPARE(stored.value("TARIH").toDate(), QDate::currentDate());
    }

    void nameRequired()
    {
        MessageRecorder rec;
        Guard<TPersonelfrm> card(new TPersonelfrm);
        // The slot is called directly on a card that was never shown, so no modal handling is
        // needed.
        card->Button1Click();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Lütfen Personel Adını Yazınız")});
        QCOMPARE(countRows(db(), QStringLiteral("personel_tablo")), 0);
        // The counter has not moved, so the name is checked before a code is drawn and a refused
        // save leaves no gap in the numbering.
        QCOMPARE(db().scalar(QStringLiteral("SELECT PREFNO FROM parametreler")).toInt(), 0);
    }

    // An address as long as its column (longer than the card always
    // declared) opens on the card, and a save stores it whole.
    void recordAsWideAsItsColumn()
    {
        const QString code = addEmployee(Name);
        // Each of the 200 letters takes two bytes in UTF-8, so a limit counted in bytes instead of
        // characters would cut this text or refuse it.
        const QString address(200, u'ş');
        // Written by SQL so that the card meets a value it did not store itself. No WHERE is
        // needed, as init() left the table empty and it holds just this employee.
        db().exec(QStringLiteral("UPDATE personel_tablo SET ADRES = :A"), {address});
        MessageRecorder rec;
        Guard<TPersonelfrm> card(new TPersonelfrm);
        QVERIFY(card->openEmployee(code));
        QCOMPARE(card->cxDBMemo2->toPlainText(), address);
        card->Button1Click();
        // Any message means the save was refused, and its text goes into the failure output.
        QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(u'|')));
        QCOMPARE(db().scalar(QStringLiteral("SELECT ADRES FROM personel_tablo")).toString(), address);
    }

    // The delete right first, then the ledger rows; only then the question.
    void deleteRefusals_data()
    {
        // "blocker" selects the setup in the test: "right" withdraws the delete right, "rows"
        // posts a payment, and empty leaves the way free, the one case where the card is really
        // deleted. The icon travels as int so that it needs no metatype registration.
        QTest::addColumn<QString>("blocker");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("icon");
        QTest::newRow("no delete right") << "right" << "Silme İşlemi Yapamazsınız. Lütfen Yöneticinizle Görüşünüz."
                                         << int(QMessageBox::Critical);
        QTest::newRow("ledger rows") << "rows" << "Hesap Hareketi Olan Personel Kartı Silinemez." << int(QMessageBox::Warning);
        QTest::newRow("nothing in the way") << "" << "Personel Kartı Silinecek Eminmisiniz?" << int(QMessageBox::Question);
    }
    void deleteRefusals()
    {
        QFETCH(QString, blocker);
        QFETCH(QString, message);
        QFETCH(int, icon);
        const QString code = addEmployee(Name);
        if (blocker == u"rows") staff::StaffLedger(db()).postPayment(cashPayment(code, "10"));
        kit::SqlQuery *rights = DataModule1->sqlyetki;
        // The rights query belongs to the shared data module, so its text is kept to be put back
        // afterwards.
        const QString rightsSql = rights->sql();
        // A constant result stands in for the user's rights, so SILME reads 'False' without
        // touching any rights table.
        if (blocker == u"right") {
            rights->close();
            rights->setSql(QStringLiteral("SELECT 'False' AS SILME"));
            rights->open();
        }
        // Every question is answered Yes, so a row that survives was kept by the refusal and not
        // by the answer.
        MessageRecorder rec(QMessageBox::Yes);
        // A QPointer and not a Guard, because a card whose employee is deleted goes away by
        // itself; the pointer then turns null, which is checked below.
        QPointer<TPersonelfrm> card(openCard(code));
        card->cxButton3Click();
        // The closing card is only scheduled for deletion, so without this the pointer would still
        // be set.
        flushDeletes();
        // Restored before the first comparison: a failing QCOMPARE returns at once, and the tests
        // after it would run without the delete right.
        rights->close();
        rights->setSql(rightsSql);
        QCOMPARE(rec.count(), 1);
        QCOMPARE(rec.last().text, message);
        QCOMPARE(int(rec.last().icon), icon);
        QCOMPARE(countRows(db(), QStringLiteral("personel_tablo")), blocker.isEmpty() ? 0 : 1);
        QCOMPARE(card.isNull(), blocker.isEmpty());
        // A refused card is still alive and is freed here. After a deletion the pointer is null,
        // and deleting null does nothing.
        delete card.data();
    }

    // "Maaşını Yatır" takes the salary as typed, unsaved; with none it
    // says so. The accrual's row shows at once (no dates chosen: every row)
    // and the header and the staff list agree on the balance.
    void salaryAccrual()
    {
        const QString code = addEmployee(Name);
        // A payment made beforehand gives the balance a debit side as well as the credit that the
        // accrual adds.
        staff::StaffLedger(db()).postPayment(cashPayment(code, "400"));
        MessageRecorder rec;
        Guard<TPersonelfrm> card(openCard(code));
        // Starts from the second page so that the jump back to the first, where the salary is
        // typed, can be seen after the refusal.
        card->cxPageControl1->setCurrentIndex(1);
        card->RzToolbarButton3Click();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Lütfen Personel Maaş Tutarını Belirtiniz")});
        QCOMPARE(card->cxPageControl1->currentIndex(), 0);

        typeText(card->cxDBCurrencyEdit1, QStringLiteral("1000"));
        QVERIFY(withModal([&] { card->RzToolbarButton3Click(); }, [](QWidget *w) {
            auto *entry = qobject_cast<Tpaylikfrm *>(w);
            QVERIFY(entry);
            QCOMPARE(entry->cxTextEdit1->text(), staff::entry::Salary);
            QCOMPARE(entry->cxTextEdit2->text(), QStringLiteral("Personelin Maaşı Alacak Hesabına Aktarıldı"));
            // The entry form is already filled with the salary typed on the card, although the
            // card has not been saved.
            QCOMPARE(entry->islemhafiza->fieldByName(QStringLiteral("TUTAR")).asMoney(), M("1000"));
            entry->RzBitBtn1->click();
        }));
        // The payment and the new accrual, listed without the test asking for a refresh.
        QCOMPARE(card->sqlhareketler->recordCount(), 2);
        QCOMPARE(card->Label3->text(), QStringLiteral("Alacaklı"));
        // The balance is debit minus credit: 400 - 1000 = -600. A negative balance means the
        // employee is owed money and is worded "Alacaklı".
        QCOMPARE(card->Label4->text(), QStringLiteral("400,00"));
        QCOMPARE(card->Label5->text(), QStringLiteral("1.000,00"));
        QCOMPARE(card->Label6->text(), QStringLiteral("-600,00"));
        QCOMPARE(db().scalar(QStringLiteral("SELECT MAAS FROM personel_tablo")).toString().toDouble(), 0.0);   // not saved

        // The list works from the database and not from the open card, so equal figures show that
        // the two calculations agree.
        Guard<TPersonelListeFrm> list(new TPersonelListeFrm);
        list->reopen();
        QCOMPARE(list->cxGrid1->displayText(0, QStringLiteral("bakiye")), QStringLiteral("-600,00"));
        QCOMPARE(list->cxGrid1->displayText(0, QStringLiteral("durum")), QStringLiteral("Alacaklı"));
    }

    // Each of the chooser's eight kinds writes its own row: payments a debit
    // with their cash row, entries a credit (a debit note a debit).
    void chooserKinds_data()
    {
        // "tik" is the button's position counted from 1. "islem" and "islemAdi" are the expected
        // ISLEM and ISLEMADI values, "debit" picks BORC or ALACAK, "note" is the stored
        // explanation and "mark" is the letter shown beside the button.
        QTest::addColumn<int>("tik");
        QTest::addColumn<QString>("islem");
        QTest::addColumn<QString>("islemAdi");
        QTest::addColumn<bool>("debit");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("mark");
        QTest::newRow("Maaş Ödemesi Yap") << 1 << "Nakit" << "Maaş" << true << "" << "B";
        QTest::newRow("Avans Ödemesi Yap") << 2 << "Nakit" << "Avans" << true << "" << "B";
        // The mark and the side are expected separately: this kind carries the letter A in the
        // chooser, yet its row is a debit like the other payments.
        QTest::newRow("Prim Ver: a payment") << 3 << "Nakit" << "Prim" << true << "" << "A";
        QTest::newRow("Aile Geçim İndirimi") << 4 << "Aile Geçim İndirimi" << "Aile Geçim İndirimi" << false
                                             << "Personelin Aile Geçim İndirimi Alacak Hesabına Aktarıldı" << "A";
        QTest::newRow("Mesai Ücreti Yatır") << 5 << "Mesai" << "Mesai" << false
                                            << "Personelin Mesai Ücreti Alacak Hesabına Aktarıldı" << "A";
        QTest::newRow("Borç Dekontu") << 6 << "Borç Dekont" << "Borç Dekont" << true
                                      << "Personelin Dekont Borç Hesabına Aktarıldı" << "B";
        QTest::newRow("Alacak Dekontu") << 7 << "Alacak Dekont" << "Alacak Dekont" << false
                                        << "Personelin Dekont Alacak Hesabına Aktarıldı" << "A";
        // The last kind has no fixed name. The form opens with the name empty and the test types
        // one.
        QTest::newRow("Diğer, a typed name") << 8 << "Nakit" << "Harçlık" << true << "" << "B";
    }
    void chooserKinds()
    {
        QFETCH(int, tik);
        QFETCH(QString, islem);
        QFETCH(QString, islemAdi);
        QFETCH(bool, debit);
        QFETCH(QString, note);
        QFETCH(QString, mark);
        const QString code = addEmployee(Name);
        Guard<TPersonelfrm> card(openCard(code));
        // "Nakit" in ISLEM tells the payments from the entries, and so decides which form must
        // open and whether a cash journal row is expected.
        const bool payment = islem == u"Nakit";
        // Two modal windows are nested here: the card opens the chooser, and a click in the
        // chooser opens the form while the outer call is still waiting. The inner lambda works on
        // the form, the outer one on the chooser.
        QVERIFY(withModal([&] { card->RzToolbarButton2Click(); }, [&](QWidget *w) {
            auto *chooser = qobject_cast<Tpislemfrm *>(w);
            QVERIFY(chooser);
            QCOMPARE(chooser->buttons.size(), 8);
            QCOMPARE(chooser->marks.at(tik - 1)->text(), mark);
            QVERIFY(withModal([&] { chooser->buttons.at(tik - 1)->click(); }, [&](QWidget *form) {
                if (payment) {
                    auto *p = qobject_cast<Tpersonelislemfrm *>(form);
                    QVERIFY(p);
                    QCOMPARE(p->cxComboBox2->currentText(), tik == 8 ? QString() : islemAdi);
                    if (tik == 8) typeText(p->cxComboBox2, islemAdi);
                    typeText(p->cxLookupComboBox1, QStringLiteral("k001"));   // letter case aside
                    // The box name is filled in from the typed code, so the lookup has found the
                    // box despite the lower-case letter.
                    QCOMPARE(p->cxTextEdit1->text(), QStringLiteral("Merkez Kasa"));
                    typeText(p->cxCurrencyEdit1, QStringLiteral("250"));
                    p->RzBitBtn2->click();
                } else {
                    auto *e = qobject_cast<Tpaylikfrm *>(form);
                    QVERIFY(e);
                    QCOMPARE(e->cxTextEdit1->text(), islem);
                    QCOMPARE(e->cxTextEdit2->text(), note);
                    typeText(e->cxCurrencyEdit1, QStringLiteral("250"));
                    e->RzBitBtn1->click();
                }
            }));
        }));
        // The open card has taken in the new row by itself.
        QCOMPARE(card->sqlhareketler->recordCount(), 1);
        const QVariantMap r = firstRow(db(), QStringLiteral("personel_odeme"), QStringLiteral("PERSONEL_KODU = :K"), {code});
        QCOMPARE(r.value("ISLEM").toString(), islem);
        QCOMPARE(r.value("ISLEMADI").toString(), islemAdi);
        // Exactly one side holds the 250 and the other must be zero; a row with both sides filled
        // would cancel out in the balance.
        QCOMPARE(kit::moneyFromVariant(r.value("BORC")), debit ? M("250") : Money());
        QCOMPARE(kit::moneyFromVariant(r.value("ALACAK")), debit ? Money() : M("250"));
        QCOMPARE(r.value("ACIKLAMA").toString(), note);
        QCOMPARE(r.value("PERSONELADI").toString(), Name);
        // The journal row is tied to the transaction by its number, kept as KASAREFNO. Payments
        // have one such row, while entries move no cash and must have none.
        QCOMPARE(countRows(db(), QStringLiteral("kasahareket"), QStringLiteral("KASAREFNO = :N AND KASAKODU = 'K001' AND ISLEMADI = :A"),
                       {r.value("ISLEMNO"), islemAdi}),
                 payment ? 1 : 0);
    }

    // A payment that is not positive, or without its box, is refused in the
    // form with its message; nothing is written and the form stays open.
    void paymentRefusedInTheForm()
    {
        const QString code = addEmployee(Name);
        MessageRecorder rec;
        Guard<Tpersonelislemfrm> p(new Tpersonelislemfrm);
        // Without a card to open the form, the test has to set the employee itself.
        p->PERSONEL_KODU = code;
        // The box is valid and only the amount is wrong, so the first refusal can only be about
        // the amount.
        p->setPayment(QDate::currentDate(), QStringLiteral("Nakit"), QStringLiteral("Avans"), QStringLiteral("K001"),
                      M("-20"), {});
        p->show();
        p->RzBitBtn2Click();
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QCoreApplication::sendEvent(p->cxComboBox1, &down);   // to "Havale": the cash panel is emptied
        QVERIFY(p->kasapanel->isHidden());
        // Hiding the panel is not enough: the box has to leave the record too, or a transfer could
        // be stored with a cash box attached.
        QCOMPARE(p->tediyehafiza->fieldByName(QStringLiteral("KASA_NO")).asString(), QString());
        p->RzBitBtn2Click();
        // The whole list is compared, so each press gave exactly one message: first the amount,
        // then, after the switch to a transfer, the missing bank.
        QCOMPARE(rec.texts(), (QStringList{QStringLiteral("Lütfen Ödeme Tutarını Giriniz."), QStringLiteral("Lütfen Bankayı Seçiniz.")}));
        QCOMPARE(rec.last().icon, QMessageBox::Information);
        QVERIFY(p->isVisible());
        QCOMPARE(countRows(db(), QStringLiteral("personel_odeme")), 0);
    }

    // A direction override typed into the payment's note is refused once,
    // naming the note, though the message takes the focus as a real box
    // does; the note stays as it was.
    void noteRefusalToldOnce_data()
    {
        QTest::addColumn<bool>("accessible");   // inserted through the accessibility interface, else typed
        QTest::newRow("typed") << false;
        QTest::newRow("inserted by accessibility") << true;
    }
    void noteRefusalToldOnce()
    {
        QFETCH(bool, accessible);
        const QString code = addEmployee(Name);
        Guard<Tpersonelislemfrm> p(new Tpersonelislemfrm);
        p->PERSONEL_KODU = code;
        p->setPayment(QDate::currentDate(), QStringLiteral("Nakit"), QStringLiteral("Avans"), QStringLiteral("K001"),
                      M("20"), QStringLiteral("Avans"));
        p->show();
        // Keyboard focus is only given inside an active window, so the test waits for activation
        // before it focuses the note.
        p->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(p.get()));
        p->cxMemo1->setFocus();
        // Moves the caret to the end, so that the typed character goes in at the same place as the
        // one inserted by accessibility.
        QTest::keyClick(p->cxMemo1, Qt::Key_End, Qt::ControlModifier);
        const QString before = p->cxMemo1->toPlainText();
        MessageRecorder rec;
        // Losing the focus to the message can make the editor check its text again, which is how a
        // second message could arise.
        rec.setTakesFocus(true);
        const QString override(QChar(0x202E));
        if (accessible) {
            // This route brings no key event, so a check made only on key presses would miss it.
            // The insertion offset is the current length, that is, the end of the text.
            QAccessibleInterface *access = QAccessible::queryAccessibleInterface(p->cxMemo1);
            QVERIFY(access && access->editableTextInterface());
            access->editableTextInterface()->insertText(int(before.size()), override);
        } else {
            // No key stands for this character, so the event carries an unknown key with the
            // character as its text.
            QTest::sendKeyEvent(QTest::Click, p->cxMemo1, Qt::Key_unknown, override, Qt::NoModifier);
        }
        // Gives a late second message time to arrive; compared at once, the list could look right
        // too early.
        QTest::qWait(20);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Açıklama alanına yazılamayan bir karakter girildi (U+202E): "
                                                         "görünmeyen denetim ve yazı yönü karakterleri alınmaz.")});
        QCOMPARE(p->cxMemo1->toPlainText(), before);
    }

    // "Düzenle" reopens a cash payment in its form; saved as a transfer it
    // keeps its number. "Sil" asks under "Sil" and takes the row with its
    // journal row.
    void rowEditedAndDeleted()
    {
        const QString code = addEmployee(Name);
        staff::StaffLedger ledger(db());
        // The two postings draw two numbers and bring the counter from 0 to 2, the figure checked
        // again after the edit.
        const QString no = ledger.postPayment(cashPayment(code, "300"));
        const QString note = ledger.postEntry({code, QDate::currentDate(), staff::entry::DebitNote, M("75"), {}});
        Guard<TPersonelfrm> card(openCard(code));
        QVERIFY(card->sqlhareketler->locate(QStringLiteral("ISLEMNO"), no));
        // The handler takes the grid row and the index of the button within it: 0 edits, 1
        // deletes. The row must be located first, because row() gives the dataset's current one.
        QVERIFY(withModal([&] { card->personelodemegridColumn1PropertiesButtonClick(card->sqlhareketler->row(), 0); },
                          [&](QWidget *w) {
                              auto *p = qobject_cast<Tpersonelislemfrm *>(w);
                              QVERIFY(p);
                              QCOMPARE(p->tediyedurum, QStringLiteral("Eski"));
                              QCOMPARE(p->cxComboBox1->currentText(), QStringLiteral("Nakit"));
                              QCOMPARE(p->cxLookupComboBox1->currentText(), QStringLiteral("K001"));
                              QCOMPARE(p->cxTextEdit1->text(), QStringLiteral("Merkez Kasa"));
                              QCOMPARE(p->cxCurrencyEdit1->value(), M("300"));
                              // One step down moves the kind from "Nakit" to "Havale", after which
                              // the bank fields are used instead of the cash ones.
                              QTest::keyClick(p->cxComboBox1, Qt::Key_Down);
                              QCOMPARE(p->cxComboBox1->currentText(), QStringLiteral("Havale"));
                              typeText(p->cxLookupComboBox2, QStringLiteral("B001"));
                              typeText(p->cxCurrencyEdit2, QStringLiteral("320"));
                              p->RzBitBtn2->click();
                          }));
        // The change of kind must take the old journal row away as well as add the new one. The
        // payment would otherwise count in both the cash box and the bank.
        QCOMPARE(countRows(db(), QStringLiteral("kasahareket")), 0);
        QCOMPARE(countRows(db(), QStringLiteral("bankahareket"), QStringLiteral("BANKAREFNO = :N"), {no}), 1);
        QCOMPARE(firstRow(db(), QStringLiteral("personel_odeme"), QStringLiteral("ISLEMNO = :N"), {no}).value("BANKA_NO").toString(),
                 QStringLiteral("B001"));
        // Still 2, so saving the edited row drew no new number.
        QCOMPARE(db().scalar(QStringLiteral("SELECT TEDIYEREFNO FROM parametreler")).toInt(), 2);

        // A debit note shows its debit amount and is written again unchanged.
        QVERIFY(card->sqlhareketler->locate(QStringLiteral("ISLEMNO"), note));
        QVERIFY(withModal([&] { card->personelodemegridColumn1PropertiesButtonClick(card->sqlhareketler->row(), 0); },
                          [&](QWidget *w) {
                              auto *e = qobject_cast<Tpaylikfrm *>(w);
                              QVERIFY(e);
                              // This form keeps its state as a single character, unlike the
                              // payment form with its "Eski".
                              QCOMPARE(e->kayitdurum, 'E');
                              QCOMPARE(e->cxCurrencyEdit1->value(), M("75"));
                              e->RzBitBtn1->click();
                          }));
        QCOMPARE(kit::moneyFromVariant(firstRow(db(), QStringLiteral("personel_odeme"), QStringLiteral("ISLEMNO = :N"), {note}).value("BORC")),
                 M("75"));

        MessageRecorder rec;
        rec.answerNext(QMessageBox::Yes);
        // The payment is located again because the current row was last moved to the debit note.
        QVERIFY(card->sqlhareketler->locate(QStringLiteral("ISLEMNO"), no));
        card->personelodemegridColumn1PropertiesButtonClick(card->sqlhareketler->row(), 1);
        QCOMPARE(rec.last().title, QStringLiteral("Sil"));
        QCOMPARE(rec.last().text, no + QStringLiteral(" Nolu İşlem Silinecek Devam Etmek İstiyormusunuz?"));
        // Only the debit note is left.
        QCOMPARE(countRows(db(), QStringLiteral("personel_odeme")), 1);
        QCOMPARE(countRows(db(), QStringLiteral("bankahareket")), 0);
        // The stored bank totals have to follow the deletion too; removing the 320 row brings the
        // balance back to zero.
        QCOMPARE(cashbank::storedBankTotals(db(), QStringLiteral("B001")).balance, Money());
        QCOMPARE(card->sqlhareketler->recordCount(), 1);
    }

    // A month fills the range; an empty end date leaves the range open, so
    // a row dated later still lists.
    void monthAndOpenEnd()
    {
        const QString code = addEmployee(Name);
        staff::StaffLedger ledger(db());
        // A date far ahead lies outside every month that can be chosen for the current year, so
        // only an open end can include it.
        ledger.postEntry({code, QDate(2099, 1, 1), staff::entry::Overtime, M("10"), {}});
        Guard<TPersonelfrm> card(openCard(code));
        card->listem2->setCurrentText(QStringLiteral("Şubat"));
        const int year = QDate::currentDate().year();
        QCOMPARE(card->cxDateEdit1->date(), QDate(year, 2, 1));
        // The last day follows the leap year: 29 February in 2028, 28 in 2027.
        QCOMPARE(card->cxDateEdit2->date(), QDate(year, 2, QDate::isLeapYear(year) ? 29 : 28));
        card->RzToolbarButton1Click();
        // The range now ends with February and the 2099 row falls outside it.
        QCOMPARE(card->sqlhareketler->recordCount(), 0);
        // An empty end date must mean no upper limit. If it were compared as a date, the row would
        // not list.
        card->setRange(QDate(year, 2, 1), {});
        card->RzToolbarButton1Click();
        QCOMPARE(card->sqlhareketler->recordCount(), 1);
    }

    // The statement prints the employee's name with its quote, the period
    // and the balance.
    void statementPrint()
    {
        const QString code = addEmployee(Name);
        staff::StaffLedger ledger(db());
        ledger.postEntry({code, QDate::currentDate(), staff::entry::Salary, M("1000"), {}});
        ledger.postPayment(cashPayment(code, "400"));
        Guard<TPersonelfrm> card(openCard(code));
        // Only the period text is checked with this range, as the transactions are dated today and
        // have no part in it.
        card->setRange(QDate(2025, 3, 1), QDate(2025, 3, 31));
        kit::report::Report *r = card->preparePrint();
        QCOMPARE(r->variable(QStringLiteral("zaman")).toString(), QStringLiteral("01.03.2025   -   31.03.2025"));
        // With both dates cleared and the list run again, today's rows come back, and the
        // statement can show 400 - 1000 = -600.
        card->setRange({}, {});
        card->RzToolbarButton1Click();
        const QStringList texts = printedTexts(card->preparePrint());
        for (const QString &t : {QStringLiteral("PERSONEL HESAP EKTRESİ"), Name, QStringLiteral("-600,00"),
                                 QStringLiteral("1.000,00"), QStringLiteral("(532)123-4567")})
            QVERIFY2(texts.contains(t), qPrintable(t + QStringLiteral(" not in ") + texts.join(u'|')));
        QTemporaryDir dir;
        // This report came from the first preparePrint() and is used after the second, so the card
        // has to keep it alive between calls. The temporary folder removes the file when the test
        // ends.
        r->exportPdf(dir.filePath(QStringLiteral("ekstre.pdf")));
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("ekstre.pdf"))).size() > 0);
    }

    // ------------------------------------------------------------ the lists

    // The staff list shows every employee with balance and state; F2 opens
    // the card and hides the list, which comes back with the card's new
    // transactions counted when the card closes.
    void staffListToCardAndBack()
    {
        const QString a = addEmployee(Name);
        const QString b = addEmployee(QStringLiteral("Veli Şahin"));
        staff::StaffLedger ledger(db());
        ledger.postEntry({a, QDate::currentDate(), staff::entry::Salary, M("1000"), {}});
        ledger.postPayment(cashPayment(a, "400"));
        kit::runOpener(QStringLiteral("Personel Listesi"));
        // The opener keeps the list in a global. The QPointer follows the object itself and shows
        // later that closing has deleted it.
        QPointer<TPersonelListeFrm> list(PersonelListeFrm);
        QVERIFY(list && list->isVisible());
        QCOMPARE(list->cxGrid1->rowCount(), 2);
        QVERIFY(list->sqlpersonelliste->locate(QStringLiteral("PERSONEL_KODU"), b));
        // An employee without transactions is still listed, with a zero balance and an empty
        // state, not left out for lack of ledger rows.
        QCOMPARE(list->cxGrid1->displayText(list->sqlpersonelliste->row(), QStringLiteral("bakiye")), QStringLiteral("0,00"));
        QCOMPARE(list->cxGrid1->displayText(list->sqlpersonelliste->row(), QStringLiteral("durum")), QString());
        QVERIFY(list->sqlpersonelliste->locate(QStringLiteral("PERSONEL_KODU"), a));

        QTest::keyClick(list->cxGrid1, Qt::Key_F2);
        QPointer<TPersonelfrm> card(Personelfrm);
        QVERIFY(card && card->isVisible());
        QVERIFY(list->isHidden());
        QCOMPARE(card->PREFNO, a);
        // The card notes that it was opened from the list.
        QCOMPARE(card->formdurum, QStringLiteral("Liste"));
        QCOMPARE(card->Label2->text(), Name);
        QCOMPARE(card->Label3->text(), QStringLiteral("Alacaklı"));
        // Posted straight to the ledger while the list is hidden, so the list can only show it by
        // querying again when the card closes.
        ledger.postEntry({a, QDate::currentDate(), staff::entry::Overtime, M("600"), {}});
        card->close();
        flushDeletes();
        QVERIFY(card.isNull());
        QVERIFY(list->isVisible());
        QVERIFY(list->sqlpersonelliste->locate(QStringLiteral("PERSONEL_KODU"), a));
        // 400 paid against 1000 + 600 accrued gives -1.200,00.
        QCOMPARE(list->cxGrid1->displayText(list->sqlpersonelliste->row(), QStringLiteral("bakiye")), QStringLiteral("-1.200,00"));

        // A double click opens the card too.
        emit list->cxGrid1->rowDoubleClicked(list->sqlpersonelliste->row());
        // The global has to point to a new card here, the earlier one having been deleted.
        QVERIFY(Personelfrm && Personelfrm->isVisible());
        Personelfrm->close();
        flushDeletes();
        list->close();
        flushDeletes();
        QVERIFY(list.isNull());
    }

    // The performance list opens on every job; "Listele" narrows by the
    // technician and dates, and does nothing with nothing chosen; the print
    // carries the technician's name as it stands.
    void performanceListAndPrint()
    {
        addEmployee(Name);
        // The employee was added after init() opened this dataset. Without the reopen the
        // technician would be missing from the pick list and findText() would return -1.
        TDataModule1::reopen(DataModule1->personel_tablo);
        // The dates and names are chosen so that each filter leaves a different pair: up to 10
        // March keeps S1 and S3, and the technician Name keeps S1 and S2.
        const std::tuple<const char *, QString, QDate> jobs[] = {{"S1", Name, QDate(2025, 2, 20)},
                                                                 {"S2", Name, QDate(2025, 3, 15)},
                                                                 {"S3", QStringLiteral("Veli"), QDate(2025, 3, 5)}};
        for (const auto &[no, tech, date] : jobs)
            db().exec(QStringLiteral("INSERT INTO serviskart (SERVISREFNO, SERVISNO, TEKNISYEN, GELIS_TARIHI, HESAP_ADI, "
                                     "KONTROL_USTASI) VALUES (:R, :N, :T, :D, 'Müşteri Ağaoğlu', 'Kontrolcü')"),
                      {QString::fromLatin1(no), QString::fromLatin1(no), tech, date});
        kit::runOpener(QStringLiteral("Personel Performan Listesi"));
        QPointer<Tpperformansfrm> f(pperformansfrm);
        QVERIFY(f && f->isVisible());
        QCOMPARE(f->sqlsorgu->recordCount(), 3);
        QCOMPARE(f->cxLookupComboBox1->currentText(), QString());

        f->cxDateEdit2->setDate(QDate(2025, 3, 10));
        f->RzBitBtn1Click();
        QCOMPARE(f->sqlsorgu->recordCount(), 2);   // only the last date: whoever the technician
        // With every filter empty, listing is skipped and the two earlier rows stay; a fresh query
        // would have brought back all three.
        f->cxDateEdit2->clearDate();
        f->RzBitBtn1Click();
        QCOMPARE(f->sqlsorgu->recordCount(), 2);   // nothing chosen: the rows stay

        const int pick = f->cxLookupComboBox1->findText(Name);
        QVERIFY(pick >= 0);
        f->cxLookupComboBox1->setCurrentIndex(pick);
        // Qt sends activated() only for a choice made by the user, not for setCurrentIndex(), so
        // the test emits it to reach the form's handler.
        emit f->cxLookupComboBox1->activated(pick);
        f->RzBitBtn1Click();
        // The same count as before but other rows, S1 and S2, because the date limit is gone.
        QCOMPARE(f->sqlsorgu->recordCount(), 2);
        kit::report::Report *r = f->preparePrint();
        QCOMPARE(r->variable(QStringLiteral("personeladi")).toString(), Name);
        const QStringList texts = printedTexts(r);
        for (const QString &t : {QStringLiteral("PERSONEL PERFORMAN LİSTESİ"), Name, QStringLiteral("Müşteri Ağaoğlu"),
                                 QStringLiteral("Kontrolcü")})
            QVERIFY2(texts.contains(t), qPrintable(t + QStringLiteral(" not in ") + texts.join(u'|')));

        // Closed it only hides; opened again it lists every job with nothing chosen.
        f->close();
        // Unlike the staff list, this form survives its closing: the pointer is still set and the
        // form is only hidden.
        QVERIFY(f && f->isHidden());
        kit::runOpener(QStringLiteral("Personel Performan Listesi"));
        // The opener shows the same instance again, so it has to clear the old choice and list
        // anew; the checks below cover the rows, the pick list and the name in the print.
        QCOMPARE(pperformansfrm, f.data());
        QCOMPARE(f->sqlsorgu->recordCount(), 3);
        QCOMPARE(f->cxLookupComboBox1->currentText(), QString());
        QCOMPARE(f->preparePrint()->variable(QStringLiteral("personeladi")).toString(), QString());
        f->close();
    }
};

// The .moc include below is needed because the Q_OBJECT class is declared in this source file and
// not in a header; without it the meta-object code would be missing at link time.
ARVELON_DB_TEST_MAIN(TestStaffForms)
#include "tst_staffforms.moc"
