#pragma once
// UTF-8 text measured as input fields and name rules count it: in UTF-16 code units, so a letter
// of the Basic Multilingual Plane is one unit and an emoji beyond it is two.

#include <cstddef>
#include <string_view>

namespace klipso {

// Bytes that are not UTF-8 count one unit each, as the replacement mark each would show as.
std::size_t utf16_length(std::string_view text);

// The longest start of `text` that takes at most `units` units and ends on a whole character
// (an emoji that does not fit whole is left out whole).
std::string_view utf16_prefix(std::string_view text, std::size_t units);

} // namespace klipso
