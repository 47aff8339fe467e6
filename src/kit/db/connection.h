#pragma once
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

namespace kit {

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

    // Opens (or reopens) the connection; false with lastError() on failure.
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

    // Transaction bookkeeping used by kit::Transaction (nesting joins the outer one).
    int transactionDepth() const { return m_depth; }

    // The process's default connection (DataModule1.baglanti1 in the program).
    static Connection *defaultConnection();
    static void setDefaultConnection(Connection *c);

    // Turns a value into what the driver binds: Money as decimal text, an
    // empty date as NULL, everything else as it is.
    static QVariant bindable(const QVariant &v);

private:
    friend class Transaction;
    QString m_name;
    Params m_params;
    QString m_lastError;
    int m_depth = 0;
    bool m_rollbackOnly = false;
};

} // namespace kit
