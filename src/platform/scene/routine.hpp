#pragma once
// Timed routines: a component writes a sequence of steps with `co_await WaitSeconds{0.1f}`
// between them. The scene resumes a waiting routine on the first frame at or after its wake time,
// at most once per frame.

#include "platform/compat/coroutine.hpp"

#include <exception>
#include <utility>

namespace klipso {

class Routine {
public:
    struct promise_type {
        const double* now = nullptr; // the scene's game time, set when the routine starts
        double wake_at = 0.0;

        Routine get_return_object() {
            return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    bool done() const { return !handle_ || handle_.done(); }
    // Runs the routine until its next wait; `now` must outlive the routine.
    void start(const double* now) {
        if (!handle_) return;
        handle_.promise().now = now;
        handle_.resume();
    }
    // Game time at which the routine wants to go on.
    double wake_at() const { return handle_ ? handle_.promise().wake_at : 0.0; }
    void resume() {
        if (!done()) handle_.resume();
    }

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_{};
};

struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wake_at = *h.promise().now + static_cast<double>(seconds);
    }
    void await_resume() const noexcept {}
};

} // namespace klipso
