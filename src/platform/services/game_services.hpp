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

// One place on a shared board.
struct BoardStanding {
    std::int64_t rank = 0; // 1 is the best
    std::string name;
    std::int64_t score = 0;
    bool mine = false;
};

// Where a summary's standings come from: this computer alone, a shared board on its way, a
// shared board, or this computer because the shared one cannot be reached.
enum class BoardSource { Local, Loading, Global, Offline };

// What a board screen shows of one board.
struct BoardSummary {
    std::string id;
    std::string title;
    std::int64_t best = 0;
    bool has_best = false;
    std::vector<BoardScore> recent; // newest first, on this computer
    BoardSource source = BoardSource::Local;
    std::int64_t players = 0;          // on the shared board
    std::vector<BoardStanding> top;    // the shared board's best places
    std::vector<BoardStanding> around; // the player's place and its neighbours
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
    // No answer is still on its way (a script waits for this before reading what came back).
    virtual bool idle() const { return true; }
};

} // namespace klipso
