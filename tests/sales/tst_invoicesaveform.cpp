// The sales invoice editor's "Kaydet", "Yazdır" and "İptal Et" as the
// counter uses them: the questions, the e-invoice and collection dialogs,
// the rows after a save with cash and after a second save, the print's
// amount in words, and the cancel with and without the delete right.
#include "accounts/mainwindowcalls.h"
#include "collections/forms/mavufaturatahsilatform.h"
#include "data/datamodule1.h"
#include "data/session.h"
#include "kit/db/sqlquery.h"
#include "kit/report/prepared.h"
#include "kit/report/report.h"
#include "kit/ui/editors.h"
#include "kit/ui/grid.h"
#include "kit/ui/previewwindow.h"
#include "sales/forms/efaturaonayform.h"
#include "support/salesfixture.h"
#include "support/testdb.h"
#include "support/uitest.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

using kit::Money;
using testsupport::MessageRecorder;
using testsupport::SalesFixture;

namespace {

// Answers the modal windows a save opens, in the order they come, each by
// its class; the save notice closes itself. A window nobody expected is
// closed and named in `unexpected`.
class ModalScript {
public:
    using Step = std::function<void(QWidget *)>;
    // The timer polls because a modal window opened by a button click blocks the test until it
    // closes, while its nested event loop still delivers timeouts. The script therefore has to
    // exist before the click, and it must stay in scope until the click returns. The lambda holds
    // this object, and the connection ends with m_poll.
    ModalScript(std::initializer_list<std::pair<const char *, Step>> steps) : m_steps(steps)
    {
        m_poll.setInterval(10);
        QObject::connect(&m_poll, &QTimer::timeout, [this] { poll(); });
        m_poll.start();
    }
    // True as soon as the last step has been reached, since the counter moves on before the step
    // runs. A script that stopped early because a window never came stays false.
    bool allDone() const { return m_next == m_steps.size(); }
    // Class names of the windows that matched no step, in the order they appeared, so a failing
    // check can print them.
    QStringList unexpected;

private:
    void poll()
    {
        QWidget *w = QApplication::activeModalWidget();
        // Ticks are skipped while nothing modal is up, while the window is not shown yet, and
        // while the window already handled is still closing. Without the m_last test one window
        // would use up several steps or be reported as unexpected after its own step.
        if (!w || !w->isVisible() || w == m_last || w->inherits("Tkayitfrm")) return;
        m_last = w;
        // Only the step that is due is compared. A window that belongs to a later step counts as
        // unexpected, and it does not advance the script, so allDone() then stays false as well.
        if (m_next < m_steps.size() && w->inherits(m_steps[m_next].first)) {
            m_steps[m_next++].second(w);
            return;
        }
        unexpected << QString::fromLatin1(w->metaObject()->className());
        testsupport::closeWindow(w);
    }
    std::vector<std::pair<const char *, Step>> m_steps;
    size_t m_next = 0;
    // A QPointer becomes null when the window is deleted, so a new window allocated at the same
    // address is not mistaken for the one already handled.
    QPointer<QWidget> m_last;
    QTimer m_poll;
};

// Step for the e-invoice dialog: picks the entry shown as "10" and presses the confirming button.
// The cast relies on ModalScript having matched the class name first.
void confirmEInvoice(QWidget *w)
{
    auto *d = qobject_cast<Tefaturaonayfrm *>(w);
    d->cxLookupComboBox1->setCurrentIndex(d->cxLookupComboBox1->findText(QStringLiteral("10")));
    d->cxButton1->click();
}

// Picks an item as a user would. Qt emits activated only for a choice made by the user, not for
// setCurrentIndex, so it is emitted by hand; otherwise handlers connected to it would not run and
// fields that follow the choice would stay unfilled.
void choose(kit::DbComboBox *box, const QString &item)
{
    const int i = box->findText(item);
    box->setCurrentIndex(i);
    Q_EMIT box->activated(i);
}

} // namespace

// QtTest runs initTestCase once, then init and cleanup around each test and each data row. The
// customer M1, the card S1 and the till K1 are inserted once and shared, while init empties the
// document tables and opens a new form. init does not reset the balance columns itself, so
// savePrintCancel, which compares absolute balances, relies on them starting at zero. The invoice
// being edited lives in the datasets of DataModule2, which the tests and the form share.
class TestInvoiceSaveForm : public QObject {
    Q_OBJECT
    SalesFixture fx;
    // Cancelling an invoice may close and delete the form within a test, and the QPointer then
    // reads as null instead of dangling.
    QPointer<Tmavusatisfaturafrm> f;

    kit::Connection &db() { return fx.db(); }
    // Counts the rows that match a condition. The condition goes into the SQL as written, so
    // callers put the quotes around text values themselves, and the default "1 = 1" counts the
    // whole table.
    int rows(const char *table, const QString &where = QStringLiteral("1 = 1"))
    {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(QLatin1String(table), where)).toInt();
    }
    Money money(const QString &sql) { return kit::moneyFromVariant(db().scalar(sql)); }

    // Customer M1, two lines of one code (1 and 2 at 100, VAT 20 %: 360), paid at once.
    void fillInvoice()
    {
        // The form takes the customer from an open query on the account card, so the query is
        // opened before hesapSecildi gets it.
        kit::SqlQuery chosen(&DataModule1->baglanti1, QStringLiteral("sqlmusteri"),
                             QStringLiteral("Select * from hesapkart Where HESAP_KODU='M1'"));
        chosen.open();
        f->hesapSecildi(chosen);
        kit::Dataset &lines = *DataModule2->faturahafiza;
        // The lines come to 100 and 200, so the net is 300, the VAT 60 and the total 360.
        // savePrintCancel expects this figure in the collection dialog, in the till and in the
        // printed words.
        for (const char *quantity : {"1", "2"}) {
            SalesFixture::addLine({{QStringLiteral("STOKKODU"), QStringLiteral("S1")},
                                   {QStringLiteral("STOKCINSI"), QStringLiteral("Balata")},
                                   {QStringLiteral("MIKTAR"), QVariant::fromValue(Money::fromString(QString::fromLatin1(quantity)))},
                                   {QStringLiteral("BIRIMFIYATI"), QVariant::fromValue(Money(100))},
                                   {QStringLiteral("KDV"), QVariant::fromValue(Money(20))},
                                   {QStringLiteral("PARA_BIRIMI"), QStringLiteral("TL")}});
            lines.last();
            f->hesapla();
        }
        kit::Dataset &h = *DataModule2->faturaust;
        h.edit();
        // With this payment type a save also asks whether to link a till or bank, and Yes opens
        // the collection dialog. billingRecountsTheJobs sets "Açık Fatura" afterwards, and its
        // script has no step for that dialog.
        h.fieldByName(QStringLiteral("ODEME")).setValue(QStringLiteral("Kapalı Fatura"));
        h.post();
    }

private slots:
    void initTestCase()
    {
        // A failure in initTestCase makes QtTest skip the other tests, so an unreachable database
        // shows up once, with its own error text.
        QVERIFY2(fx.open(), qPrintable(fx.db().lastError()));
        session().userName = QStringLiteral("kasiyer");
        fx.addCard({"S1", "Balata", "8690000000017", "TL", "100", "20"});
        fx.setRates("30", "35");
        db().exec(QStringLiteral("INSERT INTO hesapkart (HESAP_KODU, HESAPREFNO, HESAP_ADI, VDAIRE, VNO, SEHIR, ILCE, ULKE, "
                                 "DURUM) VALUES ('M1', 'M1', 'Yılmaz Otomotiv', 'Kadıköy', '1234567890', 'İstanbul', "
                                 "'Kadıköy', 'TÜRKİYE', 'Aktif')"));
        // The till that savePrintCancel picks by its code K1; the dialog then has to show its
        // name, "Merkez Kasa".
        db().exec(QStringLiteral("INSERT INTO kasa (KASA_NO, KASAREFNO, KASA_ADI) VALUES ('K1', 'K1', 'Merkez Kasa')"));
        fx.setSetting("GECMISFATURA_ONAY", QStringLiteral("1"));
    }
    void cleanupTestCase() { fx.close(); }
    void init()
    {
        // Each test counts rows in these tables without naming its own invoice, so leftovers of an
        // earlier test would change the counts.
        for (const char *t : {"fatura_ust", "fatura_alt", "e_fatura", "stok_hareket", "hesaphareket", "kasahareket"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        f = fx.openForm();
        QVERIFY(f);
    }
    void cleanup()
    {
        // QtTest calls cleanup after a failed test too. The pointer can already be null here when
        // the test cancelled its invoice.
        SalesFixture::closeForm(f);
        // cancelNeedsTheDeleteRight opens this query for a user without the delete right. Left
        // open, that row would still be loaded when the next test presses cancel.
        DataModule1->sqlyetki->close();
    }

    // On a form that was never saved, print answers with a notice, while cancel does nothing at
    // all: the message count is still 1 after the second click.
    void printAndCancelWaitForASave()
    {
        MessageRecorder messages;
        f->cxButton2->click();
        QCOMPARE(messages.last().text, QStringLiteral("Fatura çıktısı için önce faturayı kaydetmelisiniz"));
        QCOMPARE(messages.last().icon, QMessageBox::Information);
        f->cxButton10->click();
        QCOMPARE(messages.count(), 1);
    }

    // Saved with cash, saved again without a new payment, printed, cancelled.
    void savePrintCancel()
    {
        fillInvoice();
        {
            MessageRecorder messages(QMessageBox::Yes);
            // The click on cxButton8 returns only when the whole save is over, so every dialog has
            // to be answered from this script while the click is still running. The steps also fix
            // the order: the e-invoice dialog first, the collection after it.
            ModalScript script{{"Tefaturaonayfrm", confirmEInvoice},
                               {"Tmavufaturatahsilatfrm", [](QWidget *w) {
                                    auto *d = qobject_cast<Tmavufaturatahsilatfrm *>(w);
                                    // The total of fillInvoice as the dialog shows it, with a
                                    // decimal comma: 300 plus 60 VAT.
                                    QCOMPARE(d->Label19->text(), QStringLiteral("360,00"));
                                    choose(d->cxLookupComboBox3, QStringLiteral("K1"));
                                    QCOMPARE(d->cxTextEdit1->text(), QStringLiteral("Merkez Kasa"));
                                    // RzBitBtn2 completes the collection; RzBitBtn1, used in
                                    // collectionLeftWithoutSaving, leaves it.
                                    d->RzBitBtn2->click();
                                }}};
            f->cxButton8->click();
            QVERIFY(script.allDone());
            QVERIFY2(script.unexpected.isEmpty(), qPrintable(script.unexpected.join(u',')));
            // Comparing the whole list checks the order of the two questions and also that no
            // further message came up.
            QCOMPARE(messages.texts(), (QStringList{QStringLiteral("Kayıt İşlemine Devam Etmek İstiyormusunuz?"),
                                                    QStringLiteral("Kasa veya Banka Bağlantısı Yapmak İstiyormusunuz.?")}));
        }
        // The save turns kayitdurum from "Yeni" to "Eski". The print tests below set this value by
        // hand to print without saving.
        QCOMPARE(f->kayitdurum, QStringLiteral("Eski"));
        // Kept so that the second save can be shown to reuse the number; it is also the key of the
        // till movement and part of the cancel question.
        const QString no = f->SFATURAREFNO;
        QVERIFY(no.startsWith(QStringLiteral("SFT")));
        QCOMPARE(f->cxDBTextEdit1->text(), no);
        QCOMPARE(f->kasakodu, QStringLiteral("K1"));
        QCOMPARE(rows("fatura_alt"), 2);
        QCOMPARE(rows("stok_hareket", QStringLiteral("ISLEM = 'Satış Faturası'")), 2);
        // One and two pieces left the stock, which makes 3.
        QCOMPARE(money(QStringLiteral("SELECT CIKAN_MIKTAR FROM stok WHERE STOK_KODU = 'S1'")), Money(3));
        QCOMPARE(money(QStringLiteral("SELECT BAKIYE FROM kasa WHERE KASA_NO = 'K1'")), Money(360));
        // The invoice charges the customer 360 and the collection credits 360, so the balance is
        // back at zero although the till holds the money.
        QCOMPARE(money(QStringLiteral("SELECT BAKIYE FROM hesapkart WHERE HESAP_KODU = 'M1'")), Money());
        // The counter for collection numbers as the first save left it. If the second save made
        // another collection it would move on, and the comparison below would fail.
        const int tahsilat = db().scalar(QStringLiteral("SELECT TAHSILATREFNO FROM parametreler")).toInt();

        // Saved again, the payment question answered No: the payment stands as it was.
        {
            MessageRecorder messages;
            // Queued answers are used in order: Yes to the question whether to save, No to the one
            // about the till or bank.
            messages.answerNext(QMessageBox::Yes);
            messages.answerNext(QMessageBox::No);
            // There is no step for the collection dialog, so if it opened after the No it would be
            // closed and listed in unexpected.
            ModalScript script{{"Tefaturaonayfrm", confirmEInvoice}};
            f->cxButton8->click();
            QVERIFY(script.allDone());
            QVERIFY(script.unexpected.isEmpty());
        }
        QCOMPARE(f->SFATURAREFNO, no);
        QCOMPARE(rows("fatura_ust"), 1);
        // Exactly one movement under the invoice number: the second save has neither dropped the
        // payment nor booked it twice, and the balances checked next confirm it.
        QCOMPARE(rows("kasahareket", QStringLiteral("KASAREFNO = '%1'").arg(no)), 1);
        QCOMPARE(money(QStringLiteral("SELECT BAKIYE FROM kasa WHERE KASA_NO = 'K1'")), Money(360));
        QCOMPARE(money(QStringLiteral("SELECT BAKIYE FROM hesapkart WHERE HESAP_KODU = 'M1'")), Money());
        QCOMPARE(db().scalar(QStringLiteral("SELECT TAHSILATREFNO FROM parametreler")).toInt(), tahsilat);

        {
            MessageRecorder messages;
            // inherits() compares the name the meta-object reports, which includes the namespace,
            // so the step has to spell out kit::report.
            ModalScript script{{"kit::report::PreviewWindow", [](QWidget *w) { testsupport::closeWindow(w); }}};
            f->cxButton2->click();
            QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
            QVERIFY(script.allDone());
        }
        // The report keeps its variables after the preview has closed, so the words can be read
        // here. The expected text is 360 in words, with two spaces before the currency.
        QCOMPARE(DataModule2->frxReport1->variable(QStringLiteral("yazi")).toString(), QStringLiteral("ÜÇYÜZALTMIŞ  TL"));
        {
            // A template the setting names but the disk lacks is an error the user reads.
            fx.setSetting("FATURA_YOL", QStringLiteral("Rapor\\yok.fr3"));
            MessageRecorder messages;
            f->cxButton2->click();
            // The setting is put back before the check, because a failing QVERIFY2 returns from
            // the test at once and would leave the wrong path to the tests that follow.
            fx.setSetting("FATURA_YOL", QStringLiteral("Rapor"));
            QVERIFY2(messages.last().text.contains(QStringLiteral("yok.fr3")), qPrintable(messages.last().text));
        }

        {
            MessageRecorder messages(QMessageBox::Yes);
            f->cxButton10->click();
            // The question carries the number of the saved invoice and breaks its line with a bare
            // carriage return, so the expected text needs \r and not \n.
            QCOMPARE(messages.last().text, no + QStringLiteral(" Nolu Fatura İptal Edilecek.\rDevam Etmek İstiyormusunuz?"));
        }
        // Lets queued events of the closing form run. Whether the form is then deleted or only
        // hidden, the next check accepts both.
        QCoreApplication::processEvents();
        QVERIFY(!f || !f->isVisible());
        // The cancel has to remove the header and also everything the save wrote beside it: lines,
        // stock, till and account movements and the e-invoice row.
        for (const char *t : {"fatura_ust", "fatura_alt", "stok_hareket", "kasahareket", "hesaphareket", "e_fatura"})
            QCOMPARE(rows(t), 0);
        // Deleting the movements is not enough; the running totals on the till and the stock card
        // must return to zero as well.
        QCOMPARE(money(QStringLiteral("SELECT BAKIYE FROM kasa WHERE KASA_NO = 'K1'")), Money());
        QCOMPARE(money(QStringLiteral("SELECT CIKAN_MIKTAR FROM stok WHERE STOK_KODU = 'S1'")), Money());
    }

    // A bill of a job closes it on saving and opens it again on cancelling:
    // the main window's job counts are recounted each time, not at its next
    // refresh.
    void billingRecountsTheJobs()
    {
        // The table is emptied first because state() below reads SERVISDURUM without a condition
        // and counts on J9 being the only job.
        db().exec(QStringLiteral("DELETE FROM serviskart"));
        db().exec(QStringLiteral("INSERT INTO serviskart (SERVISNO, SERVISREFNO, HESAP_KODU, HESAPREFNO, HESAP_ADI, PLAKA_NO,"
                                 " SERVISDURUM, GELIS_TARIHI) VALUES ('J9', 'J9', 'M1', 'M1', 'Yılmaz Otomotiv', '34 AB 1',"
                                 " 'Açık', CURDATE())"));
        db().exec(QStringLiteral("DELETE FROM parca"));
        // The job's parts are one and two pieces of S1 at 100, the same as the lines of
        // fillInvoice and the rows put in hafizaservis below, so the three sets agree line by
        // line.
        db().exec(QStringLiteral("INSERT INTO parca (SERVISNO, SERVISREFNO, STOK_KODU, STOK_ADI, MIKTAR, SATIS_FIYATI, KDV, TUTAR,"
                                 " ISLEM_KODU, TARIH) VALUES ('J9', 'J9', 'S1', 'Balata', 1, 100, 20, 100, 'P', CURDATE()),"
                                 " ('J9', 'J9', 'S1', 'Balata', 2, 100, 20, 200, 'P', CURDATE())"));
        QStringList counted;   // the job's state each time the main window recounts
        const auto state = [this] { return db().scalar(QStringLiteral("SELECT SERVISDURUM FROM serviskart")).toString(); };
        // The hook reads the job's state from the database at the moment of the call. A recount
        // that ran before the save had written the new state would therefore be recorded as "Açık"
        // and fail the comparison.
        accounts::mainWindowCalls().refreshJobCounts = [&] { counted << state(); };
        fillInvoice();
        kit::Dataset &h = *DataModule2->faturaust;
        h.edit();
        h.fieldByName(QStringLiteral("ODEME")).setValue(QStringLiteral("Açık Fatura"));
        h.post();
        // These two fields of the form and the row in faturaservis tie the invoice to the job; the
        // test fills them directly instead of taking the job over through the screens.
        f->servis = QStringLiteral("1");
        f->SERVISNO = QStringLiteral("J9");
        kit::Dataset &jobs = *DataModule2->faturaservis;
        jobs.append();
        jobs.fieldByName(QStringLiteral("SERVISNO")).setValue(QStringLiteral("J9"));
        jobs.fieldByName(QStringLiteral("PLAKA")).setValue(QStringLiteral("34 AB 1"));
        jobs.post();
        kit::Dataset &lines = *DataModule2->faturahafiza;
        for (int r = 0; r < lines.recordCount(); ++r) {   // the invoice's lines came from the job
            lines.setRow(r);
            lines.edit();
            lines.fieldByName(QStringLiteral("SERVISNO")).setValue(QStringLiteral("J9"));
            lines.post();
        }
        for (int quantity : {1, 2}) {   // the job's lines as taken, one for each line of the invoice
            f->hafizaservis->append();
            f->hafizaservis->fieldByName(QStringLiteral("SERVISNO")).setValue(QStringLiteral("J9"));
            f->hafizaservis->fieldByName(QStringLiteral("STOKKODU")).setValue(QStringLiteral("S1"));
            f->hafizaservis->fieldByName(QStringLiteral("STOKCINSI")).setValue(QStringLiteral("Balata"));
            f->hafizaservis->fieldByName(QStringLiteral("MIKTAR")).setValue(QVariant::fromValue(Money(quantity)));
            f->hafizaservis->post();
        }
        {
            MessageRecorder messages(QMessageBox::Yes);
            ModalScript script{{"Tefaturaonayfrm", confirmEInvoice}};
            f->cxButton8->click();
            QVERIFY2(script.allDone(), qPrintable(messages.texts().join(u'|')));
            QVERIFY2(script.unexpected.isEmpty(), qPrintable(script.unexpected.join(u',')));
            QVERIFY2(f->kayitdurum == u"Eski", qPrintable(messages.texts().join(u'|')));
        }
        // A single entry shows that the save asked for one recount only, after the job had been
        // closed.
        QCOMPARE(counted, QStringList{QStringLiteral("Kapalı")});
        {
            MessageRecorder messages(QMessageBox::Yes);
            f->cxButton10->click();
        }
        QCOMPARE(counted, (QStringList{QStringLiteral("Kapalı"), QStringLiteral("Açık")}));
        // The hook is program-wide and refers to counted and state, which end with this function,
        // so it must not outlive the test.
        accounts::mainWindowCalls().refreshJobCounts = nullptr;
    }

    // Leaving the collection dialog leaves the invoice unsaved, without a message.
    // The printed invoice names the VAT rate of its lines (one line per rate
    // when they differ), shows every discount a line has, in whichever of the
    // three it was given, and leaves out a blank row of the grid.
    void printShowsRatesDiscountsAndNoBlankRows_data()
    {
        QTest::addColumn<QString>("secondRate");   // empty: no second line
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("notShown");
        QTest::newRow("one rate") << QString() << QStringList{"KDV TUTAR %20", "İsk. 20,00"}
                                  << QStringList{"KDV Oranı", "%18"};
        // The first line is 2 × 100 less 10 %, so 180,00 with 36,00 VAT; the second is 1 × 50 at
        // 10 %, so 50,00 with 5,00 VAT. With two rates the single caption "KDV TUTAR %" must give
        // way to one row per rate.
        QTest::newRow("two rates") << "10"
                                   << QStringList{"KDV Oranı", "%10", "%20", "180,00", "36,00", "50,00", "5,00", "İsk. 20,00"}
                                   << QStringList{"KDV TUTAR %", "%18"};
    }
    void printShowsRatesDiscountsAndNoBlankRows()
    {
        QFETCH(QString, secondRate);
        // Adds a line whose discount stands only in ISK2, with the other discount fields left
        // unset, so the print has to find it there. A discount of 0 means none.
        const auto add = [this](const char *code, int quantity, int price, const QString &rate, int isk2) {
            SalesFixture::addLine({{QStringLiteral("STOKKODU"), QString::fromLatin1(code)},
                                   {QStringLiteral("STOKCINSI"), QString::fromLatin1(code) + QStringLiteral(" parça")},
                                   {QStringLiteral("MIKTAR"), QVariant::fromValue(Money(quantity))},
                                   {QStringLiteral("BIRIMFIYATI"), QVariant::fromValue(Money(price))},
                                   {QStringLiteral("KDV"), QVariant::fromValue(Money::fromString(rate))},
                                   {QStringLiteral("ISK2"), QVariant::fromValue(Money(isk2))},
                                   {QStringLiteral("PARA_BIRIMI"), QStringLiteral("TL")}});
            DataModule2->faturahafiza->last();
            f->hesapla();
        };
        add("A1", 2, 100, QStringLiteral("20"), 10);   // 200 less 10 % (20): 180, VAT 36
        if (!secondRate.isEmpty()) add("B1", 1, 50, secondRate, 0);
        SalesFixture::addLine({});   // a row left blank in the grid
        // Stands in for a save: print refuses an invoice that has not been saved, as
        // printAndCancelWaitForASave shows.
        f->kayitdurum = QStringLiteral("Eski");

        QStringList texts;
        int lineRows = 0;
        ModalScript script{{"kit::report::PreviewWindow", [&](QWidget *w) {
                                // The texts are collected while the preview is still open, because
                                // the report is reached through the window that this step closes
                                // at its end.
                                const kit::report::PreparedReport &r = qobject_cast<kit::report::PreviewWindow *>(w)->report();
                                for (int i = 0; i < r.pageCount(); ++i) {
                                    const kit::report::RenderedPage p = r.pages.at(i);
                                    texts += p.texts();
                                    // Adds 1 for each Memo7 drawn. It appears once per printed
                                    // invoice line, so the sum is the number of line rows on
                                    // paper, and the blank row must not add to it.
                                    for (const kit::report::RenderOp &op : p.ops) lineRows += op.objectName == u"Memo7";
                                }
                                testsupport::closeWindow(w);
                            }}};
        MessageRecorder messages;
        f->cxButton2->click();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
        QVERIFY(script.allDone());
        const QString all = texts.join(u'\n');
        QFETCH(QStringList, shown);
        QFETCH(QStringList, notShown);
        for (const QString &t : shown) QVERIFY2(all.contains(t), qPrintable(t + QStringLiteral("\n---\n") + all));
        for (const QString &t : notShown) QVERIFY2(!all.contains(t), qPrintable(t + QStringLiteral("\n---\n") + all));
        QCOMPARE(lineRows, secondRate.isEmpty() ? 1 : 2);
        // The editor's own lines are as they were, the blank row too.
        QCOMPARE(DataModule2->faturahafiza->recordCount(), secondRate.isEmpty() ? 2 : 3);
    }

    // With VAT withheld, every shipped invoice prints the withheld VAT between
    // the VAT and the grand total, so the printed figures add up to the
    // printed total; without it the total follows the VAT directly.
    void printedTotalsAddUpWithWithholding_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("withheld");
        // Each of the three templates runs with and without withholding, which makes six rows,
        // each named after its file so a failure tells which template is wrong.
        for (const char *file : {"fatura2.fr3", "sfatura.fr3", "sf.fr3"}) {
            QTest::addRow("%s withheld", file) << QString::fromLatin1(file) << true;
            QTest::addRow("%s none", file) << QString::fromLatin1(file) << false;
        }
    }
    void printedTotalsAddUpWithWithholding()
    {
        QFETCH(QString, file);
        QFETCH(bool, withheld);
        // 2 × 1.389,75 = 2.779,50, VAT 20 % 555,90; the code 604 withholds half of it.
        SalesFixture::addLine({{QStringLiteral("STOKKODU"), QStringLiteral("S1")},
                               {QStringLiteral("STOKCINSI"), QStringLiteral("Yemek servis hizmeti")},
                               {QStringLiteral("MIKTAR"), QVariant::fromValue(Money(2))},
                               {QStringLiteral("BIRIMFIYATI"), QVariant::fromValue(Money::fromString(u"1389.75"))},
                               {QStringLiteral("KDV"), QVariant::fromValue(Money(20))},
                               {QStringLiteral("PARA_BIRIMI"), QStringLiteral("TL")}});
        kit::Dataset &lines = *DataModule2->faturahafiza;
        lines.last();
        f->hesapla();
        if (withheld) {
            // Clicked and not written to the dataset, so whatever the form does on the tick
            // happens before the line gets its code and percentage.
            f->cxDBCheckBox1->click();
            lines.first();
            lines.edit();
            lines.fieldByName(QStringLiteral("TEVKIFAT_KODU")).setValue(QStringLiteral("604"));
            lines.fieldByName(QStringLiteral("TEVKIFAT_YUZDE")).setValue(QVariant::fromValue(Money(50)));
            lines.post();
            // The code and the rate were written straight into the dataset, so the totals are
            // calculated again before they are compared.
            f->hesapla();
        }
        QCOMPARE(SalesFixture::header("TEVKIFATKDVTUTAR").asMoney(), withheld ? Money::fromString(u"277.95") : Money());
        // Withheld: 2779.50 + 555.90 - 277.95 = 3057.45. Not withheld: 2779.50 + 555.90 = 3335.40.
        QCOMPARE(SalesFixture::header("GENELTOPLAM").asMoney(), Money::fromString(withheld ? u"3057.45" : u"3335.40"));
        f->kayitdurum = QStringLiteral("Eski");
        fx.setSetting("FATURA_YOL", QStringLiteral("Rapor\\") + file);
        // The guard restores the setting even when a check fails, since QVERIFY and QCOMPARE leave
        // the function early. The setting may name the folder, as here, or one template file
        // inside it.
        const auto restore = qScopeGuard([this] { fx.setSetting("FATURA_YOL", QStringLiteral("Rapor")); });

        std::vector<kit::report::RenderOp> ops;
        ModalScript script{{"kit::report::PreviewWindow", [&](QWidget *w) {
                                const kit::report::PreparedReport &r = qobject_cast<kit::report::PreviewWindow *>(w)->report();
                                // The totals are looked for on the last page only. The operations
                                // are copied, so they can be searched after the preview is closed.
                                for (const kit::report::RenderOp &op : r.pages.back().ops)
                                    if (op.kind == kit::report::RenderOp::Kind::Text) ops.push_back(op);
                                testsupport::closeWindow(w);
                            }}};
        MessageRecorder messages;
        f->cxButton2->click();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
        QVERIFY(script.allDone());

        // Each total's row: its caption and the amount printed at its right.
        QStringList page;
        for (const auto &op : ops) page << op.text;
        // Finds a caption by the start of its text, then a text at the same height that begins at
        // or after the caption's right edge. Matching the start keeps "TOPLAM" apart from "GENEL
        // TOPLAM" and "İSKONTO TOPLAM", while "KDV TUTAR" still matches when a rate follows it. A
        // caption with nothing at its right is passed over, and -1 reports that no row was found.
        const auto row = [&](const QString &caption) -> std::pair<double, QString> {
            for (const auto &label : ops) {
                if (!label.text.startsWith(caption)) continue;
                for (const auto &amount : ops)
                    if (&amount != &label && qAbs(amount.rect.top() - label.rect.top()) < 0.01
                        && amount.rect.left() >= label.rect.right() - 0.01)
                        return {label.rect.top(), amount.text};
            }
            return {-1, QString()};
        };
        const auto [totalTop, total] = row(QStringLiteral("TOPLAM"));
        const auto [discountTop, discount] = row(QStringLiteral("İSKONTO TOPLAM"));
        const auto [vatTop, vat] = row(QStringLiteral("KDV TUTAR"));
        const auto [withheldTop, withheldShown] = row(QStringLiteral("TEVKİFAT KDV"));
        const auto [grandTop, grand] = row(QStringLiteral("GENEL TOPLAM"));
        const QString all = page.join(u'\n');
        // The withheld row is left out here because it is missing by design in half of the runs.
        // Where it is expected, the order check below fails on its -1.
        QVERIFY2(totalTop >= 0 && discountTop >= 0 && vatTop >= 0 && grandTop >= 0, qPrintable(all));
        QCOMPARE(total, QStringLiteral("2.779,50"));
        QCOMPARE(vat, QStringLiteral("555,90"));
        // Turns a printed figure back into a number: "2.779,50" loses its thousands dot and gets a
        // decimal point, giving 2779.50.
        const auto amount = [](const QString &shown) { return Money::fromString(QString(shown).remove(u'.').replace(u',', u'.')); };
        if (withheld) {
            QVERIFY2(vatTop < withheldTop && withheldTop < grandTop, qPrintable(all));
            QCOMPARE(withheldShown, QStringLiteral("277,95"));
            QCOMPARE(grand, QStringLiteral("3.057,45"));
        } else {
            QVERIFY2(!all.contains(QStringLiteral("TEVKİFAT")), qPrintable(all));
            // With nothing withheld the grand total stands one row height, 5.5, below the VAT, so
            // no empty row is left where the withheld VAT would be.
            QCOMPARE(grandTop - vatTop, 5.5);
            QCOMPARE(grand, QStringLiteral("3.335,40"));
        }
        // The sum uses the figures read from the paper, not the dataset. For the withheld case
        // that is 2779.50 - 0 + 555.90 - 277.95 = 3057.45.
        QCOMPARE(amount(total) - amount(discount) + amount(vat) - amount(withheldShown), amount(grand));
    }

    // Every printed line adds up as printed: its quantity times its unit price
    // is its amount at the decimals shown. The quantities are typed into the
    // line list as the counter types them; "1,2345", which the list would
    // show as "1,23", is refused there and the line keeps 1,25. A price typed
    // with its VAT (100,00 at 20 %) prints its net price to four decimals
    // (83,3333), not 83,33, which three times is not the 250,00 beside it;
    // so does a dollar price in lira (10,01 × 38,1234 = 381,6152).
    void printedLinesAddUp_data()
    {
        QTest::addColumn<QString>("file");
        for (const char *file : {"fatura2.fr3", "sfatura.fr3", "sf.fr3"}) QTest::newRow(file) << QString::fromLatin1(file);
    }
    void printedLinesAddUp()
    {
        QFETCH(QString, file);
        struct Typed {
            const char *quantity, *price;
            bool vatIncluded;       // the price typed with its VAT: the printed net price has more decimals
            const char *currency;   // a dollar price is printed in lira at the invoice's rate
        };
        // Worked through: 3 × 83,3333 = 249,9999, which rounds to the printed 250,00, and 2 ×
        // 381,6152 = 763,2304, which rounds to 763,23. The plain lira price 83,33 keeps two
        // decimals, as 3 × 83,33 = 249,99 already agrees.
        const Typed typed[] = {{"1,25", "1.450,00", false, "TL"}, {"3", "83,33", false, "TL"},
                               {"2,5", "10,10", false, "TL"},     {"0,5", "0,99", false, "TL"},
                               {"3", "100,00", true, "TL"},       {"2", "10,01", false, "Dolar"}};
        kit::Dataset &header = *DataModule2->faturaust;
        header.edit();
        // The invoice gets its own dollar rate, so the expected lira price does not depend on the
        // rates set in initTestCase.
        header.fieldByName(QStringLiteral("DOLAR_KUR")).setValue(QVariant::fromValue(Money::fromString(u"38.1234")));
        header.post();
        kit::GridModel *grid = f->sfaturagrid->model();
        kit::Dataset &lines = *DataModule2->faturahafiza;
        // Writes through the grid's model with the edit role, as a cell editor does, so the list's
        // own checks on typed text apply. The result is false when the text is refused. The
        // dataset row is first translated to its line in the grid, as the two need not be the
        // same.
        const auto type = [&](int row, const char *field, const QString &text) {
            return grid->setData(grid->index(grid->lineOfDatasetRow(row), lines.fieldIndex(QString::fromLatin1(field))), text,
                                 Qt::EditRole);
        };
        MessageRecorder messages;
        for (const Typed &t : typed) {
            SalesFixture::addLine({{QStringLiteral("STOKKODU"), QStringLiteral("S1")},
                                   {QStringLiteral("STOKCINSI"), QStringLiteral("Yağ filtresi")},
                                   {QStringLiteral("KDV"), QVariant::fromValue(Money(20))},
                                   {QStringLiteral("DAHILMI"), t.vatIncluded ? QStringLiteral("X") : QString()},
                                   {QStringLiteral("PARA_BIRIMI"), QString::fromLatin1(t.currency)}});
            // The new line is the last one. Its currency and VAT flag are already set when the
            // price and then the quantity are typed.
            const int row = lines.recordCount() - 1;
            QVERIFY(type(row, "BIRIMFIYATI", QString::fromUtf8(t.price)));
            QVERIFY(type(row, "MIKTAR", QString::fromUtf8(t.quantity)));
        }
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
        // The earlier check found no messages, so the list compared next holds this refusal alone.
        QVERIFY(!type(0, "MIKTAR", QStringLiteral("1,2345")));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Miktar alanına yazılan \"1,2345\" çok fazla ondalık basamaklı: "
                                                              "en çok 2 ondalık basamak olabilir.")});
        QCOMPARE(lines.valueAt(0, lines.fieldIndex(QStringLiteral("MIKTAR"))).value<Money>(), Money::fromString(u"1.25"));
        f->hesapla();
        f->kayitdurum = QStringLiteral("Eski");
        fx.setSetting("FATURA_YOL", QStringLiteral("Rapor\\") + file);
        const auto restore = qScopeGuard([this] { fx.setSetting("FATURA_YOL", QStringLiteral("Rapor")); });

        std::vector<kit::report::RenderOp> ops;
        ModalScript script{{"kit::report::PreviewWindow", [&](QWidget *w) {
                                const kit::report::PreparedReport &r = qobject_cast<kit::report::PreviewWindow *>(w)->report();
                                for (const auto &page : r.pages)
                                    for (const kit::report::RenderOp &op : page.ops)
                                        if (op.kind == kit::report::RenderOp::Kind::Text) ops.push_back(op);
                                testsupport::closeWindow(w);
                            }}};
        // Drops the refusal noted above, so the empty check after the click speaks of the print
        // alone.
        messages.clear();
        f->cxButton2->click();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
        QVERIFY(script.allDone());

        // The line band's quantity (Memo9), unit price (Memo13) and amount (Memo15), row by row.
        const auto number = [](const QString &shown) { return Money::fromString(QString(shown).remove(u'.').replace(u',', u'.')); };
        // Counts the digits after the comma: "83,3333" has 7 characters with the comma at index 2,
        // so 7 - 2 - 1 = 4. Without a comma it is 0.
        const auto decimals = [](const QString &shown) { return shown.contains(u',') ? int(shown.size() - shown.indexOf(u',') - 1) : 0; };
        QStringList prices;
        // Each quantity is paired with the price and amount drawn at the same height. Pages are
        // not told apart in ops, so the pairing counts on the six lines standing on one page.
        for (const auto &quantity : ops) {
            if (quantity.objectName != u"Memo9") continue;
            QString price, amount;
            for (const auto &op : ops) {
                if (qAbs(op.rect.top() - quantity.rect.top()) > 0.01) continue;
                if (op.objectName == u"Memo13") price = op.text;
                if (op.objectName == u"Memo15") amount = op.text;
            }
            const QString line = QStringLiteral("%1 × %2 = %3").arg(quantity.text, price, amount);
            QVERIFY2(!price.isEmpty() && !amount.isEmpty(), qPrintable(line));
            // The product is rounded to as many decimals as the amount shows, so the test asks
            // what a reader with a calculator would find.
            QVERIFY2((number(quantity.text) * number(price)).rounded(decimals(amount)) == number(amount), qPrintable(line));
            prices << price;
        }
        // One price for each typed line; without this the loop would also pass if no line had been
        // printed.
        QCOMPARE(prices.size(), int(std::size(typed)));
        QVERIFY2(prices.contains(QStringLiteral("83,3333")) && prices.contains(QStringLiteral("381,6152")),
                 qPrintable(prices.join(u' ')));
    }

    // Two messages are expected, the save question and the till question. Leaving the dialog adds
    // none, and the form stays "Yeni" with an empty number field, so the invoice can still be
    // saved as a new one.
    void collectionLeftWithoutSaving()
    {
        fillInvoice();
        MessageRecorder messages(QMessageBox::Yes);
        ModalScript script{{"Tefaturaonayfrm", confirmEInvoice},
                           {"Tmavufaturatahsilatfrm", [](QWidget *w) {
                                qobject_cast<Tmavufaturatahsilatfrm *>(w)->RzBitBtn1->click();
                            }}};
        f->cxButton8->click();
        QVERIFY(script.allDone());
        QCOMPARE(messages.count(), 2);
        QCOMPARE(f->kayitdurum, QStringLiteral("Yeni"));
        QCOMPARE(rows("fatura_ust"), 0);
        QCOMPARE(f->cxDBTextEdit1->text(), QString());
    }

    // A refused check focuses its field and writes nothing; a back-dated
    // invoice is refused by the settings.
    void refusedSaves()
    {
        fillInvoice();
        MessageRecorder messages(QMessageBox::Yes);
        kit::Dataset &h = *DataModule2->faturaust;
        h.edit();
        h.fieldByName(QStringLiteral("ILCE")).setValue(QString());
        h.post();
        // No ModalScript is needed, because the check refuses the save before any dialog opens.
        f->cxButton8->click();
        QCOMPARE(messages.last().text, QStringLiteral("Lütfen İlçe Tanımı Yapınız"));
        // The form's own focusWidget() names the child that was given the focus even if the window
        // is not active, which a test run cannot count on.
        QCOMPARE(f->focusWidget(), f->findChild<QWidget *>(QStringLiteral("cxDBTextEdit9")));

        h.edit();
        // The district is filled in again so that this save gets past the first check and reaches
        // the one on the date.
        h.fieldByName(QStringLiteral("ILCE")).setValue(QStringLiteral("Kadıköy"));
        h.fieldByName(QStringLiteral("FATURATARIH")).setValue(QDate::currentDate().addDays(-1));
        h.post();
        f->cxButton8->click();
        QCOMPARE(messages.last().text,
                 QStringLiteral("Farklı Tarihli Fatura Kesemezsiniz. Lütfen Sistem Yöneticiniz İle İletişime Geçiniz"));
        QCOMPARE(rows("fatura_ust"), 0);
        QCOMPARE(f->kayitdurum, QStringLiteral("Yeni"));
    }

    void cancelNeedsTheDeleteRight()
    {
        fillInvoice();
        {
            MessageRecorder messages(QMessageBox::Yes);
            messages.answerNext(QMessageBox::Yes);
            // No to the payment question saves the invoice without a collection, so the script has
            // only the e-invoice step.
            messages.answerNext(QMessageBox::No);
            ModalScript script{{"Tefaturaonayfrm", confirmEInvoice}};
            f->cxButton8->click();
            QCOMPARE(f->kayitdurum, QStringLiteral("Eski"));
        }
        db().exec(QStringLiteral("INSERT INTO kullanici_yetki (KULLANICI_KODU, SILME) VALUES (77, 'FALSE')"));
        // The query is closed, given the user code 77 and opened again, so that it holds the row
        // just inserted, with SILME set to 'FALSE'. This comes after the save, and the restriction
        // is in force only for the cancel.
        DataModule1->sqlyetki->close();
        DataModule1->sqlyetki->setParam(0, 77);
        DataModule1->sqlyetki->open();
        MessageRecorder messages;
        f->cxButton10->click();
        QCOMPARE(messages.last().text, QStringLiteral("Silme İşlemi Yapamazsınız. Lütfen Yöneticinizle Görüşünüz."));
        QCOMPARE(messages.last().icon, QMessageBox::Critical);
        // The refusal has to come before anything is deleted: the invoice is still stored and the
        // form still open.
        QCOMPARE(rows("fatura_ust"), 1);
        QVERIFY(f->isVisible());
    }
};

// The .moc include after this line is needed because the Q_OBJECT class is defined in a .cpp file;
// without it the meta-object code of the test class would not be linked.
ARVELON_DB_TEST_MAIN(TestInvoiceSaveForm)
#include "tst_invoicesaveform.moc"
