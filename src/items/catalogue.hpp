#pragma once
// The item table and the crate table, read from content/items.json and content/crates.json and
// checked as they are read: every item once, every crate's bands covering the draw numbers
// without a gap or an overlap, every band naming an item of its own crate.

#include "core/keys.hpp"
#include "platform/content/json_reader.hpp"
#include "platform/geometry.hpp"
#include "platform/ui/ui.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace klipso {

class ContentDir;

inline constexpr std::size_t kItemCount = keys::item_numbers.size();

// Where item `number` stands in the item order; nothing for a number that is no item.
constexpr std::optional<std::size_t> item_index(std::int32_t number) {
    for (std::size_t i = 0; i < kItemCount; ++i)
        if (keys::item_numbers[i] == number) return i;
    return std::nullopt;
}

enum class Rarity : std::uint8_t { Blue, Purple, Gold };

struct ItemRow {
    std::int32_t number = 0;
    std::string label; // element name of the entry's name text; the detail's is label + "1"
    std::string english;
    std::string polish;         // as the panel shows it
    std::string polish_at_draw; // as the reveal of a crate shows it
    Rarity rarity = Rarity::Blue;
    std::size_t crate = 0; // index into ItemCatalogue::crates
    Sprite sprite;
    // What the item panel loads while a key was never saved, and the copies needed it shows
    // before the item upgrade has loaded them.
    struct {
        float cost = 0.0f;
        std::int32_t klik = 0;
        std::int32_t maxilosc = 0;
    } panel;
    // The item upgrade's own defaults; `step` is the copies needed that the unlock stores, and a
    // refund pays each new bonus out once in coins as well.
    struct {
        std::int32_t klik = 0;
        float cost = 0.0f;
        std::int32_t step = 0;
        bool refund = false;
    } upgrade;
    keys::ItemKeys keys{0};
};

struct Band {
    std::int32_t first_draw = 0;
    std::int32_t last_draw = 0;
    std::size_t item = 0; // index into ItemCatalogue::items
    std::int32_t min_copies = 1;
    std::int32_t max_copies = 1;
};

struct CrateRow {
    std::string class_name; // Case, Case2, Case3, case4
    std::string draw_name;  // randomitem … randomitem4
    std::string offer;      // the offer's object under Menus/CaseMenu
    std::string english;
    std::string polish;
    float cost = 0.0f;
    Sprite sprite;
    Sprite open_sprite;
    std::vector<Band> bands; // in draw order

    // The band that holds `draw`; nullptr outside 1 … the last band's end.
    const Band* band_of(std::int32_t draw) const;
};

// The animation states of an opened crate, by the role each plays.
struct OpeningStates {
    std::string tloanimenter;
    std::string tloanimexit;
    std::string anim1case;
    std::string anim1casewyjscie;
    std::string resztaanim;
    std::string reveal_in; // the reveal comes in when the crate is opened
    std::string opened;    // the crate's bounce when it is opened
};

struct ItemCatalogue {
    std::vector<ItemRow> items;   // in the item order
    std::vector<CrateRow> crates; // in class order: Case, Case2, Case3, case4
    std::int32_t draw_max = 0;    // draw numbers run from 1 to this, inclusive
    std::array<Colour, 3> rarity_colours{};
    Colour item_tint;
    Colour refusal_tint;
    OpeningStates opening;

    const ItemRow& item(std::int32_t number) const { return items[*item_index(number)]; }
    const Colour& colour_of(Rarity r) const { return rarity_colours[static_cast<std::size_t>(r)]; }

    // Reads and checks both tables; throws ContentError naming the file, the row and the problem.
    static ItemCatalogue load(const ContentDir& content);
    static ItemCatalogue parse(const JsonField& items_file, const JsonField& crates_file);
};

} // namespace klipso
