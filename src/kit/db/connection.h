#pragma once
#include "kit/db/dberror.h"
#include "kit/db/dataset.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <deque>
#include <memory>
#include <optional>

class QSqlError;

namespace kit {

class Connection;
namespace mysqlreader {
class TextRows;
}

// A SELECT sent ahead of its rows (Connection::sendAhead).
class SentSelect {
public:
    SentSelect(Connection &conn, QString statement);
    ~SentSelect();
    QString statement() const { return m_statement; }
    // Its rows, waited for when they have not come yet (row-major, typed as a
    // list's cells); after takeFirst(), the rows it left. Throws DbError with
    // the server's text.
    const RowStore &rows();
    // Its columns and rows handed over to a list that opens with them.
    void take(std::vector<FieldDef> &defs, RowStore &rows);
    // Its columns and no more than its first `limit` rows, for a list that
    // shows its first screen while the rest is still on the wire; true when
    // rows are left, which takeRest() gives (any other statement on the
    // connection reads them in first). Throws DbError with the server's text.
    bool takeFirst(int limit, std::vector<FieldDef> &defs, RowStore &rows);
    void takeRest(RowStore &rows);

private:
    friend class Connection;
    Connection &m_conn;
    QString m_statement;
    bool m_received = false;
    std::unique_ptr<mysqlreader::TextRows> m_reading;   // its rows being read, a part taken
    std::vector<FieldDef> m_defs;
    RowStore m_rows;
    std::optional<DbError> m_failure;
};

// The program's one database connection (tests may hold several). Every
// statement goes through here with its values bound, never pasted.
class Connection {
public:
    struct Params {
        QString host = QStringLiteral("127.0.0.1");
        int port = 1416;
        QString user;
        QString password;
        QString database;
    };

    // Applies ARVELON_DB_HOST, ARVELON_DB_PORT, ARVELON_DB_USER and
    // ARVELON_DB_PASSWORD over the given defaults.
    static Params withEnvironment(Params defaults);

    explicit Connection(const QString &name = QStringLiteral("arvelon"));
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Opens (or reopens) the connection and pins the session's character
    // set, sql_mode, time zone and lock waits (kit::LockWaitSeconds for rows,
    // kit::MetadataLockWaitSeconds for tables); false with lastError() on
    // failure.
    bool open(const Params &params);
    void close();
    bool isOpen() const;
    QString lastError() const { return m_lastError; }
    Params params() const { return m_params; }
    QString databaseName() const { return m_params.database; }
    QSqlDatabase database() const;

    // A prepared statement with values bound by position (the order of its
    // :NAME placeholders) or by name. Throws DbError with the server's text.
    QSqlQuery exec(const QString &statement, const QVariantList &values = {});
    QSqlQuery execNamed(const QString &statement, const QVariantMap &values);
    int execAffected(const QString &statement, const QVariantList &values = {});
    // One statement whose rows are read once, front to back (a list being
    // loaded): always prepared, so the driver reads typed binary rows instead
    // of re-measuring every text row for each value, and forward-only.
    QSqlQuery select(const QString &statement, const QVariantList &values = {});
    QVariant scalar(const QString &statement, const QVariantList &values = {});
    // Runs a script of several statements without parameters (schema, seed).
    void runScript(const QString &script);
    // A SELECT without values sent without waiting for its rows: the server
    // works on it while the caller goes on (a window builds and paints
    // itself), and rows() takes them. Several may be sent one behind the
    // other: the server runs them in turn and their rows are read in that
    // order. Any other statement on this connection first reads them all in,
    // so none cross. Inside a transaction, or where the connection cannot
    // send ahead, it runs at once.
    std::shared_ptr<SentSelect> sendAhead(const QString &statement);

    // Transaction bookkeeping used by kit::Transaction (nesting joins the outer one).
    int transactionDepth() const { return m_depth; }
    // Counts the outermost transactions begun here: tells one from the next.
    quint64 transactionSerial() const { return m_serial; }

    // Runs one statement's work against the server. When the server has
    // dropped the connection (a restart, KILL CONNECTION, a network break)
    // and no transaction is open, the connection is opened once more, its
    // session settings pinned again, and the work runs again; when that
    // fails too, the error goes to the caller. Inside a transaction the error
    // goes up at once: the server rolled the transaction back, so only the
    // whole operation can run again (kit::runInTransaction does), and the
    // connection is reopened at the first statement after it.
    template <class Work> auto withReconnect(Work &&work) -> decltype(work())
    {
        if (m_held > 0) throw DbError(HeldText);
        receiveSent();
        reopenIfDropped();
        try {
            return work();
        } catch (const DbError &e) {
            if (!isConnectionLost(e.code())) throw;
            m_dropped = true;
            if (m_depth > 0) throw;
        }
        reopenIfDropped();
        return work();
    }
    // While a read stops half way (a list's first rows drawn before the rest
    // is read), the connection is held: any other statement would cut its
    // rows short, so it is refused with HeldText instead.
    class Held {
    public:
        explicit Held(Connection &c) : m_conn(c) { ++m_conn.m_held; }
        ~Held() { --m_conn.m_held; }
        Held(const Held &) = delete;
        Held &operator=(const Held &) = delete;

    private:
        Connection &m_conn;
    };
    bool isHeld() const { return m_held > 0; }
    static const QString HeldText;
    // The error numbers that say the connection is gone.
    static bool isConnectionLost(int code);
    // The driver's error as a DbError carrying the server's text and number.
    static DbError error(const QSqlError &e, const QString &statement = {});

    // The process's default connection (DataModule1.baglanti1 in the program).
    static Connection *defaultConnection();
    static void setDefaultConnection(Connection *c);

    // Turns a value into what the driver binds: Money as decimal text, an
    // empty date as NULL, a null text as '' (never NULL), everything else
    // as it is.
    static QVariant bindable(const QVariant &v);

private:
    friend class Transaction;
    friend class SentSelect;
    // Reads in the rows of every statement sent ahead still on the wire.
    void receiveSent();
    // Reads in the rows of the first of them.
    void receiveFirstSent();
    // Reads up to `limit` rows of the first of them (0: every row left) into
    // `into`; true while rows are left. Once its last row is read, or reading
    // failed, it leaves the queue.
    bool readFirstSent(int limit, RowStore &into);
    // Gives up the statements sent ahead: the connection closes under them.
    void dropSent();
    QSqlQuery execOnce(const QString &statement, const QVariantList &values);
    QSqlQuery selectOnce(const QString &statement, const QVariantList &values);
    // Outside a transaction, opens a dropped connection again; throws DbError
    // when the server cannot be reached (the next statement tries again).
    void reopenIfDropped();

    QString m_name;
    Params m_params;
    QString m_lastError;
    int m_lastErrorCode = 0;
    int m_depth = 0;
    quint64 m_serial = 0;
    bool m_rollbackOnly = false;
    bool m_dropped = false;   // a statement found the connection gone
    int m_held = 0;           // reads stopped half way (Held)
    std::deque<std::shared_ptr<SentSelect>> m_sent;   // sent ahead, their rows still on the wire, in order
};

} // namespace kit
