#include "shop/shop_entry.hpp"

#include "core/click.hpp"
#include "core/keys.hpp"
#include "core/saturating.hpp"
#include "platform/prefs/prefs.hpp"
#include "platform/services/log.hpp"
#include "shop/price.hpp"

#include <cmath>

namespace klipso {

namespace {
Slider* first_slider(SceneObject& o) {
    if (o.slider) return o.slider.get();
    for (const auto& child : o.children())
        if (Slider* found = first_slider(*child)) return found;
    return nullptr;
}

bool usable_price(float price) {
    return price > 0.0f;
} // NaN, zero and below are not
} // namespace

void ShopEntry::create() {
    load_saved_state();
    _slider = first_slider(object());
    if (wylacznikbtn && wylacznikbtn->image) wylacznikbtn->image->tint = normalny;
}

void ShopEntry::load_saved_state() {
    // An edited save must not make purchases free, pay the player for buying, or turn the coins
    // into NaN: unusable values fall back to what the entry would hold without them. An infinite
    // price is a real state (the price has passed the largest float) and stays.
    const float first_price = cost;
    Prefs& p = prefs();
    std::string repaired;
    baseCost = p.get_float(keys::entry_base_cost(itemName), first_price);
    if (!usable_price(baseCost) || !std::isfinite(baseCost)) {
        repaired += " base price " + number_text(baseCost);
        baseCost = first_price;
    }
    cost = p.get_float(keys::entry_cost(itemName), baseCost);
    count = p.get_int(keys::entry_count(itemName), 0);
    if (count < 0) {
        repaired += " count " + plain_integer(count);
        count = 0;
    }
    if (!usable_price(cost)) {
        repaired += " price " + number_text(cost);
        cost = shop_price(baseCost, count);
    }
    if (!repaired.empty())
        log().error("Shop entry \"" + itemName + "\": the saved" + repaired +
                    " cannot be used; using price " + number_text(cost) + " after " +
                    plain_integer(count) + " purchases");
}

void ShopEntry::frame() {
    lock_below_level();
    set_info_text();
    count_shown_.show(lvlitemku, count, [this] { return plain_integer(count); });
    fill_price_bar();
}

bool ShopEntry::level_reached() const {
    return !(required_level() > static_cast<float>(click->lvl));
}

void ShopEntry::lock_below_level() {
    Button* button = wylacznikbtn ? wylacznikbtn->button.get() : nullptr;
    const bool reached = level_reached();
    if (!reached && wylacznikbtn && wylacznikbtn->image)
        wylacznikbtn->image->tint = locked_button_tint();
    if (button) button->interactable = reached;
    if (sliderfill) sliderfill->set_active(reached);
}

void ShopEntry::set_info_text() {
    const auto language = language_of(prefs().get_int(keys::jezyk, 0));
    if (!language || !itemInfo) return;
    // Re-applied every frame, as any per-frame text; made afresh only when its inputs change, as
    // formatting numbers is most of what a shop entry costs a frame.
    const InfoInputs inputs{*language, cost, required_level(), power()};
    if (inputs != info_made_from_) {
        const bool en = *language == Language::English;
        std::string text = en ? itemNameENG : itemName;
        text += en ? "\nRequired lvl: " : "\nOd poziomu: ";
        text += number_text(required_level());
        text += en ? "\nCost: " : "\nKoszt: ";
        text += whole_number(cost);
        text += "$\n+";
        text += plain_integer(power());
        text += per_unit_text(*language);
        info_made_ = std::move(text);
        info_made_from_ = inputs;
    } else if (info_seen_.still()) {
        return;
    }
    if (itemInfo->text != info_made_) itemInfo->text = info_made_;
    info_seen_.now();
}

void ShopEntry::fill_price_bar() {
    float held = 0.0f;
    if (_slider) {
        _slider->set_value(click->gold / cost * 100.0f);
        held = _slider->value(); // as the bar clamps it
    }
    const bool can_pay = held >= 100.0f && (!can_pay_tint_needs_level() || level_reached());
    if (object().image) object().image->tint = can_pay ? posiadanie : normalny;
}

void ShopEntry::buy_for_coins() {
    Prefs& p = prefs();
    if (const auto language = language_of(p.get_int(keys::jezyk, 0)))
        p.set_string(selection_key(), *language == Language::English ? itemNameENG : itemName);
    // Written so that NaN coins cannot pay, and an infinite price is never paid, not even by
    // infinite coins (that would leave NaN behind).
    if (!(click->gold >= cost) || !std::isfinite(cost)) return;
    click->gold -= cost;
    add_unit();
}

void ShopEntry::grant_if_selected() {
    const auto language = language_of(prefs().get_int(keys::jezyk, 0));
    if (!language) return;
    const std::string& name = *language == Language::English ? itemNameENG : itemName;
    if (prefs().get_string(selection_key()) != name) return;
    add_unit();
}

void ShopEntry::add_unit() {
    count = saturating_add(count, 1);
    add_power();
    cost = shop_price(baseCost, count);
    Prefs& p = prefs();
    p.set_float(keys::entry_cost(itemName), cost);
    p.set_float(keys::entry_base_cost(itemName), baseCost);
    p.set_int(keys::entry_count(itemName), count);
    play_sound();
}

void ShopEntry::play_sound() {
    if (sound && sound->audio) sound->audio->play();
}

} // namespace klipso
