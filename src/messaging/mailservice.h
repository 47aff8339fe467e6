#pragma once
// The mail side of messaging without windows: the four SMTP settings of the
// settings row, the settings form's checks, and a composed mail sent through
// kit::Mailer.
#include "kit/io/mailer.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace kit {
class SqlQuery;
}

namespace messaging {

struct MailSettings {
    QString host;       // MAIL_HOST
    int port = 0;       // MAIL_PORT
    QString user;       // MAIL_USERNAME: the sender's address and the login
    QString password;   // MAIL_PASS, stored as typed
};

// The settings row's mail columns (the row is opened when it is not).
MailSettings readMailSettings(kit::SqlQuery &parametreler);
// Writes the four columns into the settings row in one transaction. Throws
// kit::DbError; the row is as it was then.
void saveMailSettings(kit::SqlQuery &parametreler, const MailSettings &settings);

enum class MailField { Host, Port, User, Password };
struct MailProblem {
    QString text;      // the plain message
    MailField field;   // the editor that takes the focus
};
// The settings form's checks in their order, on the texts as typed. A port
// must be a whole number from 1 to 65535. On success `settings` holds them.
std::optional<MailProblem> mailSettingsProblem(const QString &host, const QString &port, const QString &user,
                                               const QString &password, MailSettings *settings = nullptr);

// The SMTP connection the settings describe (a port never set: 587).
kit::SmtpSettings smtpSettings(const MailSettings &settings);

// The addresses of a ";"-separated list, trimmed, empty ones dropped.
QStringList splitAddresses(const QString &list);

// A mail from MAIL_USERNAME to the `to` and blind `bcc` lists.
kit::MailMessage composeMail(const MailSettings &settings, const QString &to, const QString &bcc,
                             const QString &subject, const QString &body);

} // namespace messaging
