#pragma once
// Opening and closing a panel of the main scene (settings, credits, instructions, a dialog).

#include "platform/scene/scene.hpp"

namespace klipso {

// A screen is shown by enabling its canvas (when it has one) and activating its object.
inline void show_screen(SceneObject* screen, bool shown) {
    if (!screen) return;
    if (screen->canvas) screen->canvas->enabled = shown;
    screen->set_active(shown);
}

class PanelSwitch final : public Component {
public:
    SceneObject* panel = nullptr;
    void open() { show_screen(panel, true); }
    void close() { show_screen(panel, false); }
};

} // namespace klipso
