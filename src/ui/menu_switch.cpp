#include "ui/menu_switch.hpp"

namespace klipso {

void MenuSwitch::show(SceneObject* menu) {
    for (SceneObject* m : {mainMenuM, upgradeMenuM, levelMenuM, caseMenuM})
        if (m) m->ensure_canvas().enabled = m == menu;
}

} // namespace klipso
