#pragma once
// The Tuber shop's content (content/tubers.json): the 47 shop Tubers, the starting slot, the
// notice banner's tints and the channel screen's avatars. Checked when it is read.

#include "platform/content/json_reader.hpp"
#include "platform/ui/ui.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace klipso {

class Log;

// The first run knows a picture for each of the numbers 1 to 47.
inline constexpr std::int32_t kShopTubers = 47;
inline constexpr std::int32_t kFirstStartingTuber = 100;  // Zenbolt
inline constexpr std::int32_t kSecondStartingTuber = 101; // Mirra Q

struct ShopTuber {
    std::int32_t number = 0;
    std::string name;
    Sprite picture;
    float price = 0.0f;
    float required_level = 0.0f;
    float dislike_rate = 95.0f;
};

struct TuberTable {
    struct StartingSlot {
        float required_level = 0.0f;
        float cost = 0.0f;
        float reputation = 98.0f;
        Sprite zenbolt;
        Sprite mirraq;
    } starting_slot;
    struct Banner {
        Colour bought, chosen, error;
    } banner;
    // Shown instead of a Tuber picture whose file is missing, so the tap target is never blank.
    Sprite missing_picture;
    struct Channel {
        std::array<Sprite, 5> avatars; // 0: none chosen yet, then avatars 1 to 4
        Colour chosen, other;
    } channel;
    std::vector<ShopTuber> tubers; // numbers 1 to 47, in order

    // Throws ContentError naming the file and the field.
    static TuberTable read(const JsonField& file);

    // Replaces every picture for which `exists` says no with `missing_picture`, saying so in
    // the log.
    void replace_missing_pictures(const std::function<bool(const Sprite&)>& exists, Log& log);
};

} // namespace klipso
