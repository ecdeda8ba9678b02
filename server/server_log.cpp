/*
 * Writes each message to standard error as one line under a lock, so lines from different threads
 * do not mix.
 */
#include "server_log.hpp"

#include <cstdio>
#include <mutex>

namespace klipso::scores {

namespace {
std::mutex g_mutex;
void write(const char* level, std::string_view line) {
    const std::lock_guard lock(g_mutex);
    // The precision bounds the read: a string_view need not end in a zero byte.
    std::fprintf(stderr, "klipso-scores %s: %.*s\n", level, static_cast<int>(line.size()),
                 line.data());
    std::fflush(stderr);
}
} // namespace

void log_info(std::string_view line) {
    write("info", line);
}
void log_error(std::string_view line) {
    write("error", line);
}

} // namespace klipso::scores
