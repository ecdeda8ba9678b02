#pragma once
// What an item's detail card says beyond its level, bonus and price: the copies held of those
// the next unlock or upgrade needs ("Copies: 3/10"), and, in red, whichever of the copies and
// the coins falls short, so an Upgrade that cannot be pressed says why.

#include "core/numbers.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/shown_text.hpp"

#include <utility>
#include <vector>

namespace klipso {

class Click;
class itemek;

class ItemNeeds final : public Component {
public:
    struct Card {
        TextElement* copies = nullptr;
        TextElement* cost = nullptr;
    };
    Click* click = nullptr;
    const itemek* panel = nullptr;
    std::vector<Card> cards; // in the item order, as the panel's slots
    Colour short_of{0.83f, 0.18f, 0.18f, 1.0f};

    void create() override;
    void frame() override;

private:
    // The layout's colours of the copies and the price, shown while they suffice.
    std::vector<std::pair<Colour, Colour>> enough_;
    std::vector<ShownText<std::int32_t, std::int32_t, Language>> copies_shown_; // by card
};

} // namespace klipso
