// SMS through the gateway: the texts exchanged with it, the requests as a
// local fake gateway receives them, the SMS form's opening, number list,
// send and counter, the number picker, the settings form, the customer
// card's "Sms Gönder" and the messaging menu items.
#include "accounts/forms/accountopeners.h"
#include "accounts/forms/carikartform.h"
#include "data/datamodule1.h"
#include "data/datamodule2.h"
#include "kit/db/memtable.h"
#include "kit/db/sqlquery.h"
#include "kit/ui/grid.h"
#include "kit/ui/menuregistry.h"
#include "messaging/forms/gsmlisteform.h"
#include "messaging/forms/mailayarform.h"
#include "messaging/forms/maillistform.h"
#include "messaging/forms/messagingopeners.h"
#include "messaging/forms/smsayarform.h"
#include "messaging/forms/smsform.h"
#include "messaging/forms/smsgateway.h"
#include "messaging/smstext.h"
#include "support/cardfixture.h"
#include "support/testdb.h"
#include "support/uitest.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using testsupport::MessageRecorder;

namespace {

// A gateway on 127.0.0.1, answered from this thread's event loop (a request
// keeps that loop running while it waits). It notes each request and
// answers by its `islem`.
class FakeGateway : public QTcpServer {
public:
    // A request as it came over the wire: the body is still percent-encoded, so tests compare it
    // byte for byte.
    struct Request {
        QByteArray method, path, contentType, body;
    };
    // In order of arrival. Tests that check a send clear it after the form has opened, so that the
    // opening requests do not count.
    QList<Request> requests;
    // Keyed by the value of `islem`. A kind with no entry is answered with an empty body, still
    // under the current status.
    QHash<QByteArray, QByteArray> replies{{"3", "0000000000000000OTO SERVIS;ARVELON;"},
                                          {"2", "KONTOR1500"},
                                          {"1", "OK"}};
    // Read when the answer is written, not when the request arrives, so a test can change it after
    // the form has opened.
    int status = 200;
    // The request is still noted but gets no answer, which leaves the client to its own timeout.
    bool silent = false;
    // Holds back each answer by this many milliseconds, which gives a test time to act while a
    // request is out.
    int delayMs = 0;

    FakeGateway()
    {
        // Port 0 lets the system choose a free port, so the address is known only after this call
        // and url() asks serverPort() for it.
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = nextPendingConnection()) {
                // TCP may deliver a request in several pieces. The buffer belongs to one socket,
                // gathers them across readyRead signals and is freed when that socket disconnects.
                auto *buffer = new QByteArray;
                connect(s, &QTcpSocket::readyRead, s, [this, s, buffer] {
                    buffer->append(s->readAll());
                    // The empty line ends the head. Until it has arrived there is nothing to
                    // parse, and the next readyRead tries again.
                    const qsizetype end = buffer->indexOf("\r\n\r\n");
                    if (end < 0) return;
                    const QByteArray head = buffer->left(end);
                    const qsizetype length = header(head, "content-length").toInt();
                    // The 4 is the length of the "\r\n\r\n" itself. With a head of 120 bytes and a
                    // Content-Length of 19, the request is complete at 120 + 4 + 19 = 143 bytes.
                    if (buffer->size() < end + 4 + length) return;
                    // A request line such as "POST / HTTP/1.1" splits into method, path and
                    // version. value() gives an empty text where a part is missing, so a malformed
                    // line does not assert.
                    const QList<QByteArray> line = head.left(head.indexOf("\r\n")).split(' ');
                    Request r{line.value(0), line.value(1), header(head, "content-type"), buffer->mid(end + 4, length)};
                    requests << r;
                    buffer->clear();
                    if (silent) return;
                    // Six is the length of "islem=": from "islem=3&user=..." this leaves
                    // "3&user=...", and the part before the first '&' is "3".
                    const QByteArray kind = r.body.startsWith("islem=") ? r.body.mid(6).split('&').value(0) : "";
                    const QByteArray body = replies.value(kind);
                    // The socket is the timer's context object, so a pending answer is dropped if
                    // the socket is deleted first. Even with a delay of 0 the answer is written
                    // from a later turn of the event loop.
                    QTimer::singleShot(delayMs, s, [this, s, body] {
                        // Content-Length counts bytes, which is why the body is a QByteArray here
                        // and not a QString. The "X" only fills the place of the reason phrase.
                        s->write("HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: text/plain\r\n"
                                 "Content-Length: " + QByteArray::number(body.size())
                                 + "\r\nConnection: close\r\n\r\n" + body);
                        // Closes only after the bytes still waiting have been written, so the
                        // answer is not cut short.
                        s->disconnectFromHost();
                    });
                });
                connect(s, &QTcpSocket::disconnected, s, [s, buffer] {
                    delete buffer;
                    // The socket is still emitting its signal here, so it is deleted later from
                    // the event loop and not on the spot.
                    s->deleteLater();
                });
            }
        });
    }
    QString url(const QString &path = QStringLiteral("/")) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path);
    }
    // The `islem` values in order of arrival. It cuts six characters without looking at them, so
    // it expects bodies that begin with "islem=".
    QList<QByteArray> kinds() const
    {
        QList<QByteArray> k;
        for (const Request &r : requests) k << r.body.mid(6).split('&').value(0);
        return k;
    }

private:
    // The name must be given in lower case, because only the line from the head is lowered for the
    // comparison. trimmed() also removes the '\r' left by splitting at '\n'. A missing header
    // gives an empty value, which the caller's toInt() turns into a length of 0.
    static QByteArray header(const QByteArray &head, const QByteArray &name)
    {
        for (const QByteArray &l : head.split('\n'))
            if (l.toLower().startsWith(name + ':')) return l.mid(name.size() + 1).trimmed();
        return {};
    }
};

// Lets the system pick a free port and releases it again, so that a connection to it is refused as
// long as nothing else takes it in between.
quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

// The variable belongs to the whole process and outlives the test that set it, so a test that
// shows an SMS form sets its own address first.
void setGateway(const QString &url) { qputenv("ARVELON_SMS_URL", url.toUtf8()); }

// One column of the form's number list, in record order: the numbers by default, or the names with
// "ISIM".
QStringList listed(Tsmsfrm &f, const char *field = "GSM")
{
    QStringList out;
    const int c = f.hafizaliste->fieldIndex(QLatin1String(field));
    for (int r = 0; r < f.hafizaliste->recordCount(); ++r) out << f.hafizaliste->valueAt(r, c).toString();
    return out;
}

// withModal's act for an SMS form: it may run while the form's opening
// requests are still out (the window serves timers meanwhile), when the form
// refuses to close; so it reads and closes the form once they are answered.
void whenAnswered(QWidget *w, const std::function<void(Tsmsfrm &)> &read)
{
    auto *f = qobject_cast<Tsmsfrm *>(w);
    QVERIFY(f);
    // The timer is a child of the form and the form is the context of the connection, so both end
    // with it. `read` is copied into the lambda because this function returns before the first
    // tick; what `read` itself captured by reference must live until the form closes.
    auto *poll = new QTimer(f);
    QObject::connect(poll, &QTimer::timeout, f, [f, poll, read] {
        if (!f->gatewayAsked()) return;
        // Stopped first, so that an event loop running inside read() or close() cannot bring the
        // timer back here a second time.
        poll->stop();
        read(*f);
        f->close();
    });
    poll->start(10);
}

// Takes digits only, since the editor's mask supplies the hyphen: "5321234567" is listed as
// "532-1234567". The cursor goes to position 0 because typing in a masked editor starts wherever
// the cursor stands. Enter puts the number on the list.
void typeNumber(Tsmsfrm &f, const QString &digits)
{
    f.cxMaskEdit1->setFocus();
    f.cxMaskEdit1->setCursorPosition(0);
    QTest::keyClicks(f.cxMaskEdit1, digits);
    QTest::keyClick(f.cxMaskEdit1, Qt::Key_Return);
}

} // namespace

class TestSms : public QObject {
    Q_OBJECT
    testsupport::CardFixture fixture;
    kit::Connection &db() { return fixture.db(); }

    // The code is used both as account code and as reference number. The values in the list follow
    // the order of the placeholders :K, :R, :A, :C, :G.
    void addCustomer(const QString &code, const QString &name, const QString &gsm, const QString &group = {})
    {
        db().exec(QStringLiteral("INSERT INTO hesapkart (HESAP_KODU, HESAPREFNO, HESAP_ADI, CEPTEL, GRUBU, DURUM) "
                                 "VALUES (:K, :R, :A, :C, :G, 'Aktif')"),
                  {code, code, name, gsm, group});
    }

    // A shown SMS form whose opening requests have been answered.
    std::unique_ptr<Tsmsfrm> openForm()
    {
        auto f = std::make_unique<Tsmsfrm>();
        // The unique_ptr owns the form; if closing deleted it as well, it would be freed twice.
        f->setAttribute(Qt::WA_DeleteOnClose, false);
        f->show();
        // On failure QTRY_VERIFY does a bare return, which a function with a return value cannot
        // contain, so it sits in a lambda of its own. A timeout therefore marks the test as
        // failed, but the form is still returned and the caller goes on.
        [&] { QTRY_VERIFY(f->gatewayAsked()); }();
        return f;
    }

private slots:
    void initTestCase()
    {
        // An empty text means the fixture is ready. If this check fails, Qt Test runs none of the
        // test functions.
        const QString error = fixture.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    void cleanupTestCase() { fixture.finish(); }
    // Runs before each test function and again before each data row, so the rows of one test do
    // not see each other's records.
    void init()
    {
        fixture.empty({"hesapkart", "serviskart", "sms"});
        // The space, the non-ASCII letter, the '&' and the '=' are there for the encoding:
        // unescaped, the password would split into two form fields.
        db().exec(QStringLiteral("INSERT INTO sms (KULLANICI_ADI, SIFRE, ORIGINATOR) VALUES ('ayşe k', 'p&ss=1', 'ORJ')"));
    }

    // ------------------------------------------------------------ texts

    void replies_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("two titles") << "0000000000000000OTO SERVIS;ARVELON;" << QStringList{"OTO SERVIS", "ARVELON"};
        // A title counts only when a ';' closes it, so "ARVELON" is lost here.
        QTest::newRow("no final ;") << "0000000000000000OTO SERVIS;ARVELON" << QStringList{"OTO SERVIS"};
        QTest::newRow("header only") << "0000000000000000" << QStringList{};
    }
    void replies()
    {
        QFETCH(QString, reply);
        QFETCH(QStringList, titles);
        QCOMPARE(messaging::parseTitles(reply), titles);
        // Does not depend on the row; the same check is simply repeated for all three.
        QCOMPARE(messaging::parseCredit(QStringLiteral("KONTOR1500")), QStringLiteral("1500"));
    }

    void numberText_data()
    {
        QTest::addColumn<QStringList>("gsms");
        QTest::addColumn<QString>("numaralar");   // empty: nothing to send to
        QTest::newRow("full") << QStringList{"532-1234567"} << "'5321234567,'";
        QTest::newRow("incomplete") << QStringList{"532-123"} << "";
        // Each number carries its own comma, the last one too. The lines are joined by "\r\n", and
        // one pair of quotes encloses the whole.
        QTest::newRow("two numbers") << QStringList{"532-1234567", "533-7654321"} << "'5321234567,\r\n5337654321,'";
        QTest::newRow("incomplete left out") << QStringList{"532-123", " 544-1112233 "} << "'5441112233,'";
        // Exactly ten digits make a complete number. The leading 0 makes eleven, and the number is
        // left out rather than shortened.
        QTest::newRow("stored without hyphen, 11 digits") << QStringList{"05321234567"} << "";
        QTest::newRow("ten digits") << QStringList{"5321234567"} << "'5321234567,'";
        QTest::newRow("the empty mask") << QStringList{"   -       "} << "";
    }
    void numberText()
    {
        QFETCH(QStringList, gsms);
        QFETCH(QString, numaralar);
        const QStringList complete = messaging::completeNumbers(gsms);
        // numberText() is called only when something is left to send. A null QString compares
        // equal to the empty expected text.
        QCOMPARE(complete.isEmpty() ? QString() : messaging::numberText(complete), numaralar);
    }

    void transliteration()
    {
        // The twelve Turkish letters lose their marks; other accented letters such as â and Ä pass
        // through unchanged.
        QCOMPARE(messaging::transliterate(QStringLiteral("çğıöşü ÇĞİÖŞÜ â Ä x")), QStringLiteral("cgiosu CGIOSU â Ä x"));
    }

    // ------------------------------------------------------------ requests

    void requests_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("titles") << "3" << QByteArray("islem=3&user=ay%C5%9Fe%20k&pass=p%26ss%3D1");
        QTest::newRow("credit") << "2" << QByteArray("islem=2&user=ay%C5%9Fe%20k&pass=p%26ss%3D1");
        // Only the message is transliterated: the title keeps its İ as %C4%B0, while "Aracınız
        // hazır" goes out as "Araciniz hazir". The â stays and becomes %C3%A2, and the '%' of
        // "%100" becomes %25, so the gateway does not read it as an escape.
        QTest::newRow("send") << "1"
                              << QByteArray("islem=1&user=ay%C5%9Fe%20k&pass=p%26ss%3D1&baslik=OTO%20SERV%C4%B0S"
                                            "&numaralar=%275321234567%2C%0D%0A5337654321%2C%27"
                                            "&mesaj=Araciniz%20hazir%3A%20%25100%20%C3%A2%20%26%20%3D");
    }
    void requests()
    {
        QFETCH(QString, request);
        QFETCH(QByteArray, body);
        FakeGateway gateway;
        // The address may name a path; the requests go to the root.
        const messaging::SmsGateway g(gateway.url(QStringLiteral("/api/sms?x=1")),
                                      {QStringLiteral("ayşe k"), QStringLiteral("p&ss=1"), QStringLiteral("ORJ")});
        // The row's `islem` value picks the call, so each row makes one call and the gateway must
        // have seen exactly one request.
        if (request == u"3") QCOMPARE(g.titles(), (QStringList{"OTO SERVIS", "ARVELON"}));
        if (request == u"2") QCOMPARE(g.credit(), QStringLiteral("1500"));
        if (request == u"1")
            g.send(QStringLiteral("OTO SERVİS"), {QStringLiteral("5321234567"), QStringLiteral("5337654321")},
                   QStringLiteral("Aracınız hazır: %100 â & ="));
        QCOMPARE(gateway.requests.size(), 1);
        const FakeGateway::Request &r = gateway.requests.first();
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.path, QByteArray("/"));
        QCOMPARE(r.contentType, QByteArray("application/x-www-form-urlencoded"));
        QCOMPARE(r.body, body);
    }

    void gatewayFailures_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("reason");
        QTest::newRow("down") << "down" << "ulaşılamadı";
        QTest::newRow("error status") << "500" << "HTTP 500";
        QTest::newRow("no answer in time") << "silent" << "ulaşılamadı";
        QTest::newRow("no address") << "unset" << "adresi tanımlı değil";
    }
    void gatewayFailures()
    {
        QFETCH(QString, how);
        QFETCH(QString, reason);
        FakeGateway gateway;
        gateway.silent = how == u"silent";
        if (how == u"500") gateway.status = 500;
        const QString url = how == u"down"    ? QStringLiteral("http://127.0.0.1:%1/").arg(closedPort())
                            : how == u"unset" ? QString()
                                              : gateway.url();
        // The account is left empty because it plays no part in these failures. The last argument
        // is a short timeout, without which the silent row would wait for the default one.
        const messaging::SmsGateway g(url, {}, 1);
        QElapsedTimer clock;
        clock.start();
        try {
            g.credit();
            // Reached only if credit() returns normally: a failure has to arrive as a
            // GatewayError, not as an empty credit.
            QFAIL("no error");
        } catch (const messaging::GatewayError &e) {
            QVERIFY2(e.message().contains(reason), qPrintable(e.message()));
        }
        // The limit is generous on purpose of slow machines; it only tells a wait that ends from
        // one that does not.
        QVERIFY2(clock.elapsed() < 10000, "the request was not bounded by its timeout");
    }

    // ------------------------------------------------------------ the SMS form

    void openingAsksTitlesThenCredit()
    {
        FakeGateway gateway;
        setGateway(gateway.url());
        auto f = openForm();
        // The order matters as well as the content: titles (3) are asked for before the credit
        // (2).
        QCOMPARE(gateway.kinds(), (QList<QByteArray>{"3", "2"}));
        QCOMPARE(f->cxComboBox1->count(), 2);
        QCOMPARE(f->cxComboBox1->currentText(), QStringLiteral("OTO SERVIS"));
        QCOMPARE(f->kontorLabel->text(), QStringLiteral("1500"));
        // The counter opens at 160/160 although the message is empty. It shows 0/160 only once the
        // text has been cleared, as counterAtColumn160() checks.
        QCOMPARE(f->karakterLabel->text(), QStringLiteral("160/160"));
        QVERIFY(f->cxMemo1->toPlainText().isEmpty());
    }

    // With no account row the requests go out with empty texts.
    void openingWithoutAccount()
    {
        // Removes the account row that init() has just added.
        fixture.empty({"sms"});
        FakeGateway gateway;
        setGateway(gateway.url());
        auto f = openForm();
        // value(0) gives an empty Request if nothing arrived, so the comparison fails instead of
        // the test crashing.
        QCOMPARE(gateway.requests.value(0).body, QByteArray("islem=3&user=&pass="));
    }

    // The window keeps painting while it waits, and the window system may
    // ask it to close: it stays until the answer is in.
    void closingWhileWaiting()
    {
        FakeGateway gateway;
        // Much longer than the 50 ms between two attempts to close, so several attempts fall into
        // the wait for one answer.
        gateway.delayMs = 300;
        setGateway(gateway.url());
        // The form deletes itself on closing, and the QPointer then turns null. This is how the
        // test tells a form that stayed from one that went.
        QPointer<Tsmsfrm> f = new Tsmsfrm;
        f->show();
        int tries = 0;
        QTimer knock;
        QObject::connect(&knock, &QTimer::timeout, [&] {
            // Once the answers are in, closing would succeed, so the attempts must end here for
            // the checks below to find the form open.
            if (!f || f->gatewayAsked()) return;
            ++tries;
            f->close();
        });
        knock.start(50);
        QTRY_VERIFY(!f || f->gatewayAsked());
        // Without this the test would also pass if no attempt had been made during the wait.
        QVERIFY(tries > 0);
        QVERIFY(f && f->isVisible());
        QCOMPARE(f->kontorLabel->text(), QStringLiteral("1500"));
        f->close();
        // The deletion may come only from the event loop, so the test waits for it.
        QTRY_VERIFY(!f);
    }

    void gatewayDownAtOpening()
    {
        setGateway(QStringLiteral("http://127.0.0.1:%1/").arg(closedPort()));
        MessageRecorder messages;
        auto f = openForm();
        QCOMPARE(f->cxComboBox1->count(), 0);
        // At opening the failure is shown in the credit label, with no message box; a failure at
        // sending does bring up a message.
        QVERIFY2(f->kontorLabel->text().contains(QStringLiteral("ulaşılamadı")), qPrintable(f->kontorLabel->text()));
        QVERIFY(messages.isEmpty());
        // Still usable: numbers can be listed.
        typeNumber(*f, QStringLiteral("5321234567"));
        QCOMPARE(listed(*f), QStringList{"532-1234567"});
    }

    void typedNumbers()
    {
        FakeGateway gateway;
        setGateway(gateway.url());
        MessageRecorder messages;
        auto f = openForm();
        typeNumber(*f, QStringLiteral("5321234567"));
        typeNumber(*f, QStringLiteral("532123"));   // incomplete: listed all the same
        QVERIFY(messages.isEmpty());
        // The same number again: it is refused with a message, and the list stays at two entries.
        typeNumber(*f, QStringLiteral("5321234567"));
        QCOMPARE(listed(*f), (QStringList{"532-1234567", "532-123"}));
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().text, QStringLiteral("532-1234567 Nolu Numara Daha Önceden Eklenmiştir."));
        QCOMPARE(messages.last().title, QStringLiteral("UYARI"));
        QCOMPARE(messages.last().icon, QMessageBox::Information);
        QCOMPARE(f->focusWidget(), f->cxMaskEdit1);
        // The empty masked editor reads "-", because the mask's hyphen is part of the text. The
        // refused number has thus been cleared and the editor is ready for the next one.
        QCOMPARE(f->cxMaskEdit1->text(), QStringLiteral("-"));
        QCOMPARE(f->numaragrid->summaryText(QStringLiteral("GSM")), QStringLiteral("Toplam Numara : 2"));
        // Enter in an empty editor lists nothing.
        QTest::keyClick(f->cxMaskEdit1, Qt::Key_Return);
        QCOMPARE(listed(*f).size(), 2);
        f->kayitSilButton->click();
        QCOMPARE(listed(*f).size(), 1);
        f->tumunuSilButton->click();
        QVERIFY(listed(*f).isEmpty());
    }

    void sendChecks_data()
    {
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("titles");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("focus");
        const QString noList = QStringLiteral("Lütfen Mesaj Göndereceğiniz Telefon Listesi Oluşturunuz.");
        QTest::newRow("no numbers") << QStringList{} << "Merhaba" << true << noList << "cxMaskEdit1";
        // Spaces and line breaks alone count as no message.
        QTest::newRow("blank message") << QStringList{"532-1234567"} << " \n \n" << true
                                       << "Lütfen Mesajınızı Yazınız" << "cxMemo1";
        QTest::newRow("no title") << QStringList{"532-1234567"} << "Merhaba" << false
                                  << "Lütfen Başlık Seçimi Yapınızz" << "cxComboBox1";
        // The list is not empty, yet holds nothing that can be sent, so the refusal and the focus
        // are those of an empty list.
        QTest::newRow("no complete number") << QStringList{"532-123"} << "Merhaba" << true << noList << "cxMaskEdit1";
    }
    void sendChecks()
    {
        QFETCH(QStringList, numbers);
        QFETCH(QString, message);
        QFETCH(bool, titles);
        QFETCH(QString, refusal);
        QFETCH(QString, focus);
        FakeGateway gateway;
        // A reply with only its leading zeros contains no title, which leaves the combo box empty.
        if (!titles) gateway.replies.insert("3", "0000000000000000");
        setGateway(gateway.url());
        auto f = openForm();
        for (const QString &n : numbers) f->addNumber(n);
        f->cxMemo1->setPlainText(message);
        // Drops the two opening requests, so that the check below proves that the refused send
        // asked the gateway for nothing.
        gateway.requests.clear();
        MessageRecorder messages;
        f->RzBitBtn2->click();
        QCOMPARE(messages.texts(), QStringList{refusal});
        QCOMPARE(messages.last().icon, QMessageBox::Critical);
        QCOMPARE(f->focusWidget() ? f->focusWidget()->objectName() : QString(), focus);
        QVERIFY(gateway.requests.isEmpty());
        // A refusal leaves the list as it was, incomplete numbers included.
        QCOMPARE(listed(*f), numbers);
    }

    void sendGoesOut()
    {
        FakeGateway gateway;
        setGateway(gateway.url());
        auto f = openForm();
        f->addNumber(QStringLiteral("532-1234567"));
        // Stays on the list but must be missing from the request below, which carries the other
        // two.
        f->addNumber(QStringLiteral("532-123"));
        f->addNumber(QStringLiteral("533-7654321"));
        f->cxComboBox1->setCurrentIndex(1);
        f->cxMemo1->setPlainText(QStringLiteral("  Aracınız teslime hazır.\n"));
        gateway.requests.clear();
        MessageRecorder messages;
        f->RzBitBtn2->click();
        QVERIFY(messages.isEmpty());
        QCOMPARE(gateway.requests.size(), 1);
        QCOMPARE(gateway.requests.first().body,
                 QByteArray("islem=1&user=ay%C5%9Fe%20k&pass=p%26ss%3D1&baslik=ARVELON"
                            "&numaralar=%275321234567%2C%0D%0A5337654321%2C%27&mesaj=Araciniz%20teslime%20hazir."));
        // The spaces and the line break around the text are trimmed in the box too, but the
        // Turkish letters stay; only the text sent is transliterated.
        QCOMPARE(f->cxMemo1->toPlainText(), QStringLiteral("Aracınız teslime hazır."));
    }

    void gatewayFailsAtSending_data()
    {
        QTest::addColumn<bool>("down");
        QTest::newRow("down") << true;
        QTest::newRow("error status") << false;
    }
    void gatewayFailsAtSending()
    {
        QFETCH(bool, down);
        FakeGateway gateway;
        setGateway(gateway.url());
        auto f = openForm();
        f->addNumber(QStringLiteral("532-1234567"));
        f->cxMemo1->setPlainText(QStringLiteral("Merhaba"));
        // Set after the form has opened: the send must go by the new address, so the form may not
        // keep the one from its opening.
        if (down) setGateway(QStringLiteral("http://127.0.0.1:%1/").arg(closedPort()));
        else gateway.status = 503;
        MessageRecorder messages;
        f->RzBitBtn2->click();
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().title, QStringLiteral("UYARI"));
        QVERIFY2(messages.last().text.contains(down ? QStringLiteral("ulaşılamadı") : QStringLiteral("HTTP 503")),
                 qPrintable(messages.last().text));
        // After a failure the numbers and the message are still there, so the user can press send
        // again.
        QCOMPARE(listed(*f), QStringList{"532-1234567"});
        QCOMPARE(f->cxMemo1->toPlainText(), QStringLiteral("Merhaba"));
    }

    // Typing stops at column 160 of a line; Backspace always works.
    void counterAtColumn160()
    {
        FakeGateway gateway;
        setGateway(gateway.url());
        auto f = openForm();
        QPlainTextEdit *box = f->cxMemo1;
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A);
        QCOMPARE(f->karakterLabel->text(), QStringLiteral("1/160"));
        // The second line has 159 characters. The counter looks only at the cursor's line: the 'b'
        // typed next brings it to 160/160, although the whole text is then 9 + 1 + 160 = 170
        // characters long.
        box->setPlainText(QStringLiteral("ilk satır\n") + QString(159, u'x'));
        box->moveCursor(QTextCursor::End);
        QTest::keyClick(box, Qt::Key_B);
        QCOMPARE(f->karakterLabel->text(), QStringLiteral("160/160"));
        QTest::keyClick(box, Qt::Key_C);
        QTest::keyClick(box, Qt::Key_Return);
        // Takes everything after the first line break, so a Return that got through would show up
        // as 161 characters, just as the 'c' would.
        QCOMPARE(box->toPlainText().section(u'\n', 1).size(), 160);
        QTest::keyClick(box, Qt::Key_Backspace);
        QCOMPARE(f->karakterLabel->text(), QStringLiteral("159/160"));
        QTest::keyClick(box, Qt::Key_D);
        // Backspace removed the 'b' and made room for one more character, so the 'd' now follows
        // the last 'x'.
        QCOMPARE(box->toPlainText().section(u'\n', 1).right(2), QStringLiteral("xd"));
        f->RzBitBtn3->click();   // "Mesajı Temizle"
        QVERIFY(box->toPlainText().isEmpty());
        QCOMPARE(f->karakterLabel->text(), QStringLiteral("0/160"));
    }

    // ------------------------------------------------------------ the number picker

    void pickerFilter_data()
    {
        QTest::addColumn<int>("kind");     // 0 "Gsm No", 1 "Ad Soyad"
        QTest::addColumn<int>("button");   // 1 starts, 2 ends, 3 contains
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("name start, Turkish case") << 1 << 1 << "ış" << QStringList{"IŞIK OTO", "Işıl Kaya"};
        QTest::newRow("dotted capital i") << 1 << 1 << "iz" << QStringList{"İzzet Ünal"};
        QTest::newRow("name end") << 1 << 2 << "KAYA" << QStringList{"Işıl Kaya"};
        QTest::newRow("name inside") << 1 << 3 << "ün" << QStringList{"İzzet Ünal"};
        QTest::newRow("number end") << 0 << 2 << "4567" << QStringList{"İzzet Ünal"};
        QTest::newRow("a quote is a letter") << 1 << 3 << "'" << QStringList{"O'Neil Ltd"};
        // No name begins with a star, so the result is empty; taken as a wildcard it would match
        // all the customers.
        QTest::newRow("a star is a letter") << 1 << 1 << "*" << QStringList{};
        // Without a filter the four customers with a number appear in order of name, not of code.
        // B1 to B3 are missing because they have no number.
        QTest::newRow("nothing typed") << 1 << 1 << ""
                                       << QStringList{"IŞIK OTO", "Işıl Kaya", "İzzet Ünal", "O'Neil Ltd"};
    }
    void pickerFilter()
    {
        QFETCH(int, kind);
        QFETCH(int, button);
        QFETCH(QString, typed);
        QFETCH(QStringList, names);
        addCustomer(QStringLiteral("A1"), QStringLiteral("İzzet Ünal"), QStringLiteral("532-1234567"));
        addCustomer(QStringLiteral("A2"), QStringLiteral("IŞIK OTO"), QStringLiteral("533-1112233"), QStringLiteral("Bayi"));
        // Not in the mask's form, but it still counts as a number for the picker.
        addCustomer(QStringLiteral("A3"), QStringLiteral("Işıl Kaya"), QStringLiteral("0544 111 22 33"));
        addCustomer(QStringLiteral("A4"), QStringLiteral("O'Neil Ltd"), QStringLiteral("535-0000000"));
        // No mobile number, however it was left.
        addCustomer(QStringLiteral("B1"), QStringLiteral("Boş Bir"), QString());
        addCustomer(QStringLiteral("B2"), QStringLiteral("Boş İki"), QStringLiteral("   -       "));
        addCustomer(QStringLiteral("B3"), QStringLiteral("Boş Üç"), QStringLiteral("-"));
        Tsmsfrm target;
        Tgsmlistefrm picker(&target);
        // The picker lives on the stack, so closing must not delete it.
        picker.setAttribute(Qt::WA_DeleteOnClose, false);
        picker.runQuery();
        picker.show();
        QCOMPARE(picker.focusWidget(), picker.cxTextEdit1);
        picker.cxComboBox1->setCurrentIndex(kind);
        QRadioButton *const buttons[] = {picker.cxRadioButton1, picker.cxRadioButton2, picker.cxRadioButton3};
        buttons[button - 1]->setChecked(true);
        // The detour through "?" is needed for the row that types nothing: setting an empty text
        // in an empty editor emits no change signal, and the chosen kind and button would not be
        // applied.
        picker.cxTextEdit1->setText(QStringLiteral("?"));   // the choices take effect at a change of the text
        picker.cxTextEdit1->setText(typed);
        QStringList shown;
        const int c = picker.sqlgsm->fieldIndex(QStringLiteral("HESAP_ADI"));
        for (int r = 0; r < picker.sqlgsm->recordCount(); ++r) shown << picker.sqlgsm->valueAt(r, c).toString();
        QCOMPARE(shown, names);
    }

    void pickerAddsNumbers()
    {
        addCustomer(QStringLiteral("A1"), QStringLiteral("Ali Veli"), QStringLiteral("532-1234567"));
        // The spaces around the number must be gone once it is on the form's list.
        addCustomer(QStringLiteral("A2"), QStringLiteral("Can Su"), QStringLiteral(" 533-1112233 "));
        addCustomer(QStringLiteral("A3"), QStringLiteral("Deniz Ak"), QStringLiteral("544-1112233"));
        Tsmsfrm target;
        target.addNumber(QStringLiteral("544-1112233"));
        Tgsmlistefrm picker(&target);
        picker.setAttribute(Qt::WA_DeleteOnClose, false);
        picker.runQuery();
        picker.show();
        picker.cxTextEdit1->setText(QStringLiteral("can"));
        MessageRecorder messages;
        picker.RzBitBtn1->click();
        QCOMPARE(listed(target), (QStringList{"544-1112233", "533-1112233"}));
        // The picker passes on the number only, so the name column stays empty; the customer card
        // fills it in.
        QCOMPARE(listed(target, "ISIM"), (QStringList{"", ""}));
        picker.RzBitBtn1->click();
        QCOMPARE(messages.texts(), QStringList{"533-1112233 Nolu Numara Daha Önceden Eklenmiştir."});
        // Every customer, whatever the filter shows; the listed ones silently skipped.
        picker.RzBitBtn2->click();
        // Still the one message from the double click on the single-add button: adding everybody
        // reports no duplicates.
        QCOMPARE(messages.count(), 1);
        QCOMPARE(listed(target), (QStringList{"544-1112233", "533-1112233", "532-1234567"}));
    }

    // ------------------------------------------------------------ settings, card, menu

    void settingsSave_data()
    {
        QTest::addColumn<bool>("emptyTable");
        QTest::newRow("first row added") << true;
        QTest::newRow("first row rewritten") << false;
    }
    void settingsSave()
    {
        QFETCH(bool, emptyTable);
        if (emptyTable) fixture.empty({"sms"});
        else db().exec(QStringLiteral("INSERT INTO sms (KULLANICI_ADI) VALUES ('ikinci')"));
        QPointer<Tsmsayarfrm> f = new Tsmsayarfrm;
        f->show();
        QCOMPARE(f->cxTextEdit2->echoMode(), QLineEdit::Password);
        f->cxTextEdit1->setText(QStringLiteral("servis"));
        // The outer spaces, the quotes and the non-ASCII letter must come back from the table
        // exactly as typed.
        f->cxTextEdit2->setText(QStringLiteral(" şifre 'x' "));
        f->cxTextEdit3->setText(QStringLiteral("ARVELON"));
        MessageRecorder messages;
        QTest::keyClick(f->cxTextEdit3, Qt::Key_F2);
        QCOMPARE(messages.texts(), QStringList{"Kayıt Tamamlandı."});
        QTRY_VERIFY(!f);   // closed and freed
        // Sorted by SN, so the first record is the row the form is meant to write.
        QSqlQuery q = db().exec(QStringLiteral("SELECT KULLANICI_ADI, SIFRE, ORIGINATOR FROM sms ORDER BY SN"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("servis"));
        QCOMPARE(q.value(1).toString(), QStringLiteral(" şifre 'x' "));
        QCOMPARE(q.value(2).toString(), QStringLiteral("ARVELON"));
        // With an empty table next() must be false, since only one row was added; otherwise it
        // must be true and moves the query to the second row, which the next check reads.
        QVERIFY(q.next() != emptyTable);   // the second row, when there was one, untouched
        if (!emptyTable) QCOMPARE(q.value(0).toString(), QStringLiteral("ikinci"));
    }

    void cardSendsToItsCustomer()
    {
        FakeGateway gateway;
        setGateway(gateway.url());
        addCustomer(QStringLiteral("M1"), QStringLiteral("Ayşe Yılmaz"), QStringLiteral("532-1234567"));
        // The button sits with the job's tools: the card shows a job.
        db().exec(QStringLiteral("INSERT INTO serviskart (HESAP_KODU, HESAPREFNO, HESAP_ADI, SERVISNO, SERVISREFNO, "
                                 "GELIS_TARIHI, SERVISDURUM) VALUES ('M1', 'M1', 'Ayşe Yılmaz', 'S1', 'S1', CURDATE(), "
                                 "'Açık')"));
        // Opened again so that the shared customer dataset contains the row just inserted, the
        // only one in the table.
        DataModule1->sqlhesap->close();
        DataModule1->sqlhesap->setSql(QStringLiteral("select * from hesapkart"));
        DataModule1->sqlhesap->open();
        QPointer<TCariKart_Frm> card = accounts::prepareCard(accounts::CardOpener::CustomerGrid);
        QVERIFY(card);
        card->show();
        QCOMPARE(card->RzToolButton3->text(), QStringLiteral("Sms Gönder"));
        QStringList numbers, names;
        // The first function opens the form and the second acts on it once it is up. The result is
        // false if no form appeared, and then the lists below would be empty for the wrong reason.
        const bool shown = testsupport::withModal([&] { card->RzToolButton3->click(); },
                                                  [&](QWidget *w) {
                                                      whenAnswered(w, [&](Tsmsfrm &f) {
                                                          numbers = listed(f);
                                                          names = listed(f, "ISIM");
                                                      });
                                                  });
        QVERIFY(shown);
        QCOMPARE(numbers, QStringList{"532-1234567"});
        QCOMPARE(names, QStringList{"Ayşe Yılmaz"});
        delete card;
    }

    void menuItems_data()
    {
        // The caption is also the key under which the opener is looked up, so it must match the
        // registered text exactly.
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("form");
        QTest::newRow("Sms Ayarları") << "Sms Ayarları" << "Tsmsayarfrm";
        QTest::newRow("Sms Gönder") << "Sms Gönder" << "Tsmsfrm";
        QTest::newRow("E-Posta Ayarları") << "E-Posta Ayarları" << "Tmailayarfrm";
        QTest::newRow("E-Posta Gönder") << "E-Posta Gönder" << "Tmaillistfrm";
    }
    void menuItems()
    {
        QFETCH(QString, caption);
        QFETCH(QString, form);
        FakeGateway gateway;
        setGateway(gateway.url());
        registerMessagingOpeners();
        QString opened, user;
        // Starts at -1 so that a list that was never read cannot pass for an empty one.
        int numbers = -1;
        // A QVERIFY inside the lambda returns from the lambda only; the test function itself goes
        // on to the check of `shown`.
        const bool shown = testsupport::withModal([&] { QVERIFY(kit::runOpener(caption)); },
                                                  [&](QWidget *w) {
                                                      opened = QString::fromLatin1(w->metaObject()->className());
                                                      if (auto *s = qobject_cast<Tsmsayarfrm *>(w)) user = s->cxTextEdit1->text();
                                                      // The SMS form refuses to close while its opening
                                                      // requests are out, so a plain close() would leave
                                                      // it open; the other forms can be closed at once.
                                                      if (qobject_cast<Tsmsfrm *>(w))
                                                          whenAnswered(w, [&](Tsmsfrm &f) { numbers = f.hafizaliste->recordCount(); });
                                                      else w->close();
                                                  });
        QVERIFY(shown);
        QCOMPARE(opened, form);
        // The settings form must open with the account that init() stored.
        if (form == u"Tsmsayarfrm") QCOMPARE(user, QStringLiteral("ayşe k"));
        if (form == u"Tsmsfrm") QCOMPARE(numbers, 0);
    }
};

ARVELON_DB_TEST_MAIN(TestSms)
#include "tst_sms.moc"
