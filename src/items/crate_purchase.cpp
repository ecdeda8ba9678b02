/*
 * Shows a crate offer in the current language on each frame and sells the crate. `Skrzynia` either
 * takes the price from the coins and spawns the opened crate, or leaves the coins alone and calls
 * `refuse`. The text arrays are indexed by the value of `Language`, so their order must match that
 * enum.
 */
#include "items/crate_purchase.hpp"

#include "core/click.hpp"
#include "core/keys.hpp"
#include "core/numbers.hpp"
#include "platform/prefs/prefs.hpp"

namespace klipso {

namespace {
constexpr const char* kPriceLabel[] = {"Cost: ", "Koszt: "};
constexpr const char* kTooFewCoins[] = {"You do not have enough coins", "Nie masz tylu monet"};
} // namespace

void CratePurchase::frame() {
    const auto language = language_of(prefs().get_int(keys::jezyk, 0));
    // An unknown language keeps the last name and price.
    if (language) {
        const auto i = static_cast<std::size_t>(*language);
        caseName = *language == Language::English ? crate_.english : crate_.polish;
        price_shown_.show(casekoszt, *language, cost,
                          [&] { return kPriceLabel[i] + whole_number(cost); });
    }
    if (casenazwa) casenazwa->text = caseName;
}

void CratePurchase::Skrzynia() {
    if (!(click->gold >= cost)) { // NaN coins (a damaged save) pay for nothing
        refuse();
        return;
    }
    click->gold -= cost;
    if (o7) scene().instantiate(*o7);
}

void CratePurchase::refuse() {
    // Without the popup object, the message is skipped as well.
    if (!textowo) return;
    textowo->set_active(true);
    textowo->ensure_animator().play(popup_state);
    if (textowo->image) textowo->image->tint = niepostac;
    if (const auto language = language_of(prefs().get_int(keys::jezyk, 0)); language && text)
        text->text = kTooFewCoins[static_cast<std::size_t>(*language)];
}

} // namespace klipso
