#include "items/item_upgrade.hpp"

#include "core/click.hpp"
#include "core/keys.hpp"
#include "core/numbers.hpp"
#include "core/saturating.hpp"
#include "core/sound_values.hpp"
#include "items/item_panel.hpp"
#include "platform/prefs/prefs.hpp"

#include <cstring>

namespace klipso {

namespace {

struct UpgradeTexts {
    const char* unlock;    // button, level 0
    const char* make_more; // bonus, level 0
    const char* upgrade;   // button, unlocked
    const char* per_click; // after "+" and the bonus
    const char* cost;      // before the price
    const char* level;     // before the level
};

constexpr UpgradeTexts kTexts[] = {
    {"UNLOCK!", "Make more!", "Upgrade! (x2)", "$ /click", "Cost: ", "Level: "},
    {"ODBLOKUJ!", "Zwiększ klik!", "Ulepsz! (x2)", "$ /klik", "Koszt: ", "Poziom: "},
};

// Assigns only what changed: the same texts are re-applied on every frame for 26 items.
void set_text(TextElement* element, std::string_view value) {
    if (element && element->text != value) element->text = value;
}

} // namespace

ItemSlot& ItemUpgrade::slot() const {
    return itemek->items[*item_index(row_.number)];
}

void ItemUpgrade::create() {
    const Prefs& p = prefs();
    ItemSlot& s = slot();
    // Bonuses, levels and prices only grow, and an upgrade needs at least one copy.
    s.klik = sound_whole(log(), row_.keys.klik, p.get_int(row_.keys.klik, row_.upgrade.klik), 0,
                         INT32_MAX);
    s.cost = sound_price(log(), row_.keys.cost, p.get_float(row_.keys.cost, row_.upgrade.cost),
                         row_.upgrade.cost);
    s.lvl =
        sound_whole(log(), row_.keys.itemek_lvl, p.get_int(row_.keys.itemek_lvl, 0), 0, INT32_MAX);
    s.maxilosc =
        sound_whole(log(), row_.keys.maxilosc, p.get_int(row_.keys.maxilosc, 1), 1, INT32_MAX);
    if (btn && btn->button) btn->button->interactable = false;
}

void ItemUpgrade::frame() {
    if (const auto language = language_of(prefs().get_int(keys::jezyk, 0)))
        write_texts(static_cast<std::size_t>(*language));
    const ItemSlot& s = slot();
    if (s.baseilosc >= s.maxilosc && click->gold >= s.cost && btn && btn->button)
        btn->button->interactable = true;
}

void ItemUpgrade::write_texts(std::size_t language) {
    const ItemSlot& s = slot();
    ComposedTexts& c = composed_;
    const bool same_cost = std::memcmp(&c.cost, &s.cost, sizeof(float)) == 0; // NaN-safe
    if (c.lvl != s.lvl || c.klik != s.klik || !same_cost || c.language != language) {
        const UpgradeTexts& t = kTexts[language];
        c = {s.lvl,
             s.klik,
             s.cost,
             language,
             s.lvl == 0 ? t.unlock : t.upgrade,
             s.lvl == 0 ? std::string(t.make_more) : "+" + plain_integer(s.klik) + t.per_click,
             t.cost + number_text(s.cost) + "$",
             t.level + plain_integer(s.lvl)};
    } else if (texts_seen_.still()) {
        return;
    }
    set_text(s.buttontext, c.button);
    set_text(s.displayklik, c.bonus);
    set_text(s.displaycost, c.price);
    set_text(s.displaylvl, c.level);
    texts_seen_.now();
}

// The panel's count can be a frame old; the saved count is what the purchase takes from, and
// it must never go below zero.
bool ItemUpgrade::has_copies(const ItemSlot& s) const {
    return s.baseilosc >= s.maxilosc && prefs().get_int(row_.keys.baseilosc, 0) >= s.maxilosc;
}

void ItemUpgrade::Upgrade() {
    ItemSlot& s = slot();
    Prefs& p = prefs();
    if (!has_copies(s)) return;
    if (!(click->gold >= s.cost)) return; // NaN coins or price pay for nothing
    click->gold -= s.cost;
    p.set_int(row_.keys.baseilosc, saturating_sub(p.get_int(row_.keys.baseilosc, 0), s.maxilosc));
    s.cost *= 2.0f;
    s.lvl = saturating_add(s.lvl, 1);
    if (s.lvl == 1) p.set_int(row_.keys.maxilosc, row_.upgrade.step);
    s.maxilosc = p.get_int(row_.keys.maxilosc, 0);
    s.klik = saturating_double(s.klik);
    s.maxilosc = saturating_double(s.maxilosc);
    p.set_int(row_.keys.maxilosc, s.maxilosc);
    p.set_int(row_.keys.itemek_lvl, s.lvl);
    p.set_int(row_.keys.klik, s.klik);
    p.set_float(row_.keys.cost, s.cost);
    if (btn && btn->button) btn->button->interactable = false;
    const std::int32_t bonus = p.get_int(row_.keys.klik, 0);
    if (row_.upgrade.refund) click->gold += static_cast<float>(bonus);
    click->goldperclick = saturating_add(click->goldperclick, bonus);
    p.set_int(keys::goldperclick, click->goldperclick);
}

} // namespace klipso
