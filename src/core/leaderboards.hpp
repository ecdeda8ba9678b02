#pragma once
// What the player core asks of the game services: its three counts posted to their boards, and
// the list of boards opened. `online/` answers it; the core knows no provider.

#include <cstdint>

namespace klipso {

class Leaderboards {
public:
    virtual ~Leaderboards() = default;
    virtual void PostToLeaderboard(std::int64_t newScore) = 0; // the level
    virtual void PostToLeaderboardLikes(std::int64_t newScore) = 0;
    virtual void PostToLeaderboardSubs(std::int64_t newScore) = 0;
    virtual void Show() = 0;
};

} // namespace klipso
