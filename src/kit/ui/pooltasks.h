#pragma once
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>

namespace kit {

// Work handed to the program's thread pool, and the one place it is joined.
// The rules (docs/source.md, "Threads"): a task reads only what was made
// before it was started and is not written until it is joined (rows held,
// an immutable snapshot of a font's width tables), and writes only what it
// was given for its own result; join() (or the destructor) returns once every
// task has ended, and only then are their results read.
// The hand-over and the join go through a std::mutex, so that each task sees
// what was written before it started, and the joiner what the task wrote.
class PoolTasks {
public:
    PoolTasks() = default;
    PoolTasks(const PoolTasks &) = delete;
    PoolTasks &operator=(const PoolTasks &) = delete;
    // Nothing a task reads goes while it still runs.
    ~PoolTasks() { wait(); }

    // `task` on a thread of the pool, or here at once when none is free.
    void start(std::function<void()> task);
    // Returns once every task started has ended; throws what the first failing task threw.
    void join();
    int running() const;

private:
    void ran(std::exception_ptr failed);
    void wait();
    mutable std::mutex m_mutex;
    std::condition_variable m_ended;
    int m_running = 0;
    std::exception_ptr m_failed;
};

} // namespace kit
