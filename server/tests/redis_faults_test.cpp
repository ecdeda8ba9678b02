// What the server does when Redis goes away, comes back or hangs, and when it is told to stop.

#include "scores_api.hpp"

#include <chrono>
#include <future>
#include <signal.h>
#include <thread>

namespace klipso::scores::testing {
namespace {

using namespace std::chrono_literals;

TEST_F(ScoresApi, AnswersUnavailableWhileRedisIsDownAndRecoversByItself) {
    const Registered ala = register_player("Ala");
    ASSERT_EQ(status_of(post_score(kLevel, ala.token, 5)), 200);

    redis_->stop();
    for (int round = 0; round < 2; ++round) { // the second round fails fast, without a connection
        EXPECT_EQ(status_of(post_score(kLevel, ala.token, 6)), 503);
        EXPECT_EQ(status_of(client().Get("/v1/boards/" + kLevel)), 503);
        EXPECT_EQ(status_of(client().Get(
                      "/v1/me", httplib::Headers{{"Authorization", "Bearer " + ala.token}})),
                  503);
        EXPECT_EQ(
            status_of(client().Post("/v1/players", R"({"name": "Olek"})", "application/json")),
            503);
        auto health = client().Get("/healthz");
        EXPECT_EQ(status_of(health), 503);
        EXPECT_TRUE(body_of(health).contains("status"));
    }

    // Back, empty (a Redis without persistence): the server finds it without being restarted.
    redis_->start();
    ASSERT_TRUE(redis_->process().running());
    int health = 0;
    for (int i = 0; i < 100 && health != 200; ++i) {
        health = status_of(client().Get("/healthz"));
        if (health != 200) std::this_thread::sleep_for(20ms);
    }
    EXPECT_EQ(health, 200);
    const Registered olek = register_player("Olek");
    EXPECT_EQ(status_of(post_score(kLevel, olek.token, 9)), 200);
    EXPECT_EQ(board(kLevel)["top"][0]["name"], "Olek");
    const std::string log = read_file(server_->log_file());
    EXPECT_NE(log.find("cannot be reached"), std::string::npos) << log;
    EXPECT_NE(log.find("reachable again"), std::string::npos) << log;
}

TEST_F(ScoresApi, AHungRedisGivesUnavailableInsteadOfAHungRequest) {
    const Registered ala = register_player("Ala");
    redis_->process().signal(SIGSTOP);
    const auto start = std::chrono::steady_clock::now();
    const int status = status_of(post_score(kLevel, ala.token, 5));
    const auto took = std::chrono::steady_clock::now() - start;
    redis_->process().signal(SIGCONT);
    EXPECT_EQ(status, 503);
    EXPECT_LT(took, 4s);
}

TEST_F(ScoresApi, TermFinishesTheRequestInProgressAndExitsZero) {
    const Registered ala = register_player("Ala");
    // An idle kept-alive connection must not hold the exit up.
    auto idle = client();
    idle.set_keep_alive(true);
    ASSERT_EQ(status_of(idle.Get("/healthz")), 200);

    // A stopped Redis keeps a request in progress for about a second.
    redis_->process().signal(SIGSTOP);
    auto in_progress =
        std::async(std::launch::async, [&] { return status_of(post_score(kLevel, ala.token, 5)); });
    std::this_thread::sleep_for(300ms);
    server_->process().signal(SIGTERM);
    const int answered = in_progress.get();
    redis_->process().signal(SIGCONT);
    EXPECT_EQ(answered, 503); // an answer, not a dropped connection
    EXPECT_EQ(server_->process().wait_exit(10), 0);
    EXPECT_NE(read_file(server_->log_file()).find("stopped"), std::string::npos);
}

} // namespace
} // namespace klipso::scores::testing
