#include "backends/linux/systemd_reminders.hpp"

#include <cstdlib>
#include <memory>
#include <string_view>
#include <unistd.h>

namespace klipso {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace reminder_commands {

std::string unit_name(int number) {
    return "klipso-reminder-" + std::to_string(number);
}

std::vector<std::string> manager_present() {
    return {"systemctl", "--user", "show-environment"};
}

// A glob that systemctl matches against the loaded units: every timer of the game, however
// many an earlier run set.
std::vector<std::string> withdraw_all() {
    return {"systemctl", "--user", "stop", "--", "klipso-reminder-*.timer"};
}

std::vector<std::string> schedule(int unit_number, const std::string& notify_send,
                                  const ReminderSettings& settings, const Reminder& reminder) {
    return {"systemd-run", "--user", "--on-active=" + std::to_string(reminder.delay_seconds) + "s",
            "--unit=" + unit_name(unit_number), "--timer-property=AccuracySec=1min",
            // A fired timer and its finished (or failed) run unload themselves, so the next
            // batch can use the same names.
            "--timer-property=RemainAfterElapse=no", "--collect", "--", notify_send,
            "--app-name=" + settings.app_name, "--icon=" + settings.icon.string(), "--",
            reminder.title, reminder.message};
}

} // namespace reminder_commands

namespace {

// The program's full path, so the timer runs the same one that was checked here.
std::string find_on_path(std::string_view program) {
    const char* path = std::getenv("PATH");
    std::string_view dirs = path ? path : "/usr/bin:/bin";
    while (!dirs.empty()) {
        const auto colon = dirs.find(':');
        const std::string_view dir = dirs.substr(0, colon);
        dirs = colon == std::string_view::npos ? std::string_view{} : dirs.substr(colon + 1);
        if (dir.empty()) continue;
        const fs::path candidate = fs::path(dir) / program;
        std::error_code ec;
        if (fs::is_regular_file(candidate, ec) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate.string();
    }
    return {};
}

std::string millis(std::chrono::milliseconds ms) {
    return std::to_string(ms.count()) + " ms";
}

} // namespace

SystemdReminders::SystemdReminders(ReminderSettings settings, std::function<void(std::string)> say)
    : settings_(std::move(settings)), say_(std::move(say)) {}

SystemdReminders::~SystemdReminders() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void SystemdReminders::withdraw_all() {
    scheduled_since_withdraw_ = 0;
    post({true, 0, {}});
}

void SystemdReminders::schedule(const Reminder& reminder) {
    post({false, ++scheduled_since_withdraw_, reminder});
}

void SystemdReminders::post(Request request) {
    {
        const std::lock_guard lock(mutex_);
        requests_.push_back(std::move(request));
        if (!working_) start_worker();
    }
    changed_.notify_all();
}

// A worker that ended gave up the lock for the last time when it decided to, so joining it
// here cannot wait on us; what it learnt of the desktop stays for the next one.
void SystemdReminders::start_worker() {
    if (worker_.joinable()) worker_.join();
    working_ = true;
    worker_ = std::thread([this] { work(); });
}

bool SystemdReminders::working() const {
    const std::lock_guard lock(mutex_);
    return working_;
}

void SystemdReminders::wait_idle() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return requests_.empty() && !busy_; });
}

void SystemdReminders::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (stopping_ && !quit_by_) quit_by_ = Clock::now() + settings_.shutdown_wait;
        if (requests_.empty() || (quit_by_ && Clock::now() >= *quit_by_)) break;
        const Request request = std::move(requests_.front());
        requests_.pop_front();
        busy_ = true;
        lock.unlock();
        handle(request);
        lock.lock();
        busy_ = false;
        changed_.notify_all();
    }
    // Nothing left, or quitting: whatever is still queued after the wait is dropped.
    requests_.clear();
    working_ = false;
    changed_.notify_all();
}

void SystemdReminders::handle(const Request& request) {
    if (!available()) return;
    if (request.withdraw) {
        // Its answer does not matter (no timer left is no error); only that it is done before
        // new timers take the same names.
        run_and_wait(reminder_commands::withdraw_all(), settings_.command_wait);
        return;
    }
    const std::string unit = reminder_commands::unit_name(request.unit_number);
    const std::string why_not = children_.start(
        reminder_commands::schedule(request.unit_number, notify_send_, settings_, request.reminder),
        [say = say_, unit](const os::ChildExit& exit) {
            if (!exit.ok())
                say("The reminder " + unit + " was not set: systemd-run ended with status " +
                    std::to_string(exit.status) + ".");
        });
    if (!why_not.empty()) say_("The reminder " + unit + " was not set: " + why_not + ".");
}

// Decided once, at the first request: the log says why not only the first time. The session
// comes first: without one, the tools would not help.
bool SystemdReminders::available() {
    if (manager_ != Manager::Unknown) return manager_ == Manager::Present;
    manager_ = Manager::Absent;
    const std::vector<std::string> ask = reminder_commands::manager_present();
    std::string why_not;
    const auto exit = run_and_wait(ask, settings_.answer_wait, &why_not);
    if (!why_not.empty()) {
        off(why_not);
        return false;
    }
    if (!exit) {
        off("the user service manager did not answer within " + millis(settings_.answer_wait));
        return false;
    }
    if (!exit->ok()) {
        off("no user service manager answers \"systemctl --user\" (exit status " +
            std::to_string(exit->status) + ")");
        return false;
    }
    if (find_on_path("systemd-run").empty()) {
        off("systemd-run is not installed");
        return false;
    }
    notify_send_ = find_on_path("notify-send");
    if (notify_send_.empty()) {
        off("notify-send is not installed (Debian package libnotify-bin)");
        return false;
    }
    manager_ = Manager::Present;
    return true;
}

// Empty when the program did not end within `wait` or did not start (then `why_not` says why).
std::optional<os::ChildExit> SystemdReminders::run_and_wait(const std::vector<std::string>& argv,
                                                            std::chrono::milliseconds wait,
                                                            std::string* why_not) {
    // Shared with the reaper: a program that answers after we stopped waiting finds it alive.
    struct Answer {
        std::mutex mutex;
        std::condition_variable done;
        std::optional<os::ChildExit> exit;
    };
    auto answer = std::make_shared<Answer>();
    const std::string failed = children_.start(argv, [answer](const os::ChildExit& exit) {
        {
            const std::lock_guard lock(answer->mutex);
            answer->exit = exit;
        }
        answer->done.notify_all();
    });
    if (!failed.empty()) {
        if (why_not) *why_not = failed;
        return std::nullopt;
    }
    auto until = Clock::now() + wait;
    if (quit_by_ && *quit_by_ < until) until = *quit_by_;
    std::unique_lock lock(answer->mutex);
    answer->done.wait_until(lock, until, [&] { return answer->exit.has_value(); });
    return answer->exit;
}

void SystemdReminders::off(const std::string& why) {
    say_("Reminders are off: " + why + "; the game goes on without them.");
}

} // namespace klipso
