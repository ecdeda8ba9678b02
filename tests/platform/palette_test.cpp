// A theme's palette swaps the colours it knows by their visible value and keeps each element's
// own alpha; colours it does not know, and sprites it does not name, pass unchanged.

#include "platform/ui/palette.hpp"

#include <gtest/gtest.h>

namespace klipso {
namespace {

TEST(Palette, SwapsKnownColoursByTheirVisibleValueKeepingAlpha) {
    Palette dark;
    const Colour card{1, 1, 1, 1};
    const Colour dark_card{0.17f, 0.17f, 0.18f, 1};
    const Sprite panel{"ui/panel"};
    dark.swap_tint(panel, card, dark_card);
    dark.swap_text({0.106f, 0.106f, 0.106f, 1}, {0.95f, 0.95f, 0.95f, 1});
    dark.swap_sprite({"ui/background"}, {"ui/background_dark"});

    EXPECT_EQ(dark.tint(panel, card), dark_card);
    EXPECT_EQ(dark.tint(panel, {1, 1, 1, 0.5f}), (Colour{0.17f, 0.17f, 0.18f, 0.5f}))
        << "a fade stays";
    EXPECT_EQ(dark.tint(panel, {0.9999f, 1.0f, 1.0f, 1}), dark_card) << "the same 8-bit colour";
    EXPECT_EQ(dark.tint({"ui/coin"}, card), card) << "a white-tinted icon keeps its colours";
    EXPECT_EQ(dark.text(card), card) << "white text on a button is not a card";
    EXPECT_EQ(dark.text({27 / 255.0f, 27 / 255.0f, 27 / 255.0f, 1}),
              (Colour{0.95f, 0.95f, 0.95f, 1}));
    EXPECT_EQ(dark.tint(panel, {0.9f, 0.22f, 0.21f, 1}), (Colour{0.9f, 0.22f, 0.21f, 1}));
    EXPECT_EQ(dark.sprite({"ui/background"}).id, "ui/background_dark");
    EXPECT_EQ(dark.sprite({"ui/coin"}).id, "ui/coin");
    EXPECT_TRUE(dark.replaces_tint(card));
    EXPECT_FALSE(dark.replaces_tint(dark_card));
    EXPECT_FALSE(dark.replaces_text(card));
}

} // namespace
} // namespace klipso
