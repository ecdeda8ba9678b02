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
    for (std::size_t i = 0; i < kItemCount; ++i)
        iloscmin[i] = p.get_int(catalogue_.items[i].keys.random, 0);
    for (std::size_t i = 0; i < kItemCount; ++i)
        p.set_int(catalogue_.items[i].keys.random, 0);
}

void itemek::frame() {
    const Prefs& p = prefs();
    for (std::size_t i = 0; i < kItemCount; ++i)
        items[i].baseilosc = p.get_int(catalogue_.items[i].keys.baseilosc, 0);
    for (std::size_t i = 0; i < kItemCount; ++i) {
        const float found = p.get_float(catalogue_.items[i].keys.found, 0.0f);
        if (found == static_cast<float>(catalogue_.items[i].number)) show_found(i);
    }
}

namespace {
// "held/needed" without a heap allocation when the text already says it: this runs for every
// found item on every frame.
void set_counter(TextElement& text, std::int32_t held, std::int32_t needed) {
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
