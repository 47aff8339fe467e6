#include "kit/io/httpform.h"

#include "kit/io/curlsupport.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include <algorithm>
#include <thread>

namespace kit {

namespace {

using namespace curlsupport;

// A reply larger than this is no answer to a form.
constexpr qsizetype MaxReplyBytes = 4 * 1024 * 1024;

size_t collect(char *data, size_t size, size_t count, void *target)
{
    auto *body = static_cast<QByteArray *>(target);
    const size_t n = size * count;
    if (body->size() + qsizetype(n) > MaxReplyBytes) return 0;   // curl stops with a write error
    body->append(data, qsizetype(n));
    return n;
}

struct Outcome {
    HttpReply reply;
    QString error;
};

// The exchange itself; runs on any thread and throws nothing.
Outcome perform(const QByteArray &url, const QByteArray &body, long timeoutSeconds)
{
    Outcome out;
    globalInit();
    Easy curl(curl_easy_init());
    if (!curl) {
        out.error = QStringLiteral("HTTP isteği başlatılamadı.");
        return out;
    }
    CURL *c = curl.get();
    char error[CURL_ERROR_SIZE] = {};
    List headers;
    append(headers, "Expect:");   // the body goes at once, never after a 100-continue wait
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, long(body.size()));
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.constData());
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(c, CURLOPT_TIMEOUT, timeoutSeconds);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, std::min(timeoutSeconds, 10L));
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &out.reply.body);
    const CURLcode rc = curl_easy_perform(c);
    if (rc != CURLE_OK) {
        out.error = error[0] ? QString::fromUtf8(error) : QString::fromUtf8(curl_easy_strerror(rc));
        return out;
    }
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    out.reply.status = int(status);
    return out;
}

} // namespace

QByteArray HttpForm::encode(const Fields &fields)
{
    globalInit();
    Easy curl(curl_easy_init());
    const auto escaped = [&](const QString &text) {
        const QByteArray utf8 = text.toUtf8();
        char *e = curl_easy_escape(curl.get(), utf8.constData(), int(utf8.size()));
        if (!e) throw HttpError(QStringLiteral("Form alanı kodlanamadı."));
        const QByteArray out(e);
        curl_free(e);
        return out;
    };
    QByteArray body;
    for (const auto &[name, value] : fields) {
        if (!body.isEmpty()) body += '&';
        body += escaped(name) + '=' + escaped(value);
    }
    return body;
}

HttpReply HttpForm::post(const QString &url, const Fields &fields, int timeoutSeconds)
{
    const QByteArray target = url.trimmed().toUtf8();
    if (target.isEmpty()) throw HttpError(QStringLiteral("Adres tanımlı değil."));
    const QByteArray body = encode(fields);
    const long timeout = timeoutSeconds > 0 ? timeoutSeconds : 20;

    Outcome outcome;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        outcome = perform(target, body, timeout);
    } else {
        // The exchange on a thread of its own while this one keeps painting
        // (and answers a server living in the same process, as tests have).
        // The worker wakes the loop with a plain Quit event: a queued call
        // of a member would make a slot object on the worker that the loop's
        // thread deletes, ordered only by Qt's own reference count, which
        // scripts/sanitize.sh thread cannot see.
        QEventLoop loop;
        std::thread worker([&] {
            outcome = perform(target, body, timeout);
            QCoreApplication::postEvent(&loop, new QEvent(QEvent::Quit));
        });
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        worker.join();
    }
    if (!outcome.error.isEmpty()) throw HttpError(outcome.error);
    return outcome.reply;
}

} // namespace kit
