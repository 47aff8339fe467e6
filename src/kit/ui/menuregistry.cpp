/*
 * Maps captions to openers; storing and looking up both simplify the caption, so "Cash  List "
 * finds "Cash List".
 */
#include "kit/ui/menuregistry.h"

#include <QHash>

namespace kit {

static QHash<QString, Opener> &openers()
{
    // Made on first use, so registering during static initialisation works too.
    static QHash<QString, Opener> map;
    return map;
}

static QString key(const QString &caption) { return caption.simplified(); }

// Registering a caption again replaces its opener.
void registerOpener(const QString &caption, Opener o) { openers().insert(key(caption), std::move(o)); }
Opener opener(const QString &caption) { return openers().value(key(caption)); }
bool hasOpener(const QString &caption) { return bool(openers().value(key(caption))); }

bool runOpener(const QString &caption)
{
    const Opener o = opener(caption);
    if (!o) return false;
    o();
    return true;
}

} // namespace kit
