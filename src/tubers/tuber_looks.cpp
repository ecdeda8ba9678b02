/*
 * Keeps a Tuber's shop entry in step with the saved active number and the player's level and
 * coins, by recomputing its tints, sign and label each frame.
 */
#include "tubers/tuber_looks.hpp"

#include "core/click.hpp"
#include "core/keys.hpp"
#include "core/numbers.hpp"
#include "platform/prefs/prefs.hpp"

#include <algorithm>

namespace klipso {

namespace {
// Indexed by the Language value, so the order must follow that enum.
constexpr const char* kActive[] = {"ACTIVE", "AKTYWNY"};
} // namespace

void TuberLook::create() {
    // The scene's tints are kept before frame() overwrites them; they are what the buttons return
    // to.
    if (buy) buy_tint_ = buy->tint;
    if (choose) choose_tint_ = choose->tint;
}

void TuberLook::frame() {
    if (!click) return;
    const std::int32_t chosen = prefs().get_int(keys::dziala, 0);
    // An entry can answer to several numbers, and any one of them makes it active.
    const bool is_active =
        std::find(active_numbers.begin(), active_numbers.end(), chosen) != active_numbers.end();
    if (choose) choose->tint = is_active ? active : choose_tint_;
    // Switched only when its state is wrong, not on every frame.
    if (play_sign && play_sign->active_self() == is_active) play_sign->set_active(!is_active);
    if (active_label && active_label->text) {
        if (active_label->active_self() != is_active) active_label->set_active(is_active);
        const auto language = language_of(prefs().get_int(keys::jezyk, 0));
        label_shown_.show(
            language ? active_label->text.get() : nullptr, language.value_or(Language::English),
            [&] { return std::string(kActive[static_cast<std::size_t>(*language)]); });
    }
    // The purchase's own test (Level::KupPostac), so the colour never promises what it refuses.
    const bool payable =
        required_level <= static_cast<float>(click->lvl) && click->gold - price >= 0.0f;
    if (buy) buy->tint = payable ? buy_tint_ : unpayable;
}

} // namespace klipso
