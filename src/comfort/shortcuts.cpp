/*
 * Turns the menu keys and Escape into presses of the scene's own buttons, so a key runs the same
 * handlers as the button. Both ask topmost_open() first and so exclude each other: the tabs answer
 * only while no listed panel is open, Escape only while one is.
 */
#include "comfort/shortcuts.hpp"

#include "comfort/choices.hpp"

namespace klipso {

namespace {

SceneObject* button_bound_to(SceneObject& root, const std::string& handler) {
    if (root.button && root.button->has_handler(handler)) return &root;
    for (const auto& child : root.children())
        if (SceneObject* found = button_bound_to(*child, handler)) return found;
    return nullptr;
}

bool can_press(const SceneObject* o) {
    return o && o->visible() && o->button && o->button->interactable;
}

} // namespace

const Shortcuts::Panel* Shortcuts::topmost_open() const {
    const Panel* top = nullptr;
    scene().visit([&](SceneObject& o) {
        // No early exit: a later match replaces an earlier one, so the open panel visited last
        // wins.
        for (const Panel& p : panels)
            if (p.panel == &o && o.visible()) top = &p;
    });
    return top;
}

void Shortcuts::menu_key(std::size_t index) {
    if (index >= menu_tabs.size() || topmost_open()) return;
    if (can_press(menu_tabs[index])) menu_tabs[index]->button->press();
}

void Shortcuts::escape() {
    const Panel* top = topmost_open();
    if (!top || top->close.empty()) return;
    SceneObject* close = button_bound_to(*top->panel, top->close);
    if (can_press(close)) close->button->press();
}

void Shortcuts::mute_key() {
    if (mute) mute->toggle_mute();
}

} // namespace klipso
