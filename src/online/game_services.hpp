#pragma once
// Sign-in at start and the three leaderboards, on the provider the runtime holds (the local
// boards by default). The boards' identifiers and titles are settings (content/settings.json,
// "game_services"): that file is their only source.

#include "core/leaderboards.hpp"
#include "platform/scene/scene.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace klipso {

class ContentDir;

// Identifiers of the three boards, issued by the game-services provider.
struct LeaderboardIds {
    std::string leaderboard_biggest_level;
    std::string leaderboard_likes;
    std::string leaderboard_subscribers;
};

struct GameServicesSettings {
    std::string provider; // "local": the only one so far
    std::string service_name;
    std::string player_name; // on the in-game board screen
    std::string polish_player_name;
    std::string scores_url;  // a klipso-scores server for shared boards; empty: local boards
    LeaderboardIds ids;
    std::array<std::string, 3> titles; // of the boards, in the order of `ids`
    std::array<std::string, 3> polish_titles;
};

// Reads the "game_services" settings; every field is required. Throws ContentError.
GameServicesSettings read_game_services_settings(const ContentDir& content);

// The start scene's sign-in; whatever the answer, it loads the main scene.
class GameServices : public Component {
public:
    TextElement* text = nullptr; // the start scene's two status lines
    TextElement* text1 = nullptr;

    void create() override;

private:
    void AuthenticateUser();
    // The answer may outlive the start scene (a scene switch got there first): it checks this.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The score posts and board screens of the main scene. Their answers may come after the scene
// has gone: they only write to the log.
class GameServicesBoards final : public Component, public Leaderboards {
public:
    LeaderboardIds ids;

    void PostToLeaderboard(std::int64_t newScore) override;
    void PostToLeaderboardLikes(std::int64_t newScore) override;
    void PostToLeaderboardSubs(std::int64_t newScore) override;
    void Show() override;
    void ShowLeaderboardUI();
    void ShowLeaderboardUILikes();
    void ShowLeaderboardUIsubs();

private:
    void post(std::int64_t score, const std::string& board);
};

} // namespace klipso
