/*
 * Rebuilds the coins and income lines from the live values in Click and GoldPerSec, not from the
 * texts those components wrote. create() must run before the first frame, since it takes the
 * layout's font sizes before Click's size ladders change them. The notation is read from the saved
 * state on each frame, so a new choice needs no other signal.
 */
#include "comfort/number_notation.hpp"

#include "core/click.hpp"
#include "core/keys.hpp"
#include "core/numbers.hpp"
#include "platform/prefs/prefs.hpp"
#include "shop/gold_per_sec.hpp"

#include <cstdint>

namespace klipso {

namespace {

void set(TextElement* element, const std::string& text, float size) {
    if (!element) return;
    if (element->text != text) element->text = text;
    element->font_size = size;
}

} // namespace

void NumberNotation::create() {
    if (coins) coins_size_ = coins->font_size;
    if (per_tap) per_tap_size_ = per_tap->font_size;
    if (per_second) per_second_size_ = per_second->font_size;
}

void NumberNotation::frame() {
    if (!click) return;
    rewrite_coins();
    rewrite_incomes();
}

// In the game's own notation this acts only when the coins' size is below kReadableSize; otherwise
// Click's text and size stand.
void NumberNotation::rewrite_coins() {
    if (!coins) return;
    const Notation notation = notation_of(prefs().get_int(keys::notation, 0));
    if (notation != Notation::Game)
        set(coins, compact_number(click->gold, notation) + "$", coins_size_);
    else if (coins->font_size < kReadableSize)
        set(coins, compact_number(click->gold, Notation::ShortWords) + "$", kReadableSize);
}

// Only where the game set its own text this frame: the same language and mode conditions.
void NumberNotation::rewrite_incomes() {
    const Notation notation = notation_of(prefs().get_int(keys::notation, 0));
    const auto language = language_of(prefs().get_int(keys::jezyk, 0));
    if (notation == Notation::Game || !language) return;
    const bool en = *language == Language::English;
    const std::int32_t mode = prefs().get_int(keys::mnoznik, 0);
    // In another mode Click leaves its per-tap text alone, and so does this.
    if (mode == 0 || mode == 1) {
        // Made a float before doubling: 2,000,000,000 doubled does not fit 32 bits.
        const float amount = static_cast<float>(click->goldperclick) * (mode == 1 ? 2.0f : 1.0f);
        set(per_tap, "+ " + compact_number(amount, notation) + (en ? "$ /click" : "$ /klik"),
            per_tap_size_);
    }
    if (income)
        set(per_second,
            "+ " + compact_number(income->GetGoldPerSec(), notation) + (en ? "$ /sec" : "$ /sek"),
            per_second_size_);
}

} // namespace klipso
