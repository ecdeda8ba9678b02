// The first run, the Tuber shop and the two languages in a window, played with clicks and the
// keyboard; the shop's and the language's texts, set on every frame, are rasterised only when
// they change.

#include "backends/sdl/text_cache.hpp"
#include "backends/sdl/window_game.hpp"
#include "core/keys.hpp"
#include "core/paths.hpp"
#include "platform/prefs/prefs.hpp"

#include <gtest/gtest.h>

namespace klipso::test {
namespace {

TEST(TubersInTheWindow, AFirstRunByClicksAndTypingThenAPurchaseInTheShop) {
    WindowGame w(TestGameOptions{});
    w.frames(1);
    w.click("Overlays/FirstPick/Card/MirraQ/Pick");
    w.frames(2);
    w.click("Overlays/ChannelName/Card/NameField");
    w.type("Mirra ");
    w.type("Fans \xF0\x9F\x98\x80"); // an emoji: two units, four bytes
    w.key(SDLK_RETURN);
    w.frames(1);
    Prefs& prefs = w.play().prefs();
    EXPECT_EQ(prefs.get_int(keys::dziala, 0), 101);
    EXPECT_EQ(prefs.get_string(keys::pseudonim), "Mirra Fans \xF0\x9F\x98\x80");
    EXPECT_FALSE(w.play().object("Overlays/ChannelName").visible());

    for (int i = 0; i < 250; ++i)
        w.click(paths::tuber);
    w.frames(3);
    w.click("TabBar/LevelTab");
    w.frames(24); // the strip slides for 0.4 s
    w.click("Menus/LevelMenu/Tubers/List/Panel/Tuber01/Buy");
    w.frames(1);
    EXPECT_EQ(prefs.get_int(keys::postac(1), 0), 1);
    w.click("Menus/LevelMenu/Tubers/List/Panel/Tuber01/Choose");
    w.frames(1);
    EXPECT_EQ(prefs.get_int(keys::dziala, 0), 1);
}

TEST(TubersInTheWindow, UnchangedShopAndLanguageTextsAreNotRasterisedAgain) {
    WindowGame w(TestGameOptions{});
    w.play().press("wyborek1");
    w.play().press("levelMenu_c");
    w.frames(5);
    sdl::TextCache& cache = w.front().texts();
    for (const std::int32_t language : {0, 1}) {
        w.play().prefs().set_int(keys::jezyk, language);
        w.frames(5); // the switch draws the texts of the new language once
        const auto drawn = cache.rasterisations();
        w.frames(120);
        EXPECT_EQ(cache.rasterisations(), drawn) << "language " << language;
    }
}

} // namespace
} // namespace klipso::test
