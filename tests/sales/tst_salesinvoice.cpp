// The sales invoice editor: lines computed as they are typed, the passes over
// every line, withholding, the discount given as an amount, "Yeni", removing
// lines, closing, and the function keys.
#include "data/datamodule1.h"
#include "kit/ui/editors.h"
#include "kit/ui/grid.h"
#include "kit/ui/kayitform.h"
#include "sales/forms/tutariskform.h"
#include "support/salesfixture.h"
#include "support/testdb.h"
#include "support/uitest.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using kit::Money;
using testsupport::MessageRecorder;
using testsupport::SalesFixture;

namespace {

// Expected values come as QString from the data columns and as plain literals in the tests, hence
// two overloads. The literal one reads Latin-1, which is enough for digits, a sign and a decimal
// point.
Money m(const QString &s) { return Money::fromString(s); }
Money m(const char *s) { return Money::fromString(QString::fromLatin1(s)); }

} // namespace

// Drives a real sales invoice form against a test database. Qt Test runs init and cleanup around
// each data row, so every row starts with a newly opened form, while the database and its stock
// cards stay open for the whole run. Tests put values into the line dataset through the fixture or
// type them through the grid, then read the results back from the line and header fields.
class TestSalesInvoice : public QObject {
    Q_OBJECT
    SalesFixture fx;
    // Belongs to the running test: init opens it and cleanup closes it. A test that closes the
    // form itself must set this to null, or cleanup would hand closeForm a freed form.
    Tmavusatisfaturafrm *f = nullptr;

    // Reads the dataset's current line, so a test with several lines calls lines().setRow() before
    // it.
    kit::Field line(const char *n) { return SalesFixture::line(n); }
    kit::Field header(const char *n) { return SalesFixture::header(n); }
    kit::Dataset &lines() { return *DataModule2->faturahafiza; }

    // What the user does in a cell: the grid writes the text and posts it.
    bool typeCell(int row, const char *field, const QString &text)
    {
        // The row is a dataset row. The grid may show it at another place, so it is translated
        // first, and the column is found by field name so that the tests do not depend on column
        // order. The result is what setData returned; a refused computation is seen by its
        // message, not here.
        kit::GridModel *model = f->sfaturagrid->model();
        const QModelIndex idx = model->index(f->sfaturagrid->lineOfDatasetRow(row), model->columnOf(QString::fromLatin1(field)));
        return model->setData(idx, text, Qt::EditRole);
    }
    QString currentCell()
    {
        // Gives the field name under the grid's cursor, so that checks on cursor movement keep
        // working when columns are moved or shown.
        const QModelIndex idx = f->sfaturagrid->view()->currentIndex();
        return f->sfaturagrid->model()->fieldName(idx.column());
    }
    // Sends press and release straight to the widget, without needing window focus. Both events
    // carry the autoRepeat flag, as those of a held key do. The release goes to the same widget,
    // so w must still exist once the press has been handled.
    void keyPress(QWidget *w, int key, bool autoRepeat = false)
    {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, QString(), autoRepeat);
        QCoreApplication::sendEvent(w, &e);
        QKeyEvent r(QEvent::KeyRelease, key, Qt::NoModifier, QString(), autoRepeat);
        QCoreApplication::sendEvent(w, &r);
    }
    // The footer's sums and the header's totals tell the same story.
    void checkFooterAgrees()
    {
        // The grand total is what the buyer pays: the sum of the line totals less the VAT
        // withheld, for example 216 − 18 = 198. Without withholding the second sum has to come out
        // as 0. A QCOMPARE that fails here leaves only this helper; the test is marked failed, but
        // the caller goes on.
        QCOMPARE(f->sfaturagrid->summaryValue(QStringLiteral("SATIRTOPLAMIYTL")).value<Money>()
                     - f->sfaturagrid->summaryValue(QStringLiteral("TEVKIFAT_TUTAR")).value<Money>(),
                 header("GENELTOPLAM").asMoney());
        QCOMPARE(f->sfaturagrid->summaryValue(QStringLiteral("KDVTUTARIYTL")).value<Money>(), header("KDVTUTAR").asMoney());
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(fx.open(), qPrintable(fx.db().lastError()));
        // Later expectations rest on these cards: FR-100 gives 100 plus 20 % VAT = 120, and YG-1
        // gives 10 Dolar × 30 = 300, plus 20 % = 360.
        fx.addCard({"FR-100", "Fren Balatası", "8690000000017", "TL", "100", "20", "120"});
        fx.addCard({"YG-1", "Motor Yağı", "8690000000024", "Dolar", "10", "20"});
        // A code whose rate is 0, needed by the withholding row that expects such a code to be
        // dropped.
        fx.db().exec(QStringLiteral("INSERT INTO tevkifat_tablo (TEVKIFAT_KODU, TEVKIFAT_ADI, TEVKIFAT_YUZDE) "
                                    "VALUES ('T00', 'Oransız', 0)"));
    }
    void cleanupTestCase() { fx.close(); }

    void init()
    {
        // newInvoice writes other rates, so the table is emptied before each test and filled again
        // before the form opens. The form takes its rate from here: 30 for a Dolar line.
        fx.db().exec(QStringLiteral("DELETE FROM kur_tablo"));
        fx.setRates("30", "35");
        fx.setSetting("SATIS_KODU", QStringLiteral("Barkod"));
        f = fx.openForm();
        // When this fails, Qt Test skips the test function, so no test runs with a null form.
        QVERIFY(f);
    }
    void cleanup()
    {
        SalesFixture::closeForm(f);
        f = nullptr;
    }

    // A line's amounts and the totals after its last cell is typed.
    void lineArithmetic_data()
    {
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("dahil");
        QTest::addColumn<QString>("vat");
        QTest::addColumn<QStringList>("discounts");   // ISK1, ISK2
        QTest::addColumn<QString>("quantity");        // typed last
        // unit price in lira, gross, discount, discounted unit price, VAT, line total, undiscounted total
        QTest::addColumn<QStringList>("expected");

        // 10 × 30 = 300 a unit, × 2 = 600 gross, 20 % VAT = 120, total 720. With no discount both
        // totals are the same.
        QTest::newRow("a Dolar line at the opener's rate")
            << "Dolar" << "10" << "" << "20" << QStringList{"0", "0"} << "2"
            << QStringList{"300", "600", "0", "300", "120", "720", "720"};
        // An X in DAHILMI means the price contains its VAT: 120 ÷ 1.20 = 100, and the remaining 20
        // is the VAT.
        QTest::newRow("a VAT-included price is split")
            << "TL" << "120" << "X" << "20" << QStringList{"0", "0"} << "1"
            << QStringList{"100", "100", "0", "100", "20", "120", "120"};
        // The second discount applies to what the first one left: 1000 → 900 → 810, so 190 comes
        // off and not 200. VAT is 20 % of 810 = 162. The undiscounted total is 1000 × 1.20 = 1200.
        QTest::newRow("discounts cascade") << "TL" << "1000" << "" << "20" << QStringList{"10", "10"} << "1"
                                           << QStringList{"1000", "1000", "190", "810", "162", "972", "1200"};
        // With quantity 0 there is nothing to divide by for a discounted unit price, so the 77 put
        // in beforehand has to stay, while the lira unit price is still computed and the amounts
        // become 0.
        QTest::newRow("quantity 0 keeps the discounted unit price")
            << "TL" << "50" << "" << "20" << QStringList{"0", "0"} << "0"
            << QStringList{"50", "0", "0", "77", "0", "0", "0"};
        // Here the 77 is overwritten with 0 as well, unlike in the quantity 0 row: without a
        // currency none of the lira values may survive.
        QTest::newRow("no currency: no lira price until one is chosen")
            << "" << "50" << "" << "20" << QStringList{"0", "0"} << "3"
            << QStringList{"0", "0", "0", "0", "0", "0", "0"};
    }
    void lineArithmetic()
    {
        QFETCH(QString, currency);
        QFETCH(QString, price);
        QFETCH(QString, dahil);
        QFETCH(QString, vat);
        QFETCH(QStringList, discounts);
        QFETCH(QString, quantity);
        QFETCH(QStringList, expected);

        // The line is filled directly, and the quantity then goes in through the grid, so that the
        // form's own reaction to the last cell does the computing. 77 matches no expected result
        // of the arithmetic and shows whether the field was written.
        SalesFixture::addLine({{"PARA_BIRIMI", currency},
                               {"BIRIMFIYATI", QVariant::fromValue(m(price))},
                               {"DAHILMI", dahil},
                               {"KDV", QVariant::fromValue(m(vat))},
                               {"ISK1", QVariant::fromValue(m(discounts[0]))},
                               {"ISK2", QVariant::fromValue(m(discounts[1]))},
                               {"ISKBIRIMFIYATYTL", QVariant::fromValue(m("77"))}});
        QVERIFY(typeCell(0, "MIKTAR", quantity));

        const char *fields[] = {"BIRIMFIYATIYTL", "TOPLAMTUTARYTL", "ISKONTOYTL", "ISKBIRIMFIYATYTL",
                                "KDVTUTARIYTL",   "SATIRTOPLAMIYTL", "ISKSUZ_SATIRTOPLAM"};
        // The field names stand in the same order as the entries of the expected column; a change
        // to one needs the same change to the other.
        for (int i = 0; i < 7; ++i) QCOMPARE(line(fields[i]).asMoney(), m(expected[i]));
        // With one line the header equals that line. TOPLAMTUTAR is the gross before discounts,
        // 1000 in the cascade row, where GENELTOPLAM is 972.
        QCOMPARE(header("GENELTOPLAM").asMoney(), m(expected[5]));
        QCOMPARE(header("TOPLAMTUTAR").asMoney(), m(expected[1]));
        checkFooterAgrees();
        QCOMPARE(f->Label4->text(), QStringLiteral("Kalem Sayısı : 1"));
    }

    void lineThatCannotBeComputed()
    {
        MessageRecorder messages;
        SalesFixture::addLine({{"PARA_BIRIMI", QStringLiteral("TL")},
                               {"BIRIMFIYATI", QVariant::fromValue(m("100"))},
                               {"DAHILMI", QStringLiteral("X")}});
        // A VAT-included price is divided by 1 + KDV ÷ 100, which is 0 for −100, so the price
        // cannot be split. The user gets a message, the cell still accepts the text, and the line
        // must not be left in edit mode.
        QVERIFY(typeCell(0, "KDV", QStringLiteral("-100")));
        QCOMPARE(messages.last().text, QStringLiteral("Birim Fiyat Format Hatası"));
        QVERIFY(!lines().isEditing());
    }

    // "Kur Güncelle" from the third of five lines: every line at the new rate.
    void rateUpdateRecomputesEveryLine()
    {
        for (int i = 1; i <= 5; ++i)
            SalesFixture::addLine({{"PARA_BIRIMI", QStringLiteral("Dolar")},
                                   {"BIRIMFIYATI", QVariant::fromValue(Money(i))},
                                   {"MIKTAR", QVariant::fromValue(Money(1))},
                                   {"KDV", QVariant::fromValue(Money(0))}});
        // Starts in the middle, because a pass that ran on from the current line would miss the
        // first two.
        lines().setRow(2);
        f->cxDBCurrencyEdit1->setText(QStringLiteral("40"));
        f->RzToolbarButton2->click();
        for (int r = 0; r < 5; ++r) {
            lines().setRow(r);
            // Line r has price r + 1, quantity 1 and no VAT, so at rate 40 the totals run 40, 80,
            // 120, 160, 200 and add up to 600.
            QCOMPARE(line("SATIRTOPLAMIYTL").asMoney(), Money(40 * (r + 1)));
        }
        QCOMPARE(header("GENELTOPLAM").asMoney(), Money(600));
        f->RzToolbarButton2->click();
        // The loop above left the cursor on row 4, and another pass must end with it there, so
        // that the user's place in the grid is kept.
        QCOMPARE(lines().row(), 4);
    }

    // "Tevkifatlı" and the line's code, as the user sets them.
    void withholding_data()
    {
        QTest::addColumn<bool>("withLine");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("untick");
        QTest::addColumn<QString>("lineCode");
        QTest::addColumn<QString>("lineAmount");
        QTest::addColumn<QString>("withheld");
        QTest::addColumn<QString>("grandTotal");

        // 180 plus 20 % VAT = 216. The VAT is 36, and half of it, 18, is withheld, which leaves
        // 198 to pay.
        QTest::newRow("on, a 50 % code") << true << "604" << false << "604" << "18" << "18" << "198";
        // Unticking clears the code and the withheld amount from the line, so the total goes back
        // to the full 216.
        QTest::newRow("on, then off") << true << "604" << true << "" << "0" << "0" << "216";
        // The expected line code is empty: a code with a rate of 0 is not kept in the line.
        QTest::newRow("a 0 % code withholds nothing") << true << "T00" << false << "" << "0" << "0" << "216";
        QTest::newRow("no lines") << false << "" << false << "" << "0" << "0" << "0";
    }
    void withholding()
    {
        QFETCH(bool, withLine);
        QFETCH(QString, code);
        QFETCH(bool, untick);
        if (withLine) {
            SalesFixture::addLine({{"PARA_BIRIMI", QStringLiteral("TL")},
                                   {"BIRIMFIYATI", QVariant::fromValue(m("180"))},
                                   {"KDV", QVariant::fromValue(Money(20))}});
            QVERIFY(typeCell(0, "MIKTAR", QStringLiteral("1")));
        }
        QVERIFY(!f->sfaturagrid->columns().contains(QStringLiteral("TEVKIFAT_KODU")));
        f->cxDBCheckBox1->click();
        QVERIFY(f->sfaturagrid->isColumnVisible(QStringLiteral("TEVKIFAT_KODU")));
        // The code is typed after the tick because the column is not in the grid before it.
        if (!code.isEmpty()) QVERIFY(typeCell(0, "TEVKIFAT_KODU", code));
        if (untick) f->cxDBCheckBox1->click();

        // Without lines, the passes started by the check box must not leave an empty line behind.
        QCOMPARE(lines().recordCount(), withLine ? 1 : 0);
        QFETCH(QString, lineAmount);
        QFETCH(QString, withheld);
        QFETCH(QString, grandTotal);
        if (withLine) {
            QTEST(line("TEVKIFAT_KODU").asString(), "lineCode");
            QCOMPARE(line("TEVKIFAT_TUTAR").asMoney(), m(lineAmount));
        }
        QCOMPARE(header("TEVKIFATKDVTUTAR").asMoney(), m(withheld));
        QCOMPARE(header("GENELTOPLAM").asMoney(), m(grandTotal));
        // The withholding columns follow the check box, whether or not there are lines.
        QCOMPARE(f->sfaturagrid->columns().contains(QStringLiteral("TEVKIFAT_TUTAR")), !untick);
        if (withLine) checkFooterAgrees();
    }

    // "Tutar İskonto" on the open invoice: the amount comes off the grand total.
    void amountDiscount()
    {
        MessageRecorder messages;
        for (const char *price : {"400", "600"})
            SalesFixture::addLine({{"PARA_BIRIMI", QStringLiteral("TL")},
                                   {"BIRIMFIYATI", QVariant::fromValue(m(price))},
                                   {"MIKTAR", QVariant::fromValue(Money(1))},
                                   {"KDV", QVariant::fromValue(Money(18))}});
        // The fixture's lines bypass the grid, so this button's pass over the lines gives the
        // header its totals: (400 + 600) × 1.18 = 1180.
        f->RzToolbarButton2->click();
        QCOMPARE(header("GENELTOPLAM").asMoney(), Money(1180));

        // The click does not return while the dialog is open, so the second lambda works on the
        // dialog from inside that call. A refused amount leaves the dialog open; cxButton2 then
        // has to close it or the test would hang.
        auto discount = [this](const QString &amount, bool closes) {
            return testsupport::withModal([this] { f->RzToolbarButton6->click(); },
                                          [&](QWidget *w) {
                                              auto *d = qobject_cast<Ttutariskfrm *>(w);
                                              QVERIFY(d);
                                              d->cxCurrencyEdit1->setText(amount);
                                              d->cxButton1->click();
                                              QCOMPARE(d->isVisible(), !closes);
                                              if (!closes) d->cxButton2->click();
                                          });
        };
        // 118 is 10 % of 1180. The percentage is written to the header and as the first discount
        // of both lines.
        QVERIFY(discount(QStringLiteral("118"), true));
        QCOMPARE(header("ISKYUZDE").asMoney(), Money(10));
        for (int r = 0; r < 2; ++r) {
            lines().setRow(r);
            QCOMPARE(line("ISK1").asMoney(), Money(10));
        }
        QCOMPARE(header("GENELTOPLAM").asMoney(), Money(1062));

        // The amount comes off the discounted 1062, and the new percentage replaces the 10 %
        // instead of being added to it: 1 − 1000 ÷ 1180 is about 15.25424 %. As that is a rounded
        // figure, the total is compared at two decimals.
        QVERIFY(discount(QStringLiteral("62"), true));
        QCOMPARE(header("GENELTOPLAM").asMoney().rounded(2), Money(1000));
        checkFooterAgrees();

        QVERIFY(messages.isEmpty());
        // A refusal must change nothing, so the total is still 1000 afterwards.
        QVERIFY(discount(QStringLiteral("2000"), false));
        QCOMPARE(messages.last().text, QStringLiteral("İskonto tutarı fatura toplamından büyük olamaz."));
        QCOMPARE(header("GENELTOPLAM").asMoney().rounded(2), Money(1000));

        f->cxButton3->click();   // no lines: a total of 0
        // 10 is also more than the total of 0, but the message about having nothing to discount
        // comes first.
        QVERIFY(discount(QStringLiteral("10"), false));
        QCOMPARE(messages.last().text, QStringLiteral("İskonto uygulanacak bir tutar yok."));
        QCOMPARE(header("ISKYUZDE").asMoney(), Money());
    }

    // "Yeni" starts over with nothing of the invoice before and today's rates.
    void newInvoice()
    {
        SalesFixture::addLine({{"STOKKODU", QStringLiteral("FR-100")}});
        // Puts a recognisable value in each field that could carry over from the invoice before.
        f->kasakodu = f->bankakodu = f->SERVISNO = f->PERAKENDE_REFNO = f->E_ID = f->t_odeme = QStringLiteral("x");
        f->t_kasatutar = Money(5);
        f->servis = QStringLiteral("1");
        // Changes the rates after the form has opened, so that 32 in the header proves "Yeni" read
        // them again instead of keeping 30.
        fx.setRates("32", "36");
        f->cxButton3->click();

        for (const QString &s : {f->kasakodu, f->bankakodu, f->SERVISNO, f->PERAKENDE_REFNO, f->E_ID, f->t_odeme})
            QVERIFY(s.isEmpty());
        QCOMPARE(f->t_kasatutar, Money());
        // Goes back to "0", not to empty, so it is checked apart from the fields above.
        QCOMPARE(f->servis, QStringLiteral("0"));
        QCOMPARE(f->kayitdurum, QStringLiteral("Yeni"));
        QCOMPARE(lines().recordCount(), 0);
        QCOMPARE(header("DOLAR_KUR").asMoney(), Money(32));
        QCOMPARE(header("ODEME").asString(), QStringLiteral("Açık Fatura"));
        QVERIFY(!f->RzToolbarButton4->isEnabled());

        SalesFixture::addLine({{"PARA_BIRIMI", QStringLiteral("Dolar")},
                               {"BIRIMFIYATI", QVariant::fromValue(Money(10))},
                               {"KDV", QVariant::fromValue(Money(0))}});
        // A new Dolar line must use the new rate too: 10 × 32 = 320.
        QVERIFY(typeCell(0, "MIKTAR", QStringLiteral("1")));
        QCOMPARE(header("GENELTOPLAM").asMoney(), Money(320));
    }

    void removingLines()
    {
        SalesFixture::addLine({{"PARA_BIRIMI", QStringLiteral("TL")},
                               {"BIRIMFIYATI", QVariant::fromValue(Money(100))},
                               {"KDV", QVariant::fromValue(Money(20))}});
        QVERIFY(typeCell(0, "MIKTAR", QStringLiteral("1")));
        QVERIFY(f->RzToolbarButton4->isEnabled());
        // Withholding is switched on first, so that removing the last line has to bring the
        // withheld total to 0 along with the others.
        f->cxDBCheckBox1->click();
        f->RzToolbarButton4->click();
        QCOMPARE(lines().recordCount(), 0);
        for (const char *t : {"TOPLAMTUTAR", "ISKTUTAR", "KDVTUTAR", "GENELTOPLAM", "TEVKIFATKDVTUTAR"})
            QCOMPARE(header(t).asMoney(), Money());
        // The remove button is enabled while there are lines and goes off with the last one.
        QVERIFY(!f->RzToolbarButton4->isEnabled());
        QCOMPARE(f->Label4->text(), QStringLiteral("Kalem Sayısı : 0"));
        QCOMPARE(Tkayitfrm::instance()->textLabel->text(), QStringLiteral("KAYIT TAMAMLANDI"));
    }

    void closingAnUnsavedInvoice()
    {
        // The inner block lets the first recorder go before the second is made, so the count
        // checked later covers only the second attempt to close.
        SalesFixture::addLine({{"STOKKODU", QStringLiteral("FR-100")}});
        {
            MessageRecorder messages;
            messages.answerNext(QMessageBox::No);
            f->cxButton11->click();
            QCOMPARE(messages.last().text, QStringLiteral("Faturanız Kaydedilmedi.\rÇıkmak İstediğinize Eminmisiniz?"));
            QCOMPARE(messages.last().title, QStringLiteral("UYARI"));
            // With No as the default button, pressing Enter without reading keeps the invoice.
            QCOMPARE(messages.last().defaultButton, QMessageBox::No);
            QVERIFY(f->isVisible());
            QCOMPARE(lines().recordCount(), 1);
        }
        // A QPointer turns null when its object is destroyed, which makes the freeing visible
        // without touching the form.
        QPointer<Tmavusatisfaturafrm> form(f);
        MessageRecorder messages(QMessageBox::Yes);
        // Escape takes the same way out as the close button. keyPress still sends the release to
        // an editor of the form, so the form may be freed only after that; processEvents lets a
        // pending deletion run.
        keyPress(f->cxDBButtonEdit1, Qt::Key_Escape);
        QCoreApplication::processEvents();
        // Exactly one question: closing must not ask again on its way out.
        QCOMPARE(messages.count(), 1);
        QVERIFY(!form);   // freed when closed
        f = nullptr;
    }

    // A key acts once per press, and not while a window of its own is on top.
    void functionKeys()
    {
        for (int i = 0; i < 3; ++i) SalesFixture::addLine({{"STOKKODU", QStringLiteral("FR-100")}});
        // The fixture adds lines without the form, so the form recomputes before the keys are
        // tried.
        f->hesapla();
        QWidget *focus = f->cxDBButtonEdit1;
        keyPress(focus, Qt::Key_F7);
        QCOMPARE(lines().recordCount(), 2);
        // A held F7 would otherwise remove line after line; the repeat must leave both.
        keyPress(focus, Qt::Key_F7, true);
        QCOMPARE(lines().recordCount(), 2);
        QVERIFY(testsupport::withModal(
            [this] {
                // The dialog is a child of the invoice form. F7 and F6 sent to it must neither
                // remove nor add a line, and it has to be closed inside the lambda, since exec()
                // returns only then.
                QDialog child(f);
                child.exec();
            },
            [this](QWidget *child) {
                keyPress(child, Qt::Key_F7);
                keyPress(child, Qt::Key_F6);
                QCOMPARE(lines().recordCount(), 2);
                testsupport::closeWindow(child);
            }));
        // The last line names an item, so F6 adds a new one and puts the cursor in the barcode
        // cell, as the SATIS_KODU setting from init asks.
        keyPress(focus, Qt::Key_F6);
        QCOMPARE(lines().recordCount(), 3);
        QCOMPARE(currentCell(), QStringLiteral("BARKOD"));
        // Enter in the lines goes to the next cell.
        keyPress(f->sfaturagrid->view(), Qt::Key_Return);
        QCOMPARE(currentCell(), QStringLiteral("MARKA"));
    }

    // With SATIS_KODU "Barkod": a scanned barcode fills its line and the next
    // line waits for the next one.
    void barcodeFillsLineAndStartsNext()
    {
        f->RzToolbarButton3->click();
        QCOMPARE(currentCell(), QStringLiteral("BARKOD"));
        QVERIFY(typeCell(0, "BARKOD", QStringLiteral("8690000000017")));
        // The next line is expected once the event loop has run; the wait of 0 ms gives pending
        // events that chance.
        QTest::qWait(0);
        QCOMPARE(lines().recordCount(), 2);
        lines().setRow(0);
        QCOMPARE(line("STOKKODU").asString(), QStringLiteral("FR-100"));
        // The card brought its price, VAT rate and a quantity of 1: 100 + 20 = 120.
        QCOMPARE(line("SATIRTOPLAMIYTL").asMoney(), Money(120));
        QCOMPARE(header("GENELTOPLAM").asMoney(), Money(120));
        lines().setRow(1);
        QVERIFY(line("STOKKODU").asString().isEmpty());
        QTest::qWait(0);
        QCOMPARE(currentCell(), QStringLiteral("STOKCINSI"));
        // F6 goes to the waiting line instead of adding another.
        f->RzToolbarButton3->click();
        QCOMPARE(lines().recordCount(), 2);

        // A code typed in another letter case: the card's line, then its unit.
        QVERIFY(typeCell(1, "STOKKODU", QStringLiteral("yg-1")));
        // The line takes the card's own spelling of the code. 10 Dolar × 30 plus 20 % = 360, and
        // with the first line the invoice comes to 480.
        QTest::qWait(0);
        QCOMPARE(line("STOKKODU").asString(), QStringLiteral("YG-1"));
        QCOMPARE(line("SATIRTOPLAMIYTL").asMoney(), Money(360));
        QCOMPARE(header("GENELTOPLAM").asMoney(), Money(480));
        QCOMPARE(currentCell(), QStringLiteral("BIRIMI"));
        checkFooterAgrees();
    }
};

// The .moc include below is needed because the Q_OBJECT class is defined in a .cpp file.
ARVELON_DB_TEST_MAIN(TestSalesInvoice)
#include "tst_salesinvoice.moc"
