#pragma once
// The chosen tab stands out from the others: a pill tab turns the accent colour with white text;
// a tab of the bottom bar (icon and label, no pill) shows its label in the accent colour.

#include "platform/scene/scene.hpp"

#include <vector>

namespace klipso {

inline void mark_chosen_tab(const std::vector<SceneObject*>& tabs, std::size_t chosen) {
    constexpr Colour kAccent{0.898f, 0.224f, 0.208f, 1.0f}; // #e53935
    constexpr Colour kPill{0.933f, 0.933f, 0.933f, 1.0f};   // #eeeeee
    constexpr Colour kInk{0.106f, 0.106f, 0.106f, 1.0f};    // #1b1b1b
    constexpr Colour kQuiet{0.267f, 0.267f, 0.267f, 1.0f};  // #444444
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        SceneObject& tab = *tabs[i];
        const bool on = i == chosen;
        const bool pill = tab.image != nullptr;
        if (pill) tab.image->tint = on ? kAccent : kPill;
        const auto mark = [&](TextElement& label) {
            label.colour = pill ? (on ? kWhite : kInk) : (on ? kAccent : kQuiet);
            label.bold = on;
        };
        if (tab.text) mark(*tab.text); // a label on the tab itself, or on its children
        for (const auto& child : tab.children())
            if (child->text) mark(*child->text);
    }
}

} // namespace klipso
