#pragma once
// The item panel's detail cards: pressing an entry opens its item's card (name, level, bonus,
// price and the unlock/upgrade button) over the list; its close button puts it away.

#include "platform/scene/scene.hpp"

#include <cstddef>
#include <vector>

namespace klipso {

class ItemDetails final : public Component {
public:
    std::vector<SceneObject*> cards; // in the item order

    void open(std::size_t index) {
        for (std::size_t i = 0; i < cards.size(); ++i)
            cards[i]->set_active(i == index);
    }
    void close() {
        for (SceneObject* card : cards)
            card->set_active(false);
    }
};

} // namespace klipso
