/*
 * Runs button presses and keeps a slider's value inside its range; the range setters go through
 * set_value, so a clamp that moves the value reaches on_change too.
 */
#include "platform/ui/ui.hpp"

#include <algorithm>
#include <cmath>

namespace klipso {

bool Button::has_handler(std::string_view handler) const {
    return std::any_of(on_press.begin(), on_press.end(),
                       [&](const Binding& b) { return b.handler == handler; });
}

void Button::press() const {
    // Copy first: a handler may rebind buttons (or reload the scene) while we iterate.
    const auto bindings = on_press;
    for (const auto& b : bindings) b.call();
}

void Slider::set_value(float v) {
    if (std::isnan(v)) v = min;
    // The bounds are sorted first because std::clamp needs low <= high, and changing one bound
    // before the other can leave them crossed.
    float clamped = std::clamp(v, std::min(min, max), std::max(min, max));
    if (whole_numbers) clamped = std::round(clamped);
    if (clamped == value_) return;
    value_ = clamped;
    if (on_change) on_change(value_);
}

void Slider::set_max(float m) {
    max = m;
    set_value(value_);
}

void Slider::set_min(float m) {
    min = m;
    set_value(value_);
}

float Slider::fraction() const {
    const float span = max - min;
    // Empty, crossed and NaN spans all give 0 here, before the division.
    if (!(span > 0.0f)) return 0.0f;
    return std::clamp((value_ - min) / span, 0.0f, 1.0f);
}

} // namespace klipso
