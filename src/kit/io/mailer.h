#pragma once
// Sending a message with attachments over SMTP (libcurl, MIME built by
// curl_mime). Port 465 speaks TLS from the start; any other port upgrades
// with STARTTLS when the server offers it. The whole attempt is bounded by a
// timeout; every failure is a MailError with curl's text. A message needs at
// least one recipient, shown ("To") or blind.
#include <QList>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace kit {

struct SmtpSettings {
    QString host;
    int port = 587;
    QString user;          // empty: no login
    QString password;
    int timeoutSeconds = 60;
};

struct MailAttachment {
    QString path;          // the file sent
    QString fileName;      // the name the receiver sees; empty: the file's own name
    QString contentType;   // empty: from the file's extension
};

struct MailMessage {
    QString fromAddress;
    QString fromName;      // shown before the address
    QString fromCompany;   // "Organization" header when not empty
    QStringList to;
    QStringList bcc;       // blind copies: envelope recipients with no header line
    QString subject;
    QString body;          // plain text, UTF-8
    QList<MailAttachment> attachments;
};

class MailError : public std::runtime_error {
public:
    explicit MailError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

class Mailer {
public:
    explicit Mailer(SmtpSettings settings) : m_settings(std::move(settings)) {}

    // Sends the message; throws MailError when it was not accepted.
    void send(const MailMessage &message) const;

    // The pieces the message is made of, for checking without a server.
    static QString smtpUrl(const SmtpSettings &s);
    static QStringList headerLines(const MailMessage &m);
    // An RFC 2047 encoded word for header text that is not plain ASCII.
    static QString encodeHeaderText(const QString &text);
    static QString contentTypeFor(const QString &fileName);

private:
    SmtpSettings m_settings;
};

} // namespace kit
