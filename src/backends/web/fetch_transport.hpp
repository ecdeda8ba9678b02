#pragma once
// A page's way to the scores server: the browser's fetch, to the page's own origin only (the
// site serves the page and the server's routes side by side, so no other origin is ever sent a
// token and the server needs no cross-origin rules). Answers arrive between frames, on the
// page's one thread.
// Implements: ScoresTransport (refusal, start, send, stop).

#include "backends/remote/scores_transport.hpp"

namespace klipso::web {

class FetchTransport final : public ScoresTransport {
public:
    FetchTransport() = default;
    ~FetchTransport() override { stop(); }
    FetchTransport(const FetchTransport&) = delete;
    FetchTransport& operator=(const FetchTransport&) = delete;

    // A server of another origin, or not over http(s), is refused.
    std::string refusal(const std::string& url) const override;
    void start(std::function<void()> work) override { work(); }
    void send(ScoresRequest request, Answered answered) override;
    // Answers still on their way are dropped when they come.
    void stop() override;
};

} // namespace klipso::web
