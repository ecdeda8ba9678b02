#pragma once
// Passive income: the generators' coins per second, paid out in ticks of a tenth of a second
// (at most one a frame) into the coins and the channel's counts, and shown on the main screen.

#include "platform/scene/scene.hpp"

#include <vector>

namespace klipso {

class Click;
class ItemManager;

class GoldPerSec final : public Component {
public:
    TextElement* gpsDisplay = nullptr;
    Click* click = nullptr;
    std::vector<ItemManager*> items; // the generators whose income counts

    void create() override;
    void frame() override;

    // The income per second, summed afresh from the generators.
    float GetGoldPerSec() const;
    // One tick.
    void AutoGoldPerSec();
    // Ticks at once, then after every 0.1 s of game time, for as long as the component lives.
    Routine AutoTick();
};

} // namespace klipso
