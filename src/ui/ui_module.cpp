#include "ui/ui_module.hpp"

#include "platform/scene/wiring.hpp"
#include "ui/menu_switch.hpp"

namespace klipso {

void UiModule::install(Scene& scene) {
    if (scene.number() != 1) return;
    const Wiring w(scene, "the menu switch");
    auto& menus = w.object("Menus").add<MenuSwitch>();
    menus.mainMenuM = &w.object("Menus/MainMenu");
    menus.upgradeMenuM = &w.object("Menus/UpgradeMenu");
    menus.levelMenuM = &w.object("Menus/LevelMenu");
    menus.caseMenuM = &w.object("Menus/CaseMenu");
    w.bind("TabBar/MainTab", "mainMenu_c", [&menus] { menus.mainMenu_c(); });
    w.bind("TabBar/UpgradeTab", "upgradeMenu_c", [&menus] { menus.upgradeMenu_c(); });
    w.bind("TabBar/LevelTab", "levelMenu_c", [&menus] { menus.levelMenu_c(); });
    w.bind("TabBar/CaseTab", "caseMenu_c", [&menus] { menus.caseMenu_c(); });
}

} // namespace klipso
