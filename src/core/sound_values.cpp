/*
 * Turns a number read from the save into one the game can work with. Each check returns a good
 * value untouched and passes a bad one through a shared helper, which logs the key, the saved
 * value and the replacement, then returns the replacement. NaN is tested by name, since it
 * compares false with every bound.
 */
#include "core/sound_values.hpp"

#include "core/numbers.hpp"
#include "platform/services/log.hpp"

#include <cfloat>
#include <cmath>
#include <string>

namespace klipso {

namespace {
template <class T>
T repaired(Log& log, std::string_view key, const std::string& saved, T value,
           const std::string& shown) {
    log.error("The saved \"" + std::string(key) + "\" (" + saved +
              ") cannot come from play; it is read as " + shown + ".");
    return value;
}
} // namespace

float sound_amount(Log& log, std::string_view key, float value, float fallback) {
    if (std::isnan(value)) return repaired(log, key, "NaN", fallback, number_text(fallback));
    // Also catches minus infinity, which is why the infinity test below only meets the positive
    // one.
    if (value < 0.0f) return repaired(log, key, number_text(value), 0.0f, "0");
    if (std::isinf(value)) return repaired(log, key, "infinity", FLT_MAX, number_text(FLT_MAX));
    return value;
}

float sound_need(Log& log, std::string_view key, float value, float fallback) {
    if (std::isnan(value) || value <= 0.0f)
        return repaired(log, key, std::isnan(value) ? "NaN" : number_text(value), fallback,
                        number_text(fallback));
    if (std::isinf(value)) return repaired(log, key, "infinity", FLT_MAX, number_text(FLT_MAX));
    return value;
}

// Plus infinity passes both tests and is returned as it is; minus infinity is below 0 and gives
// `fallback`.
float sound_price(Log& log, std::string_view key, float value, float fallback) {
    if (std::isnan(value) || value < 0.0f)
        return repaired(log, key, std::isnan(value) ? "NaN" : number_text(value), fallback,
                        number_text(fallback));
    return value;
}

std::int32_t sound_whole(Log& log, std::string_view key, std::int32_t value, std::int32_t low,
                         std::int32_t high) {
    if (value < low) return repaired(log, key, plain_integer(value), low, plain_integer(low));
    if (value > high) return repaired(log, key, plain_integer(value), high, plain_integer(high));
    return value;
}

} // namespace klipso
