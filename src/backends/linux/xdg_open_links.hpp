#pragma once
// Opening links on a Linux desktop: the checked address goes to `xdg-open` as its one argument
// (no shell), started and collected off the game's thread. A missing xdg-open or one that fails
// is said in one log line, delivered on the game's thread; the game goes on either way.
//
// Implements: Links::launch.

#include "backends/linux/child_processes.hpp"
#include "platform/services/links.hpp"

#include <string>

namespace klipso {

class MainThreadQueue;

class XdgOpenLinks final : public Links {
public:
    // `program` is the opener to start (tests give a stand-in); it is looked up on PATH.
    XdgOpenLinks(Log& log, MainThreadQueue& queue, std::string program = "xdg-open");

protected:
    void launch(const std::string& address) override;

private:
    MainThreadQueue& queue_;
    std::string program_;
    os::ChildProcesses children_; // last: joined before the queue it reports to is touched
};

} // namespace klipso
