#pragma once
// The server's log: one line a message on standard error. Lines never carry a token, a request
// header or a body; the callers pass only what they wrote themselves.

#include <string_view>

namespace klipso::scores {

void log_info(std::string_view line);
void log_error(std::string_view line);

} // namespace klipso::scores
