#include "shop/price.hpp"

#include "core/numbers.hpp"

#include <cmath>
#include <limits>

namespace klipso {

// IEEE floats turn a double beyond their range into infinity: the price that cannot be paid.
static_assert(std::numeric_limits<float>::is_iec559);

float shop_price(float base_cost, std::int32_t count) {
    // The power is the float nearest to 2.55f^count: taken in double and rounded once, which
    // powf does not promise for every count.
    const auto growth = static_cast<float>(std::pow(static_cast<double>(kPriceGrowth), count));
    return round_half_even(base_cost * growth);
}

} // namespace klipso
