/*
 * Reads and writes yes/no switches kept as text; the readers trim blanks first, and other texts,
 * an empty one included, are neither true nor false to them.
 */
#include "kit/text/switches.h"

namespace kit {

bool isTrueText(const QString &s)
{
    const QString t = s.trimmed();
    return t == u"1" || t.compare(u"true", Qt::CaseInsensitive) == 0;
}

bool isFalseText(const QString &s)
{
    return s.trimmed().compare(u"false", Qt::CaseInsensitive) == 0;
}

QString trueFalseText(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

bool isXText(const QString &s)
{
    const QString t = s.trimmed();
    return t == u"X" || t == u"x";
}

QString xText(bool b) { return b ? QStringLiteral("X") : QString(); }

} // namespace kit
