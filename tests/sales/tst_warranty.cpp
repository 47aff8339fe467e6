// The warranty invoice as the clerk uses it: the number drawn from the sales
// counter without the year, the rows a save writes (a "G" movement per line
// that leaves the cards alone, one debit, no payment even when closed), the
// checks before the save, a reopened invoice saved again under another
// account, the print and the cancel.
#include "data/datamodule1.h"
#include "data/numberseries.h"
#include "data/session.h"
#include "kit/db/retry.h"
#include "kit/db/sqlquery.h"
#include "kit/report/report.h"
#include "kit/ui/editors.h"
#include "kit/ui/grid.h"
#include "sales/amountdiscount.h"
#include "sales/forms/garantifaturaform.h"
#include "sales/invoicereopen.h"
#include "support/salesfixture.h"
#include "support/testdb.h"
#include "support/uitest.h"
#include "support/versionconflict.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using kit::Money;
using testsupport::MessageRecorder;
using testsupport::SalesFixture;

namespace {

// Kind text that reopen() passes along with the number to find a stored invoice. The queries in
// the tests spell the same words out literally, so a change here must be made there too.
const QString Warranty = QStringLiteral("Garanti Faturası");

} // namespace

// Each test starts on an editor that init() opens over emptied invoice tables, with the counter at
// 41. Tests fill the form through pick(), addLine() and setHeader(), press its real buttons and
// then judge the result by querying the database. The cards and customers made in initTestCase()
// stay for the whole run; only their totals are set back.
class TestWarranty : public QObject {
    Q_OBJECT
    SalesFixture fx;
    // A QPointer turns null when the form is destroyed, so cleanup() and the cancel test can ask
    // whether it still exists after a close.
    QPointer<Tgarantifaturafrm> f;

    kit::Connection &db() { return fx.db(); }
    // The condition is pasted in as SQL. A narrowed count next to a bare count of the same table
    // shows that the expected rows exist and that no others do.
    int rows(const char *table, const QString &where = QStringLiteral("1 = 1"))
    {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(QLatin1String(table), where)).toInt();
    }
    Money money(const QString &sql) { return kit::moneyFromVariant(db().scalar(sql)); }
    // Reads the stored balance on the account card and does not add up the journal, so a save that
    // wrote the journal row but left the card alone would show.
    Money balance(const char *account)
    {
        return money(QStringLiteral("SELECT BAKIYE FROM hesapkart WHERE HESAP_KODU = '%1'").arg(QLatin1String(account)));
    }
    // Joins the three stored totals of card S1 without decimals, so one compare covers them
    // together: the values set in init() read "10/3/7".
    QString stockTotals()
    {
        QSqlQuery q = db().exec(QStringLiteral("SELECT GIREN_MIKTAR, CIKAN_MIKTAR, BAKIYE FROM stok WHERE STOK_KODU = 'S1'"));
        // A fresh query stands before its first row, so value() has nothing to read until next()
        // has been called.
        q.next();
        return QStringLiteral("%1/%2/%3").arg(kit::moneyFromVariant(q.value(0)).toString(0),
                                              kit::moneyFromVariant(q.value(1)).toString(0),
                                              kit::moneyFromVariant(q.value(2)).toString(0));
    }

    // The check here leaves only open(), not its caller, but as init() calls it last, a form that
    // was not created still fails the test before its body runs.
    void open()
    {
        f = Tgarantifaturafrm::createNew();
        QVERIFY(f);
        f->show();
        QCoreApplication::processEvents();
    }
    // Chooses a customer without the search window: reads the account row and hands it to the
    // form's own hesapSecildi(). The form is a parameter because a reopened invoice has its own
    // editor, not f.
    void pick(Tgarantifaturafrm *e, const char *account)
    {
        kit::SqlQuery chosen(&DataModule1->baglanti1, QStringLiteral("sqlmusteri"),
                             QStringLiteral("Select * from hesapkart Where HESAP_KODU=:K"));
        chosen.setParam(0, QString::fromLatin1(account));
        chosen.open();
        e->hesapSecildi(chosen);
    }
    // A line of `code` at `price`, VAT 20 %, computed as a typed line is.
    void addLine(const char *code, int quantity, int price)
    {
        // The qualifier is needed because this class has an addLine of its own. The cost of 40
        // given here is what the stock movement and the reopened line are checked for later.
        SalesFixture::addLine({{QStringLiteral("STOKKODU"), QString::fromLatin1(code)},
                               {QStringLiteral("STOKCINSI"), QStringLiteral("Parça ") + QString::fromLatin1(code)},
                               {QStringLiteral("MIKTAR"), QVariant::fromValue(Money(quantity))},
                               {QStringLiteral("BIRIMFIYATI"), QVariant::fromValue(Money(price))},
                               {QStringLiteral("KDV"), QVariant::fromValue(Money(20))},
                               {QStringLiteral("MALIYET"), QVariant::fromValue(Money(40))},
                               {QStringLiteral("PARA_BIRIMI"), QStringLiteral("TL")}});
        // Makes the new line the current one before the totals are computed. 2 × 100 at 20 % comes
        // to 240 and 1 × 50 to 60.
        DataModule2->faturahafiza->last();
        f->hesapla();
    }
    // Edits and posts in one go, so the value is already in the header record when a button is
    // pressed next. A null value empties the field, which refusals() uses.
    void setHeader(const char *field, const QVariant &value)
    {
        kit::Dataset &h = *DataModule2->faturaust;
        h.edit();
        h.fieldByName(QString::fromLatin1(field)).setValue(value);
        h.post();
    }
    // Customer M1, 2 × 100 and 1 × 50 at 20 %: 300 in all.
    void fillInvoice()
    {
        pick(f, "M1");
        addLine("S1", 2, 100);
        addLine("L1", 1, 50);
    }
    // Answers the save's question with Yes and drops the recorded texts, so a test that checks
    // messages has to set up its own recorder and click the button itself.
    static void save(Tgarantifaturafrm *e)
    {
        MessageRecorder messages(QMessageBox::Yes);
        e->cxButton8->click();
    }
    // Reopens stored invoice `no` as the list does and hands the editor to `act`.
    void reopen(const QString &no, const std::function<void(Tgarantifaturafrm *)> &act)
    {
        // The reopened editor is modal: reopenInvoice() comes back only after it is closed, so the
        // work on it has to be done by the second function while the window is up.
        const bool shown = testsupport::withModal(
            [&] { QVERIFY(sales::reopenInvoice(sales::readInvoiceRow(db(), no, Warranty), QStringLiteral("H"), QStringLiteral("I"))); },
            [&](QWidget *w) {
                auto *e = qobject_cast<Tgarantifaturafrm *>(w);
                QVERIFY(e);
                act(e);
                // A cancel inside act has closed the editor already. Otherwise it must be closed
                // here, or the modal call would not come back.
                if (e->isVisible()) {
                    e->kayitdurum = QStringLiteral("Eski");
                    e->close();
                }
            });
        // The checks inside the two functions above leave only those functions, so whether the
        // window came up at all is checked again here.
        QVERIFY(shown);
        QCoreApplication::processEvents();
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(fx.open(), qPrintable(fx.db().lastError()));
        session().userName = QStringLiteral("kasiyer");
        fx.addCard({"S1", "Balata", "8690000000017", "TL", "100", "20"});
        fx.addCard({"L1", "Lamba", "8690000000024", "TL", "50", "20"});
        fx.setRates("30", "35");
        // The two accounts differ in nothing but their code, so a switch from M1 to M2 shows only
        // in HESAP_KODU and in the balances.
        for (const char *a : {"M1", "M2"})
            db().exec(QStringLiteral("INSERT INTO hesapkart (HESAP_KODU, HESAPREFNO, HESAP_ADI, VNO, SEHIR, ILCE, DURUM) "
                                     "VALUES (:K, :K2, 'Yılmaz Otomotiv', '1234567890', 'İstanbul', 'Kadıköy', 'Aktif')"),
                      {QString::fromLatin1(a), QString::fromLatin1(a)});
    }
    void cleanupTestCase() { fx.close(); }
    void init()
    {
        // The tests compare absolute row counts, so rows left by the previous test would break
        // them.
        for (const char *t : {"fatura_ust", "fatura_alt", "e_fatura", "stok_hareket", "hesaphareket", "kasahareket",
                              "islem_logs"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        // The journal rows are gone by now, but the balances are stored on the cards and would
        // survive; a second save of 300 would then read as 600.
        db().exec(QStringLiteral("UPDATE hesapkart SET BORC_TOPLAM = 0, ALACAK_TOPLAM = 0, BAKIYE = 0"));
        // Stored totals no journal row explains: any recompute would show.
        db().exec(QStringLiteral("UPDATE stok SET GIREN_MIKTAR = 10, CIKAN_MIKTAR = 3, BAKIYE = 7 WHERE STOK_KODU = 'S1'"));
        // Prefix GF, six digits and last number 41 make the next warranty number GF000042. The
        // year is set as well, so that a number wrongly drawn with it would be noticed.
        fx.setSetting("SFONTAKI", QStringLiteral("GF"));
        fx.setSetting("SFUZUNLUK", QStringLiteral("6"));
        fx.setSetting("SFREFNO", QStringLiteral("41"));
        fx.setSetting("SFYIL", QStringLiteral("2026"));
        open();
    }
    void cleanup()
    {
        if (f) {
            f->kayitdurum = QStringLiteral("Eski");
            f->close();
        }
        QCoreApplication::processEvents();
    }

    // The currency column reads as the warranty invoice has always written it.
    void currencyCaption()
    {
        // The column is looked up by field name, so its place in the grid may change. The caption
        // below is compared letter by letter, spelling included.
        const int col = f->gfaturagrid->model()->columnOf(QStringLiteral("PARA_BIRIMI"));
        QVERIFY(col >= 0);
        QCOMPARE(f->gfaturagrid->model()->headerData(col, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("Para Brimi"));
    }

    // The sales counter without the year; the next sales invoice goes on
    // from the same counter, with its year.
    void numbers_data()
    {
        // The first number is prefix plus counter + 1, the second is prefix, year and counter + 2,
        // both padded with zeros to the width.
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("counter");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("nextSales");
        QTest::newRow("GF, 6 digits, 41") << "GF" << 6 << 41 << "GF000042" << "GF2026000043";
        // The width is a minimum: 124 has three digits and is written in full although the width
        // is 2.
        QTest::newRow("wider than the width") << "GF" << 2 << 123 << "GF124" << "GF2026125";
        // Without a prefix and padding only the digits remain: 1 for the warranty invoice, then
        // year 2026 followed by 2, which reads 20262.
        QTest::newRow("no prefix, no width") << "" << 0 << 0 << "1" << "20262";
    }
    void numbers()
    {
        QFETCH(QString, prefix);
        QFETCH(int, width);
        QFETCH(int, counter);
        QFETCH(QString, number);
        QFETCH(QString, nextSales);
        fx.setSetting("SFONTAKI", prefix);
        fx.setSetting("SFUZUNLUK", QString::number(width));
        fx.setSetting("SFREFNO", QString::number(counter));
        // Asking for the number must not use it up: the save that follows gets the same one, and
        // the counter has then moved by one, not two.
        QCOMPARE(f->otosfno(), number);
        fillInvoice();
        save(f);
        QCOMPARE(f->SFATURAREFNO, number);
        QCOMPARE(f->cxDBTextEdit1->text(), number);
        QCOMPARE(rows("fatura_ust", QStringLiteral("FATURANO = '%1' AND REFNO = '%1'").arg(number)), 1);
        QCOMPARE(db().scalar(QStringLiteral("SELECT SFREFNO FROM parametreler")).toInt(), counter + 1);
        // Draws a sales number straight from the series, inside a transaction, to show that it
        // continues behind the warranty invoice: after 42 comes 43.
        const QString sales = kit::runInTransaction(db(), [this] { return data::nextNumber(db(), data::Series::SatisFatura); });
        QCOMPARE(sales, nextSales);
    }

    // Saved closed, saved again, cancelled: the rows of each step.
    void saveAgainAndCancel()
    {
        fillInvoice();
        // A closed invoice is the case where a payment might be expected; written() finds ALACAK
        // at 0 and no row in kasahareket.
        setHeader("ODEME", QStringLiteral("Kapalı Fatura"));
        {
            MessageRecorder messages(QMessageBox::Yes);
            f->cxButton8->click();
            QCOMPARE(messages.texts(), QStringList{QStringLiteral("Kayıt İşlemine Devam Etmek İstiyormusunuz?")});
        }
        const QString no = QStringLiteral("GF000042");
        // The form now counts as stored and remembers its number, which is what lets the second
        // save below write over the same invoice.
        QCOMPARE(f->kayitdurum, QStringLiteral("Eski"));
        QCOMPARE(f->faturanokontrol, no);
        // Run after the first and again after the second save. Equal results show that saving
        // again replaces the rows and does not add to them.
        const auto written = [&] {
            QCOMPARE(rows("fatura_ust", QStringLiteral("TURU = 'Garanti Faturası' AND ODEME = 'Kapalı Fatura' AND GENELTOPLAM = 300")), 1);
            // The columns are used differently in the two tables: fatura_ust keeps the invoice
            // kind in TURU, while here TURU holds the payment kind and FATURA_CINSI the invoice
            // kind.
            QCOMPARE(rows("fatura_alt", QStringLiteral("REFNO = '%1' AND TURU = 'Kapalı Fatura' AND FATURA_CINSI = 'Garanti Faturası'").arg(no)), 2);
            QCOMPARE(rows("stok_hareket", QStringLiteral("REFNO = '%1' AND GC = 'G' AND ISLEM = 'Garanti Faturası' "
                                                         "AND ACIKLAMA = '%1 Nolu Garanti Faturası' AND MALIYET = 40").arg(no)), 2);
            QCOMPARE(rows("stok_hareket"), 2);
            // S1 has a movement of 2 by now, yet its totals still read as set in init(). Totals
            // worked out from that one movement could not come to 10 and 3.
            QCOMPARE(stockTotals(), QStringLiteral("10/3/7"));
            QCOMPARE(rows("hesaphareket"), 1);
            QCOMPARE(rows("hesaphareket", QStringLiteral("ISLEMNO = '%1' AND HESAP_KODU = 'M1' AND BORC = 300 AND ALACAK = 0 "
                                                         "AND ISLEM = 'Kapalı Fatura' AND ISLEMTURU = 'Garanti Faturası' "
                                                         "AND YER = 'Garanti Faturası' AND DURUM = 'B'").arg(no)), 1);
            QCOMPARE(rows("kasahareket"), 0);
            QCOMPARE(rows("e_fatura"), 0);
            QCOMPARE(balance("M1"), Money(300));
        };
        written();
        save(f);   // the saved invoice again, under its own number
        written();
        // Two saves, one number: the counter went from 41 to 42 and stayed there.
        QCOMPARE(db().scalar(QStringLiteral("SELECT SFREFNO FROM parametreler")).toInt(), 42);

        {
            MessageRecorder messages(QMessageBox::Yes);
            f->cxButton10->click();
            QCOMPARE(messages.texts(), QStringList{no + QStringLiteral(" Nolu Fatura İptal Edilecek.\rDevam Etmek İstiyormusunuz?")});
        }
        // The form may be hidden or already destroyed, and perhaps only after some events have
        // run, so the condition is tried repeatedly and accepts either.
        QTRY_VERIFY(!f || !f->isVisible());
        for (const char *t : {"fatura_ust", "fatura_alt", "stok_hareket", "hesaphareket", "islem_logs"}) QCOMPARE(rows(t), 0);
        QCOMPARE(balance("M1"), Money());
        QCOMPARE(stockTotals(), QStringLiteral("10/3/7"));
    }

    // Saved again or cancelled by another workstation after this editor's
    // save: "Kaydet" or "İptal Et" here is refused with a warning, the lines
    // stay on the screen and nothing is written.
    void changedElsewhereIsRefused_data()
    {
        QTest::addColumn<bool>("removed");
        QTest::addColumn<bool>("cancel");
        for (const bool cancel : {false, true}) {
            const char *button = cancel ? "İptal Et" : "Kaydet";
            QTest::addRow("%s, saved meanwhile", button) << false << cancel;
            QTest::addRow("%s, cancelled meanwhile", button) << true << cancel;
        }
    }
    void changedElsewhereIsRefused()
    {
        QFETCH(bool, removed);
        QFETCH(bool, cancel);
        fillInvoice();
        save(f);
        const QString no = f->faturanokontrol;
        // Works over a connection of its own, so the editor's session learns of the change only
        // from the database.
        testsupport::Workstation ws(QStringLiteral("ws-b"));
        if (removed) {
            ws.conn.exec(QStringLiteral("DELETE FROM fatura_alt WHERE REFNO = :R"), {no});
            ws.conn.exec(QStringLiteral("DELETE FROM fatura_ust WHERE REFNO = :R"), {no});
        } else {
            // Raising SURUM is the whole change; the editor still holds the earlier value, and
            // that difference alone must make it refuse.
            ws.conn.exec(QStringLiteral("UPDATE fatura_ust SET SURUM = SURUM + 1 WHERE REFNO = :R"), {no});
        }
        const QString tables = QStringLiteral("fatura_ust, fatura_alt, stok_hareket, hesaphareket, hesapkart, parametreler");
        // Taken after the other workstation's change and before the click, so any difference later
        // comes from this editor. With hesapkart and parametreler in the list, a changed balance
        // or a used number would show too.
        const QStringList before = testsupport::checksums(db(), tables);
        MessageRecorder messages(QMessageBox::Yes);
        (cancel ? f->cxButton10 : f->cxButton8)->click();
        QCOMPARE(messages.last().icon, QMessageBox::Warning);
        QCOMPARE(messages.last().text, removed ? kit::recordRemovedText() : kit::recordChangedText());
        QCOMPARE(testsupport::checksums(db(), tables), before);
        QCOMPARE(DataModule2->faturahafiza->recordCount(), 2);
        QCOMPARE(f->kayitdurum, QStringLiteral("Eski"));
        QVERIFY(f && f->isVisible());
    }

    // Each check stops the save with its message and writes nothing.
    void refusals_data()
    {
        // The change is the name of a header field to be emptied, except for "lines", "MIKTAR" and
        // "FATURANO", which refusals() handles in their own way.
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message");
        QTest::newRow("no payment kind") << "ODEME" << "Lütfen Fatura Türünü Seçiniz.";
        QTest::newRow("no date") << "FATURATARIH" << "Lütfen Fatura Tarihini Yazınız";
        QTest::newRow("no lines") << "lines" << "Malzeme Listesi Boş Lütfen Malzeme Ekleyiniz.";
        QTest::newRow("no customer") << "HESAP_KODU" << "Lütfen Müşteri Seçimi Yapınız.";
        QTest::newRow("a sales invoice's number") << "FATURANO" << "SF9 Nolu Fatura Daha Önceden Kaydedilmiştir.";
        QTest::newRow("a quantity below zero") << "MIKTAR" << "Lütfen Miktarı Sıfırdan Büyük Giriniz.";
    }
    void refusals()
    {
        QFETCH(QString, change);
        QFETCH(QString, message);
        // Gives the number check something to find. It is a sales invoice, so the clash holds
        // across invoice kinds, and it is the one header row counted at the end.
        db().exec(QStringLiteral("INSERT INTO fatura_ust (FATURANO, REFNO, TURU) VALUES ('SF9', 'SF9', 'Satış Faturası')"));
        fillInvoice();
        if (change == u"lines") {
            // Once for each of the two lines that fillInvoice() added.
            f->RzToolbarButton4Click();
            f->RzToolbarButton4Click();
        } else if (change == u"MIKTAR") {
            DataModule2->faturahafiza->edit();
            SalesFixture::line("MIKTAR").setValue(QVariant::fromValue(Money(-1)));
            DataModule2->faturahafiza->post();
        } else {
            // The number is typed with blanks around it, and the message still names SF9 without
            // them, so it is trimmed before the lookup.
            setHeader(change.toLatin1().constData(), change == u"FATURANO" ? QVariant(QStringLiteral(" SF9 ")) : QVariant());
        }
        MessageRecorder messages(QMessageBox::Yes);
        f->cxButton8->click();
        QCOMPARE(messages.last().text, message);
        QCOMPARE(f->kayitdurum, QStringLiteral("Yeni"));
        QCOMPARE(rows("fatura_ust"), 1);
        for (const char *t : {"fatura_alt", "stok_hareket", "hesaphareket"}) QCOMPARE(rows(t), 0);
        // Still 41, so a refused save does not leave a gap in the numbers.
        QCOMPARE(db().scalar(QStringLiteral("SELECT SFREFNO FROM parametreler")).toInt(), 41);
        db().exec(QStringLiteral("DELETE FROM fatura_ust"));
    }

    // Reopened: the stored totals shown as saved, a due date of day zero
    // empty; saved again under another account, the first account's rows
    // go and its totals are rewritten; reopened again and cancelled.
    void reopenedUnderAnotherAccount()
    {
        fillInvoice();
        save(f);
        // Kept in a local because the form is closed next and f may be null afterwards.
        const QString no = f->SFATURAREFNO;
        f->close();
        QCoreApplication::processEvents();
        // Stored totals the lines would not give again: the editor shows them as stored.
        db().exec(QStringLiteral("UPDATE fatura_ust SET VADETAR = '1899-12-30', TOPLAMTUTAR = 251, TEKNISYEN = 'Ali'"));

        reopen(no, [&](Tgarantifaturafrm *e) {
            QCOMPARE(e->kayitdurum, QStringLiteral("Eski"));
            QCOMPARE(e->SFATURAREFNO, no);
            QCOMPARE(e->faturanokontrol, no);
            QCOMPARE(e->HESAP_KODU, QStringLiteral("M1"));
            QCOMPARE(e->TEKNISYEN, QStringLiteral("Ali"));
            QCOMPARE(e->HOST, QStringLiteral("H"));
            QCOMPARE(e->Label4->text(), QStringLiteral("Kalem Sayısı : 2"));
            QVERIFY(e->RzToolbarButton4->isEnabled());
            // The lines add up to 250. Reading 251 shows that opening the invoice did not compute
            // the totals again.
            QCOMPARE(SalesFixture::header("TOPLAMTUTAR").asMoney(), Money(251));
            QVERIFY(SalesFixture::header("VADETAR").isNull());
            QCOMPARE(SalesFixture::line("MALIYET").asMoney(), Money(40));
            pick(e, "M2");
            save(e);
            QCOMPARE(e->SFATURAREFNO, no);
        });
        QCOMPARE(rows("fatura_ust", QStringLiteral("FATURANO = '%1' AND HESAP_KODU = 'M2'").arg(no)), 1);
        // One journal row in all, and the next check finds it under M2, so the row of M1 was
        // removed and not merely joined by a second.
        QCOMPARE(rows("hesaphareket"), 1);
        QCOMPARE(rows("hesaphareket", QStringLiteral("HESAP_KODU = 'M2' AND BORC = 300")), 1);
        QCOMPARE(balance("M1"), Money());
        QCOMPARE(balance("M2"), Money(300));
        QCOMPARE(rows("stok_hareket", QStringLiteral("HESAP_KODU = 'M2'")), 2);

        reopen(no, [](Tgarantifaturafrm *e) {
            MessageRecorder messages(QMessageBox::Yes);
            e->cxButton10->click();
        });
        for (const char *t : {"fatura_ust", "fatura_alt", "stok_hareket", "hesaphareket"}) QCOMPARE(rows(t), 0);
        QCOMPARE(balance("M2"), Money());
    }

    // Before the first save: print says so, cancel does nothing. After it the
    // warranty template prints with the amount in words.
    void printAndCancelOfANewInvoice()
    {
        {
            MessageRecorder messages;
            f->cxButton2->click();
            QCOMPARE(messages.last().text, QStringLiteral("Fatura çıktısı için önce faturayı kaydetmelisiniz"));
            QCOMPARE(messages.last().icon, QMessageBox::Information);
            f->cxButton10->click();
            // Still the one message from the print button: the cancel click asked nothing and
            // reported nothing.
            QCOMPARE(messages.count(), 1);
        }
        fillInvoice();
        save(f);
        MessageRecorder messages;
        // The click blocks while the preview is open, so the preview is checked and closed from
        // the second function. It is recognised by class name.
        QVERIFY(testsupport::withModal([this] { f->cxButton2->click(); }, [](QWidget *w) {
            QVERIFY(w->inherits("kit::report::PreviewWindow"));
            testsupport::closeWindow(w);
        }));
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
        QVERIFY(DataModule2->frxReport1->fileName().endsWith(QStringLiteral("sf.fr3")));
        QCOMPARE(DataModule2->frxReport1->templ().title, QStringLiteral("Garanti Faturası"));
        QCOMPARE(DataModule2->frxReport1->variable(QStringLiteral("yazi")).toString(), QStringLiteral("ÜÇYÜZ  TL"));
    }

    // "Yeni" starts over with the latest rates; the amount discount's "gf"
    // gives every line its percentage.
    void newInvoiceAndAmountDiscount()
    {
        fillInvoice();
        // A rate no setting holds, so the 31 read after "Yeni" can only have been fetched anew and
        // not left over.
        setHeader("DOLAR_KUR", QVariant::fromValue(Money(1)));
        fx.setRates("31", "36");
        f->cxButton3->click();
        QCOMPARE(f->kayitdurum, QStringLiteral("Yeni"));
        QCOMPARE(DataModule2->faturahafiza->recordCount(), 0);
        QCOMPARE(SalesFixture::header("DOLAR_KUR").asMoney(), Money(31));
        QCOMPARE(SalesFixture::header("EURO_KUR").asMoney(), Money(36));
        QCOMPARE(f->Label4->text(), QStringLiteral("Kalem Sayısı : 0"));
        QVERIFY(!f->RzToolbarButton4->isEnabled());

        fillInvoice();
        const sales::AmountDiscountTarget *target = sales::amountDiscountTarget(sales::discountcaller::WarrantyInvoice);
        QVERIFY(target);
        QCOMPARE(target->totalWithoutDiscount1(), Money(300));
        target->apply(Money(10));
        // This reads the current line only. The total shows that both lines took the 10 %: 240
        // becomes 216 and 60 becomes 54, together 270; with one line missed it would be 276 or
        // 294.
        QCOMPARE(SalesFixture::line("ISK1").asMoney(), Money(10));
        QCOMPARE(SalesFixture::header("GENELTOPLAM").asMoney(), Money(270));
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so its moc output has to be included below,
// after the declaration.
ARVELON_DB_TEST_MAIN(TestWarranty)
#include "tst_warranty.moc"
