// A database server that went away: a save, a list and a lookup tell the user
// in Turkish that the server cannot be reached and nothing was saved (the
// server's own text on a line below), nothing is half written, and once the
// server is back the same connection carries on. Runs a server of its own,
// since stopping the shared test server would stop every other test.
#include "kit/db/connection.h"
#include "kit/db/dberror.h"
#include "kit/db/retry.h"
#include "kit/db/sqlquery.h"
#include "kit/ui/msg.h"
#include "support/uitest.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace kit;
using testsupport::MessageRecorder;

class TestServerDown : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir{QStringLiteral("/tmp/arvelon-serverdown.XXXXXX")};
    int m_port = 0;
    Connection m_conn{QStringLiteral("serverdown")};

    bool server(const QStringList &args, QString *out = nullptr)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("bash"), QStringList{QStringLiteral(ARVELON_SOURCE_DIR "/scripts/dbserver.sh")} + args);
        const bool ok = p.waitForFinished(120000) && p.exitCode() == 0;
        if (out) *out = QString::fromUtf8(p.readAll()).trimmed();
        return ok;
    }
    bool start() { return server({QStringLiteral("start"), m_dir.path(), QString::number(m_port)}); }
    bool stop() { return server({QStringLiteral("stop"), m_dir.path()}); }
    int rows() { return m_conn.scalar(QStringLiteral("SELECT COUNT(*) FROM probe")).toInt(); }

    // What a window shows for the error: the Turkish sentence first, the server's text below it.
    void expectUnreachable(const std::exception &e)
    {
        MessageRecorder rec;
        Msg::dbError(e);
        QCOMPARE(rec.count(), 1);
        const QStringList lines = rec.last().text.split(u'\n');
        QCOMPARE(lines.first(), serverUnreachableText());
        QVERIFY2(lines.size() > 1 && !lines.at(1).isEmpty(), qPrintable(rec.last().text));
    }

private slots:
    void initTestCase()
    {
        QString port;
        QVERIFY(server({QStringLiteral("port")}, &port));
        m_port = port.toInt();
        QVERIFY(start());
        QString out;
        QVERIFY2(server({QStringLiteral("sql"), m_dir.path(), QStringLiteral("-e"),
                         QStringLiteral("CREATE DATABASE donem; CREATE USER 'ws'@'127.0.0.1' IDENTIFIED BY 'pw'; "
                                        "GRANT ALL ON donem.* TO 'ws'@'127.0.0.1';")},
                        &out),
                 qPrintable(out));
        Connection::Params p;
        p.host = QStringLiteral("127.0.0.1");
        p.port = m_port;
        p.user = QStringLiteral("ws");
        p.password = QStringLiteral("pw");
        p.database = QStringLiteral("donem");
        QVERIFY2(m_conn.open(p), qPrintable(m_conn.lastError()));
        m_conn.exec(QStringLiteral("CREATE TABLE probe (SN INT AUTO_INCREMENT PRIMARY KEY, V VARCHAR(20)) ENGINE=InnoDB"));
        m_conn.exec(QStringLiteral("INSERT INTO probe (V) VALUES ('önce')"));
    }
    void cleanupTestCase()
    {
        m_conn.close();
        stop();
    }

    void saveListAndLookupSpeakTurkish()
    {
        QVERIFY(stop());
        const auto save = [&] {
            runInTransaction(m_conn, [&] {
                m_conn.exec(QStringLiteral("INSERT INTO probe (V) VALUES (:V)"), {QStringLiteral("yarım")});
                m_conn.exec(QStringLiteral("INSERT INTO probe (V) VALUES (:V)"), {QStringLiteral("kalan")});
            });
        };
        SqlQuery list(&m_conn, QStringLiteral("liste"), QStringLiteral("SELECT * FROM probe WHERE V <> :V"));
        list.setParam(QStringLiteral("V"), QString());
        int failures = 0;
        for (const auto &work : std::initializer_list<std::function<void()>>{
                 save, [&] { list.open(); },
                 [&] { m_conn.scalar(QStringLiteral("SELECT V FROM probe WHERE SN = :SN"), {1}); }}) {
            try {
                work();
            } catch (const DbError &e) {
                QVERIFY(isServerUnreachable(e.code()));
                expectUnreachable(e);
                ++failures;
            }
        }
        QCOMPARE(failures, 3);

        // Back again: the same connection and the same list carry on, and the save that failed left nothing.
        QVERIFY(start());
        QCOMPARE(rows(), 1);
        save();
        QCOMPARE(rows(), 3);
        list.close();
        list.open();
        QCOMPARE(list.recordCount(), 3);
    }

    // A server starting clears the "#sql" files of its temporary folder. Sharing /tmp, a test server
    // starting pulled a running server's temporary table away mid-statement ("Error on delete of
    // '/tmp/#sql-temptable-….MAI'"), so each private server keeps its own folder.
    void startingLeavesOtherServersTemporaryFilesAlone()
    {
        QFile probe(QDir::tempPath() + QStringLiteral("/#sql-temptable-arvelon-%1.MAI").arg(QCoreApplication::applicationPid()));
        QVERIFY(probe.open(QIODevice::WriteOnly));
        probe.close();
        QVERIFY(stop());
        QVERIFY(start());
        const bool kept = probe.exists();
        probe.remove();
        QVERIFY(kept);
    }
};

QTEST_MAIN(TestServerDown)
#include "tst_serverdown.moc"
