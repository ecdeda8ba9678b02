#pragma once
// The rules a typed channel name or video title must pass before it is saved: what is kept of
// the typed text, and whether its length (in UTF-16 code units) is accepted.

#include <cstddef>
#include <string>
#include <string_view>

namespace klipso {

// The typed text without what must never be saved: bytes that are not UTF-8 (a broken paste)
// and control characters (NUL, tabs, line breaks, escapes), which would break the one-line
// name on screen and the saved file. Everything else, spaces and direction marks included,
// stays as typed.
std::string storable_text(std::string_view typed);

struct InputField;

// The storable text of a field; the field is changed to it, so the player sees what is saved.
std::string take_storable_text(InputField& field);

enum class LengthVerdict { TooShort, Accepted, TooLong };

// Accepted from `shortest` to `longest` units. The warnings are given for 0 to 1 units and from
// `longest` + 2 on; a length in either gap between them is refused with the nearer warning, as
// a player who typed one letter too many needs to be told which way to go.
struct LengthRule {
    std::size_t shortest;
    std::size_t longest;
    LengthVerdict judge(std::size_t units) const {
        if (units < shortest) return LengthVerdict::TooShort;
        if (units > longest) return LengthVerdict::TooLong;
        return LengthVerdict::Accepted;
    }
};

inline constexpr LengthRule channel_name_rule{3, 20};
inline constexpr LengthRule video_title_rule{3, 30};

} // namespace klipso
