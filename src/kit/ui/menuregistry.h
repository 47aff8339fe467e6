#pragma once
#include <QString>
#include <functional>

// Openers of the forms the main menu reaches, by the menu item's caption.
// Each subsystem registers the openers of its forms at start-up; a menu item
// with no opener is shown disabled, never a crash.
namespace kit {

using Opener = std::function<void()>;

void registerOpener(const QString &caption, Opener opener);
Opener opener(const QString &caption);
bool hasOpener(const QString &caption);
// Runs the opener of a caption; false when none is registered.
bool runOpener(const QString &caption);

} // namespace kit
