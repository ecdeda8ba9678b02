#pragma once
// Values read from the saved state that no play could have produced (an edited or damaged save):
// NaN, an infinity, a count below 0, an XP need of 0 or less, a level past the last. Each is read
// as the nearest value play can reach, or as its default where nothing is near (NaN), and said
// once in the log as it is loaded; large values a player can reach stay as they are.

#include <cstdint>
#include <string_view>

namespace klipso {

class Log;

// Coins, XP and counts: NaN reads as `fallback`, below 0 as 0, +infinity as the largest float.
float sound_amount(Log& log, std::string_view key, float value, float fallback);
// An XP need: NaN, 0 or less read as `fallback`, +infinity as the largest float.
float sound_need(Log& log, std::string_view key, float value, float fallback);
// A price: NaN or below 0 reads as `fallback`; +infinity stays (a price doubled past the largest
// float is a real state).
float sound_price(Log& log, std::string_view key, float value, float fallback);
// A level or another whole number kept within [low, high].
std::int32_t sound_whole(Log& log, std::string_view key, std::int32_t value, std::int32_t low,
                         std::int32_t high);

} // namespace klipso
