/*
 * Passes log lines to the sink while keeping the latest in memory, and separately decides when a
 * repeated line may be written again.
 */
#include "platform/services/log.hpp"

#include <algorithm>
#include <cmath>

namespace klipso {

void Log::write(LogLevel level, std::string_view text) {
    if (sink_) sink_(level, text);
    recent_.push_back({level, std::string(text)});
    ++written_;
    // Each write adds one line, so removing one is enough to stay within `keep_`.
    if (recent_.size() > keep_) recent_.pop_front();
}

bool Log::contains(std::string_view text) const {
    return std::any_of(recent_.begin(), recent_.end(),
                       [&](const LogLine& l) { return l.text == text; });
}

std::optional<std::string> RepeatLimiter::pass(const std::string& line, double now) {
    // The line being asked about is spared, or its held-back count would be lost before it could
    // be reported.
    std::erase_if(seen_, [&](const auto& entry) {
        return entry.first != line && now - entry.second.written_at >= period_;
    });
    auto [it, first] = seen_.try_emplace(line, Seen{now, 0});
    if (first) return line;
    Seen& seen = it->second;
    if (now - seen.written_at < period_) {
        ++seen.held_back;
        return std::nullopt;
    }
    // With a period of 60, a line written at 0 and held back at 10 and 20 passes at 65 with " (2
    // more in the last 65 s)".
    std::string out = line;
    if (seen.held_back > 0)
        out += " (" + std::to_string(seen.held_back) + " more in the last " +
               std::to_string(std::lround(now - seen.written_at)) + " s)";
    seen = {now, 0};
    return out;
}

} // namespace klipso
