/*
 * Shortens text for display and turns exceptions into messages for the user, keeping the program's
 * own wording but wrapping library errors in a Turkish sentence.
 */
#include "kit/text/quoted.h"

#include <cxxabi.h>
#include <cstdlib>
#include <memory>
#include <new>
#include <typeinfo>

namespace kit {

QString cutText(const QString &text, int length)
{
    if (text.size() <= length) return text;
    qsizetype end = std::max(length, 0);
    // Steps back rather than split a surrogate pair. The ellipsis comes on top of length.
    if (end > 0 && text.at(end - 1).isHighSurrogate()) --end;
    return text.left(end) + QChar(0x2026);
}

namespace {

// Whether the standard library threw the exception: its type is named in std.
bool isLibraryException(const std::exception &e)
{
    int status = 0;
    const std::unique_ptr<char, void (*)(void *)> name(abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status),
                                                      std::free);
    // A name that cannot be demangled counts as a library type, so its text is wrapped, not shown
    // bare.
    if (status != 0 || !name) return true;
    const QLatin1StringView n(name.get());
    return n.startsWith(QLatin1StringView("std::")) || n.startsWith(QLatin1StringView("__gnu_cxx::"));
}

} // namespace

QString exceptionText(const std::exception &e)
{
    // typeid sees the thrown type, so NumberError passes here although it derives from
    // std::runtime_error.
    if (!isLibraryException(e)) return QString::fromUtf8(e.what());
    const QString detail = quotedValue(QString::fromUtf8(e.what()));
    if (dynamic_cast<const std::bad_alloc *>(&e))
        return QStringLiteral("İşlem için yeterli bellek yok; işlem yapılmadı. (%1)").arg(detail);
    return QStringLiteral("Beklenmeyen bir hata oluştu; işlem tamamlanamadı. (%1)").arg(detail);
}

} // namespace kit
