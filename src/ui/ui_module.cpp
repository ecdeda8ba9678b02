#include "ui/ui_module.hpp"

#include "core/paths.hpp"
#include "platform/scene/wiring.hpp"
#include "ui/menu_switch.hpp"
#include "ui/tab_look.hpp"
#include "ui/tab_switch.hpp"

namespace klipso {

void UiModule::install_main(Scene& scene) {
    const Wiring w(scene, "the menu switch");
    auto& menus = w.object(paths::menus).add<MenuSwitch>();
    menus.mainMenuM = &w.object(paths::main_menu);
    menus.upgradeMenuM = &w.object(paths::upgrade_menu);
    menus.levelMenuM = &w.object(paths::level_menu);
    menus.caseMenuM = &w.object(paths::case_menu);
    w.bind(paths::main_tab, "mainMenu_c", [&menus] { menus.mainMenu_c(); });
    w.bind(paths::upgrade_tab, "upgradeMenu_c", [&menus] { menus.upgradeMenu_c(); });
    w.bind(paths::level_tab, "levelMenu_c", [&menus] { menus.levelMenu_c(); });
    w.bind(paths::case_tab, "caseMenu_c", [&menus] { menus.caseMenu_c(); });
    for (const auto tab : {paths::main_tab, paths::upgrade_tab, paths::level_tab, paths::case_tab})
        menus.tabs.push_back(&w.object(tab));
    mark_chosen_tab(menus.tabs, 0); // the game opens on the main menu

    // Two menus have two tabs each: a button per tab shows its panel.
    struct Tabs {
        std::string_view menu;
        const char* panels[2];
        const char* handlers[2];
    };
    const Tabs tab_sets[] = {
        {paths::upgrade_menu, {"PerClick", "PerSecond"}, {"show_per_click", "show_per_second"}},
        {paths::level_menu, {"Tubers", "Items"}, {"show_tubers", "show_items"}},
    };
    for (const auto& set : tab_sets) {
        const std::string menu(set.menu);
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
