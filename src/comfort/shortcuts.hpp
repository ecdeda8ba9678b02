#pragma once
// What the keyboard's keys do in the main scene: 1 to 4 bring the four menus (as their tabs do),
// Escape closes the topmost open panel or dialog by its own close button, M mutes all sound.
// (Space taps the Tuber and F11 switches the window to full screen: the window does those.)
// While a panel is open, or a screen that must be answered (the first run, an ad), the menu keys
// wait, as the tab bar under it cannot be pressed either.

#include "platform/scene/scene.hpp"

#include <string>
#include <vector>

namespace klipso {

class MuteChoice;

class Shortcuts final : public Component {
public:
    struct Panel {
        SceneObject* panel;
        std::string close; // the handler of its close button; none: it must be answered
    };
    std::vector<SceneObject*> menu_tabs; // the tab bar's buttons, keys 1 to 4
    std::vector<Panel> panels;           // while one is open, the menus' keys wait
    MuteChoice* mute = nullptr;

    void menu_key(std::size_t index);
    void escape();
    void mute_key();

    // The open panel drawn last (over the others), nullptr when none is open. Escape closes it,
    // unless it is one to be answered.
    const Panel* topmost_open() const;
};

} // namespace klipso
