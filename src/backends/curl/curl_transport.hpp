#pragma once
// The desktop's way to the scores server: libcurl on a worker thread that starts when there is
// a request to make and ends when none is left. Its one handle keeps the connection open between
// requests. Plain http goes only to loopback and private addresses, checked once the name is
// resolved and before a byte is sent; https certificates are checked.
// Implements: ScoresTransport (refusal, start, send, stop).

#include "backends/remote/scores_transport.hpp"

#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace klipso {

// Where plain http may go: loopback and private networks (the address as text, IPv4 or IPv6).
bool is_private_address(const std::string& address);

// Why `url` may not be used, or empty when it may (before any name is resolved).
std::string url_refusal(const std::string& url);

class CurlTransport final : public ScoresTransport {
public:
    CurlTransport();
    ~CurlTransport() override;
    CurlTransport(const CurlTransport&) = delete;
    CurlTransport& operator=(const CurlTransport&) = delete;

    std::string refusal(const std::string& url) const override { return url_refusal(url); }
    void start(std::function<void()> work) override;
    // On the worker: answers before it returns.
    void send(ScoresRequest request, Answered answered) override;
    void stop() override;

private:
    void work_until_done();
    ScoresAnswer perform(const ScoresRequest& request);

    void* curl_ = nullptr; // the worker's alone, made by its first request
    std::mutex mutex_;
    std::deque<std::function<void()>> works_;
    bool working_ = false;
    std::atomic<bool> stopping_{false};
    std::thread worker_;
};

} // namespace klipso
