#include "platform/services/log.hpp"

#include <algorithm>

namespace klipso {

void Log::write(LogLevel level, std::string_view text) {
    if (sink_) sink_(level, text);
    recent_.push_back({level, std::string(text)});
    ++written_;
    if (recent_.size() > keep_) recent_.pop_front();
}

bool Log::contains(std::string_view text) const {
    return std::any_of(recent_.begin(), recent_.end(),
                       [&](const LogLine& l) { return l.text == text; });
}

} // namespace klipso
