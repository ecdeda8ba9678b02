/*
 * Answers sign-ins and score posts through the main-thread queue, never inside the call, so a
 * caller's code after the request runs before its callback does. Requests are counted or recorded
 * at once, which lets a test check them before the queue is drained.
 */
#pragma once
// A game-services provider for tests: answers sign-in as told (accept or refuse), on the next
// frame, and records every score post.

#include "platform/services/game_services.hpp"
#include "platform/services/main_queue.hpp"

#include <string>
#include <vector>

namespace klipso {

class ScriptedGameServices final : public GameServicesProvider {
public:
    struct Post {
        std::int64_t score;
        std::string board;
    };

    ScriptedGameServices(MainThreadQueue& queue, bool accept_sign_in, bool accept_posts = true)
        : queue_(queue), accept_sign_in_(accept_sign_in), accept_posts_(accept_posts) {}

    std::string service_name() const override { return "Test Services"; }
    void configure() override { ++configured; }
    void activate() override { ++activated; }
    // `done` must hold a function, since it is called untested; a score post may leave it empty.
    void authenticate(Done done) override {
        ++sign_ins;
        // The verdict is copied into the job, which therefore needs nothing from this object when
        // it runs.
        queue_.post([done = std::move(done), ok = accept_sign_in_] { done(ok); });
    }
    void report_score(std::int64_t score, std::string_view board, Done done) override {
        posts.push_back({score, std::string(board)});
        queue_.post([done = std::move(done), ok = accept_posts_] {
            if (done) done(ok);
        });
    }
    // "*" marks the request for all boards among the named ones.
    void show_all_leaderboards() override { shown.emplace_back("*"); }
    void show_leaderboard(std::string_view board) override { shown.emplace_back(board); }

    int configured = 0;
    int activated = 0;
    int sign_ins = 0;
    std::vector<Post> posts;
    std::vector<std::string> shown;

private:
    MainThreadQueue& queue_;
    bool accept_sign_in_;
    bool accept_posts_;
};

} // namespace klipso
