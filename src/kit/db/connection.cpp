/*
 * Runs statements on one named Qt MySQL connection and turns their failures into DbError. exec()
 * and select() go through withReconnect() to execOnce() and selectOnce(), which choose between
 * plain text, a single round trip and a driver-prepared query. sendAhead() puts reads on the wire
 * before their rows are wanted; they wait in m_sent and are received strictly from the front,
 * because the server answers in the order sent. A lost connection sets m_dropped, fails the reads
 * still waiting and is reopened later with the stored parameters, outside a transaction.
 */
#include "kit/db/connection.h"

#include "kit/db/dberror.h"
#include "kit/db/mysqlreader.h"
#include "kit/db/retry.h"
#include "kit/db/sqltext.h"
#include "kit/text/dates.h"
#include "kit/text/money.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>

#include <errmsg.h>
#include <mysqld_error.h>

namespace kit {
namespace {
Connection *g_default = nullptr;

// The local offset from UTC as the server's time_zone takes it. The sign is set apart before
// dividing, so 10800 seconds gives 180 minutes and "+03:00", and -12600 gives 210 minutes and
// "-03:30".
QString offsetText()
{
    const int secs = QDateTime::currentDateTime().offsetFromUtc();
    const int a = std::abs(secs) / 60;
    return QStringLiteral("%1%2:%3")
        .arg(secs < 0 ? QStringLiteral("-") : QStringLiteral("+"))
        .arg(a / 60, 2, 10, QLatin1Char('0'))
        .arg(a % 60, 2, 10, QLatin1Char('0'));
}

// The query a statement run past the driver returns: the rows of a SELECT,
// or what a write did, read as from the driver's own query.
class RanResult final : public QSqlResult {
public:
    RanResult(const QSqlDriver *driver, const QString &statement, mysqlreader::Ran ran, bool select)
        : QSqlResult(driver), m_ran(std::move(ran))
    {
        // QSqlQuery steps through and reads values just from a result marked active and, for rows,
        // as a select; no exec() runs here to set these marks.
        setQuery(statement);
        setSelect(select);
        setActive(true);
    }

protected:
    QVariant data(int column) override
    {
        if (at() < 0 || at() >= m_ran.rows.size() || column < 0 || column >= m_ran.record.count()) return {};
        const QVariant v = m_ran.rows.value(at(), column);
        // A NULL keeps its column's type, so a reader gets a typed null as from the driver, not a
        // variant without a type.
        return v.isValid() ? v : QVariant(m_ran.record.field(column).metaType());
    }
    bool isNull(int column) override { return data(column).isNull(); }
    // The rows are already in memory and the result cannot be run again with another statement.
    bool reset(const QString &) override { return false; }
    bool fetch(int row) override
    {
        if (row < 0 || row >= m_ran.rows.size()) return false;
        setAt(row);
        return true;
    }
    bool fetchFirst() override { return fetch(0); }
    bool fetchLast() override { return fetch(m_ran.rows.size() - 1); }
    // -1 is Qt's answer for a size that is not known, here for a write.
    int size() override { return isSelect() ? m_ran.rows.size() : -1; }
    int numRowsAffected() override { return isSelect() ? m_ran.rows.size() : int(m_ran.affected); }
    // An insert id of 0 means none was generated and comes back as an invalid variant.
    QVariant lastInsertId() const override { return m_ran.insertId ? QVariant(m_ran.insertId) : QVariant(); }
    QSqlRecord record() const override { return m_ran.record; }

private:
    mysqlreader::Ran m_ran;
};
} // namespace

Connection::Params Connection::withEnvironment(Params p)
{
    const auto env = [](const char *name) { return qEnvironmentVariable(name); };
    if (!env("ARVELON_DB_HOST").isEmpty()) p.host = env("ARVELON_DB_HOST");
    if (!env("ARVELON_DB_PORT").isEmpty()) p.port = env("ARVELON_DB_PORT").toInt();
    if (!env("ARVELON_DB_USER").isEmpty()) p.user = env("ARVELON_DB_USER");
    // Tested for being set, not for being filled: an empty variable replaces the password with an
    // empty one, while the other three leave the parameter alone when empty.
    if (qEnvironmentVariableIsSet("ARVELON_DB_PASSWORD")) p.password = env("ARVELON_DB_PASSWORD");
    return p;
}

Connection::Connection(const QString &name) : m_name(name) {}

// Waiting reads are dropped first, as they hold a reading on this connection. The inner block ends
// the QSqlDatabase handle before removeDatabase(), which Qt requires to find no handle still in
// use.
Connection::~Connection()
{
    if (g_default == this) g_default = nullptr;
    dropSent();
    if (QSqlDatabase::contains(m_name)) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
}

const QString Connection::HeldText =
    QStringLiteral("Bir listenin satırları okunurken aynı bağlantıda başka bir sorgu çalıştırılamaz.");

// The false keeps Qt from opening a closed connection by itself, which would skip the session
// settings made in open().
QSqlDatabase Connection::database() const { return QSqlDatabase::database(m_name, false); }

bool Connection::open(const Params &params)
{
    close();
    // Kept even when opening fails, as reopenIfDropped() connects again with them.
    m_params = params;
    QSqlDatabase db = QSqlDatabase::contains(m_name) ? QSqlDatabase::database(m_name, false)
                                                     : QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), m_name);
    if (!db.isValid()) {
        m_lastError = QStringLiteral("MySQL sürücüsü yüklenemedi (QMYSQL).");
        return false;
    }
    db.setHostName(params.host);
    db.setPort(params.port);
    db.setUserName(params.user);
    db.setPassword(params.password);
    db.setDatabaseName(params.database);
    db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=10"));
    if (!db.open()) {
        m_lastError = db.lastError().text();
        m_lastErrorCode = db.lastError().nativeErrorCode().toInt();
        return false;
    }
    QSqlQuery q(db);
    // These settings belong to the server session and are lost with it, so every open makes them
    // anew. If one fails, the connection is closed again rather than left half set up.
    if (!q.exec(QStringLiteral("SET NAMES utf8mb4 COLLATE utf8mb4_turkish_ci"))
        || !q.exec(QStringLiteral("SET SESSION sql_mode='STRICT_TRANS_TABLES,NO_ENGINE_SUBSTITUTION'"))
        || !q.exec(QStringLiteral("SET SESSION time_zone='%1'").arg(offsetText()))
        || !q.exec(QStringLiteral("SET SESSION innodb_lock_wait_timeout = %1").arg(kit::LockWaitSeconds))
        || !q.exec(QStringLiteral("SET SESSION lock_wait_timeout = %1").arg(kit::MetadataLockWaitSeconds))) {
        m_lastError = q.lastError().text();
        m_lastErrorCode = q.lastError().nativeErrorCode().toInt();
        db.close();
        return false;
    }
    m_lastError.clear();
    m_lastErrorCode = 0;
    m_depth = 0;
    m_rollbackOnly = false;
    m_dropped = false;
    return true;
}

void Connection::dropSent()
{
    // Their rows go with the connection; whoever holds one is told so.
    for (const std::shared_ptr<SentSelect> &sent : std::exchange(m_sent, {})) {
        sent->m_reading.reset();   // before the connection closes under it
        sent->m_failure = DbError(QStringLiteral("Veritabanı bağlantısı kapandı."), sent->m_statement);
        sent->m_received = true;
    }
}

void Connection::close()
{
    dropSent();
    if (QSqlDatabase::contains(m_name)) {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    m_depth = 0;
    // A connection closed on purpose is not one that dropped: reopenIfDropped() leaves it closed,
    // and statements report that it is not open.
    m_dropped = false;
}

void Connection::reopenIfDropped()
{
    // Within a transaction nothing is reopened: a new session would lack the work done so far, and
    // later statements would stand without it.
    if (!m_dropped || m_depth > 0) return;
    if (!open(m_params)) {
        m_dropped = true;   // open() closed it: the next statement tries again
        throw DbError(m_lastError, {}, m_lastErrorCode);
    }
}

// Tells errors that end the session from those that concern one statement. A code outside these
// four leaves the connection and the reads queued behind it in place.
bool Connection::isConnectionLost(int code)
{
    switch (code) {
    case CR_SERVER_GONE_ERROR:   // 2006: found gone when a statement was sent
    case CR_SERVER_LOST:         // 2013: lost while a statement ran
    case ER_CONNECTION_KILLED:   // 1927: KILL CONNECTION while a statement ran
    case ER_SERVER_SHUTDOWN:     // 1053: the server is going down
        return true;
    default:
        return false;
    }
}

DbError Connection::error(const QSqlError &e, const QString &statement)
{
    return DbError(e.text(), statement, e.nativeErrorCode().toInt());
}

bool Connection::isOpen() const { return QSqlDatabase::contains(m_name) && database().isOpen(); }

QVariant Connection::bindable(const QVariant &v)
{
    // A text is written as text, also when it is empty: a null string would
    // store NULL where every other writer and the column's default store ''.
    // Only a value of no type (QVariant()) or a typed null date or number is
    // NULL.
    if (v.metaType().id() == QMetaType::QString && v.toString().isNull()) return QStringLiteral("");
    // Must come after the test for null texts, which are null too and would otherwise be passed on
    // as NULL.
    if (!v.isValid() || v.isNull()) return v;
    // Money travels as text with five decimals, so it does not pass through a binary
    // floating-point number.
    if (v.metaType() == QMetaType::fromType<Money>()) return v.value<Money>().toString(5);
    if (v.metaType().id() == QMetaType::QDate) {
        const QDate d = v.toDate();
        // A date the program counts as empty is stored as NULL of type date.
        return isEmptyDate(d) ? QVariant(QMetaType::fromType<QDate>()) : QVariant(d);
    }
    if (v.metaType().id() == QMetaType::Bool) return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return v;
}

QSqlQuery Connection::exec(const QString &statement, const QVariantList &values)
{
    return withReconnect([&] { return execOnce(statement, values); });
}

// Without placeholders or values the text goes to the server as it is. Otherwise
// mysqlreader::run() is tried first, and the driver's prepare, bind and execute follow when it is
// not available.
QSqlQuery Connection::execOnce(const QString &statement, const QVariantList &values)
{
    if (!isOpen()) throw DbError(QStringLiteral("Veritabanı bağlantısı açık değil."), statement);
    const auto prepared = sqltext::preparePlaceholders(statement);
    const auto driverQuery = [this] {
        QSqlQuery q(database());
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        return q;
    };
    if (prepared.names.isEmpty() && values.isEmpty()) {
        QSqlQuery q = driverQuery();
        if (!q.exec(statement)) throw error(q.lastError(), statement);
        return q;
    }
    // Checked before anything is sent: two places with three values throw here instead of binding
    // to the wrong columns.
    if (values.size() != prepared.names.size())
        throw DbError(QStringLiteral("Parametre sayısı uyuşmuyor: %1 yer, %2 değer.")
                          .arg(prepared.names.size()).arg(values.size()), statement);
    // A lookup or a write goes in one round trip instead of the driver's two.
    mysqlreader::Ran ran;
    const QSqlDatabase db = database();
    const auto outcome = mysqlreader::run(db, statement, prepared.text, values, ran);
    // QSqlQuery takes ownership of the RanResult, which in turn owns the rows moved into it.
    // Loaded marks a statement that returned rows.
    if (outcome != mysqlreader::Outcome::NotAvailable)
        return QSqlQuery(new RanResult(db.driver(), statement, std::move(ran), outcome == mysqlreader::Outcome::Loaded));
    QSqlQuery q = driverQuery();
    if (!q.prepare(prepared.text)) throw error(q.lastError(), statement);
    for (int i = 0; i < values.size(); ++i) q.bindValue(i, bindable(values[i]));
    if (!q.exec()) throw error(q.lastError(), statement);
    return q;
}

QSqlQuery Connection::select(const QString &statement, const QVariantList &values)
{
    return withReconnect([&] { return selectOnce(statement, values); });
}

QSqlQuery Connection::selectOnce(const QString &statement, const QVariantList &values)
{
    if (!isOpen()) throw DbError(QStringLiteral("Veritabanı bağlantısı açık değil."), statement);
    const auto prepared = sqltext::preparePlaceholders(statement);
    QSqlQuery q(database());
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // Has to be set before the query is prepared. The caller can then step forward through the
    // rows but not back.
    q.setForwardOnly(true);
    // execOnce reports a count mismatch, and runs a statement the server
    // cannot prepare as plain text; a prepare cut by a dropped connection
    // fails there the same way.
    if (values.size() != prepared.names.size() || !q.prepare(prepared.text)) return execOnce(statement, values);
    for (int i = 0; i < values.size(); ++i) q.bindValue(i, bindable(values[i]));
    if (!q.exec()) throw error(q.lastError(), statement);
    return q;
}

// Turns named values into the positional list exec() wants, one for each entry in names. The exact
// name wins; failing that, letter case is ignored, so a place kod takes the value given as KOD.
// Values no place asks for are ignored, a place without a value throws.
QSqlQuery Connection::execNamed(const QString &statement, const QVariantMap &values)
{
    const auto names = sqltext::preparePlaceholders(statement).names;
    QVariantList list;
    for (const QString &n : names) {
        auto it = values.constFind(n);
        if (it == values.constEnd()) {
            for (auto j = values.constBegin(); j != values.constEnd(); ++j)
                if (j.key().compare(n, Qt::CaseInsensitive) == 0) { it = j; break; }
        }
        if (it == values.constEnd())
            throw DbError(QStringLiteral("Parametre değeri verilmedi: %1").arg(n), statement);
        list << it.value();
    }
    return exec(statement, list);
}

int Connection::execAffected(const QString &statement, const QVariantList &values)
{
    return exec(statement, values).numRowsAffected();
}

// No row gives an invalid variant, which toInt() reads as 0; a caller that must tell a missing row
// from a NULL cannot do so here.
QVariant Connection::scalar(const QString &statement, const QVariantList &values)
{
    QSqlQuery q = exec(statement, values);
    return q.next() ? q.value(0) : QVariant();
}

// A DbError does not leave this method: it is stored in the returned SentSelect and thrown when
// the rows are asked for. The read is queued behind others, sent as the first one, or, within a
// transaction or when sending is not possible, read in full right here.
std::shared_ptr<SentSelect> Connection::sendAhead(const QString &statement)
{
    auto sent = std::make_shared<SentSelect>(*this, statement);
    try {
        if (m_held > 0) throw DbError(HeldText, statement);
        // Nothing is sent while a result is read a part at a time.
        if (!m_sent.empty() && m_sent.front()->m_reading) receiveSent();
        // Behind reads already on the wire it is sent as it is: the server
        // runs it after them, and it is read after them.
        if (!m_sent.empty() && m_depth == 0 && mysqlreader::send(database(), statement)) {
            m_sent.push_back(sent);
            return sent;
        }
        withReconnect([&] {
            if (!isOpen()) throw DbError(QStringLiteral("Veritabanı bağlantısı açık değil."), statement);
            if (m_depth == 0 && mysqlreader::send(database(), statement)) {
                m_sent.push_back(sent);
                return;
            }
            mysqlreader::select(database(), statement, statement, {}, sent->m_defs, sent->m_rows);
            // Not put into m_sent: its rows are already here, and receiving it again would wait
            // for an answer that does not come.
            sent->m_received = true;
        });
    } catch (const DbError &e) {
        sent->m_failure = e;
        sent->m_received = true;
    }
    return sent;
}

void Connection::receiveSent()
{
    while (!m_sent.empty()) receiveFirstSent();
}

// The rows go to the entry's own store. After a takeFirst() that store holds what followed the
// first part, which is what takeRest() hands out.
void Connection::receiveFirstSent() { readFirstSent(0, m_sent.front()->m_rows); }

// Reads from the front entry into the given store. True means rows remain: the entry stays at the
// front with its reading open, and the next call goes on from there. False means it is finished or
// has failed; the failure is stored, not thrown, so callers look at m_failure.
bool Connection::readFirstSent(int limit, RowStore &into)
{
    // A copy of the pointer, as pop_front() below may drop the last other owner while the entry is
    // still in use.
    const std::shared_ptr<SentSelect> sent = m_sent.front();
    std::optional<DbError> lost;
    try {
        // Reading runs no other statement of ours.
        if (!sent->m_reading) {
            sent->m_reading = mysqlreader::receiveStart(database(), sent->m_statement);
            sent->m_defs = sent->m_reading->defs();
        }
        if (sent->m_reading->read(into, limit)) return true;
    } catch (const DbError &e) {
        sent->m_failure = e;
        // Any other error ends this read alone, and those behind it can still be received.
        if (isConnectionLost(e.code())) lost = e;
    }
    sent->m_reading.reset();
    sent->m_received = true;
    m_sent.pop_front();
    if (lost) {
        // The ones behind it went with the connection.
        m_dropped = true;
        for (const std::shared_ptr<SentSelect> &behind : std::exchange(m_sent, {})) {
            behind->m_failure = lost;
            behind->m_received = true;
        }
    }
    return false;
}

SentSelect::SentSelect(Connection &conn, QString statement) : m_conn(conn), m_statement(std::move(statement)) {}

SentSelect::~SentSelect() = default;

// Receives from the front until this read's turn has come, filling the stores of those sent before
// it on the way. A failed read throws the same error on each call.
const RowStore &SentSelect::rows()
{
    while (!m_received) m_conn.receiveFirstSent();
    if (m_failure) throw *m_failure;
    return m_rows;
}

void SentSelect::take(std::vector<FieldDef> &defs, RowStore &rows)
{
    // Called for its wait and its throw; the moves below empty this object, so its rows can be
    // taken once.
    this->rows();
    defs = std::move(m_defs);
    rows = std::move(m_rows);
}

bool SentSelect::takeFirst(int limit, std::vector<FieldDef> &defs, RowStore &rows)
{
    // Those sent before it are read in first.
    while (!m_received && m_conn.m_sent.front().get() != this) m_conn.receiveFirstSent();
    // Already in memory, for instance because a later read was asked for first: everything is
    // handed over whatever the limit, and false says that nothing is left.
    if (m_received) {
        take(defs, rows);
        return false;
    }
    // Read into a store of its own, so the caller's rows stay untouched if the read fails. Of 250
    // rows with a limit of 100, the caller gets 100 and true, and the other 150 come with
    // takeRest().
    RowStore first;
    const bool more = m_conn.readFirstSent(limit, first);
    if (m_failure) throw *m_failure;
    defs = m_defs;
    rows = std::move(first);
    return more;
}

// Belongs after a takeFirst() that returned true. It replaces what is in rows rather than adding
// to it, so the caller must have put the first part elsewhere.
void SentSelect::takeRest(RowStore &rows)
{
    this->rows();
    rows = std::move(m_rows);
}

void Connection::runScript(const QString &script)
{
    // Statements run one by one without a transaction of their own: the first error stops the
    // script, and what ran before it stays unless the caller opened a transaction.
    for (const QString &s : sqltext::splitStatements(script)) exec(s);
}

Connection *Connection::defaultConnection() { return g_default; }
// The pointer is borrowed, not owned; the destructor of the connection it points to clears it.
void Connection::setDefaultConnection(Connection *c) { g_default = c; }

} // namespace kit
