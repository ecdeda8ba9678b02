#pragma once
// The shop's entries as content (content/shop.json): one row per entry of each list, checked when
// the game starts. Two entries with one name would share their saved values, so names are unique.

#include "platform/content/json_reader.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace klipso {

struct ShopRow {
    std::string itemName; // Polish name, also the prefix of the saved keys
    std::string itemNameENG;
    float cost = 0.0f;      // first price
    std::int32_t power = 0; // click power of an upgrade, coins per second of a generator
    float level = 0.0f;     // required level
    Colour normalny;
    Colour posiadanie;
    Colour czarny;     // upgrades only: the locked buy button
    std::string sound; // clip of the purchase sound
    std::string icon;  // sprite shown on the entry
};

struct ShopTable {
    std::vector<ShopRow> upgrades;
    std::vector<ShopRow> generators;
};

// Reads and checks the whole table; throws ContentError naming the file, the row and the problem.
ShopTable read_shop_table(const Json& file, const std::string& shown_name);

} // namespace klipso
