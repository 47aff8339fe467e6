#pragma once
#include <QString>
#include <stdexcept>

namespace kit {

// A database or dataset error. what() carries the server's text so a form can
// show it as it stands; the transaction that was open rolls back on unwinding.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString &message, const QString &statement = {}, int code = 0)
        : std::runtime_error(message.toStdString()), m_message(message), m_statement(statement), m_code(code) {}
    QString message() const { return m_message; }
    // The statement text with its placeholders (never the bound values).
    QString statement() const { return m_statement; }
    // The server's or client library's error number (1213 for a deadlock,
    // 2006 for a dropped connection), 0 for an error of our own.
    int code() const { return m_code; }

private:
    QString m_message;
    QString m_statement;
    int m_code = 0;
};

} // namespace kit
