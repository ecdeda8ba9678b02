// The tapping challenge: taps on the Tuber fill the bar, pauses drain it, a full bar gives a
// minute of double XP that never survives a restart.

#include "core/click.hpp"
#include "core/keys.hpp"
#include "events/quick_time_event.hpp"
#include "platform/services/log.hpp"
#include "support/test_game.hpp"

#include <algorithm>
#include <gtest/gtest.h>

namespace klipso {
namespace {

using test::TestGame;

constexpr const char* kBar = "Menus/MainMenu/Challenge/Bar";
constexpr const char* kBarText = "Menus/MainMenu/Challenge/Bar/BarText";
constexpr const char* kBadge = "Menus/MainMenu/Challenge/Badge";
constexpr const char* kAnnouncement = "Overlays/DoubleXp";
constexpr const char* kFillingCaption = "Menus/MainMenu/Challenge/wyzwanie";
constexpr const char* kDoubleXpCaption = "Menus/MainMenu/Challenge/podwojny_exp_trwa";

// Taps are counted when pressed, but filling, draining and starting the mode are settled in
// frames. Tests therefore choose how many frames run between presses; 60 frames make one second.
class Challenge : public ::testing::Test {
protected:
    TestGame play{{.first_run_done = true}};
    quicktimeevent& qte() { return play.component<quicktimeevent>(); }
    Click& click() { return play.component<Click>(); }
    void taps(int n) {
        for (int i = 0; i < n; ++i)
            play.press("Click");
    }
    // Reads the saved setting instead of a field of the component, so it also shows what a restart
    // finds or resets.
    bool double_xp() { return play.prefs().get_int(keys::doubleexp) == 1; }
    // Which of the card's two captions shows.
    std::string caption() {
        const bool filling = play.object(kFillingCaption).active_self();
        const bool doubled = play.object(kDoubleXpCaption).active_self();
        // Exactly one caption should be active. Any other state gives a string that matches no
        // expected value, so the comparison fails.
        return filling == doubled ? "both or neither" : filling ? "filling" : "double XP";
    }
    float bar() { return play.object(kBar).slider->value(); }
    std::size_t klik_lines() {
        const auto& lines = play.game().log().recent();
        return static_cast<std::size_t>(std::count_if(
            lines.begin(), lines.end(), [](const LogLine& l) { return l.text == "klik"; }));
    }
    // Fills the bar at once and runs the frame that starts the mode.
    void start_double_xp() {
        // All taps land without a frame between them, so no time passes in which the bar could
        // drain. A failed ASSERT leaves only this helper, not the test that called it.
        taps(500);
        play.frames(1);
        ASSERT_TRUE(double_xp());
    }
};

// Checks both sides of the limit: 499 taps and a frame change nothing but the count, and the 500th
// starts the mode when the next frame sees it. That frame also empties the bar for the next round.
TEST_F(Challenge, The500thTapStartsDoubleXpAtTheNextFrame) {
    const Colour scene_badge = play.object(kBadge).image->tint;
    const Sprite scene_icon = qte().ikona->sprite;
    taps(499);
    play.frames(1);
    EXPECT_EQ(qte().klikniecia, 499.0f);
    EXPECT_EQ(bar(), 499.0f);
    EXPECT_EQ(play.text(kBarText), "499 / 500");
    EXPECT_EQ(caption(), "filling");
    EXPECT_FALSE(double_xp());
    EXPECT_EQ(play.object(kBadge).image->tint, scene_badge)
        << "before the first run, the scene's look";
    EXPECT_EQ(qte().ikona->sprite, scene_icon);

    taps(1);
    EXPECT_FALSE(double_xp()) << "the tap only counts; the frame decides";
    play.frames(1);
    EXPECT_TRUE(double_xp());
    EXPECT_EQ(qte().klikniecia, 0.0f);
    EXPECT_EQ(bar(), 0.0f);
    EXPECT_TRUE(play.object(kAnnouncement).animator->is_in("expx3"));
    EXPECT_EQ(play.text(kBarText), "1:00");
    EXPECT_EQ(caption(), "double XP");

    // The icon and badge are checked one frame after the start, when the countdown has also begun
    // to fall from 60.
    play.frames(1);
    EXPECT_EQ(qte().ikona->sprite, qte().yes);
    EXPECT_EQ(play.object(kBadge).image->tint, qte().yescolor);
    EXPECT_LT(qte().podwojnyexp, 60.0f);
}

// Each tap must restart the pause timer. The pauses add up to 19 seconds, so a timer that kept
// running across taps would drain the bar.
TEST_F(Challenge, PausesShorterThanASecondNeverDrainTheBar) {
    for (int i = 0; i < 20; ++i) {
        taps(1);
        play.frames(57); // 0.95 s
    }
    EXPECT_EQ(qte().klikniecia, 20.0f);
    EXPECT_EQ(bar(), 20.0f);
}

// After 90 frames, or 1.5 seconds, three units are gone and 10 becomes 7. Five more seconds would
// take about 25 units, far more than the 7 left, so the count must stop at 0 and not go negative.
TEST_F(Challenge, APauseDrainsOneUnitAfterASecondAndThenOneEveryFifthOfASecond) {
    taps(10);
    play.frames(59);
    EXPECT_EQ(qte().klikniecia, 10.0f) << "nothing drains within the first second";
    play.frames(31); // 1.5 s in all: units at about 1.0, 1.2 and 1.4 s
    EXPECT_EQ(qte().klikniecia, 7.0f);
    play.frames(60 * 5);
    EXPECT_EQ(qte().klikniecia, 0.0f) << "an empty bar stays at 0";
    EXPECT_EQ(bar(), 0.0f);
    EXPECT_EQ(play.text(kBarText), "0 / 500");
}

// "Clicked" is the press that earns XP, 2 during the mode instead of 1. Outside the mode it also
// fills the bar, so the unchanged count here shows that the mode is what blocks it.
TEST_F(Challenge, DoubleXpDoublesTheTapsXpAndTapsDoNotCountMeanwhile) {
    start_double_xp();
    play.frames(1);
    const float xp = click().exp;
    const std::size_t lines = klik_lines();
    play.press("Clicked");
    EXPECT_EQ(click().exp, xp + 2.0f);
    EXPECT_EQ(qte().klikniecia, 0.0f);
    EXPECT_EQ(klik_lines(), lines) << "no \"klik\" for a tap that does not count";
    play.frames(1);
    EXPECT_EQ(bar(), 0.0f);
}

TEST_F(Challenge, DoubleXpEndsAfterSixtySecondsAndTheNextTapCountsAgain) {
    start_double_xp();
    // Stops five frames short of a minute, with under a tenth of a second left. The text still
    // says 0:01, so the countdown is rounded up. The margin on both sides keeps small float errors
    // in the summed frame times from deciding the result.
    play.frames(60 * 60 - 5);
    EXPECT_TRUE(double_xp());
    EXPECT_EQ(play.text(kBarText), "0:01");
    play.frames(10);
    EXPECT_FALSE(double_xp());
    // The countdown is back at its full 60 seconds, ready for the next run, instead of resting at
    // 0.
    EXPECT_EQ(qte().podwojnyexp, 60.0f);
    EXPECT_EQ(qte().ikona->sprite, qte().no);
    EXPECT_EQ(play.object(kBadge).image->tint, qte().nocolor);
    EXPECT_EQ(play.text(kBarText), "0 / 500");
    EXPECT_EQ(caption(), "filling");

    const float xp = click().exp;
    play.press("Clicked");
    EXPECT_EQ(click().exp, xp + 1.0f);
    EXPECT_EQ(qte().klikniecia, 1.0f);
}

// The 300 taps come on top of the helper's 500, so the count passes 500 before the next frame
// looks at it; reaching the limit or going past it must both start the mode.
TEST_F(Challenge, QuittingDuringDoubleXpEndsItForTheNextStart) {
    taps(300);
    play.frames(1);
    start_double_xp();
    play.frames(30);
    play.restart();
    EXPECT_FALSE(double_xp());
    EXPECT_EQ(qte().klikniecia, 0.0f) << "the bar's fill is not saved";
    EXPECT_EQ(qte().podwojnyexp, 60.0f);
    const float xp = click().exp;
    // The XP gain is measured as well as the setting, since a cleared setting alone would not show
    // that taps are back to 1 XP.
    play.press("Clicked");
    EXPECT_EQ(click().exp, xp + 1.0f);
}

} // namespace
} // namespace klipso
