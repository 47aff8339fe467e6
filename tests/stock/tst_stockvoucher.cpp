// The stock movement voucher: each voucher is one "Stok Hareketi" row under a
// number of its series, and the item's stored totals follow the journal right
// after it (below zero too); a quantity not above zero writes nothing and uses
// no number; a rewrite replaces the row under the same number; a failure
// leaves nothing; the voucher opened on a stock card shows the new totals on
// the card.
#include "data/datamodule1.h"
#include "data/numberseries.h"
#include "data/session.h"
#include "kit/db/connection.h"
#include "kit/db/dberror.h"
#include "kit/db/memtable.h"
#include "kit/text/money.h"
#include "kit/ui/savenotice.h"
#include "stock/forms/stkhareketform.h"
#include "stock/forms/stokform.h"
#include "stock/stockcard.h"
#include "stock/stockledger.h"
#include "stock/stockvoucher.h"
#include "support/datamodule1fixture.h"
#include "support/testdb.h"
#include "support/uitest.h"

#include <QApplication>
#include <QPointer>
#include <QSqlQuery>
#include <QTest>

using kit::Money;
using testsupport::MessageRecorder;
using testsupport::typeText;
using testsupport::withModal;

namespace {

// Takes the decimal as text with a point, so M("0.125") is built from its digits and not from a
// binary double.
Money M(const char *text) { return Money::fromString(QString::fromLatin1(text)); }

// "+10" in, "-4" out.
struct Step {
    // The direction lives here alone; qty holds the size without its sign, the same split as
    // incoming and quantity in VoucherInput.
    bool in;
    Money qty;
};
// Splits on blanks and drops the first character of every piece, so each needs its sign: "+10 -4"
// gives {in, 10} and {out, 4}. What does not start with "+" counts as out, and an unsigned "45"
// would be read as 5 out.
QList<Step> steps(const QString &text)
{
    QList<Step> out;
    for (const QString &s : text.split(u' ', Qt::SkipEmptyParts))
        out << Step{s.startsWith(u'+'), Money::fromString(QStringView(s).mid(1))};
    return out;
}

} // namespace

// Lets the totals travel as a column of test data through addColumn and QFETCH. It has to stand at
// global scope and ahead of the class that uses the type.
Q_DECLARE_METATYPE(stock::StockTotals)

class TestStockVoucher : public QObject {
    Q_OBJECT
    testsupport::DataModule1Fixture dataModule;
    // The connection belongs to the fixture, so this is for use between initTestCase and
    // cleanupTestCase.
    kit::Connection &db() { return dataModule.db(); }
    // What the vouchers saved straight through the service are signed with;
    // balanceAfterEachVoucher looks for these three values in KULLANICI_ADI, HOST and IP.
    const stock::Workstation ws{QStringLiteral("mehmet"), QStringLiteral("DEPO-PC"), QStringLiteral("10.0.0.9")};

    // Both arguments are put into the SQL as they stand, so they must be literals of the test. The
    // default condition holds for every row and keeps the WHERE valid when no filter is wanted.
    int count(const QString &table, const QString &where = QStringLiteral("1=1"))
    {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where)).toInt();
    }
    // The counter behind the voucher numbers. init() does not set it back, so the tests compare it
    // with a value read earlier in the same test and not with a fixed number.
    qint64 voucherCounter() { return db().scalar(QStringLiteral("SELECT STKHARREFNO FROM parametreler")).toLongLong(); }

    // The card's STOKREFNO is derived from the code, "YF-1" giving "STK-YF-1". The other values
    // are fixed because balanceAfterEachVoucher expects to find them copied into the journal row;
    // a change here has to be made there too.
    void addCard(const QString &code)
    {
        db().exec(QStringLiteral("INSERT INTO stok (STOK_KODU, STOKREFNO, STOK_ADI, ISLEM_KODU, BIRIMI, MARKA, MODEL, "
                                 "SERI_NO, OZELKOD1, BARKOD, KDV) VALUES (:K, :R, 'Yağ filtresi', 'YP', 'Adet', 'Fiat', "
                                 "'Doblo', 'SN-1', 'Ö1', '8690000000005', '20')"),
                  {code, QStringLiteral("STK-") + code});
    }
    // A complete voucher of which only the card, the direction and the quantity vary. Date, staff
    // and note are constants that the tests read back from the journal and from the reopened form.
    stock::VoucherInput input(const QString &code, bool in, Money qty)
    {
        stock::VoucherInput v;
        v.date = QDate(2026, 3, 14);
        v.staff = QStringLiteral("Usta Şevket");
        v.note = QStringLiteral("Sayım farkı");
        v.quantity = qty;
        v.incoming = in;
        // The result is dereferenced unchecked, so the card must already be in stok. The item is
        // read anew on every call, after whatever earlier vouchers did to the card.
        v.item = *stock::StockVouchers(db()).itemOfCard(code);
        return v;
    }
    // The totals kept for the card, as opposed to journalTotals, which the tests use as the second
    // opinion on them.
    stock::StockTotals stored(const QString &code) { return stock::StockLedger(db()).storedTotals(code); }

private slots:
    void initTestCase()
    {
        QVERIFY2(dataModule.open(), qPrintable(dataModule.db().lastError()));
        // Set before any test saves through a form, so that the notice has no display time to sit
        // out.
        kit::SaveNotice::setDurationMs(0);
        // The forms are handed no workstation by these tests. voucherFromStockCard expects this
        // name in the KULLANICI_ADI of the row its form saves.
        session().userName = QStringLiteral("mehmet");
    }
    void cleanupTestCase()
    {
        dataModule.close();
    }
    // Qt Test runs this before every test function and again before every data row, so each case
    // starts with a journal without rows and the single card YF-1.
    void init()
    {
        db().exec(QStringLiteral("DELETE FROM stok"));
        db().exec(QStringLiteral("DELETE FROM stok_hareket"));
        addCard(QStringLiteral("YF-1"));
    }

    // The totals are given as incoming, outgoing, balance, and the balance is the first less the
    // second.
    void balanceAfterEachVoucher_data()
    {
        QTest::addColumn<QString>("vouchers");
        QTest::addColumn<stock::StockTotals>("totals");
        QTest::newRow("in") << QStringLiteral("+10") << stock::StockTotals{10, 0, 10};
        QTest::newRow("in and out") << QStringLiteral("+10 -4") << stock::StockTotals{10, 4, 6};
        // Stock may go negative: 2 in and 5 out must be stored as -3, neither refused nor stopped
        // at zero.
        QTest::newRow("out below zero") << QStringLiteral("+2 -5") << stock::StockTotals{2, 5, -3};
        QTest::newRow("only out") << QStringLiteral("-1.5") << stock::StockTotals{0, M("1.5"), M("-1.5")};
        // 0.25 + 0.5 = 0.75 in, less 0.125 out, leaves 0.625. The service takes the third decimal
        // here, while the form's editor refuses more than two.
        QTest::newRow("fractions") << QStringLiteral("+0.25 +0.5 -0.125") << stock::StockTotals{M("0.75"), M("0.125"), M("0.625")};
    }
    // Saves the steps one after the other and checks the number and totals after each, then reads
    // the whole journal back to compare every row with the step it came from.
    void balanceAfterEachVoucher()
    {
        QFETCH(QString, vouchers);
        QFETCH(stock::StockTotals, totals);
        stock::StockVouchers service(db());
        const qint64 before = voucherCounter();
        QStringList numbers;
        stock::StockTotals last;
        for (const Step &s : steps(vouchers)) {
            // Asked before the save, since the save moves the series on. Proposing uses up
            // nothing: the counter check after the loop allows exactly one number for each
            // voucher.
            const QString expected = data::proposeNumber(db(), data::Series::StokHareket);
            const auto saved = service.save(input(QStringLiteral("YF-1"), s.in, s.qty), ws);
            QCOMPARE(saved.number, expected);
            // The totals stored right after each voucher are the journal's.
            QCOMPARE(saved.totals, stored(QStringLiteral("YF-1")));
            // Three answers have to agree: what save returned, what is stored for the card and
            // what the journal adds up to. Checking after every step also catches a wrong total
            // that a later voucher would put right.
            QCOMPARE(saved.totals, stock::StockLedger(db()).journalTotals(QStringLiteral("YF-1")));
            numbers << saved.number;
            last = saved.totals;
        }
        QCOMPARE(last, totals);
        QCOMPARE(voucherCounter(), before + numbers.size());
        // Besides catching missing or doubled rows, this keeps numbers[i] and expected[i] within
        // bounds in the loop below, which runs for as long as the query gives rows.
        QCOMPARE(count(QStringLiteral("stok_hareket")), numbers.size());

        // Sorted by SN so that row i belongs to the i-th voucher saved. The checks below address
        // the columns by position, so a column added in the middle shifts all the indexes after
        // it.
        QSqlQuery q = db().exec(QStringLiteral("SELECT REFNO, ISLEM, GC, STOKREFNO, STOK_KODU, STOK_ADI, PERSONELADI, "
                                               "KULLANICI_ADI, HOST, IP, ACIKLAMA, TARIH, BIRIMI, MARKA, MODEL, SERI_NO, "
                                               "OZELKOD1, BARKOD, ISLEM_KODU, SAYIM, HESAP_KODU FROM stok_hareket ORDER BY SN"));
        const QList<Step> expected = steps(vouchers);
        for (int i = 0; q.next(); ++i) {
            QCOMPARE(q.value(0).toString(), numbers[i]);
            QCOMPARE(q.value(1).toString(), QStringLiteral("Stok Hareketi"));
            QCOMPARE(q.value(2).toString(), expected[i].in ? QStringLiteral("Giriş") : QStringLiteral("Çıkış"));
            // From here on the item's columns must hold the card's own data, which came in through
            // itemOfCard and not from values typed for the voucher.
            QCOMPARE(q.value(3).toString(), QStringLiteral("STK-YF-1"));
            QCOMPARE(q.value(4).toString(), QStringLiteral("YF-1"));
            QCOMPARE(q.value(5).toString(), QStringLiteral("Yağ filtresi"));
            QCOMPARE(q.value(6).toString(), QStringLiteral("Usta Şevket"));
            QCOMPARE(q.value(7).toString(), QStringLiteral("mehmet"));
            QCOMPARE(q.value(8).toString(), QStringLiteral("DEPO-PC"));
            QCOMPARE(q.value(9).toString(), QStringLiteral("10.0.0.9"));
            QCOMPARE(q.value(10).toString(), QStringLiteral("Sayım farkı"));
            QCOMPARE(q.value(11).toDate(), QDate(2026, 3, 14));
            QCOMPARE(q.value(12).toString(), QStringLiteral("Adet"));
            QCOMPARE(q.value(13).toString(), QStringLiteral("Fiat"));
            QCOMPARE(q.value(14).toString(), QStringLiteral("Doblo"));
            QCOMPARE(q.value(15).toString(), QStringLiteral("SN-1"));
            QCOMPARE(q.value(16).toString(), QStringLiteral("Ö1"));
            QCOMPARE(q.value(17).toString(), QStringLiteral("8690000000005"));
            QCOMPARE(q.value(18).toString(), QStringLiteral("YP"));
            // SAYIM is text, not a boolean. "false" marks a row that no count has superseded;
            // countedCardKeepsItsCount shows that rows with "true" are left out of the totals.
            QCOMPARE(q.value(19).toString(), QStringLiteral("false"));
            // QString treats null and empty as equal, so both a NULL and an empty HESAP_KODU pass.
            QCOMPARE(q.value(20).toString(), QString());
        }
    }

    // Rewriting a voucher replaces its row under the same number and
    // recomputes the card.
    void rewriteReplacesTheRow()
    {
        stock::StockVouchers service(db());
        const auto first = service.save(input(QStringLiteral("YF-1"), true, 10), ws);
        QCOMPARE(first.totals, (stock::StockTotals{10, 0, 10}));
        // Read after the first save, so that the later comparison shows the rewrite alone and
        // proves it took no new number.
        const qint64 before = voucherCounter();
        // This local hides the stored() helper for the rest of the function.
        const auto stored = service.read(first.number);
        QVERIFY(stored);
        QCOMPARE(stored->input.quantity, Money(10));
        QVERIFY(stored->input.incoming);
        // The item's quantity on hand already includes the voucher being read: its own 10 are in
        // it.
        QCOMPARE(stored->input.item.onHand, Money(10));
        stock::VoucherInput changed = stored->input;
        changed.incoming = false;
        changed.quantity = 4;
        // Passing the number is what makes this a rewrite; without it, save gives the voucher the
        // next number of the series.
        const auto again = service.save(changed, ws, first.number);
        QCOMPARE(again.number, first.number);
        // The old row must be gone from the sums. Had 4 out been added beside the 10 in, the
        // totals would be 10, 4, 6 and not 0, 4, -4.
        QCOMPARE(again.totals, (stock::StockTotals{0, 4, -4}));
        QCOMPARE(voucherCounter(), before);
        QCOMPARE(count(QStringLiteral("stok_hareket")), 1);
        QCOMPARE(count(QStringLiteral("stok_hareket"), QStringLiteral("GC = 'Çıkış' AND MIKTAR = 4")), 1);
    }

    // Movements a stock count superseded stay out of the balance.
    void countedCardKeepsItsCount()
    {
        // Written past the service, so nothing has recomputed the card yet; the save below has to
        // do it from these rows. The first two are marked as superseded, the third is the count
        // itself.
        db().exec(QStringLiteral("INSERT INTO stok_hareket (STOK_KODU, GC, ISLEM, MIKTAR, REFNO, SAYIM) VALUES "
                                 "('YF-1', 'Giriş', 'Stok Hareketi', 10, 'SHR-A', 'true'), "
                                 "('YF-1', 'Çıkış', 'Stok Hareketi', 4, 'SHR-B', 'true'), "
                                 "('YF-1', 'Giriş', 'Sayım', 7, 'YF-1', 'false')"));
        const auto saved = stock::StockVouchers(db()).save(input(QStringLiteral("YF-1"), false, 2), ws);
        // The count's 7 in and the new 2 out leave 5. With the superseded 10 in and 4 out added,
        // it would come to 17, 6 and 11.
        QCOMPARE(saved.totals, (stock::StockTotals{7, 2, 5}));
    }

    // Text that gives no quantity above zero gets the general request for one; a number that is
    // readable but too precise or too large gets a message that quotes it and names the limit.
    void quantityRefused_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        const QString ask = QStringLiteral("Lütfen Miktar Yazınız");
        QTest::newRow("zero") << QStringLiteral("0") << ask;
        QTest::newRow("negative") << QStringLiteral("-3") << ask;
        QTest::newRow("empty") << QString() << ask;
        QTest::newRow("not a number") << QStringLiteral("beş") << ask;
        // The whole text is the quantity, or there is none.
        QTest::newRow("2x") << QStringLiteral("2x") << ask;
        QTest::newRow("3 adet") << QStringLiteral("3 adet") << ask;
        // A general number parser would read this as 1000; here an exponent is no quantity.
        QTest::newRow("exponent") << QStringLiteral("1e3") << ask;
        QTest::newRow("two decimal points") << QStringLiteral("1.2.3") << ask;
        // The quantity shows two decimals: "1,2345" would be stored as typed and shown cut.
        QTest::newRow("more decimals than shown")
            << QStringLiteral("1,2345")
            << QStringLiteral("Miktar alanına yazılan \"1,2345\" çok fazla ondalık basamaklı: en çok 2 ondalık basamak olabilir.");
        // The points are grouping, so this is ten trillion, above the limit that the message
        // names. It is refused for its own size; balanceBeyondMoneyIsRefused covers the case where
        // only the sum is too large.
        QTest::newRow("more than the column holds")
            << QStringLiteral("10.000.000.000.000")
            << QStringLiteral("Miktar alanına yazılan \"10.000.000.000.000\" çok büyük: en çok 9.223.372.036.854,7758 olabilir.");
    }
    void quantityRefused()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        const qint64 before = voucherCounter();
        MessageRecorder messages;
        QPointer<Tstkhareketfrm> v = Tstkhareketfrm::createForCard(QStringLiteral("YF-1"));
        QVERIFY(v);
        v->cxCalcEdit1->setText(typed);
        // Calls the button's handler directly, so the form needs neither to be shown nor to have
        // the focus.
        v->RzBitBtn1Click();
        // Compares the whole list, so a second message after the first would fail as well.
        QCOMPARE(messages.texts(), QStringList{message});
        QCOMPARE(count(QStringLiteral("stok_hareket")), 0);
        QCOMPARE(voucherCounter(), before);
        // The QPointer becomes null once the form is destroyed, as happens after a successful
        // save. A refusal leaves the form alive, and the test then has to delete it itself.
        QVERIFY(v);   // stays open
        delete v.data();
        // The service refuses it too.
        QVERIFY_THROWS_EXCEPTION(stock::VoucherRefused,
                                 stock::StockVouchers(db()).save(input(QStringLiteral("YF-1"), true, Money()), ws));
    }

    // Turkish decimals and grouping as the user types them.
    void quantityTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<Money>("quantity");
        QTest::newRow("comma decimal") << QStringLiteral("1,5") << M("1.5");
        // A single point is read as the decimal sign, whereas in "1.000,50" the comma is the
        // decimal sign and the point only groups.
        QTest::newRow("lone point decimal") << QStringLiteral("1.5") << M("1.5");
        QTest::newRow("grouped") << QStringLiteral("1.000,50") << M("1000.5");
        QTest::newRow("blanks around") << QStringLiteral(" 7 ") << Money(7);
    }
    void quantityTyped()
    {
        QFETCH(QString, typed);
        QFETCH(Money, quantity);
        MessageRecorder messages;
        QPointer<Tstkhareketfrm> v = Tstkhareketfrm::createForCard(QStringLiteral("YF-1"));
        QVERIFY(v);
        v->cxCalcEdit1->setText(typed);
        v->RzBitBtn1Click();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'|')));
        // The direction is left as the form offers it, which is incoming, so the typed quantity
        // shows up as both the incoming total and the balance.
        QCOMPARE(stored(QStringLiteral("YF-1")), (stock::StockTotals{quantity, 0, quantity}));
        // The form is not gone the moment the handler returns, so the check keeps the event loop
        // turning until the pointer is cleared.
        QTRY_VERIFY(v.isNull());
    }

    // A balance Money cannot hold is refused with the save that would make it,
    // instead of being stored and then read (and shown) as something else.
    void balanceBeyondMoneyIsRefused()
    {
        // Fits on its own, but twice this amount is 18 trillion, beyond the limit of about 9.22
        // trillion quoted in quantityRefused_data.
        const Money nineTrillion = Money::fromInt(9'000'000'000'000);
        stock::StockVouchers(db()).save(input(QStringLiteral("YF-1"), true, nineTrillion), ws);
        const qint64 before = voucherCounter();
        MessageRecorder messages;
        QPointer<Tstkhareketfrm> v = Tstkhareketfrm::createForCard(QStringLiteral("YF-1"));
        QVERIFY(v);
        QCOMPARE(v->cxTextEdit9->text(), QStringLiteral("9.000.000.000.000,00"));
        // A valid quantity by itself, so the refusal must come from adding it to the 9 trillion
        // already there and not from the check on the editor.
        v->cxCalcEdit1->setText(QStringLiteral("9.000.000.000.000"));
        v->RzBitBtn1Click();
        QCOMPARE(messages.count(), 1);
        // "Taşma", naming the card whose total it would be.
        QVERIFY2(messages.last().text.startsWith(QStringLiteral("Taşma (Stok Kartı: YF-1)")), qPrintable(messages.last().text));
        QVERIFY(v);
        delete v.data();
        // The overflow shows only when the totals are worked out, so number, row and card are all
        // checked to be as the first voucher left them.
        QCOMPARE(voucherCounter(), before);
        QCOMPARE(count(QStringLiteral("stok_hareket")), 1);
        QCOMPARE(stored(QStringLiteral("YF-1")), (stock::StockTotals{nineTrillion, 0, nineTrillion}));
    }

    // A statement that fails half-way leaves no row, no raised counter and
    // the card's totals as they were.
    void failureLeavesNothing()
    {
        // Gives the card totals other than zero, so that "unchanged" can be told apart from
        // "cleared" afterwards.
        stock::StockVouchers(db()).save(input(QStringLiteral("YF-1"), true, 3), ws);
        const qint64 before = voucherCounter();
        stock::VoucherInput bad = input(QStringLiteral("YF-1"), true, 5);
        // The quantity is valid, so the voucher passes the service's own check and fails only in
        // the database. That is why a DbError is expected here and not VoucherRefused.
        bad.item.unit = QString(300, u'x');   // longer than the column: the server refuses the row
        QVERIFY_THROWS_EXCEPTION(kit::DbError, stock::StockVouchers(db()).save(bad, ws));
        QCOMPARE(voucherCounter(), before);
        QCOMPARE(count(QStringLiteral("stok_hareket")), 1);
        QCOMPARE(stored(QStringLiteral("YF-1")), (stock::StockTotals{3, 0, 3}));
    }

    // Opened from the stock card ("Stok Hareket Fişi [F5]"): the voucher
    // starts with the card's item, and its save puts the new totals into the
    // card at once.
    void voucherFromStockCard()
    {
        MessageRecorder messages;
        QPointer<Tstokfrm> card = Tstokfrm::createExisting(QStringLiteral("YF-1"));
        QVERIFY(card);
        // The open card window does not know of these 2 and still holds zero totals, which is what
        // makes the final comparison telling.
        stock::StockVouchers(db()).save(input(QStringLiteral("YF-1"), true, 2), ws);   // elsewhere, after the card was read
        QVERIFY(card->RzBitBtn3->isEnabled());
        // The click does not return while the dialog is open, so the second function does the work
        // inside it. A failed QVERIFY or QCOMPARE there leaves only that function, not the test.
        const bool ok = withModal([&] { card->RzBitBtn3->click(); },
                                  [&](QWidget *w) {
                                      auto *v = qobject_cast<Tstkhareketfrm *>(w);
                                      QVERIFY(v);
                                      // "Stok" and "Yeni" stand for a new voucher opened from a
                                      // card; reopenedVoucherShowsTheRow expects "Hareket" and
                                      // "Eski" for a stored one.
                                      QCOMPARE(v->formdurum, QStringLiteral("Stok"));
                                      QCOMPARE(v->kayitdurum, QStringLiteral("Yeni"));
                                      QCOMPARE(v->cxTextEdit3->text(), QStringLiteral("YF-1"));
                                      QCOMPARE(v->cxTextEdit5->text(), QStringLiteral("Yağ filtresi"));
                                      QCOMPARE(v->cxTextEdit8->text(), QStringLiteral("Adet"));
                                      // The balance comes from the card window as it was loaded,
                                      // hence zero although 2 are already in the journal.
                                      QCOMPARE(v->cxTextEdit9->text(), QStringLiteral("0,00"));
                                      QCOMPARE(v->STOKREFNO, QStringLiteral("STK-YF-1"));
                                      QCOMPARE(v->cxCalcEdit1->text(), QStringLiteral("1,00"));
                                      QVERIFY(v->cxRadioButton1->isChecked());
                                      QCOMPARE(v->cxDateEdit1->date(), QDate::currentDate());
                                      // Has to replace the "1,00" the editor starts with; the 5
                                      // out checked below would not come about if the text were
                                      // added to it.
                                      typeText(v->cxCalcEdit1, QStringLiteral("5"));
                                      v->cxRadioButton2->setChecked(true);
                                      v->RzBitBtn1->click();
                                  });
        QVERIFY(ok);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'|')));
        // 2 in (saved elsewhere) and 5 out: the card shows the journal's totals.
        QCOMPARE(card->hafizastok->fieldByName(QStringLiteral("GIREN_MIKTAR")).asMoney(), Money(2));
        QCOMPARE(card->hafizastok->fieldByName(QStringLiteral("CIKAN_MIKTAR")).asMoney(), Money(5));
        QCOMPARE(card->hafizastok->fieldByName(QStringLiteral("BAKIYE")).asMoney(), Money(-3));
        // The editor bound to the balance must follow the change in the table without the card
        // being reopened.
        QCOMPARE(card->cxDBCurrencyEdit4->value(), Money(-3));
        QCOMPARE(stored(QStringLiteral("YF-1")), (stock::StockTotals{2, 5, -3}));
        QCOMPARE(count(QStringLiteral("stok_hareket"), QStringLiteral("GC = 'Çıkış' AND MIKTAR = 5 AND KULLANICI_ADI = 'mehmet'")), 1);
        delete card.data();
    }

    // A card deleted on another workstation while its window stays open here:
    // the voucher opened from that window is refused with the card's message,
    // stays open with what was typed, and stores nothing.
    void voucherOnACardDeletedElsewhere()
    {
        MessageRecorder messages;
        QPointer<Tstokfrm> card = Tstokfrm::createExisting(QStringLiteral("YF-1"));
        QVERIFY(card);
        {
            // Acts as a second workstation with its own connection; the block ends its life before
            // the voucher is opened.
            testsupport::Workstation b(QStringLiteral("ikinci"));
            // remove wants the version the card was read at, so it is read right before the
            // deletion.
            stock::StockCards(b.conn).remove(QStringLiteral("YF-1"), stock::StockCards(b.conn).read(QStringLiteral("YF-1"))->version);
        }
        const qint64 counter = voucherCounter();
        const bool ok = withModal([&] { card->RzBitBtn3->click(); },
                                  [&](QWidget *w) {
                                      auto *v = qobject_cast<Tstkhareketfrm *>(w);
                                      QVERIFY(v);
                                      typeText(v->cxCalcEdit1, QStringLiteral("5"));
                                      v->RzBitBtn1->click();
                                      // The refused save must leave the dialog open. The other
                                      // button then closes it, without which the click that opened
                                      // it would never return.
                                      QVERIFY(v->isVisible());
                                      v->RzBitBtn2->click();
                                  });
        QVERIFY(ok);
        // The expected text comes from the same function that the stock card code offers for a
        // missing card, so rewording it does not break the test.
        QCOMPARE(messages.texts(), QStringList{stock::StockCards::missingMessage(QStringLiteral("YF-1"))});
        QCOMPARE(count(QStringLiteral("stok_hareket")), 0);
        QCOMPARE(voucherCounter(), counter);
        delete card.data();
    }

    // The movement list's opener: the stored row comes back into the voucher
    // as it was saved, and saving it rewrites that row.
    void reopenedVoucherShowsTheRow()
    {
        // An outgoing voucher, so that the reopened form has to set the radio button that is not
        // its default.
        const auto saved = stock::StockVouchers(db()).save(input(QStringLiteral("YF-1"), false, M("2.5")), ws);
        MessageRecorder messages;
        QPointer<Tstkhareketfrm> v = Tstkhareketfrm::createExisting(saved.number);
        QVERIFY(v);
        QCOMPARE(v->kayitdurum, QStringLiteral("Eski"));
        QCOMPARE(v->formdurum, QStringLiteral("Hareket"));
        QCOMPARE(v->HAREKETREFNO, saved.number);
        QVERIFY(v->cxRadioButton2->isChecked());
        // quantity() is the number read from the editor, 2.5; the next check covers how it is
        // written, with a comma and two decimals.
        QCOMPARE(v->quantity(), M("2.5"));
        QCOMPARE(v->cxCalcEdit1->text(), QStringLiteral("2,50"));
        QCOMPARE(v->cxLookupComboBox1->currentText(), QStringLiteral("Usta Şevket"));
        QCOMPARE(v->cxDateEdit1->date(), QDate(2026, 3, 14));
        // The balance counts the voucher's own row: nothing but 2.5 out gives -2,50.
        QCOMPARE(v->cxTextEdit9->text(), QStringLiteral("-2,50"));
        QString seen;
        // The form is destroyed after the save, so the number it reports is caught through the
        // signal.
        connect(v, &Tstkhareketfrm::voucherSaved, this, [&seen](const QString &n) { seen = n; });
        v->cxRadioButton1->setChecked(true);
        v->RzBitBtn1Click();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'|')));
        QCOMPARE(seen, saved.number);
        // Turning the direction round moves the balance by 5, from -2.5 to 2.5. A second row in
        // place of a rewrite would have given 2.5, 2.5 and 0.
        QCOMPARE(stored(QStringLiteral("YF-1")), (stock::StockTotals{M("2.5"), 0, M("2.5")}));
        QCOMPARE(count(QStringLiteral("stok_hareket")), 1);
        QTRY_VERIFY(v.isNull());
    }
};

// The moc output has to be included below because the Q_OBJECT class is defined in this source
// file and not in a header.
ARVELON_DB_TEST_MAIN(TestStockVoucher)
#include "tst_stockvoucher.moc"
