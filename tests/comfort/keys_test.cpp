// The keyboard's keys as the scene hears them (the window turns key events into these names):
// the menus, closing the topmost panel, and the mute of all sound.

#include "comfort/shortcuts.hpp"
#include "core/click.hpp"
#include "core/keys.hpp"
#include "core/paths.hpp"
#include "platform/audio/audio.hpp"
#include "support/test_game.hpp"

#include <gtest/gtest.h>

namespace klipso {
namespace {

using test::TestGame;

void key(TestGame& play, std::string_view name) {
    ASSERT_TRUE(play.scene().keys().press(name)) << name;
    play.frames(1);
}

constexpr int kSlideFrames = 24; // a menu's slide into the middle: 0.4 s at 60 frames a second

// Once a slide had its time, the menu stands in the middle of the strip.
bool menu_shown(TestGame& play, std::string_view menu) {
    play.frames(kSlideFrames);
    return play.object(menu).world_position().x == 0.0f;
}

TEST(Keys, OneToFourBringTheFourMenusAsTheirTabsDo) {
    TestGame play({.first_run_done = true});
    const std::pair<const char*, std::string_view> keys[] = {{"2", paths::upgrade_menu},
                                                             {"3", paths::level_menu},
                                                             {"4", paths::case_menu},
                                                             {"1", paths::main_menu}};
    for (const auto& [name, menu] : keys) {
        key(play, name);
        EXPECT_TRUE(menu_shown(play, menu)) << name;
    }
    EXPECT_FALSE(menu_shown(play, paths::case_menu));
}

TEST(Keys, EscapeClosesTheTopmostPanelFirstAndTheSettingsLast) {
    TestGame play({.first_run_done = true});
    play.press("open_settings");
    play.press("open_instructions");
    play.press("open_display");
    play.frames(1);
    const auto open = [&](std::string_view panel) { return play.object(panel).visible(); };
    ASSERT_TRUE(open(paths::instructions));
    // The display options are drawn over the instructions (later in the layout): they go first.
    key(play, "Escape");
    EXPECT_FALSE(open(paths::display_options));
    EXPECT_TRUE(open(paths::instructions));
    key(play, "Escape");
    EXPECT_FALSE(open(paths::instructions));
    EXPECT_TRUE(open(paths::settings));
    key(play, "Escape");
    EXPECT_FALSE(open(paths::settings));
    key(play, "Escape"); // nothing open: nothing happens
    EXPECT_TRUE(menu_shown(play, paths::main_menu));
}

TEST(Keys, EscapeLeavesEachPanelOfTheSettingsBackToTheSettings) {
    const std::pair<const char*, std::string_view> panels[] = {
        {"open_instructions", paths::instructions},
        {"open_credits", paths::credits},
        {"open_display", paths::display_options},
        {"open_statistics", paths::statistics},
        {"open_saves", paths::saves}};
    for (const auto& [open, panel] : panels) {
        TestGame play({.first_run_done = true});
        play.press("open_settings");
        play.press(open);
        play.frames(1);
        ASSERT_TRUE(play.object(panel).visible()) << open;
        key(play, "Escape");
        EXPECT_FALSE(play.object(panel).visible()) << open;
        EXPECT_TRUE(play.object(paths::settings).visible()) << open;
    }
}

TEST(Keys, EscapeAnswersTheResetQuestionWithNo) {
    TestGame play({.first_run_done = true});
    play.component<Click>().gold = 5000.0f;
    play.press("open_settings");
    play.press("odnowa");
    play.frames(1);
    ASSERT_TRUE(play.object(paths::reset_confirm).visible());
    key(play, "Escape");
    EXPECT_FALSE(play.object(paths::reset_confirm).visible());
    EXPECT_TRUE(play.object(paths::settings).visible());
    play.frames(2);
    EXPECT_EQ(play.component<Click>().gold, 5000.0f) << "nothing was reset";
}

TEST(Keys, WhileAPanelIsOpenTheMenuKeysWait) {
    TestGame play({.first_run_done = true});
    play.press("open_channel");
    play.frames(1);
    ASSERT_TRUE(play.object(paths::channel_screen).visible());
    key(play, "3");
    EXPECT_TRUE(menu_shown(play, paths::main_menu));
    key(play, "Escape");
    EXPECT_FALSE(play.object(paths::channel_screen).visible());
    key(play, "3");
    EXPECT_TRUE(menu_shown(play, paths::level_menu));
}

TEST(Keys, TheFirstRunMustBeAnsweredEscapeDoesNotCloseIt) {
    TestGame play; // a new player: the first Tuber is to be picked
    play.frames(1);
    ASSERT_TRUE(play.object(paths::first_pick).visible());
    key(play, "Escape");
    key(play, "2");
    EXPECT_TRUE(play.object(paths::first_pick).visible());
    EXPECT_TRUE(menu_shown(play, paths::main_menu));
}

TEST(Keys, AnItemsDetailCardClosesOnEscape) {
    TestGame play({.first_run_done = true});
    key(play, "3");
    play.press("show_items");
    SceneObject& card = play.object(paths::below(paths::item_details, "Item1"));
    card.set_active(true); // as its entry's press opens it, once the item is found
    play.frames(1);
    key(play, "Escape");
    EXPECT_FALSE(card.active_self());
}

TEST(Keys, MMutesAllSoundAndBringsTheVolumeBackAsItWas) {
    TestGame play({.first_run_done = true});
    Mixer& mixer = *play.runtime().mixer;
    mixer.set_float(kMasterVolume, -12.0f); // the player's volume
    const auto heard = [&] { return play.audio().parameters().at(std::string(kMasterVolume)); };
    key(play, "M");
    EXPECT_TRUE(mixer.muted());
    EXPECT_EQ(play.prefs().get_int(keys::muted), 1);
    EXPECT_EQ(heard(), kSilentVolume);
    EXPECT_TRUE(play.object(paths::muted_mark).visible());
    mixer.set_float(kMasterVolume, -20.0f); // the slider moved while muted: still silent
    EXPECT_EQ(heard(), kSilentVolume);
    EXPECT_EQ(play.prefs().get_int(keys::muzyka, 0), 0) << "the music switch is the player's";
    play.restart();
    play.frames(1);
    EXPECT_TRUE(play.runtime().mixer->muted()) << "kept across a restart";
    key(play, "M");
    EXPECT_FALSE(play.runtime().mixer->muted());
    EXPECT_FALSE(play.object(paths::muted_mark).visible());
    EXPECT_EQ(play.prefs().get_int(keys::muted), 0);
}

} // namespace
} // namespace klipso
