// Logging in: the failures and their messages, the settings file written back,
// the reminder scan and the booking of cheques collected through a bank.
#include "accounts/forms/odemelisteform.h"
#include "data/datamodule1.h"
#include "kit/db/connection.h"
#include "kit/db/transaction.h"
#include "kit/io/inifile.h"
#include "kit/text/money.h"
#include "kit/ui/msg.h"
#include "kit/ui/savenotice.h"
#include "shell/forms/anamenuform.h"
#include "shell/forms/loginform.h"
#include "shell/reminders.h"
#include "support/testdb.h"
#include "support/uitest.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QTemporaryDir>
#include <QTest>

#include <thread>

using testsupport::MessageRecorder;

// Drives the real login form against the test database and checks both what the user sees and what
// reaches the tables. Qt Test calls init() before each test function and again before each data
// row, so the forms and the data module are new every time, while the database lives on through
// the whole run. Rows left by one test are seen by the next, which is why several tests empty
// their tables first.
class TestLogin : public QObject {
    Q_OBJECT
    QTemporaryDir m_home;
    // Valid from initTestCase() on, which sets testDb.
    kit::Connection &db() { return *testDb; }
    kit::Connection *testDb = nullptr;
    // Name of the test database. It doubles as the period typed into the login form, since a
    // period names the database to open.
    QString period;

    // The bytes are written without text mode, so line ends and single-byte letters stay as given.
    // A failing QVERIFY leaves only this helper: the failure is recorded, but the calling test
    // runs on.
    void writeIni(const QByteArray &bytes)
    {
        QDir().mkpath(m_home.path() + QStringLiteral("/INI"));
        QFile f(m_home.path() + QStringLiteral("/INI/Ayar.ini"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A file that cannot be opened gives the same empty result as an empty file, so callers
    // compare with content that is not empty.
    QByteArray readIni()
    {
        QFile f(m_home.path() + QStringLiteral("/INI/Ayar.ini"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A fresh login form and main window over a fresh data module.
    void fresh()
    {
        // The forms are deleted before the data module they work on. The results of the new
        // expressions below are not kept; the tests reach the objects through these global
        // pointers, and the next call deletes them the same way.
        delete loginfrm;
        delete AnaMenu_Frm;
        delete DataModule1;
        new TDataModule1;
        new TAnaMenu_Frm;
        (new Tloginfrm)->quitOnClose = false;
        // Done last, so that code asking for the default connection after the rebuild gets the
        // test's own one.
        kit::Connection::setDefaultConnection(testDb);
    }
    // Fills the fields and presses the button as a user would. The period is set as edit text, so
    // it need not be an entry of the combo box. The callers check the outcome directly after the
    // call, which relies on click() running the whole attempt before it returns.
    void login(const QString &per, const QString &user, const QString &pass)
    {
        loginfrm->cxComboBox1->setEditText(per);
        loginfrm->RzEdit1->setText(user);
        loginfrm->RzEdit2->setText(pass);
        loginfrm->cxButton1->click();
    }
    // There is no WHERE clause: the value goes into every row of parametreler. The change outlasts
    // the test until init() puts "False" back.
    void setUyari(const QString &v)
    {
        db().exec(QStringLiteral("UPDATE parametreler SET UYARI=:U"), {v});
    }
    // Adds a customer cheque already handed to bank B001. Serial number and endorsement reference
    // are derived from the portfolio number: "C1" gives "C1-S" and "CROC1". The due date counts
    // from the server's current date, and a negative dueInDays makes the cheque overdue.
    void addBankedCheque(const QString &portfolio, int dueInDays)
    {
        db().exec(QStringLiteral("INSERT INTO cektablo (PORTFOYNO, SERINO, TIPI, DURUM, VADE_TARIHI, DOVIZ_TUTAR, "
                                 "CIRO_KODU, CIROREFNO) VALUES (:P, :S, 'Müşteri Çek', 'Bankaya Verildi', "
                                 "CURDATE() + INTERVAL :D DAY, '1500.25', 'B001', :R)"),
                  {portfolio, portfolio + QStringLiteral("-S"), dueInDays, QStringLiteral("CRO") + portfolio});
    }

private slots:
    void initTestCase()
    {
        testDb = kit::Connection::defaultConnection();
        period = testDb->databaseName();
        const auto p = testsupport::TestDatabase::serverParams();
        // The environment has to be in place before init() builds the first form. The home folder
        // is the one writeIni() and readIni() use, and the server values let the login open its
        // own connection to the server the test database is on.
        qputenv("ARVELON_HOME", m_home.path().toUtf8());
        qputenv("ARVELON_DB_HOST", p.host.toUtf8());
        qputenv("ARVELON_DB_PORT", QByteArray::number(p.port));
        qputenv("ARVELON_DB_USER", p.user.toUtf8());
        qputenv("ARVELON_DB_PASSWORD", p.password.toUtf8());
        // The stored name, password and display name are the ones the tests below type in and
        // expect in the status bar.
        db().exec(QStringLiteral("INSERT INTO kullanici (SN, KULLANICI_ADI, PAROLA, KULLANICI) "
                                 "VALUES (1, 'admin', '1234', 'Servis Yöneticisi')"));
        // The bank that addBankedCheque() refers to by its code B001.
        db().exec(QStringLiteral("INSERT INTO banka (BANKA_NO, BANKAREFNO, BANKA_ADI) VALUES ('B001','B001','Banka')"));
        kit::SaveNotice::setDurationMs(0);
    }
    // Reminders are switched off before the objects are built, so a login opens no modal reminder
    // form unless the test switches them on itself.
    void init() { setUyari(QStringLiteral("False")); fresh(); }
    void cleanupTestCase()
    {
        delete loginfrm;
        delete AnaMenu_Frm;
        delete DataModule1;
        // Leaves the default connection as initTestCase() found it, since the data module is gone
        // by now.
        kit::Connection::setDefaultConnection(testDb);
    }

    // Some cells have a special meaning in failures(): an empty period stands for the real one, an
    // empty title means that the title is not compared, and NoIcon means that the icon is not
    // compared.
    void failures_data()
    {
        QTest::addColumn<QString>("period");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");   // a prefix of the message
        QTest::addColumn<int>("icon");
        // Two blanks, not an empty string: an empty cell would be replaced by the valid period and
        // the row would no longer test a missing one.
        QTest::newRow("no period") << "  " << "admin" << "1234" << "UYARI" << "Lütfen Dönem Seçimi Yapınız"
                                   << int(QMessageBox::Critical);
        QTest::newRow("wrong password") << "" << "admin" << "12345" << "Hata"
                                        << "Lütfen Kullanıcı Bilgilerinizi Kontrol Ediniz" << int(QMessageBox::Information);
        QTest::newRow("password is not trimmed") << "" << "admin" << " 1234" << "Hata"
                                                 << "Lütfen Kullanıcı Bilgilerinizi Kontrol Ediniz"
                                                 << int(QMessageBox::Information);
        // Only the start of the server's error text is given, as its remainder depends on the name
        // of the database.
        QTest::newRow("no such period") << "yok_boyle_donem" << "admin" << "1234" << ""
                                        << "Bağlantı Kurulamadı.Unknown database" << int(QMessageBox::NoIcon);
    }
    void failures()
    {
        QFETCH(QString, period);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(int, icon);
        MessageRecorder rec;
        // The fetched column hides the member of the same name, hence this->period for the real
        // one.
        login(period.isEmpty() ? this->period : period, user, password);
        // Exactly one message: a second box after the first would fail here as well.
        QCOMPARE(rec.count(), 1);
        if (!title.isEmpty()) QCOMPARE(rec.last().title, title);
        QVERIFY2(rec.last().text.startsWith(text), qPrintable(rec.last().text));
        if (icon != int(QMessageBox::NoIcon)) QCOMPARE(int(rec.last().icon), icon);
        QVERIFY(!AnaMenu_Frm->isVisible());
    }

    // The name and the password are taken exactly as stored: no other letter
    // case, no dotted or dotless twin of a letter, no blank before or after.
    void credentialsMatchExactly_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("in");
        // The control row. Without it the rows below would also pass if this user could not log in
        // at all.
        QTest::newRow("the right pair") << "kisitli" << "Gizli" << true;
        // This is the Turkish upper case of the password, with dotted capitals. The name "KISITLI"
        // further down is the plain upper case of "kisitli", so both ways of folding letters are
        // covered.
        QTest::newRow("password upper case") << "kisitli" << "GİZLİ" << false;
        QTest::newRow("password lower case") << "kisitli" << "gizli" << false;
        QTest::newRow("password dotless ı") << "kisitli" << "Gızlı" << false;
        // Many MySQL collations ignore trailing blanks when they compare, so a plain equality in
        // SQL could accept this row and the one with the blank after the name.
        QTest::newRow("password trailing blanks") << "kisitli" << "Gizli  " << false;
        QTest::newRow("password leading blank") << "kisitli" << " Gizli" << false;
        QTest::newRow("name trailing blank") << "kisitli " << "Gizli" << false;
        QTest::newRow("name leading blank") << " kisitli" << "Gizli" << false;
        QTest::newRow("name dotted İ") << "kİsİtlİ" << "Gizli" << false;
        QTest::newRow("name upper case") << "KISITLI" << "Gizli" << false;
        QTest::newRow("name dotless ı") << "kısıtlı" << "Gizli" << false;
    }
    void credentialsMatchExactly()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(bool, in);
        // Runs again for each data row while the user stays in the table. IGNORE keeps the
        // repeated insert from raising a duplicate key error.
        db().exec(QStringLiteral("INSERT IGNORE INTO kullanici (SN, KULLANICI_ADI, PAROLA, KULLANICI) "
                                 "VALUES (2, 'kisitli', 'Gizli', 'Kısıtlı Kullanıcı')"));
        MessageRecorder rec;
        login(period, user, password);
        // The main window is the measure of success: visible for the right pair, hidden for the
        // others, which must also give the one message below.
        QCOMPARE(AnaMenu_Frm->isVisible(), in);
        if (!in) {
            QCOMPARE(rec.count(), 1);
            QCOMPARE(rec.last().text, QStringLiteral("Lütfen Kullanıcı Bilgilerinizi Kontrol Ediniz"));
        }
    }

    void successShowsTheMainWindow()
    {
        MessageRecorder rec;
        login(period, QStringLiteral("admin"), QStringLiteral("1234"));
        // On failure the recorded messages are printed, so the log shows why the login was
        // refused.
        QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(u'|')));
        QVERIFY(AnaMenu_Frm->isVisible());
        QVERIFY(!loginfrm->isVisible());
        QCOMPARE(AnaMenu_Frm->RzGlyphStatus4->text(), QStringLiteral(" Dönem : ") + period);
        QCOMPARE(AnaMenu_Frm->RzGlyphStatus3->text(), QStringLiteral("Hoş Geldin : Servis Yöneticisi"));
        // The data module holds just the first two letters of "admin", while the main window keeps
        // the full name.
        QCOMPARE(DataModule1->KULLANICI_, QStringLiteral("ad"));
        QCOMPARE(AnaMenu_Frm->kullanici, QStringLiteral("admin"));
        QVERIFY(DataModule1->sqlhesap->isActive());
        QVERIFY(DataModule1->parametreler->isActive());
    }

    // The title bar has room for the whole caption beside its icon and three
    // buttons (a bold title font a fifth larger than the window's): no
    // window manager has to elide it.
    void titleIsShownWhole()
    {
        // The form is shown first, so that the width measured below is the one it really has on
        // screen.
        loginfrm->show();
        QFont bold = loginfrm->font();
        bold.setBold(true);
        bold.setPointSizeF(bold.pointSizeF() * 1.2);
        const int caption = QFontMetrics(bold).horizontalAdvance(loginfrm->windowTitle());
        // 32 pixels each for three buttons and the icon make 128: a caption 200 pixels wide needs
        // a form of at least 328.
        QVERIFY2(loginfrm->width() >= caption + 3 * 32 + 32,
                 qPrintable(QStringLiteral("%1 px for a caption of %2").arg(loginfrm->width()).arg(caption)));
        QCOMPARE(loginfrm->windowTitle(), QStringLiteral("Arvelon Servis Yönetimi 5.0"));
        loginfrm->hide();
    }

    // Lines a card left on an earlier day for a job it never saved are gone
    // after the next login; lines written today stay.
    void loginRemovesLinesOfAJobNeverSaved()
    {
        // Two lines that differ only in their job and date. No service card is added for either
        // job, so the date alone decides which line stays.
        db().exec(QStringLiteral("INSERT INTO parca (SERVISNO, SERVISREFNO, STOK_KODU, MIKTAR, TARIH) VALUES "
                                 "('SRVESKI', 'SRVESKI', 'P1', 1, CURDATE() - INTERVAL 1 DAY), "
                                 "('SRVBUGUN', 'SRVBUGUN', 'P1', 1, CURDATE())"));
        MessageRecorder rec;
        login(period, QStringLiteral("admin"), QStringLiteral("1234"));
        QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(u'|')));
        // GROUP_CONCAT puts all remaining references into one string, so a single comparison
        // proves both halves: the old line is gone and today's is still there. Had both stayed,
        // the result would hold two names with a comma between them.
        QCOMPARE(db().scalar(QStringLiteral("SELECT GROUP_CONCAT(SERVISREFNO) FROM parca")).toString(),
                 QStringLiteral("SRVBUGUN"));
        db().exec(QStringLiteral("DELETE FROM parca"));
    }

    void settingsFileIsWrittenBack()
    {
        // Holds things a careless rewrite would lose: a comment line, a blank line, backslashes in
        // a value, CRLF line ends, and a section with single-byte Turkish letters.
        const QByteArray before = QByteArray("; workstation settings\r\n[cxTextEdit]\r\nSunucu=10.0.0.5\r\n"
                                             "Kullanici=eski\r\nPassword=C:\\Arvelon5\\x\r\nDil=0\r\n\r\n"
                                             "[cxComboBox]\r\nDonem=2025\r\n[Diger]\r\nX=\xDE\xFD\r\n");
        writeIni(before);
        // init() built its form before this file was written, so the form is built again to read
        // it.
        fresh();
        QCOMPARE(loginfrm->cxComboBox1->currentText(), QStringLiteral("2025"));
        // The file has a user name, yet the field starts empty.
        QVERIFY(loginfrm->RzEdit1->text().isEmpty());
        loginfrm->cxComboBox1->setEditText(QStringLiteral("2026 Ş"));
        // The server is read but never written back, whatever the field holds at closing.
        loginfrm->cxTextEdit1->setText(QStringLiteral("192.168.1.9"));
        // Closing the form is what writes the file; no login takes place here.
        loginfrm->close();
        QByteArray expected = before;
        // The period is the one difference allowed. Its new letter Ş must be written as one byte
        // in the Turkish code page, not as UTF-8, and the rest has to match byte for byte.
        expected.replace("Donem=2025", "Donem=2026 \xDE");
        QCOMPARE(readIni(), expected);
    }

    void reminderTexts_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("text");
        QTest::newRow("today") << 0 << "Çekin Vadesi Geldi.";
        QTest::newRow("overdue") << -3 << "Çekin Vadesi Geçti.";
        QTest::newRow("coming") << 10 << "Çekin Vadesi Yaklaşıyor.";
    }
    void reminderTexts()
    {
        QFETCH(int, days);
        QFETCH(QString, text);
        // The date is passed in, so the result does not depend on the clock. Ten days after 28
        // January is 7 February, which takes the "coming" row across the end of a month.
        const QDate today(2026, 1, 28);
        QCOMPARE(reminders::dueText(true, today.addDays(days), today), text);
        QCOMPARE(reminders::dueText(false, today, today), QStringLiteral("Faturanın Vadesi Geldi."));
    }

    void duePapersUseTenDaysAsADateInterval()
    {
        db().exec(QStringLiteral("DELETE FROM cektablo"));
        // P1 lies exactly on the ten-day limit and P2 one day past it. P3 is long overdue but
        // still open, and P4 is due today but already paid.
        db().exec(QStringLiteral("INSERT INTO cektablo (PORTFOYNO, TIPI, DURUM, VADE_TARIHI, DOVIZ_TUTAR) VALUES "
                                 "('P1','Müşteri Çek','Pörtföy',CURDATE() + INTERVAL 10 DAY, 10),"
                                 "('P2','Müşteri Çek','Pörtföy',CURDATE() + INTERVAL 11 DAY, 20),"
                                 "('P3','Firma Çek','Pörtföy',CURDATE() - INTERVAL 40 DAY, 50),"
                                 "('P4','Firma Çek','Ödendi',CURDATE(), 40)"));
        login(period, QStringLiteral("admin"), QStringLiteral("1234"));
        // P1 and P3: the limit itself counts, overdue papers have no lower limit, and paid ones
        // are left out.
        QCOMPARE(DataModule1->sqlvgc->recordCount(), 2);
        QCOMPARE(AnaMenu_Frm->cxPageControl1->currentIndex(), int(TAnaMenu_Frm::DuePapersPage));
        DataModule1->sqlcekkontrol->first();
        // These totals ignore the ten-day limit: P1, P2 and P3 are counted, only the paid P4 is
        // not. The difference is customer cheques less the firm's own, 10 + 20 - 50 = -20.
        QCOMPARE(DataModule1->sqlcekkontrol->fieldByName(QStringLiteral("ceksayisi")).asInteger(), 3);
        QCOMPARE(DataModule1->sqlcekkontrol->fieldByName(QStringLiteral("fark")).asMoney(), kit::Money(-20));
        db().exec(QStringLiteral("DELETE FROM cektablo"));
    }

    void bankedChequeIsBookedOnceOverTwoLogins()
    {
        db().exec(QStringLiteral("DELETE FROM cektablo"));
        db().exec(QStringLiteral("DELETE FROM bankahareket"));
        addBankedCheque(QStringLiteral("C1"), 0);
        addBankedCheque(QStringLiteral("C2"), 5);   // not yet due
        setUyari(QStringLiteral("True"));
        // Each round stands for a new start of the program. The flag is set before fresh(), so
        // both rounds work with reminders switched on.
        for (int i = 0; i < 2; ++i) {
            fresh();
            MessageRecorder rec;
            // The reminder form lists the due cheques and opens modally.
            const bool shown = testsupport::withModal(
                [this] { login(period, QStringLiteral("admin"), QStringLiteral("1234")); },
                [](QWidget *w) { w->close(); });
            QVERIFY(shown);
        }
        // C1 alone is booked, and by one login only. Its state changes with the booking, while C2
        // keeps its state because it falls due in five days.
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM bankahareket")).toInt(), 1);
        QCOMPARE(db().scalar(QStringLiteral("SELECT ACIKLAMA FROM bankahareket")).toString(),
                 QStringLiteral("C1-S Nolu Çek Tahsilatı"));
        // Compared as text, so the column's five decimals show up behind the 1500.25 that was
        // inserted.
        QCOMPARE(db().scalar(QStringLiteral("SELECT BANKA FROM bankahareket")).toString(), QStringLiteral("1500.25000"));
        QCOMPARE(db().scalar(QStringLiteral("SELECT DURUM FROM cektablo WHERE PORTFOYNO='C1'")).toString(),
                 QStringLiteral("Tahsil Edildi"));
        QCOMPARE(db().scalar(QStringLiteral("SELECT DURUM FROM cektablo WHERE PORTFOYNO='C2'")).toString(),
                 QStringLiteral("Bankaya Verildi"));
    }

    void twoWorkstationsBookingTogetherBookOnce()
    {
        db().exec(QStringLiteral("DELETE FROM cektablo"));
        db().exec(QStringLiteral("DELETE FROM bankahareket"));
        addBankedCheque(QStringLiteral("D1"), -1);
        addBankedCheque(QStringLiteral("D2"), 0);
        // Declared outside the block, as the thread writes to it by reference. If the second
        // connection cannot be opened it stays -1, and the check for 0 below fails instead of
        // passing by accident.
        int other = -1;
        {
            // Keeps the first booking uncommitted while the second workstation starts. Without it
            // both cheques would already be settled for everyone, and the overlap would not be
            // tested.
            kit::Transaction outer(db());
            QCOMPARE(reminders::bookBankedCheques(db(), QStringLiteral("a"), QStringLiteral("A"), {}, {}), 2);
            // The second workstation starts while the first has not committed yet.
            std::jthread t([&other, this] {
                // The thread needs a connection of its own: on the shared one it would be inside
                // the same transaction and see the uncommitted changes.
                kit::Connection c(QStringLiteral("second"));
                auto p = testsupport::TestDatabase::serverParams();
                p.database = period;
                if (c.open(p)) other = reminders::bookBankedCheques(c, QStringLiteral("b"), QStringLiteral("B"), {}, {});
            });
            // Gives the thread time to connect and meet the open transaction before the commit
            // lets it go on.
            QTest::qWait(300);
            outer.commit();
            // Joined through the C library, so that ThreadSanitizer sees `other` written before it is read.
            t.join();
        }
        QCOMPARE(other, 0);
        // Two cheques give two rows; double booking would give four.
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM bankahareket")).toInt(), 2);
    }

    void noRemindersUnlessUyariIsExactlyTrue()
    {
        db().exec(QStringLiteral("DELETE FROM cektablo"));
        db().exec(QStringLiteral("DELETE FROM bankahareket"));
        addBankedCheque(QStringLiteral("E1"), 0);
        // The lower-case spelling is the point of the test: E1 is due today and would be booked if
        // the flag were compared without regard to case.
        setUyari(QStringLiteral("true"));
        fresh();
        MessageRecorder rec;
        login(period, QStringLiteral("admin"), QStringLiteral("1234"));
        QVERIFY(AnaMenu_Frm->isVisible());
        // No modal helper is used for this login, so a reminder form would hold it up; here the
        // list behind the reminders has to stay empty too.
        QVERIFY(DataModule1->hafizauyari->isEmpty());
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM bankahareket")).toInt(), 0);
    }

    void auditInsertNeverThrows()
    {
        login(period, QStringLiteral("admin"), QStringLiteral("1234"));
        DataModule1->logAction(QStringLiteral("admin"), QStringLiteral("cari"), QStringLiteral("Müşteri Sil"));
        // The query has no filter, so it needs a log table in which no other action comes first.
        QCOMPARE(db().scalar(QStringLiteral("SELECT ISLEM_ADI FROM islem_logs")).toString(), QStringLiteral("Müşteri Sil"));
        // With its table gone the insert must fail. The test passes if the second logAction() call
        // returns without an exception, and the table gets its name back afterwards for the tests
        // that follow.
        db().exec(QStringLiteral("RENAME TABLE islem_logs TO islem_logs_gone"));
        DataModule1->logAction(QStringLiteral("admin"), QStringLiteral("cari"), QStringLiteral("Müşteri Sil"));
        db().exec(QStringLiteral("RENAME TABLE islem_logs_gone TO islem_logs"));
    }

    // The list of payment notices due comes up after the login only when a
    // notice is due today or later, paid or not.
    void dueNoticesListedAtLogin_data()
    {
        QTest::addColumn<int>("dueInDays");
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("listed");
        // The two rows cross date and state: an unpaid notice of yesterday is not listed, a paid
        // one of today is. Only the date can explain that.
        QTest::newRow("yesterday") << -1 << "Bekleniyor" << false;
        QTest::newRow("today, paid") << 0 << "Ödeme Yapıldı" << true;
    }
    void dueNoticesListedAtLogin()
    {
        QFETCH(int, dueInDays);
        QFETCH(QString, state);
        QFETCH(bool, listed);
        registerPaymentNoticeOpeners();
        db().exec(QStringLiteral("DELETE FROM odeme_bildirim"));
        db().exec(QStringLiteral("INSERT INTO odeme_bildirim (ODEMEREFNO, HESAP_KODU, ODEME_TARIHI, DURUM) "
                                 "VALUES ('BL1', 'M1', CURDATE() + INTERVAL :D DAY, :S)"),
                  {dueInDays, state});
        // Removes a list left open by an earlier login. The check below reads the pointer even if
        // no list was opened, so it has to be null again after the delete.
        delete odemelistefrm;
        login(period, QStringLiteral("admin"), QStringLiteral("1234"));
        QCOMPARE(odemelistefrm != nullptr && odemelistefrm->isVisible(), listed);
        delete odemelistefrm;
    }
};

// The .moc include after it is needed because a class with Q_OBJECT is defined in a .cpp file.
ARVELON_DB_TEST_MAIN(TestLogin)
#include "tst_login.moc"
