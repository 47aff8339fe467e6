#pragma once
#include <QString>
#include <stdexcept>

namespace kit {

// A database or dataset error. what() carries the server's text so a form can
// show it as it stands; the transaction that was open rolls back on unwinding.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString &message, const QString &statement = {})
        : std::runtime_error(message.toStdString()), m_message(message), m_statement(statement) {}
    QString message() const { return m_message; }
    // The statement text with its placeholders (never the bound values).
    QString statement() const { return m_statement; }

private:
    QString m_message;
    QString m_statement;
};

} // namespace kit
