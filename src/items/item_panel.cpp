/*
 * Loads each item's price and bonus from the saved state, with the catalogue's values as fallback,
 * then copies the saved counts into the slots and reveals the found items on every frame. The
 * saved state is cached against its count of changes, so a quiet frame costs no lookups.
 */
#include "items/item_panel.hpp"

#include "platform/prefs/prefs.hpp"

#include <charconv>

namespace klipso {

itemek::itemek(const ItemCatalogue& catalogue) : catalogue_(catalogue) {
    for (std::size_t i = 0; i < kItemCount; ++i)
        items[i].maxilosc = catalogue.items[i].panel.maxilosc;
}

void itemek::create() {
    Prefs& p = prefs();
    for (std::size_t i = 0; i < kItemCount; ++i)
        items[i].cost = p.get_float(catalogue_.items[i].keys.cost, catalogue_.items[i].panel.cost);
    for (std::size_t i = 0; i < kItemCount; ++i)
        items[i].klik = p.get_int(catalogue_.items[i].keys.klik, catalogue_.items[i].panel.klik);
    // Taken before the loop below zeroes the saved values; the other way round iloscmin would hold
    // only zeros.
    for (std::size_t i = 0; i < kItemCount; ++i)
        iloscmin[i] = p.get_int(catalogue_.items[i].keys.random, 0);
    for (std::size_t i = 0; i < kItemCount; ++i)
        p.set_int(catalogue_.items[i].keys.random, 0);
}

void itemek::frame() {
    read_saved();
    for (std::size_t i = 0; i < kItemCount; ++i)
        items[i].baseilosc = saved_.counts[i];
    for (std::size_t i = 0; i < kItemCount; ++i)
        if (saved_.found[i]) show_found(i);
}

// 52 keys: read again only when the saved state changed since.
void itemek::read_saved() {
    const Prefs& p = prefs();
    // read_at starts empty and equals no count, so the first call does read.
    if (saved_.read_at == p.changes()) return;
    for (std::size_t i = 0; i < kItemCount; ++i) {
        const ItemRow& row = catalogue_.items[i];
        saved_.counts[i] = p.get_int(row.keys.baseilosc, 0);
        // An item is found when its key holds its own number: item 44 needs 44.0, and an absent
        // key reads as 0, which fails.
        saved_.found[i] = p.get_float(row.keys.found, 0.0f) == static_cast<float>(row.number);
    }
    saved_.read_at = p.changes();
}

namespace {
// "held/needed" without a heap allocation when the text already says it: this runs for every
// found item on every frame.
void set_counter(TextElement& text, std::int32_t held, std::int32_t needed) {
    // An int32 takes at most 11 characters, so the longest text is 11 + 1 + 11 = 23. to_chars
    // writes no terminator, hence the explicit length of the view.
    char buffer[32];
    char* end = std::to_chars(buffer, buffer + 12, held).ptr;
    *end++ = '/';
    end = std::to_chars(end, buffer + sizeof buffer, needed).ptr;
    const std::string_view counter(buffer, static_cast<std::size_t>(end - buffer));
    if (text.text != counter) text.text = counter;
}
} // namespace

void itemek::show_found(std::size_t index) {
    ItemSlot& s = items[index];
    if (s.ilosc) set_counter(*s.ilosc, s.baseilosc, s.maxilosc);
    if (s.guzik) {
        s.guzik->set_active(true);
        if (s.guzik->button) s.guzik->button->interactable = true;
    }
}

} // namespace klipso
