#include "kit/ui/mainwindow.h"

#include <QApplication>
#include <QMainWindow>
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
    QWidget *over = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow *>(top) && top->isVisible()) {
            over = top;
            break;
        }
    const QRect area = over ? over->frameGeometry()
                            : (w->screen() ? w->screen()->availableGeometry() : QRect(0, 0, 800, 600));
    w->move(area.center() - w->rect().center());
}

} // namespace kit
