#include "kit/text/quoted.h"

namespace kit {

QString cutText(const QString &text, int length)
{
    if (text.size() <= length) return text;
    qsizetype end = std::max(length, 0);
    if (end > 0 && text.at(end - 1).isHighSurrogate()) --end;
    return text.left(end) + QChar(0x2026);
}

} // namespace kit
