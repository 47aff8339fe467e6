/*
 * Judges a text by its first character alone: "-5" becomes "'-5", while "5-3" stays unchanged.
 */
#include "kit/io/celltext.h"

namespace kit {

QString inertCellText(const QString &text)
{
    if (text.isEmpty()) return text;
    switch (text.front().unicode()) {
    case u'=':
    case u'+':
    case u'-':
    case u'@':
    case u'\t':
    case u'\r': return u'\'' + text;
    default: return text;
    }
}

} // namespace kit
