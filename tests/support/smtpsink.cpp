/*
 * Runs a mail server in a child Python process for as long as the object lives. The constructor
 * finds a port, starts the script with it and waits for the word "ready". Mail comes back through
 * the file alone: the script rewrites it for each message and received() reads it.
 */
#include "support/smtpsink.h"

#include <QFile>
#include <QFileInfo>
#include <QTcpServer>

namespace testsupport {

SmtpSink::SmtpSink(const QString &dir, Mode mode) : m_file(dir + QStringLiteral("/mail.eml"))
{
    // Listening on port 0 makes the system pick a free port; the probe then closes so that the
    // script can bind that number.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    m_port = probe.serverPort();
    probe.close();
    static const char *script = R"(
import sys, time
from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult
class Handler:
    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if sys.argv[3] == 'refuse':
            return '550 mailbox unavailable'
        envelope.rcpt_tos.append(address)
        return '250 OK'
    async def handle_DATA(self, server, session, envelope):
        with open(sys.argv[2], 'wb') as f:
            f.write(('X-Rcpt: ' + ','.join(envelope.rcpt_tos) + '\r\n').encode())
            f.write(envelope.original_content or envelope.content)
        return '250 OK'
def accept(server, session, envelope, mechanism, auth_data):
    return AuthResult(success=True)
c = Controller(Handler(), hostname='127.0.0.1', port=int(sys.argv[1]), authenticator=accept, auth_require_tls=False)
c.start()
print('ready', flush=True)
time.sleep(120)
)";
    // Debian's interpreter, which the python3-aiosmtpd package installs into.
    const QString python = QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                                : QStringLiteral("python3");
    // With -c, sys.argv[0] is "-c" itself, so port, file and mode arrive as argv[1], argv[2] and
    // argv[3].
    m_process.start(python, {QStringLiteral("-c"), QString::fromUtf8(script), QString::number(m_port), m_file,
                                 mode == Mode::Refuse ? QStringLiteral("refuse") : QStringLiteral("accept")});
    // An interpreter that does not start, or a failed import, leaves ready() false.
    m_ready = m_process.waitForReadyRead(10000) && m_process.readAllStandardOutput().contains("ready");
}

SmtpSink::~SmtpSink()
{
    m_process.kill();
    m_process.waitForFinished(3000);
}

QByteArray SmtpSink::received() const
{
    QFile f(m_file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace testsupport
