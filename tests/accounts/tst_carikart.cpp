// The customer card's frame: earlier visits by month and by date range, the
// job load, stepping through the jobs with the save question, "Servis Aç"
// from a visit, the plate box and its pop-ups, the money formats, the page
// labels, keys, and the grid layouts stored only by a clean close.
#include "accounts/forms/accountopeners.h"
#include "accounts/forms/carikartform.h"
#include "accounts/forms/mesajgosterform.h"
#include "accounts/servicejob.h"
#include "data/datamodule1.h"
#include "data/datamodule2.h"
#include "kit/db/connection.h"
#include "kit/db/sqlquery.h"
#include "kit/text/dates.h"
#include "kit/text/format.h"
#include "kit/ui/editors.h"
#include "kit/ui/grid.h"
#include "support/cardfixture.h"
#include "support/testdb.h"
#include "support/uitest.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using testsupport::MessageRecorder;

namespace {

// Matched as a whole string against the recorded message texts, so the wording, the carriage
// return in the middle and the final question mark all have to stay as the card writes them.
const QString SaveQuestion = QStringLiteral("Servis Kaydı Değişti.\rKayıt Etmek İstiyormusunuz?");

QString str(kit::Dataset *ds, const char *field) { return ds->fieldByName(QLatin1String(field)).asString(); }
// The loaded job and the visit list belong to the global data modules, not to the card. The tests
// can therefore read them directly beside the card, and what one card leaves in them is still
// there after it has closed.
kit::Dataset *job() { return DataModule2->hafizaservis; }
kit::SqlQuery *visits() { return DataModule1->sqlservisliste; }

// Reads the references in list order by row index, without moving the current row. With a filter
// on, recordCount() covers just the rows that pass, so the result can be compared with the
// expected filtered list.
QStringList visitRefs()
{
    QStringList refs;
    const int c = visits()->fieldIndex(QStringLiteral("SERVISREFNO"));
    for (int r = 0; r < visits()->recordCount(); ++r) refs << visits()->valueAt(r, c).toString();
    return refs;
}

// Closes every modal window that opens while `run` runs, noting each one's
// title and label texts.
QStringList closingModals(const std::function<void()> &run)
{
    QStringList seen;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *w = QApplication::activeModalWidget();
        // A modal widget may already be registered before it is on screen or while it is going
        // away; such a tick is skipped and the next one, 10 ms later, looks again.
        if (!w || !w->isVisible()) return;
        // One entry per window, title first and then the non-empty labels, joined by '|', for
        // example "Araçın Önceki Gelişleri|34 ABC 01|...". The expected texts in plateLeave_data()
        // are written in this form.
        QStringList texts{w->windowTitle()};
        for (QLabel *l : w->findChildren<QLabel *>())
            if (!l->text().isEmpty()) texts << l->text();
        seen << texts.join(u'|');
        testsupport::closeWindow(w);
    });
    poll.start();
    run();
    return seen;
}

} // namespace

// Drives the real card against a test database. The fixture starts once; before every data row
// init() rebuilds the same small set of accounts, visits, movements and vehicle history, and
// cleanup() removes a card that is still open. A typical case calls openCard(), picks a visit with
// toRow(), presses a button, then compares the shared datasets, the labels and the stored rows.
// Expected values are tied to the rows written by init(), so changing those rows changes many
// cases.
class TestCariKart : public QObject {
    Q_OBJECT
    testsupport::CardFixture fixture;
    // The visits are dated in the current year because the month box fills its date range for the
    // current year; a fixed year would stop matching it.
    int year = QDate::currentDate().year();
    // Becomes null by itself when the card object is destroyed. The tests use that to see that a
    // closed card is really gone, and cleanup() uses it to see whether one is left.
    QPointer<TCariKart_Frm> card;

    kit::Connection &db() { return fixture.db(); }
    QDate day(int month, int d) const { return QDate(year, month, d); }

    // Each number is used twice: the account as HESAP_KODU and HESAPREFNO, the job as SERVISNO and
    // SERVISREFNO. The chassis number is derived from the job, so SA3 gets SASI-SA3 and a test can
    // tell which visit a value came from. KM is 42000 for every job, the value stepJob() expects
    // when an edit was not saved.
    void addJob(const QString &account, const QString &ref, const QDate &arrival, const QString &plate,
                const QString &colour)
    {
        db().exec(QStringLiteral("INSERT INTO serviskart (HESAP_KODU, HESAPREFNO, HESAP_ADI, SERVISNO, SERVISREFNO, "
                                 "GELIS_TARIHI, PLAKA_NO, RENK, MARKA, MODEL, SASI_NO, YILI, KM, SERVISDURUM, "
                                 "TUTAR) VALUES (:H, :H2, 'x', :S, :S2, :G, :P, :R, 'Fiat', 'Egea', :SASI, 2019, 42000, "
                                 "'Açık', '100')"),
                  {account, account, ref, ref, arrival, plate, colour, QStringLiteral("SASI-") + ref});
    }
    // Asks the database rather than the loaded dataset, so an edit that was typed but not posted
    // does not show up here.
    int storedKm(const QString &ref)
    {
        return db().scalar(QStringLiteral("SELECT KM FROM serviskart WHERE SERVISREFNO = :R"), {ref}).toInt();
    }

    // The card of an account as the customer grid opens it, shown.
    TCariKart_Frm *openCard(const QString &account)
    {
        DataModule1->sqlhesap->close();
        DataModule1->sqlhesap->setSql(QStringLiteral("select * from hesapkart ORDER BY HESAP_ADI ASC"));
        DataModule1->sqlhesap->open();
        if (!DataModule1->sqlhesap->locate(QStringLiteral("HESAP_KODU"), account)) return nullptr;
        card = accounts::prepareCard(accounts::CardOpener::CustomerGrid);
        if (card) {
            card->show();
            // Lets the events queued by show() run before the test touches the widgets.
            QTest::qWait(0);
        }
        return card;
    }
    // Moves the current row of the shared visit list. The edit button, the double-click handler
    // and "Servis Aç" work on that row, so this comes before them.
    void toRow(const QString &ref) { QVERIFY(visits()->locate(QStringLiteral("SERVISREFNO"), ref)); }
    QString layoutFile(const char *grid) const { return fixture.homePath(QStringLiteral("INI/%1.INI").arg(QLatin1String(grid))); }

private slots:
    void initTestCase()
    {
        const QString error = fixture.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    void cleanupTestCase() { fixture.finish(); }
    // Runs before every data row, not once per test function, so no row depends on what an earlier
    // one stored.
    void init()
    {
        fixture.empty({"hesapkart", "serviskart", "parca", "hesaphareket", "aracbilgi", "arac_hesap"});
        // moneyFormats() changes HANE, so the money settings are put back here. The update goes
        // straight to the database; the open parametreler dataset shows it only after the reopen.
        db().exec(QStringLiteral("UPDATE parametreler SET HANE = 2, PARA_BIRIMI = 'TL'"));
        TDataModule1::reopen(DataModule1->parametreler);
        for (const char *a : {"A1", "B1", "C1"})
            db().exec(QStringLiteral("INSERT INTO hesapkart (HESAP_KODU, HESAPREFNO, HESAP_ADI) VALUES (:K, :K2, :A)"),
                      {QLatin1String(a), QLatin1String(a), QStringLiteral("Hesap ") + QLatin1String(a)});
        // A's visits, oldest first: SA1, SA3, SA2.
        addJob(QStringLiteral("A1"), QStringLiteral("SA1"), day(1, 10), QStringLiteral("34 ABC 01"), QStringLiteral("Beyaz"));
        // SA3 lies between SA1 and SA2 in both date and insertion order. A list sorted by number
        // would give SA1, SA2, SA3 and fail the order checks.
        addJob(QStringLiteral("A1"), QStringLiteral("SA3"), day(2, 1), QStringLiteral("06 XY 77"), QStringLiteral("Gri"));
        addJob(QStringLiteral("A1"), QStringLiteral("SA2"), day(3, 5), QStringLiteral("34 ABC 01"), QStringLiteral("Kırmızı"));
        // B1 has a single job, for stepping where there is no neighbour. It shares its date with
        // SA3, so a date filter that forgot the account would show one visit too many.
        addJob(QStringLiteral("B1"), QStringLiteral("SB1"), day(2, 1), QStringLiteral("35 KL 5"), QStringLiteral("Mavi"));
        // The only part line in the basic data: jobLoad() counts it and moneyFormats() reads its
        // amount of 1234.
        db().exec(QStringLiteral("INSERT INTO parca (SERVISNO, SERVISREFNO, STOK_KODU, MIKTAR, SATIS_FIYATI, TUTAR) "
                                 "VALUES ('SA1', 'SA1', 'P-1', '1', '1234', '1234')"));
        // One movement of each kind, because the cancel entry of the movement menu is enabled for
        // "Tahsilat" and disabled for "Satış Faturası".
        for (const char *kind : {"Tahsilat", "Satış Faturası"})
            db().exec(QStringLiteral("INSERT INTO hesaphareket (HESAP_KODU, HESAPREFNO, TARIH, ISLEMTURU) "
                                     "VALUES ('A1', 'A1', :T, :I)"),
                      {day(1, 1), QString::fromUtf8(kind)});
        // The vehicle history of A's plate: the last row wins.
        for (const auto &[when, colour, km] : {std::tuple{day(1, 10), "Beyaz", 9000}, std::tuple{day(3, 5), "Lacivert", 15000}})
            db().exec(QStringLiteral("INSERT INTO aracbilgi (HESAP_KODU, PLAKA_NO, SASI_NO, MARKA, MODEL, RENK, YILI, "
                                     "SON_BAKIM_TARIHI, SON_KM) VALUES ('A1', '34 ABC 01', 'SASI-H', 'Fiat', 'Egea', "
                                     ":R, 2019, :T, :K)"),
                      {QString::fromUtf8(colour), when, km});
        // closing() takes the existence of these files as proof that the layouts were stored, so
        // files from an earlier case must be gone first.
        QFile::remove(layoutFile("gelisgrid"));
        QFile::remove(layoutFile("hesaphareketgrid"));
    }
    void cleanup()
    {
        // A card a failed case left open goes without questions.
        if (card) {
            // Put in place before close(), so that a question asked during the clean-up is
            // answered No instead of waiting for a user.
            MessageRecorder quiet(QMessageBox::No);
            // An edit still open would bring up the save question on close; cancelling it first
            // drops the edit.
            if (job()->isEditing()) job()->cancel();
            card->close();
            // If close() has already destroyed the card, the pointer is null here and the delete
            // does nothing. Otherwise the card goes now and cannot reach into the next case.
            delete card.data();
        }
    }

    // ------------------------------------------------------------ earlier visits

    void monthRange_data()
    {
        QTest::addColumn<QString>("month");
        QTest::addColumn<int>("year");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::newRow("Şubat of a leap year") << "Şubat" << 2028 << QDate(2028, 2, 1) << QDate(2028, 2, 29);
        QTest::newRow("Şubat of a common year") << "Şubat" << 2027 << QDate(2027, 2, 1) << QDate(2027, 2, 28);
        QTest::newRow("Nisan has 30 days") << "Nisan" << 2027 << QDate(2027, 4, 1) << QDate(2027, 4, 30);
        QTest::newRow("Ağustos has 31 days") << "Ağustos" << 2027 << QDate(2027, 8, 1) << QDate(2027, 8, 31);
        QTest::newRow("Aralık") << "Aralık" << 2026 << QDate(2026, 12, 1) << QDate(2026, 12, 31);
        // An invalid first date stands for "no range expected": monthRange() compares its validity
        // with whether a result came back, and skips the dates when there is none.
        QTest::newRow("no month") << "" << 2027 << QDate() << QDate();
    }
    void monthRange()
    {
        QFETCH(QString, month);
        QFETCH(int, year);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        const auto r = kit::monthRange(month, year);
        QCOMPARE(r.has_value(), first.isValid());
        if (r) {
            QCOMPARE(r->first, first);
            QCOMPARE(r->second, last);
        }
    }

    // Choosing a month fills the date boxes of this year and filters nothing;
    // the radio buttons swap the month box and the date boxes.
    void monthBoxAndRadios()
    {
        QVERIFY(openCard(QStringLiteral("A1")));
        // Widgets on a page that is not current count as invisible, so the visit page has to be in
        // front before any of the visibility checks mean something.
        card->cxPageControl1->setCurrentIndex(1);
        QVERIFY(card->listem->isVisible());
        QVERIFY(!card->cxDateEdit1->isVisible());
        // "Mart" gives 1 March to 31 March. The count below stays at 3 although SA2 is the only
        // visit in that month, because the list is filtered by RzToolbarButton9 and not by the
        // choice itself.
        card->listem->setCurrentText(QStringLiteral("Mart"));
        QCOMPARE(card->cxDateEdit1->date(), day(3, 1));
        QCOMPARE(card->cxDateEdit2->date(), day(3, 31));
        QCOMPARE(visits()->recordCount(), 3);
        card->RadioButton2->click();
        QVERIFY(!card->listem->isVisible());
        QVERIFY(card->cxDateEdit1->isVisible() && card->cxDateEdit2->isVisible());
        // The first entry stands for no month. Choosing it blanks both date boxes even while the
        // month box itself is hidden.
        card->listem->setCurrentIndex(0);
        QVERIFY(card->cxDateEdit1->isBlank());
        QVERIFY(card->cxDateEdit2->isBlank());
        card->RadioButton1->click();
        QVERIFY(card->listem->isVisible());
        QVERIFY(!card->cxDateEdit2->isVisible());
    }

    void listFilter_data()
    {
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<QStringList>("refs");
        QTest::addColumn<QString>("label");
        const QDate none;
        const int y = QDate::currentDate().year();
        QTest::newRow("both empty: every visit") << none << none << QStringList{"SA1", "SA3", "SA2"}
                                                 << "Müşteri 3 kez gelmiştir.";
        // The range runs from SA1's arrival on 10 January to SA3's on 1 February, so losing either
        // border day would lose a visit.
        QTest::newRow("both ends included") << QDate(y, 1, 10) << QDate(y, 2, 1) << QStringList{"SA1", "SA3"}
                                            << "Müşteri 2 kez gelmiştir.";
        // 2 February to 4 March fits exactly between SA3 and SA2. The list becomes empty, but the
        // label still shows the 3 from before the filter.
        QTest::newRow("nothing in range: label kept") << QDate(y, 2, 2) << QDate(y, 3, 4) << QStringList{}
                                                      << "Müşteri 3 kez gelmiştir.";
        QTest::newRow("only the first date: open end") << QDate(y, 2, 1) << none << QStringList{"SA3", "SA2"}
                                                       << "Müşteri 2 kez gelmiştir.";
    }
    void listFilter()
    {
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(QStringList, refs);
        QFETCH(QString, label);
        QVERIFY(openCard(QStringLiteral("A1")));
        card->cxPageControl1->setCurrentIndex(1);
        QCOMPARE(card->gelisLabel->text(), QStringLiteral("Müşteri 3 kez gelmiştir."));
        // Shows the date boxes before they are filled, the way a user would enter a range.
        card->RadioButton2->click();
        card->cxDateEdit1->setDate(first);
        card->cxDateEdit2->setDate(last);
        card->RzToolbarButton9->click();
        QCOMPARE(visitRefs(), refs);
        QCOMPARE(card->gelisLabel->text(), label);
        QCOMPARE(card->gelisgrid->rowCount(), refs.size());
        if (refs.isEmpty()) return;

        // The arrows walk the filtered visits only.
        MessageRecorder messages;
        // Four clicks are more than the longest list of three needs. The extra ones have to stay
        // on the last visit without a message, and the same holds at the first visit on the way
        // back.
        for (int i = 0; i < 4; ++i) card->RzShapeButton2->click();
        QCOMPARE(str(job(), "SERVISNO"), refs.last());
        for (int i = 0; i < 4; ++i) card->RzShapeButton1->click();
        QCOMPARE(str(job(), "SERVISNO"), refs.first());
        QVERIFY(messages.isEmpty());
        // After walking back the job is the first of the filtered visits, so two matches give
        // "1/2": the total follows the filter, not the customer's full history.
        QCOMPARE(card->RzStatusPane1->text(),
                 QStringLiteral("1/%1 Adet Servis Kaydı Bulundu").arg(refs.size()));
    }

    // A filter lives on the shared list only while the card is open.
    void reopenedCardShowsEveryVisit()
    {
        QVERIFY(openCard(QStringLiteral("A1")));
        card->cxDateEdit1->setDate(day(1, 1));
        card->cxDateEdit2->setDate(day(1, 31));
        card->RzToolbarButton9->click();
        QCOMPARE(visits()->recordCount(), 1);
        card->close();
        // The card is destroyed some time after close() returns, so the check keeps processing
        // events until the pointer is null.
        QTRY_VERIFY(!card);
        // The list outlives the card. Without this the next card would open on the one January
        // visit instead of all three.
        QVERIFY(!visits()->isFiltered());
        QVERIFY(openCard(QStringLiteral("A1")));
        QCOMPARE(visits()->recordCount(), 3);
    }

    // Double-click (or "Düzenle") loads the visit with its lines and its
    // vehicle history, on the job page.
    void jobLoad()
    {
        QVERIFY(openCard(QStringLiteral("A1")));
        // A card opens on the customer's latest visit. stepJob() and the saved-job row of
        // plateLeave() rely on SA2 being loaded without choosing it.
        QCOMPARE(str(job(), "SERVISNO"), QStringLiteral("SA2"));
        // SA2 has plate 34 ABC 01, whose last history row, dated 5 March, holds 15000; the earlier
        // row with 9000 must not win.
        QCOMPARE(card->sonKmLabel->text(), QStringLiteral("15000"));
        // SA3 is loaded between two jobs with the same plate. The label has to empty here and fill
        // again for SA1, which shows that it is worked out per job and not left over.
        toRow(QStringLiteral("SA3"));
        card->duzenleButton->click();
        QCOMPARE(str(job(), "SERVISNO"), QStringLiteral("SA3"));
        QCOMPARE(card->sonKmLabel->text(), QString());   // no history for that plate
        toRow(QStringLiteral("SA1"));
        card->duzenleButton->click();
        QCOMPARE(card->currentJob().servisdurum, QStringLiteral("Eski"));
        QCOMPARE(card->currentJob().SERVISREFNO, QStringLiteral("SA1"));
        QCOMPARE(str(job(), "SERVISNO"), QStringLiteral("SA1"));
        QVERIFY(!job()->isEditing());
        QCOMPARE(DataModule2->hafizaparca->recordCount(), 1);
        QCOMPARE(card->cxPageControl1->currentIndex(), 0);
        QCOMPARE(card->sonKmLabel->text(), QStringLiteral("15000"));
        QCOMPARE(card->RzStatusPane1->text(), QStringLiteral("1/3 Adet Servis Kaydı Bulundu"));
    }

    void stepJob_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<bool>("edit");          // KM changed and not posted
        QTest::addColumn<int>("answer");         // to the save question; 0: none expected
        QTest::addColumn<bool>("next");          // next (else previous)
        QTest::addColumn<QString>("loaded");
        QTest::addColumn<int>("km");             // stored for the job that was edited
        const int Y = QMessageBox::Yes, N = QMessageBox::No;
        // Every A1 row starts on SA2, the last of SA1, SA3, SA2, so one step back is SA3 and one
        // step forward has nowhere to go.
        QTest::newRow("no edits: previous") << "A1" << false << 0 << false << "SA3" << 42000;
        QTest::newRow("no edits: next at the last stays") << "A1" << false << 0 << true << "SA2" << 42000;
        QTest::newRow("edits, No: dropped, then the step") << "A1" << true << N << false << "SA3" << 42000;
        // Saving puts the list back on its first visit, so the step counts from SA1 and not from
        // the edited SA2: next gives SA3, while previous, in the row below, stays on SA1.
        QTest::newRow("edits, Yes: saved, step from the first job") << "A1" << true << Y << true << "SA3" << 77777;
        QTest::newRow("edits, Yes, previous from the first job stays") << "A1" << true << Y << false << "SA1" << 77777;
        QTest::newRow("single job with edits asks too") << "B1" << true << N << true << "SB1" << 42000;
    }
    void stepJob()
    {
        QFETCH(QString, account);
        QFETCH(bool, edit);
        QFETCH(int, answer);
        QFETCH(bool, next);
        QFETCH(QString, loaded);
        QFETCH(int, km);
        QVERIFY(openCard(account));
        // Noted before the click, since the step may load another job while the stored KM of this
        // one still has to be checked.
        const QString edited = str(job(), "SERVISREFNO");
        if (edit) {
            job()->edit();
            job()->fieldByName(QStringLiteral("KM")).setValue(77777);
        }
        MessageRecorder messages;
        if (answer) messages.answerNext(QMessageBox::StandardButton(answer));
        messages.setDefaultAnswer(QMessageBox::Yes);   // the year question, should one come
        (next ? card->RzShapeButton2 : card->RzShapeButton1)->click();
        // The save question must appear exactly when the row expects one; the row without an
        // answer also proves that an unedited job is left without asking.
        QCOMPARE(messages.texts().contains(SaveQuestion), answer != 0);
        // An answer still waiting would mean that the expected question never came.
        QCOMPARE(messages.pendingAnswers(), 0);
        QCOMPARE(str(job(), "SERVISNO"), loaded);
        QVERIFY(!job()->isEditing());
        QCOMPARE(card->currentJob().servisdurum, QStringLiteral("Eski"));
        QCOMPARE(storedKm(edited), km);
        // The job that was stepped to must show its own 42000, not the 77777 typed into the one
        // before.
        if (loaded != edited) QCOMPARE(job()->fieldByName(QStringLiteral("KM")).asInteger(), 42000);
    }

    // "Servis Aç" on a visit: a new, unposted job with that visit's vehicle.
    void newJobFromVisit()
    {
        QVERIFY(openCard(QStringLiteral("A1")));
        // Started by the test itself, so that the inactive timer at the end shows that opening the
        // job stopped it.
        card->Timer2->start();
        toRow(QStringLiteral("SA3"));
        card->RzToolbarButton15->click();
        QCOMPARE(card->currentJob().servisdurum, QStringLiteral("Yeni"));
        QVERIFY(job()->isEditing());
        // Plate, colour and chassis come from the visit, but the arrival date is today, and the
        // service number and mileage start empty because they belong to the new job.
        QCOMPARE(kit::dateFromVariant(job()->fieldByName(QStringLiteral("GELIS_TARIHI")).value()), QDate::currentDate());
        QCOMPARE(str(job(), "PLAKA_NO"), QStringLiteral("06 XY 77"));
        QCOMPARE(str(job(), "RENK"), QStringLiteral("Gri"));
        QCOMPARE(str(job(), "SASI_NO"), QStringLiteral("SASI-SA3"));
        QCOMPARE(str(job(), "SERVISNO"), QString());
        QCOMPARE(job()->fieldByName(QStringLiteral("KM")).asInteger(), 0);
        QCOMPARE(DataModule2->hafizaparca->recordCount(), 0);
        QCOMPARE(card->cxPageControl1->currentIndex(), 0);
        QVERIFY(card->cxTabSheet1->isEnabled() && card->cxTabSheet2->isEnabled());
        QVERIFY(!card->Timer2->isActive());
    }

    void plateLeave_data()
    {
        QTest::addColumn<bool>("newJob");
        QTest::addColumn<QString>("warning");   // UYARIMESAJ_DURUM
        QTest::addColumn<QStringList>("popups");
        // Three visits have this plate: SA1 and SA2 of A1, plus SC1 of C1, which plateLeave()
        // adds. A count limited to the open customer would say 2.
        const QString visitsPopup = QStringLiteral("Araçın Önceki Gelişleri|34 ABC 01|Plakalı araç daha önceden 3 kez "
                                                   "gelmiştir.");
        QTest::newRow("new job, warned: warning, then the plate's visits of every customer")
            << true << "E" << QStringList{QStringLiteral("UYARINIZ VAR!!!"), visitsPopup};
        QTest::newRow("new job, no warning") << true << "" << QStringList{visitsPopup};
        QTest::newRow("saved job: no pop-up") << false << "X" << QStringList{};
    }
    void plateLeave()
    {
        QFETCH(bool, newJob);
        QFETCH(QString, warning);
        QFETCH(QStringList, popups);
        addJob(QStringLiteral("C1"), QStringLiteral("SC1"), day(1, 20), QStringLiteral("34 ABC 01"), QStringLiteral("Siyah"));
        QVERIFY(openCard(QStringLiteral("A1")));
        kit::Dataset *cust = DataModule2->hafizahesap;
        // The warning is set after the card has opened, directly on the loaded customer.
        cust->edit();
        cust->fieldByName(QStringLiteral("UYARIMESAJ_DURUM")).setValue(warning);
        cust->fieldByName(QStringLiteral("UYARIMESAJ")).setValue(QStringLiteral("Eski borcu var"));
        cust->post();
        if (newJob) {
            toRow(QStringLiteral("SA1"));
            card->RzToolbarButton15->click();
        }
        QCOMPARE(str(job(), "PLAKA_NO"), QStringLiteral("34 ABC 01"));
        const QString colourBefore = str(job(), "RENK"), chassisBefore = str(job(), "SASI_NO");
        // For a saved job the test is that colour and chassis are kept, which would prove nothing
        // if both were empty to begin with.
        QVERIFY(newJob || (!colourBefore.isEmpty() && !chassisBefore.isEmpty()));
        // Calls the leave handler directly, so no real change of focus is needed.
        const QStringList seen = closingModals([&] { card->cxDBTextEdit2Exit(); });
        QCOMPARE(seen.size(), popups.size());
        // Compares just the beginning, because a window can have more labels after the ones named
        // in the row. The loop also fixes the order: the warning first, then the earlier visits.
        for (int i = 0; i < popups.size(); ++i) QVERIFY2(seen[i].startsWith(popups[i]), qPrintable(seen[i]));
        // The last history row of the plate and the customer; a saved job keeps
        // what it already has.
        QCOMPARE(str(job(), "RENK"), newJob ? QStringLiteral("Lacivert") : colourBefore);
        QCOMPARE(str(job(), "SASI_NO"), newJob ? QStringLiteral("SASI-H") : chassisBefore);
        QCOMPARE(card->sonKmLabel->text(), QStringLiteral("15000"));
    }

    // Switching the customer's warning off from a new job is the card's own
    // change: the version its "Müşteri Sil" claims follows it, unless another
    // workstation saved the account before, whose save the card has not shown.
    void silencedWarningIsTheCardsOwnChange_data()
    {
        QTest::addColumn<bool>("savedElsewhere");
        QTest::newRow("only the card") << false;
        QTest::newRow("saved elsewhere first") << true;
    }
    void silencedWarningIsTheCardsOwnChange()
    {
        QFETCH(bool, savedElsewhere);
        db().exec(QStringLiteral("UPDATE hesapkart SET UYARIMESAJ_DURUM = 'E', UYARIMESAJ = 'Eski borcu var' "
                                 "WHERE HESAP_KODU = 'A1'"));
        QVERIFY(openCard(QStringLiteral("A1")));
        const qint64 loaded = card->accountVersion;
        // Raises the version after the card has read it and before the card writes, as a save on
        // another workstation would.
        if (savedElsewhere) db().exec(QStringLiteral("UPDATE hesapkart SET SURUM = SURUM + 1 WHERE HESAP_KODU = 'A1'"));
        toRow(QStringLiteral("SA1"));
        card->RzToolbarButton15->click();
        // closingModals() would merely close the warning. Here its check box has to be ticked
        // before its own exit button is pressed, and the window listing the plate's visits that
        // can follow is closed as usual.
        QTimer poll;
        poll.setInterval(10);
        connect(&poll, &QTimer::timeout, this, [] {
            QWidget *w = QApplication::activeModalWidget();
            if (!w || !w->isVisible()) return;
            if (auto *warning = qobject_cast<Tmesajgosterfrm *>(w)) {
                warning->gostermeCheckBox->setChecked(true);
                warning->cikisButton->click();
            } else {
                testsupport::closeWindow(w);
            }
        });
        poll.start();
        card->cxDBTextEdit2Exit();
        poll.stop();
        QCOMPARE(db().scalar(QStringLiteral("SELECT UYARIMESAJ_DURUM FROM hesapkart WHERE HESAP_KODU = 'A1'")).toString(), QString());
        const qint64 stored = db().scalar(QStringLiteral("SELECT SURUM FROM hesapkart WHERE HESAP_KODU = 'A1'")).toLongLong();
        // Each save raises SURUM by one. Starting from 5, the card alone leaves 6 stored and holds
        // 6; with a save elsewhere first, 7 is stored and the card still holds 5, so its claim
        // does not cover the change it never showed.
        QCOMPARE(stored, loaded + (savedElsewhere ? 2 : 1));
        QCOMPARE(card->accountVersion, savedElsewhere ? loaded : stored);
    }

    // ------------------------------------------------------------ frame

    void moneyFormats_data()
    {
        QTest::addColumn<int>("hane");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("shown");   // the line's TUTAR 1234 on the part grid
        // The leading comma in the other masks asks for the thousands separator. Without it 1234
        // stays "1234 TL", while ",0.00 TL" gives "1.234,00 TL".
        QTest::newRow("0: whole, no separator") << 0 << "0 TL" << "0" << "1234 TL";
        QTest::newRow("2") << 2 << ",0.00 TL" << ",0.00" << "1.234,00 TL";
        QTest::newRow("5") << 5 << ",0.00000 TL" << ",0.00000" << "1.234,00000 TL";
        // With 9 decimals both formats stay empty, so there is no displayed amount to compare and
        // the grid check is left out.
        QTest::newRow("out of range: untouched") << 9 << "" << "" << "";
    }
    void moneyFormats()
    {
        QFETCH(int, hane);
        QFETCH(QString, display);
        QFETCH(QString, edit);
        QFETCH(QString, shown);
        db().exec(QStringLiteral("UPDATE parametreler SET HANE = :H"), {hane});
        // The card takes its formats from this dataset, so it has to be reopened after the update
        // and before the card opens.
        TDataModule1::reopen(DataModule1->parametreler);
        QVERIFY(openCard(QStringLiteral("A1")));
        toRow(QStringLiteral("SA1"));
        card->gelisgridDblClick();
        QCOMPARE(card->hanegoruntu, display);
        QCOMPARE(card->haneedit, edit);
        if (!shown.isEmpty()) QCOMPARE(card->parcagrid->displayText(0, QStringLiteral("TUTAR")), shown);
    }

    // On a 1280x800 screen the job page shows every request, the service
    // number, the staff names, and every line amount with the job's total,
    // without scrolling sideways.
    void jobPageReadableOn1280x800()
    {
        // A long service number together with long requests and a long staff name, so that a box
        // too narrow for real entries shows up here.
        const QString number = QStringLiteral("SRVAY2605124F3A9C1");
        const QStringList requests{
            QStringLiteral("Motor yağı ve yağ filtresi değişecek"),
            QStringLiteral("Ön fren balataları kontrol edilecek, gerekirse değişecek"),
            QStringLiteral("Sağ arka kapıdan rüzgar sesi geliyor, fitil kontrolü"),
            QStringLiteral("Triger seti km kontrolü, 90.000 km'de değişim")};
        db().exec(QStringLiteral("INSERT INTO hesapkart (HESAP_KODU, HESAPREFNO, HESAP_ADI) VALUES ('D1', 'D1', 'Hesap D1')"));
        addJob(QStringLiteral("D1"), number, day(4, 1), QStringLiteral("34 DD 1234"), QStringLiteral("Gri"));
        db().exec(QStringLiteral("UPDATE serviskart SET TEKNISYEN = 'Mehmet Usta', "
                                 "KONTROL_USTASI = 'Abdurrahman Karaağaçlıoğlu', ISTEK1 = :A, ISTEK2 = :B, ISTEK11 = :C, "
                                 "ISTEK12 = :D WHERE SERVISREFNO = :N"),
                  {requests[0], requests[1], requests[2], requests[3], number});
        for (const char *amount : {"123456.78", "98765.43", "250.00"})
            db().exec(QStringLiteral("INSERT INTO parca (SERVISNO, SERVISREFNO, STOK_KODU, STOK_ADI, ISLEM_KODU, MIKTAR, "
                                     "SATIS_FIYATI, KDV, KDVTUTAR, TUTAR) VALUES (:N, :N2, 'MOBIL-5W30-4L', "
                                     "'Mobil 1 ESP 5W-30 Motor Yağı', 'YP', '1', :F, '20', '0', :T)"),
                      {number, number, QString::fromLatin1(amount), QString::fromLatin1(amount)});
        QVERIFY(openCard(QStringLiteral("D1")));
        QVERIFY(card->isMaximized());
        // The card opens maximized, and a maximized window would not take the size set next.
        card->showNormal();
        card->resize(1280, 780);
        card->showPage(TCariKart_Frm::JobPage);
        QTest::qWait(20);
        // A layout that needs more room than this would push the window past the screen; the size
        // check below confirms that the resize really held.
        QVERIFY(card->minimumSizeHint().width() <= 1280 && card->minimumSizeHint().height() <= 780);
        QCOMPARE(card->size(), QSize(1280, 780));

        // The text fits when its width in the box's own font is no more than the box width less
        // `chrome`, the pixels kept for frame and margins. The combo boxes pass 30 instead of 8
        // because the drop-down arrow takes room as well.
        const auto whole = [](QWidget *box, const QString &text, int chrome) {
            return box->fontMetrics().horizontalAdvance(text) <= box->width() - chrome;
        };
        // The boxes count from 0 and the fields from 1, so ISTEK11 and ISTEK12 are boxes 10 and
        // 11. Taking off 8 leads them to the third and fourth request.
        for (int i : {0, 1, 10, 11}) {
            QCOMPARE(card->istekEdits[i]->text(), requests[i < 2 ? i : i - 8]);
            QVERIFY2(whole(card->istekEdits[i], card->istekEdits[i]->text(), 8), qPrintable(card->istekEdits[i]->text()));
        }
        QCOMPARE(card->servisNoEdit->text(), number);
        QVERIFY(whole(card->servisNoEdit, number, 8));
        for (QComboBox *staff : {static_cast<QComboBox *>(card->teknisyenBox), static_cast<QComboBox *>(card->kontrolUstasiBox)})
            QVERIFY2(whole(staff, staff->currentText(), 30), qPrintable(staff->currentText()));

        QTableView *lines = card->parcagrid->view();
        // When all the columns together are no wider than the viewport, there is nothing to scroll
        // sideways to.
        QVERIFY2(lines->horizontalHeader()->length() <= lines->viewport()->width(),
                 qPrintable(QStringLiteral("%1 > %2").arg(lines->horizontalHeader()->length()).arg(lines->viewport()->width())));
        const QString total = card->parcagrid->summaryText(QStringLiteral("TUTAR"));
        // The three lines add up: 123456.78 + 98765.43 + 250.00 = 222472.21.
        QCOMPARE(total, QStringLiteral("222.472,21 TL"));
        QVERIFY(lines->fontMetrics().horizontalAdvance(total) <= card->parcagrid->columnWidth(QStringLiteral("TUTAR")) - 4);
    }

    void pageLabelsAndMovementMenu()
    {
        QVERIFY(openCard(QStringLiteral("A1")));
        card->cxPageControl1->setCurrentIndex(3);
        QCOMPARE(card->hareketLabel->text(), QStringLiteral("2 İşlem Hareketi"));
        kit::SqlQuery *moves = DataModule1->sqlhesaphareket;
        // The enabled row comes first and the disabled one second, so the menu handler has to work
        // the state out again for each current row.
        for (bool cancellable : {true, false}) {
            QVERIFY(moves->locate(QStringLiteral("ISLEMTURU"),
                                  cancellable ? QStringLiteral("Tahsilat") : QStringLiteral("Satış Faturası")));
            card->PopupMenu1Popup();
            QCOMPARE(card->HareketiptalEt1->isEnabled(), cancellable);
        }
        // No visit falls on 1 or 2 December. The filter is applied while the movement page is in
        // front, and the switch to the visit page then writes the zero label; filtering with the
        // visit page already open keeps the old text instead, as listFilter() checks.
        card->cxDateEdit1->setDate(day(12, 1));
        card->cxDateEdit2->setDate(day(12, 2));
        card->RzToolbarButton9->click();
        card->cxPageControl1->setCurrentIndex(1);
        QCOMPARE(card->gelisLabel->text(), QStringLiteral("0 kez gelmiştir"));
    }

    // Esc in the part grid stays with the grid; elsewhere it closes the card.
    void escapeKey()
    {
        QVERIFY(openCard(QStringLiteral("A1")));
        card->activateWindow();
        card->parcagrid->view()->setFocus();
        QTest::keyClick(card->parcagrid->view(), Qt::Key_Escape);
        // The pointer is tested first, because a card that wrongly closed may already be
        // destroyed.
        QVERIFY(card && card->isVisible());
        card->cxDBTextEdit2->setFocus();
        QTest::keyClick(card->cxDBTextEdit2, Qt::Key_Escape);
        QTRY_VERIFY(!card);
    }

    // ------------------------------------------------------------ closing

    void closing_data()
    {
        QTest::addColumn<bool>("newJob");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("message");   // besides the save question
        const int Y = QMessageBox::Yes, N = QMessageBox::No;
        QTest::newRow("saved job, no edits: layouts stored") << false << QList<int>{} << true << "";
        QTest::newRow("new job, No: closed, nothing stored") << true << QList<int>{N} << false << "";
        // A new job starts with KM 0, so answering Yes runs into the mileage check and nothing is
        // saved.
        QTest::newRow("new job, Yes, a check stops the save: stays open")
            << true << QList<int>{Y} << false << "Lütfen Aracın Kmsini Giriniz";
    }
    void closing()
    {
        QFETCH(bool, newJob);
        QFETCH(QList<int>, answers);
        QFETCH(bool, stored);
        QFETCH(QString, message);
        QVERIFY(openCard(QStringLiteral("A1")));
        if (newJob) card->RzToolbarButton15->click();
        MessageRecorder messages;
        for (int a : answers) messages.answerNext(QMessageBox::StandardButton(a));
        card->close();
        QCOMPARE(messages.texts().contains(SaveQuestion), newJob);
        if (!message.isEmpty()) {
            // Exactly two messages in a fixed order: the save question, then the reason the save
            // was stopped. The card stays open with the job still new, so the user can correct it.
            QCOMPARE(messages.count(), 2);
            QCOMPARE(messages.texts().value(1), message);
            QVERIFY(card && card->isVisible());
            QCOMPARE(card->currentJob().servisdurum, QStringLiteral("Yeni"));
            // The second attempt is answered No, which lets the card go. The layouts must still be
            // absent after it, as in the plain No row.
            messages.answerNext(QMessageBox::No);
            card->close();
        }
        QTRY_VERIFY(!card);
        QCOMPARE(QFile::exists(layoutFile("gelisgrid")), stored);
        QCOMPARE(QFile::exists(layoutFile("hesaphareketgrid")), stored);
    }
};

// The test class is declared with Q_OBJECT in this source file, so its moc output has to be
// included at the end, after the class is complete.
ARVELON_DB_TEST_MAIN(TestCariKart)
#include "tst_carikart.moc"
