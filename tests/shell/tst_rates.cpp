// The exchange-rate update: reading the central bank's file, fetching it from
// a local server (never the real one), and the rows and messages an update leaves.
#include "data/datamodule1.h"
#include "kit/db/connection.h"
#include "kit/io/inifile.h"
#include "kit/text/money.h"
#include "shell/forms/anamenuform.h"
#include "shell/forms/ratesfeed.h"
#include "shell/forms/rateupdate.h"
#include "support/datamodule1fixture.h"
#include "support/testdb.h"
#include "support/uitest.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using kit::Money;
using testsupport::MessageRecorder;

namespace {

// Reads a test file as raw bytes, so that its encoding reaches the parser unchanged. A missing
// file aborts the whole run; returning nothing would look just like the case of the empty file.
QByteArray fixture(const QString &name)
{
    QFile f(QStringLiteral(ARVELON_TEST_DATA_DIR "/rates/") + name);
    if (!f.open(QIODevice::ReadOnly)) qFatal("missing fixture %s", qPrintable(name));
    return f.readAll();
}

// Expected rates are written with a decimal point and compared as Money values, not as text.
Money money(const char *text) { return Money::fromString(QString::fromLatin1(text)); }

// A one-file HTTP server on 127.0.0.1, answered from this thread's event loop
// (the fetch keeps that loop running while it waits).
class FeedServer : public QTcpServer {
public:
    // Silent accepts the connection and reads the request but sends nothing back, which leaves the
    // client to run into its own time limit.
    enum class Mode { Answer, Silent };
    Mode mode = Mode::Answer;
    int status = 200;
    QByteArray body;
    // Counted from the moment the request's headers are complete, not from the connection.
    int delayMs = 0;
    // The first line of the latest complete request, without its line ending. It is recorded in
    // Silent mode too.
    QByteArray lastRequestLine;

    FeedServer()
    {
        // One signal can stand for several waiting connections, so the loop takes them until none
        // is left.
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = nextPendingConnection()) {
                // Each connection has its own buffer, because a request may arrive in pieces. It
                // is shared by the two handlers below and freed when the socket disconnects.
                auto *buffer = new QByteArray;
                connect(s, &QTcpSocket::readyRead, s, [this, s, buffer] {
                    buffer->append(s->readAll());
                    // The blank line ends the headers, and a GET has no body to wait for. If "GET
                    // /kurlar/to" comes first, nothing happens until the rest has been added.
                    if (!buffer->contains("\r\n\r\n")) return;
                    lastRequestLine = buffer->left(buffer->indexOf("\r\n"));
                    buffer->clear();
                    if (mode == Mode::Silent) return;
                    // The socket is the timer's context, so a client that gives up during the
                    // delay takes the pending answer with it once the socket is destroyed. Without
                    // it, answer() could run on a deleted socket.
                    QTimer::singleShot(delayMs, s, [this, s] { answer(s); });
                });
                connect(s, &QTcpSocket::disconnected, s, [s, buffer] {
                    delete buffer;
                    // The socket is still emitting its own signal here, so it is deleted later
                    // from the event loop and not at once.
                    s->deleteLater();
                });
            }
        });
    }
    QUrl url(const QString &path = QStringLiteral("/kurlar/today.xml")) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path));
    }

private:
    // Sends the same body for every path and status, so an error answer can carry a page as well.
    // Content-Length is taken from the body, which lets the client tell that it has received all
    // of it.
    void answer(QTcpSocket *s)
    {
        const QByteArray reason = status == 200 ? "OK" : status == 404 ? "Not Found" : "Error";
        QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + " " + reason + "\r\n";
        head += "Content-Type: application/xml\r\nContent-Length: " + QByteArray::number(body.size())
                + "\r\nConnection: close\r\n\r\n";
        s->write(head + body);
        // Closes after the waiting bytes have been written, so the answer is not cut off.
        s->disconnectFromHost();
    }
};

// A port nothing listens on.
quint16 closedPort()
{
    // Port 0 lets the system pick a free port. Closing the probe at once leaves a number that was
    // just free, so a connection to it is refused.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace

// The tests go from the inside out: parsing stored files, then fetching over HTTP, then the whole
// update with its row, message and signal. The tests that fetch use a FeedServer on the loopback
// address or a closed port there, and init() empties the rate table in between.
class TestRates : public QObject {
    Q_OBJECT
    testsupport::DataModule1Fixture dataModule;

    int rowCount() { return DataModule1->baglanti1.scalar(QStringLiteral("SELECT COUNT(*) FROM kur_tablo")).toInt(); }

private slots:
    void initTestCase()
    {
        QVERIFY2(dataModule.open(), qPrintable(dataModule.db().lastError()));
    }
    void cleanupTestCase()
    {
        dataModule.close();
    }
    // Qt Test calls this before each test function and again for each data row. The exact row
    // counts below, and the empty status bar at the start of an update, depend on it.
    void init() { DataModule1->baglanti1.exec(QStringLiteral("DELETE FROM kur_tablo")); }

    // ------------------------------------------------------------ reading the file

    void parse_data()
    {
        // Rows that expect an error leave the four rates blank, because parse() returns before it
        // would compare them.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("usdBuying");
        QTest::addColumn<QString>("usdSelling");
        QTest::addColumn<QString>("eurBuying");
        QTest::addColumn<QString>("eurSelling");
        QTest::addColumn<QStringList>("errorParts");   // empty: the file reads

        QTest::newRow("the day's file") << "today.xml" << "34.9871" << "35.0501" << "36.4102" << "36.4758"
                                        << QStringList();
        // The same rates as in the first row are expected, so the encoding of the file must make
        // no difference to the result.
        QTest::newRow("Turkish single-byte encoding")
            << "today_iso8859-9.xml" << "34.9871" << "35.0501" << "36.4102" << "36.4758" << QStringList();
        QTest::newRow("five decimals kept") << "five_decimals.xml" << "34.98712" << "35.05019" << "36.41021"
                                            << "36.47583" << QStringList();
        // One missing currency fails the whole file, and the message has to name that currency.
        QTest::newRow("no euro") << "no_euro.xml" << "" << "" << "" << ""
                                 << QStringList{QStringLiteral("EURO"), QStringLiteral("bulunamadı")};
        QTest::newRow("no dollar") << "no_dollar.xml" << "" << "" << "" << ""
                                   << QStringList{QStringLiteral("ABD DOLARI"), QStringLiteral("bulunamadı")};
        // A comma is refused rather than read as a decimal point or skipped, which could turn
        // 34,9871 into another number. The message quotes the text as it stood in the file.
        QTest::newRow("comma is no decimal point")
            << "comma_decimal.xml" << "" << "" << "" << ""
            << QStringList{QStringLiteral("ABD DOLARI"), QStringLiteral("okunamadı"), QStringLiteral("34,9871")};
        QTest::newRow("empty selling rate") << "empty_rate.xml" << "" << "" << "" << ""
                                            << QStringList{QStringLiteral("EURO"), QStringLiteral("okunamadı")};
        QTest::newRow("cut-off file") << "truncated.xml" << "" << "" << "" << ""
                                      << QStringList{QStringLiteral("Kur dosyası okunamadı")};
        // The page counts as a file without a dollar rate, not as an unreadable one, which sets it
        // apart from the cut-off and the empty file.
        QTest::newRow("maintenance page") << "maintenance.html" << "" << "" << "" << ""
                                          << QStringList{QStringLiteral("ABD DOLARI"), QStringLiteral("bulunamadı")};
        QTest::newRow("empty file") << "empty.xml" << "" << "" << "" << ""
                                    << QStringList{QStringLiteral("Kur dosyası okunamadı")};
    }
    void parse()
    {
        QFETCH(QString, file);
        QFETCH(QString, usdBuying);
        QFETCH(QString, usdSelling);
        QFETCH(QString, eurBuying);
        QFETCH(QString, eurSelling);
        QFETCH(QStringList, errorParts);

        const ratesfeed::ParseResult r = ratesfeed::parse(fixture(file));
        // An expected error is checked piece by piece: each part must occur in the message, while
        // the wording around them is free.
        if (!errorParts.isEmpty()) {
            QVERIFY(!r.ok);
            for (const QString &part : errorParts) QVERIFY2(r.error.contains(part), qPrintable(r.error));
            return;
        }
        QVERIFY2(r.ok, qPrintable(r.error));
        // The text goes through toLatin1() because money() takes a char pointer. The temporary
        // bytes live until the end of the statement, long enough for the conversion.
        QCOMPARE(r.rates.usd.buying, money(usdBuying.toLatin1()));
        QCOMPARE(r.rates.usd.selling, money(usdSelling.toLatin1()));
        QCOMPARE(r.rates.eur.buying, money(eurBuying.toLatin1()));
        QCOMPARE(r.rates.eur.selling, money(eurSelling.toLatin1()));
    }

    // The central bank by default; the settings file's "Kur" "Adres", then
    // the environment, name another server.
    void feedAddress()
    {
        // Both variables are kept so they can be put back at the end. A null value means the
        // variable was not set, which is different from being set to nothing.
        const QByteArray saved = qgetenv("ARVELON_RATES_URL");
        const QByteArray savedHome = qgetenv("ARVELON_HOME");
        QTemporaryDir home;
        // An empty temporary home keeps the settings of the machine out of the test, so the first
        // comparison sees the default address.
        qputenv("ARVELON_HOME", home.path().toUtf8());
        qunsetenv("ARVELON_RATES_URL");
        QCOMPARE(ratesfeed::feedUrl(), QUrl(QStringLiteral("https://www.tcmb.gov.tr/kurlar/today.xml")));
        kit::IniFile ini(home.filePath(QStringLiteral("INI/Ayar.ini")));
        ini.setValue(QStringLiteral("Kur"), QStringLiteral("Adres"), QStringLiteral("http://127.0.0.1:8/kurlar/today.xml"));
        QVERIFY(ini.save());
        // feedUrl() has to look at the settings again on each call; an address remembered from the
        // first call would fail here. Nothing is sent to these addresses, and ports 8 and 9 just
        // tell the two sources apart.
        QCOMPARE(ratesfeed::feedUrl(), QUrl(QStringLiteral("http://127.0.0.1:8/kurlar/today.xml")));
        qputenv("ARVELON_RATES_URL", "http://127.0.0.1:9/kurlar/today.xml");
        // The settings file still names port 8 at this point, so getting port 9 shows that the
        // environment wins.
        QCOMPARE(ratesfeed::feedUrl(), QUrl(QStringLiteral("http://127.0.0.1:9/kurlar/today.xml")));
        // A variable that was not set before is removed again, not left as an empty one, so later
        // tests find the environment as it was.
        if (saved.isNull()) qunsetenv("ARVELON_RATES_URL");
        else qputenv("ARVELON_RATES_URL", saved);
        if (savedHome.isNull()) qunsetenv("ARVELON_HOME");
        else qputenv("ARVELON_HOME", savedHome);
    }

    // Rates are shown with a decimal comma and as many decimals as they need: 35.05019 keeps all
    // five, 36.50000 becomes 36,5, and 1234.5 gets no grouping.
    void rateText_data()
    {
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("text");
        QTest::newRow("four decimals") << "35.0501" << "35,0501";
        QTest::newRow("five decimals") << "35.05019" << "35,05019";
        QTest::newRow("trailing zeros dropped") << "36.50000" << "36,5";
        QTest::newRow("no thousands separator") << "1234.5" << "1234,5";
    }
    void rateText()
    {
        QFETCH(QString, rate);
        QFETCH(QString, text);
        QCOMPARE(rates::rateText(Money::fromString(rate)), text);
    }

    // ------------------------------------------------------------ fetching

    void fetchServesTheFile()
    {
        FeedServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        server.body = fixture(QStringLiteral("today.xml"));
        const ratesfeed::FetchResult r = ratesfeed::fetch(server.url(), 5000);
        QVERIFY2(r.ok, qPrintable(r.error));
        // The bytes must come back exactly as served, since decoding them is the parser's part.
        QCOMPARE(r.body, server.body);
        // The space after the path belongs to the check: it shows that nothing, such as a query,
        // was added to the address.
        QVERIFY2(server.lastRequestLine.startsWith("GET /kurlar/today.xml "), server.lastRequestLine.constData());
    }

    // Counts the ticks of a timer while the fetch waits for a late answer. A fetch that blocked
    // the thread would stop the timer, and the server as well, since both run on the same event
    // loop.
    void fetchKeepsTheWindowLive()
    {
        FeedServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        server.body = fixture(QStringLiteral("today.xml"));
        server.delayMs = 400;
        int ticks = 0;
        QTimer paint;
        connect(&paint, &QTimer::timeout, [&] { ++ticks; });
        paint.start(20);
        const ratesfeed::FetchResult r = ratesfeed::fetch(server.url(), 5000);
        QVERIFY2(r.ok, qPrintable(r.error));
        // A delay of 400 ms leaves room for about twenty ticks of 20 ms. Five are enough to pass,
        // so a slow machine does not fail the test.
        QVERIFY2(ticks >= 5, qPrintable(QString::number(ticks)));
    }

    // A number in "how" is the HTTP status to answer with; "refused" and "silent" are failures
    // without any answer. Silence has its own message, the other three share one.
    void fetchFailures_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("errorPart");
        QTest::newRow("not found") << "404" << "Kurlar alınamadı";
        QTest::newRow("server error") << "500" << "Kurlar alınamadı";
        QTest::newRow("refused") << "refused" << "Kurlar alınamadı";
        QTest::newRow("no answer") << "silent" << "yanıt vermedi";
    }
    void fetchFailures()
    {
        QFETCH(QString, how);
        QFETCH(QString, errorPart);
        FeedServer server;
        QUrl url;
        if (how == u"refused") {
            url = QUrl(QStringLiteral("http://127.0.0.1:%1/kurlar/today.xml").arg(closedPort()));
        } else {
            QVERIFY(server.listen(QHostAddress::LocalHost, 0));
            if (how == u"silent") server.mode = FeedServer::Mode::Silent;
            else server.status = how.toInt();
            // The error answers carry a page, so a fetch that looked at the body and not at the
            // status would wrongly succeed.
            server.body = "<html>hata</html>";
            url = server.url();
        }
        QElapsedTimer clock;
        clock.start();
        // The limit is 500 ms, which the silent server makes the fetch use up. The bound of 4000
        // ms below leaves ample slack and still catches a fetch that ignores its limit.
        const ratesfeed::FetchResult r = ratesfeed::fetch(url, 500);
        QVERIFY(!r.ok);
        QVERIFY2(r.error.contains(errorPart), qPrintable(r.error));
        // The message has to name the server that was asked, whichever way the fetch failed.
        QVERIFY2(r.error.contains(QStringLiteral("127.0.0.1")), qPrintable(r.error));
        QVERIFY2(clock.elapsed() < 4000, qPrintable(QString::number(clock.elapsed())));
    }

    // ------------------------------------------------------------ the update

    void updateStoresTheRowAndTellsTheWindow()
    {
        FeedServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        server.body = fixture(QStringLiteral("today.xml"));
        // The spy and the window both exist before the update, so the signal is counted and the
        // window has to refresh itself; it cannot have read the new row when it was built.
        QSignalSpy updated(rates::ratesNotifier(), &rates::RatesNotifier::ratesUpdated);
        TAnaMenu_Frm window;
        QCOMPARE(window.USD_SATIS->text(), QString());
        MessageRecorder rec;
        QVERIFY(rates::updateRates(QStringLiteral("admin"), server.url(), 5000));
        // Compares the whole list, so any further message would fail the test as well.
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Güncelleme Tamam")});
        QCOMPARE(updated.count(), 1);
        // The main window's status bar shows the stored rates.
        QVERIFY2(window.USD_SATIS->text().endsWith(QStringLiteral("35,0501")), qPrintable(window.USD_SATIS->text()));
        QVERIFY2(window.EUR_SATIS->text().endsWith(QStringLiteral("36,4758")), qPrintable(window.EUR_SATIS->text()));
        QVERIFY(window.RzStatusPane2->text().startsWith(QStringLiteral("Güncelleme Tarihi : ")));

        kit::Connection &db = DataModule1->baglanti1;
        // Both selling rates come before the buying rates in this list, and the numbered values
        // below follow that order.
        QSqlQuery q = db.exec(QStringLiteral(
            "SELECT TARIH, KULLANICI_ADI, DOLAR_SATIS, EURO_SATIS, DOLAR_ALIS, EURO_ALIS FROM kur_tablo"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toDate(), QDate::currentDate());
        QCOMPARE(q.value(1).toString(), QStringLiteral("admin"));
        QCOMPARE(kit::moneyFromVariant(q.value(2)), money("35.0501"));
        QCOMPARE(kit::moneyFromVariant(q.value(3)), money("36.4758"));
        QCOMPARE(kit::moneyFromVariant(q.value(4)), money("34.9871"));
        QCOMPARE(kit::moneyFromVariant(q.value(5)), money("36.4102"));
        // No second row: one update stores one row, with both currencies in it.
        QVERIFY(!q.next());

        // The shared list stands on the new row, and the status bar texts come from it.
        const rates::RatesStatus s = rates::currentRates();
        QVERIFY(s.valid);
        QCOMPARE(s.usd, QStringLiteral("35,0501"));
        QCOMPARE(s.eur, QStringLiteral("36,4758"));
        // The text goes on after the dash, but that part is not known beforehand, so the check
        // stops there.
        QVERIFY2(s.updated.startsWith(QStringLiteral("Güncelleme Tarihi : ")
                                      + QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" - ")),
                 qPrintable(s.updated));
        QCOMPARE(rates::ratesStatusText(), s.updated);
    }

    // Two updates from different users and files must leave two rows, with the later one as the
    // current one.
    void secondUpdateIsTheCurrentOne()
    {
        FeedServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        MessageRecorder rec;
        server.body = fixture(QStringLiteral("today.xml"));
        QVERIFY(rates::updateRates(QStringLiteral("admin"), server.url(), 5000));
        // The same server now answers with other rates, so the values below show which update they
        // come from.
        server.body = fixture(QStringLiteral("five_decimals.xml"));
        QVERIFY(rates::updateRates(QStringLiteral("ayse"), server.url(), 5000));
        QCOMPARE(rowCount(), 2);
        kit::Dataset &list = *DataModule1->sqlkurliste;
        // The shared list has to stand on its first row, and that row has to be the newer one.
        // Both updates fall on the same day, so the date alone cannot put them in order.
        QCOMPARE(list.row(), 0);
        QCOMPARE(list.fieldByName(QStringLiteral("KULLANICI_ADI")).asString(), QStringLiteral("ayse"));
        // Every decimal of the file, whatever the money decimals of the settings say.
        QCOMPARE(list.fieldByName(QStringLiteral("DOLAR_SATIS")).asMoney(), money("35.05019"));
        QCOMPARE(list.fieldByName(QStringLiteral("EURO_ALIS")).asMoney(), money("36.41021"));
        // The display text keeps the fifth decimal too: 35.05019 is shown as 35,05019.
        QCOMPARE(rates::currentRates().usd, QStringLiteral("35,05019"));
    }

    // The cases cover both stages at which an update can fail: the file arrives but cannot be
    // used, or it does not arrive at all.
    void failedUpdateStoresNothing_data()
    {
        QTest::addColumn<QString>("how");      // a fixture file, or "404" / "refused"
        QTest::addColumn<QString>("errorPart");
        QTest::newRow("no euro in the file") << "no_euro.xml" << "EURO";
        QTest::newRow("unreadable dollar") << "comma_decimal.xml" << "ABD DOLARI";
        QTest::newRow("cut-off file") << "truncated.xml" << "Kur dosyası okunamadı";
        QTest::newRow("not found") << "404" << "Kurlar alınamadı";
        QTest::newRow("refused") << "refused" << "Kurlar alınamadı";
    }
    void failedUpdateStoresNothing()
    {
        QFETCH(QString, how);
        QFETCH(QString, errorPart);
        // An earlier good update stays the current one.
        FeedServer good;
        QVERIFY(good.listen(QHostAddress::LocalHost, 0));
        good.body = fixture(QStringLiteral("today.xml"));
        {
            // This recorder ends with the block, so the success message of the first update does
            // not count among those of the failing one.
            MessageRecorder quiet;
            QVERIFY(rates::updateRates(QStringLiteral("admin"), good.url(), 5000));
        }
        FeedServer server;
        QUrl url;
        if (how == u"refused") {
            url = QUrl(QStringLiteral("http://127.0.0.1:%1/kurlar/today.xml").arg(closedPort()));
        } else {
            QVERIFY(server.listen(QHostAddress::LocalHost, 0));
            if (how == u"404") server.status = 404;
            else server.body = fixture(how);
            url = server.url();
        }
        // Created after the good update, so its signal is not counted and the expected number is
        // 0.
        QSignalSpy updated(rates::ratesNotifier(), &rates::RatesNotifier::ratesUpdated);
        MessageRecorder rec;
        QVERIFY(!rates::updateRates(QStringLiteral("admin"), url, 2000));
        // The user gets one message, an error that gives the reason, and no success message beside
        // it.
        QCOMPARE(rec.count(), 1);
        QCOMPARE(rec.last().icon, QMessageBox::Critical);
        QVERIFY2(rec.last().text.contains(errorPart), qPrintable(rec.last().text));
        QVERIFY(!rec.texts().contains(QStringLiteral("Güncelleme Tamam")));
        QCOMPARE(updated.count(), 0);
        // The one row is that of the earlier update. The current dollar rate is still its 35,0501,
        // so the failure changed neither the table nor what is shown.
        QCOMPARE(rowCount(), 1);
        QCOMPARE(rates::currentRates().usd, QStringLiteral("35,0501"));
    }
};

ARVELON_DB_TEST_MAIN(TestRates)
#include "tst_rates.moc"
