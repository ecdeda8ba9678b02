#pragma once
// UTF-8 text measured as input fields and name rules count it: in UTF-16 code units, so a letter
// of the Basic Multilingual Plane is one unit and an emoji beyond it is two.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utf8.h>

namespace klipso {

// Calls `visit(piece, code_point)` for each character of `text` in order: a valid character with
// its code point, or a single stray byte with none. `visit` returns false to stop.
template <class Visit>
void for_each_character(std::string_view text, Visit&& visit) {
    auto it = text.begin();
    const auto end = text.end();
    // By offsets: string_view's iterator-pair constructor is newer than some standard libraries.
    const auto piece = [text](auto from, auto to) {
        return text.substr(static_cast<std::size_t>(from - text.begin()),
                           static_cast<std::size_t>(to - from));
    };
    while (it != end) {
        const auto bad = utf8::find_invalid(it, end);
        while (it != bad) {
            const auto start = it;
            const std::uint32_t cp = utf8::unchecked::next(it);
            if (!visit(piece(start, it), std::optional<std::uint32_t>(cp))) return;
        }
        if (it == end) return;
        const auto stray = it++;
        if (!visit(piece(stray, it), std::optional<std::uint32_t>())) return;
    }
}

// Bytes that are not UTF-8 count one unit each, as the replacement mark each would show as.
std::size_t utf16_length(std::string_view text);

// The longest start of `text` that takes at most `units` units and ends on a whole character
// (an emoji that does not fit whole is left out whole).
std::string_view utf16_prefix(std::string_view text, std::size_t units);

} // namespace klipso
