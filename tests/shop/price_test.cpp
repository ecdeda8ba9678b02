// The one price rule of both shop lists: round(base × 2.55ⁿ) in single precision, halves to even.

#include "shop/price.hpp"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

namespace klipso {
namespace {

TEST(ShopPrice, FollowsTheRuleInSinglePrecisionWithHalvesToEven) {
    struct Case {
        float base;
        std::int32_t count;
        float price;
    };
    const Case cases[] = {
        // The prices of a first price of 100 after one to six purchases.
        {100, 0, 100},
        {100, 1, 255},
        {100, 2, 650},
        {100, 3, 1658},
        {100, 4, 4228},
        {100, 5, 10782},
        {100, 6, 27494},
        // 2.55f is a little below 2.55, yet these products round to exact halves in float, and
        // halves go to the even neighbour: 25.5 → 26, 76.5 → 76, 127.5 → 128.
        {10, 1, 26},
        {30, 1, 76},
        {50, 1, 128},
        // Two purchases multiply by 6.5025 (as floats): 5 × 6.5025 = 32.51.
        {5, 2, 33},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shop_price(c.base, c.count), c.price) << c.base << " after " << c.count;
}

TEST(ShopPrice, PastTheLargestFloatThePriceIsInfiniteNeverNaN) {
    EXPECT_TRUE(std::isfinite(shop_price(100, 89)));
    EXPECT_EQ(shop_price(100, 90), std::numeric_limits<float>::infinity());
    EXPECT_EQ(shop_price(100, 1000), std::numeric_limits<float>::infinity());
    EXPECT_EQ(shop_price(100, std::numeric_limits<std::int32_t>::max()),
              std::numeric_limits<float>::infinity());
}

} // namespace
} // namespace klipso
