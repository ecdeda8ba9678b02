#pragma once
// Starting helper programs (xdg-open, systemd-run) without a shell and without ever blocking the
// game's thread: posix_spawnp with an argument vector, stdin and stdout from /dev/null, and a
// reaper thread that collects every child and reports how it ended. The reaper runs only while a
// child does: a game that opens no link keeps no idle thread for it. No argument is ever parsed
// by a shell, so no text from a setting or a save can become a command.
//
// Implements: start (async, with the exit reported on the reaper thread), and a bounded wait at
// shutdown: children still running after it are left to the system, never waited for.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace klipso::os {

struct ChildExit {
    int status = 0; // the exit status, or 128 + the signal that ended it
    bool ok() const { return status == 0; }
};

class ChildProcesses {
public:
    // Runs on the reaper thread: hand anything for the game to its main-thread queue.
    using OnExit = std::function<void(const ChildExit&)>;

    explicit ChildProcesses(
        std::chrono::milliseconds shutdown_wait = std::chrono::milliseconds(300));
    ~ChildProcesses();
    ChildProcesses(const ChildProcesses&) = delete;
    ChildProcesses& operator=(const ChildProcesses&) = delete;

    // Starts `argv[0]` (looked up on PATH) with the rest as its arguments. Returns an empty
    // string when it started, else why not ("xdg-open: No such file or directory").
    std::string start(const std::vector<std::string>& argv, OnExit on_exit = {});
    std::size_t running() const;
    bool reaping() const; // whether the reaper thread is alive

private:
    struct Child {
        pid_t pid;
        OnExit on_exit;
    };
    void reap_loop();
    bool reap_some(); // true when a child ended

    std::chrono::milliseconds shutdown_wait_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<Child> children_;
    bool stopping_ = false;
    bool reaping_ = false;
    std::thread reaper_; // joined when the next child starts a new one, or at closing
};

} // namespace klipso::os
