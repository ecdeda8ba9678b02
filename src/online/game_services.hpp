#pragma once
// Sign-in at start and the three leaderboards. The static operations reach the provider the app
// installed (the local boards by default).

#include "platform/scene/scene.hpp"

#include <cstdint>
#include <memory>
#include <string>

namespace klipso {

class GameServicesProvider;

// Identifiers of the three boards; settings of the build, these are their defaults.
struct LeaderboardIds {
    static inline std::string leaderboard_biggest_level = "klipso.biggest_level";
    static inline std::string leaderboard_likes = "klipso.likes";
    static inline std::string leaderboard_subscribers = "klipso.subscribers";
};

class GameServices : public Component {
public:
    TextElement* text = nullptr; // the start scene's two status lines
    TextElement* text1 = nullptr;

    void create() override;

    static void PostToLeaderboard(std::int64_t newScore);
    static void PostToLeaderboardLikes(std::int64_t newScore);
    static void PostToLeaderboardSubs(std::int64_t newScore);
    static void Show();
    static void ShowLeaderboardUI();
    static void ShowLeaderboardUILikes();
    static void ShowLeaderboardUIsubs();

    // The provider and log the static operations use; the app installs them at start.
    static void install(GameServicesProvider* provider, Log* log);

private:
    void AuthenticateUser();
    // The answer may outlive the start scene (a scene switch got there first): it checks this.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    static void post(std::int64_t score, const std::string& board);
};

} // namespace klipso
