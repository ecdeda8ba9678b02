// Reduced motion (elements move at once, the drift stands still) and the message banners that
// belong to the menu they were shown in.

#include "comfort/banners.hpp"
#include "core/click.hpp"
#include "core/keys.hpp"
#include "core/paths.hpp"
#include "platform/anim/animation.hpp"
#include "support/test_game.hpp"

#include <gtest/gtest.h>

namespace klipso {
namespace {

using test::TestGame;

TEST(ReducedMotion, MovesEndAtOnceAndOnlyTheFadeOfAPoseIsLeft) {
    TestGame play({.first_run_done = true});
    Scene& scene = play.scene();
    EXPECT_FALSE(scene.reduced_motion());
    play.press("open_settings");
    play.press("open_display");
    play.press("toggle_reduced_motion");
    EXPECT_TRUE(scene.reduced_motion());
    EXPECT_EQ(play.prefs().get_int(keys::reduced_motion), 1);
    EXPECT_EQ(play.text("Overlays/DisplayOptions/Card/MotionRow/MotionButton/Caption"), "ON");

    // One frame is far shorter than the 0.4 s asked for, so reaching 100 after it shows that the
    // duration was ignored.
    RectLayout rect;
    scene.tweens().move_anchored(rect, {100.0f, 0.0f}, 0.4f);
    play.frames(1);
    EXPECT_EQ(rect.position.x, 100.0f) << "a slide lands at once";

    // Each field differs from its neutral value (no offset, scale 1, rotation 0), so one that
    // fade_only failed to reset would show below.
    const Pose moving{.offset = {0.0f, 40.0f}, .scale = 1.4f, .alpha = 0.5f, .rotation = 12.0f};
    const Pose kept = fade_only(moving);
    EXPECT_EQ(kept.alpha, 0.5f);
    EXPECT_EQ(kept.offset, Vec2{});
    EXPECT_EQ(kept.scale, 1.0f);
    EXPECT_EQ(kept.rotation, 0.0f);

    play.restart();
    play.frames(1);
    EXPECT_TRUE(play.scene().reduced_motion()) << "kept across a restart";
    // The setting is written without the button this time; the scene and its tweens must both pick
    // it up from the preferences within the next frame.
    play.prefs().set_int(keys::reduced_motion, 0); // as a script's set does
    play.frames(1);
    EXPECT_FALSE(play.scene().reduced_motion());
    EXPECT_FALSE(play.scene().tweens().instant());
}

TEST(ReducedMotion, TheMenuStripLandsAtOnce) {
    TestGame play({.first_run_done = true});
    play.prefs().set_int(keys::reduced_motion, 1);
    // This frame lets the scene read the setting before the press starts the slide. With motion
    // on, the strip would need about 24 frames to bring the menu to x = 0; here it gets one.
    play.frames(1);
    play.press("caseMenu_c");
    play.frames(1);
    EXPECT_EQ(play.object(paths::case_menu).world_position().x, 0.0f);
}

TEST(ReducedMotion, TheBackgroundStandsStillUntilMotionComesBack) {
    TestGame play({.first_run_done = true});
    const auto x = [&] { return play.object(paths::background).rect.position.x; };
    play.prefs().set_int(keys::reduced_motion, 1);
    play.frames(1);
    // Taken only after a frame has applied the setting, so the 120 frames that follow are compared
    // with a background that already stands still.
    const float still = x();
    play.frames(120);
    EXPECT_EQ(x(), still);
    play.prefs().set_int(keys::reduced_motion, 0);
    play.frames(120);
    EXPECT_NE(x(), still) << "it drifts again";
}

// A banner shows while its animator is outside the hidden state and has not yet played its current
// state to the end (normalised time 1). The object must have an animator, since it is dereferenced
// unchecked.
bool showing(TestGame& play, std::string_view banner) {
    const Animator& a = *play.object(banner).animator;
    return !a.is_in(BannerKeeper::kHiddenState) && a.normalized_time() < 1.0f;
}

TEST(Banners, SwitchingMenuPutsTheShopsNoticeAway) {
    TestGame play({.first_run_done = true});
    play.press("levelMenu_c");
    play.press("KupPostac", "Tuber01/Buy"); // no coins: the notice says so
    play.frames(1);
    ASSERT_TRUE(showing(play, paths::tuber_notice));
    play.press("caseMenu_c");
    play.frames(1);
    EXPECT_FALSE(showing(play, paths::tuber_notice));
}

TEST(Banners, TheNewestOfTwoBannersIsTheOneThatShows) {
    TestGame play({.first_run_done = true});
    play.press("levelMenu_c");
    play.press("KupPostac", "Tuber01/Buy");
    // The notice gets a start of five frames, so the popup played below is clearly the newer of
    // the two.
    play.frames(5);
    SceneObject& popup = play.object(paths::info_popup);
    popup.set_active(true); // as a refused crate or a reward shows it
    popup.animator->play("textinfopost1");
    play.frames(1);
    EXPECT_TRUE(showing(play, paths::info_popup));
    EXPECT_FALSE(showing(play, paths::tuber_notice));
}

} // namespace
} // namespace klipso
