#pragma once
// The program after login is ready: the long-lived forms made once under the
// main window, and every subsystem's openers behind the menu's items. The
// program's start-up and the tests that drive the whole program share it, so
// they cannot drift apart.
class TAnaMenu_Frm;

namespace shell {

void assembleProgram(TAnaMenu_Frm *mainWindow);

} // namespace shell
