#pragma once
// Answers of outside services may arrive on any thread; they are queued here and run on the
// game's thread at the start of the next frame, so components never see another thread.

#include <functional>
#include <mutex>
#include <vector>

namespace klipso {

class MainThreadQueue {
public:
    void post(std::function<void()> task);
    // Runs what was queued before this call; tasks queued while running wait for the next frame.
    void drain();
    bool empty() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> tasks_;
};

} // namespace klipso
