#include "platform/ui/utf16_units.hpp"

#include <utf8.h>

namespace klipso {

namespace {

constexpr std::uint32_t kLastSingleUnit = 0xFFFF;

// Calls `step(bytes, units)` for each character in order: a valid code point, or one stray byte.
template <class Step>
void for_each_character(std::string_view text, Step&& step) {
    auto it = text.begin();
    const auto end = text.end();
    while (it != end) {
        const auto bad = utf8::find_invalid(it, end);
        while (it != bad) {
            const auto start = it;
            const std::uint32_t cp = utf8::unchecked::next(it);
            if (!step(static_cast<std::size_t>(it - start), cp > kLastSingleUnit ? 2u : 1u)) return;
        }
        if (it == end) return;
        ++it;
        if (!step(1u, 1u)) return;
    }
}

} // namespace

std::size_t utf16_length(std::string_view text) {
    std::size_t units = 0;
    for_each_character(text, [&](std::size_t, std::size_t u) {
        units += u;
        return true;
    });
    return units;
}

std::string_view utf16_prefix(std::string_view text, std::size_t units) {
    std::size_t bytes = 0;
    std::size_t used = 0;
    for_each_character(text, [&](std::size_t b, std::size_t u) {
        if (used + u > units) return false;
        used += u;
        bytes += b;
        return true;
    });
    return text.substr(0, bytes);
}

} // namespace klipso
