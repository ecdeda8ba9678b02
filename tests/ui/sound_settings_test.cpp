// The music and the volume in the real game, heard through the recording sound device: the
// tracks follow one another, the switch silences them and is remembered, and the volume slider
// all the way down silences everything, music and effects alike, across a restart too.

#include "core/click.hpp"
#include "core/keys.hpp"
#include "core/paths.hpp"
#include "support/test_game.hpp"

#include <gtest/gtest.h>

namespace klipso {
namespace {

std::size_t music_plays(test::TestGame& play) {
    std::size_t n = 0;
    for (const char* track : {"music/track1", "music/track2", "music/track3"})
        n += play.audio().plays_of(track);
    return n;
}

TEST(SoundSettings, TheMusicPlaysTrackAfterTrackUntilTheSwitchStopsItForGood) {
    test::TestGame play({.first_run_done = true});
    for (const char* track : {"music/track1", "music/track2", "music/track3"})
        play.audio().set_clip_length(track, 2.0);
    play.frames(60 * 9);
    EXPECT_EQ(music_plays(play), 5u) << "a track at start and one each time one ends";
    play.press("open_settings");
    play.press("muzykaatyka");
    play.frames(60 * 5);
    EXPECT_EQ(music_plays(play), 5u) << "no track after the switch";
    play.restart(); // a new game on the same save, with a sound device of its own
    play.frames(60 * 5);
    EXPECT_EQ(music_plays(play), 0u) << "still off after a restart";
    EXPECT_EQ(play.text(paths::below(paths::settings_music, "Caption")), "OFF");
}

// A purchase in the shop: its sound plays over the music.
void buy_an_upgrade(test::TestGame& play) {
    play.component<Click>().gold += 100.0f;
    play.press("upgradeMenu_c");
    play.frames(24);
    play.press("PurchasedUpgrade", "Upgrade1/Buy");
}

TEST(SoundSettings, TheLowestVolumeSilencesMusicAndEffectsAndStaysSo) {
    test::TestGame play({.first_run_done = true});
    play.frames(2);
    buy_an_upgrade(play);
    EXPECT_FALSE(play.audio().silent());
    EXPECT_EQ(play.audio().output_gains().size(), 2u) << "the music and the purchase";
    play.press("open_settings");
    play.object(std::string(paths::settings_volume)).slider->set_value(-80.0f);
    play.press("close_settings");
    buy_an_upgrade(play);
    EXPECT_EQ(play.audio().output_gains().size(), 2u);
    EXPECT_TRUE(play.audio().silent()) << "something can still be heard";
    play.restart();
    play.frames(2);
    buy_an_upgrade(play);
    EXPECT_EQ(play.audio().output_gains().size(), 2u);
    EXPECT_TRUE(play.audio().silent()) << "the volume came back louder after a restart";
    EXPECT_EQ(play.prefs().get_float(keys::slidervolume), -80.0f);
}

} // namespace
} // namespace klipso
