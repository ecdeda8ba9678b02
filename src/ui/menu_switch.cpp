/*
 * Enables the requested menu's canvas, disables the others' and marks the tab at the same index as
 * chosen.
 */
#include "ui/menu_switch.hpp"

#include "ui/tab_look.hpp"

namespace klipso {

void MenuSwitch::show(SceneObject* menu) {
    const std::array<SceneObject*, 4> menus{mainMenuM, upgradeMenuM, levelMenuM, caseMenuM};
    for (std::size_t i = 0; i < menus.size(); ++i) {
        if (menus[i]) menus[i]->ensure_canvas().enabled = menus[i] == menu;
        if (menus[i] == menu) mark_chosen_tab(tabs, i);
    }
}

} // namespace klipso
