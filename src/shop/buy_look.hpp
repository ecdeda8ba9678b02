#pragma once
// Whether a shop entry's buy button can be paid now shows on the button itself: its coin is in
// full colour when the level is reached and the coins cover the price, faded otherwise. (The
// entry's panel has its own tint for the same; the button still takes presses either way: an
// entry the player cannot pay offers a video for a free one.)

#include "platform/scene/scene.hpp"

namespace klipso {

class ShopEntry;

class BuyLook final : public Component {
public:
    const ShopEntry* entry = nullptr;
    float required_level = 0.0f;
    Image* glyph = nullptr;
    Colour unpayable{0.62f, 0.62f, 0.62f, 0.45f};

    void create() override;
    void frame() override;

private:
    Colour payable_; // the layout's
};

} // namespace klipso
