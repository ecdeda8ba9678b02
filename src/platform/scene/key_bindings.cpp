#include "platform/scene/key_bindings.hpp"

#include <algorithm>

namespace klipso {

bool KeyBindings::press(std::string_view key) const {
    // Copied first: a handler may bind keys or reload the scene while we go through them.
    std::vector<Binding> due;
    for (const auto& b : bindings_)
        if (b.key == key) due.push_back(b.binding);
    for (const auto& b : due)
        b.call();
    return !due.empty();
}

bool KeyBindings::has(std::string_view key) const {
    return std::any_of(bindings_.begin(), bindings_.end(),
                       [&](const Bound& b) { return b.key == key; });
}

std::vector<std::string> KeyBindings::keys() const {
    std::vector<std::string> names;
    for (const auto& b : bindings_)
        if (std::find(names.begin(), names.end(), b.key) == names.end()) names.push_back(b.key);
    return names;
}

} // namespace klipso
