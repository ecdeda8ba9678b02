#pragma once
// How requests reach the scores server: libcurl on a worker thread on the desktop, the browser's
// fetch in a page. The conversation itself (routes, JSON, the token) is the same for both and
// lives in remote_game_services.cpp; a transport only carries one request and its answer.

#include <functional>
#include <string>

namespace klipso {

struct ScoresRequest {
    std::string method; // "GET", "POST", "PUT"
    std::string url;    // the server's address followed by the route
    std::string body;   // JSON, sent unless the method is GET
    std::string token;  // sent as the bearer of Authorization when not empty; never logged
};

struct ScoresAnswer {
    bool reached = false; // an HTTP answer came back
    long status = 0;
    std::string body;
    std::string problem; // why not reached
};

// Answers of the server are small; anything larger is not our server.
inline constexpr std::size_t kLargestScoresAnswer = 256 * 1024;
// A frame never waits for these, and a player pressing a board must not wait long.
inline constexpr long kScoresConnectTimeoutMs = 2000;
inline constexpr long kScoresRequestTimeoutMs = 5000;

class ScoresTransport {
public:
    using Answered = std::function<void(ScoresAnswer)>;
    virtual ~ScoresTransport() = default;

    // Why the server at `url` cannot be used from here, or empty when it can.
    virtual std::string refusal(const std::string& url) const = 0;
    // Runs `work` where requests may be sent (the desktop's worker thread, a page's own thread),
    // one work after another.
    virtual void start(std::function<void()> work) = 0;
    // Sends `request` from within a work. `answered` is called once: before send returns, or
    // later on the same thread; never after stop().
    virtual void send(ScoresRequest request, Answered answered) = 0;
    // Cuts requests in progress short and waits for the work that runs; no answer comes after.
    virtual void stop() = 0;
};

} // namespace klipso
