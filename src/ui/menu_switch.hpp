#pragma once
// Shows one of the four menus (main, upgrades, level, crates) and takes the others out of view.
// Out of view means a disabled canvas, not a hidden object: the menus' components go on running
// while another menu is open, as they do in the sliding strip, so the player state keeps saving.

#include "platform/scene/scene.hpp"

#include <array>
#include <vector>

namespace klipso {

class MenuSwitch final : public Component {
public:
    SceneObject* mainMenuM = nullptr;
    SceneObject* upgradeMenuM = nullptr;
    SceneObject* levelMenuM = nullptr;
    SceneObject* caseMenuM = nullptr;
    std::vector<SceneObject*> tabs; // the tab bar's buttons, in the menus' order

    void mainMenu_c() { show(mainMenuM); }
    void upgradeMenu_c() { show(upgradeMenuM); }
    void levelMenu_c() { show(levelMenuM); }
    void caseMenu_c() { show(caseMenuM); }

private:
    void show(SceneObject* menu);
};

} // namespace klipso
