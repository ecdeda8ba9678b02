#include "tubers/name_rules.hpp"

#include "platform/ui/ui.hpp"
#include "platform/ui/utf16_units.hpp"

namespace klipso {

namespace {
// C0 controls, DEL and the C1 controls.
bool is_control(std::uint32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F);
}
} // namespace

std::string storable_text(std::string_view typed) {
    std::string kept;
    kept.reserve(typed.size());
    // A stray byte is dropped alone: the next one may start a valid character.
    for_each_character(typed, [&](std::string_view piece, std::optional<std::uint32_t> cp) {
        if (cp && !is_control(*cp)) kept += piece;
        return true;
    });
    return kept;
}

std::string take_storable_text(InputField& field) {
    std::string kept = storable_text(field.text);
    if (kept != field.text) {
        field.text = kept;
        field.caret = kept.size();
    }
    return kept;
}

} // namespace klipso
