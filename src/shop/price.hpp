#pragma once
// The one price rule of both shop lists, and the saturating counts that purchases raise.

#include <cstdint>

namespace klipso {

// Every purchase multiplies an entry's price by this, in single precision.
inline constexpr float kPriceGrowth = 2.55f;

// The price after `count` purchases: round(base × 2.55^count), halves to even, all in single
// precision. Past the largest float it is infinite, a price that can never be paid.
float shop_price(float base_cost, std::int32_t count);

// `a + b` held at the ends of the 32-bit range instead of wrapping.
std::int32_t saturating_add(std::int32_t a, std::int32_t b);

} // namespace klipso
