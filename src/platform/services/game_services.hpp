#pragma once
// Sign-in and leaderboards of a game-services provider. Every answer arrives later, on the game's
// thread (providers post through the main-thread queue).

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace klipso {

struct BoardScore {
    std::int64_t score = 0;
    std::string posted_at; // local time, "2026-12-23 08:30:00"
};

// What a board screen shows of one board.
struct BoardSummary {
    std::string id;
    std::string title;
    std::int64_t best = 0;
    bool has_best = false;
    std::vector<BoardScore> recent; // newest first
};

// An in-game screen that shows boards (the local provider has no screens of its own).
class BoardViewer {
public:
    virtual ~BoardViewer() = default;
    virtual void show_boards(const std::vector<BoardSummary>& boards) = 0;
};

class GameServicesProvider {
public:
    using Done = std::function<void(bool success)>;

    virtual ~GameServicesProvider() = default;
    virtual std::string service_name() const = 0;
    virtual void configure() = 0;
    virtual void activate() = 0;
    virtual void authenticate(Done done) = 0;
    virtual void report_score(std::int64_t score, std::string_view board, Done done) = 0;
    virtual void show_all_leaderboards() = 0;
    virtual void show_leaderboard(std::string_view board) = 0;
};

} // namespace klipso
