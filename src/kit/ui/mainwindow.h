#pragma once

class QWidget;

namespace kit {

// The program's main window, as the shell announces it when it makes it (and
// withdraws it when the window goes). Forms take it as the parent of the
// windows they open from the menu; before there is one (and in tests that
// make no main window) it is null, and a window opened then has no parent.
void setMainWindow(QWidget *w);
QWidget *mainWindow();

// Centres `w` (its frame) on the program's main window, now when it is shown
// and each time it is shown; before there is one (at start-up), on the screen.
void centreOnMainWindow(QWidget *w);

} // namespace kit
