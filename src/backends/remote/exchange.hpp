#pragma once
// A conversation with the scores server written as plain steps, each request `co_await`ed. On
// the desktop an answer is there as soon as it is asked for, so an exchange runs straight through
// on the worker thread; in a page the browser answers later and the exchange goes on from there.
// (No symmetric transfer: WebAssembly without tail calls cannot do it. A step that ends at once
// goes on in its caller without a nested resume, so the stack stays as deep as the nesting.)

#include "backends/remote/scores_transport.hpp"
#include "platform/compat/coroutine.hpp"

#include <exception>
#include <optional>
#include <utility>

namespace klipso {

template <class T = void>
class Exchange;

namespace exchange_detail {

struct PromiseBase {
    coro::coroutine_handle<> caller;
    bool caller_waiting = false; // the caller suspended: resume it when this exchange ends
    std::exception_ptr failure;

    coro::suspend_always initial_suspend() noexcept { return {}; }
    struct Ended {
        bool await_ready() noexcept { return false; }
        // The caller may destroy this frame as it goes on: nothing of it is touched after.
        template <class Promise>
        void await_suspend(coro::coroutine_handle<Promise> self) noexcept {
            coro::coroutine_handle<> caller = self.promise().caller;
            if (self.promise().caller_waiting) caller.resume();
        }
        void await_resume() noexcept {}
    };
    Ended final_suspend() noexcept { return {}; }
    void unhandled_exception() { failure = std::current_exception(); }
    void rethrow_failure() const {
        if (failure) std::rethrow_exception(failure);
    }
};

template <class T>
struct Promise : PromiseBase {
    std::optional<T> value;
    Exchange<T> get_return_object();
    void return_value(T v) { value = std::move(v); }
    T result() {
        rethrow_failure();
        return std::move(*value);
    }
};

template <>
struct Promise<void> : PromiseBase {
    Exchange<void> get_return_object();
    void return_void() {}
    void result() const { rethrow_failure(); }
};

} // namespace exchange_detail

// Starts when awaited (or start()ed, for the outermost) and owns its frame.
template <class T>
class [[nodiscard]] Exchange {
public:
    using promise_type = exchange_detail::Promise<T>;
    using Handle = coro::coroutine_handle<promise_type>;

    Exchange() = default;
    explicit Exchange(Handle h) : handle_(h) {}
    Exchange(Exchange&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Exchange& operator=(Exchange&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Exchange(const Exchange&) = delete;
    Exchange& operator=(const Exchange&) = delete;
    ~Exchange() { reset(); }

    bool await_ready() const noexcept { return false; }
    // Runs this exchange up to its first wait; the caller suspends only if it did wait.
    bool await_suspend(coro::coroutine_handle<> caller) {
        handle_.promise().caller = caller;
        handle_.resume();
        if (handle_.done()) return false;
        handle_.promise().caller_waiting = true;
        return true;
    }
    T await_resume() { return handle_.promise().result(); }

    // Runs an exchange nobody awaits up to its first wait for an answer.
    void start() { handle_.resume(); }
    bool done() const { return !handle_ || handle_.done(); }

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_{};
};

namespace exchange_detail {
template <class T>
Exchange<T> Promise<T>::get_return_object() {
    return Exchange<T>(Exchange<T>::Handle::from_promise(*this));
}
inline Exchange<void> Promise<void>::get_return_object() {
    return Exchange<void>(Exchange<void>::Handle::from_promise(*this));
}
} // namespace exchange_detail

// `co_await Sent{transport, request}` gives the answer, whenever the transport has it.
class Sent {
public:
    Sent(ScoresTransport& transport, ScoresRequest request)
        : transport_(transport), request_(std::move(request)) {}

    bool await_ready() const noexcept { return false; }
    bool await_suspend(coro::coroutine_handle<> waiting) {
        waiting_ = waiting;
        state_ = State::Sending;
        transport_.send(std::move(request_), [this](ScoresAnswer answer) {
            answer_ = std::move(answer);
            if (state_ == State::Sending) {
                state_ = State::AnsweredAtOnce;
                return;
            }
            waiting_.resume();
        });
        if (state_ == State::AnsweredAtOnce) return false; // go on without suspending
        state_ = State::Waiting;
        return true;
    }
    ScoresAnswer await_resume() { return std::move(answer_); }

private:
    enum class State { Sending, AnsweredAtOnce, Waiting };
    ScoresTransport& transport_;
    ScoresRequest request_;
    ScoresAnswer answer_;
    coro::coroutine_handle<> waiting_;
    State state_ = State::Sending;
};

} // namespace klipso
