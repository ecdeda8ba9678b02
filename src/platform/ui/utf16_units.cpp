/*
 * Measures and cuts text with the same cost per character, so a prefix cut to some number of units
 * never measures more than that.
 */
#include "platform/ui/utf16_units.hpp"

namespace klipso {

namespace {
std::size_t units_of(std::optional<std::uint32_t> cp) {
    return cp && *cp > 0xFFFF ? 2 : 1;
}
} // namespace

std::size_t utf16_length(std::string_view text) {
    std::size_t units = 0;
    for_each_character(text, [&](std::string_view, std::optional<std::uint32_t> cp) {
        units += units_of(cp);
        return true;
    });
    return units;
}

std::string_view utf16_prefix(std::string_view text, std::size_t units) {
    std::size_t bytes = 0;
    std::size_t used = 0;
    for_each_character(text, [&](std::string_view piece, std::optional<std::uint32_t> cp) {
        // Tested before anything is added: with 2 units, "a" takes 1 and an emoji after it would
        // make 3, so only "a" is kept.
        if (used + units_of(cp) > units) return false;
        used += units_of(cp);
        bytes += piece.size();
        return true;
    });
    return text.substr(0, bytes);
}

} // namespace klipso
