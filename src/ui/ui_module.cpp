/*
 * Builds the tab pairs of the upgrade and level menus from one table: each row gives its menu a
 * TabSwitch, fills it with panels and buttons, and binds each button's handler to show one panel.
 */
#include "ui/ui_module.hpp"

#include "core/paths.hpp"
#include "platform/scene/wiring.hpp"
#include "ui/tab_look.hpp"
#include "ui/tab_switch.hpp"

namespace klipso {

void UiModule::install_main(Scene& scene) {
    const Wiring w(scene, "the menu tabs");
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
            // Panels and buttons are pushed in step, so one index names both.
            tabs.panels.push_back(&w.object(menu + "/" + set.panels[i]));
            tabs.buttons.push_back(&w.object(menu + "/Tabs/" + set.panels[i] + "Tab"));
            // The reference reaches the TabSwitch itself, which must outlive the binding; i is
            // copied because the loop ends before a press.
            w.bind(menu + "/Tabs/" + set.panels[i] + "Tab", set.handlers[i],
                   [&tabs, i] { tabs.show(i); });
        }
        mark_chosen_tab(tabs.buttons, 0); // each menu opens on its first tab
    }
}

} // namespace klipso
