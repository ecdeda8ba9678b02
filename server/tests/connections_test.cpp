// How klipso-scores meets its connections: requests that share a kept-alive connection or a
// Redis connection each get their own answer, whole and in order.

#include "scores_api.hpp"

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace klipso::scores::testing {
namespace {

using namespace std::chrono_literals;

// A client speaking HTTP by hand, to send what httplib's client never does.
class RawConnection {
public:
    // The result of connect is kept for connected() because gtest's fatal assertions cannot be
    // used in a constructor. Tests assert it before they send.
    explicit RawConnection(int port) : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawConnection() { close(fd_); }
    // A copy would close the same descriptor a second time.
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return connected_; }

    void send_text(const std::string& text) const {
        // MSG_NOSIGNAL turns a write to a closed peer into an error here instead of a SIGPIPE that
        // ends the test process. A failed assertion leaves send_text, not the test that called it.
        ASSERT_EQ(::send(fd_, text.data(), text.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(text.size()));
    }

    // What arrived until `times` copies of `mark` are in, the peer closed or 5 s passed.
    std::string read_until(const std::string& mark, int times = 1) {
        const auto until = std::chrono::steady_clock::now() + 5s;
        // in_ keeps everything since the connection opened, so a mark that is already in ends the
        // loop without touching the socket, and `times` counts from the first byte received, not
        // from this call.
        while (count(mark) < times && std::chrono::steady_clock::now() < until) {
            pollfd p{fd_, POLLIN, 0};
            // Waiting in slices of 100 ms lets the loop look at its deadline even when nothing
            // arrives.
            if (poll(&p, 1, 100) <= 0) continue;
            char buffer[4096];
            const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            in_.append(buffer, static_cast<std::size_t>(n));
        }
        return in_;
    }

    int count(const std::string& mark) const {
        int n = 0;
        // The search resumes one character after the last match, so overlapping marks count too:
        // "aa" is found twice in "aaa".
        for (auto at = in_.find(mark); at != std::string::npos; at = in_.find(mark, at + 1))
            ++n;
        return n;
    }

private:
    int fd_;
    bool connected_ = false;
    std::string in_;
};

TEST_F(ScoresApi, RequestsSentTogetherOnOneConnectionAreEachAnswered) {
    RawConnection c(server_->port());
    ASSERT_TRUE(c.connected());
    const std::string health = "GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    const std::string unknown = "GET /v1/nothing HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    // All three requests leave in one send, before any answer is read, so the server may find the
    // next request in the bytes it read with the last one.
    c.send_text(health + unknown + health);
    const std::string answers = c.read_until("HTTP/1.1 ", 3);
    EXPECT_EQ(c.count("HTTP/1.1 200"), 2) << answers;
    EXPECT_EQ(c.count("HTTP/1.1 404"), 1) << answers;
    // Compares first occurrences: the 404 must not come ahead of both 200s.
    EXPECT_LT(answers.find("HTTP/1.1 200"), answers.find("HTTP/1.1 404")) << answers;
}

TEST_F(ScoresApi, AClientThatWaitsForContinueGetsItBeforeSendingTheBody) {
    RawConnection c(server_->port());
    ASSERT_TRUE(c.connected());
    const std::string body = R"({"name": "Ala"})";
    // Headers go alone, announcing the 15 bytes of the body. The server has to react to them while
    // the body is still held back.
    c.send_text("POST /v1/players HTTP/1.1\r\nHost: 127.0.0.1\r\nExpect: 100-continue\r\n"
                "Content-Type: application/json\r\nContent-Length: " +
                std::to_string(body.size()) + "\r\n\r\n");
    // rfind with position 0 matches at the start only, so a final status sent in place of the 100
    // fails here.
    EXPECT_EQ(c.read_until("\r\n\r\n").rfind("HTTP/1.1 100", 0), 0u) << c.read_until("");
    c.send_text(body);
    EXPECT_NE(c.read_until("HTTP/1.1 201").find("HTTP/1.1 201"), std::string::npos)
        << c.read_until("");
}

TEST_F(ScoresApi, ManyPlayersPostingAtOnceEachGetTheirOwnAnswer) {
    // 24 registrations and 15 posts a player stay below the 1000 that start_server passes for both
    // limits.
    constexpr int kPlayers = 24;
    constexpr int kPosts = 15;
    std::vector<Registered> players;
    for (int i = 0; i < kPlayers; ++i)
        players.push_back(register_player("Gracz " + std::to_string(i)));

    // Scores no two players share, so an answer meant for another is seen at once.
    const auto score_of = [](int player, int post) { return player * 1000 + post; };
    // One slot per thread, and the vector is not resized while they run, so the threads need no
    // lock.
    std::vector<std::string> wrong(kPlayers);
    std::vector<std::thread> posting;
    for (int i = 0; i < kPlayers; ++i)
        posting.emplace_back([&, i] {
            auto c = client();
            // Stops at the first wrong answer, which keeps that one in the slot.
            for (int k = 1; k <= kPosts && wrong[i].empty(); ++k) {
                const auto r =
                    c.Post("/v1/boards/" + kLevel + "/scores", bearer(players[i].token),
                           nlohmann::json{{"score", score_of(i, k)}}.dump(), "application/json");
                const auto body = body_of(r);
                // A player's scores rise with each post (player 3 sends 3001, 3002 and so on), so
                // the best must be the one just sent. The status test has to come first: value()
                // throws on JSON that is not an object, such as the null body_of gives when there
                // was no answer.
                if (status_of(r) != 200 || body.value("best", -1) != score_of(i, k))
                    wrong[i] = "post " + std::to_string(k) + ": " +
                               (r ? r->body : "no answer: " + httplib::to_string(r.error()));
            }
        });
    // The slots may be read only after the joins.
    for (auto& t : posting)
        t.join();
    for (int i = 0; i < kPlayers; ++i)
        EXPECT_EQ(wrong[i], "") << "player " << i;

    const auto top = board(kLevel, "?top=" + std::to_string(kPlayers));
    ASSERT_EQ(top["top"].size(), static_cast<std::size_t>(kPlayers));
    for (int rank = 0; rank < kPlayers; ++rank) {
        // The highest index has the highest scores: rank 0 is player 23 with 23015, rank 23 is
        // player 0 with 15.
        const int i = kPlayers - 1 - rank;
        EXPECT_EQ(top["top"][rank]["player"], players[i].player);
        EXPECT_EQ(top["top"][rank]["name"], "Gracz " + std::to_string(i));
        EXPECT_EQ(top["top"][rank]["score"], score_of(i, kPosts));
    }
}

} // namespace
} // namespace klipso::scores::testing
