#include "kit/ui/pooltasks.h"

#include <QRunnable>
#include <QThreadPool>

#include <utility>

namespace kit {

void PoolTasks::start(std::function<void()> task)
{
    // The runnable is made before the lock is taken: the task, locking it
    // first, sees it whole, and everything written before.
    QRunnable *runnable = QRunnable::create([this, task = std::move(task)] {
        { std::lock_guard<std::mutex> handedOver(m_mutex); }
        std::exception_ptr failed;
        try {
            task();
        } catch (...) {
            failed = std::current_exception();
        }
        ran(failed);
    });
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_running;
    }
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
