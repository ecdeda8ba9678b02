#pragma once
// Brings one panel of a menu's tabs into view (Tubers or Items, per click or per second). The
// others only leave the view: generators in the hidden tab go on earning, as menus out of view do.

#include "platform/scene/scene.hpp"
#include "ui/tab_look.hpp"

#include <vector>

namespace klipso {

class TabSwitch final : public Component {
public:
    std::vector<SceneObject*> panels;
    std::vector<SceneObject*> buttons; // the tabs themselves, in the panels' order
    void show(std::size_t index) {
        for (std::size_t i = 0; i < panels.size(); ++i)
            panels[i]->ensure_canvas().enabled = i == index;
        mark_chosen_tab(buttons, index);
    }
};

} // namespace klipso
