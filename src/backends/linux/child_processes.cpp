/*
 * Spawns programs from the caller's thread and collects them on a polling reaper thread, with the
 * child list and both state flags guarded by one mutex. A start adds its child and, if no reaper
 * runs, launches one, which ends once the list is empty. Closing sets the stop flag, wakes the
 * reaper and joins it after a bounded wait.
 */
#include "backends/linux/child_processes.hpp"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace klipso::os {

namespace {

constexpr auto kPoll = std::chrono::milliseconds(20);

// Follows the shell's convention: exit code 3 gives 3, while an end by SIGTERM (15) gives 143.
ChildExit exit_of(int wait_status) {
    if (WIFEXITED(wait_status)) return {WEXITSTATUS(wait_status)};
    if (WIFSIGNALED(wait_status)) return {128 + WTERMSIG(wait_status)};
    return {-1};
}

// The spawn's settings: no inherited descriptors but stderr, default signal handling.
class SpawnSetup {
public:
    SpawnSetup() {
        posix_spawn_file_actions_init(&actions_);
        posix_spawn_file_actions_addopen(&actions_, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions_, 1, "/dev/null", O_WRONLY, 0);
        // The save's database and the window's connection stay ours.
        posix_spawn_file_actions_addclosefrom_np(&actions_, 3);
        posix_spawnattr_init(&attr_);
        // Ignored signals and the blocked mask survive an exec, so both are reset; the flags below
        // are what make the spawn apply them.
        sigset_t defaults;
        sigemptyset(&defaults);
        for (int sig : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGCHLD})
            sigaddset(&defaults, sig);
        posix_spawnattr_setsigdefault(&attr_, &defaults);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attr_, &none);
        posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    }
    ~SpawnSetup() {
        posix_spawnattr_destroy(&attr_);
        posix_spawn_file_actions_destroy(&actions_);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
    const posix_spawn_file_actions_t* actions() const { return &actions_; }
    const posix_spawnattr_t* attr() const { return &attr_; }

private:
    posix_spawn_file_actions_t actions_;
    posix_spawnattr_t attr_;
};

} // namespace

ChildProcesses::ChildProcesses(std::chrono::milliseconds shutdown_wait)
    : shutdown_wait_(shutdown_wait) {}

ChildProcesses::~ChildProcesses() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (reaper_.joinable()) reaper_.join();
}

std::string ChildProcesses::start(const std::vector<std::string>& argv, OnExit on_exit) {
    if (argv.empty() || argv.front().empty()) return "no program named";
    std::vector<char*> args;
    // These pointers borrow the strings of `argv`, which outlives the spawn call; the null after
    // them ends the list.
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const SpawnSetup setup;
    pid_t pid = 0;
    // The error comes back as the return value, not through errno.
    const int error =
        posix_spawnp(&pid, args[0], setup.actions(), setup.attr(), args.data(), environ);
    if (error != 0) return argv.front() + ": " + std::strerror(error);
    const std::lock_guard lock(mutex_);
    children_.push_back({pid, std::move(on_exit)});
    // The reaper clears `reaping_` under the same lock in which it last looked at the list, so a
    // new child is either seen by it or gets a new thread.
    if (!reaping_ && !stopping_) {
        // The last reaper has left the loop (or never ran); joining it takes no time.
        if (reaper_.joinable()) reaper_.join();
        reaping_ = true;
        reaper_ = std::thread([this] { reap_loop(); });
    }
    return {};
}

bool ChildProcesses::reaping() const {
    const std::lock_guard lock(mutex_);
    return reaping_;
}

std::size_t ChildProcesses::running() const {
    const std::lock_guard lock(mutex_);
    return children_.size();
}

bool ChildProcesses::reap_some() {
    std::vector<std::pair<OnExit, ChildExit>> ended;
    {
        const std::lock_guard lock(mutex_);
        // Waits on each pid by itself, so children started by other code are not collected here.
        // Zero means still running.
        std::erase_if(children_, [&](Child& c) {
            int status = 0;
            const pid_t got = waitpid(c.pid, &status, WNOHANG);
            if (got == 0) return false;
            // ECHILD: someone else collected it; it is gone all the same.
            ended.emplace_back(std::move(c.on_exit), got < 0 ? ChildExit{-1} : exit_of(status));
            return true;
        });
    }
    // Called without the lock, so a callback may itself call `start` or `running` without
    // deadlock.
    for (auto& [on_exit, how] : ended)
        if (on_exit) on_exit(how);
    return !ended.empty();
}

void ChildProcesses::reap_loop() {
    std::unique_lock lock(mutex_);
    while (!stopping_ && !children_.empty()) {
        lock.unlock();
        const bool ended = reap_some();
        lock.lock();
        // Sleeps only when no child ended; a stop cuts the pause short, while a new child waits
        // for the next poll.
        if (!ended) wake_.wait_for(lock, kPoll, [this] { return stopping_; });
    }
    // Closing: a short wait for children that are about to end, then they are the system's.
    const auto deadline = std::chrono::steady_clock::now() + shutdown_wait_;
    // With the default 300 ms and 20 ms pauses this makes at most about 15 rounds; it is skipped
    // when the list simply ran empty.
    while (stopping_ && !children_.empty() && std::chrono::steady_clock::now() < deadline) {
        lock.unlock();
        reap_some();
        std::this_thread::sleep_for(kPoll);
        lock.lock();
    }
    reaping_ = false;
}

} // namespace klipso::os
