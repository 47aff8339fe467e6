#pragma once

namespace kit {

// What becomes of the input given while the window took none: while the
// window thread waits on the server (kit::Busy: a list read, a save), the
// window system holds whatever the user gives, and would hand it over once
// the wait ends, to act on the window as it stands then. The rule lives here,
// for every window, every command and every way of giving it (buttons,
// function keys and other shortcuts, context menus, Enter in a search box, a
// grid's own keys and clicks):
//
// - Where a list of a window on screen was read during the wait (a grid says
//   so: letGoWhatIsGivenMeanwhile), the input given meanwhile acts on
//   nothing. It was given on the list as the user saw it, whose rows have
//   since moved (a sorted list is read in another order; the rows under the
//   pointer are others), and a first screen drawn during the read does not
//   help: what was given before it appeared cannot be told from what came
//   after without a clock. So when the wait ends, the gate, still closed,
//   takes in what the window system holds (QGuiApplication::sync(), to the
//   last event it sent) and lets every key, click, wheel turn, context menu
//   and shortcut of it go; a button held down before the wait is let up.
//   Then it opens: what comes after acts, on the list as drawn, with the
//   user's row kept where the list still has it (Dataset::setKeepsCurrentRow).
// - Otherwise (a save; a list's rest read behind the rows drawn) the input
//   acts as given.
//
// The busy cursor shows for every such wait.
namespace inputgate {

// Sets the waits' hooks (once; the application and every grid call it).
void install();

// Told by a grid of a window on screen whose list was read during the wait.
void letGoWhatIsGivenMeanwhile();

// Whether the gate is letting go the input given during a wait.
bool isLettingGo();

} // namespace inputgate
} // namespace kit
