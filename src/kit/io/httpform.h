#pragma once
// A form-encoded HTTP POST (libcurl): ordered name=value pairs, each escaped
// by curl, sent as application/x-www-form-urlencoded; and a plain GET. The whole exchange is
// bounded by a timeout; a failure to reach the server or read its reply is an
// HttpError with curl's text. Any status the server answers with is a reply:
// the caller judges it.
#include <QByteArray>
#include <QList>
#include <QString>
#include <stdexcept>
#include <utility>

namespace kit {

class HttpError : public std::runtime_error {
public:
    explicit HttpError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

struct HttpReply {
    int status = 0;
    QByteArray body;
    bool isSuccess() const { return status >= 200 && status < 300; }
};

class HttpForm {
public:
    using Fields = QList<std::pair<QString, QString>>;

    // The body as sent: "name=value&name=value", UTF-8, escaped by curl.
    static QByteArray encode(const Fields &fields);

    // Posts the fields to `url` and waits for the reply, at most
    // `timeoutSeconds` in all. On the program's main thread the event loop
    // keeps running meanwhile without user input: windows repaint, nothing
    // can be clicked or typed, but timers and the window system's requests
    // (a close) are served, so a window that waits must refuse to close
    // meanwhile. Throws HttpError.
    static HttpReply post(const QString &url, const Fields &fields, int timeoutSeconds = 20);
    // Gets `url` as post does, following redirects but never from https to
    // plain http, at most `timeoutMs` in all; `timedOut` tells a failure
    // that was the time running out.
    static HttpReply get(const QString &url, int timeoutMs, bool *timedOut = nullptr);
};

} // namespace kit
