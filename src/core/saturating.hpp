#pragma once
// 32-bit sums and doublings that stop at the ends of the range. Item bonuses and copy counts
// double with every upgrade and have no upper bound; wrapping past 2^31 would turn a bonus
// negative and take coins per tap away, so they stay at the largest value instead.

#include <cstdint>
#include <limits>

namespace klipso {

constexpr std::int32_t saturating_add(std::int32_t a, std::int32_t b) {
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    if (sum > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (sum < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(sum);
}

constexpr std::int32_t saturating_sub(std::int32_t a, std::int32_t b) {
    const std::int64_t difference = static_cast<std::int64_t>(a) - b;
    if (difference > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (difference < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(difference);
}

constexpr std::int32_t saturating_double(std::int32_t a) {
    return saturating_add(a, a);
}

} // namespace klipso
