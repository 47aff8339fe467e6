#include "kit/db/busy.h"

#include <QCoreApplication>
#include <QThread>

#include <exception>

namespace kit {

namespace {
Busy::Hooks &hooks()
{
    static Busy::Hooks h;
    return h;
}
int depth = 0;   // the window thread's alone: reads and saves run there
} // namespace

// Only the window thread's waits keep a window from its input.
static bool onWindowThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

Busy::Busy(Kind kind) : m_kind(kind), m_exceptions(std::uncaught_exceptions()), m_counted(onWindowThread())
{
    if (m_counted && depth++ == 0 && hooks().begins) hooks().begins(kind);
}

Busy::~Busy()
{
    // Counted down first: whatever the hook runs (the input given meanwhile
    // let go) waits on the server afresh.
    if (m_counted && --depth == 0 && hooks().ends) hooks().ends(m_kind, std::uncaught_exceptions() > m_exceptions);
}

void Busy::setHooks(Hooks h) { hooks() = std::move(h); }

bool Busy::isBusy() { return onWindowThread() && depth > 0; }

} // namespace kit
