/*
 * Turns a message into one SMTP transfer by libcurl. send first checks the server name,
 * recipients, addresses and attachment files, then sets up the connection, the envelope and the
 * headers, builds the MIME body and runs the transfer, blocking until it ends. Envelope and
 * headers are separate: the envelope's recipients decide who gets the message, while headerLines
 * decides what is shown. A failed check or transfer leaves as a MailError, and the owners of the
 * curl handles free them on the way out.
 */
#include "kit/io/mailer.h"

#include "kit/io/curlsupport.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

#include <memory>

namespace kit {

namespace {

using namespace curlsupport;

// Line breaks and other control characters except the tab count as not ASCII, so encodeHeaderText
// wraps them in base64 and they cannot start a header line of their own.
bool isAscii(const QString &s)
{
    for (QChar c : s)
        if (c.unicode() > 0x7e || (c.unicode() < 0x20 && c != u'\t')) return false;
    return true;
}

QByteArray utf8(const QString &s) { return s.toUtf8(); }

struct MimeDeleter {
    void operator()(curl_mime *m) const { curl_mime_free(m); }
};

// Used for the set-up calls, with `what` naming the step that failed; the transfer itself reports
// its more detailed text in send.
void check(CURLcode rc, const char *what)
{
    if (rc != CURLE_OK)
        throw MailError(QStringLiteral("%1: %2").arg(QString::fromLatin1(what), QString::fromUtf8(curl_easy_strerror(rc))));
}

} // namespace

QString Mailer::encodeHeaderText(const QString &text)
{
    if (isAscii(text)) return text;
    // "Ş" is C5 9E in UTF-8 and becomes "=?UTF-8?B?xZ4=?=".
    return QStringLiteral("=?UTF-8?B?") + QString::fromLatin1(text.toUtf8().toBase64()) + QStringLiteral("?=");
}

QString Mailer::contentTypeFor(const QString &fileName)
{
    // Only the last extension counts, in upper or lower case: "Rapor.PDF" is a PDF. The file
    // itself is not read.
    const QString ext = QFileInfo(fileName).suffix().toLower();
    if (ext == u"jpeg" || ext == u"jpg") return QStringLiteral("image/jpeg");
    if (ext == u"png") return QStringLiteral("image/png");
    if (ext == u"pdf") return QStringLiteral("application/pdf");
    if (ext == u"html" || ext == u"htm") return QStringLiteral("text/html");
    if (ext == u"xlsx") return QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
    if (ext == u"txt") return QStringLiteral("text/plain");
    return QStringLiteral("application/octet-stream");
}

QString Mailer::smtpUrl(const SmtpSettings &s)
{
    // send makes the same port test to choose CURLUSESSL_ALL; the two must agree.
    const QString scheme = s.port == 465 ? QStringLiteral("smtps") : QStringLiteral("smtp");
    return QStringLiteral("%1://%2:%3").arg(scheme, s.host.trimmed()).arg(s.port);
}

QStringList Mailer::headerLines(const MailMessage &m)
{
    // Date and Message-ID are made anew on each call, so two calls for one message differ.
    QStringList h;
    const QString from = m.fromName.isEmpty()
                             ? m.fromAddress
                             : QStringLiteral("%1 <%2>").arg(encodeHeaderText(m.fromName), m.fromAddress);
    h << QStringLiteral("From: ") + from;
    // Blind copies get no line; a message only to them names no one.
    h << QStringLiteral("To: ") + (m.to.isEmpty() ? QStringLiteral("undisclosed-recipients:;") : m.to.join(QStringLiteral(", ")));
    h << QStringLiteral("Subject: ") + encodeHeaderText(m.subject);
    h << QStringLiteral("Date: ") + QDateTime::currentDateTime().toString(Qt::RFC2822Date);
    if (!m.fromCompany.isEmpty()) h << QStringLiteral("Organization: ") + encodeHeaderText(m.fromCompany);
    const QString domain = m.fromAddress.contains(u'@') ? m.fromAddress.section(u'@', 1) : QStringLiteral("localhost");
    h << QStringLiteral("Message-ID: <%1@%2>").arg(QUuid::createUuid().toString(QUuid::WithoutBraces), domain);
    h << QStringLiteral("MIME-Version: 1.0");
    return h;
}

void Mailer::send(const MailMessage &m) const
{
    if (m_settings.host.trimmed().isEmpty()) throw MailError(QStringLiteral("SMTP sunucusu tanımlı değil."));
    if (m.to.isEmpty() && m.bcc.isEmpty()) throw MailError(QStringLiteral("Alıcı adresi yok."));
    // Addresses come from stored records and go into the SMTP envelope and the
    // headers as they are: a line break or angle bracket would smuggle in more.
    const QStringList addresses = m.to + m.bcc + QStringList{m.fromAddress};
    for (const QString &address : addresses)
        if (address.contains(QRegularExpression(QStringLiteral("[\\r\\n<>]"))))
            throw MailError(QStringLiteral("Geçersiz e-posta adresi: %1").arg(address.simplified()));
    // Checked before connecting, so a missing file is reported by its path and nothing is sent.
    for (const MailAttachment &a : m.attachments)
        if (!QFileInfo(a.path).isFile()) throw MailError(QStringLiteral("Ek dosyası bulunamadı: %1").arg(a.path));

    globalInit();
    Easy curl(curl_easy_init());
    if (!curl) throw MailError(QStringLiteral("E-posta gönderimi başlatılamadı."));
    CURL *c = curl.get();

    const QByteArray url = utf8(smtpUrl(m_settings));
    const QByteArray user = utf8(m_settings.user);
    const QByteArray password = utf8(m_settings.password);
    const QByteArray from = utf8(QStringLiteral("<%1>").arg(m.fromAddress));
    check(curl_easy_setopt(c, CURLOPT_URL, url.constData()), "URL");
    check(curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData()), "MAIL FROM");
    if (!m_settings.user.isEmpty()) {
        check(curl_easy_setopt(c, CURLOPT_USERNAME, user.constData()), "USERNAME");
        check(curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData()), "PASSWORD");
    }
    // curl_easy_setopt is variadic and reads a long here, hence the cast.
    check(curl_easy_setopt(c, CURLOPT_USE_SSL, long(m_settings.port == 465 ? CURLUSESSL_ALL : CURLUSESSL_TRY)),
          "USE_SSL");
    // Zero or less falls back to 60 seconds. Connecting gets at most 30 of them, while a limit of
    // 10 leaves both at 10.
    const long timeout = m_settings.timeoutSeconds > 0 ? m_settings.timeoutSeconds : 60;
    check(curl_easy_setopt(c, CURLOPT_TIMEOUT, timeout), "TIMEOUT");
    check(curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, std::min(timeout, 30L)), "CONNECTTIMEOUT");
    // Keeps libcurl from using signals for its timeouts, which do not go well with several
    // threads.
    check(curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L), "NOSIGNAL");

    // libcurl does not copy this list or the headers, so both must live until the transfer is
    // over.
    List rcpt;
    const QStringList recipients = m.to + m.bcc;
    for (const QString &to : recipients) append(rcpt, utf8(QStringLiteral("<%1>").arg(to.trimmed())).constData());
    check(curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.get()), "MAIL RCPT");

    List headers;
    for (const QString &line : headerLines(m)) {
        if (line.startsWith(QStringLiteral("MIME-Version"))) continue;   // curl_mime writes its own
        append(headers, utf8(line).constData());
    }
    check(curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get()), "headers");

    std::unique_ptr<curl_mime, MimeDeleter> mime(curl_mime_init(c));
    curl_mimepart *body = curl_mime_addpart(mime.get());
    const QByteArray bodyText = utf8(m.body);
    check(curl_mime_data(body, bodyText.constData(), size_t(bodyText.size())), "body");
    check(curl_mime_type(body, "text/plain; charset=UTF-8"), "body type");
    check(curl_mime_encoder(body, "quoted-printable"), "body encoding");
    for (const MailAttachment &a : m.attachments) {
        curl_mimepart *part = curl_mime_addpart(mime.get());
        const QByteArray path = QFile::encodeName(a.path);
        // Also decides the type: "x.tmp" sent as "Rapor.pdf" goes out as application/pdf unless
        // the attachment names a type.
        const QString shown = a.fileName.isEmpty() ? QFileInfo(a.path).fileName() : a.fileName;
        const QByteArray name = utf8(shown);
        const QByteArray type = utf8(a.contentType.isEmpty() ? contentTypeFor(shown) : a.contentType);
        // This call also sets the file's own name as the shown one, so curl_mime_filename must
        // come after it. libcurl reads the contents during the transfer.
        check(curl_mime_filedata(part, path.constData()), "attachment");
        check(curl_mime_filename(part, name.constData()), "attachment name");
        check(curl_mime_type(part, type.constData()), "attachment type");
        check(curl_mime_encoder(part, "base64"), "attachment encoding");
    }
    check(curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get()), "MIME");

    // Starts empty, so error[0] tells whether libcurl left a detailed text; if not, the general
    // text of the code is used.
    char error[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    const CURLcode rc = curl_easy_perform(c);
    if (rc != CURLE_OK) {
        const QString detail = error[0] ? QString::fromUtf8(error) : QString::fromUtf8(curl_easy_strerror(rc));
        throw MailError(QStringLiteral("E-posta gönderilemedi: %1").arg(detail));
    }
}

} // namespace kit
