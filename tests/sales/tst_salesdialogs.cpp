// What the sales invoice opens and what comes back from it: the menu item,
// the account and part pickers' hand-overs, the price picker per caller
// code, and the e-invoice parameters.
#include "accounts/forms/hesapsecfrm.h"
#include "data/datamodule1.h"
#include "kit/db/sqlquery.h"
#include "kit/ui/editors.h"
#include "kit/ui/grid.h"
#include "kit/ui/menuregistry.h"
#include "kit/ui/msg.h"
#include "sales/forms/efaturaonayform.h"
#include "sales/forms/stokfiyatform.h"
#include "sales/forms/tutariskform.h"
#include "stock/forms/parcasecform.h"
#include "support/salesfixture.h"
#include "support/testdb.h"
#include "support/uitest.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using kit::Money;
using testsupport::MessageRecorder;
using testsupport::SalesFixture;

// Runs the real invoice form against one test database that all the slots share. Qt Test calls
// init and cleanup around each test slot and again for each data row, so each case starts with a
// newly opened form, while database rows and settings outlive the case that wrote them. Dialogs
// are driven through withModal: its first function triggers the dialog, its second receives the
// dialog's widget and acts on it.
class TestSalesDialogs : public QObject {
    Q_OBJECT
    SalesFixture fx;
    // The invoice form of the running case, opened by init and closed by cleanup. It goes back to
    // null whenever it is closed, so a test that closes the form early does not leave cleanup a
    // stale pointer.
    Tmavusatisfaturafrm *f = nullptr;

    kit::Field line(const char *n) { return SalesFixture::line(n); }
    kit::Field header(const char *n) { return SalesFixture::header(n); }
    // The dataset behind the invoice lines. It has one current row, so the values read through
    // line() depend on the last setRow or on where the form left the cursor.
    kit::Dataset &lines() { return *DataModule2->faturahafiza; }

private slots:
    // Fills the data that the later cases rely on by value: the FR-100 card, the exchange rates,
    // the firm's e-mail and two accounts. A changed number here has to be followed into the
    // expected totals, prices and account columns below.
    void initTestCase()
    {
        QVERIFY2(fx.open(), qPrintable(fx.db().lastError()));
        // The closing 120 comes back as the grand total after the part picker has added this card,
        // and as the price that key 3 puts on a line.
        fx.addCard({"FR-100", "Fren Balatası", "8690000000017", "TL", "100", "20", "120"});
        fx.setRates("30", "35");
        // Stands in for an account without an address of its own: M2 has an empty MAIL, and its
        // row in accountHandOver_data expects this value.
        fx.setSetting("E_FIRMAMAIL", QStringLiteral("efatura@firma.com.tr"));
        // The two accounts are opposites on purpose. M1 has a tax office, tax number, e-mail,
        // country and 30 days' term; M2 has only an identity number and a term of 0, so its row
        // shows what the invoice fills in when those columns are empty.
        fx.db().exec(QStringLiteral(
            "INSERT INTO hesapkart (HESAP_KODU, HESAPREFNO, HESAP_ADI, VDAIRE, VNO, TCKIMLIK, MAIL, ULKE, SEHIR, ILCE, VADE, "
            "BORC_TOPLAM, DURUM) VALUES "
            "('M1', 'M1', 'Yılmaz Otomotiv', 'Kadıköy', '1234567890', '', 'muhasebe@yilmaz.com', 'ALMANYA', 'Köln', 'Mitte', "
            "30, '250', 'Aktif'), "
            "('M2', 'M2', 'Ayşe Demir', '', '', '12345678901', '', '', 'İzmir', 'Bornova', 0, '0', 'Aktif')"));
    }
    void cleanupTestCase() { fx.close(); }
    void init()
    {
        // Set before every case because partPickerAddsLine switches it to "Barkod" and does not
        // put it back. The form is opened only after this, so it starts under the setting the
        // tests expect.
        fx.setSetting("SATIS_KODU", QStringLiteral("Stok Kodu"));
        f = fx.openForm();
        QVERIFY(f);
    }
    void cleanup()
    {
        SalesFixture::closeForm(f);
        f = nullptr;
    }

    void menuOpensNewInvoice()
    {
        // The form from init has to go first, since the menu entry opens an invoice of its own and
        // both would work on the same DataModule2 datasets.
        SalesFixture::closeForm(f);
        f = nullptr;
        QVERIFY(kit::hasOpener(QStringLiteral("Satış Faturası")));
        // Answers Yes to the message boxes raised while it is in scope and records them, so the
        // question raised by close() does not wait for a user.
        MessageRecorder messages(QMessageBox::Yes);
        QVERIFY(testsupport::withModal([] { kit::runOpener(QStringLiteral("Satış Faturası")); },
                                       [](QWidget *w) {
                                           auto *form = qobject_cast<Tmavusatisfaturafrm *>(w);
                                           QVERIFY(form);
                                           QCOMPARE(form->kayitdurum, QStringLiteral("Yeni"));
                                           // The dollar rate of a new invoice comes from the rates
                                           // stored in initTestCase, here 30.
                                           QCOMPARE(SalesFixture::header("DOLAR_KUR").asMoney(), Money(30));
                                           QVERIFY(!form->RzToolbarButton4->isEnabled());
                                           form->close();
                                       }));
        QCOMPARE(messages.count(), 1);   // the unsaved-invoice question, answered Yes
    }

    // The account picker's "SFATURA" hand-over, with and without a tax number.
    void accountHandOver_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("company");
        QTest::addColumn<QString>("taxNo");
        QTest::addColumn<QString>("identity");
        QTest::addColumn<QString>("mail");
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("invoiceCountry");
        QTest::addColumn<int>("termDays");
        // M1's own values arrive unchanged: its country goes to both country fields, and its 30
        // days make the due date today plus 30.
        QTest::newRow("a company") << "M1" << true << "1234567890" << "" << "muhasebe@yilmaz.com" << "ALMANYA"
                                   << "ALMANYA" << 30;
        // With no country on the account, ULKE is given the default while F_ULKE stays empty, so
        // the two fields differ only in this row. A term of 0 makes the invoice due today.
        QTest::newRow("a private person without e-mail")
            << "M2" << false << "" << "12345678901" << "efatura@firma.com.tr" << "TÜRKİYE" << "" << 0;
    }
    // Passes an account row straight to hesapSecildi instead of clicking through the picker. Only
    // the registration under "SFATURA" is checked on the picker's side, so the rest of the case is
    // about what the invoice does with the row it receives.
    void accountHandOver()
    {
        QFETCH(QString, code);
        QFETCH(bool, company);
        kit::SqlQuery chosen(&DataModule1->baglanti1, QStringLiteral("sqlmusteri"),
                             QStringLiteral("Select * from hesapkart Where HESAP_KODU=:K"));
        chosen.setParam(QStringLiteral("K"), code);
        chosen.open();
        // The account picker hands its chosen row to the invoice open now.
        QVERIFY(Thesapsecfrm::hasHandOver(QStringLiteral("SFATURA")));
        // The query must be open and on the account's row by now, as the invoice takes its values
        // from it.
        f->hesapSecildi(chosen);

        QCOMPARE(f->HESAP_KODU, code);
        QCOMPARE(header("HESAP_KODU").asString(), code);
        QTEST(header("VNO").asString(), "taxNo");
        QTEST(header("F_KIMLIKNO").asString(), "identity");
        QTEST(header("F_EPOSTA").asString(), "mail");
        QTEST(header("ULKE").asString(), "country");
        QTEST(header("F_ULKE").asString(), "invoiceCountry");
        QFETCH(int, termDays);
        QCOMPARE(header("VADETAR").asDate(), QDate::currentDate().addDays(termDays));
        QCOMPARE(header("PARA_BIRIMI").asString(), QStringLiteral("TRY"));
        // isVisibleTo(f) asks whether the field would show if the form did, so the result does not
        // depend on the form being on screen. A company shows these two fields and hides
        // cxDBTextEdit4; a private person gets the reverse.
        QCOMPARE(f->cxDBTextEdit3->isVisibleTo(f), company);
        QCOMPARE(f->cxDBTextEdit6->isVisibleTo(f), company);
        QCOMPARE(f->cxDBTextEdit4->isVisibleTo(f), !company);
        QCOMPARE(f->Label10->text(), company ? QStringLiteral("Vergi Dairesi :") : QStringLiteral("Kimlik No :"));
        if (!company) QVERIFY(header("VDAIRE").asString().isEmpty());
    }

    // "Malzeme Ekle" with SATIS_KODU "Stok Kodu": the part picker at once, its
    // card a line; so too the button of a "Stok Kodu" cell being typed in.
    // The line's quantity has the focus then.
    void partPickerAddsLine_data()
    {
        QTest::addColumn<bool>("fromCell");
        QTest::newRow("Malzeme Ekle") << false;
        QTest::newRow("the code cell's button") << true;
    }
    // Both ways into the picker must end in the same state: one line, its total, the line count,
    // button 4 enabled and the focus on the quantity.
    void partPickerAddsLine()
    {
        QFETCH(bool, fromCell);
        f->activateWindow();
        // Keyboard focus is only given within an active window, and both the cell editor and the
        // final focus check depend on it.
        QVERIFY(QTest::qWaitForWindowActive(f));
        QTableView *view = f->sfaturagrid->view();
        if (fromCell) {
            // Under "Barkod" the same toolbar button gives a grid row to type in, where "Stok
            // Kodu" would open the picker at once. That row is needed to reach the button in the
            // code cell.
            fx.setSetting("SATIS_KODU", QStringLiteral("Barkod"));
            f->RzToolbarButton3->click();
            const QModelIndex code = f->sfaturagrid->model()->index(0, f->sfaturagrid->model()->columnOf(QStringLiteral("STOKKODU")));
            view->setCurrentIndex(code);
            view->edit(code);
            // Proves that the cell editor is open and has the focus, since the test is about the
            // button being pressed in the middle of typing.
            QVERIFY(view->isAncestorOf(QApplication::focusWidget()));
        }
        QVERIFY(testsupport::withModal([this, fromCell] {
            if (fromCell) f->sfaturagridayarSTOKKODUPropertiesButtonClick();
            else f->RzToolbarButton3->click(); },
                                       [](QWidget *w) {
                                           auto *picker = qobject_cast<Tparcasecfrm *>(w);
                                           QVERIFY(picker);
                                           // Puts the picker's cursor on the card first, because
                                           // the button clicked next hands over the current row.
                                           QVERIFY(picker->sqlstok->locate(QStringLiteral("STOK_KODU"),
                                                                           QStringLiteral("FR-100")));
                                           picker->RzBitBtn1->click();
                                       }));
        // In the cell case a row already existed before the picker opened. A count of 1 shows that
        // the chosen card filled that row and did not add a second one.
        QCOMPARE(lines().recordCount(), 1);
        QCOMPARE(line("STOKKODU").asString(), QStringLiteral("FR-100"));
        QCOMPARE(header("GENELTOPLAM").asMoney(), Money(120));
        QCOMPARE(f->Label4->text(), QStringLiteral("Kalem Sayısı : 1"));
        QVERIFY(f->RzToolbarButton4->isEnabled());
        // The quantity of the line is what is typed next.
        QTRY_VERIFY2(f->focusWidget() == view || view->isAncestorOf(f->focusWidget()),
                     f->focusWidget() ? qPrintable(f->focusWidget()->objectName() + u' '
                                                   + QString::fromLatin1(f->focusWidget()->metaObject()->className()))
                                      : "no focus");
        QCOMPARE(view->currentIndex().column(), f->sfaturagrid->model()->columnOf(QStringLiteral("MIKTAR")));
        QCOMPARE(view->currentIndex().row(), 0);
    }

    // The amount discount starts "0,00" selected, so the amount typed
    // replaces it.
    void amountDiscountTypedReplacesTheZero()
    {
        // The handler's checks return only from the handler when they fail, so whether the dialog
        // appeared at all is kept and verified separately.
        const bool shown = testsupport::withModal([this] { f->RzToolbarButton6->click(); }, [](QWidget *w) {
            auto *d = qobject_cast<Ttutariskfrm *>(w);
            QVERIFY(d);
            d->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(d));
            // The platform may call the window active before the application has moved the
            // focus into it (seen on a slow, loaded run): the focus is waited for.
            QTRY_COMPARE(QApplication::focusWidget(), d->cxCurrencyEdit1);
            QCOMPARE(d->cxCurrencyEdit1->text(), QStringLiteral("0,00"));
            // Typed as key strokes, because setText would replace the content whatever was
            // selected. Without the selection the old "0,00" would still be part of the text
            // afterwards.
            QTest::keyClicks(d->cxCurrencyEdit1, QStringLiteral("10"));
            QCOMPARE(d->cxCurrencyEdit1->text(), QStringLiteral("10"));
            QCOMPARE(d->cxCurrencyEdit1->value(), Money(10));
            d->cxButton2->click();
        });
        QVERIFY(shown);
    }

    // The price picker from the invoice's price button: a key puts the card's
    // price on the line, the line and every first discount follow; Esc leaves it.
    void pricePickerOnTheInvoice()
    {
        // Two equal lines, so that a change meant for one can be told from a change meant for
        // both. VAT is 0, which leaves price and discount as the only factors in the totals, and
        // the first discount of 7 differs from the 5 set on the header next.
        for (int i = 0; i < 2; ++i)
            SalesFixture::addLine({{"STOKKODU", QStringLiteral("FR-100")},
                                   {"STOKCINSI", QStringLiteral("Fren Balatası")},
                                   {"PARA_BIRIMI", QStringLiteral("TL")},
                                   {"BIRIMFIYATI", QVariant::fromValue(Money(100))},
                                   {"MIKTAR", QVariant::fromValue(Money(1))},
                                   {"KDV", QVariant::fromValue(Money(0))},
                                   {"ISK1", QVariant::fromValue(Money(7))}});
        DataModule2->faturaust->edit();
        header("ISKYUZDE").setValue(QVariant::fromValue(Money(5)));
        DataModule2->faturaust->post();

        // Opens the picker for the first line, checks that it shows that line's card and price,
        // and presses one key. The row is set each time because the price button works on the
        // current line.
        auto press = [this](int key) {
            lines().setRow(0);
            return testsupport::withModal([this] { f->sfaturagridayarBIRIMFIYATIPropertiesButtonClick(); },
                                          [key](QWidget *w) {
                                              auto *picker = qobject_cast<Tstokfiyatfrm *>(w);
                                              QVERIFY(picker);
                                              QCOMPARE(picker->Label5->text(), QStringLiteral("FR-100"));
                                              QCOMPARE(picker->cxCurrencyEdit3->text(), QStringLiteral("120,00 TL"));
                                              QTest::keyClick(picker, Qt::Key(key));
                                          });
        };
        // Escape must leave the discount at 7 as well, although the header already says 5: the
        // header's rate reaches the lines only when a price is taken.
        QVERIFY(press(Qt::Key_Escape));
        QCOMPARE(f->fiyatdurdevam, 0);
        QCOMPARE(line("BIRIMFIYATI").asMoney(), Money(100));
        QCOMPARE(line("ISK1").asMoney(), Money(7));

        QVERIFY(press(Qt::Key_3));
        QCOMPARE(f->fiyatdurdevam, 1);
        QCOMPARE(lines().row(), 0);   // back on the line that was priced
        QCOMPARE(line("BIRIMFIYATI").asMoney(), Money(120));
        // 120 less the header's 5 percent is 114; with the line's old discount of 7 it would have
        // been 111.60.
        QCOMPARE(line("SATIRTOPLAMIYTL").asMoney(), Money(114));
        // The second line keeps its price of 100 but also gets the 5 percent, making 95. Together
        // with the first line's 114 the invoice comes to 209.
        lines().setRow(1);
        QCOMPARE(line("ISK1").asMoney(), Money(5));
        QCOMPARE(header("GENELTOPLAM").asMoney(), Money(114 + 95));
    }

    // Each caller code gets the price through its own hand-over; a code
    // without one (the retail screen) only closes the picker.
    void pricePickerCallerCodes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("received");
        QTest::newRow("AFATURA takes the cost on 1") << "AFATURA" << int(Qt::Key_1) << "60";
        QTest::newRow("AFATURA takes the wholesale price on 4") << "AFATURA" << int(Qt::Key_4) << "90";
        // Nothing is registered for the empty code, so the key closes the picker and the received
        // text stays empty, just as it does for Escape.
        QTest::newRow("the retail screen's empty code") << "" << int(Qt::Key_2) << "";
        QTest::newRow("Esc hands nothing over") << "AFATURA" << int(Qt::Key_Escape) << "";
    }
    // Uses a picker without an invoice: islemdurum names the caller, and the function registered
    // under that name receives the price. Here it writes the price into a local string, so an
    // empty string means that nothing was handed over.
    void pricePickerCallerCodes()
    {
        QFETCH(QString, code);
        QFETCH(int, key);
        QString received;
        Tstokfiyatfrm::registerHandOver(QStringLiteral("AFATURA"),
                                        [&received](Money price) { received = price.rounded(2).toString(0); });
        Tstokfiyatfrm picker;
        picker.islemdurum = code;
        picker.showStock(QStringLiteral("FR-100"), QStringLiteral("Fren Balatası"));
        // Only the key is sent from the handler. The result is compared after showModal has
        // returned, when the hand-over has either run or been skipped.
        QVERIFY(testsupport::withModal([&picker] { picker.showModal(); },
                                       [key](QWidget *w) { QTest::keyClick(w, Qt::Key(key)); }));
        QTEST(received, "received");
        QVERIFY(!picker.isVisible());
    }

    // The recent lines are the item's five latest invoice lines of any kind.
    void pricePickerRecentLines()
    {
        // Six lines for FR-100 on consecutive days and one for another part with the latest date
        // of all. A drops out as the sixth, G because it belongs to YG-9, and the mix of purchase,
        // sale and warranty invoices shows that the kind does not matter.
        fx.db().exec(QStringLiteral(
            "INSERT INTO fatura_alt (STOKKODU, FATURATARIH, HESAPADI, MIKTAR, BIRIMFIYATI, FATURA_CINSI) VALUES "
            "('FR-100', '2026-01-01', 'A', 1, 100, 'Alış Faturası'), ('FR-100', '2026-01-02', 'B', 1, 101, 'Satış Faturası'), "
            "('FR-100', '2026-01-03', 'C', 1, 102, 'Satış Faturası'), ('FR-100', '2026-01-04', 'D', 1, 103, 'Garanti Faturası'), "
            "('FR-100', '2026-01-05', 'E', 1, 104, 'Satış Faturası'), ('FR-100', '2026-01-06', 'F', 1, 105, 'Alış Faturası'), "
            "('YG-9', '2026-02-01', 'G', 1, 999, 'Satış Faturası')"));
        Tstokfiyatfrm picker;
        picker.showStock(QStringLiteral("FR-100"), QStringLiteral("Fren Balatası"));
        QStringList names;
        // Collects the names in the query's own order, so the comparison below also proves newest
        // first.
        for (picker.sqlsonbes->first(); !picker.sqlsonbes->eof(); picker.sqlsonbes->next())
            names << picker.sqlsonbes->fieldByName(QStringLiteral("HESAPADI")).asString();
        QCOMPARE(names, (QStringList{"F", "E", "D", "C", "B"}));
        // The table is shared with the later cases, so the rows are removed again.
        fx.db().exec(QStringLiteral("DELETE FROM fatura_alt"));
    }

    // "Kaydet" asks for the sending parameters once the invoice passed its checks.
    void eInvoiceParameters()
    {
        // The invoice needs an account and a line before the save button gets as far as the
        // parameter dialog.
        kit::SqlQuery chosen(&DataModule1->baglanti1, QStringLiteral("sqlmusteri"),
                             QStringLiteral("Select * from hesapkart Where HESAP_KODU='M1'"));
        chosen.open();
        f->hesapSecildi(chosen);
        SalesFixture::addLine({{QStringLiteral("STOKKODU"), QStringLiteral("FR-100")},
                               {QStringLiteral("MIKTAR"), QVariant::fromValue(Money(1))},
                               {QStringLiteral("BIRIMFIYATI"), QVariant::fromValue(Money(100))}});
        // After this click the dialog comes up with its type already on "Tevkifat" and locked,
        // which is checked first in the handler.
        f->cxDBCheckBox1->click();
        MessageRecorder messages(QMessageBox::Yes);
        QVERIFY(testsupport::withModal([this] { f->cxButton8->click(); },
                                       [&messages](QWidget *w) {
                                           auto *d = qobject_cast<Tefaturaonayfrm *>(w);
                                           QVERIFY(d);
                                           QCOMPARE(d->cxComboBox3->currentText(), QStringLiteral("Tevkifat"));
                                           QVERIFY(!d->cxComboBox3->isEnabled());
                                           QCOMPARE(d->cxLookupComboBox1->currentIndex(), -1);
                                           // No payment kind is chosen yet, so this first
                                           // confirmation has to be refused and the dialog has to
                                           // stay open.
                                           d->cxButton1->click();
                                           QCOMPARE(messages.last().text, QStringLiteral("Lütfen Ödeme Şeklini Belirtiniz"));
                                           // The refusal drops down the payment list. It is closed
                                           // here so that the rest of the dialog can be worked on.
                                           d->cxLookupComboBox1->hidePopup();
                                           QVERIFY(d->isVisible());
                                           // The box shows the payment code as its text, so the
                                           // entry is found by "42" and not by a position that
                                           // could shift with the list.
                                           d->cxLookupComboBox1->setCurrentIndex(
                                               d->cxLookupComboBox1->findText(QStringLiteral("42")));
                                           d->cxComboBox2->setCurrentIndex(1);   // "Suret Belge"
                                           d->cxComboBox4->setCurrentIndex(1);   // "Sırasız Başlık"
                                           d->cxTextEdit1->setText(QStringLiteral("30 gün vade"));
                                           d->cxButton1->click();
                                       }));
        QCOMPARE(f->E_Devam, 1);
        // The profile was never touched in the handler, so this is the dialog's preset passed
        // through. The values below it come from the choices made there: the second entry of each
        // list becomes "true" and "1".
        QCOMPARE(f->E_SENARYO, QStringLiteral("TEMELFATURA"));
        QCOMPARE(f->E_FATURA_TIPI, QStringLiteral("TEVKIFAT"));
        QCOMPARE(f->E_BELGEDUZEN, QStringLiteral("true"));
        QCOMPARE(f->E_Baslik_Tipi, QStringLiteral("1"));
        QCOMPARE(f->E_ODEME_KODU, QStringLiteral("42"));
        QCOMPARE(f->E_ODEMEACIKLAMA, QStringLiteral("30 gün vade"));

        // A second save on the same form shows that the earlier choices are not remembered, and
        // that leaving by cxButton2 puts E_Devam back from 1 to 0.
        QVERIFY(testsupport::withModal([this] { f->cxButton8->click(); },
                                       [](QWidget *w) {
                                           auto *d = qobject_cast<Tefaturaonayfrm *>(w);
                                           QCOMPARE(d->cxComboBox2->currentIndex(), 0);   // presets again
                                           QCOMPARE(d->cxComboBox4->currentIndex(), 0);
                                           QCOMPARE(d->cxLookupComboBox1->currentIndex(), -1);
                                           QCOMPARE(d->cxTextEdit1->text(), QString());
                                           d->cxButton2->click();
                                       }));
        QCOMPARE(f->E_Devam, 0);
    }

    // The payment list that "Tamam" opens when no payment kind is chosen:
    // letters typed there find the kind by its code or its name, and Enter
    // takes it; letters that find none leave the list as it was.
    void paymentKindTypedIntoItsList_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("chosen");
        // The expected value is always the code, even when the letters matched the name: "Na"
        // finds the entry whose code is 10.
        QTest::newRow("a name") << "Na" << "10";
        QTest::newRow("a name in upper case") << "NA" << "10";
        QTest::newRow("a code") << "42" << "42";
        QTest::newRow("nothing found") << "zz" << "";
    }
    // Goes through the real popup with key strokes, since the search belongs to the open list and
    // setCurrentIndex would bypass it.
    void paymentKindTypedIntoItsList()
    {
        QFETCH(QString, typed);
        QFETCH(QString, chosen);
        kit::SqlQuery account(&DataModule1->baglanti1, QStringLiteral("sqlmusteri"),
                              QStringLiteral("Select * from hesapkart Where HESAP_KODU='M1'"));
        account.open();
        f->hesapSecildi(account);
        SalesFixture::addLine({{QStringLiteral("STOKKODU"), QStringLiteral("FR-100")},
                               {QStringLiteral("MIKTAR"), QVariant::fromValue(Money(1))},
                               {QStringLiteral("BIRIMFIYATI"), QVariant::fromValue(Money(100))}});
        MessageRecorder messages(QMessageBox::Yes);
        // Differs from every expected value, the empty one included. If the handler stops early,
        // the "nothing found" row therefore fails instead of passing on an empty string.
        QString taken = QStringLiteral("(the dialog did not open)");
        QVERIFY(testsupport::withModal([this] { f->cxButton8->click(); },
                                       [&](QWidget *w) {
                                           auto *d = qobject_cast<Tefaturaonayfrm *>(w);
                                           QVERIFY(d);
                                           QVERIFY(QTest::qWaitForWindowActive(d));
                                           d->cxButton1->click();
                                           QCOMPARE(messages.last().text, QStringLiteral("Lütfen Ödeme Şeklini Belirtiniz"));
                                           // The list may appear a moment after the click, so it
                                           // is waited for before its widget is fetched.
                                           QTRY_VERIFY(QApplication::activePopupWidget());
                                           QWidget *popup = QApplication::activePopupWidget();
                                           // Keys go to whichever widget inside the popup has the
                                           // focus, or to the popup itself if none has.
                                           QWidget *list = popup->focusWidget() ? popup->focusWidget() : popup;
                                           testsupport::typeText(list, typed, false);
                                           QTest::keyClick(list, Qt::Key_Return);
                                           QTRY_VERIFY(!QApplication::activePopupWidget());
                                           // Read while the dialog still exists. It is then left
                                           // through cxButton2, which is why E_Devam is 0 in every
                                           // row, even when a kind was found.
                                           taken = d->cxLookupComboBox1->currentText();
                                           d->cxButton2->click();
                                       }));
        QCOMPARE(taken, chosen);
        QCOMPARE(f->E_Devam, 0);
    }

    // "Tamam" with a list left empty: a plain message, the dialog stays open
    // on that list and hands back nothing.
    void eInvoiceRefusals_data()
    {
        // The first column is the object name of the list to be emptied, which the test passes to
        // findChild.
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("message");
        QTest::newRow("profile") << "cxComboBox1" << "Lütfen Belge Profilini Belirtiniz";
        QTest::newRow("copy") << "cxComboBox2" << "Lütfen Belge Düzenini Belirtiniz";
        QTest::newRow("type") << "cxComboBox3" << "Lütfen Belge Tipini Belirtiniz";
        QTest::newRow("payment") << "cxLookupComboBox1" << "Lütfen Ödeme Şeklini Belirtiniz";
    }
    void eInvoiceRefusals()
    {
        QFETCH(QString, box);
        // Built directly on the invoice and never run modally, so prepare() has to set the presets
        // itself. As a local object it is destroyed before cleanup closes its parent form.
        Tefaturaonayfrm d(f);
        d.yer = QStringLiteral("satis");
        d.prepare(false);
        // The payment list is the one the presets leave empty. Filling it first makes the list
        // cleared below the only empty one, so each row gets its own message; the payment row
        // simply clears it again.
        d.cxLookupComboBox1->setCurrentIndex(d.cxLookupComboBox1->findText(QStringLiteral("42")));
        auto *empty = d.findChild<QComboBox *>(box);
        QVERIFY(empty);
        empty->setCurrentIndex(-1);
        MessageRecorder messages;
        d.cxButton1->click();
        // A refusal can leave the list dropped down, and an open popup would outlast the check.
        empty->hidePopup();
        QCOMPARE(messages.count(), 1);
        QTEST(messages.last().text, "message");
        QCOMPARE(messages.last().icon, QMessageBox::NoIcon);
        // Besides having no icon, the message must carry a title of its own and not the
        // application's default one.
        QVERIFY(messages.last().title != kit::Msg::defaultTitle());
        QVERIFY(!d.confirmed);
        // Zero is the result of a dialog that was not accepted, so together with the confirmed
        // flag it shows that the refusal handed nothing back.
        QCOMPARE(d.result(), 0);
    }
};

// The moc include after this line is needed because a Q_OBJECT class declared in a .cpp file has
// its meta-object code generated into that .moc file.
ARVELON_DB_TEST_MAIN(TestSalesDialogs)
#include "tst_salesdialogs.moc"
