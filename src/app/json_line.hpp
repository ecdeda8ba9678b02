#pragma once
// One-line JSON for the driver's output: floats in their shortest single-precision form (so a
// saved 0.1 prints as 0.1, not 0.100000001), with ".0" on whole floats to tell them from ints.

#include "platform/prefs/prefs.hpp"

#include <string>
#include <string_view>

namespace klipso {

std::string json_string(std::string_view s);
std::string json_float(float v);
std::string json_value(const PrefValue& v);

} // namespace klipso
