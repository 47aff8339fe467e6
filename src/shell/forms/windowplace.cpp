/*
 * Finds the first visible top-level QMainWindow and centres a widget over its frame.
 */
#include "shell/forms/windowplace.h"

#include <QApplication>
#include <QMainWindow>
#include <QScreen>
#include <QWidget>

namespace shell {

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
    // A 400x300 widget in the 800x600 fallback: (399,299) minus (199,149) moves it to (200,150).
    w->move(area.center() - w->rect().center());
}

} // namespace shell
