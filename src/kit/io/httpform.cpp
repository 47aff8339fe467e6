#include "kit/io/httpform.h"

#include "kit/io/curlsupport.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <optional>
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
    bool timedOut = false;
};

// The exchange itself: a POST of `body`, or a GET where there is none
// (following redirects, never from https to plain http); runs on any thread
// and throws nothing.
Outcome perform(const QByteArray &url, const std::optional<QByteArray> &body, long timeoutMs)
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
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    if (body) {
        append(headers, "Expect:");   // the body goes at once, never after a 100-continue wait
        curl_easy_setopt(c, CURLOPT_POST, 1L);
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, long(body->size()));
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, body->constData());
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    } else {
        curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
        curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, url.startsWith("https:") ? "https" : "http,https");
    }
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, std::min(timeoutMs, 10000L));
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &out.reply.body);
    const CURLcode rc = curl_easy_perform(c);
    if (rc != CURLE_OK) {
        out.error = error[0] ? QString::fromUtf8(error) : QString::fromUtf8(curl_easy_strerror(rc));
        out.timedOut = rc == CURLE_OPERATION_TIMEDOUT;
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

namespace {

// Runs the exchange; on the program's main thread, on a thread of its own
// while this one keeps painting (and answers a server living in the same
// process, as tests have). The worker touches no Qt object: it sets a flag
// the loop looks at, a hand-over scripts/sanitize.sh thread sees (an event
// posted from the worker would be handed over behind Qt's own lock).
Outcome exchange(const QByteArray &url, const std::optional<QByteArray> &body, long timeoutMs)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) return perform(url, body, timeoutMs);
    Outcome outcome;
    std::atomic<bool> done = false;
    QEventLoop loop;
    std::thread worker([&] {
        outcome = perform(url, body, timeoutMs);
        done.store(true, std::memory_order_release);
    });
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (done.load(std::memory_order_acquire)) loop.quit();
    });
    look.start(10);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    return outcome;
}

} // namespace

HttpReply HttpForm::post(const QString &url, const Fields &fields, int timeoutSeconds)
{
    const QByteArray target = url.trimmed().toUtf8();
    if (target.isEmpty()) throw HttpError(QStringLiteral("Adres tanımlı değil."));
    const long timeout = timeoutSeconds > 0 ? timeoutSeconds : 20;
    const Outcome outcome = exchange(target, encode(fields), timeout * 1000);
    if (!outcome.error.isEmpty()) throw HttpError(outcome.error);
    return outcome.reply;
}

HttpReply HttpForm::get(const QString &url, int timeoutMs, bool *timedOut)
{
    const QByteArray target = url.trimmed().toUtf8();
    if (target.isEmpty()) throw HttpError(QStringLiteral("Adres tanımlı değil."));
    const Outcome outcome = exchange(target, std::nullopt, timeoutMs > 0 ? timeoutMs : 20000);
    if (timedOut) *timedOut = outcome.timedOut;
    if (!outcome.error.isEmpty()) throw HttpError(outcome.error);
    return outcome.reply;
}

} // namespace kit
