#include "kit/ui/mainwindow.h"

#include <QPointer>
#include <QScreen>
#include <QWidget>

namespace kit {

namespace {
QPointer<QWidget> g_mainWindow;
}

void setMainWindow(QWidget *w) { g_mainWindow = w; }
QWidget *mainWindow() { return g_mainWindow.data(); }

void centreOnMainWindow(QWidget *w)
{
    QWidget *over = mainWindow();
    if (over && !over->isVisible()) over = nullptr;
    const QRect area = over ? over->frameGeometry()
                            : (w->screen() ? w->screen()->availableGeometry() : QRect(0, 0, 800, 600));
    w->move(area.center() - w->rect().center());
}

} // namespace kit
