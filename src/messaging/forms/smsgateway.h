#pragma once
// The SMS gateway: where it is, the account the program holds with it (the
// first row of `sms`), and the three requests it answers. No windows.
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace kit {
class SqlQuery;
}

namespace messaging {

// ARVELON_SMS_URL when set, else key "Adres" of section "Sms" in
// INI/Ayar.ini; empty when neither names one (there is no default gateway).
QString gatewayAddress();

// The account at the gateway: the first row of `sms`.
struct SmsAccount {
    QString user;         // KULLANICI_ADI
    QString password;     // SIFRE, stored as typed
    QString originator;   // ORIGINATOR: kept, never sent
};

// Reopens the table and reads its first row; empty texts when it has none.
SmsAccount readSmsAccount(kit::SqlQuery &sms);
// Writes the account into the first row, adding one to an empty table, in
// one transaction. Throws kit::DbError; nothing is written then.
void saveSmsAccount(kit::SqlQuery &sms, const SmsAccount &account);

// Why a request got no usable answer, in the user's words.
class GatewayError : public std::runtime_error {
public:
    explicit GatewayError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// Each request is a form POST to the gateway's root path with the account's
// user name and password; it waits at most `timeoutSeconds`. A gateway that
// cannot be reached, does not answer in time or answers with a status other
// than 2xx is a GatewayError.
class SmsGateway {
public:
    static constexpr int DefaultTimeoutSeconds = 20;

    SmsGateway(QString address, SmsAccount account, int timeoutSeconds = DefaultTimeoutSeconds);

    QStringList titles() const;   // "3": the account's sender titles
    QString credit() const;       // "2": the remaining credit as the gateway words it
    // "1": sends the message from `title` to the complete numbers (see
    // completeNumbers); the reply is the gateway's own and is not read.
    void send(const QString &title, const QStringList &numbers, const QString &message) const;

    // The address the requests go to: the gateway's root path.
    static QString rootUrl(const QString &address);

private:
    QString request(const QString &kind, const QList<std::pair<QString, QString>> &more = {}) const;

    QString m_address;
    SmsAccount m_account;
    int m_timeoutSeconds;
};

} // namespace messaging
