#pragma once
// Game services without a network: signs in as the local player, keeps every posted score per
// board in SQLite (best and history) and shows the boards through an in-game viewer.
// Implements: configure, activate, authenticate, report_score, show_all_leaderboards,
// show_leaderboard. Answers are posted to the main-thread queue, so they arrive on a later frame.

#include "platform/services/game_services.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

struct sqlite3;

namespace klipso {

class MainThreadQueue;

struct LocalBoardsSettings {
    std::string service_name;
    // Board identifier and its title on the board screen, in board order.
    std::vector<std::pair<std::string, std::string>> boards;
};

class LocalGameServices final : public GameServicesProvider {
public:
    // Keeps scores in `file`; an unreadable file is moved aside like the saved game.
    LocalGameServices(std::filesystem::path file, MainThreadQueue& queue,
                      LocalBoardsSettings settings);
    ~LocalGameServices() override;

    std::string service_name() const override { return settings_.service_name; }
    void configure() override {}
    void activate() override {}
    void authenticate(Done done) override;
    void report_score(std::int64_t score, std::string_view board, Done done) override;
    void show_all_leaderboards() override;
    void show_leaderboard(std::string_view board) override;

    // What shows the boards (the main scene's board screen); without one, showing does nothing.
    void set_viewer(BoardViewer* viewer) { viewer_ = viewer; }
    BoardViewer* viewer() const { return viewer_; }
    std::vector<BoardSummary> summaries(std::size_t recent = 10) const;
    const std::string& recovery_note() const { return recovery_note_; }

private:
    void open();
    BoardSummary summary(const std::string& id, const std::string& title, std::size_t recent) const;

    std::filesystem::path file_;
    MainThreadQueue& queue_;
    LocalBoardsSettings settings_;
    sqlite3* db_ = nullptr;
    BoardViewer* viewer_ = nullptr;
    std::string recovery_note_;
};

} // namespace klipso
