#pragma once
// The one price rule of both shop lists.

#include <cstdint>

namespace klipso {

// Every purchase multiplies an entry's price by this, in single precision.
inline constexpr float kPriceGrowth = 2.55f;

// The price after `count` purchases: round(base × 2.55^count), halves to even, all in single
// precision. Past the largest float it is infinite, a price that can never be paid.
float shop_price(float base_cost, std::int32_t count);

} // namespace klipso
