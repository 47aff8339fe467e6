#include "kit/ui/savenotice.h"

#include <QDialog>
#include <QPointer>
#include <QTimer>

namespace kit {

namespace {
int g_durationMs = 1000;
}

void SaveNotice::setDurationMs(int ms) { g_durationMs = ms < 0 ? 0 : ms; }
int SaveNotice::durationMs() { return g_durationMs; }

void showSaveNotice(QDialog *notice)
{
    if (!notice) return;
    QPointer<QDialog> guard(notice);
    // Timers only fire inside exec()'s event loop, so even a zero duration
    // closes the notice after it has been shown, never before.
    QTimer::singleShot(g_durationMs, notice, [guard] {
        if (guard && guard->isVisible()) guard->close();
    });
    notice->exec();
}

} // namespace kit
