#include "online/game_services.hpp"

#include "platform/scene/director.hpp"
#include "platform/scene/module.hpp"
#include "platform/services/game_services.hpp"
#include "platform/services/log.hpp"

namespace klipso {

namespace {
GameServicesProvider* g_provider = nullptr;
Log* g_log = nullptr;
} // namespace

void GameServices::install(GameServicesProvider* provider, Log* log) {
    g_provider = provider;
    g_log = log;
}

void GameServices::create() {
    AuthenticateUser();
}

void GameServices::AuthenticateUser() {
    Runtime& rt = runtime();
    GameServicesProvider* provider = rt.game_services;
    if (!provider) {
        // A build without a provider: every sign-in fails, and the game goes on.
        const std::string message = "Unable to sign in to game services";
        if (text) text->text = message;
        if (text1) text1->text = message;
        log().error(message);
        rt.director->load(kMainScene);
        return;
    }
    provider->configure();
    provider->activate();
    // The answer comes on a later frame; the start scene is alive until it loads the main one.
    provider->authenticate(
        [this, alive = std::weak_ptr<bool>(alive_), provider, &rt](bool success) {
            if (alive.expired()) return;
            const std::string name = provider->service_name();
            if (success) {
                rt.log->info("Logged in to " + name);
                if (text) text->text = "Loading...";
                if (text1) text1->text = "Loading...";
            } else {
                const std::string message = "Unable to sign in to " + name;
                if (text) text->text = message;
                if (text1) text1->text = message;
                rt.log->error(message);
            }
            rt.director->load(kMainScene);
        });
}

void GameServices::post(std::int64_t score, const std::string& board) {
    if (!g_provider) {
        if (g_log) g_log->error("Unable to post new score to leaderboard");
        return;
    }
    g_provider->report_score(score, board, [](bool success) {
        if (!g_log) return;
        if (success)
            g_log->info("Posted new score to leaderboard");
        else
            g_log->error("Unable to post new score to leaderboard");
    });
}

void GameServices::PostToLeaderboard(std::int64_t newScore) {
    post(newScore, LeaderboardIds::leaderboard_biggest_level);
}
void GameServices::PostToLeaderboardLikes(std::int64_t newScore) {
    post(newScore, LeaderboardIds::leaderboard_likes);
}
void GameServices::PostToLeaderboardSubs(std::int64_t newScore) {
    post(newScore, LeaderboardIds::leaderboard_subscribers);
}
void GameServices::Show() {
    if (g_provider) g_provider->show_all_leaderboards();
}
void GameServices::ShowLeaderboardUI() {
    if (g_provider) g_provider->show_leaderboard(LeaderboardIds::leaderboard_biggest_level);
}
void GameServices::ShowLeaderboardUILikes() {
    if (g_provider) g_provider->show_leaderboard(LeaderboardIds::leaderboard_likes);
}
void GameServices::ShowLeaderboardUIsubs() {
    if (g_provider) g_provider->show_leaderboard(LeaderboardIds::leaderboard_subscribers);
}

} // namespace klipso
