// The small information forms: the save notice, the About box, the customer's
// warning message and the vehicle's earlier visits.
#include "accounts/forms/eskiserinoform.h"
#include "accounts/forms/mesajgosterform.h"
#include "kit/db/connection.h"
#include "kit/ui/kayitform.h"
#include "kit/ui/savenotice.h"
#include "shell/forms/hakkindaform.h"
#include "support/testdb.h"
#include "support/uitest.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>

using testsupport::findChildNamed;
using testsupport::withModal;

namespace {
// The default connection must already exist when this is called, because its pointer is
// dereferenced straight away.
kit::Connection &conn() { return *kit::Connection::defaultConnection(); }

// A null QVariant turns into an empty QString, which QCOMPARE takes as equal to "", so an expected
// "" matches a column that was emptied as well as one set to NULL.
QString warningState(const QString &code)
{
    return conn().scalar(QStringLiteral("SELECT UYARIMESAJ_DURUM FROM hesapkart WHERE HESAP_KODU = :K"), {code}).toString();
}
} // namespace

// Each test opens the real form, finds its widgets by object name and closes it as a user would,
// then checks what is left: the form object, the returned count or the rows in the database. The
// tables are shared between tests, so a test that needs rows empties its table first and inserts
// its own.
class TestInfoForms : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this once, after the last test function, so kayitfrm stays in place until
    // every test has run.
    void cleanupTestCase() { delete kayitfrm; }

    // Two saves in quick succession: each shows the notice for its moment,
    // and the one notice survives both.
    void saveNoticeClosesItself()
    {
        // 120 ms leaves room for the look at 30 ms below while keeping the two rounds short.
        kit::SaveNotice::setDurationMs(120);
        Tkayitfrm *notice = Tkayitfrm::instance();
        QCOMPARE(Tkayitfrm::instance(), notice);
        QVERIFY(notice->windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(notice->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(findChildNamed<QLabel>(notice, "textLabel")->text(), QStringLiteral("KAYIT TAMAMLANDI"));

        QSignalSpy closed(notice, &QDialog::finished);
        // Goes null if the notice is destroyed, so a notice that deleted itself on closing would
        // be caught after the loop.
        QPointer<Tkayitfrm> alive(notice);
        for (int i = 0; i < 2; ++i) {
            bool shownWhileWaiting = false;
            // showNotice() returns only once the notice has closed, so its visibility has to be
            // sampled from inside that wait. The timer is therefore started before the call.
            QTimer::singleShot(30, notice, [&] { shownWhileWaiting = notice->isVisible(); });
            QElapsedTimer t;
            t.start();
            Tkayitfrm::showNotice();
            // The lower bound is 100 rather than 120 because Qt's timers may fire slightly early;
            // the upper one is wide enough for a slow machine.
            QVERIFY(t.elapsed() >= 100);
            QVERIFY(t.elapsed() < 3000);
            QVERIFY(shownWhileWaiting);
            QVERIFY(!notice->isVisible());
        }
        QCOMPARE(closed.count(), 2);
        QVERIFY(!alive.isNull());
        // The duration belongs to the class, not to one notice, so it would otherwise carry over
        // into whatever runs next.
        kit::SaveNotice::setDurationMs(0);
    }

    void aboutBox_data()
    {
        QTest::addColumn<bool>("byEsc");
        QTest::newRow("Tamam") << false;
        QTest::newRow("Esc") << true;
    }
    void aboutBox()
    {
        QFETCH(bool, byEsc);
        // The box is not modal, so showAbout() returns while it is still open and the test can go
        // on to inspect and close it.
        QPointer<Thakkindafrm> box = Thakkindafrm::showAbout();
        QVERIFY(box);
        QVERIFY(box->isVisible());
        QVERIFY(!box->isModal());
        QCOMPARE(box->windowTitle(), QStringLiteral("Hakkında"));
        QVERIFY(box->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(findChildNamed<QLabel>(box, "versionLabel")->text(), QStringLiteral("Versiyon 6.0.1"));
        const QString disclaimer = findChildNamed<QLabel>(box, "disclaimerLabel")->text();
        // Only the beginning and the end of the text are compared; wording in between can change
        // without failing here.
        QVERIFY(disclaimer.startsWith(
            QStringLiteral("     Program, bilgisayarınıza zarar verecek hiç bir sistemi  KESİNLİKLE barındırmaz ve yazar bu \n"
                           "konuda sorumluluk kabul etmez")));
        QVERIFY(disclaimer.endsWith(QStringLiteral("yeni sürüm ve özellikler hakkında bilgi alabilirsiniz.")));
        if (byEsc) QTest::keyClick(box, Qt::Key_Escape);
        else findChildNamed<QPushButton>(box, "tamamButton")->click();
        // Polls while events are processed, since the box may be destroyed a little after it
        // closes.
        QTRY_VERIFY(box.isNull());
    }

    // Leaving with "Çıkış [Esc]" and the box ticked switches the warning off
    // for that customer only; anything else writes nothing.
    void warningMessage_data()
    {
        QTest::addColumn<bool>("tick");
        QTest::addColumn<bool>("byEsc");
        QTest::addColumn<QString>("expected");
        // Every customer starts with "X", so "" means the warning was switched off and "X" that
        // nothing was written.
        QTest::newRow("ticked, Çıkış") << true << false << "";
        QTest::newRow("not ticked, Çıkış") << false << false << "X";
        QTest::newRow("ticked, Esc") << true << true << "X";
    }
    void warningMessage()
    {
        QFETCH(bool, tick);
        QFETCH(bool, byEsc);
        QFETCH(QString, expected);
        // This function runs once per data row on the same table. Without the delete, M'003 would
        // still be switched off from the first row.
        conn().exec(QStringLiteral("DELETE FROM hesapkart"));
        const QString text = QStringLiteral("Borcu var!\nÖdeme almadan araç teslim edilmeyecek.");
        // The form is shown for M'003, whose quote would break a statement it was pasted into. The
        // other two are there to show an update that reaches too far.
        for (const QString &code : {QStringLiteral("M001"), QStringLiteral("M002"), QStringLiteral("M'003")})
            conn().exec(QStringLiteral("INSERT INTO hesapkart (HESAP_KODU, HESAPREFNO, HESAP_ADI, UYARIMESAJ, "
                                       "UYARIMESAJ_DURUM) VALUES (:K, :R, :A, :M, 'X')"),
                        {code, code, QStringLiteral("Müşteri ") + code, text});

        QPointer<Tmesajgosterfrm> form;
        // showFor() blocks while the form is open, so the checks and the closing input sit in the
        // second lambda, which must end by closing the form.
        const bool closed = withModal([&] { Tmesajgosterfrm::showFor(QStringLiteral("M'003"), text); },
                                      [&](QWidget *modal) {
                                          form = qobject_cast<Tmesajgosterfrm *>(modal);
                                          // A failed check in here returns from the lambda only,
                                          // not from warningMessage().
                                          QVERIFY(form);
                                          QCOMPARE(form->windowTitle(), QStringLiteral("UYARINIZ VAR!!!"));
                                          QCOMPARE(form->hesapkodu, QStringLiteral("M'003"));
                                          auto *memo = findChildNamed<QPlainTextEdit>(modal, "mesajMemo");
                                          QCOMPARE(memo->toPlainText(), text);
                                          QVERIFY(memo->isReadOnly());
                                          auto *box = findChildNamed<QCheckBox>(modal, "gostermeCheckBox");
                                          QCOMPARE(box->text(), QStringLiteral("Uyarı Mesajını Gösterme"));
                                          box->setChecked(tick);
                                          // Esc is sent to the memo, so the read-only text must
                                          // not keep the key from closing the form.
                                          if (byEsc) QTest::keyClick(memo, Qt::Key_Escape);
                                          else findChildNamed<QPushButton>(modal, "cikisButton")->click();
                                      });
        QVERIFY(closed);
        QTRY_VERIFY(form.isNull());
        QCOMPARE(warningState(QStringLiteral("M'003")), expected);
        QCOMPARE(warningState(QStringLiteral("M001")), QStringLiteral("X"));
        QCOMPARE(warningState(QStringLiteral("M002")), QStringLiteral("X"));
    }

    void earlierVisits()
    {
        conn().exec(QStringLiteral("DELETE FROM serviskart"));
        const QString plate = QStringLiteral("34 ABC 123");
        // Three of the four visits belong to the plate, so a count of 4 would mean the plate was
        // not filtered.
        const QList<std::tuple<QString, QString, QDate, int>> jobs = {
            {plate, QStringLiteral("SRV-1"), QDate(2025, 3, 1), 10000},
            {plate, QStringLiteral("SRV-2"), QDate(2025, 1, 5), 5000},
            {QStringLiteral("06 ZZ 99"), QStringLiteral("SRV-3"), QDate(2025, 2, 2), 700},
            {plate, QStringLiteral("SRV-4"), QDate(2025, 6, 9), 15000}};
        for (const auto &[p, no, date, km] : jobs)
            conn().exec(QStringLiteral("INSERT INTO serviskart (PLAKA_NO, SERVISNO, SERVISREFNO, GELIS_TARIHI, MARKA, "
                                       "MODEL, SON_BAKIM_TARIHI, SON_KM) VALUES (:P, :N, :R, :G, 'Fiat', 'Doblo', :B, :K)"),
                        {p, no, no, date, date, km});

        // No count can be -1, so the comparison with 3 fails if none was returned.
        int count = -1;
        const bool closed = withModal([&] { count = Teskiserinofrm::showForPlate(plate); },
                                      [&](QWidget *modal) {
                                          QCOMPARE(modal->windowTitle(), QStringLiteral("Araçın Önceki Gelişleri"));
                                          QCOMPARE(findChildNamed<QLabel>(modal, "plakaLabel")->text(), plate);
                                          QCOMPARE(findChildNamed<QLabel>(modal, "gelisLabel")->text(),
                                                   QStringLiteral("Plakalı araç daha önceden 3 kez gelmiştir."));
                                          auto *grid = findChildNamed<QTableView>(modal, "gelislerGrid");
                                          QCOMPARE(grid->model()->rowCount(), 3);
                                          QStringList captions;
                                          QHeaderView *h = grid->horizontalHeader();
                                          // Walks the columns in the order they appear on screen;
                                          // logicalIndex() turns position v into model column c.
                                          // Hidden columns are still counted by the header, hence
                                          // the check below.
                                          for (int v = 0; v < h->count(); ++v) {
                                              const int c = h->logicalIndex(v);
                                              if (!grid->isColumnHidden(c))
                                                  captions << grid->model()->headerData(c, Qt::Horizontal).toString();
                                          }
                                          QCOMPARE(captions, (QStringList{"Tarih", "Plaka", "Servis No", "Marka", "Model",
                                                                          "Son Bakım Tarihi", "Son Km"}));
                                          findChildNamed<QPushButton>(modal, "tamamButton")->click();
                                      });
        QVERIFY(closed);
        QCOMPARE(count, 3);

        // A plate never seen (or one that would break a pasted statement) shows nothing.
        QCOMPARE(Teskiserinofrm::showForPlate(QStringLiteral("35 YY 1")), 0);
        // Pasted between quotes this would read '34' OR '1'='1', true for all four rows; as a
        // plain value it matches no plate and gives 0.
        QCOMPARE(Teskiserinofrm::showForPlate(QStringLiteral("34' OR '1'='1")), 0);
        QVERIFY(QApplication::activeModalWidget() == nullptr);
    }
};

ARVELON_DB_TEST_MAIN(TestInfoForms)
#include "tst_infoforms.moc"
