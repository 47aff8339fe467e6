#pragma once
// A local SMTP server (aiosmtpd, from Debian's python3-aiosmtpd) for tests
// that send mail: it accepts any login and writes each message it receives,
// preceded by an "X-Rcpt:" line of its recipients, to `dir`/mail.eml. A
// refusing sink turns every recipient away (550), so nothing is delivered.
#include <QProcess>
#include <QString>

namespace testsupport {

class SmtpSink {
public:
    enum class Mode { Accept, Refuse };
    explicit SmtpSink(const QString &dir, Mode mode = Mode::Accept);
    ~SmtpSink();
    SmtpSink(const SmtpSink &) = delete;
    SmtpSink &operator=(const SmtpSink &) = delete;

    bool ready() const { return m_ready; }
    int port() const { return m_port; }
    // The last message received, or nothing.
    QByteArray received() const;

private:
    QString m_file;
    QProcess m_process;
    int m_port = 0;
    bool m_ready = false;
};

} // namespace testsupport
