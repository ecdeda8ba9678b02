#pragma once
// What a Tuber's card shows beyond the shop's rules: which owned Tuber is the active one (its
// choose button turns green and says so instead of showing the play sign), and whether its buy
// button can be paid now (the level reached and the coins in hand: green; otherwise grey). The
// buttons stay pressable either way: a refused purchase still says why.

#include "core/numbers.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/shown_text.hpp"

#include <cstdint>
#include <vector>

namespace klipso {

class Click;

class TuberLook final : public Component {
public:
    Click* click = nullptr;
    // The "dziala" numbers that make this card the active one (the starting slot has two).
    std::vector<std::int32_t> active_numbers;
    float required_level = 0.0f;
    float price = 0.0f;
    Image* buy = nullptr; // none on the starting slot
    Image* choose = nullptr;
    SceneObject* play_sign = nullptr;
    SceneObject* active_label = nullptr; // a text, in place of the play sign
    Colour active{0.18f, 0.49f, 0.2f, 1.0f};
    Colour unpayable{0.62f, 0.62f, 0.62f, 1.0f};

    void create() override;
    void frame() override;

private:
    Colour buy_tint_, choose_tint_; // the layout's
    ShownText<Language> label_shown_;
};

} // namespace klipso
