#pragma once
#include <QString>
#include <functional>
#include <stdexcept>

namespace kit {

// The client library's and server's numbers for a server that cannot be
// reached or went away: refused or timed-out connects (2002, 2003), a host
// that cannot be found (2005), a connection found gone or lost (2006, 2013,
// 2055), killed (1927) or a server going down (1053).
inline bool isServerUnreachable(int code)
{
    switch (code) {
    case 2002: case 2003: case 2005: case 2006: case 2013: case 2055: case 1927: case 1053:
        return true;
    default:
        return false;
    }
}

// What the user reads first when the server cannot be reached; the server's
// own text follows on a line of its own.
inline QString serverUnreachableText()
{
    return QStringLiteral("Veritabanı sunucusuna ulaşılamıyor; işlem yapılamadı ve hiçbir değişiklik kaydedilmedi. "
                          "Sunucu yeniden çalıştığında işleme devam edebilirsiniz.");
}

// A database or dataset error. what() carries the server's text so a form can
// show it as it stands (in Turkish first when the server cannot be reached);
// the transaction that was open rolls back on unwinding.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString &message, const QString &statement = {}, int code = 0)
        : std::runtime_error(shown(message, code).toStdString()), m_message(shown(message, code)),
          m_statement(statement), m_code(code) {}
    QString message() const { return m_message; }
    // The statement text with its placeholders (never the bound values).
    QString statement() const { return m_statement; }
    // The server's or client library's error number (1213 for a deadlock,
    // 2006 for a dropped connection), 0 for an error of our own.
    int code() const { return m_code; }

private:
    static QString shown(const QString &message, int code)
    {
        if (!isServerUnreachable(code) || message.startsWith(serverUnreachableText())) return message;
        return serverUnreachableText() + QLatin1Char('\n') + message;
    }
    QString m_message;
    QString m_statement;
    int m_code = 0;
};

// A value one field refuses (text longer than its column, a number its
// column cannot hold, a number left empty where one is needed). The message
// names the field by its stored name; a window that shows the field under
// another name (a grid column's caption) words it again with that name.
class FieldRefusal : public DbError {
public:
    using Wording = std::function<QString(const QString &name)>;
    FieldRefusal(const QString &field, Wording wording)
        : DbError(wording(field)), m_field(field), m_wording(std::move(wording)) {}
    QString field() const { return m_field; }
    // The message naming the field `name`.
    QString messageNaming(const QString &name) const { return m_wording(name); }

private:
    QString m_field;
    Wording m_wording;
};

} // namespace kit
