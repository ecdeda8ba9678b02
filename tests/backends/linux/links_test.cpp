// Links leave the game only as checked addresses, as one argument of a program started without a
// shell, off the game's thread; the programs are collected and their failures said once.

#include "backends/headless/recording_links.hpp"
#include "backends/linux/child_processes.hpp"
#include "backends/linux/xdg_open_links.hpp"
#include "platform/services/links.hpp"
#include "platform/services/log.hpp"
#include "platform/services/main_queue.hpp"
#include "support/test_game.hpp"

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace klipso {
namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Follows a link from its check to the program that opens it. The address check and the allowed
// documents decide what may leave, the child process runner starts and collects programs, and the
// opener joins the two and writes failures to the log. The runner reports exits on a thread of its
// own, so tests wait for a condition with a time limit, and those with an opener drain the game's
// queue meanwhile.
TEST(WebAddress, OnlyHttpAndHttpsAddressesWithoutSpacesOrControlCharactersPass) {
    struct Case {
        const char* address;
        bool passes;
    };
    // The check looks at the form of the address only: scheme in either case, a host that is not
    // empty, and no space or control character. Shell signs may pass because the address is handed
    // over as a plain argument.
    const Case cases[] = {
        {"https://creativecommons.org/licenses/by-sa/3.0/deed.pl", true},
        {"http://klipso.example/privacy.html", true},
        {"HTTPS://Klipso.example/", true},
        {"https://klipso.example/?q=$(rm -rf ~)", false}, // a space
        {"https://klipso.example/?q=$(id);`id`", true},   // harmless without a shell
        {"https://klipso.example/a\nb", false},
        {"https://klipso.example/a\tb", false},
        {"https://klipso.example/\x7f", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"-oProxyCommand=x", false},
        {"/home/player/privacy_policy.html", false},
        {"https://", false},
        {"https:///etc", false},
        {"ftp://klipso.example/", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(web_address_problem(c.address).empty(), c.passes) << c.address;
}

bool said(const Log& log, std::string_view part) {
    return std::any_of(log.recent().begin(), log.recent().end(),
                       [&](const LogLine& l) { return l.text.find(part) != std::string::npos; });
}

TEST(Links, RefusedAddressesAreSaidOnceAndOnlyAllowedDocumentsOpenAsFiles) {
    Log log;
    RecordingLinks links(&log);
    links.allow_document("/data/klipso-clicker/privacy_policy.html");
    links.open("https://klipso.example/privacy.html");
    links.open("/data/klipso-clicker/privacy_policy.html");
    // Another spelling of the allowed document opens too, so paths are not compared as plain text,
    // and the address is passed on as it was given.
    links.open("/data/klipso-clicker/./privacy_policy.html");
    links.open("/data/klipso-clicker/prefs.sqlite3");
    links.open("privacy_policy.html");
    links.open("https://klipso.example/\x1b[2J");
    EXPECT_EQ(links.opened(),
              (std::vector<std::string>{"https://klipso.example/privacy.html",
                                        "/data/klipso-clicker/privacy_policy.html",
                                        "/data/klipso-clicker/./privacy_policy.html"}));
    // The three are the prefs database, the bare relative name and the address with an escape
    // character.
    ASSERT_EQ(log.written(), 3u) << "one line per refused address";
    EXPECT_TRUE(said(log, "\\x1b[2J")) << "a control character is written out, not sent";
}

// Waits (bounded) until the condition holds, draining the game's queue as frames would.
template <class F>
bool eventually(MainThreadQueue* queue, F done) {
    // At most 500 rounds of 10 ms, about five seconds. The queue is drained before the condition
    // is tested, so an answer that has just arrived counts in the same round.
    for (int i = 0; i < 500; ++i) {
        if (queue) queue->drain();
        if (done()) return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

TEST(ChildProcesses, EveryChildIsCollectedAndItsExitReported) {
    os::ChildProcesses children;
    EXPECT_FALSE(children.reaping()) << "no thread before there is a child";
    std::mutex m;
    std::vector<int> statuses;
    // Runs on the reaper's thread, hence the lock. The list is read without it further down, once
    // the reaper has ended.
    const auto record = [&](const os::ChildExit& e) {
        const std::lock_guard lock(m);
        statuses.push_back(e.status);
    };
    EXPECT_EQ(children.start({"true"}, record), "");
    EXPECT_EQ(children.start({"sh", "-c", "exit 3"}, record), "");
    EXPECT_EQ(children.start({"sh", "-c", "kill -TERM $$"}, record), "");
    EXPECT_TRUE(eventually(nullptr, [&] { return children.running() == 0; }));
    EXPECT_TRUE(eventually(nullptr, [&] { return !children.reaping(); }))
        << "the reaper stays once every child is collected";
    // A child after the reaper has gone gets a new one.
    EXPECT_EQ(children.start({"sh", "-c", "exit 5"}, record), "");
    EXPECT_TRUE(eventually(nullptr, [&] { return !children.reaping(); }));
    std::sort(statuses.begin(), statuses.end());
    // Sorted first, because children may end in any order. A child ended by a signal is reported
    // as 128 plus its number, so SIGTERM, 15 on Linux, gives 143.
    EXPECT_EQ(statuses, (std::vector<int>{0, 3, 5, 128 + SIGTERM}));
    // A program that cannot be started is told by the returned text at once, not through an exit
    // report; an empty command gets a text as well.
    EXPECT_EQ(children.start({"klipso-no-such-program"}),
              "klipso-no-such-program: No such file or directory");
    EXPECT_NE(children.start({}), "");
}

TEST(ChildProcesses, AChildInheritsNoDescriptorOfTheGame) {
    test::TempDir dir;
    const fs::path file = dir.path() / "save";
    const int fd = ::open(file.c_str(), O_CREAT | O_RDWR, 0600); // as a library might: no CLOEXEC
    // Descriptors 0 to 2 are the standard streams, which a child has anyway, so the probe would
    // prove nothing with one of them.
    ASSERT_GE(fd, 3);
    os::ChildProcesses children;
    // The value -2 stands for no report yet, apart from the probe's own answers 0 and 1.
    std::atomic<int> status = -2;
    // The shell looks in its own descriptor folder, $$ being its process number: it exits with 1
    // if the game's descriptor is there and 0 if not.
    const std::string probe = "[ -e /proc/$$/fd/" + std::to_string(fd) + " ] && exit 1; exit 0";
    ASSERT_EQ(
        children.start({"sh", "-c", probe}, [&](const os::ChildExit& e) { status = e.status; }),
        "");
    // The exit is reported on the reaper's thread just after the child is no longer counted:
    // the report itself is awaited.
    EXPECT_TRUE(eventually(nullptr, [&] { return status != -2; }));
    EXPECT_EQ(status, 0);
    ::close(fd);
}

TEST(ChildProcesses, ClosingWaitsOnlyBrieflyForAChildThatRunsOn) {
    const auto before = std::chrono::steady_clock::now();
    {
        // The child sleeps for 30 seconds and the runner is given 100 ms. The 10 second limit
        // below allows for a slow machine, yet fails if closing waits for the child to finish.
        os::ChildProcesses children(100ms);
        // Its stderr let go, so the test runner does not wait for the pipe it shares.
        ASSERT_EQ(children.start({"sh", "-c", "exec sleep 30 2>/dev/null"}), "");
        EXPECT_TRUE(children.reaping());
    }
    EXPECT_LT(std::chrono::steady_clock::now() - before, 10s)
        << "a browser left open holds up no quit";
}

// A stand-in for xdg-open that writes its arguments, one a line, and exits with `status`.
fs::path stand_in(const fs::path& dir, int status) {
    const fs::path script = dir / ("opener-" + std::to_string(status));
    // The stream is a temporary, closed at the end of this statement. That matters because Linux
    // will not run a file that is still open for writing. Quoting "$@" keeps each argument whole
    // on its own line.
    std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> \""
                          << (dir / "opened").string() << "\"\nexit " << status << "\n";
    fs::permissions(script, fs::perms::owner_all);
    return script;
}

// A file that cannot be opened gives an empty text, the same as one with nothing in it.
std::string read_all(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(XdgOpenLinks, TheAddressIsOneArgumentAndNoShellReadsIt) {
    test::TempDir dir;
    Log log;
    MainThreadQueue queue;
    XdgOpenLinks links(log, queue, stand_in(dir.path(), 0).string());
    links.open("https://klipso.example/?q=$(touch%20pwned);`id`|x&y");
    EXPECT_TRUE(eventually(&queue, [&] { return fs::exists(dir.path() / "opened"); }));
    // A second wait is needed because the script's redirection creates the file before anything is
    // written to it.
    EXPECT_TRUE(eventually(&queue, [&] { return !read_all(dir.path() / "opened").empty(); }));
    // A single line means a single argument, with the $(), backquotes, bar and ampersand
    // unchanged.
    EXPECT_EQ(read_all(dir.path() / "opened"),
              "https://klipso.example/?q=$(touch%20pwned);`id`|x&y\n");
    EXPECT_FALSE(fs::exists("pwned"));
    EXPECT_EQ(log.written(), 0u);
}

TEST(XdgOpenLinks, AMissingOrFailingOpenerIsSaidOnceAndTheGameGoesOn) {
    test::TempDir dir;
    Log log;
    MainThreadQueue queue;
    {
        XdgOpenLinks failing(log, queue, stand_in(dir.path(), 4).string());
        failing.open("https://klipso.example/");
        // The exit status is known only after the child has ended, so the line appears after some
        // rounds of draining the queue.
        EXPECT_TRUE(eventually(&queue, [&] { return log.written() == 1; }));
        EXPECT_TRUE(said(log, "exit status 4"));
    }
    XdgOpenLinks missing(log, queue, (dir.path() / "no-xdg-open").string());
    missing.open("https://klipso.example/");
    // Here the start itself fails, so the second line is there without a wait or a drain.
    EXPECT_EQ(log.written(), 2u) << "said at once, on the game's thread";
    EXPECT_TRUE(said(log, "No such file or directory"));
}

} // namespace
} // namespace klipso
