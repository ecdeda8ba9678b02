/*
 * Looks up replacement colours by a packed 24-bit key, so swaps and lookups agree on any two
 * colours that round to the same bytes.
 */
#include "platform/ui/palette.hpp"

#include <algorithm>
#include <cmath>

namespace klipso {

std::uint32_t Palette::key(Colour c) {
    const auto byte = [](float v) {
        // A channel above 1 would spill into its neighbour's bits without the clamp. Halves round
        // away from zero: 0.5 gives 127.5 and so 128.
        return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    return (byte(c.r) << 16) | (byte(c.g) << 8) | byte(c.b);
}

namespace {
Colour keeping_alpha(Colour to, Colour from) {
    return {to.r, to.g, to.b, from.a};
}
} // namespace

Colour Palette::tint(const Sprite& on, Colour c) const {
    if (tints_.empty()) return c;
    const auto it = tints_.find(std::pair{on.id, key(c)});
    return it == tints_.end() ? c : keeping_alpha(it->second, c);
}

Colour Palette::text(Colour c) const {
    const auto it = texts_.find(key(c));
    return it == texts_.end() ? c : keeping_alpha(it->second, c);
}

bool Palette::replaces_tint(Colour c) const {
    const std::uint32_t k = key(c);
    return std::any_of(tints_.begin(), tints_.end(),
                       [k](const auto& t) { return t.first.second == k; });
}

} // namespace klipso
