#pragma once
// Keys of the keyboard that mean something in a scene, by name ("1", "Escape", "M"): a back end
// turns its key events into these names, and components bind handlers to them as to buttons.
// A scene without a keyboard (a phone, a script) simply never presses one.

#include "platform/ui/ui.hpp"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace klipso {

class KeyBindings {
public:
    void bind(std::string key, std::string handler, std::function<void()> call) {
        bindings_.push_back({std::move(key), {std::move(handler), std::move(call)}});
    }
    // Runs every handler bound to `key`, in binding order; false when none is.
    bool press(std::string_view key) const;
    bool has(std::string_view key) const;
    // The bound keys, each once, in the order they were first bound.
    std::vector<std::string> keys() const;

private:
    struct Bound {
        std::string key;
        Binding binding;
    };
    std::vector<Bound> bindings_;
};

} // namespace klipso
