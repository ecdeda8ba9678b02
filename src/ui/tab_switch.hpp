#pragma once
// Shows one panel of a menu's tabs (Tubers or Items, per click or per second) and hides the rest.

#include "platform/scene/scene.hpp"

#include <vector>

namespace klipso {

class TabSwitch final : public Component {
public:
    std::vector<SceneObject*> panels;
    void show(std::size_t index) {
        for (std::size_t i = 0; i < panels.size(); ++i) panels[i]->set_active(i == index);
    }
};

} // namespace klipso
