#pragma once

#include <QMargins>

class QWidget;

namespace kit {

// Every window of the program, its frame and title bar included, stands
// within the available area of its screen (the screen less the task bar),
// whichever opener shows it and whatever size its form asked for: a form made
// for a 1280x800 screen would otherwise put its button row under the screen's
// edge once the window manager frames it.
//
// Installed once for the application (every kit window does it): a window
// about to be shown is fitted, and again once its form has done what it does
// on showing; when the window system frames it (shortly after it is shown) it
// is fitted against the frame it really got. A window moved or sized later
// stays as it is put. A maximised or full-screen window is left to the
// window system.
void keepWindowsOnScreen();

// Fits one top-level window now: its size bounded by the available area less
// its frame (never below its minimum size), its frame moved inside the area.
void fitOnScreen(QWidget *window);

// The frame the window system puts around a window: its own once it is
// framed, before that the widest frame of the windows already shown.
QMargins expectedFrame(const QWidget *window);

} // namespace kit
