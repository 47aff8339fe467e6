/*
 * Finds the gateway's address, keeps the account row in the database and carries out the gateway's
 * requests. Callers build an SmsGateway from gatewayAddress() and readSmsAccount(); titles(),
 * credit() and send() then all pass through request(), which adds the login fields, posts the form
 * and turns transport and status failures into GatewayError. Parsing and text conversion are left
 * to the helpers of smstext.
 */
#include "messaging/forms/smsgateway.h"

#include "kit/db/sqlquery.h"
#include "kit/db/transaction.h"
#include "kit/io/httpform.h"
#include "kit/io/inifile.h"
#include "kit/ui/application.h"
#include "messaging/smstext.h"

#include <QDir>
#include <QUrl>

namespace messaging {

QString gatewayAddress()
{
    // A variable holding only spaces is trimmed to nothing and counts as unset. If the ini file
    // cannot be loaded either, the address stays empty and request() reports it.
    QString address = qEnvironmentVariable("ARVELON_SMS_URL").trimmed();
    if (address.isEmpty()) {
        kit::IniFile ini(QDir(kit::appHome()).filePath(QStringLiteral("INI/Ayar.ini")));
        if (ini.load()) address = ini.value(QStringLiteral("Sms"), QStringLiteral("Adres")).trimmed();
    }
    return address;
}

SmsAccount readSmsAccount(kit::SqlQuery &sms)
{
    // Closing first forces a fresh read, so an account saved meanwhile is picked up.
    sms.close();
    sms.open();
    if (sms.isEmpty()) return {};
    sms.first();
    return {sms.fieldByName(QStringLiteral("KULLANICI_ADI")).asString(),
            sms.fieldByName(QStringLiteral("SIFRE")).asString(),
            sms.fieldByName(QStringLiteral("ORIGINATOR")).asString()};
}

void saveSmsAccount(kit::SqlQuery &sms, const SmsAccount &account)
{
    try {
        kit::Transaction t(sms.connection());
        sms.close();
        sms.open();
        if (sms.isEmpty()) {
            sms.append();
        } else {
            sms.first();
            sms.edit();
        }
        sms.fieldByName(QStringLiteral("KULLANICI_ADI")).setValue(account.user);
        sms.fieldByName(QStringLiteral("SIFRE")).setValue(account.password);
        sms.fieldByName(QStringLiteral("ORIGINATOR")).setValue(account.originator);
        sms.post();
        t.commit();
    } catch (...) {
        // Takes the dataset out of its editing state before the error goes on to the caller;
        // otherwise the unsaved row would stay open in the shared query.
        if (sms.isEditing()) sms.cancel();
        throw;
    }
}

SmsGateway::SmsGateway(QString address, SmsAccount account, int timeoutSeconds)
    : m_address(std::move(address)), m_account(std::move(account)), m_timeoutSeconds(timeoutSeconds)
{
}

// Keeps scheme, host and port and replaces the rest: a path such as "/api/x?y=1" becomes "/".
QString SmsGateway::rootUrl(const QString &address)
{
    QUrl url(address.trimmed());
    url.setPath(QStringLiteral("/"));
    url.setQuery(QString());
    url.setFragment(QString());
    return url.toString();
}

// Posts kind as "islem" with the login, followed by the extra fields, and returns the body decoded
// as UTF-8. An empty address is refused before any network access.
QString SmsGateway::request(const QString &kind, const QList<std::pair<QString, QString>> &more) const
{
    if (m_address.trimmed().isEmpty())
        throw GatewayError(QStringLiteral("SMS sağlayıcısının adresi tanımlı değil "
                                          "(INI\\Ayar.ini, [Sms] bölümünde Adres)."));
    const QString url = rootUrl(m_address);
    kit::HttpForm::Fields fields{{QStringLiteral("islem"), kind},
                                 {QStringLiteral("user"), m_account.user},
                                 {QStringLiteral("pass"), m_account.password}};
    fields += more;
    kit::HttpReply reply;
    try {
        reply = kit::HttpForm::post(url, fields, m_timeoutSeconds);
    } catch (const kit::HttpError &e) {
        // Rewrapped so that callers meet one error type for an unreachable gateway and a refused
        // request.
        throw GatewayError(QStringLiteral("SMS sağlayıcısına ulaşılamadı (%1): %2").arg(url, e.message()));
    }
    if (!reply.isSuccess())
        throw GatewayError(QStringLiteral("SMS sağlayıcısı isteği kabul etmedi (%1): HTTP %2").arg(url).arg(reply.status));
    return QString::fromUtf8(reply.body);
}

QStringList SmsGateway::titles() const { return parseTitles(request(QStringLiteral("3"))); }

QString SmsGateway::credit() const { return parseCredit(request(QStringLiteral("2"))); }

void SmsGateway::send(const QString &title, const QStringList &numbers, const QString &message) const
{
    // The message is transliterated here, at the last step, so the form keeps the text as typed;
    // the title goes out unchanged.
    request(QStringLiteral("1"), {{QStringLiteral("baslik"), title},
                                  {QStringLiteral("numaralar"), numberText(numbers)},
                                  {QStringLiteral("mesaj"), transliterate(message)}});
}

} // namespace messaging
