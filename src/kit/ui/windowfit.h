#pragma once

#include <QMargins>

class QWidget;

namespace kit {

// Every window of the program opens where it belongs and stands within the
// available area of its screen (the screen less the task bar), its frame and
// title bar included, whichever opener shows it and whatever size its form
// asked for: a form made for a 1280x800 screen would otherwise put its button
// row under the screen's edge once the window manager frames it.
//
// Installed once for the application (every kit window does it). A window
// about to be shown is capped to the area; once its form has done what it
// does on showing, and before the window system maps it:
//  - a window the program put somewhere itself (moved before or while it
//    showed) stays there, only brought inside the area;
//  - any other is centred (its frame, title bar included): over the window
//    that opened it (its parent's window), on the screen when it has none or
//    when setCentreOn() says so. Dialogs and message boxes alike. Shown
//    again, the window is centred again.
// While the window system frames it (shortly after it is shown) and while its
// form settles its size, it is placed once more against the frame it really
// got. A window moved or sized later stays as it is put. A maximised,
// full-screen or minimised window (the main window, the lists and documents
// that open maximised) is left to the window system.
void keepWindowsOnScreen();

// Where a window that centres is centred, each time it is shown.
enum class CentreOn {
    Opener,      // the window that opened it (its parent's window); the screen when none
    Screen,      // its screen's available area
    MainWindow,  // the program's main window; the screen before there is one
};
// Sets where `window` is centred; shown already, it is centred there now.
void setCentreOn(QWidget *window, CentreOn where);

// Fits one top-level window now: its size bounded by the available area less
// its frame (never below its minimum size), its frame moved inside the area.
void fitOnScreen(QWidget *window);

// The frame the window system puts around a window: its own once it is
// framed; before that none for a window without a frame, else the frame of
// the latest window framed, else the widest frame of the windows shown.
QMargins expectedFrame(const QWidget *window);

} // namespace kit
