#pragma once
// The saved game as text a player can carry to another machine or keep: one header line
//     KLIPSO-SAVE <format> <CRC-32 of the body's bytes, 8 hex digits>
// and then the body, base64 of a JSON object {"format": 1, "values": [{"key": "gold",
// "type": "float", "value": 12.5}, ...]}, in lines of 76 characters. Base64 survives mail,
// chat and clipboards that would bend quotes or wrap long lines; the checksum catches a text cut
// short or changed by hand.

#include "platform/prefs/prefs.hpp"

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace klipso {

inline constexpr int kSaveTextFormat = 1;
inline constexpr std::string_view kSaveTextMagic = "KLIPSO-SAVE";

// Why a text is not a save this game can take. `what()` says it in English; `problem` is one word
// for it (the game's own texts say it in the player's language) and `subject` the key or detail
// it is about, shown as it is in either language.
struct SaveTextError : std::runtime_error {
    SaveTextError(std::string problem_word, std::string subject_text, const std::string& message)
        : std::runtime_error(message), problem(std::move(problem_word)),
          subject(std::move(subject_text)) {}
    std::string problem; // empty, not_a_save, format, damaged, type, value, twice
    std::string subject;
};

struct SaveText {
    std::string text;
    // Values a text cannot carry, each with its key: NaN has no number to write (the game
    // reads the key's default instead), an infinity is written as the largest finite number,
    // a text that is not UTF-8 is left out.
    std::vector<std::string> notes;
};

SaveText write_save_text(const std::vector<std::pair<std::string, PrefValue>>& values);

// Every value of the text, checked to the last byte before anything is returned: the header,
// the format, the checksum, the base64, the JSON, each value's type and that it fits the type
// (a whole number of 32 bits, a finite single-precision number, UTF-8), no key twice. Throws
// SaveTextError naming the first problem.
std::vector<PrefChange> read_save_text(std::string_view text);

} // namespace klipso
