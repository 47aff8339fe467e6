#include "data/periodschema.h"

#include "kit/db/connection.h"
#include "kit/db/dberror.h"

#include <QCryptographicHash>
#include <QFile>

namespace periodschema {
namespace {

// A statement the server refused because the account lacks a privilege on
// the database, a table or a column, or a global one (the server's numbers).
bool isPrivilegeRefusal(int code)
{
    return code == 1044 || code == 1142 || code == 1143 || code == 1227;
}
constexpr int NoSuchTable = 1146;

// How long a login waits for another workstation that is bringing the same
// period up to date before it gives up, in seconds.
constexpr int LockWaitSeconds = 120;

QByteArray fileBytes()
{
    QFile f(QStringLiteral(":/sql/schema.sql"));
    if (!f.open(QIODevice::ReadOnly)) throw kit::DbError(QStringLiteral("sql/schema.sql is not built into the program"));
    return f.readAll();
}

// One named lock per period, held while its schema is brought up to date;
// released when the work ends, however it ends.
class PeriodLock {
public:
    explicit PeriodLock(kit::Connection &conn) : m_conn(conn)
    {
        const QVariant got = conn.scalar(QStringLiteral("SELECT GET_LOCK(LEFT(CONCAT('arvelon sema ', DATABASE()), 64), :W)"),
                                         {LockWaitSeconds});
        if (got.toInt() != 1)
            throw kit::DbError(QStringLiteral("Bu dönem başka bir bilgisayarda güncelleniyor; lütfen biraz sonra yeniden "
                                              "giriş yapınız."));
    }
    ~PeriodLock()
    {
        try {
            m_conn.exec(QStringLiteral("DO RELEASE_LOCK(LEFT(CONCAT('arvelon sema ', DATABASE()), 64))"));
        } catch (const kit::DbError &) {
            // A lost connection has released the lock with it.
        }
    }
    PeriodLock(const PeriodLock &) = delete;
    PeriodLock &operator=(const PeriodLock &) = delete;

private:
    kit::Connection &m_conn;
};

} // namespace

QString script() { return QString::fromUtf8(fileBytes()); }

QString fingerprint()
{
    static const QString sum = QString::fromLatin1(QCryptographicHash::hash(fileBytes(), QCryptographicHash::Sha1).toHex());
    return sum;
}

bool isCurrent(kit::Connection &conn)
{
    try {
        return conn.scalar(QStringLiteral("SELECT PARMAKIZI FROM sema_surumu WHERE SN = 1")).toString() == fingerprint();
    } catch (const kit::DbError &e) {
        if (e.code() == NoSuchTable) return false;   // a period made before the fingerprint was kept
        throw;
    }
}

Outcome bringUpToDate(kit::Connection &conn)
{
    if (isCurrent(conn)) return Outcome::Current;
    PeriodLock lock(conn);
    if (isCurrent(conn)) return Outcome::Current;   // another workstation did it while this one waited
    try {
        conn.runScript(script());
        conn.exec(QStringLiteral("REPLACE INTO sema_surumu (SN, PARMAKIZI) VALUES (1, :P)"), {fingerprint()});
    } catch (const kit::DbError &e) {
        if (isPrivilegeRefusal(e.code())) throw NotPermitted(e.message().toStdString());
        throw;
    }
    return Outcome::Upgraded;
}

QString notPermittedText(const QString &period, const QString &host, int port, const QString &serverText)
{
    return QStringLiteral("\"%1\" döneminin veritabanı programın bu sürümünden eski ve programın veritabanı hesabının "
                          "tabloları değiştirme yetkisi yok. Dönem güncellenene kadar bu dönemde çalışılamaz; "
                          "hiçbir şey kaydedilmedi.\n\n"
                          "Sistem yöneticisi programın klasöründe şu komutu çalıştırsın:\n"
                          "scripts/upgradeperiod.sh %1 --host %2 --port %3 --db-user root\n\n"
                          "Sunucunun cevabı: %4")
        .arg(period, host, QString::number(port), serverText);
}

} // namespace periodschema
