#pragma once

class QWidget;

namespace shell {

// Moves `w` to the middle of the program's main window; before there is one
// (at start-up), to the middle of the screen.
void centreOnMainWindow(QWidget *w);

} // namespace shell
