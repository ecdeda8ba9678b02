#include "tubers/name_rules.hpp"

#include "platform/ui/ui.hpp"

#include <utf8.h>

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
    auto it = typed.begin();
    const auto end = typed.end();
    while (it != end) {
        const auto bad = utf8::find_invalid(it, end);
        while (it != bad) {
            const auto start = it;
            if (!is_control(utf8::unchecked::next(it))) kept.append(start, it);
        }
        if (it != end) ++it; // one stray byte dropped; the next may start a valid character
    }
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
