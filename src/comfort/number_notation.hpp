#pragma once
// The coins and the incomes in the notation the player chose ("options.notation"). The game's
// own texts are made first (Click and GoldPerSec run earlier in the frame); this component
// rewrites them in a compact notation, and in any notation keeps the coins line readable: where
// the coins' size ladder would take the text below kReadableSize, it shows the short form at
// that size instead.

#include "platform/scene/scene.hpp"

namespace klipso {

class Click;
class GoldPerSec;

class NumberNotation final : public Component {
public:
    static constexpr float kReadableSize = 18.0f;

    Click* click = nullptr;
    GoldPerSec* income = nullptr;
    TextElement* coins = nullptr;      // Click's goldDisplay
    TextElement* per_tap = nullptr;    // Click's gpc
    TextElement* per_second = nullptr; // GoldPerSec's gpsDisplay

    void create() override;
    void frame() override;

private:
    void rewrite_coins();
    void rewrite_incomes();

    // The layout's sizes: a compact text is short, so it keeps them whatever the amount.
    float coins_size_ = 0.0f;
    float per_tap_size_ = 0.0f;
    float per_second_size_ = 0.0f;
};

} // namespace klipso
