/*
 * Collects tasks under a mutex and runs them in posting order on the thread that calls `drain`.
 */
#include "platform/services/main_queue.hpp"

namespace klipso {

void MainThreadQueue::post(std::function<void()> task) {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
}

void MainThreadQueue::drain() {
    std::vector<std::function<void()>> now;
    {
        std::lock_guard lock(mutex_);
        // Taking the whole list lets the tasks run without the lock, so a task may itself call
        // `post` without deadlock.
        now.swap(tasks_);
    }
    for (auto& task : now) task();
}

bool MainThreadQueue::empty() const {
    std::lock_guard lock(mutex_);
    return tasks_.empty();
}

} // namespace klipso
