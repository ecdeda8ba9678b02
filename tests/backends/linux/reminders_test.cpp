// Reminders reach the desktop as systemd user timers that run notify-send; no title or message
// can become an option or a command, and a desktop without a user service manager costs one log
// line. The runs use stand-ins for systemctl, systemd-run and notify-send on PATH.

#include "backends/linux/systemd_reminders.hpp"
#include "support/test_game.hpp"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <sstream>
#include <thread>

namespace klipso {
namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Args = std::vector<std::string>;

// Texts a player never types but a translation or a save could hold.
const std::vector<Reminder>& awkward_reminders() {
    // Built on the first call and kept for the whole run, so the returned reference stays good.
    // The order matters: the service numbers its units as reminders are scheduled, so these five
    // become klipso-reminder-1 to -5.
    static const std::vector<Reminder> cases = {
        {28800,
         "Klipsowa wiadomość!",
         "Zdobywaj kolejne doświadczenie!🔥🔥🔥",
         "event",
         {0, 0.5f, 0, 1}},
        {60, "-rf", "--help", "event", {}},
        {60, "--icon=/etc/passwd", "-- \"quoted\" 'single'", "event", {}},
        {60,
         "line one\nline two",
         "$(touch pwned) `touch pwned` ; touch pwned | & > pwned",
         "event",
         {}},
        {60, "", "👆👈🔥 żółć ĄĘŚ", "event", {}},
    };
    return cases;
}

ReminderSettings settings_for_test() {
    ReminderSettings s;
    s.icon = "/usr/share/icons/hicolor/256x256/apps/klipso-clicker.png";
    s.answer_wait = 2000ms;
    return s;
}

TEST(ReminderCommands, TitleAndMessageArePositionalArgumentsAfterTheirOwnDoubleDash) {
    const ReminderSettings settings = settings_for_test();
    // Incremented before each call, so the first reminder is unit 1 and the `--unit=` check below
    // sees the same number.
    int unit = 0;
    for (const Reminder& r : awkward_reminders()) {
        const Args argv = reminder_commands::schedule(++unit, "/usr/bin/notify-send", settings, r);
        // Guards the indexing below, from the front and back from the end; a shorter list would be
        // read out of bounds.
        ASSERT_GE(argv.size(), 6u);
        EXPECT_EQ(argv[0], "systemd-run");
        EXPECT_EQ(argv[1], "--user");
        // There are two `--` in the list. The search from the front finds the one that ends
        // systemd-run's options; notify-send's own is third from the end.
        const auto first_dash = std::find(argv.begin(), argv.end(), "--");
        ASSERT_NE(first_dash, argv.end());
        EXPECT_EQ(*(first_dash + 1), "/usr/bin/notify-send")
            << "the command follows systemd-run's --";
        // The last three: notify-send's own end of options, then the two texts untouched.
        EXPECT_EQ(argv[argv.size() - 3], "--") << r.title;
        EXPECT_EQ(argv[argv.size() - 2], r.title);
        EXPECT_EQ(argv[argv.size() - 1], r.message);
        // Nothing before them carries any of the text.
        for (auto it = argv.begin(); it != argv.end() - 2; ++it) {
            // Searches for the message only: the last case has an empty title, which `find` would
            // report at position 0 of every argument.
            EXPECT_EQ(it->find(r.message), std::string::npos) << *it;
        }
        // The delay is passed as whole seconds with a unit, so 28800 becomes `--on-active=28800s`.
        EXPECT_NE(std::find(argv.begin(), argv.end(),
                            "--on-active=" + std::to_string(r.delay_seconds) + "s"),
                  argv.end());
        EXPECT_NE(
            std::find(argv.begin(), argv.end(), "--unit=klipso-reminder-" + std::to_string(unit)),
            argv.end());
        EXPECT_NE(std::find(argv.begin(), argv.end(), "--timer-property=AccuracySec=1min"),
                  argv.end());
        EXPECT_NE(std::find(argv.begin(), argv.end(), "--icon=" + settings.icon.string()),
                  argv.end());
        EXPECT_NE(std::find(argv.begin(), argv.end(), "--app-name=Klipso Clicker"), argv.end());
    }
    // The pattern is a single argument with no shell to expand it; systemctl itself matches it
    // against the loaded timers, whatever their numbers.
    EXPECT_EQ(reminder_commands::withdraw_all(),
              (Args{"systemctl", "--user", "stop", "--", "klipso-reminder-*.timer"}));
}

// A folder of stand-in programs, first on PATH while the object lives.
class StandIns {
public:
    // `manager`: the body of the systemctl stand-in's answer to show-environment.
    explicit StandIns(const std::string& manager, bool with_notify_send = true)
        : old_path_(std::getenv("PATH") ? std::getenv("PATH") : "") {
        const std::string d = dir_.path().string();
        // Appends one line a call, so the log also shows the order of calls. `$1` is `--user`,
        // which makes `$2` the verb; a `stop` skips `manager` and exits 0.
        write("systemctl", "printf '%s\\n' \"$*\" >> '" + d + "/systemctl.log'\n" +
                               "if [ \"$2\" = show-environment ]; then " + manager + "; fi\n");
        // Records its arguments and runs its command at once, as if the timer had fired.
        write("systemd-run", "printf '%s\\0' \"$@\" > '" + d +
                                 "/run.'\"$$\"\n"
                                 "while [ \"$1\" != -- ]; do shift; done\nshift\nexec \"$@\"\n");
        if (with_notify_send)
            write("notify-send", "printf '%s\\0' \"$@\" > '" + d + "/notify.'\"$$\"\n");
        // Only the stand-ins: a real notify-send or systemctl on this machine stays out of it.
        ::setenv("PATH", d.c_str(), 1);
    }
    // PATH belongs to the whole process, so it is put back for the tests that follow. A service
    // must be gone by then, which holds because each test declares its StandIns first.
    ~StandIns() { ::setenv("PATH", old_path_.c_str(), 1); }
    // A copy would put PATH back a second time, when it is destroyed.
    StandIns(const StandIns&) = delete;
    StandIns& operator=(const StandIns&) = delete;

    const fs::path& dir() const { return dir_.path(); }
    // The argument lists the programs whose files start with `prefix` were given.
    std::vector<Args> calls(const std::string& prefix) const {
        std::vector<Args> all;
        for (const auto& e : fs::directory_iterator(dir_.path())) {
            // Matches at the start of the name only. Callers pass the dot too: `notify.` picks the
            // records and leaves out the program `notify-send` in the same folder.
            if (e.path().filename().string().rfind(prefix, 0) != 0) continue;
            std::ifstream in(e.path(), std::ios::binary);
            std::stringstream s;
            s << in.rdbuf();
            Args args;
            std::string arg;
            for (char c : s.str()) {
                // The zero byte ends an argument rather than separating two, so an empty title
                // comes back as an empty string and no extra argument follows the last one.
                if (c == '\0') {
                    args.push_back(arg);
                    arg.clear();
                } else {
                    arg += c;
                }
            }
            all.push_back(args);
        }
        // Folder order is unspecified and process ids say nothing about which reminder came first,
        // so callers compare against sorted lists.
        std::sort(all.begin(), all.end());
        return all;
    }
    std::string systemctl_log() const {
        std::ifstream in(dir_.path() / "systemctl.log");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

private:
    void write(const std::string& name, const std::string& body) {
        const fs::path p = dir_.path() / name;
        std::ofstream(p) << "#!/bin/bash\n" << body;
        fs::permissions(p, fs::perms::owner_all);
    }
    test::TempDir dir_;
    std::string old_path_;
};

// Log lines arrive on the service's threads.
struct Said {
    // Guards `lines`, which the service's threads append to while the test reads.
    std::mutex mutex;
    std::vector<std::string> lines;
    // The returned function holds `this`, so a Said must outlive the service it is given to; the
    // tests declare it first.
    std::function<void(std::string)> sink() {
        return [this](std::string line) {
            const std::lock_guard lock(mutex);
            lines.push_back(std::move(line));
        };
    }
    // Returns a copy, so the caller can look through it without the lock while more lines arrive.
    std::vector<std::string> all() {
        const std::lock_guard lock(mutex);
        return lines;
    }
};

// Polls every 10 ms for up to 500 tries, about five seconds, and returns as soon as `done` holds.
// It is for results that come from other processes or threads, where a fixed sleep would be either
// slow or too short.
template <class F>
bool eventually(F done) {
    for (int i = 0; i < 500; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

TEST(SystemdReminders, EachReminderReachesNotifySendExactlyAsWritten) {
    StandIns stand_ins("exit 0");
    Said said;
    const auto& reminders = awkward_reminders();
    {
        SystemdReminders service(settings_for_test(), said.sink());
        service.withdraw_all();
        for (const Reminder& r : reminders)
            service.schedule(r);
        service.wait_idle();
        // Waits for the records themselves, as they are written by separate processes and not by
        // the service.
        EXPECT_TRUE(
            eventually([&] { return stand_ins.calls("notify.").size() == reminders.size(); }));
    }
    // What notify-send should receive, without the program's name, since `"$@"` starts at the
    // first argument. Sorted below to match `calls`.
    std::vector<Args> expected;
    for (const Reminder& r : reminders)
        expected.push_back({"--app-name=Klipso Clicker",
                            "--icon=" + settings_for_test().icon.string(), "--", r.title,
                            r.message});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(stand_ins.calls("notify."), expected);
    EXPECT_FALSE(fs::exists(stand_ins.dir() / "pwned"));
    EXPECT_FALSE(fs::exists("pwned"));
    // The timers were numbered 1 to 5, and the old ones were stopped first.
    std::vector<std::string> units;
    for (const Args& run : stand_ins.calls("run."))
        for (const std::string& a : run)
            if (a.rfind("--unit=", 0) == 0) units.push_back(a);
    // Sorting as text agrees with the numbers only while they have one digit.
    std::sort(units.begin(), units.end());
    EXPECT_EQ(units,
              (std::vector<std::string>{"--unit=klipso-reminder-1", "--unit=klipso-reminder-2",
                                        "--unit=klipso-reminder-3", "--unit=klipso-reminder-4",
                                        "--unit=klipso-reminder-5"}));
    EXPECT_EQ(stand_ins.systemctl_log(),
              "--user show-environment\n--user stop -- klipso-reminder-*.timer\n");
    EXPECT_EQ(said.all(), std::vector<std::string>{});
}

TEST(SystemdReminders, TheWorkerEndsOnceTheRemindersAreSet) {
    StandIns stand_ins("exit 0");
    Said said;
    SystemdReminders service(settings_for_test(), said.sink());
    EXPECT_FALSE(service.working()) << "a worker before the game asked for anything";
    const std::size_t per_batch = awkward_reminders().size();
    // The records of both batches pile up in one folder, so the expected count is 5 after the
    // first and 10 after the second.
    for (std::size_t batch = 1; batch <= 2; ++batch) {
        SCOPED_TRACE(batch);
        service.withdraw_all();
        for (const Reminder& r : awkward_reminders())
            service.schedule(r);
        service.wait_idle();
        // Polled, so the worker may take a moment to end after the service reports itself idle.
        // The next batch then has to start a new one.
        EXPECT_TRUE(eventually([&] { return !service.working(); }))
            << "the worker stays with nothing to do";
        EXPECT_TRUE(eventually([&] { return stand_ins.calls("run.").size() == per_batch * batch; }))
            << "a batch after the worker ended is not set as the first was";
    }
    EXPECT_EQ(stand_ins.systemctl_log(), "--user show-environment\n--user stop -- "
                                         "klipso-reminder-*.timer\n--user stop -- "
                                         "klipso-reminder-*.timer\n")
        << "the desktop is asked about once, not once a worker";
    EXPECT_EQ(said.all(), std::vector<std::string>{});
}

TEST(SystemdReminders, RemindersAskedForJustBeforeQuittingAreStillSet) {
    StandIns stand_ins("exit 0");
    Said said;
    {
        // The scope closes straight after the last `schedule`, with no `wait_idle`, so whatever is
        // still queued depends on the destructor.
        SystemdReminders service(settings_for_test(), said.sink());
        for (const Reminder& r : awkward_reminders())
            service.schedule(r);
    }
    EXPECT_TRUE(eventually(
        [&] { return stand_ins.calls("notify.").size() == awkward_reminders().size(); }));
}

TEST(SystemdReminders, WithoutAUserServiceManagerOrItsToolsTheLogSaysSoOnce) {
    struct Case {
        const char* what;
        std::string manager;
        bool notify_send;
        std::chrono::milliseconds answer_wait;
        const char* said;
    };
    const Case cases[] = {
        {"no user session", "exit 1", true, 2000ms, "exit status 1"},
        {"a manager that hangs", "exec /bin/sleep 3", true, 100ms, "did not answer within 100 ms"},
        {"no notify-send", "exit 0", false, 2000ms, "notify-send is not installed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StandIns stand_ins(c.manager, c.notify_send);
        Said said;
        ReminderSettings settings = settings_for_test();
        settings.answer_wait = c.answer_wait;
        {
            SystemdReminders service(settings, said.sink());
            // Three withdrawals and fifteen reminders, yet a single line is expected: the reason
            // is not repeated per reminder or per batch.
            for (int batch = 0; batch < 3; ++batch) {
                service.withdraw_all();
                for (const Reminder& r : awkward_reminders())
                    service.schedule(r);
            }
            service.wait_idle();
        }
        // Read after the service is destroyed, so a line logged during its shutdown would be
        // counted too.
        const auto lines = said.all();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("Reminders are off"), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(c.said), std::string::npos) << lines[0];
        EXPECT_TRUE(stand_ins.calls("run.").empty());
        EXPECT_TRUE(stand_ins.calls("notify.").empty());
    }
}

TEST(SystemdReminders, ARefusedTimerIsSaidAndTheOthersAreStillSet) {
    StandIns stand_ins("exit 0");
    // A systemd-run that refuses the second unit, as when a unit of that name is still loaded.
    {
        // Opening the existing file replaces its text but keeps its permissions, so it stays
        // executable. The refusal exits before the `printf` and leaves no record, and this version
        // does not run notify-send at all.
        std::ofstream(stand_ins.dir() / "systemd-run")
            << "#!/bin/bash\nfor a in \"$@\"; do [ \"$a\" = --unit=klipso-reminder-2 ] && exit 1; "
               "done\n"
            << "printf '%s\\0' \"$@\" > '" << stand_ins.dir().string() << "/run.'\"$$\"\n";
    }
    Said said;
    {
        SystemdReminders service(settings_for_test(), said.sink());
        // The same reminder three times still takes units 1, 2 and 3, so the refused one lies
        // between two that must succeed.
        for (int i = 0; i < 3; ++i)
            service.schedule(awkward_reminders()[0]);
        service.wait_idle();
        // Two records, for units 1 and 3, and the log line may arrive in either order, so both are
        // awaited together.
        EXPECT_TRUE(
            eventually([&] { return stand_ins.calls("run.").size() == 2 && !said.all().empty(); }));
    }
    ASSERT_EQ(said.all().size(), 1u);
    EXPECT_NE(said.all()[0].find("klipso-reminder-2 was not set"), std::string::npos)
        << said.all()[0];
}

} // namespace
} // namespace klipso
