// A workshop's own period, made by scripts/newperiod.sh as its README says:
// the login's own code lets its first administrator in with every right, and a
// job line with the seeded parts code counts as parts in the job's sums.
#include "accounts/servicejob.h"
#include "data/datamodule1.h"
#include "kit/db/connection.h"
#include "kit/text/money.h"
#include "kit/ui/msg.h"
#include "kit/ui/savenotice.h"
#include "shell/forms/anamenuform.h"
#include "shell/forms/loginform.h"
#include "stock/partlines.h"
#include "support/cardfixture.h"
#include "support/testdb.h"
#include "support/uitest.h"

#include <QDate>
#include <QMenuBar>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using testsupport::MessageRecorder;

namespace {
kit::Money M(const char *text) { return kit::Money::fromString(QString::fromLatin1(text)); }
} // namespace

class TestNewPeriod : public QObject {
    Q_OBJECT
    QTemporaryDir m_home;
    kit::Connection *m_testDb = nullptr;
    kit::Connection m_admin{QStringLiteral("newperiod-admin")};
    const QString m_period = QStringLiteral("ilkdonem_%1").arg(QCoreApplication::applicationPid());
    const QString m_user = QStringLiteral("Şükrü Usta");
    const QString m_password = QStringLiteral("İlk Parola\\'1");

    // Runs the script against the test server; `input` is what a person types at its prompts,
    // piped in or, `atTerminal`, typed at a terminal (a pseudo-terminal of `script`).
    int makePeriod(const QString &period, const QByteArray &input, QString *output = nullptr, bool atTerminal = false)
    {
        const auto p = testsupport::TestDatabase::serverParams();
        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ARVELON_DB_ADMIN_PASSWORD"), p.password);
        // The test account may use every database already; a grant is no part of this test.
        env.insert(QStringLiteral("ARVELON_DB_USER"), QStringLiteral("no_such_account"));
        run.setProcessEnvironment(env);
        run.setProcessChannelMode(QProcess::MergedChannels);
        const QStringList args{QStringLiteral(ARVELON_SOURCE_DIR "/scripts/newperiod.sh"), period,
                               QStringLiteral("--host"), p.host, QStringLiteral("--port"),
                               QString::number(p.port), QStringLiteral("--db-user"), p.user};
        if (atTerminal) {
            QStringList quoted;
            for (QString a : args) quoted << u'\'' + a.replace(u'\'', QStringLiteral("'\\''")) + u'\'';
            run.start(QStringLiteral("script"), {QStringLiteral("-qec"), QStringLiteral("bash ") + quoted.join(u' '),
                                                 QStringLiteral("/dev/null")});
        } else {
            run.start(QStringLiteral("bash"), args);
        }
        run.write(input);
        run.closeWriteChannel();
        if (!run.waitForFinished(120000)) return -1;
        if (output) *output = QString::fromUtf8(run.readAll());
        return run.exitCode();
    }
    QByteArray typed(const QString &user, const QString &password, const QString &repeat)
    {
        return (user + u'\n' + password + u'\n' + repeat + u'\n').toUtf8();
    }
    bool periodExists(const QString &period)
    {
        return m_admin.scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = :P"),
                              {period})
                   .toInt()
               == 1;
    }
    void login(const QString &user, const QString &password)
    {
        delete loginfrm;
        delete AnaMenu_Frm;
        delete DataModule1;
        new TDataModule1;
        new TAnaMenu_Frm;
        (new Tloginfrm)->quitOnClose = false;
        loginfrm->cxComboBox1->setEditText(m_period);
        loginfrm->RzEdit1->setText(user);
        loginfrm->RzEdit2->setText(password);
        loginfrm->cxButton1->click();
    }

private slots:
    void initTestCase()
    {
        m_testDb = kit::Connection::defaultConnection();
        const auto p = testsupport::TestDatabase::serverParams();
        QVERIFY(m_admin.open(p));
        qputenv("ARVELON_HOME", m_home.path().toUtf8());
        qputenv("ARVELON_DB_HOST", p.host.toUtf8());
        qputenv("ARVELON_DB_PORT", QByteArray::number(p.port));
        qputenv("ARVELON_DB_USER", p.user.toUtf8());
        qputenv("ARVELON_DB_PASSWORD", p.password.toUtf8());
        kit::SaveNotice::setDurationMs(0);
    }
    void cleanupTestCase()
    {
        delete loginfrm;
        delete AnaMenu_Frm;
        delete DataModule1;
        kit::Connection::setDefaultConnection(m_testDb);
        m_admin.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(m_period));
    }

    // What the script refuses makes no database.
    void refusals_data()
    {
        QTest::addColumn<QString>("period");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("says");
        QTest::newRow("repeat differs") << m_period << typed(m_user, m_password, m_password + u'x')
                                        << "iki parola aynı değil";
        QTest::newRow("empty password") << m_period << typed(m_user, QString(), QString()) << "parola boş";
        QTest::newRow("empty name") << m_period << typed(QString(), m_password, m_password) << "kullanıcı adı boş";
        QTest::newRow("name too long") << m_period << typed(QString(51, u'ş'), m_password, m_password)
                                       << "en çok 50 karakterdir";
        QTest::newRow("period not a plain name") << m_period + QStringLiteral("`; DROP") << typed(m_user, m_password, m_password)
                                                 << "yalnız harf, rakam ve _ olur";
    }
    void refusals()
    {
        QFETCH(QString, period);
        QFETCH(QByteArray, input);
        QFETCH(QString, says);
        QString out;
        QVERIFY(makePeriod(period, input, &out) != 0);
        QVERIFY2(out.contains(says), qPrintable(out));
        QVERIFY(!periodExists(m_period));
    }

    void firstAdministratorLogsIn()
    {
        QString out;
        QCOMPARE(makePeriod(m_period, typed(m_user, m_password, m_password), &out), 0);
        QVERIFY2(periodExists(m_period), qPrintable(out));

        MessageRecorder rec;
        login(m_user, m_password + u' ');
        QCOMPARE(rec.count(), 1);   // the password exactly as given, nothing more
        QVERIFY(!AnaMenu_Frm->isVisible());

        rec.clear();
        login(m_user, m_password);
        QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(u'|')));
        QVERIFY(AnaMenu_Frm->isVisible());
        QCOMPARE(AnaMenu_Frm->RzGlyphStatus3->text(), QStringLiteral("Hoş Geldin : ") + m_user);
        // An administrator with every right: every main menu is there.
        for (QAction *a : AnaMenu_Frm->menuBar()->actions())
            if (!a->isSeparator()) QVERIFY2(a->isVisible(), qPrintable(a->text()));
        auto &db = DataModule1->baglanti1;
        QCOMPARE(db.scalar(QStringLiteral("SELECT STATU FROM kullanici WHERE SN = :SN"),
                           {DataModule1->sqlkullanici->fieldByName(QStringLiteral("SN")).asInteger()})
                     .toString(),
                 QStringLiteral("admin"));
    }

    // A period never made twice: the second run changes nothing of the first.
    void existingPeriodIsLeftAlone()
    {
        QString out;
        QVERIFY(makePeriod(m_period, typed(QStringLiteral("başka"), QStringLiteral("p"), QStringLiteral("p")), &out) != 0);
        QVERIFY2(out.contains(QStringLiteral("dönemi zaten var")), qPrintable(out));
        QCOMPARE(m_admin.scalar(QStringLiteral("SELECT GROUP_CONCAT(KULLANICI_ADI) FROM `%1`.kullanici").arg(m_period))
                     .toString(),
                 m_user);
    }

    // A name or a password with blanks at either end is refused, typed at a
    // terminal or piped in, and no period is made: the program's administrator
    // check trims what is typed, so such an administrator could log in but
    // never manage users. Blanks inside are kept (the name and password above).
    void blanksAtTheEndsAreRefusedBothWays_data()
    {
        QTest::addColumn<bool>("atTerminal");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::newRow("name, piped") << false << "  Şükrü Usta" << "ilk  parola";
        QTest::newRow("password, piped") << false << "Şükrü Usta" << "ilk  parola ";
        QTest::newRow("name, at a terminal") << true << "Şükrü Usta " << "ilk  parola";
        QTest::newRow("password, at a terminal") << true << "Şükrü Usta" << " ilk  parola";
    }
    void blanksAtTheEndsAreRefusedBothWays()
    {
        QFETCH(bool, atTerminal);
        QFETCH(QString, user);
        QFETCH(QString, password);
        const QString period = m_period + (atTerminal ? QStringLiteral("_t") : QStringLiteral("_p"));
        QString out;
        const int rc = makePeriod(period, typed(user, password, password), &out, atTerminal);
        const auto drop = qScopeGuard([&] { m_admin.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(period)); });
        QVERIFY2(rc != 0, qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("kullanıcı adının ve parolanın başında ve sonunda boşluk olmaz")), qPrintable(out));
        QVERIFY(!periodExists(period));
    }

    // A period named after a year numbers its invoices in that year, not in the
    // year it is made in; and names are compared whole, "_" being no wildcard:
    // "2_27" is made beside "2127".
    void yearPeriodAndExactNames()
    {
        const QString year = QString::number(2100 + QCoreApplication::applicationPid() % 800);
        const QString lookalike = year.left(1) + u'_' + year.mid(2);
        const auto drop = qScopeGuard([&] {
            for (const QString &p : {year, lookalike}) m_admin.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(p));
        });
        QString out;
        QVERIFY2(makePeriod(year, typed(m_user, m_password, m_password), &out) == 0, qPrintable(out));
        QVERIFY2(makePeriod(lookalike, typed(m_user, m_password, m_password), &out) == 0, qPrintable(out));
        QVERIFY(periodExists(lookalike));
        const auto seriesYear = [&](const QString &p) {
            return m_admin.scalar(QStringLiteral("SELECT SFYIL FROM `%1`.parametreler").arg(p)).toInt();
        };
        QCOMPARE(seriesYear(year), year.toInt());
        QCOMPARE(seriesYear(lookalike), QDate::currentDate().year());
    }

    // The seeded parts code is what a new user picks for a part: its lines go to the parts sum.
    void seededPartsCodeCountsAsParts()
    {
        login(m_user, m_password);
        kit::Connection &db = DataModule1->baglanti1;
        const QString partsCode =
            db.scalar(QStringLiteral("SELECT ISLEM_KODU FROM islemkodu WHERE ISLEM_ADI = 'Yedek Parça'")).toString();
        QCOMPARE(partsCode, QStringLiteral("YP"));
        testsupport::addReceivedCard(db, QStringLiteral("BALATA"), QStringLiteral("Ön Balata"), partsCode);
        testsupport::addReceivedCard(db, QStringLiteral("ISCILIK"), QStringLiteral("İşçilik"), QStringLiteral("HI"));

        // The customer the job is opened for.
        db.exec(QStringLiteral("INSERT INTO hesapkart (HESAP_KODU, HESAPREFNO, HESAP_ADI, DURUM) "
                               "VALUES ('M0001', 'M0001', 'İlk Müşteri', 'Aktif')"));
        const QString job = QStringLiteral("SRVILK1");
        stock::PartLines lines(db);
        const stock::ServiceJob j{job, QDate::currentDate(), QStringLiteral("34 ŞÜK 1"), QStringLiteral("Usta"),
                                  QStringLiteral("M0001"), QStringLiteral("İlk Müşteri")};
        const stock::Workstation ws{m_user, QStringLiteral("PC"), QStringLiteral("10.0.0.5")};
        lines.add(j, *lines.readCard(QStringLiteral("BALATA")),
                  stock::PartLineInput{QStringLiteral("Ön Balata"), M("2"),
                                       M("1500"), stock::PriceMode::UnitPrice},
                  ws);
        lines.add(j, *lines.readCard(QStringLiteral("ISCILIK")),
                  stock::PartLineInput{QStringLiteral("İşçilik"), M("1"),
                                       M("180"), stock::PriceMode::UnitPrice},
                  ws);

        accounts::JobSaveInput in;
        in.job.serviceNo = job;
        in.job.arrivalDate = QDate::currentDate();
        in.job.state = QStringLiteral("Açık");
        in.job.plate = QStringLiteral("34 ŞÜK 1");
        in.job.make = QStringLiteral("Fiat");
        in.job.km = 1000;
        in.accountCode = QStringLiteral("M0001");
        in.accountName = QStringLiteral("İlk Müşteri");
        in.user = m_user;
        in.numberPrefix = QStringLiteral("SRV");
        in.userLetters = QStringLiteral("ŞÜ");
        const auto saved = accounts::saveJob(db, in, accounts::ServiceNumbers(db));

        // The sums are the lines' amounts (VAT included), each in its own column.
        const auto lineSum = [&](const char *code) {
            return kit::moneyFromVariant(db.scalar(
                QStringLiteral("SELECT SUM(TUTAR) FROM parca WHERE SERVISREFNO = :R AND ISLEM_KODU = :K"),
                {saved.serviceNo, QString::fromLatin1(code)}));
        };
        QVERIFY(lineSum("YP") > M("3000"));
        QSqlQuery q = db.exec(QStringLiteral("SELECT PARCATOPLAM, ISCILIKTOPLAM, UPTOPLAM FROM serviskart WHERE SERVISREFNO = :R"),
                              {saved.serviceNo});
        QVERIFY(q.next());
        QCOMPARE(kit::moneyFromVariant(q.value(0)).toString(2), lineSum("YP").toString(2));
        QCOMPARE(kit::moneyFromVariant(q.value(1)).toString(2), lineSum("HI").toString(2));
        QCOMPARE(kit::moneyFromVariant(q.value(2)), kit::Money());
    }
};

ARVELON_DB_TEST_MAIN(TestNewPeriod)
#include "tst_newperiod.moc"
