#pragma once
// Shows one of the four menus (main, upgrades, level, crates) and hides the others.

#include "platform/scene/scene.hpp"

#include <array>

namespace klipso {

class MenuSwitch final : public Component {
public:
    SceneObject* mainMenuM = nullptr;
    SceneObject* upgradeMenuM = nullptr;
    SceneObject* levelMenuM = nullptr;
    SceneObject* caseMenuM = nullptr;

    void mainMenu_c() { show(mainMenuM); }
    void upgradeMenu_c() { show(upgradeMenuM); }
    void levelMenu_c() { show(levelMenuM); }
    void caseMenu_c() { show(caseMenuM); }

private:
    void show(SceneObject* menu);
};

} // namespace klipso
