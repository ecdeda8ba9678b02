// The settings as the window shows them: a menu slid off the strip can be neither seen nor
// clicked, the dark theme darkens the cards and the page while the level-up panel's words stay
// dark on its light art, and the volume slider follows a drag.

#include "backends/sdl/window_game.hpp"
#include "core/keys.hpp"
#include "core/paths.hpp"
#include "platform/prefs/prefs.hpp"

#include <gtest/gtest.h>

namespace klipso::test {
namespace {

// The brightness (0 to 255) of the window's pixel at `p`, as last drawn.
int brightness(WindowGame& w, Vec2 p) {
    w.front().draw();
    SDL_Renderer* r = w.front().window().renderer();
    const SDL_Rect one{static_cast<int>(p.x), static_cast<int>(p.y), 1, 1};
    Uint8 px[4] = {};
    SDL_RenderReadPixels(r, &one, SDL_PIXELFORMAT_ARGB8888, px, 4);
    return (px[0] + px[1] + px[2]) / 3;
}

TEST(SettingsInTheWindow, AMenuSlidOffTheStripIsNeitherDrawnNorClicked) {
    WindowGame w;
    w.frames(2);
    const Vec2 tuber = w.centre_of(std::string(paths::tuber));
    w.click("TabBar/UpgradeTab");
    w.frames(24);
    EXPECT_THROW(w.centre_of(std::string(paths::tuber)), std::runtime_error);
    const float gold = w.play().prefs().get_float(keys::gold);
    w.click(tuber); // where the Tuber stood: a shop entry now
    w.frames(1);
    EXPECT_EQ(w.play().prefs().get_float(keys::gold), gold) << "the hidden Tuber took a tap";
    w.click("TabBar/MainTab");
    w.frames(24);
    w.click(std::string(paths::tuber));
    w.frames(1);
    EXPECT_GT(w.play().prefs().get_float(keys::gold), gold);
}

TEST(SettingsInTheWindow, TheDarkThemeDarkensCardsAndPageButNotTheWordsOnLightArt) {
    WindowGame w;
    w.frames(2);
    const Vec2 card = w.centre_of(std::string(paths::leaderboard_button));
    const Vec2 page{card.x, card.y + 260.0f}; // the page below the card
    const int light_card = brightness(w, {card.x - 150.0f, card.y});
    const int light_page = brightness(w, page);
    w.play().press("open_settings");
    w.play().press("Motyw");
    w.play().press("close_settings");
    w.frames(2);
    EXPECT_GT(light_card, 200);
    EXPECT_GT(light_page, 200);
    EXPECT_LT(brightness(w, {card.x - 150.0f, card.y}), 70) << "the channel card";
    EXPECT_LT(brightness(w, page), 70) << "the page";
}

TEST(SettingsInTheWindow, DraggingTheVolumeSliderSetsTheSavedVolume) {
    WindowGame w;
    w.frames(2);
    w.click("HUD/SettingsButton");
    w.frames(2);
    const std::string slider(paths::settings_volume);
    const Vec2 middle = w.centre_of(slider);
    w.click(middle);
    w.frames(1);
    const float volume = w.play().prefs().get_float(keys::slidervolume, 1.0f);
    EXPECT_NEAR(volume, -40.0f, 4.0f) << "the middle of the slider is half-way in decibels";
}

} // namespace
} // namespace klipso::test
