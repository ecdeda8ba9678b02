#include "ui/ui_module.hpp"

#include "platform/scene/wiring.hpp"
#include "ui/menu_switch.hpp"
#include "ui/tab_look.hpp"
#include "ui/tab_switch.hpp"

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
    for (const char* tab :
         {"TabBar/MainTab", "TabBar/UpgradeTab", "TabBar/LevelTab", "TabBar/CaseTab"})
        menus.tabs.push_back(&w.object(tab));
    mark_chosen_tab(menus.tabs, 0); // the game opens on the main menu

    // Two menus have two tabs each: a button per tab shows its panel.
    struct Tabs {
        const char* menu;
        const char* panels[2];
        const char* handlers[2];
    };
    const Tabs tab_sets[] = {
        {"Menus/UpgradeMenu", {"PerClick", "PerSecond"}, {"show_per_click", "show_per_second"}},
        {"Menus/LevelMenu", {"Tubers", "Items"}, {"show_tubers", "show_items"}},
    };
    for (const auto& set : tab_sets) {
        const std::string menu = set.menu;
        auto& tabs = w.object(menu + "/Tabs").add<TabSwitch>();
        for (std::size_t i = 0; i < 2; ++i) {
            tabs.panels.push_back(&w.object(menu + "/" + set.panels[i]));
            tabs.buttons.push_back(&w.object(menu + "/Tabs/" + set.panels[i] + "Tab"));
            w.bind(menu + "/Tabs/" + set.panels[i] + "Tab", set.handlers[i],
                   [&tabs, i] { tabs.show(i); });
        }
        mark_chosen_tab(tabs.buttons, 0); // each menu opens on its first tab
    }
}

} // namespace klipso
