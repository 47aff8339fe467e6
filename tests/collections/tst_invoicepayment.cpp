// The payment an invoice takes at once: the collection and payment dialogs
// (kinds on F5 to F8, their checks, what they hand back) and the cash and
// bank rows writeInvoicePayment leaves for each kind of invoice.
#include "cashbank/postings.h"
#include "collections/forms/mavufaturatahsilatform.h"
#include "collections/forms/mavufaturatediyeform.h"
#include "collections/invoicepayment.h"
#include "data/session.h"
#include "kit/db/memtable.h"
#include "kit/db/retry.h"
#include "kit/ui/editors.h"
#include "support/datamodule1fixture.h"
#include "support/testdb.h"
#include "support/uitest.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using collections::InvoicePayment;
using collections::InvoiceSide;
using kit::Money;
using testsupport::MessageRecorder;

namespace {

Money m(const char *s) { return Money::fromString(QString::fromLatin1(s)); }

// The braces fill Opening by position: the invoice's identity, its grand total as Money, then four
// ready-made texts. The texts all have one type, so swapping two still compiles and shows up only
// as a wrong label, such as the "200 TL" expected in Label25. The members after them keep their
// defaults, so no cash box is proposed.
collections::InvoicePaymentDialog::Opening opening(InvoiceSide side)
{
    return {{side, QStringLiteral("FT-1"), QStringLiteral("C1"), QStringLiteral("Çelik Otomotiv"), QStringLiteral("PC"),
             QStringLiteral("10.0.0.2")},
            m("1180"),
            QStringLiteral("1.180,00"),
            QStringLiteral("250 TL"),
            QStringLiteral("50 TL"),
            QStringLiteral("200 TL")};
}

// Picks an item as a user would. Qt emits activated only for a user's choice, not for
// setCurrentIndex, so the signal is sent by hand for handlers that listen to it.
void choose(kit::DbComboBox *box, const QString &item)
{
    // findText gives -1 for an item the list does not hold. The box is then left without a
    // selection and activated(-1) goes out, so a misspelt item fails only at a later comparison.
    const int i = box->findText(item);
    box->setCurrentIndex(i);
    Q_EMIT box->activated(i);
}

void setAmount(kit::DbMoneyEdit *e, const QString &text)
{
    // The focus is dropped after typing, so an editor that takes over its text on losing focus has
    // done so before the test reads a value or presses a key.
    testsupport::typeText(e, text);
    e->clearFocus();
}

} // namespace

// The slots share one database, opened and given its cards by initTestCase, and QTest runs them in
// the order they are declared. The dialog slots check widgets and the payment handed back. The row
// slot calls writeInvoicePayment directly, without a dialog, and empties the journals first so
// that its counts are exact.
class TestInvoicePayment : public QObject {
    Q_OBJECT
    testsupport::DataModule1Fixture dm;

    kit::Connection &db() { return dm.db(); }
    // Table and condition are pasted into the SQL text, so they must be literals of this test;
    // changing values belong in `v`, which is bound. Naming the expected column values in the
    // condition makes a count of 1 prove both the contents of a row and that it was written once.
    int rows(const char *table, const QString &where, const QVariantList &v = {})
    {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(QLatin1String(table), where), v).toInt();
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(dm.open(), qPrintable(dm.db().lastError()));
        session().userName = QStringLiteral("kasiyer");
        // K1 has to stay the first box, since the payment dialog is expected to propose it. K2
        // gives the tests a choice that differs from that proposal.
        db().exec(QStringLiteral("INSERT INTO kasa (KASA_NO, KASAREFNO, KASA_ADI) VALUES ('K1', 'K1', 'Merkez Kasa'), "
                                 "('K2', 'K2', 'Şube Kasa')"));
        db().exec(QStringLiteral("INSERT INTO banka (BANKA_NO, BANKAREFNO, BANKA_ADI) VALUES ('B1', 'B1', 'Ziraat')"));
        db().exec(QStringLiteral("INSERT INTO hesapkart (HESAP_KODU, HESAPREFNO, HESAP_ADI) VALUES ('C1', 'C1', 'Çelik')"));
    }
    void cleanupTestCase() { dm.close(); }

    // ---------------------------------------------------------------- the dialogs

    void opensOnCashForTheGrandTotal()
    {
        Tmavufaturatahsilatfrm d;
        d.prepare(opening(InvoiceSide::Sale));
        // A child widget reports isVisible() only once its window is shown, so the panel checks
        // below need this call.
        d.show();
        QCOMPARE(d.windowTitle(), QStringLiteral("FATURA TAHSİLAT"));
        QCOMPARE(d.Label19->text(), QStringLiteral("1.180,00"));
        QCOMPARE(d.Label25->text(), QStringLiteral("200 TL"));
        QCOMPARE(d.cxButtonEdit1->text(), QStringLiteral("C1"));
        QVERIFY(d.cxButtonEdit1->isReadOnly() && d.cxTextEdit2->isReadOnly());
        QCOMPARE(d.cxDateEdit1->date(), QDate::currentDate());
        QCOMPARE(d.Label16->text(), QStringLiteral("Nakit"));
        QVERIFY(d.kasapanel->isVisible() && !d.bankapanel->isVisible());
        // The whole total is proposed as cash. cxCurrencyEdit1 holds the sum of the cash and bank
        // amounts, here 1180 + 0, which is why it is read-only.
        QCOMPARE(d.cxCurrencyEdit2->value(), m("1180"));
        QCOMPARE(d.cxCurrencyEdit1->value(), m("1180"));
        QVERIFY(d.cxCheckBox1->isChecked() && !d.cxCheckBox2->isChecked());
        QVERIFY(d.cxCurrencyEdit1->isReadOnly());

        Tmavufaturatediyefrm p;
        // The trailing true is what makes the dialog propose a cash box. opening() leaves it out,
        // and the "cash without a box" check relies on that. This dialog is not shown, so only
        // texts are compared.
        p.prepare({{InvoiceSide::Purchase, QStringLiteral("AF-1"), QStringLiteral("C1"), QStringLiteral("Çelik"), {}, {}},
                   m("10"), {}, {}, {}, {}, true});
        QCOMPARE(p.windowTitle(), QStringLiteral("FATURA TEDİYE"));
        QCOMPARE(p.RzBitBtn8->text(), QStringLiteral("Giden\nHavale"));
        QCOMPARE(p.cxLookupComboBox3->currentText(), QStringLiteral("K1"));   // the first box, proposed
        QCOMPARE(p.cxTextEdit1->text(), QStringLiteral("Merkez Kasa"));
    }

    // Each kind key sets the kind, shows its panels and clears the other side.
    void kinds_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("cashPanel");
        QTest::addColumn<bool>("bankPanel");
        QTest::addColumn<QString>("cashLeft");   // the cash amount afterwards
        QTest::addColumn<QString>("boxLeft");
        QTest::newRow("F6 card") << int(Qt::Key_F6) << "Kredi Kartı" << false << true << "0" << "";
        // Both sides stay open and the cash amount is kept, yet the box chosen beforehand is
        // emptied. The box therefore has to be chosen after F7, as the other tests do.
        QTest::newRow("F7 cash and card") << int(Qt::Key_F7) << "Nakit + Kredi Kartı" << true << true << "1180" << "";
        // The collection dialog names an incoming transfer; the payment dialog's button for it
        // reads "Giden Havale".
        QTest::newRow("F8 transfer") << int(Qt::Key_F8) << "Gelen Havale" << false << true << "0" << "";
        QTest::newRow("F5 cash") << int(Qt::Key_F5) << "Nakit" << true << false << "1180" << "K1";
    }
    void kinds()
    {
        QFETCH(int, key);
        Tmavufaturatahsilatfrm d;
        d.prepare(opening(InvoiceSide::Sale));
        d.show();
        // Both sides are filled before the kind key, the bank side while its panel is still
        // hidden, so that what the key clears can be told from what was empty all along.
        choose(d.cxLookupComboBox3, QStringLiteral("K1"));
        choose(d.cxLookupComboBox2, QStringLiteral("B1"));
        setAmount(d.cxCurrencyEdit3, QStringLiteral("20"));
        QTest::keyClick(&d, Qt::Key(key));
        QTEST(d.Label16->text(), "kind");
        QTEST(d.kasapanel->isVisible(), "cashPanel");
        QTEST(d.bankapanel->isVisible(), "bankPanel");
        QFETCH(QString, cashLeft);
        QCOMPARE(d.cxCurrencyEdit2->value(), Money::fromString(cashLeft));
        QTEST(d.cxLookupComboBox3->currentText(), "boxLeft");
        // The two tick boxes follow the panels: a side that is open is posted unless the user
        // unticks it.
        QCOMPARE(d.cxCheckBox1->isChecked(), d.kasapanel->isVisible());
        QCOMPARE(d.cxCheckBox2->isChecked(), d.bankapanel->isVisible());
        // Holds for each kind, whatever the key cleared: a kind change that empties an amount must
        // also refresh the sum.
        QCOMPARE(d.cxCurrencyEdit1->value(), d.cxCurrencyEdit2->value() + d.cxCurrencyEdit3->value());
        QCOMPARE(d.RzBitBtn5->font().bold(), key == Qt::Key_F5);
    }

    // What is refused keeps the dialog open and hands nothing back.
    void checks_data()
    {
        QTest::addColumn<bool>("payment");     // the payment dialog instead of the collection one
        QTest::addColumn<int>("key");          // kind key pressed first
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("bank");
        QTest::addColumn<QString>("cash");     // typed; empty: left as it is
        QTest::addColumn<QString>("bankAmount");
        QTest::addColumn<bool>("noDate");
        QTest::addColumn<QString>("message");
        // F6 sets the cash to 0 and no bank amount is typed, so the sum is 0 and the message ends
        // in "Belirtiniz". The rows where one side of a mixed payment is 0 expect "Giriniz"
        // instead.
        QTest::newRow("card without an amount") << false << int(Qt::Key_F6) << "" << "B1" << "" << "" << false
                                                << "Lütfen Tahsilat Tutarını Belirtiniz.";
        QTest::newRow("payment without an amount") << true << int(Qt::Key_F6) << "" << "B1" << "" << "" << false
                                                   << "Lütfen Tediye Tutarını Belirtiniz.";
        // Box and proposed cash are in order here, so the date is the only thing left to refuse.
        QTest::newRow("no date") << false << int(Qt::Key_F5) << "K1" << "" << "" << "" << true
                                 << "Lütfen Tahsilat Tarihini Giriniz.";
        // The sum is 0 + 50, so the check for an empty sum passes and the box chosen without cash
        // is what gets refused. The bank row below mirrors it with 50 + 0.
        QTest::newRow("box without cash") << false << int(Qt::Key_F7) << "K1" << "B1" << "0" << "50" << false
                                          << "Lütfen Tahsilat Tutarını Giriniz.";
        QTest::newRow("bank without an amount") << true << int(Qt::Key_F7) << "K1" << "B1" << "50" << "0" << false
                                                << "Lütfen Tediye Tutarını Giriniz.";
        // The proposed 1180 stays in place under F5, so the amounts pass and only the box is
        // lacking.
        QTest::newRow("cash without a box") << false << int(Qt::Key_F5) << "" << "" << "" << "" << false
                                            << "Lütfen Kasa Seçimi Yapınız.";
        QTest::newRow("card without a bank") << false << int(Qt::Key_F6) << "" << "" << "" << "30" << false
                                             << "Lütfen Banka Seçimi Yapınız.";
    }
    void checks()
    {
        QFETCH(bool, payment);
        QFETCH(int, key);
        QFETCH(QString, box);
        QFETCH(QString, bank);
        QFETCH(QString, cash);
        QFETCH(QString, bankAmount);
        QFETCH(bool, noDate);
        std::unique_ptr<collections::InvoicePaymentDialog> d;
        if (payment) d = std::make_unique<Tmavufaturatediyefrm>();
        else d = std::make_unique<Tmavufaturatahsilatfrm>();
        d->prepare(opening(payment ? InvoiceSide::Purchase : InvoiceSide::Sale));
        d->show();
        // The kind key comes before the choices because it clears box and cash; pressed later, it
        // would wipe what the row sets up.
        QTest::keyClick(d.get(), Qt::Key(key));
        if (!box.isEmpty()) choose(d->cxLookupComboBox3, box);
        if (!bank.isEmpty()) choose(d->cxLookupComboBox2, bank);
        // An empty column leaves the field as the kind key left it, while "0" is typed in and
        // replaces the amount.
        if (!cash.isEmpty()) setAmount(d->cxCurrencyEdit2, cash);
        if (!bankAmount.isEmpty()) setAmount(d->cxCurrencyEdit3, bankAmount);
        if (noDate) d->cxDateEdit1->clearDate();
        // Created just before F2, so the message compared below belongs to the confirming key and
        // not to the filling of the form.
        MessageRecorder messages;
        QTest::keyClick(d.get(), Qt::Key_F2);
        QTEST(messages.last().text, "message");
        // kontrol tells the caller how the dialog ended: 1 once a payment was accepted, 0 when it
        // was refused or left.
        QCOMPARE(d->kontrol, 0);
        QVERIFY(d->payment.isEmpty());
        QVERIFY(d->isVisible());
    }

    void handsBackAFreshPaymentEachTime()
    {
        Tmavufaturatahsilatfrm d;
        d.prepare(opening(InvoiceSide::Sale));
        d.show();
        QTest::keyClick(&d, Qt::Key_F7);
        choose(d.cxLookupComboBox3, QStringLiteral("K2"));
        QCOMPARE(d.cxTextEdit1->text(), QStringLiteral("Şube Kasa"));
        choose(d.cxLookupComboBox2, QStringLiteral("B1"));
        // The two parts, 1000 and 180, make up the invoice's 1180 and differ, so amounts handed
        // back on the wrong side would be noticed.
        setAmount(d.cxCurrencyEdit2, QStringLiteral("1000"));
        setAmount(d.cxCurrencyEdit3, QStringLiteral("180"));
        testsupport::typeText(d.cxMemo1, QStringLiteral("peşinat"));
        d.RzBitBtn2->click();
        QCOMPARE(d.kontrol, 1);
        const InvoicePayment &p = d.payment;
        QCOMPARE(p.kind, QStringLiteral("Nakit + Kredi Kartı"));
        QCOMPARE(p.box, QStringLiteral("K2"));
        QCOMPARE(p.bank, QStringLiteral("B1"));
        QCOMPARE(p.bankName, QStringLiteral("Ziraat"));
        QCOMPARE(p.cash, m("1000"));
        QCOMPARE(p.bankAmount, m("180"));
        QVERIFY(p.toBox && p.toBank && p.fresh);
        QCOMPARE(p.note, QStringLiteral("peşinat"));
        QVERIFY(!d.isVisible());

        // The next payment of the same invoice: by card, "Bankaya Aktar" left unticked.
        Tmavufaturatahsilatfrm again;
        // With this value the payment comes back with fresh false; the first dialog left the field
        // alone and got true. The row test shows the effect: a payment that is not fresh does not
        // advance the payment counter.
        again.tahsilatdurum = QStringLiteral("Eski");
        again.prepare(opening(InvoiceSide::Sale));
        again.show();
        QTest::keyClick(&again, Qt::Key_F6);
        choose(again.cxLookupComboBox2, QStringLiteral("B1"));
        setAmount(again.cxCurrencyEdit3, QStringLiteral("1180"));
        // F6 has ticked this box along with opening the bank panel, so one click unticks it. The
        // amount of 1180 is still handed back; only toBank turns false.
        again.cxCheckBox2->click();
        again.RzBitBtn2->click();
        QCOMPARE(again.kontrol, 1);
        QVERIFY(!again.payment.toBox && !again.payment.toBank && !again.payment.fresh);
        QCOMPARE(again.payment.bankAmount, m("1180"));

        Tmavufaturatahsilatfrm left;
        left.prepare(opening(InvoiceSide::Sale));
        left.show();
        // Escape has to leave the same result as a refusal, so a caller can tell from kontrol
        // alone that there is nothing to write.
        QTest::keyClick(&left, Qt::Key_Escape);
        QCOMPARE(left.kontrol, 0);
        QVERIFY(left.payment.isEmpty());
    }

    // ---------------------------------------------------------------- the rows

    // A purchase and an invoice for services bought under one number: each
    // payment's rows go out of the box or bank under its own word, and a
    // new payment of one replaces only its own rows.
    void paymentRowsOfEachInvoice()
    {
        for (const char *t : {"kasahareket", "bankahareket", "hesaphareket"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        // Both counters start from 0, so the values 1 and 2 checked below count the fresh payments
        // written by this test.
        db().exec(QStringLiteral("UPDATE parametreler SET TEDIYEREFNO = 0, TAHSILATREFNO = 0"));
        // Two earlier payment rows under one number, told apart only by YER. Each write should
        // remove its own, so both must be gone after the purchase and the services invoice are
        // paid.
        db().exec(QStringLiteral("INSERT INTO hesaphareket (HESAP_KODU, ISLEMNO, ISLEMTURU, YER, ALACAK) VALUES "
                                 "('C1', 'NO-1', 'Tediye', 'Alış Faturası', 5), ('C1', 'NO-1', 'Tediye', 'Hizmet Faturası', 7)"));
        // Postings is built inside the transaction's function, so a repeated run would start with
        // an empty record of touched cards. recomputeTouched comes after the rows and before the
        // commit, which keeps the stored totals in step with them.
        const auto write = [&](InvoiceSide side, const InvoicePayment &p) {
            kit::runInTransaction(db(), [&] {
                cashbank::Postings post(db());
                collections::writeInvoicePayment(post, {side, QStringLiteral("NO-1"), QStringLiteral("C1"),
                                                        QStringLiteral("Çelik"), QStringLiteral("PC"), QStringLiteral("IP")},
                                                 p);
                post.recomputeTouched();
            });
        };
        // Filled by position: kind, date, staff, note, box, bank, bank name, cash, bank amount,
        // then toBox, toBank and fresh. The three flags at the end are easily swapped without a
        // compile error.
        InvoicePayment cash{QStringLiteral("Nakit"), QDate::currentDate(), QStringLiteral("Ali"), QStringLiteral("not"),
                            QStringLiteral("K1"), {}, {}, m("300"), {}, true, false, true};
        InvoicePayment card{QStringLiteral("Kredi Kartı"), QDate::currentDate(), {}, QStringLiteral("kart"), {},
                            QStringLiteral("B1"), QStringLiteral("Ziraat"), {}, m("200"), false, true, false};
        write(InvoiceSide::Purchase, cash);
        write(InvoiceSide::Service, card);
        // Money leaving the box stands in KASAALACAK with KASABORC at 0, so a payment of 300
        // brings the balance of K1 to -300.
        QCOMPARE(rows("kasahareket", QStringLiteral("KASAREFNO = 'NO-1' AND ISLEMADI = 'Alış Faturası' AND ISLEMTURU = 'Tediye' "
                                                    "AND KASAALACAK = 300 AND KASABORC = 0 AND ISLEM = 'Nakit' AND PERSONELADI = 'Ali'")),
                 1);
        QCOMPARE(rows("bankahareket", QStringLiteral("BANKAREFNO = 'NO-1' AND ISLEMADI = 'Hizmet Faturası' AND BANKAALACAK = 200 "
                                                     "AND BANKABORC = 0 AND ACIKLAMA = 'kart'")),
                 1);
        QCOMPARE(rows("hesaphareket", QStringLiteral("ISLEMNO = 'NO-1'")), 0);   // the earlier payment rows of both
        QCOMPARE(cashbank::storedCashBoxTotals(db(), QStringLiteral("K1")).balance, m("-300"));
        // Two payments were written but only the cash one is fresh, so the counter moved from 0 to
        // 1. The fresh transfer below takes it to 2.
        QCOMPARE(db().scalar(QStringLiteral("SELECT TEDIYEREFNO FROM parametreler")).toInt(), 1);

        // The purchase paid again, by transfer: its cash row goes, the services' bank row stays.
        InvoicePayment transfer = card;
        transfer.kind = QStringLiteral("Giden Havale");
        transfer.fresh = true;
        write(InvoiceSide::Purchase, transfer);
        // The whole table must be empty, since its one row was the purchase's cash payment, now
        // replaced.
        QCOMPARE(rows("kasahareket", QStringLiteral("1 = 1")), 0);
        QCOMPARE(rows("bankahareket", QStringLiteral("ISLEMADI = 'Hizmet Faturası'")), 1);
        QCOMPARE(rows("bankahareket", QStringLiteral("ISLEMADI = 'Alış Faturası' AND ISLEM = 'Giden Havale'")), 1);
        // The new payment names no box, yet K1 must return to 0: the box of a removed row has to
        // be recomputed as well as the cards of the new one.
        QCOMPARE(cashbank::storedCashBoxTotals(db(), QStringLiteral("K1")).balance, Money());
        // The services' 200 and the purchase's 200 both left B1, giving -400.
        QCOMPARE(cashbank::storedBankTotals(db(), QStringLiteral("B1")).balance, m("-400"));
        QCOMPARE(db().scalar(QStringLiteral("SELECT TEDIYEREFNO FROM parametreler")).toInt(), 2);
        // Payments must leave the collections' counter alone.
        QCOMPARE(db().scalar(QStringLiteral("SELECT TAHSILATREFNO FROM parametreler")).toInt(), 0);
    }
};

ARVELON_DB_TEST_MAIN(TestInvoicePayment)
#include "tst_invoicepayment.moc"
