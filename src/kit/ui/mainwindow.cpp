/*
 * Holds the main window in a QPointer, so mainWindow() turns null by itself once that widget is
 * destroyed.
 */
#include "kit/ui/mainwindow.h"

#include "kit/ui/windowfit.h"

#include <QPointer>
#include <QWidget>

namespace kit {

namespace {
QPointer<QWidget> g_mainWindow;
}

void setMainWindow(QWidget *w) { g_mainWindow = w; }
QWidget *mainWindow() { return g_mainWindow.data(); }

void centreOnMainWindow(QWidget *w) { setCentreOn(w, CentreOn::MainWindow); }

} // namespace kit
