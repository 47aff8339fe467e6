// Preloaded into the tests that scripts/sanitize.sh thread runs.
// Qt's raster painting and image conversion cut a large fill into slices, hand each to Qt's
// global thread pool (QThreadPool::start with a function) and wait for them on a QSemaphore. Qt
// is not built with ThreadSanitizer, so that hand-over and its semaphore are invisible to it, and
// every such paint is reported as a race inside Qt: a task Qt made on the GUI thread and freed on
// the pool's, with no frame of ours. This tree hands nothing to Qt's pool (its own tasks run on
// kit::PoolTasks's threads). Here each task given to Qt's pool runs at once, on the thread that
// gives it, before start returns; the waiting code then finds every slice done. Nothing is
// suppressed: Qt's slices run on the GUI thread, where ThreadSanitizer sees them in order.
#include <functional>

class QThreadPool;

// void QThreadPool::start(std::function<void()> functionToRun, int priority): the function is
// passed by address, made and destroyed by the caller.
extern "C" __attribute__((visibility("default"))) void
inlinePoolStart(QThreadPool *, std::function<void()> *task, int) __asm__("_ZN11QThreadPool5startESt8functionIFvvEEi");

void inlinePoolStart(QThreadPool *, std::function<void()> *task, int)
{
    (*task)();
}
