#include "ui/menu_switch.hpp"

namespace klipso {

void MenuSwitch::show(SceneObject* menu) {
    for (SceneObject* m : {mainMenuM, upgradeMenuM, levelMenuM, caseMenuM})
        if (m) m->set_active(m == menu);
}

} // namespace klipso
