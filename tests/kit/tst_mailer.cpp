// What the mailer refuses before it talks to any server.
#include "kit/io/mailer.h"

#include <QTest>

// Gives the mailer one bad address per row, as recipient or as sender, and passes only if send
// throws a MailError whose text calls the address invalid.
class TestMailer : public QObject {
    Q_OBJECT

private slots:
    void addressesThatWouldAddHeadersAreRefused_data()
    {
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("from");
        QTest::newRow("line break in the recipient") << "a@example.com\r\nBcc: x@example.com" << "servis@example.com";
        QTest::newRow("bare line feed in the recipient") << "a@example.com\nBcc: x@example.com" << "servis@example.com";
        QTest::newRow("angle bracket in the recipient") << "a@example.com> <x@example.com" << "servis@example.com";
        QTest::newRow("line break in the sender") << "a@example.com" << "servis@example.com\r\nBcc: x@example.com";
    }
    void addressesThatWouldAddHeadersAreRefused()
    {
        QFETCH(QString, to);
        QFETCH(QString, from);
        kit::SmtpSettings s;
        s.host = QStringLiteral("127.0.0.1");
        s.port = 1;   // nothing may be sent: the refusal comes first
        kit::MailMessage m;
        m.to = {to};
        m.fromAddress = from;
        try {
            kit::Mailer(s).send(m);
            // Reached only when send returns without throwing, so a message let through fails the
            // row.
            QFAIL("the message was not refused");
        } catch (const kit::MailError &e) {
            // The type alone is not enough: a MailError that starts with other words fails here
            // and prints its text.
            QVERIFY2(e.message().startsWith(QStringLiteral("Geçersiz e-posta adresi: ")), qPrintable(e.message()));
        }
    }
};

QTEST_GUILESS_MAIN(TestMailer)
#include "tst_mailer.moc"
