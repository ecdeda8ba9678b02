#pragma once
// Colours and sprites swapped as the scene is drawn: how a theme reaches every element that no
// component colours by itself (cards, captions, list rows, copies made later). Colours match by
// their 8-bit red, green and blue; the element keeps its own alpha, so fades still work.

#include "platform/geometry.hpp"
#include "platform/ui/ui.hpp"

#include <cstdint>
#include <unordered_map>

namespace klipso {

class Palette {
public:
    void swap_tint(Colour from, Colour to) { tints_[key(from)] = to; }
    void swap_text(Colour from, Colour to) { texts_[key(from)] = to; }
    void swap_sprite(const Sprite& from, const Sprite& to) { sprites_[from.id] = to; }

    Colour tint(Colour c) const { return swapped(tints_, c); }
    Colour text(Colour c) const { return swapped(texts_, c); }
    const Sprite& sprite(const Sprite& s) const {
        const auto it = sprites_.find(s.id);
        return it == sprites_.end() ? s : it->second;
    }
    // Whether `c` is a colour this palette replaces (as a tint or as a text colour).
    bool replaces(Colour c) const { return tints_.contains(key(c)) || texts_.contains(key(c)); }

private:
    using Map = std::unordered_map<std::uint32_t, Colour>;
    static std::uint32_t key(Colour c);
    static Colour swapped(const Map& map, Colour c);
    Map tints_;
    Map texts_;
    std::unordered_map<std::string, Sprite> sprites_;
};

} // namespace klipso
