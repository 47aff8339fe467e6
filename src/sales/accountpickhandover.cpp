/*
 * Keeps the registered functions in statics made on first use, so another unit may register while
 * its own statics are being built.
 */
#include "sales/accountpickhandover.h"

#include <QHash>

namespace accountpick {

namespace {

QHash<QString, HandOver> &handOvers()
{
    static QHash<QString, HandOver> h;
    return h;
}

Opener &theOpener()
{
    static Opener o;
    return o;
}

} // namespace

void registerHandOver(const QString &mode, HandOver h) { handOvers()[mode] = std::move(h); }

HandOver handOver(const QString &mode) { return handOvers().value(mode); }

void setOpener(Opener opener) { theOpener() = std::move(opener); }

bool open(const QString &mode)
{
    // A copy, so a setOpener during the call can't destroy the running function.
    const Opener o = theOpener();
    if (!o) return false;
    o(mode);
    return true;
}

} // namespace accountpick
