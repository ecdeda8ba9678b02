#pragma once
// Game services on a klipso-scores server: signs in by registering once (the token is kept in the
// data folder, readable by the user alone), posts scores and reads the global boards. Requests
// go out through a transport (libcurl on a worker thread, a page's fetch) with bounded timeouts
// and answer through the main-thread queue, so no frame ever waits for the network. Scores also
// go to the local boards, which the board screen shows when the server cannot be reached.
// Implements: configure, activate, authenticate, report_score, show_all_leaderboards,
// show_leaderboard.

#include "backends/remote/exchange.hpp"
#include "platform/services/game_services.hpp"

#include <atomic>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace klipso {

class Log;
class LocalGameServices;
class MainThreadQueue;

struct RemoteBoardsSettings {
    std::string url; // the server, "https://scores.example.org" or "http://127.0.0.1:8787"
    std::string service_name = "Klipso Scores";
    std::filesystem::path token_file;
    // The name to show on the boards, read on the game's thread when a request is made, and the
    // one to use when the server refuses it.
    std::function<std::string()> player_name;
    std::string fallback_name = "Player";
    // Told on the game's thread after the token file was written (a page copies its save folder
    // to the browser's storage then).
    std::function<void()> token_kept;
};

// Percent-encodes all but the unreserved characters, for a part of an address.
std::string percent_encoded(const std::string& part);

class RemoteGameServices final : public GameServicesProvider {
public:
    RemoteGameServices(RemoteBoardsSettings settings, std::unique_ptr<ScoresTransport> transport,
                       MainThreadQueue& queue, Log& log, LocalGameServices& local);
    // Stops the transport; a request in progress is cut short, not waited for.
    ~RemoteGameServices() override;
    RemoteGameServices(const RemoteGameServices&) = delete;
    RemoteGameServices& operator=(const RemoteGameServices&) = delete;

    std::string service_name() const override { return settings_.service_name; }
    void configure() override {}
    void activate() override {}
    void authenticate(Done done) override;
    void report_score(std::int64_t score, std::string_view board, Done done) override;
    void show_all_leaderboards() override;
    void show_leaderboard(std::string_view board) override;

    void set_viewer(BoardViewer* viewer) { viewer_ = viewer; }
    // No request is on its way or waiting for its answer to be handed over.
    bool idle() const override { return pending_.load() == 0; }

private:
    class Connection;
    using Job = std::function<Exchange<>(Connection&)>;
    void enqueue(Job job);
    // Runs the queued jobs one after another, then ends.
    Exchange<> run_jobs();
    // Hands `task` to the game's thread, unless this provider has gone by then.
    void answer(std::function<void()> task);
    void show(std::vector<std::string> boards);
    Exchange<> sign_in_job(Connection& c, std::string name, Done done);
    Exchange<> post_job(Connection& c, std::string board, std::int64_t score, std::string name,
                        Done done);
    Exchange<> boards_job(Connection& c, std::vector<BoardSummary> local, std::string name);

    RemoteBoardsSettings settings_;
    MainThreadQueue& queue_;
    Log& log_;
    LocalGameServices& local_;
    BoardViewer* viewer_ = nullptr;
    std::unique_ptr<ScoresTransport> transport_;
    std::string refusal_; // why the url cannot be used, if it cannot

    std::unique_ptr<Connection> connection_; // the transport's work alone uses it
    Exchange<> running_;                     // the same
    std::mutex mutex_;
    std::deque<Job> jobs_;
    bool jobs_running_ = false;
    std::atomic<bool> stopping_{false};
    std::atomic<int> pending_{0};
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace klipso
