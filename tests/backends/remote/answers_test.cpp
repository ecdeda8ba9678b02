// The conversation with the scores server, over a transport that answers at once (as libcurl on
// the worker does) and over one that answers later, between frames (as a page's fetch does): the
// same requests in the same order, one at a time, the token kept and never logged, a forgotten
// token replaced, and a provider that goes while an answer is on its way.

#include "app/headless_session.hpp"
#include "backends/local/local_game_services.hpp"
#include "backends/remote/remote_game_services.hpp"
#include "platform/services/log.hpp"
#include "platform/services/main_queue.hpp"

#include <deque>
#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <sys/stat.h>

namespace klipso {
namespace {

using nlohmann::json;

// A tiny server: registration gives the one token, a known token reads and renames, a post needs
// it. `forget` makes it answer the next token use with 401, as a server whose boards were reset.
struct FakeServer {
    std::string token = std::string(64, 'a');
    int registrations = 0;
    bool forget = false;
    std::string name;

    ScoresAnswer operator()(const ScoresRequest& r) {
        const bool known = r.token == token && !std::exchange(forget, false);
        if (r.method == "POST" && r.url == "/v1/players") {
            ++registrations;
            name = json::parse(r.body).value("name", "");
            return ok(201, {{"player", registrations}, {"name", name}, {"token", token}});
        }
        if (!known) return ok(401, {{"error", "unknown token"}});
        if (r.url == "/v1/me" && r.method == "GET")
            return ok(200, {{"player", registrations}, {"name", name}});
        if (r.url == "/v1/me" && r.method == "PUT") {
            name = json::parse(r.body).value("name", "");
            return ok(200, {{"player", registrations}, {"name", name}});
        }
        if (r.url.ends_with("/scores")) return ok(200, {{"best", 1}});
        if (r.url.starts_with("/v1/boards/"))
            return ok(200,
                      {{"players", 1},
                       {"top",
                        {{{"rank", 1}, {"player", registrations}, {"name", name}, {"score", 7}}}}});
        return ok(404, {{"error", "unknown route"}});
    }
    static ScoresAnswer ok(long status, const json& body) {
        return {true, status, body.dump(), {}};
    }
};

// Answers at once, or holds each request until the test answers it.
class ScriptedTransport final : public ScoresTransport {
public:
    ScriptedTransport(FakeServer& server, bool at_once, int& most_held)
        : server_(server), at_once_(at_once), most_held_(most_held) {}
    std::string refusal(const std::string&) const override { return {}; }
    void start(std::function<void()> work) override { work(); }
    void send(ScoresRequest r, Answered answered) override {
        sent.push_back(r.method + " " + r.url);
        if (at_once_) return answered(server_(r));
        held_.push_back({std::move(r), std::move(answered)});
        most_held_ = std::max(most_held_, static_cast<int>(held_.size()));
    }
    void stop() override { held_.clear(); }
    // Answers the oldest held request; false when none is held.
    bool answer_one() {
        if (held_.empty()) return false;
        auto [request, answered] = std::move(held_.front());
        held_.pop_front();
        answered(server_(request));
        return true;
    }
    std::vector<std::string> sent;

private:
    FakeServer& server_;
    bool at_once_;
    int& most_held_;
    std::deque<std::pair<ScoresRequest, Answered>> held_;
};

struct Viewer : BoardViewer {
    std::vector<BoardSummary> shown;
    void show_boards(const std::vector<BoardSummary>& boards) override { shown = boards; }
};

struct Rig {
    explicit Rig(bool at_once) : at_once(at_once) { start(); }
    void start() {
        RemoteBoardsSettings s;
        s.url = "";
        s.token_file = folder.path() / "scores-token.json";
        s.player_name = [this] { return name; };
        s.token_kept = [this] { ++tokens_kept; };
        auto t = std::make_unique<ScriptedTransport>(server, at_once, most_held);
        transport = t.get();
        remote.emplace(std::move(s), std::move(t), queue, log, local);
        remote->set_viewer(&viewer);
    }
    // Answers what is held and runs frames until the provider is idle.
    void settle() {
        for (int i = 0; i < 100 && !remote->idle(); ++i) {
            while (transport->answer_one()) {
            }
            queue.drain();
        }
        ASSERT_TRUE(remote->idle());
    }
    bool at_once;
    TempFolder folder;
    FakeServer server;
    MainThreadQueue queue;
    Log log;
    LocalGameServices local{folder.path() / "boards.sqlite3", queue,
                            LocalBoardsSettings{"Local", {{"klipso.likes", "Likes"}}}};
    Viewer viewer;
    std::string name = "Ala";
    int tokens_kept = 0;
    int most_held = 0;
    ScriptedTransport* transport = nullptr;
    std::optional<RemoteGameServices> remote;
};

class ScoresAnswers : public testing::TestWithParam<bool> {};

TEST_P(ScoresAnswers, SignInPostsAndBoardsGoOutOneAtATimeInOrder) {
    Rig rig(GetParam());
    std::vector<std::string> done;
    rig.remote->authenticate([&](bool ok) { done.push_back(ok ? "in" : "out"); });
    rig.name = "Ala Kot"; // renamed after signing in: the next post carries the new name
    // Reported while the sign-in is still on its way: they wait for it.
    for (const char* board : {"klipso.biggest_level", "klipso.likes", "klipso.subscribers"})
        rig.remote->report_score(3, board, [&, board](bool ok) {
            done.push_back(std::string(ok ? "posted " : "lost ") + board);
        });
    rig.remote->show_leaderboard("klipso.likes");
    ASSERT_EQ(rig.viewer.shown.size(), 1u);
    EXPECT_EQ(rig.viewer.shown[0].source, BoardSource::Loading); // the screen opens at once
    rig.settle();

    EXPECT_EQ(done, (std::vector<std::string>{"in", "posted klipso.biggest_level",
                                              "posted klipso.likes", "posted klipso.subscribers"}));
    EXPECT_EQ(rig.transport->sent,
              (std::vector<std::string>{"POST /v1/players", "PUT /v1/me",
                                        "POST /v1/boards/klipso.biggest_level/scores",
                                        "POST /v1/boards/klipso.likes/scores",
                                        "POST /v1/boards/klipso.subscribers/scores",
                                        "GET /v1/boards/klipso.likes?top=10&around=me"}));
    EXPECT_LE(rig.most_held, 1); // never two requests on their way at once
    EXPECT_EQ(rig.server.name, "Ala Kot");
    ASSERT_EQ(rig.viewer.shown.size(), 1u);
    EXPECT_EQ(rig.viewer.shown[0].source, BoardSource::Global);
    ASSERT_EQ(rig.viewer.shown[0].top.size(), 1u);
    EXPECT_TRUE(rig.viewer.shown[0].top[0].mine);

    // The token is kept for the user alone, said once, and never logged.
    EXPECT_EQ(rig.tokens_kept, 1);
    struct stat kept {};
    ASSERT_EQ(stat((rig.folder.path() / "scores-token.json").c_str(), &kept), 0);
    EXPECT_EQ(kept.st_mode & 0777, 0600u);
    for (const LogLine& line : rig.log.recent())
        EXPECT_EQ(line.text.find(rig.server.token), std::string::npos) << line.text;

    // The next run signs in with the kept token instead of registering again.
    rig.remote.reset();
    rig.start();
    bool signed_in = false;
    rig.remote->authenticate([&](bool ok) { signed_in = ok; });
    rig.settle();
    EXPECT_TRUE(signed_in);
    EXPECT_EQ(rig.server.registrations, 1);
    EXPECT_EQ(rig.transport->sent.front(), "GET /v1/me");
}

TEST_P(ScoresAnswers, ATokenTheServerForgotIsReplacedAndThePostMadeAgain) {
    Rig rig(GetParam());
    rig.remote->authenticate([](bool) {});
    rig.settle();
    rig.server.forget = true;
    std::optional<bool> posted;
    rig.remote->report_score(9, "klipso.likes", [&](bool ok) { posted = ok; });
    rig.settle();
    EXPECT_EQ(posted, true);
    EXPECT_EQ(rig.server.registrations, 2);
    EXPECT_EQ(rig.tokens_kept, 2);
}

INSTANTIATE_TEST_SUITE_P(Transports, ScoresAnswers, testing::Values(true, false),
                         [](const auto& p) {
                             return p.param ? "AnsweredAtOnce" : "AnsweredLater";
                         });

TEST(ScoresAnswersLater, AProviderThatGoesWhileAnAnswerIsOnItsWayHearsNothingMore) {
    Rig rig(false);
    int answers = 0;
    rig.remote->authenticate([&](bool) { ++answers; });
    rig.remote->report_score(1, "klipso.likes", [&](bool) { ++answers; });
    ASSERT_TRUE(rig.transport->answer_one()); // the registration: the post is on its way now
    rig.remote.reset();                       // the transport drops what it held
    rig.queue.drain();
    EXPECT_EQ(answers, 0);
}

} // namespace
} // namespace klipso
