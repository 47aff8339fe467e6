/*
 * Moves the SMTP settings between the settings row and plain structs, checks them as typed and
 * prepares a mail for sending. The form's texts pass mailSettingsProblem, which yields a
 * MailSettings for saveMailSettings to store. For sending, the same struct gives the connection
 * through smtpSettings and the sender through composeMail.
 */
#include "messaging/mailservice.h"

#include "kit/db/dberror.h"
#include "kit/db/sqlquery.h"
#include "kit/db/transaction.h"

namespace messaging {

namespace {

kit::Field column(kit::SqlQuery &row, const char *name) { return row.fieldByName(QLatin1String(name)); }

} // namespace

MailSettings readMailSettings(kit::SqlQuery &parametreler)
{
    if (!parametreler.isActive()) parametreler.open();
    if (parametreler.isEmpty()) return {};
    return {column(parametreler, "MAIL_HOST").asString(), column(parametreler, "MAIL_PORT").asInteger(),
            column(parametreler, "MAIL_USERNAME").asString(), column(parametreler, "MAIL_PASS").asString()};
}

void saveMailSettings(kit::SqlQuery &parametreler, const MailSettings &s)
{
    if (!parametreler.isActive()) parametreler.open();
    try {
        kit::Transaction t(parametreler.connection());
        // The settings row must already exist; unlike the SMS account, none is added here.
        if (parametreler.isEmpty()) throw kit::DbError(QStringLiteral("Ayarlar satırı bulunamadı."));
        // A row already being edited is used as it is, so its other pending changes are posted
        // too, or cancelled on failure.
        if (!parametreler.isEditing()) parametreler.edit();
        column(parametreler, "MAIL_HOST").setValue(s.host);
        column(parametreler, "MAIL_PORT").setValue(s.port);
        column(parametreler, "MAIL_USERNAME").setValue(s.user);
        column(parametreler, "MAIL_PASS").setValue(s.password);
        parametreler.post();
        t.commit();
    } catch (...) {
        if (parametreler.isEditing()) parametreler.cancel();
        throw;
    }
}

std::optional<MailProblem> mailSettingsProblem(const QString &host, const QString &port, const QString &user,
                                               const QString &password, MailSettings *settings)
{
    if (host.trimmed().isEmpty()) return MailProblem{QStringLiteral("Lütfen Mail Host Bilgisini Giriniz"), MailField::Host};
    const QString digits = port.trimmed();
    bool whole = !digits.isEmpty();
    for (QChar c : digits) whole = whole && c >= u'0' && c <= u'9';
    // At most five digits are converted, which keeps toInt in range; anything else becomes 0 and
    // fails the range check. "00587" gives 587, while "65536" and "-1" are refused.
    const int number = whole && digits.size() <= 5 ? digits.toInt() : 0;
    if (number < 1 || number > 65535)
        return MailProblem{QStringLiteral("Lütfen Mail Port Bilgisini Giriniz"), MailField::Port};
    if (user.trimmed().isEmpty())
        return MailProblem{QStringLiteral("Lütfen Mail Adresinizi  Giriniz"), MailField::User};
    // The password is neither trimmed here nor when stored, since spaces may belong to it.
    if (password.isEmpty()) return MailProblem{QStringLiteral("Lütfen Mail Parolanızı Giriniz"), MailField::Password};
    if (settings) *settings = {host.trimmed(), number, user.trimmed(), password};
    return std::nullopt;
}

kit::SmtpSettings smtpSettings(const MailSettings &m)
{
    kit::SmtpSettings s;
    s.host = m.host;
    // Covers a settings row without a port, which reads as 0.
    s.port = m.port > 0 ? m.port : 587;
    s.user = m.user;
    s.password = m.password;
    return s;
}

// "a; ;b;" gives a and b, so stray separators do no harm; an empty list gives no addresses.
QStringList splitAddresses(const QString &list)
{
    QStringList out;
    for (const QString &piece : list.split(u';')) {
        const QString address = piece.trimmed();
        if (!address.isEmpty()) out << address;
    }
    return out;
}

kit::MailMessage composeMail(const MailSettings &settings, const QString &to, const QString &bcc,
                             const QString &subject, const QString &body)
{
    kit::MailMessage m;
    m.fromAddress = settings.user;
    m.to = splitAddresses(to);
    m.bcc = splitAddresses(bcc);
    m.subject = subject;
    m.body = body;
    return m;
}

} // namespace messaging
