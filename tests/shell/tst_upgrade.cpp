// A period made by an older program (the schema and seed of the release
// before record versions, tests/data/oldperiod) is brought up to date at
// login: a job and an invoice are then saved twice without a server error.
// An account that may not alter tables is told the administrator's command
// and kept out until it has run; two workstations upgrading at once both get
// in; and the schema the login runs holds only statements that keep rows.
#include "accounts/servicejob.h"
#include "data/datamodule1.h"
#include "data/datamodule2.h"
#include "data/periodschema.h"
#include "data/session.h"
#include "kit/db/connection.h"
#include "kit/db/memtable.h"
#include "kit/db/sqltext.h"
#include "kit/text/money.h"
#include "kit/ui/savenotice.h"
#include "sales/invoicesave.h"
#include "shell/forms/anamenuform.h"
#include "shell/forms/loginform.h"
#include "support/testdb.h"
#include "support/uitest.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <thread>

using kit::Money;
using testsupport::MessageRecorder;

namespace {
Money M(const char *text) { return Money::fromString(QString::fromLatin1(text)); }
QVariant mv(const char *text) { return QVariant::fromValue(M(text)); }
const QString OldData = QStringLiteral(ARVELON_TEST_DATA_DIR "/oldperiod/");
} // namespace

class TestUpgrade : public QObject {
    Q_OBJECT
    QTemporaryDir m_home;
    kit::Connection *m_testDb = nullptr;
    kit::Connection m_admin{QStringLiteral("upgrade-admin")};
    QStringList m_periods;
    int m_made = 0;

    // A period as the older program made it, with a user to log in as.
    QString oldPeriod()
    {
        const QString name = QStringLiteral("eskidonem_%1_%2").arg(QCoreApplication::applicationPid()).arg(++m_made);
        m_admin.exec(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4 COLLATE utf8mb4_turkish_ci").arg(name));
        m_periods << name;
        kit::Connection c(QStringLiteral("old-period"));
        auto p = testsupport::TestDatabase::serverParams();
        p.database = name;
        if (!c.open(p)) qFatal("old period: %s", qPrintable(c.lastError()));
        c.runScript(testsupport::readFile(OldData + QStringLiteral("schema.sql")));
        c.runScript(testsupport::readFile(OldData + QStringLiteral("seed.sql")));
        c.exec(QStringLiteral("INSERT INTO kullanici (SN, KULLANICI_ADI, PAROLA, KULLANICI) VALUES (1, 'admin', '1234', 'Usta')"));
        c.exec(QStringLiteral("INSERT INTO hesapkart (HESAP_KODU, HESAPREFNO, HESAP_ADI) VALUES ('C1', 'C1', 'Gül Çiçek')"));
        c.exec(QStringLiteral("INSERT INTO stok (STOK_KODU, STOK_ADI, BIRIMI, KDV, BIRIMFIYAT, MALIYET, PARA_BIRIMI) "
                              "VALUES ('S1', 'Balata', 'Adet', 20, 100, 60, 'TL')"));
        return name;
    }
    bool hasVersions(const QString &period)
    {
        return m_admin.scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = :D "
                                             "AND TABLE_NAME = 'serviskart' AND COLUMN_NAME = 'SURUM'"),
                              {period}).toInt() == 1;
    }
    // A fresh login form and main window over fresh data modules.
    void fresh()
    {
        delete loginfrm;
        delete AnaMenu_Frm;
        delete DataModule2;
        delete DataModule1;
        new TDataModule1;
        new TDataModule2;
        new TAnaMenu_Frm;
        (new Tloginfrm)->quitOnClose = false;
    }
    void login(const QString &period)
    {
        fresh();
        loginfrm->cxComboBox1->setEditText(period);
        loginfrm->RzEdit1->setText(QStringLiteral("admin"));
        loginfrm->RzEdit2->setText(QStringLiteral("1234"));
        loginfrm->cxButton1->click();
    }
    void useAccount(const QString &user, const QString &password)
    {
        qputenv("ARVELON_DB_USER", user.toUtf8());
        qputenv("ARVELON_DB_PASSWORD", password.toUtf8());
    }
    void useTestAccount()
    {
        const auto p = testsupport::TestDatabase::serverParams();
        useAccount(p.user, p.password);
    }

    // Runs a save; a server error fails the test with its text.
    static void saved(const std::function<void()> &save)
    {
        try {
            save();
        } catch (const std::exception &e) {
            QFAIL(e.what());
        }
    }
    // A new job saved, then saved again as the card saves a saved job.
    static void saveJobTwice(kit::Connection &conn)
    {
        accounts::JobSaveInput in;
        in.job.serviceNo = QStringLiteral("SRVAD2601010000001");
        in.job.arrivalDate = QDate::currentDate();
        in.job.state = QStringLiteral("Açık");
        in.job.plate = QStringLiteral("06 ABC 42");
        in.job.requests[0] = QStringLiteral("Yağ değişimi");
        in.accountCode = QStringLiteral("C1");
        in.accountName = QStringLiteral("Gül Çiçek");
        in.accountRef = QStringLiteral("C1");
        in.user = QStringLiteral("admin");
        in.numberPrefix = QStringLiteral("SRV");
        in.userLetters = QStringLiteral("AD");
        const accounts::ServiceNumbers numbers(conn, [] { return QUuid::createUuid(); });
        const accounts::JobSaveResult first = accounts::saveJob(conn, in, numbers);
        in.existing = true;
        in.serviceRef = first.serviceNo;
        in.job.totals = first;
        in.loadedVersion = first.version;
        in.job.km = 120500;
        const accounts::JobSaveResult second = accounts::saveJob(conn, in, numbers);
        QCOMPARE(second.serviceNo, first.serviceNo);
        QCOMPARE(conn.scalar(QStringLiteral("SELECT KM FROM serviskart WHERE SERVISNO = :N"), {first.serviceNo}).toInt(),
                 120500);
    }
    // A sales invoice of one line, saved, then saved again as its editor does.
    static void saveInvoiceTwice(kit::Connection &conn)
    {
        kit::MemTable sold(QStringLiteral("p_arsiv"), {{QStringLiteral("FATURANO"), kit::FieldType::String, 30, {}},
                                                       {QStringLiteral("PERAKENDE_REFNO"), kit::FieldType::String, 15, {}}});
        sold.open();
        DataModule2->startInvoice(TDataModule2::InvoiceKind::Sales);
        kit::Dataset &h = *DataModule2->faturaust;
        h.edit();
        h.fieldByName(QStringLiteral("HESAP_KODU")).setValue(QStringLiteral("C1"));
        h.fieldByName(QStringLiteral("HESAP_ADI")).setValue(QStringLiteral("Gül Çiçek"));
        h.fieldByName(QStringLiteral("ODEME")).setValue(sales::OpenInvoice);
        h.post();
        kit::Dataset &l = *DataModule2->faturahafiza;
        l.append();
        l.fieldByName(QStringLiteral("STOKKODU")).setValue(QStringLiteral("S1"));
        l.fieldByName(QStringLiteral("STOKCINSI")).setValue(QStringLiteral("Balata"));
        l.fieldByName(QStringLiteral("MIKTAR")).setValue(mv("2"));
        l.fieldByName(QStringLiteral("BIRIMFIYATI")).setValue(mv("100"));
        l.fieldByName(QStringLiteral("KDV")).setValue(mv("20"));
        l.fieldByName(QStringLiteral("PARA_BIRIMI")).setValue(QStringLiteral("TL"));
        DataModule2->recomputeInvoiceLine();
        l.post();
        DataModule2->recomputeInvoiceTotals();
        sales::SaveRequest r = sales::gatherRequest(h, l, *DataModule2->faturaservis, sold, {},
                                                    {QStringLiteral("TEMELFATURA"), QStringLiteral("false"),
                                                     QStringLiteral("SATIS"), QStringLiteral("10"), QString(),
                                                     QStringLiteral("0")});
        r.links.servis = QStringLiteral("0");
        r.shownAccount = QStringLiteral("C1");
        const sales::Saved first = sales::saveInvoice(conn, r);
        r.isNew = false;
        r.storedRef = r.loadedNumber = r.typedNumber = first.number;
        r.eId = first.eId;
        r.loadedVersion = first.version;
        const sales::Saved second = sales::saveInvoice(conn, r);
        QCOMPARE(second.number, first.number);
        QCOMPARE(kit::moneyFromVariant(conn.scalar(QStringLiteral("SELECT BAKIYE FROM hesapkart WHERE HESAP_KODU = 'C1'"))),
                 M("240"));
    }

private slots:
    void initTestCase()
    {
        m_testDb = kit::Connection::defaultConnection();
        if (!m_admin.open(testsupport::TestDatabase::serverParams())) QFAIL(qPrintable(m_admin.lastError()));
        const auto p = testsupport::TestDatabase::serverParams();
        qputenv("ARVELON_HOME", m_home.path().toUtf8());
        qputenv("ARVELON_DB_HOST", p.host.toUtf8());
        qputenv("ARVELON_DB_PORT", QByteArray::number(p.port));
        kit::SaveNotice::setDurationMs(0);
        session().userName = QStringLiteral("admin");
    }
    void init() { useTestAccount(); }
    void cleanupTestCase()
    {
        delete loginfrm;
        delete AnaMenu_Frm;
        delete DataModule2;
        delete DataModule1;
        kit::Connection::setDefaultConnection(m_testDb);
        for (const QString &p : m_periods) m_admin.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(p));
        m_admin.exec(QStringLiteral("DROP USER IF EXISTS 'upg_noalter'@'%'"));
    }

    void olderPeriodWorksAfterLogin()
    {
        const QString period = oldPeriod();
        QVERIFY(!hasVersions(period));
        MessageRecorder rec;
        login(period);
        QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(u'|')));
        QVERIFY(AnaMenu_Frm->isVisible());
        saved([] { saveJobTwice(DataModule1->baglanti1); });
        saved([] { saveInvoiceTwice(DataModule1->baglanti1); });
        QVERIFY(hasVersions(period));
        QVERIFY(periodschema::isCurrent(DataModule1->baglanti1));

        // The next login finds the period current and leaves it alone.
        m_admin.exec(QStringLiteral("ALTER TABLE `%1`.stok DROP COLUMN SURUM").arg(period));
        login(period);
        QVERIFY(AnaMenu_Frm->isVisible());
        QCOMPARE(DataModule1->baglanti1.scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                                            "AND TABLE_NAME = 'stok' AND COLUMN_NAME = 'SURUM'")).toInt(), 0);
    }

    // Where the program's account may read and write rows but not alter
    // tables, the login says so in Turkish with the administrator's command,
    // and no window opens on the period. The command, run as written, opens it.
    void accountThatMayNotAlterIsKeptOut()
    {
        const QString period = oldPeriod();
        m_admin.exec(QStringLiteral("CREATE USER IF NOT EXISTS 'upg_noalter'@'%' IDENTIFIED BY 'Yetkisiz_1'"));
        m_admin.exec(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON `%1`.* TO 'upg_noalter'@'%'").arg(period));
        useAccount(QStringLiteral("upg_noalter"), QStringLiteral("Yetkisiz_1"));
        MessageRecorder rec;
        login(period);
        QCOMPARE(rec.count(), 1);
        const QString text = rec.last().text;
        QVERIFY2(text.startsWith(QStringLiteral("\"%1\" döneminin veritabanı programın bu sürümünden eski ve programın "
                                                "veritabanı hesabının tabloları değiştirme yetkisi yok.").arg(period)),
                 qPrintable(text));
        QVERIFY(!AnaMenu_Frm->isVisible());
        QVERIFY(!DataModule1->baglanti1.isOpen());
        QVERIFY(!hasVersions(period));

        const QRegularExpressionMatch command =
            QRegularExpression(QStringLiteral("^scripts/upgradeperiod\\.sh (.+)$"), QRegularExpression::MultilineOption)
                .match(text);
        QVERIFY2(command.hasMatch(), qPrintable(text));
        QStringList args = command.captured(1).split(u' ');
        const auto p = testsupport::TestDatabase::serverParams();
        args[args.indexOf(QStringLiteral("--db-user")) + 1] = p.user;   // the test server's administrator
        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ARVELON_DB_ADMIN_PASSWORD"), p.password);
        run.setProcessEnvironment(env);
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(QStringLiteral(ARVELON_SOURCE_DIR "/scripts/upgradeperiod.sh"), args);
        QVERIFY(run.waitForFinished(120000));
        QVERIFY2(run.exitCode() == 0, run.readAll().constData());

        rec.clear();
        login(period);
        QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(u'|')));
        QVERIFY(AnaMenu_Frm->isVisible());
        saved([] { saveJobTwice(DataModule1->baglanti1); });
    }

    // Two workstations log in to the same older period at one moment: both
    // get in, and the schema is brought up to date once.
    void twoWorkstationsAtOnce()
    {
        const QString period = oldPeriod();
        std::atomic<int> upgraded{0}, current{0}, failed{0};
        auto workstation = [&](int n) {
            kit::Connection c(QStringLiteral("ws%1").arg(n));
            auto p = testsupport::TestDatabase::serverParams();
            p.database = period;
            if (!c.open(p)) qFatal("workstation: %s", qPrintable(c.lastError()));
            try {
                (periodschema::bringUpToDate(c) == periodschema::Outcome::Upgraded ? upgraded : current)++;
            } catch (const std::exception &e) {
                qWarning("%s", e.what());
                failed++;
            }
        };
        std::thread a(workstation, 1), b(workstation, 2);
        a.join();
        b.join();
        QCOMPARE(failed.load(), 0);
        QCOMPARE(upgraded.load(), 1);
        QCOMPARE(current.load(), 1);
        QVERIFY(hasVersions(period));
    }

    // A column a later version of the program widened (a workstation not yet
    // updated logs in after one that is) keeps its width and its text; one
    // narrower than the file's is widened.
    void noRunNarrowsAColumn()
    {
        kit::Connection &conn = *m_testDb;
        const QString longAddress(600, u'ş');
        conn.exec(QStringLiteral("ALTER TABLE fatura_ust MODIFY ADRES VARCHAR(1023) NULL DEFAULT ''"));
        conn.exec(QStringLiteral("ALTER TABLE cektablo MODIFY CIRO_ADI VARCHAR(100) NULL DEFAULT ''"));
        conn.exec(QStringLiteral("INSERT INTO fatura_ust (FATURANO, ADRES) VALUES ('GENIS-1', :A)"), {longAddress});
        conn.exec(QStringLiteral("DELETE FROM sema_surumu"));
        QCOMPARE(periodschema::bringUpToDate(conn), periodschema::Outcome::Upgraded);
        const auto width = [&](const char *table, const char *column) {
            return conn.scalar(QStringLiteral("SELECT CHARACTER_MAXIMUM_LENGTH FROM information_schema.COLUMNS WHERE "
                                              "TABLE_SCHEMA = DATABASE() AND TABLE_NAME = :T AND COLUMN_NAME = :C"),
                               {QString::fromLatin1(table), QString::fromLatin1(column)}).toInt();
        };
        QCOMPARE(width("fatura_ust", "ADRES"), 1023);
        QCOMPARE(width("cektablo", "CIRO_ADI"), 255);
        QCOMPARE(conn.scalar(QStringLiteral("SELECT ADRES FROM fatura_ust WHERE FATURANO = 'GENIS-1'")).toString(),
                 longAddress);
    }

    // Every statement the login may run keeps the rows and only adds to the
    // schema; what it builds at run time (SET @x = ...; EXECUTE IMMEDIATE @x)
    // only widens a column or brings an index to its shape in the file. None
    // removes a table, a column or a trigger, or writes a row.
    void schemaHoldsOnlyStatementsThatKeepRows()
    {
        const QRegularExpression allowed(QStringLiteral(
            "^(CREATE TABLE IF NOT EXISTS|CREATE TRIGGER IF NOT EXISTS|CREATE (UNIQUE )?INDEX IF NOT EXISTS|"
            "ALTER TABLE `\\w+` ADD (COLUMN|KEY|INDEX) IF NOT EXISTS|SET @\\w+ =|EXECUTE IMMEDIATE @\\w+$)"));
        const QRegularExpression forbidden(QStringLiteral(
            "\\b(DROP (TABLE|DATABASE|COLUMN|TRIGGER)|TRUNCATE|DELETE FROM|INSERT INTO|UPDATE `|RENAME|CHANGE COLUMN)\\b"),
            QRegularExpression::CaseInsensitiveOption);
        const QRegularExpression comment(QStringLiteral("--[^\\n]*"));
        int statements = 0;
        for (QString s : kit::sqltext::splitStatements(periodschema::script())) {
            s = s.remove(comment).simplified();
            if (s.isEmpty()) continue;
            ++statements;
            QVERIFY2(allowed.match(s).hasMatch(), qPrintable(s.left(120)));
            QVERIFY2(!forbidden.match(s).hasMatch(), qPrintable(s.left(120)));
        }
        QVERIFY(statements > 60);
    }
};

ARVELON_DB_TEST_MAIN(TestUpgrade)
#include "tst_upgrade.moc"
