#include "platform/ui/palette.hpp"

#include <algorithm>
#include <cmath>

namespace klipso {

std::uint32_t Palette::key(Colour c) {
    const auto byte = [](float v) {
        return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    return (byte(c.r) << 16) | (byte(c.g) << 8) | byte(c.b);
}

Colour Palette::swapped(const Map& map, Colour c) {
    const auto it = map.find(key(c));
    if (it == map.end()) return c;
    return {it->second.r, it->second.g, it->second.b, c.a};
}

} // namespace klipso
