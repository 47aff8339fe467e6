// A period made by an older program (the schema and seed of the release
// before record versions, tests/data/oldperiod) is brought up to date at
// login: a job and an invoice are then saved twice without a server error.
// Periods made by earlier releases still (the schema files of those commits
// beside it, schema-COMMIT.sql) come out of the login or the script with a
// fresh period's columns and indexes and every row; an index is known by its
// table, kind and columns, and a unique one is not added over rows sharing
// its values.
// The period's schema number decides: equal runs nothing (a comment changes
// nothing), lower runs the schema, higher refuses the login and the script
// untouched. An account that may not alter tables is told the administrator's
// command and kept out until it has run; a table held by another
// workstation's open transaction refuses the login within the bound; the
// script stops when another holds the upgrade lock; two workstations
// upgrading at once both get in; and the schema the login runs holds only
// statements that keep rows.
#include "accounts/servicejob.h"
#include "data/datamodule1.h"
#include "data/datamodule2.h"
#include "data/periodschema.h"
#include "data/session.h"
#include "kit/db/connection.h"
#include "kit/db/memtable.h"
#include "kit/db/retry.h"
#include "kit/db/sqltext.h"
#include "kit/text/money.h"
#include "kit/ui/savenotice.h"
#include "sales/invoicesave.h"
#include "shell/forms/anamenuform.h"
#include "shell/forms/loginform.h"
#include "support/testdb.h"
#include "support/uitest.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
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
    QStringList m_fresh;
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
        c.runScript(testsupport::readFile(OldData + QStringLiteral("schema-78c59f8.sql")));
        c.runScript(testsupport::readFile(OldData + QStringLiteral("seed.sql")));
        c.exec(QStringLiteral("INSERT INTO kullanici (SN, KULLANICI_ADI, PAROLA, KULLANICI) VALUES (1, 'admin', '1234', 'Usta')"));
        c.exec(QStringLiteral("INSERT INTO hesapkart (HESAP_KODU, HESAPREFNO, HESAP_ADI) VALUES ('C1', 'C1', 'Gül Çiçek')"));
        c.exec(QStringLiteral("INSERT INTO stok (STOK_KODU, STOK_ADI, BIRIMI, KDV, BIRIMFIYAT, MALIYET, PARA_BIRIMI) "
                              "VALUES ('S1', 'Balata', 'Adet', 20, 100, 60, 'TL')"));
        return name;
    }
    bool hasColumn(const QString &period, const QString &table, const QString &column)
    {
        return m_admin.scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = :D "
                                             "AND TABLE_NAME = :T AND COLUMN_NAME = :C"),
                              {period, table, column}).toInt() == 1;
    }
    bool hasIndex(const QString &period, const QString &table, const QString &index)
    {
        return m_admin.scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = :D "
                                             "AND TABLE_NAME = :T AND INDEX_NAME = :I"),
                              {period, table, index}).toInt() > 0;
    }
    bool hasVersions(const QString &period) { return hasColumn(period, QStringLiteral("serviskart"), QStringLiteral("SURUM")); }
    // An empty database of the test server, dropped at the end.
    QString newDatabase(const QString &stem)
    {
        const QString name = QStringLiteral("%1_%2_%3").arg(stem).arg(QCoreApplication::applicationPid()).arg(++m_made);
        m_admin.exec(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4 COLLATE utf8mb4_turkish_ci").arg(name));
        m_periods << name;
        return name;
    }
    // The tables of `db` as the schema leaves them: each column as information_schema.COLUMNS
    // describes it, and each index by table, kind and columns in order; an index's name is left
    // out (a period may keep an older name for the right columns).
    QStringList shapeOf(const QString &db)
    {
        QStringList out;
        QSqlQuery q = m_admin.exec(QStringLiteral(
            "SELECT CONCAT_WS(' | ', TABLE_NAME, COLUMN_NAME, ORDINAL_POSITION, COLUMN_TYPE, IS_NULLABLE, "
            "IFNULL(COLUMN_DEFAULT, '(null)'), EXTRA, IFNULL(COLLATION_NAME, ''), COLUMN_COMMENT) "
            "FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = :D "
            "UNION ALL "
            "SELECT CONCAT_WS(' | ', TABLE_NAME, IF(NON_UNIQUE = 0, 'UNIQUE KEY', 'KEY'), "
            "GROUP_CONCAT(COLUMN_NAME, IFNULL(CONCAT('(', SUB_PART, ')'), '') ORDER BY SEQ_IN_INDEX)) "
            "FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = :D GROUP BY TABLE_NAME, INDEX_NAME, NON_UNIQUE"),
            {db, db});
        while (q.next()) out << q.value(0).toString();
        out.sort();
        return out;
    }
    // What a fresh period of this release looks like (made once).
    const QStringList &freshShape()
    {
        if (m_fresh.isEmpty()) {
            const QString db = newDatabase(QStringLiteral("yenidonem"));
            kit::Connection c(QStringLiteral("fresh-period"));
            openOn(c, db);
            c.runScript(periodschema::script());
            m_fresh = shapeOf(db);
        }
        return m_fresh;
    }
    // Fails with what `db` has that a fresh period lacks, and the other way round.
    void compareWithFresh(const QString &db)
    {
        const QStringList have = shapeOf(db);
        const QStringList &want = freshShape();
        QStringList missing, extra;
        for (const QString &w : want) if (!have.contains(w)) missing << w;
        for (const QString &h : have) if (!want.contains(h)) extra << h;
        QVERIFY2(missing.isEmpty() && extra.isEmpty(),
                 qPrintable(QStringLiteral("missing:\n  %1\nnot in a fresh period:\n  %2")
                                .arg(missing.join(QStringLiteral("\n  ")), extra.join(QStringLiteral("\n  ")))));
    }
    // Each table of `db` that has rows, but the schema's mark: their number and a digest of them
    // over `columns` (filled with every table's columns when empty, so a later call reads the same
    // columns).
    QMap<QString, QString> rowsOf(const QString &db, QMap<QString, QStringList> &columns)
    {
        if (columns.isEmpty()) {
            QSqlQuery q = m_admin.exec(QStringLiteral("SELECT TABLE_NAME, COLUMN_NAME FROM information_schema.COLUMNS "
                                                      "WHERE TABLE_SCHEMA = :D ORDER BY TABLE_NAME, ORDINAL_POSITION"),
                                       {db});
            while (q.next()) columns[q.value(0).toString()] << q.value(1).toString();
            columns.remove(QStringLiteral("sema_surumu"));
        }
        QMap<QString, QString> out;
        for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
            const QString digest = m_admin.scalar(QStringLiteral(
                "SELECT CONCAT(COUNT(*), ' ', IFNULL(MD5(GROUP_CONCAT(h ORDER BY h)), '')) FROM "
                "(SELECT MD5(CONCAT_WS('|', `%1`)) AS h FROM `%2`.`%3`) AS r")
                .arg(it.value().join(QStringLiteral("`, `")), db, it.key())).toString();
            if (!digest.startsWith(QStringLiteral("0 "))) out.insert(it.key(), digest);
        }
        return out;
    }
    // The storage engine's id of each index of `db`: a rebuilt index gets a new one.
    QMap<QString, qint64> indexIds(const QString &db)
    {
        QSqlQuery q = m_admin.exec(QStringLiteral(
            "SELECT CONCAT(t.NAME, ' ', i.NAME), i.INDEX_ID FROM information_schema.INNODB_SYS_INDEXES AS i "
            "JOIN information_schema.INNODB_SYS_TABLES AS t ON t.TABLE_ID = i.TABLE_ID WHERE t.NAME LIKE CONCAT(:D, '/%')"),
            {db});
        QMap<QString, qint64> out;
        while (q.next()) out.insert(q.value(0).toString(), q.value(1).toLongLong());
        return out;
    }
    int storedNumber(const QString &period)
    {
        if (!hasColumn(period, QStringLiteral("sema_surumu"), QStringLiteral("SURUM"))) return 0;
        return m_admin.scalar(QStringLiteral("SELECT SURUM FROM `%1`.sema_surumu WHERE SN = 1").arg(period)).toInt();
    }
    // A connection of its own to `period`.
    void openOn(kit::Connection &c, const QString &period)
    {
        auto p = testsupport::TestDatabase::serverParams();
        p.database = period;
        if (!c.open(p)) QFAIL(qPrintable(c.lastError()));
    }
    // Starts scripts/upgradeperiod.sh as the administrator of the test server.
    void startScript(QProcess &run, QStringList args)
    {
        const auto p = testsupport::TestDatabase::serverParams();
        if (!args.contains(QStringLiteral("--host")))
            args << QStringLiteral("--host") << p.host << QStringLiteral("--port") << QString::number(p.port);
        if (const int u = args.indexOf(QStringLiteral("--db-user")); u >= 0) args[u + 1] = p.user;
        else args << QStringLiteral("--db-user") << p.user;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ARVELON_DB_ADMIN_PASSWORD"), p.password);
        run.setProcessEnvironment(env);
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(QStringLiteral(ARVELON_SOURCE_DIR "/scripts/upgradeperiod.sh"), args);
    }
    // Runs the script to its end: its exit code, and what it printed in `output`.
    int runScript(const QStringList &args, QString *output = nullptr)
    {
        QProcess run;
        startScript(run, args);
        if (!run.waitForFinished(120000)) return -1;
        if (output) *output = QString::fromUtf8(run.readAll());
        return run.exitCode();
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
    // A period as the release of `commit` made it (that commit's sql/schema.sql, kept beside this
    // test), with rows in the tables whose indexes changed since.
    QString periodMadeBy(const QString &commit)
    {
        const QString name = newDatabase(QStringLiteral("eski_%1").arg(commit));
        kit::Connection c(QStringLiteral("made-by"));
        openOn(c, name);
        c.runScript(testsupport::readFile(OldData + QStringLiteral("schema-%1.sql").arg(commit)));
        c.runScript(QStringLiteral(
            "INSERT INTO hesapkart (HESAP_KODU, HESAPREFNO, HESAP_ADI) VALUES ('C1', 'C1', 'Gül Çiçek'), ('C2', 'C2', 'Işık Oto');"
            "INSERT INTO hesaphareket (HESAP_KODU, HESAPREFNO, BORC, ALACAK, TARIH) VALUES "
            "  ('C1', 'C1', 100, 0, '2026-01-05'), ('C1', 'C1', 0, 40, '2026-01-06'), ('C2', 'C2', 10, 0, '2026-02-01');"
            "INSERT INTO kasahareket (KASAKODU, ISLEM, ISLEMADI, KASABORC, KASAALACAK, TARIH) VALUES "
            "  ('K1', 'Tahsilat', 'Tahsilat', 60, 0, '2026-01-06');"
            "INSERT INTO bankahareket (BANKAKODU, BANKABORC, BANKAALACAK, TARIH) VALUES ('B1', 0, 25, '2026-01-07');"
            "INSERT INTO perakende_ana (REFNO, PERSONELADI, TARIH) VALUES ('P0001', 'Ayşe', '2026-01-08');"
            "INSERT INTO perakende_tablo (REFNO, STOK_KODU, STOK_ADI, BARKOD) VALUES ('P0001', 'S1', 'Balata', '8690000000017');"
            "INSERT INTO stok_hareket (REFNO, STOK_KODU, STOK_ADI, BARKOD, GC, MIKTAR, SAYIM) VALUES "
            "  ('R1', 'S1', 'Balata', '8690000000017', 'Giriş', 3, 'false');"
            "INSERT INTO parca (SERVISNO, SERVISREFNO, STOK_KODU, STOK_ADI, MIKTAR) VALUES ('SRV1', 'SRV1', 'S1', 'Balata', 1)"));
        return name;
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
        QCOMPARE(periodschema::storedNumber(DataModule1->baglanti1), periodschema::number());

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
        QString out;
        QVERIFY2(runScript(command.captured(1).split(u' '), &out) == 0, qPrintable(out));

        rec.clear();
        login(period);
        QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(u'|')));
        QVERIFY(AnaMenu_Frm->isVisible());
        saved([] { saveJobTwice(DataModule1->baglanti1); });
    }

    // A period marked as an older release left it, or with a lower number,
    // is brought up at login and gets this program's number; the fingerprint
    // older releases compare stays as they wrote it.
    void lowerPeriodIsBroughtUp_data()
    {
        QTest::addColumn<bool>("fingerprintOnly");
        QTest::newRow("only an older release's fingerprint") << true;
        QTest::newRow("a lower number") << false;
    }
    void lowerPeriodIsBroughtUp()
    {
        QFETCH(bool, fingerprintOnly);
        const QString period = oldPeriod();
        login(period);
        QVERIFY(AnaMenu_Frm->isVisible());
        const QString fingerprint(40, u'a');
        m_admin.exec(QStringLiteral("ALTER TABLE `%1`.stok DROP COLUMN SURUM").arg(period));
        m_admin.exec(QStringLiteral("UPDATE `%1`.sema_surumu SET PARMAKIZI = :F, SURUM = :N").arg(period),
                     {fingerprint, periodschema::number() - 1});
        if (fingerprintOnly) m_admin.exec(QStringLiteral("ALTER TABLE `%1`.sema_surumu DROP COLUMN SURUM").arg(period));

        MessageRecorder rec;
        login(period);
        QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(u'|')));
        QVERIFY(AnaMenu_Frm->isVisible());
        QVERIFY(hasColumn(period, QStringLiteral("stok"), QStringLiteral("SURUM")));
        QCOMPARE(storedNumber(period), periodschema::number());
        QCOMPARE(m_admin.scalar(QStringLiteral("SELECT PARMAKIZI FROM `%1`.sema_surumu").arg(period)).toString(), fingerprint);
    }

    // The number goes with the statements: a change of a statement of the
    // schema without a new number would leave every period at the old number
    // without it. The record beside this test holds the number and the digest
    // of the statements (comments and blank lines left out) it was given for.
    void schemaNumberRisesWithItsStatements()
    {
        const QRegularExpression comment(QStringLiteral("--[^\n]*"));
        QStringList statements;
        for (QString st : kit::sqltext::splitStatements(periodschema::script()))
            if (const QString plain = st.remove(comment).simplified(); !plain.isEmpty()) statements << plain;
        const QString digest = QString::fromLatin1(
            QCryptographicHash::hash(statements.join(u'\n').toUtf8(), QCryptographicHash::Sha1).toHex());
        QString record;
        for (const QString &line : testsupport::readFile(QStringLiteral(ARVELON_TEST_DATA_DIR "/schema-number")).split(u'\n'))
            if (!line.trimmed().isEmpty() && !line.startsWith(u'#')) record = line.trimmed();
        const QStringList recorded = record.split(u' ');
        QCOMPARE(recorded.size(), 2);
        const int number = periodschema::number();
        QVERIFY2(number >= recorded[0].toInt(), "the schema number of sql/schema.sql went down");
        QVERIFY2(number == recorded[0].toInt() && digest == recorded[1],
                 qPrintable(QStringLiteral("a statement of sql/schema.sql changed: raise its number "
                                           "(SET @sema_surumu) above %1 and end tests/data/schema-number with "
                                           "the line \"%2 %3\"")
                                .arg(recorded[0]).arg(number == recorded[0].toInt() ? number + 1 : number)
                                .arg(digest)));
    }

    // Comments and blank lines are no part of the number: with them changed
    // the period is current and nothing runs (a column dropped behind the
    // schema's back stays dropped).
    void commentsChangeNothing()
    {
        const QString period = oldPeriod();
        kit::Connection c(QStringLiteral("comments"));
        openOn(c, period);
        QCOMPARE(periodschema::bringUpToDate(c), periodschema::Outcome::Upgraded);
        c.exec(QStringLiteral("ALTER TABLE stok DROP COLUMN SURUM"));
        QString changed = periodschema::script();
        changed.replace(QStringLiteral("\n-- "), QStringLiteral("\n\n--   yorum değişti: "));
        changed = QStringLiteral("-- Başa eklenen bir yorum\n\n") + changed + QStringLiteral("\n\n-- Sona eklenen\n");
        QVERIFY(changed != periodschema::script());
        QCOMPARE(periodschema::numberOf(changed), periodschema::number());
        QCOMPARE(periodschema::bringUpToDate(c, changed), periodschema::Outcome::Current);
        QVERIFY(!hasColumn(period, QStringLiteral("stok"), QStringLiteral("SURUM")));
    }

    // A period a newer program brought further than this one knows: the
    // login is refused with the message, and neither it nor the script of
    // this release changes anything or lowers the number.
    void newerPeriodIsRefusedUntouched()
    {
        const QString period = oldPeriod();
        login(period);
        QVERIFY(AnaMenu_Frm->isVisible());
        const int newer = periodschema::number() + 1;
        m_admin.exec(QStringLiteral("UPDATE `%1`.sema_surumu SET SURUM = :N").arg(period), {newer});
        m_admin.exec(QStringLiteral("ALTER TABLE `%1`.stok DROP COLUMN SURUM").arg(period));

        MessageRecorder rec;
        login(period);
        QCOMPARE(rec.count(), 1);
        QCOMPARE(rec.last().text, periodschema::newerPeriodText());
        QVERIFY(!AnaMenu_Frm->isVisible());
        QVERIFY(!DataModule1->baglanti1.isOpen());

        QString out;
        QVERIFY(runScript({period}, &out) != 0);
        QVERIFY2(out.contains(QStringLiteral("dönemi programın daha yeni bir sürümüyle güncellenmiş")), qPrintable(out));

        QCOMPARE(storedNumber(period), newer);
        QVERIFY(!hasColumn(period, QStringLiteral("stok"), QStringLiteral("SURUM")));
    }

    // An open transaction of another workstation on a table the upgrade must
    // alter: the login gives up within the session's bound, says so in
    // Turkish, and leaves the period unmarked and its rows as they were;
    // once the transaction ends, the login goes through.
    void tableHeldByAnotherWorkstationRefusesWithinTheBound()
    {
        const QString period = oldPeriod();
        kit::Connection other(QStringLiteral("other-workstation"));
        openOn(other, period);
        other.exec(QStringLiteral("START TRANSACTION"));
        other.exec(QStringLiteral("UPDATE hesapkart SET HESAP_ADI = 'Gül Çiçek Başka' WHERE HESAP_KODU = 'C1'"));

        // Every connection of the program waits for a held table as long as
        // the bound says, not the server's day; the login's refusal below is
        // that wait running out.
        QCOMPARE(other.scalar(QStringLiteral("SELECT @@SESSION.lock_wait_timeout")).toInt(), kit::MetadataLockWaitSeconds);
        MessageRecorder rec;
        login(period);
        QCOMPARE(rec.count(), 1);
        QVERIFY2(rec.last().text.startsWith(QStringLiteral("Dönem programın bu sürümüne getirilemedi: başka bir "
                                                           "bilgisayarda açık kalan bir işlem")),
                 qPrintable(rec.last().text));
        QVERIFY(!AnaMenu_Frm->isVisible());
        QVERIFY(!DataModule1->baglanti1.isOpen());
        QCOMPARE(storedNumber(period), 0);
        QVERIFY(!hasColumn(period, QStringLiteral("hesapkart"), QStringLiteral("SURUM")));

        other.exec(QStringLiteral("ROLLBACK"));
        QCOMPARE(m_admin.scalar(QStringLiteral("SELECT HESAP_ADI FROM `%1`.hesapkart").arg(period)).toString(),
                 QStringLiteral("Gül Çiçek"));
        rec.clear();
        login(period);
        QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(u'|')));
        QVERIFY(AnaMenu_Frm->isVisible());
        QCOMPARE(storedNumber(period), periodschema::number());
    }

    // Any other failure of the upgrade (here a table the schema must alter
    // turned into a view) closes the connection and says so in Turkish with
    // the server's text; the period stays unmarked.
    void failedUpgradeClosesTheConnection()
    {
        const QString period = oldPeriod();
        m_admin.exec(QStringLiteral("RENAME TABLE `%1`.stok TO `%1`.stok_eski").arg(period));
        m_admin.exec(QStringLiteral("CREATE VIEW `%1`.stok AS SELECT * FROM `%1`.stok_eski").arg(period));
        MessageRecorder rec;
        login(period);
        QCOMPARE(rec.count(), 1);
        QVERIFY2(rec.last().text.startsWith(QStringLiteral("\"%1\" dönemi programın bu sürümüne getirilemedi; bağlantı "
                                                           "kapatıldı").arg(period)),
                 qPrintable(rec.last().text));
        QVERIFY(rec.last().text.contains(QStringLiteral("Sunucunun cevabı: ")));
        QVERIFY(!AnaMenu_Frm->isVisible());
        QVERIFY(!DataModule1->baglanti1.isOpen());
        QCOMPARE(storedNumber(period), 0);
    }

    // The script waits for the lock a workstation holds while it brings the
    // period up to date; when the wait ends without it (GET_LOCK gives NULL
    // to a wait cut short, 0 to one that ran out) it stops with a message and
    // runs nothing.
    void scriptStopsWithoutTheLock()
    {
        const QString period = oldPeriod();
        kit::Connection holder(QStringLiteral("lock-holder"));
        openOn(holder, period);
        QCOMPARE(holder.scalar(QStringLiteral("SELECT GET_LOCK(LEFT(CONCAT('arvelon sema ', DATABASE()), 64), 0)")).toInt(), 1);

        QProcess run;
        startScript(run, {period});
        QVariant waiting;
        for (int i = 0; i < 300 && !waiting.isValid(); ++i) {
            QTest::qWait(100);
            waiting = m_admin.scalar(QStringLiteral("SELECT ID FROM information_schema.PROCESSLIST WHERE DB = :D "
                                                    "AND STATE = 'User lock'"),
                                     {period});
        }
        QVERIFY2(waiting.isValid(), "the script never waited for the lock");
        m_admin.exec(QStringLiteral("KILL QUERY %1").arg(waiting.toLongLong()));
        QVERIFY(run.waitForFinished(60000));
        const QString out = QString::fromUtf8(run.readAll());
        QVERIFY2(run.exitCode() != 0, qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("güncelleme kilidi alınamadı")), qPrintable(out));
        QVERIFY(!hasVersions(period));
        QCOMPARE(storedNumber(period), 0);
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

    // A period made by an earlier release, brought up to date at login or by the script, has every
    // column and every index of a fresh period (an index known by its table, kind and columns),
    // every row it had, and this release's number. A period the release of number 1 (34e7e42)
    // brought up without the indexes its CREATE TABLEs could not add gets them now.
    void upgradeGivesAFreshPeriodsTables_data()
    {
        QTest::addColumn<QString>("madeBy");
        QTest::addColumn<bool>("throughNumberOne");
        QTest::addColumn<bool>("byScript");
        QTest::newRow("4138679, at login") << QStringLiteral("4138679") << false << false;
        QTest::newRow("d38dd8c, at login") << QStringLiteral("d38dd8c") << false << false;
        QTest::newRow("78c59f8, at login") << QStringLiteral("78c59f8") << false << false;
        QTest::newRow("4138679 at number 1, at login") << QStringLiteral("4138679") << true << false;
        QTest::newRow("d38dd8c at number 1, at login") << QStringLiteral("d38dd8c") << true << false;
        QTest::newRow("4138679, by the script") << QStringLiteral("4138679") << false << true;
        QTest::newRow("d38dd8c at number 1, by the script") << QStringLiteral("d38dd8c") << true << true;
    }
    void upgradeGivesAFreshPeriodsTables()
    {
        QFETCH(QString, madeBy);
        QFETCH(bool, throughNumberOne);
        QFETCH(bool, byScript);
        const QString period = periodMadeBy(madeBy);
        kit::Connection c(QStringLiteral("upgraded"));
        openOn(c, period);
        if (throughNumberOne) {
            const QString numberOne = testsupport::readFile(OldData + QStringLiteral("schema-34e7e42.sql"));
            QCOMPARE(periodschema::numberOf(numberOne), 1);
            QCOMPARE(periodschema::bringUpToDate(c, numberOne), periodschema::Outcome::Upgraded);
            QCOMPARE(storedNumber(period), 1);
        }
        QMap<QString, QStringList> columns;
        const QMap<QString, QString> rows = rowsOf(period, columns);
        QCOMPARE(rows.size(), 8);

        if (byScript) {
            QString out;
            QVERIFY2(runScript({period}, &out) == 0, qPrintable(out));
        } else {
            QCOMPARE(periodschema::bringUpToDate(c), periodschema::Outcome::Upgraded);
        }
        compareWithFresh(period);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(rowsOf(period, columns), rows);
        QCOMPARE(storedNumber(period), periodschema::number());
    }

    // An index is known by its table, kind and columns: one under another name takes the wanted
    // name and is not rebuilt, one under a wanted name with other columns or kind is replaced, one
    // no wanted index matches goes, and a period in shape rebuilds nothing when the schema runs on
    // it again.
    void anIndexIsKnownByItsColumns()
    {
        const QString period = newDatabase(QStringLiteral("sekil"));
        kit::Connection c(QStringLiteral("shapes"));
        openOn(c, period);
        QCOMPARE(periodschema::bringUpToDate(c), periodschema::Outcome::Upgraded);
        c.exec(QStringLiteral("INSERT INTO kasahareket (KASAKODU, KASABORC, TARIH) VALUES ('K1', 10, '2026-03-01')"));
        c.exec(QStringLiteral("ALTER TABLE perakende_ana RENAME INDEX ix_perakende_ana_TARIH TO eski_tarih"));
        c.exec(QStringLiteral("ALTER TABLE kasahareket DROP INDEX ix_kasahareket_TARIH, "
                              "ADD KEY ix_kasahareket_TARIH (TARIH, KASAKODU)"));
        c.exec(QStringLiteral("ALTER TABLE virman DROP INDEX ix_virman_ISLEMNO, ADD KEY ix_virman_ISLEMNO (ISLEMNO)"));
        c.exec(QStringLiteral("ALTER TABLE parca ADD KEY ix_parca_eski (SERVISREFNO, STOK_KODU)"));
        c.exec(QStringLiteral("UPDATE sema_surumu SET SURUM = SURUM - 1"));
        const QMap<QString, qint64> before = indexIds(period);

        QCOMPARE(periodschema::bringUpToDate(c), periodschema::Outcome::Upgraded);
        compareWithFresh(period);
        const QMap<QString, qint64> after = indexIds(period);
        const QString table = period + QStringLiteral("/perakende_ana ");
        QVERIFY(!after.contains(table + QStringLiteral("eski_tarih")));
        QCOMPARE(after.value(table + QStringLiteral("ix_perakende_ana_TARIH")), before.value(table + QStringLiteral("eski_tarih")));
        QStringList rebuilt;
        for (auto it = after.cbegin(); it != after.cend(); ++it)
            if (before.value(it.key()) != it.value() && it.key() != table + QStringLiteral("ix_perakende_ana_TARIH"))
                rebuilt << it.key().section(u' ', 1);
        rebuilt.sort();
        QCOMPARE(rebuilt, (QStringList{QStringLiteral("ix_kasahareket_TARIH"), QStringLiteral("ix_virman_ISLEMNO")}));
        QVERIFY(!after.contains(period + QStringLiteral("/parca ix_parca_eski")));
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM kasahareket WHERE KASAKODU = 'K1' AND KASABORC = 10")).toInt(), 1);

        c.exec(QStringLiteral("UPDATE sema_surumu SET SURUM = SURUM - 1"));
        QCOMPARE(periodschema::bringUpToDate(c), periodschema::Outcome::Upgraded);
        QCOMPARE(indexIds(period), after);
    }

    // A unique index the period lacks is not added over rows that share its values: the login is
    // refused naming the table and columns, and so is the script; no index changes, every row stays
    // and the number is left. Once the rows are told apart, the next login adds the index.
    void sharedValuesKeepAUniqueIndexOut()
    {
        const QString period = oldPeriod();
        m_admin.exec(QStringLiteral("ALTER TABLE `%1`.hesapkart DROP INDEX ux_hesapkart_HESAP_KODU").arg(period));
        m_admin.exec(QStringLiteral("ALTER TABLE `%1`.perakende_ana DROP INDEX ix_perakende_ana_PERSONELADI").arg(period));
        m_admin.exec(QStringLiteral("INSERT INTO `%1`.hesapkart (HESAP_KODU, HESAPREFNO, HESAP_ADI) "
                                    "VALUES ('C1', 'C1-2', 'Gül Çiçek İkinci')").arg(period));

        MessageRecorder rec;
        login(period);
        QCOMPARE(rec.count(), 1);
        QVERIFY2(rec.last().text.contains(QStringLiteral("tekil olması gereken değerler birden çok kayıtta var: "
                                                         "hesapkart (HESAP_KODU)")),
                 qPrintable(rec.last().text));
        QVERIFY(!AnaMenu_Frm->isVisible());
        QString out;
        QVERIFY(runScript({period}, &out) != 0);
        QVERIFY2(out.contains(QStringLiteral("hesapkart (HESAP_KODU)")), qPrintable(out));
        QCOMPARE(storedNumber(period), 0);
        QCOMPARE(m_admin.scalar(QStringLiteral("SELECT COUNT(*) FROM `%1`.hesapkart WHERE HESAP_KODU = 'C1'").arg(period)).toInt(), 2);
        QVERIFY(!hasIndex(period, QStringLiteral("hesapkart"), QStringLiteral("ux_hesapkart_HESAP_KODU")));
        QVERIFY(!hasIndex(period, QStringLiteral("perakende_ana"), QStringLiteral("ix_perakende_ana_PERSONELADI")));

        m_admin.exec(QStringLiteral("UPDATE `%1`.hesapkart SET HESAP_KODU = 'C1-2' WHERE HESAPREFNO = 'C1-2'").arg(period));
        rec.clear();
        login(period);
        QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(u'|')));
        QVERIFY(AnaMenu_Frm->isVisible());
        compareWithFresh(period);
    }

    // Every statement the login may run keeps the rows and only adds to the
    // schema; what it builds at run time (SET @x = ...; EXECUTE IMMEDIATE @x,
    // and the one compound statement over the list of indexes) only widens a
    // column or brings an index to its line in the list (an index may be
    // renamed). None removes or renames a table, a column or a trigger, or
    // writes a row. An index is stated in that list alone: a KEY in a CREATE
    // TABLE or an index statement of its own would reach no period made
    // before it, and the list would drop it again.
    void schemaHoldsOnlyStatementsThatKeepRows()
    {
        const QRegularExpression allowed(QStringLiteral(
            "^(CREATE TABLE IF NOT EXISTS|CREATE TRIGGER IF NOT EXISTS|ALTER TABLE `\\w+` ADD COLUMN IF NOT EXISTS|"
            "SET @\\w+ =|EXECUTE IMMEDIATE @\\w+$|BEGIN NOT ATOMIC DECLARE alters )"));
        const QRegularExpression forbidden(QStringLiteral(
            "\\b(DROP (TABLE|DATABASE|COLUMN|TRIGGER)|TRUNCATE|DELETE FROM|INSERT INTO|UPDATE `|RENAME(?! INDEX)|CHANGE COLUMN)\\b"),
            QRegularExpression::CaseInsensitiveOption);
        const QRegularExpression secondaryIndex(QStringLiteral("(?<!PRIMARY )\\b(KEY|INDEX)\\b"),
                                                QRegularExpression::CaseInsensitiveOption);
        const QRegularExpression comment(QStringLiteral("--[^\\n]*"));
        int statements = 0, indexLists = 0;
        for (QString s : kit::sqltext::splitStatements(periodschema::script())) {
            s = s.remove(comment).simplified();
            if (s.isEmpty()) continue;
            ++statements;
            QVERIFY2(allowed.match(s).hasMatch(), qPrintable(s.left(120)));
            QVERIFY2(!forbidden.match(s).hasMatch(), qPrintable(s.left(120)));
            if (s.startsWith(QStringLiteral("CREATE TABLE")))
                QVERIFY2(!secondaryIndex.match(s).hasMatch(), qPrintable(s.left(120)));
            if (s.startsWith(QStringLiteral("BEGIN NOT ATOMIC"))) ++indexLists;
        }
        QVERIFY(statements > 60);
        QCOMPARE(indexLists, 1);
    }
};

ARVELON_DB_TEST_MAIN(TestUpgrade)
#include "tst_upgrade.moc"
