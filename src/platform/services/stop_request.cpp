/*
 * Turns the stop signals into a flag the program can poll, and puts back the earlier signal
 * handling on request.
 */
#include "platform/services/stop_request.hpp"

#include <csignal>
#include <iterator>

namespace klipso {

namespace {
// A handler may interrupt the program anywhere, so it does no more than set a flag of the type the
// standard allows for this.
volatile std::sig_atomic_t stop_flag = 0;
constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP};
struct sigaction started_with[std::size(kStopSignals)] = {};
bool installed = false;

void on_stop_signal(int) {
    stop_flag = 1;
}
} // namespace

bool stop_requested() {
    return stop_flag != 0;
}

void install_stop_signals() {
    for (std::size_t i = 0; i < std::size(kStopSignals); ++i) {
        if (::sigaction(kStopSignals[i], nullptr, &started_with[i]) != 0) continue;
        // A signal ignored from the start stays ignored, as SIGHUP is under nohup.
        if (started_with[i].sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = on_stop_signal;
        sigemptyset(&action.sa_mask);
        ::sigaction(kStopSignals[i], &action, nullptr);
    }
    installed = true;
}

// Does nothing unless the handlers are installed, so a second call is harmless; a stop already
// requested stays requested.
void restore_stop_signals() {
    if (!installed) return;
    for (std::size_t i = 0; i < std::size(kStopSignals); ++i)
        ::sigaction(kStopSignals[i], &started_with[i], nullptr);
    installed = false;
}

} // namespace klipso
