// E-mail to customers: the mail settings form's checks and save, the compose
// form's checks and its mail as a local SMTP server receives it, and the
// recipient picker's search, keys and memory.
#include "data/datamodule1.h"
#include "kit/db/sqlquery.h"
#include "kit/ui/grid.h"
#include "messaging/forms/kimeform.h"
#include "messaging/forms/mailayarform.h"
#include "messaging/forms/maillistform.h"
#include "support/cardfixture.h"
#include "support/smtpsink.h"
#include "support/testdb.h"
#include "support/uitest.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using testsupport::MessageRecorder;

namespace {

// Compared in full against the one message that a refused mail must bring up.
const QString Failure = QStringLiteral("Mail Gönderilemedi. Lütfen Sistem Yöneticinizle İletişime Geçiniz");

// The picker's rows as shown (names).
QStringList shownNames(Tkimefrm *k)
{
    // Read from the query behind the list and in its order, so a comparison checks the sorting as
    // well as the filter.
    QStringList out;
    const int c = k->sqlkime->fieldIndex(QStringLiteral("HESAP_ADI"));
    for (int r = 0; r < k->sqlkime->recordCount(); ++r) out << k->sqlkime->valueAt(r, c).toString();
    return out;
}

} // namespace

// The tests share one database, the settings in parametreler and the single picker instance. A
// test that depends on the mail settings therefore writes them with setMail before it creates its
// form, and init empties the picker's list.
class TestMail : public QObject {
    Q_OBJECT
    testsupport::CardFixture fixture;
    kit::Connection &db() { return fixture.db(); }

    void setMail(const QString &host, int port, const QString &user, const QString &pass)
    {
        // There is no WHERE clause, as the settings are treated as one row; storedMail likewise
        // reads just the first.
        db().exec(QStringLiteral("UPDATE parametreler SET MAIL_HOST = :H, MAIL_PORT = :P, MAIL_USERNAME = :U, MAIL_PASS = :S"),
                  {host, port, user, pass});
        // The data module holds its own open dataset on this table. It is reopened so that a form
        // created next finds the values just written.
        TDataModule1::reopen(DataModule1->parametreler);
    }
    // Asks the table directly and not the data module, so a save that reached only the open
    // dataset would not pass. Fixed types are given to the values so that they compare with a
    // plain list; a NULL would come out as an empty text or 0.
    QVariantList storedMail()
    {
        QSqlQuery q = db().exec(QStringLiteral("SELECT MAIL_HOST, MAIL_PORT, MAIL_USERNAME, MAIL_PASS FROM parametreler"));
        // The query stands before its first row until next() is called.
        q.next();
        return {q.value(0).toString(), q.value(1).toInt(), q.value(2).toString(), q.value(3).toString()};
    }

    // Picks in the long-lived picker, opened from the compose form: `act`
    // works on it, then "Tamam".
    void pick(Tmaillistfrm &compose, const std::function<void(Tkimefrm *)> &act)
    {
        // The click opens a modal window and does not return until it closes, so the work on the
        // picker has to run from the second function while the window is up.
        const bool shown = testsupport::withModal([&] { compose.RzToolbarButton1->click(); },
                                                  [&](QWidget *w) {
                                                      auto *k = qobject_cast<Tkimefrm *>(w);
                                                      QVERIFY(k);
                                                      // A failed check inside act leaves only act, so the
                                                      // button below is still pressed and the modal window
                                                      // can close.
                                                      act(k);
                                                      k->RzBitBtn1->click();
                                                  });
        // Without a window the second function would not run and its checks would be skipped
        // unnoticed; this makes that a failure.
        QVERIFY(shown);
    }
    // Setting the text narrows the list and Enter takes the current row, so the text should begin
    // the name of the wanted customer.
    void typeAndEnter(Tkimefrm *k, const QString &text)
    {
        k->cxTextEdit1->setText(text);
        QTest::keyClick(k->cxTextEdit1, Qt::Key_Return);
    }

private slots:
    void initTestCase()
    {
        const QString error = fixture.start();
        // An empty text means that the fixture has started. A failure here makes Qt Test skip the
        // test functions.
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Each customer serves a case: two names share the start Ay, one begins with the dotted
        // capital İ, one holds a quote and a star, and the last has no address and must stay out
        // of the picker. A customer added here changes the expected names in the picker tests.
        for (const auto &[code, name, mail] : {std::tuple{"A1", "Ayşe Yılmaz", "ayse@example.com"},
                                               std::tuple{"A2", "Ayla Işık", "ayla@example.com"},
                                               std::tuple{"A3", "İlker Öz", "ilker@example.com"},
                                               std::tuple{"A4", "Ali'nin Oto*", "ali@example.com"},
                                               std::tuple{"A5", "Adres Yok", ""}})
            db().exec(QStringLiteral("INSERT INTO hesapkart (HESAP_KODU, HESAPREFNO, HESAP_ADI, MAIL) VALUES (:K, :R, :A, :M)"),
                      {QString::fromUtf8(code), QString::fromUtf8(code), QString::fromUtf8(name), QString::fromUtf8(mail)});
    }
    void cleanupTestCase() { fixture.finish(); }
    // Runs before each test function and each data row. The picker outlives the forms, so
    // addresses left by one test would otherwise turn up in the next one's recipients.
    void init() { Tkimefrm::instance()->cxMemo1->clear(); }

    // ------------------------------------------------------------ settings

    void settingsChecks_data()
    {
        QTest::addColumn<QStringList>("typed");   // host, port, address, password
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // Shared by the five port rows: whether missing, not a number or out of range, the port
        // brings the same message.
        const QString port = QStringLiteral("Lütfen Mail Port Bilgisini Giriniz");
        // A host of blanks alone counts as missing.
        QTest::newRow("no host") << QStringList{" ", "587", "a@b.com", "x"} << "Lütfen Mail Host Bilgisini Giriniz"
                                 << "cxTextEdit1";
        QTest::newRow("no port") << QStringList{"smtp", "", "a@b.com", "x"} << port << "cxTextEdit2";
        QTest::newRow("port abc") << QStringList{"smtp", "abc", "a@b.com", "x"} << port << "cxTextEdit2";
        QTest::newRow("port 0") << QStringList{"smtp", "0", "a@b.com", "x"} << port << "cxTextEdit2";
        // One above 65535, the highest port number there is.
        QTest::newRow("port 65536") << QStringList{"smtp", "65536", "a@b.com", "x"} << port << "cxTextEdit2";
        QTest::newRow("port -25") << QStringList{"smtp", "-25", "a@b.com", "x"} << port << "cxTextEdit2";
        // The two blanks before the last word belong to the expected text; closing them up would
        // fail the row.
        QTest::newRow("no address") << QStringList{"smtp", "25", "", "x"} << "Lütfen Mail Adresinizi  Giriniz"
                                    << "cxTextEdit3";
        QTest::newRow("no password") << QStringList{"smtp", "25", "a@b.com", ""} << "Lütfen Mail Parolanızı Giriniz"
                                     << "cxTextEdit4";
        // With four empty fields just one message is expected, the host's, so the checks must stop
        // at the first failure.
        QTest::newRow("host checked first") << QStringList{"", "", "", ""} << "Lütfen Mail Host Bilgisini Giriniz"
                                            << "cxTextEdit1";
    }
    void settingsChecks()
    {
        QFETCH(QStringList, typed);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        // Known old values are stored first, so that the last comparison can show that a refused
        // save wrote nothing.
        setMail(QStringLiteral("eski.example.com"), 25, QStringLiteral("eski@example.com"), QStringLiteral("eski"));
        Tmailayarfrm f;
        // The form lives on the stack, so closing it must not delete it.
        f.setAttribute(Qt::WA_DeleteOnClose, false);
        f.show();
        // In the order of the typed column: host, port, address, password.
        QLineEdit *const editors[] = {f.cxTextEdit1, f.cxTextEdit2, f.cxTextEdit3, f.cxTextEdit4};
        for (int i = 0; i < 4; ++i) editors[i]->setText(typed[i]);
        MessageRecorder messages;
        f.RzBitBtn1->click();
        // Compares the whole list, so a second message would fail the row too.
        QCOMPARE(messages.texts(), QStringList{message});
        // Asks the form for its focus child, which it knows even while its window is not the
        // active one.
        QCOMPARE(f.focusWidget() ? f.focusWidget()->objectName() : QString(), focus);
        QCOMPARE(storedMail(), (QVariantList{"eski.example.com", 25, "eski@example.com", "eski"}));
    }

    void settingsSaved()
    {
        setMail(QStringLiteral("eski.example.com"), 25, QStringLiteral("eski@example.com"), QStringLiteral("eski"));
        // Created on the heap with its closing behaviour untouched. The QPointer turns null if the
        // form is deleted, so the check at the end can tell a form that stays open from one that
        // is gone.
        QPointer<Tmailayarfrm> f = new Tmailayarfrm;
        f->show();
        QCOMPARE(f->cxTextEdit1->text(), QStringLiteral("eski.example.com"));
        QCOMPARE(f->cxTextEdit2->text(), QStringLiteral("25"));
        QCOMPARE(f->cxTextEdit4->echoMode(), QLineEdit::Password);
        f->cxTextEdit1->setText(QStringLiteral("smtp.example.com"));
        // The blanks around the port are dropped: 587 is stored as a number.
        f->cxTextEdit2->setText(QStringLiteral(" 587 "));
        f->cxTextEdit3->setText(QStringLiteral("servis@example.com"));
        // The password is kept exactly as typed, with its outer blanks and its quotes, unlike the
        // port.
        f->cxTextEdit4->setText(QStringLiteral(" gizli 'şifre' "));
        MessageRecorder messages;
        f->RzBitBtn1->click();
        QVERIFY(messages.isEmpty());   // the save notice is a window of its own
        QCOMPARE(storedMail(), (QVariantList{"smtp.example.com", 587, "servis@example.com", " gizli 'şifre' "}));
        QVERIFY(f && f->isVisible());   // the form stays open
        delete f;
    }

    // ------------------------------------------------------------ compose

    void composeChecks_data()
    {
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("message");
        QTest::newRow("no sender") << "" << "Konu" << "a@example.com" << "Mail Bilgilerinizi Kontrol Ediniz";
        QTest::newRow("no subject") << "servis@example.com" << " " << "a@example.com" << "Lütfen Mail Konusunu Yazınız";
        // Separators and blanks alone name nobody, so a text that is not empty can still fail this
        // check.
        QTest::newRow("nobody to send to") << "servis@example.com" << "Konu" << " ; ;"
                                           << "Lütfen Mail Göndereceğiniz Kişileri Seçiniz";
    }
    void composeChecks()
    {
        QFETCH(QString, sender);
        QFETCH(QString, subject);
        QFETCH(QString, to);
        QFETCH(QString, message);
        QTemporaryDir dir;
        testsupport::SmtpSink sink(dir.path());
        QVERIFY(sink.ready());
        // The port is the one the sink reports, so the mail goes to this test's own server. The
        // address under test is stored as the user name, from which the form fills its sender.
        setMail(QStringLiteral("127.0.0.1"), sink.port(), sender, QStringLiteral("x"));
        Tmaillistfrm f;
        f.setAttribute(Qt::WA_DeleteOnClose, false);
        f.show();
        QCOMPARE(f.cxTextEdit1->text(), sender);
        f.cxTextEdit2->setText(to);
        f.cxTextEdit4->setText(subject);
        MessageRecorder messages;
        f.RzBitBtn1->click();
        QCOMPARE(messages.texts(), QStringList{message});
        // The message alone would not prove that sending was given up; the sink must have received
        // nothing.
        QVERIFY(sink.received().isEmpty());
    }

    // Two customers picked, a blind copy: three mailboxes, no Bcc line.
    void composeSends()
    {
        QTemporaryDir dir;
        testsupport::SmtpSink sink(dir.path());
        QVERIFY(sink.ready());
        setMail(QStringLiteral("127.0.0.1"), sink.port(), QStringLiteral("servis@example.com"), QStringLiteral("x"));
        Tmaillistfrm f;
        f.setAttribute(Qt::WA_DeleteOnClose, false);
        f.show();
        pick(f, [&](Tkimefrm *k) {
            // Three letters are needed, as ay would also match Ayla, who sorts before Ayşe and
            // would be taken.
            typeAndEnter(k, QStringLiteral("ayş"));
            // Typed in capitals, İL must still find İlker, with İ and i as a pair.
            typeAndEnter(k, QStringLiteral("İL"));
        });
        QCOMPARE(f.cxTextEdit2->text(), QStringLiteral("ayse@example.com;ilker@example.com;"));
        // The blanks and the closing separator must not reach the server: the envelope checked
        // below holds the bare address.
        f.cxTextEdit3->setText(QStringLiteral(" muhasebe@example.com ;"));
        f.cxTextEdit4->setText(QStringLiteral("Kampanya"));
        f.cxMemo1->setPlainText(QStringLiteral("Bakım kampanyamız başladı."));
        MessageRecorder messages;
        f.RzBitBtn1->click();
        QCOMPARE(messages.texts(), QStringList{"E-Posta Gönderildi"});
        const QByteArray mail = sink.received();
        // The envelope names the two picked customers and the blind copy, since a server delivers
        // by envelope and not by header.
        QVERIFY(mail.startsWith("X-Rcpt: ayse@example.com,ilker@example.com,muhasebe@example.com\r\n"));
        // The picker's semicolons have become the commas of a mail header, and the blind copy is
        // left out.
        QVERIFY(mail.contains("\r\nTo: ayse@example.com, ilker@example.com\r\n"));
        QVERIFY(mail.contains("From: servis@example.com"));
        const QByteArray message = mail.mid(mail.indexOf("\r\n") + 2);   // past the sink's envelope line
        QVERIFY(!message.contains("muhasebe@example.com"));
        // Header names may be written in any case, hence the lower-casing before the search.
        QVERIFY(!message.toLower().contains("bcc:"));

        // "Yeni" empties the message; the sender stays.
        f.RzBitBtn3->click();
        for (QLineEdit *e : {f.cxTextEdit2, f.cxTextEdit3, f.cxTextEdit4}) QVERIFY(e->text().isEmpty());
        QVERIFY(f.cxMemo1->toPlainText().isEmpty());
        QCOMPARE(f.cxTextEdit1->text(), QStringLiteral("servis@example.com"));
    }

    void refusedMail()
    {
        QTemporaryDir dir;
        // The settings and the form are filled in correctly here, so that the form's own checks
        // pass and the refusal comes from the server.
        testsupport::SmtpSink sink(dir.path(), testsupport::SmtpSink::Mode::Refuse);
        QVERIFY(sink.ready());
        setMail(QStringLiteral("127.0.0.1"), sink.port(), QStringLiteral("servis@example.com"), QStringLiteral("x"));
        Tmaillistfrm f;
        f.setAttribute(Qt::WA_DeleteOnClose, false);
        f.show();
        f.cxTextEdit2->setText(QStringLiteral("ayse@example.com;"));
        f.cxTextEdit4->setText(QStringLiteral("Konu"));
        MessageRecorder messages;
        f.RzBitBtn1->click();
        QCOMPARE(messages.texts(), QStringList{Failure});
        // After a failure the recipients stay in their box, so the mail can be tried again without
        // picking them anew.
        QCOMPARE(f.cxTextEdit2->text(), QStringLiteral("ayse@example.com;"));
    }

    // ------------------------------------------------------------ recipient picker

    void pickerFilter_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("name start, any case") << "ay" << QStringList{"Ayla Işık", "Ayşe Yılmaz"};
        QTest::newRow("dotted capital") << "il" << QStringList{"İlker Öz"};
        // Yılmaz stands second in Ayşe Yılmaz, and the filter looks at the start of the name only.
        QTest::newRow("start only") << "yılmaz" << QStringList{};
        QTest::newRow("quote taken as typed") << "ali'" << QStringList{"Ali'nin Oto*"};
        // Taken as a wildcard, the star would list each customer; taken as typed, it finds none,
        // since no name begins with it.
        QTest::newRow("star taken as typed") << "*" << QStringList{};
        QTest::newRow("star inside") << "Ali'nin Oto*" << QStringList{"Ali'nin Oto*"};
        // Four names out of five customers: the one without an address is not offered.
        QTest::newRow("nothing typed") << "" << QStringList{"Ali'nin Oto*", "Ayla Işık", "Ayşe Yılmaz", "İlker Öz"};
    }
    void pickerFilter()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, names);
        Tkimefrm *k = Tkimefrm::instance();
        // Loads the list directly and shows the window without a modal loop, so the test can go on
        // in a straight line.
        k->runQuery();
        k->show();
        // No Enter is pressed: the change of text alone has to filter the list.
        k->cxTextEdit1->setText(typed);
        QCOMPARE(shownNames(k), names);
        // The instance is shared, so it is closed again before the next row or test opens it.
        k->close();
    }

    // Enter and a double click take the current row; the arrows move it; the
    // list lasts from one opening to the next; a customer taken twice is
    // listed twice.
    void pickerKeysAndMemory()
    {
        Tmaillistfrm f;
        f.setAttribute(Qt::WA_DeleteOnClose, false);
        f.show();
        pick(f, [&](Tkimefrm *k) {
            // The keys below are sent to the search box, so moving through the list must work
            // without leaving it.
            QCOMPARE(k->focusWidget(), k->cxTextEdit1);
            // Leaves Ali'nin Oto*, Ayla Işık and Ayşe Yılmaz with the first as current. Down, down
            // and up then pass Ayla and Ayşe and come back to Ayla, whose address is expected
            // below.
            k->cxTextEdit1->setText(QStringLiteral("a"));
            QTest::keyClick(k->cxTextEdit1, Qt::Key_Down);
            QTest::keyClick(k->cxTextEdit1, Qt::Key_Down);
            QTest::keyClick(k->cxTextEdit1, Qt::Key_Up);
            QTest::keyClick(k->cxTextEdit1, Qt::Key_Return);
            QVERIFY(k->cxTextEdit1->text().isEmpty());
            QCOMPARE(shownNames(k).size(), 4);   // the filter is off again
        });
        QCOMPARE(f.cxTextEdit2->text(), QStringLiteral("ayla@example.com;"));
        // Empties only the compose form's box. The picker must still hold the address, which shows
        // that the memory is its own.
        f.cxTextEdit2->clear();
        pick(f, [&](Tkimefrm *k) {
            QVERIFY(k->cxTextEdit1->text().isEmpty());
            QCOMPARE(k->cxMemo1->toPlainText(), QStringLiteral("ayla@example.com;"));
            typeAndEnter(k, QStringLiteral("Ayla"));
            k->cxTextEdit1->setText(QStringLiteral("ilk"));
            // Row 0 counts in the filtered list, where İlker is the only one left. The signal is
            // sent directly, so no mouse position has to be worked out.
            emit k->cxGrid1->rowDoubleClicked(0);
        });
        // The box was empty before this opening, so the three addresses come from the picker: one
        // remembered, one taken again, one by double click.
        QCOMPARE(f.cxTextEdit2->text(), QStringLiteral("ayla@example.com;ayla@example.com;ilker@example.com;"));
        // "İptal" leaves the compose form's box as it is.
        const bool shown = testsupport::withModal([&] { f.RzToolbarButton1->click(); },
                                                  [&](QWidget *w) {
                                                      auto *k = qobject_cast<Tkimefrm *>(w);
                                                      // The list is emptied before cancelling, so a cancel
                                                      // that still copied it would leave the compose
                                                      // form's box empty and be noticed.
                                                      k->cxMemo1->clear();
                                                      k->RzBitBtn2->click();
                                                  });
        QVERIFY(shown);
        QCOMPARE(f.cxTextEdit2->text(), QStringLiteral("ayla@example.com;ayla@example.com;ilker@example.com;"));
    }
};

ARVELON_DB_TEST_MAIN(TestMail)
#include "tst_mail.moc"
