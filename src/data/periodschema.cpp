#include "data/periodschema.h"

#include "kit/db/connection.h"
#include "kit/db/dberror.h"

#include <QFile>
#include <QRegularExpression>

#include <mysqld_error.h>

namespace periodschema {
namespace {

// A statement the server refused because the account lacks a privilege on
// the database, a table or a column, or a global one.
bool isPrivilegeRefusal(int code)
{
    return code == ER_DBACCESS_DENIED_ERROR || code == ER_TABLEACCESS_DENIED_ERROR
        || code == ER_COLUMNACCESS_DENIED_ERROR || code == ER_SPECIFIC_ACCESS_DENIED_ERROR;
}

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
            throw Refused("Bu dönem başka bir bilgisayarda güncelleniyor; lütfen biraz sonra yeniden giriş yapınız.");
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

// Whether the period on `conn` is at `wanted`; a newer one refuses.
bool isAt(kit::Connection &conn, int wanted)
{
    const int stored = storedNumber(conn);
    if (stored > wanted) throw Refused(newerPeriodText().toStdString());
    return stored == wanted;
}

} // namespace

QString script() { return QString::fromUtf8(fileBytes()); }

int numberOf(const QString &schemaText)
{
    static const QRegularExpression line(QStringLiteral("^SET @sema_surumu = (\\d+);"),
                                         QRegularExpression::MultilineOption);
    return line.match(schemaText).captured(1).toInt();
}

int number()
{
    static const int n = numberOf(script());
    return n;
}

int storedNumber(kit::Connection &conn)
{
    try {
        return conn.scalar(QStringLiteral("SELECT SURUM FROM sema_surumu WHERE SN = 1")).toInt();
    } catch (const kit::DbError &e) {
        // A period made before the number was kept, or before any mark at all.
        if (e.code() == ER_NO_SUCH_TABLE || e.code() == ER_BAD_FIELD_ERROR) return 0;
        throw;
    }
}

Outcome bringUpToDate(kit::Connection &conn, const QString &schemaText)
{
    const int wanted = numberOf(schemaText);
    if (wanted <= 0) throw kit::DbError(QStringLiteral("sql/schema.sql states no schema number"));
    if (isAt(conn, wanted)) return Outcome::Current;
    PeriodLock lock(conn);
    if (isAt(conn, wanted)) return Outcome::Current;   // another workstation did it while this one waited
    try {
        conn.runScript(schemaText);
        // The mark itself never lowers the number, whatever ran before it.
        conn.exec(QStringLiteral("INSERT INTO sema_surumu (SN, SURUM) VALUES (1, :N) "
                                 "ON DUPLICATE KEY UPDATE SURUM = GREATEST(SURUM, VALUES(SURUM))"),
                  {wanted});
    } catch (const kit::DbError &e) {
        if (isPrivilegeRefusal(e.code())) throw NotPermitted(e.message().toStdString());
        // A table another workstation's open transaction holds: the statement waited as long as
        // the session lets a metadata lock wait, and changed nothing.
        if (e.code() == ER_LOCK_WAIT_TIMEOUT)
            throw Refused("Dönem programın bu sürümüne getirilemedi: başka bir bilgisayarda açık kalan bir işlem "
                          "dönemin tablolarını kullanıyor. Hiçbir kayıt değiştirilmedi; o bilgisayardaki işlem "
                          "bitince yeniden giriş yapınız.");
        throw;
    }
    return Outcome::Upgraded;
}

QString newerPeriodText()
{
    return QStringLiteral("Bu dönem programın daha yeni bir sürümüyle güncellenmiş; lütfen programı güncelleyiniz.");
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

QString failedText(const QString &period, const QString &serverText)
{
    return QStringLiteral("\"%1\" dönemi programın bu sürümüne getirilemedi; bağlantı kapatıldı, bu dönemde "
                          "çalışılamaz. Hiçbir kayıt değiştirilmedi.\n\n"
                          "Sunucunun cevabı: %2")
        .arg(period, serverText);
}

} // namespace periodschema
