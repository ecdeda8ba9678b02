// The full reset in the real game: it asks first, keeps the old game beside the save, and the
// next frames are a first run on an empty store, with nothing of the old scene written back in
// between (not by a save on going to the background, not by a queued answer, not by a frame).

#include "core/click.hpp"
#include "core/keys.hpp"
#include "core/paths.hpp"
#include "platform/prefs/prefs.hpp"
#include "platform/prefs/sqlite_store.hpp"
#include "platform/services/main_queue.hpp"
#include "support/test_game.hpp"

#include <gtest/gtest.h>
#include <optional>

namespace klipso {
namespace {
namespace fs = std::filesystem;

std::vector<fs::path> kept_copies(const fs::path& data_dir) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(data_dir))
        if (entry.path().filename().string().starts_with("prefs.sqlite3.before-reset-"))
            found.push_back(entry.path());
    return found;
}

std::vector<std::pair<std::string, PrefValue>> stored(const fs::path& file) {
    Prefs p;
    SqlitePrefsStore store(file);
    p.attach(store);
    return p.sorted();
}

// What a new installation holds after the frames a reset game has run.
std::vector<std::pair<std::string, PrefValue>> fresh_after(int frames) {
    test::TestGame fresh;
    fresh.frames(frames);
    return fresh.prefs().sorted();
}

// A game with something of everything: coins, a level, a channel, a theme, a language, music off
// and a lower volume.
void play_a_while(test::TestGame& play) {
    for (int i = 0; i < 120; ++i)
        play.press("Clicked");
    play.component<Click>().gold += 5000.0f;
    play.press("open_settings");
    play.press("Motyw");
    play.press("click_language", "Settings/Card/LanguageRow/LanguageButton");
    play.press("muzykaatyka");
    play.object(std::string(paths::settings_volume)).slider->set_value(-30.0f);
    play.press("close_settings");
    play.frames(3);
}

TEST(FullReset, TheResetButtonOnlyAsksAndCancellingKeepsEverything) {
    test::TestGame play({.first_run_done = true});
    play_a_while(play);
    const auto before = play.prefs().sorted();
    play.press("open_settings");
    play.press("odnowa");
    EXPECT_TRUE(play.object(std::string(paths::reset_confirm)).visible());
    play.frames(2);
    play.press("cancel_reset");
    play.frames(2);
    EXPECT_FALSE(play.object(std::string(paths::reset_confirm)).visible());
    EXPECT_EQ(play.prefs().sorted(), before);
    EXPECT_TRUE(kept_copies(play.data_dir()).empty());
}

TEST(FullReset, AConfirmedResetIsAFirstRunAndTheOldGameIsKeptBesideTheSave) {
    test::TestGame play({.first_run_done = true});
    play_a_while(play);
    const auto before = play.prefs().sorted();
    ASSERT_GT(play.prefs().get_int(keys::lvl), 1);
    Click& old_click = play.component<Click>();
    std::optional<bool> answered_to_old_scene;
    play.press("open_settings");
    play.press("odnowa");
    play.press("confirm_reset");

    // Between the press and the new scene: the old scene still holds the old game (and is paid
    // a reward), but a save (quitting, going to the background) finds nothing of it to write,
    // and an answer queued for it runs only once the new scene stands.
    old_click.gold += 100.0f;
    play.runtime().main_queue->post([&] { answered_to_old_scene = play.game().scene()->ending(); });
    EXPECT_EQ(play.prefs().size(), 0u);
    EXPECT_TRUE(play.game().save_now());
    play.game().go_background();
    play.game().go_foreground();
    EXPECT_EQ(play.prefs().size(), 0u) << "the old scene wrote its state back";
    EXPECT_TRUE(stored(play.data_dir() / "prefs.sqlite3").empty());

    play.frames(3);
    EXPECT_EQ(answered_to_old_scene, false);
    EXPECT_EQ(play.prefs().sorted(), fresh_after(3)) << "the next frames are a first run";
    EXPECT_TRUE(play.object(std::string(paths::first_pick)).visible());
    EXPECT_EQ(play.text(std::string(paths::coins)), "0$");
    EXPECT_EQ(play.text(std::string(paths::level)), "1");
    EXPECT_EQ(play.object("Menus/MainMenu/Channel/Card").image->tint, kWhite) << "light theme";
    play.game().save_now();
    EXPECT_EQ(stored(play.data_dir() / "prefs.sqlite3"), fresh_after(3));

    const auto copies = kept_copies(play.data_dir());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(stored(copies.front()), before) << "the copy holds the whole old game";
}

TEST(FullReset, ASecondResetKeepsASecondCopyAndOverwritesNone) {
    test::TestGame play({.first_run_done = true});
    for (int round = 0; round < 2; ++round) {
        play.press("Clicked");
        play.frames(1);
        play.press("open_settings");
        play.press("odnowa");
        play.press("confirm_reset");
        play.frames(2);
        play.press("wyborek1"); // past the first run again
        play.frames(2);
    }
    const auto copies = kept_copies(play.data_dir());
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_NE(stored(copies[0]), stored(copies[1]));
}

TEST(FullReset, AResetWhileACrateOpensAMenuSlidesAndARoutineWaitsLeavesNothingOld) {
    test::TestGame play({.first_run_done = true});
    play.component<Click>().gold = 3000.0f;
    play.frames(1);
    play.press("caseMenu_c");
    play.frames(3);
    play.press("Skrzynia", "ValuableCrate/Buy"); // a crate copy, its animations and its draw
    play.frames(5);
    ASSERT_GT(play.scene().tweens().count(), 0u) << "the strip is still sliding";
    ASSERT_GT(play.scene().routine_count(), 0u) << "the income routine waits for its next tick";
    play.press("open_settings");
    play.press("odnowa");
    play.press("confirm_reset");
    play.frames(60);
    EXPECT_EQ(play.prefs().sorted(), fresh_after(60));
    EXPECT_EQ(play.scene().find("OpenedCrate"), nullptr);
    EXPECT_EQ(play.object(std::string(paths::main_menu)).world_position().x, 0.0f);
    EXPECT_EQ(play.scene().tweens().count(), 0u);
}

} // namespace
} // namespace klipso
