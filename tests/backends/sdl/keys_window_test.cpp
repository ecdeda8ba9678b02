// The keyboard in a window of SDL's dummy driver: each key sent as the window's event does its
// job, and a held key (the system's repeat) does it once.

#include "backends/sdl/window_game.hpp"
#include "core/click.hpp"
#include "core/keys.hpp"
#include "core/paths.hpp"
#include "platform/audio/audio.hpp"

#include <gtest/gtest.h>

namespace klipso::test {
namespace {

bool shown(WindowGame& w, std::string_view path) {
    return w.play().object(path).visible();
}

// Sends only the key-down, never a key-up or the text event that typing brings, so the repeat flag
// alone tells a held key from a new press. The two frames afterwards let the game act on it.
void press_key(WindowGame& w, SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.repeat = repeat ? 1 : 0;
    w.send(e);
    w.frames(2);
}

TEST(KeysInTheWindow, DigitsBringTheMenusOnTheRowAndTheKeypad) {
    WindowGame w;
    w.frames(1);
    // Two keys come from the row and two from the keypad. The main menu is last, so it has to be
    // reached from another menu.
    const std::pair<SDL_Keycode, std::string_view> keys[] = {{SDLK_2, paths::upgrade_menu},
                                                             {SDLK_KP_3, paths::level_menu},
                                                             {SDLK_4, paths::case_menu},
                                                             {SDLK_KP_1, paths::main_menu}};
    for (const auto& [key, menu] : keys) {
        press_key(w, key);
        w.frames(24); // the menu's slide, 0.4 s
        // The menus share one sliding strip, and the chosen one has arrived when its x is exactly
        // 0; checked before the slide ends, this would fail.
        EXPECT_EQ(w.play().object(menu).world_position().x, 0.0f) << SDL_GetKeyName(key);
    }
}

TEST(KeysInTheWindow, EscapeClosesTheTopmostPanelButFirstLeavesAFocusedField) {
    WindowGame w;
    w.frames(1);
    w.click(paths::settings_button);
    w.frames(2);
    w.click(paths::display_button);
    w.frames(2);
    ASSERT_TRUE(shown(w, paths::display_options));
    // One press must close one panel: the display options go while the settings beneath them stay
    // for the next press.
    press_key(w, SDLK_ESCAPE);
    EXPECT_FALSE(shown(w, paths::display_options));
    EXPECT_TRUE(shown(w, paths::settings));
    press_key(w, SDLK_ESCAPE);
    EXPECT_FALSE(shown(w, paths::settings));

    // Typing into the channel's title: Escape leaves the field, the next one closes the screen.
    w.click(paths::below(paths::title_bar, "Avatar"));
    w.frames(2);
    ASSERT_TRUE(shown(w, paths::channel_screen));
    w.click(paths::below(paths::channel_screen, "Card/TitleField"));
    w.frames(1);
    // Without a focused field the next Escape would close the screen straight away, and the order
    // of the two steps would go untested.
    ASSERT_NE(w.front().input().focused(), nullptr);
    press_key(w, SDLK_ESCAPE);
    EXPECT_EQ(w.front().input().focused(), nullptr);
    EXPECT_TRUE(shown(w, paths::channel_screen));
    press_key(w, SDLK_ESCAPE);
    EXPECT_FALSE(shown(w, paths::channel_screen));
}

TEST(KeysInTheWindow, F11SwitchesToFullScreenAndBack) {
    WindowGame w;
    w.frames(1);
    EXPECT_FALSE(w.front().window().fullscreen());
    press_key(w, SDLK_F11);
    EXPECT_TRUE(w.front().window().fullscreen());
    // If the repeat counted, it would switch back to a window and the next check would fail.
    press_key(w, SDLK_F11, /*repeat=*/true); // held down: still one switch
    EXPECT_TRUE(w.front().window().fullscreen());
    press_key(w, SDLK_F11);
    EXPECT_FALSE(w.front().window().fullscreen());
}

TEST(KeysInTheWindow, MMutesAllSoundButTypesAnMIntoAField) {
    WindowGame w;
    w.frames(1);
    press_key(w, SDLK_m);
    EXPECT_TRUE(w.play().runtime().mixer->muted());
    EXPECT_TRUE(shown(w, paths::muted_mark));
    press_key(w, SDLK_m, /*repeat=*/true);
    EXPECT_TRUE(w.play().runtime().mixer->muted()) << "a held M is one press";
    // Leaves the sound on, so that an M wrongly taken as the mute key in the field below would
    // show up as muted.
    press_key(w, SDLK_m);
    EXPECT_FALSE(w.play().runtime().mixer->muted());

    w.click(paths::below(paths::title_bar, "Avatar"));
    w.frames(2);
    w.click(paths::below(paths::channel_screen, "Card/TitleField"));
    press_key(w, SDLK_m); // typed as text, not a key of the scene
    EXPECT_FALSE(w.play().runtime().mixer->muted());
}

TEST(KeysInTheWindow, SpaceKeepsTappingOncePerPress) {
    WindowGame w;
    w.frames(1);
    Click& click = w.play().component<Click>();
    const float before = click.gold;
    press_key(w, SDLK_SPACE);
    press_key(w, SDLK_SPACE, /*repeat=*/true);
    press_key(w, SDLK_SPACE);
    // Three key-downs but two taps, as the middle one is a repeat: with 1 gold per click, 0
    // becomes 2.
    EXPECT_EQ(click.gold, before + 2.0f * static_cast<float>(click.goldperclick));
    // The other keys leave tapping as it was.
    press_key(w, SDLK_2);
    // Only four frames pass between the 2 and the next Space, fewer than the 24 given to a full
    // slide, and the tap must still count.
    press_key(w, SDLK_1);
    press_key(w, SDLK_SPACE);
    EXPECT_EQ(click.gold, before + 3.0f * static_cast<float>(click.goldperclick));
}

TEST(KeysInTheWindow, ReducedMotionDrawsNoParticles) {
    WindowGame w;
    w.frames(1);
    Click& click = w.play().component<Click>();
    click.gold = 100.0f; // taps with coins in hand emit particles
    // Five taps over ten frames, then the draw calls of the last draw. Both measurements use the
    // same sequence, so their counts can be compared.
    const auto draws_after_taps = [&] {
        for (int i = 0; i < 5; ++i)
            press_key(w, SDLK_SPACE);
        return w.front().painter().last_draw_calls();
    };
    const int with_particles = draws_after_taps();
    // Set only after the first measurement, because the preference would otherwise lower that
    // count too.
    w.play().prefs().set_int(keys::reduced_motion, 1);
    w.frames(2);
    const int without = draws_after_taps();
    EXPECT_LT(without, with_particles);
    ASSERT_NE(w.play().object(paths::tap_coins).particles, nullptr);
    // Live particles rule out the other explanation for fewer draw calls, an effect that had
    // simply emitted nothing or run out.
    EXPECT_FALSE(w.play().object(paths::tap_coins).particles->particles().empty())
        << "the effect still runs; only its drawing is left out";
}

} // namespace
} // namespace klipso::test
