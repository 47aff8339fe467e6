#include "kit/ui/pooltasks.h"

#include <QRunnable>
#include <QThreadPool>

#include <utility>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

namespace kit {

namespace {

// Qt's pool hands a runnable to its thread under a lock of its own, which
// ThreadSanitizer cannot see (Qt is not built with it): the hand-over is told
// to it here, or everything written before a start would look unordered.
#if defined(__SANITIZE_THREAD__)
char handOver;
void handingOver() { __tsan_release(&handOver); }
void takenOver() { __tsan_acquire(&handOver); }
#else
void handingOver() {}
void takenOver() {}
#endif

} // namespace

void PoolTasks::start(std::function<void()> task)
{
    // Everything written before this call, the runnable included, is the task's to read.
    QRunnable *runnable = QRunnable::create([this, task = std::move(task)]() mutable {
        takenOver();
        std::exception_ptr failed;
        try {
            task();
        } catch (...) {
            failed = std::current_exception();
        }
        // What the task holds goes before it is joined, not after, with the runnable.
        task = nullptr;
        ran(failed);
    });
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_running;
    }
    handingOver();
    if (QThreadPool::globalInstance()->tryStart(runnable)) return;
    // No thread free: run here, as a thread would.
    runnable->run();
    delete runnable;
}

void PoolTasks::ran(std::exception_ptr failed)
{
    // Told while the lock is held: once the joiner has it, this task touches nothing of ours.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (failed && !m_failed) m_failed = failed;
    if (--m_running == 0) m_ended.notify_all();
}

void PoolTasks::wait()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_ended.wait(lock, [this] { return m_running == 0; });
}

void PoolTasks::join()
{
    wait();
    std::exception_ptr failed;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        failed = std::exchange(m_failed, nullptr);
    }
    if (failed) std::rethrow_exception(failed);
}

int PoolTasks::running() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_running;
}

} // namespace kit
