#include "shop/item_manager.hpp"

#include "core/click.hpp"
#include "core/keys.hpp"

namespace klipso {

std::string_view ItemManager::selection_key() const {
    return keys::activeItem;
}

std::string_view ItemManager::per_unit_text(Language language) const {
    return language == Language::English ? "$/Sec" : "$/Sek";
}

void Sliderkoszt::frame() {
    if (!suwakcost || !suwakcost->slider) return;
    // Nothing to save up for a free price: the bar is full rather than 0/0.
    const float share = koszt != 0 ? click->gold / static_cast<float>(koszt) * 100.0f : 100.0f;
    suwakcost->slider->set_value(share);
}

} // namespace klipso
