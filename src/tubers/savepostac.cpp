/*
 * Leads a new player through picking a Tuber and naming the channel, with the saved active number
 * and the name flag deciding which screen opens. The picture on the tap button is restored from
 * that number at creation and replaced at once by a pick.
 */
#include "tubers/savepostac.hpp"

#include "core/keys.hpp"
#include "platform/prefs/prefs.hpp"
#include "platform/services/log.hpp"
#include "platform/ui/utf16_units.hpp"
#include "tubers/name_rules.hpp"
#include "ui/panel_switch.hpp"

namespace klipso {

namespace {
// Polish in both languages, as the name screen has always said them.
constexpr const char* kNameTooShort = "Nazwa jest za krótka";
constexpr const char* kNameTooLong = "Nazwa jest za długa";
} // namespace

void savepostac::create() {
    const std::int32_t active = prefs().get_int(keys::dziala, 0);
    show_active_tuber(active);
    // Zero means that no Tuber has been picked yet.
    if (active == 0) show_screen(menuwyboru, true);
    ask_for_name_if_unnamed();
}

void savepostac::show_active_tuber(std::int32_t active) {
    // Shop Tubers count from 1, so number 1 takes jpg[0].
    if (active >= 1 && active <= kShopTubers)
        set_tap_picture(jpg[static_cast<std::size_t>(active - 1)]);
    else if (active == 100 || active == 102)
        set_tap_picture(wybor1jpg);
    else if (active == 101 || active == 103)
        set_tap_picture(wybor2jpg);
    // Any other number names no Tuber: the button keeps the scene's picture.
}

void savepostac::ask_for_name_if_unnamed() {
    // Checked on every frame: the name screen waits until pick() has saved a Tuber, then opens
    // without a direct call.
    if (prefs().get_int(keys::dziala, 0) != 0 && prefs().get_int(keys::pseudonimwpis, 0) == 0)
        show_screen(menupseudonim, true);
}

void savepostac::pick(std::int32_t number, const Sprite& picture) {
    // The shop reads this key as ownership, so it is needed besides the active number.
    prefs().set_int(keys::postac(number), number);
    prefs().set_int(keys::dziala, number);
    set_tap_picture(picture);
    show_screen(menuwyboru, false);
}

void savepostac::set_tap_picture(const Sprite& picture) {
    if (btnklik && btnklik->image) btnklik->image->sprite = picture;
}

void savepostac::wybornazwy() {
    if (!wpisz) return;
    const std::string name = take_storable_text(*wpisz);
    switch (channel_name_rule.judge(utf16_length(name))) {
    case LengthVerdict::TooShort:
        if (warning) warning->text = kNameTooShort;
        return;
    case LengthVerdict::TooLong:
        if (warning) warning->text = kNameTooLong;
        return;
    case LengthVerdict::Accepted:
        // Without this flag the next frame would open the name screen again.
        prefs().set_int(keys::pseudonimwpis, 1);
        prefs().set_string(keys::pseudonim, name);
        show_screen(menupseudonim, false);
        log().info("Channel name saved: " + name);
        return;
    }
}

} // namespace klipso
