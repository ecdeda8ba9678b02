#include "ui/menu_manager.hpp"

#include "core/numbers.hpp"
#include "platform/services/log.hpp"

namespace klipso {

void menumanager::show_menu(SceneObject* menu, bool shown) {
    if (menu) menu->ensure_canvas().enabled = shown;
}

std::array<menumanager::Menu, 4> menumanager::strip() const {
    return {{{mainMenu, mainMenuM, mainmenuy},
             {upgradeMenu, upgradeMenuM, upgrademenuy},
             {levelMenu, levelMenuM, levelmenuy},
             {caseMenu, caseMenuM, casemenuy}}};
}

void menumanager::create() {
    if (caseMenuM) log().info(number_text(caseMenuM->world_position().y));
}

void menumanager::bring(std::size_t chosen) {
    const auto menus = strip();
    // 1. Every menu is in view while the strip slides.
    for (const Menu& m : menus)
        show_menu(m.object, true);
    // 2. Four movements, main to crates: the chosen menu to 0, the others a step apart.
    for (std::size_t i = 0; i < menus.size(); ++i) {
        if (!menus[i].rect) continue;
        const float x = kStep * (static_cast<float>(i) - static_cast<float>(chosen));
        scene().tweens().move_anchored(*menus[i].rect, {x, menus[i].y}, kSlideSeconds);
    }
    // 3. The movements start on a later frame: a menu already in the middle stays, alone.
    const SceneObject* brought = menus[chosen].object;
    if (brought && brought->world_position().x == 0.0f)
        for (std::size_t i = 0; i < menus.size(); ++i)
            if (i != chosen) show_menu(menus[i].object, false);
}

} // namespace klipso
