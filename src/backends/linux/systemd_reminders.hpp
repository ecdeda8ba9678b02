#pragma once
// Reminders on a Linux desktop: each one is a transient timer of the player's own service manager
// (`systemd-run --user`) that runs `notify-send` when it fires, so it arrives even when the game
// is not running. Withdrawing stops the game's timers by name. Every program is started with an
// argument vector (no shell), and titles and messages sit after a `--`, so no text can become an
// option or a command.
//
// The commands run one after another on a worker thread of this service, each wait bounded: a
// slow or hanging tool never holds up a frame. The worker runs only while requests wait: the
// game asks for reminders when it goes to the background, so most of a session has no thread. Where
// no user service manager answers, or systemd-run or notify-send is missing, the log says so once
// and reminders are left out.
//
// Implements: Notifications::withdraw_all, Notifications::schedule.

#include "backends/linux/child_processes.hpp"
#include "platform/services/notifications.hpp"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace klipso {

struct ReminderSettings {
    std::string app_name = "Klipso Clicker";
    std::filesystem::path icon; // the installed picture the desktop shows with each reminder
    // How long the service manager has to answer the first question before reminders are off.
    std::chrono::milliseconds answer_wait{2000};
    // How long stopping the old timers may take before new ones are set anyway.
    std::chrono::milliseconds command_wait{5000};
    // At quitting, how long requests still queued may take before they are dropped.
    std::chrono::milliseconds shutdown_wait{3000};
};

// The commands, built apart from running them so they can be checked argument by argument.
namespace reminder_commands {
std::string unit_name(int number); // "klipso-reminder-3"
std::vector<std::string> manager_present();
std::vector<std::string> withdraw_all();
std::vector<std::string> schedule(int unit_number, const std::string& notify_send,
                                  const ReminderSettings& settings, const Reminder& reminder);
} // namespace reminder_commands

class SystemdReminders final : public Notifications {
public:
    // `say` gets each log line, on the worker or reaper thread: hand it to the game's thread.
    SystemdReminders(ReminderSettings settings, std::function<void(std::string)> say);
    ~SystemdReminders() override;
    SystemdReminders(const SystemdReminders&) = delete;
    SystemdReminders& operator=(const SystemdReminders&) = delete;

    void withdraw_all() override;
    void schedule(const Reminder& reminder) override;

    // Blocks until every request made so far has been handled (tests).
    void wait_idle();
    bool working() const; // whether the worker thread runs

private:
    struct Request {
        bool withdraw;
        int unit_number;
        Reminder reminder;
    };
    void post(Request request);
    void start_worker(); // with mutex_ held
    void work();
    void handle(const Request& request);
    bool available();
    std::optional<os::ChildExit> run_and_wait(const std::vector<std::string>& argv,
                                              std::chrono::milliseconds wait,
                                              std::string* why_not = nullptr);
    void off(const std::string& why);

    const ReminderSettings settings_;
    const std::function<void(std::string)> say_;
    int scheduled_since_withdraw_ = 0; // game thread only

    // Worker-thread state, kept from one worker to the next.
    enum class Manager { Unknown, Present, Absent };
    Manager manager_ = Manager::Unknown;
    std::string notify_send_;
    std::optional<std::chrono::steady_clock::time_point> quit_by_; // set once quitting

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Request> requests_;
    bool busy_ = false;
    bool stopping_ = false;
    bool working_ = false; // a worker runs and has not decided to end
    os::ChildProcesses children_;
    std::thread worker_; // last: joined before anything it uses is gone
};

} // namespace klipso
