#pragma once
// The game's diagnostic log. Lines go to a sink (stderr, a file) and the last ones are kept in
// memory so tests and the driver can read what the game said.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace klipso {

enum class LogLevel { Info, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    explicit Log(Sink sink = {}, std::size_t keep = 512) : sink_(std::move(sink)), keep_(keep) {}
    void info(std::string_view text) { write(LogLevel::Info, text); }
    void error(std::string_view text) { write(LogLevel::Error, text); }
    const std::deque<LogLine>& recent() const { return recent_; }
    bool contains(std::string_view text) const;
    void set_sink(Sink sink) { sink_ = std::move(sink); }
    // Lines written since the start, including those no longer kept.
    std::uint64_t written() const { return written_; }

private:
    void write(LogLevel level, std::string_view text);
    Sink sink_;
    std::size_t keep_;
    std::deque<LogLine> recent_;
    std::uint64_t written_ = 0;
};

// Keeps a line that repeats from flooding the log: the same line passes once per period; the
// next time it passes it says how often it was held back meanwhile.
class RepeatLimiter {
public:
    explicit RepeatLimiter(double period_seconds = 60.0) : period_(period_seconds) {}
    // The line to write at time `now`, or nothing while it was written less than a period ago.
    std::optional<std::string> pass(const std::string& line, double now);

private:
    struct Seen {
        double written_at;
        int held_back;
    };
    double period_;
    std::map<std::string, Seen> seen_; // lines older than a period are forgotten
};

} // namespace klipso
