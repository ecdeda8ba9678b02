// A scores server that takes the connection and never answers: the game is never held up, the
// answer is a failure within the request timeout, quitting does not wait for it, and the worker
// thread ends once there is nothing to send.

#include "app/headless_session.hpp"
#include "backends/curl/curl_transport.hpp"
#include "backends/local/local_game_services.hpp"
#include "backends/remote/remote_game_services.hpp"
#include "platform/services/log.hpp"
#include "platform/services/main_queue.hpp"

#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <optional>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace klipso {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Listens on a loopback port and never accepts: the system completes the handshake, nobody reads.
class SilentListener {
public:
    SilentListener() : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof a;
        bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(fd_, 8);
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &length);
        port_ = ntohs(a.sin_port);
    }
    ~SilentListener() { close(fd_); }
    int port() const { return port_; }

private:
    int fd_;
    int port_ = 0;
};

LocalBoardsSettings likes_board() {
    LocalBoardsSettings s;
    s.boards = {{"klipso.likes", "Likes"}};
    return s;
}

// The threads of this process, as the system counts them.
int threads() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("Threads:")) return std::stoi(line.substr(8));
    return -1;
}

bool logged_starting(const Log& log, std::string_view start) {
    for (const LogLine& line : log.recent())
        if (line.text.starts_with(start)) return true;
    return false;
}

struct Rig {
    TempFolder folder;
    SilentListener listener;
    MainThreadQueue queue;
    Log log;
    LocalGameServices local{folder.path() / "boards.sqlite3", queue, likes_board()};
    std::optional<RemoteGameServices> remote;
    Rig() {
        RemoteBoardsSettings s;
        s.url = "http://127.0.0.1:" + std::to_string(listener.port());
        s.token_file = folder.path() / "scores-token.json";
        remote.emplace(std::move(s), std::make_unique<CurlTransport>(), queue, log, local);
    }
};

TEST(SilentScoresServer, SignInFailsWithinTheTimeoutWithoutHoldingAFrame) {
    Rig rig;
    const int threads_before = threads();
    std::optional<bool> signed_in;
    const auto asked = Clock::now();
    rig.remote->authenticate([&](bool ok) { signed_in = ok; });
    EXPECT_LT(Clock::now() - asked, 100ms); // the asking frame goes on at once
    EXPECT_FALSE(rig.remote->idle());
    while (!signed_in && Clock::now() - asked < 15s) {
        const auto frame = Clock::now();
        rig.queue.drain();
        EXPECT_LT(Clock::now() - frame, 100ms);
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_TRUE(signed_in.has_value());
    EXPECT_FALSE(*signed_in);
    EXPECT_GT(Clock::now() - asked, 4s); // it did wait for the server, up to the timeout
    EXPECT_TRUE(rig.remote->idle());
    EXPECT_TRUE(logged_starting(rig.log, "The scores server cannot be reached: "));
    // With nothing left to send, the worker thread has ended (or is just ending).
    for (int i = 0; i < 100 && threads() > threads_before; ++i)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(threads(), threads_before);
}

TEST(SilentScoresServer, QuittingCutsTheRequestInProgressShort) {
    Rig rig;
    bool answered = false;
    rig.remote->report_score(5, "klipso.likes", [&](bool) { answered = true; });
    std::this_thread::sleep_for(200ms);
    const auto quitting = Clock::now();
    rig.remote.reset();
    EXPECT_LT(Clock::now() - quitting, 3s);
    rig.queue.drain();
    EXPECT_FALSE(answered); // nobody is left to tell
    // The score is kept on this computer all the same.
    const auto kept = rig.local.summaries();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept.front().best, 5);
}

} // namespace
} // namespace klipso
