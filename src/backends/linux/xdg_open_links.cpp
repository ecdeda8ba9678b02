/*
 * Hands each address to the configured program as a single argument and logs failures: at once if
 * it cannot start, through the main-thread queue if it exits with an error.
 */
#include "backends/linux/xdg_open_links.hpp"

#include "platform/services/log.hpp"
#include "platform/services/main_queue.hpp"

namespace klipso {

XdgOpenLinks::XdgOpenLinks(Log& log, MainThreadQueue& queue, std::string program)
    : Links(&log), queue_(queue), program_(std::move(program)) {}

void XdgOpenLinks::launch(const std::string& address) {
    Log& said = *log();
    const std::string why_not = children_.start(
        {program_, address}, [this, &said, program = program_](const os::ChildExit& e) {
            if (e.ok()) return;
            // Runs on the reaper thread, so only copies and the log's reference go into the queue;
            // the log must outlive them.
            queue_.post([&said, program, status = e.status] {
                said.error(program + " could not open the link (exit status " +
                           std::to_string(status) + ").");
            });
        });
    if (!why_not.empty()) said.error("The link cannot be opened: " + why_not + ".");
}

} // namespace klipso
