/*
 * Writes the copies line of each detail card and colours the copies and the price by whether they
 * suffice, from the panel's slots and the coins in Click. create() keeps the layout's colours, one
 * pair per card, and frame() indexes them by card, so the cards must be complete before create()
 * runs.
 */
#include "items/item_needs.hpp"

#include "core/click.hpp"
#include "core/keys.hpp"
#include "core/numbers.hpp"
#include "items/item_panel.hpp"
#include "platform/prefs/prefs.hpp"

namespace klipso {

namespace {
constexpr const char* kCopies[] = {"Copies: ", "Kopie: "};
} // namespace

void ItemNeeds::create() {
    for (const Card& c : cards)
        enough_.emplace_back(c.copies ? c.copies->colour : Colour{},
                             c.cost ? c.cost->colour : Colour{});
}

void ItemNeeds::frame() {
    if (!click || !panel) return;
    const auto language = language_of(prefs().get_int(keys::jezyk, 0));
    if (copies_shown_.size() < cards.size()) copies_shown_.resize(cards.size());
    // Cards and slots pair by index, so the shorter list ends the loop.
    for (std::size_t i = 0; i < cards.size() && i < panel->items.size(); ++i) {
        const ItemSlot& slot = panel->items[i];
        const Card& card = cards[i];
        if (card.copies) {
            // Without a recognised language the text stays as it was, while the colour still
            // follows the counts.
            if (language) {
                const Language l = *language;
                copies_shown_[i].show(card.copies, slot.baseilosc, slot.maxilosc, l, [&slot, l] {
                    return kCopies[static_cast<std::size_t>(l)] + plain_integer(slot.baseilosc) +
                           "/" + plain_integer(slot.maxilosc);
                });
            }
            card.copies->colour = slot.baseilosc >= slot.maxilosc ? enough_[i].first : short_of;
        }
        if (card.cost) card.cost->colour = click->gold >= slot.cost ? enough_[i].second : short_of;
    }
}

} // namespace klipso
