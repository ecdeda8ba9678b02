#pragma once
// Colours and sprites swapped as the scene is drawn: how a theme reaches every element that no
// component colours by itself (cards, captions, list rows, copies made later). A tint is swapped
// only on the sprite it names (a white card turns dark, a white-tinted icon keeps its colours);
// "" names plain colour blocks. Colours match by their 8-bit red, green and blue; the element
// keeps its own alpha, so fades still work.

#include "platform/geometry.hpp"
#include "platform/ui/ui.hpp"

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>

namespace klipso {

class Palette {
public:
    void swap_tint(const Sprite& on, Colour from, Colour to) { tints_[{on.id, key(from)}] = to; }
    void swap_text(Colour from, Colour to) { texts_[key(from)] = to; }
    void swap_sprite(const Sprite& from, const Sprite& to) { sprites_[from.id] = to; }

    Colour tint(const Sprite& on, Colour c) const;
    Colour text(Colour c) const;
    const Sprite& sprite(const Sprite& s) const {
        const auto it = sprites_.find(s.id);
        return it == sprites_.end() ? s : it->second;
    }
    // Whether `c` is a text colour, or a tint on some sprite, that this palette replaces.
    bool replaces_text(Colour c) const { return texts_.contains(key(c)); }
    bool replaces_tint(Colour c) const;

private:
    static std::uint32_t key(Colour c);
    std::map<std::pair<std::string, std::uint32_t>, Colour, std::less<>> tints_;
    std::unordered_map<std::uint32_t, Colour> texts_;
    std::unordered_map<std::string, Sprite> sprites_;
};

} // namespace klipso
