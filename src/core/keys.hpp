#pragma once
// Every key of the saved state, in one place: no key string is typed anywhere else.
// Families append a number in decimal ("cost44", "postac7"); shop entries prefix their own name.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace klipso::keys {

// Player state, saved by Click on every frame.
inline constexpr std::string_view gold = "gold";
inline constexpr std::string_view exp = "exp";
inline constexpr std::string_view expMax = "expMax";
inline constexpr std::string_view lvl = "lvl";
inline constexpr std::string_view goldperclick = "goldperclick";
inline constexpr std::string_view suby = "suby";
inline constexpr std::string_view wyswietlenia = "wyswietlenia";
inline constexpr std::string_view like = "like";

// Timed modes and the offer tag of the rewarded videos.
inline constexpr std::string_view mnoznik = "mnoznik";
inline constexpr std::string_view doubleexp = "doubleexp";
inline constexpr std::string_view ad = "ad";

// Channel identity and reactions.
inline constexpr std::string_view pseudonim = "pseudonim";
inline constexpr std::string_view pseudonimwpis = "pseudonimwpis";
inline constexpr std::string_view yttytul = "yttytul";
inline constexpr std::string_view avatarek = "avatarek";
inline constexpr std::string_view dajsuba = "dajsuba";
inline constexpr std::string_view likeup = "likeup";
inline constexpr std::string_view likedown = "likedown";
inline constexpr std::string_view reputacja123 = "reputacja123";

// Tubers.
inline constexpr std::string_view dziala = "dziala";
inline constexpr std::string_view postac_prefix = "postac";
inline std::string postac(std::int32_t tuber) { return std::string(postac_prefix) + std::to_string(tuber); }

// Settings.
inline constexpr std::string_view jezyk = "jezyk";
inline constexpr std::string_view motyw = "motyw";
inline constexpr std::string_view muzyka = "muzyka";
inline constexpr std::string_view muzyczka = "muzyczka";
inline constexpr std::string_view slidervolume = "slidervolume";

// The statistics panel's counts, kept under keys of their own beside the game's.
inline constexpr std::string_view stats_seconds_played = "stats.seconds_played"; // int
inline constexpr std::string_view stats_taps = "stats.taps";                     // int
inline constexpr std::string_view stats_coins_earned = "stats.coins_earned";     // float
inline constexpr std::string_view stats_coins_spent = "stats.coins_spent";       // float
inline constexpr std::string_view stats_crates_opened = "stats.crates_opened";   // int
inline constexpr std::string_view stats_best_level = "stats.best_level";         // int
inline constexpr std::string_view stats_first_played = "stats.first_played";     // "2025-05-20"

// The player's own display and sound choices beyond the game's settings (ints, 0 by default,
// which keeps the game as it always was): the notation of coins and incomes (core/numbers.hpp
// Notation), reduced motion (1: fades only) and the mute of all sound (1: silent).
inline constexpr std::string_view notation = "options.notation";
inline constexpr std::string_view reduced_motion = "options.reduced_motion";
inline constexpr std::string_view muted = "options.muted";

// Shop entries: the entry's Polish name followed by these.
inline std::string entry_base_cost(std::string_view item_name) { return std::string(item_name) + "baseCost"; }
inline std::string entry_cost(std::string_view item_name) { return std::string(item_name) + "cost"; }
inline std::string entry_count(std::string_view item_name) { return std::string(item_name) + "count"; }
inline constexpr std::string_view activeUpgrade = "activeUpgrade";
inline constexpr std::string_view activeItem = "activeItem";

// Items, in the order the item panel and its neighbours walk them.
inline constexpr std::array<std::int32_t, 26> item_numbers = {
    1, 2, 3, 4, 5, 6, 7, 8, 11, 22, 33, 44, 55, 66, 77, 88,
    111, 222, 333, 444, 555, 666, 777, 888, 1111, 2222};

// The seven saved values of one item, spelled once.
struct ItemKeys {
    std::string found;      // the item number itself: holds the number once found (float)
    std::string random;     // copies in the latest drop of this item (int)
    std::string baseilosc;  // copies held (int)
    std::string maxilosc;   // copies the next unlock or upgrade needs (int)
    std::string cost;       // price of the next unlock or upgrade (float)
    std::string itemek_lvl; // item level, 0 while locked (int)
    std::string klik;       // click bonus (int)

    explicit ItemKeys(std::int32_t item)
        : found(std::to_string(item)), random("random" + found), baseilosc("baseilosc" + found),
          maxilosc("maxilosc" + found), cost("cost" + found), itemek_lvl("itemek.lvl" + found),
          klik("klik" + found) {}
};

} // namespace klipso::keys
