#include "kit/ui/pooltasks.h"

#include <algorithm>
#include <deque>
#include <thread>
#include <utility>
#include <vector>

namespace kit {

namespace {

// The program's pool: at most one thread a processor, each started when first needed and kept
// for the next task. Its own, not Qt's: Qt's pool hands a task over and takes its threads back
// under locks inside Qt, which ThreadSanitizer cannot see (Qt is not built with it), so its own
// lists and pages would look raced on; every hand-over here goes through a std::mutex it sees.
class Pool {
public:
    static Pool &instance()
    {
        static Pool pool;
        return pool;
    }

    // Hands `task` to a thread that is free; false, with the task left as it was, when none is.
    bool tryStart(std::function<void()> &task)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_free == 0) {
            if (int(m_threads.size()) >= m_most) return false;
            m_threads.emplace_back([this] { serve(); });
            ++m_free;
        }
        --m_free;
        m_waiting.push_back(std::move(task));
        m_wake.notify_one();
        return true;
    }

    ~Pool()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_closing = true;
        }
        m_wake.notify_all();
        for (std::thread &t : m_threads) t.join();
    }

private:
    Pool() = default;

    void serve()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_closing || !m_waiting.empty(); });
            if (m_waiting.empty()) return;
            std::function<void()> task = std::move(m_waiting.front());
            m_waiting.pop_front();
            lock.unlock();
            task();
            task = nullptr;
            lock.lock();
            ++m_free;
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_waiting;
    std::vector<std::thread> m_threads;
    // Threads started and not given a task.
    int m_free = 0;
    const int m_most = std::max(1, int(std::thread::hardware_concurrency()));
    bool m_closing = false;
};

} // namespace

void PoolTasks::start(std::function<void()> task)
{
    // Everything written before this call is the task's to read: the pool's mutex orders it.
    std::function<void()> run = [this, task = std::move(task)]() mutable {
        std::exception_ptr failed;
        try {
            task();
        } catch (...) {
            failed = std::current_exception();
        }
        // What the task holds goes before it is joined, not after.
        task = nullptr;
        ran(failed);
    };
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_running;
    }
    if (Pool::instance().tryStart(run)) return;
    // No thread free: run here, as a thread would.
    run();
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
