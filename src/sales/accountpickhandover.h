#pragma once
// Where the account picker sends the account the user chose: one function
// per caller code (the picker's islemdurum), registered by the form that
// opens the picker with that code, and the picker itself, reached through
// an opener its own unit sets. Neither side includes the other.
//
// Kept here until the picker's unit offers this registration point; the
// sales invoice registers its "SFATURA" with one call of registerHandOver.
#include <QString>
#include <functional>

namespace kit {
class Dataset;
}

namespace accountpick {

// `chosen` is the picker's list standing on the chosen hesapkart row.
using HandOver = std::function<void(kit::Dataset &chosen)>;

void registerHandOver(const QString &mode, HandOver handOver);
// Empty for a code nobody registered.
HandOver handOver(const QString &mode);

// Shows the picker modally for a caller code; set by the picker's unit.
using Opener = std::function<void(const QString &mode)>;
void setOpener(Opener opener);
// False when no picker is there to open.
bool open(const QString &mode);

} // namespace accountpick
