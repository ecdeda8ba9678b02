/*
 * Signs the player in from the start scene, and passes scores and board requests from the main
 * scene to the provider the runtime holds. The settings reader gathers the names, board ids and
 * titles that the components are later given. Sign-in configures and activates the provider, then
 * waits for its callback; success and failure both lead to the main scene. The board component
 * looks the provider up on each call and accepts a null one: a post then logs an error, and a
 * request to show boards does nothing.
 */
#include "online/game_services.hpp"

#include "platform/content/content_dir.hpp"
#include "platform/scene/director.hpp"
#include "platform/scene/module.hpp"
#include "platform/services/game_services.hpp"
#include "platform/services/log.hpp"

namespace klipso {

namespace {
// The length is checked before any indexing, so a list of two or four titles is refused, not
// padded or cut.
std::array<std::string, 3> three_titles(const JsonField& list) {
    std::array<std::string, 3> titles;
    if (list.size() != titles.size()) list.fail("needs the three boards' titles, in board order");
    for (std::size_t i = 0; i < titles.size(); ++i)
        titles[i] = list.at(i).string();
    return titles;
}
} // namespace

GameServicesSettings read_game_services_settings(const ContentDir& content) {
    const JsonField s = content.settings_section("game_services");
    // The same ten names are read below, so a setting that is added or renamed has to change in
    // both places.
    s.only({"provider", "service_name", "player_name", "player_name_pl", "scores_url",
            "leaderboard_biggest_level", "leaderboard_likes", "leaderboard_subscribers",
            "board_titles", "board_titles_pl"});
    GameServicesSettings settings;
    settings.provider = s.at("provider").string();
    if (settings.provider != "local")
        s.at("provider").fail("unknown provider \"" + settings.provider + "\" (known: local)");
    settings.service_name = s.at("service_name").string();
    settings.player_name = s.at("player_name").string();
    settings.polish_player_name = s.at("player_name_pl").string();
    settings.scores_url = s.at("scores_url").string();
    // Filled by position: biggest level, likes, subscribers. Both title lists follow this order,
    // and as all three ids are strings, a swap would still compile but send scores to the wrong
    // board.
    settings.ids = {s.at("leaderboard_biggest_level").string(), s.at("leaderboard_likes").string(),
                    s.at("leaderboard_subscribers").string()};
    settings.titles = three_titles(s.at("board_titles"));
    settings.polish_titles = three_titles(s.at("board_titles_pl"));
    return settings;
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
            // The callback holds only a weak reference, so it does not keep the flag alive: the
            // flag expires with the component. This test has to stay ahead of everything else
            // here, as a late answer would otherwise write through a dead `this` and force another
            // scene change.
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

// The three public posts differ only in the id they pass. Without a provider the score is dropped
// after the log line; nothing is queued or tried again here.
void GameServicesBoards::post(std::int64_t score, const std::string& board) {
    Log& log = this->log(); // outlives the scene, unlike this component
    GameServicesProvider* provider = runtime().game_services;
    if (!provider) {
        log.error("Unable to post new score to leaderboard");
        return;
    }
    provider->report_score(score, board, [&log](bool success) {
        if (success)
            log.info("Posted new score to leaderboard");
        else
            log.error("Unable to post new score to leaderboard");
    });
}

// The id is read at the time of the call, so `ids` has to be filled before the first score is
// posted.
void GameServicesBoards::PostToLeaderboard(std::int64_t newScore) {
    post(newScore, ids.leaderboard_biggest_level);
}
void GameServicesBoards::PostToLeaderboardLikes(std::int64_t newScore) {
    post(newScore, ids.leaderboard_likes);
}
void GameServicesBoards::PostToLeaderboardSubs(std::int64_t newScore) {
    post(newScore, ids.leaderboard_subscribers);
}
void GameServicesBoards::Show() {
    if (auto* provider = runtime().game_services) provider->show_all_leaderboards();
}
void GameServicesBoards::ShowLeaderboardUI() {
    if (auto* provider = runtime().game_services)
        provider->show_leaderboard(ids.leaderboard_biggest_level);
}
void GameServicesBoards::ShowLeaderboardUILikes() {
    if (auto* provider = runtime().game_services) provider->show_leaderboard(ids.leaderboard_likes);
}
void GameServicesBoards::ShowLeaderboardUIsubs() {
    if (auto* provider = runtime().game_services)
        provider->show_leaderboard(ids.leaderboard_subscribers);
}

} // namespace klipso
