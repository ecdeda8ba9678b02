// Movements of anchored positions: they end exactly on their targets after their duration at the
// game's frame rate, a second move turns round from where the element stands, and a movement
// never outlives its element or its scene.

#include "platform/anim/tween.hpp"
#include "platform/prefs/prefs.hpp"
#include "platform/scene/director.hpp"
#include "platform/services/main_queue.hpp"

#include <cmath>
#include <gtest/gtest.h>

namespace klipso {
namespace {

// Checks the easing curves on their own, then drives `Tweens` by hand with fixed time steps: a
// movement is started on a bare `RectLayout`, `advance` carries it forward, and the position is
// read back between steps. No scene is needed for that, as the movement writes straight into the
// rect. The last test builds a small engine and goes through the director's `step` instead,
// because there the lifetime of elements and scenes is what counts.
constexpr float kFrame = 1.0f / 60.0f;

TEST(Easing, EveryCurveStartsAtZeroEndsAtOneAndNeverTurnsBack) {
    for (const Easing e : {Easing::Linear, Easing::OutQuad, Easing::InOutQuad}) {
        EXPECT_EQ(ease(e, 0.0f), 0.0f);
        EXPECT_EQ(ease(e, 1.0f), 1.0f);
        EXPECT_EQ(ease(e, -0.5f), 0.0f) << "times outside the movement are held at its ends";
        EXPECT_EQ(ease(e, 1.5f), 1.0f);
        float last = 0.0f;
        // Steps of a hundredth are compared with the value before, so a curve that dips anywhere
        // along the way fails, even though both its ends are right.
        for (int i = 1; i <= 100; ++i) {
            const float v = ease(e, static_cast<float>(i) / 100.0f);
            EXPECT_GE(v, last) << "easing " << static_cast<int>(e) << " at " << i;
            last = v;
        }
    }
    EXPECT_EQ(kDefaultEasing, Easing::OutQuad);
    // Half the time gives 1 - (1 - 0.5)² = 0.75 of the way, where the linear curve would give 0.5.
    EXPECT_FLOAT_EQ(ease(Easing::OutQuad, 0.5f), 0.75f) << "the slide does most of its way early";
}

TEST(Tweens, AMoveEndsExactlyOnItsTargetOnTheFrameItsTimeIsUp) {
    struct Case {
        float seconds;
        float dt;
        int frames_to_end;
    };
    // 24 frames of 1/60 s add up to a hair under or over 0.4 in float: either way they are 0.4 s.
    const Case cases[] = {
        {0.4f, kFrame, 24}, {0.4f, 1.0f / 30.0f, 12}, {0.4f, 0.1f, 4}, {1.0f, kFrame, 60}};
    for (const auto& c : cases) {
        RectLayout rect;
        rect.position = {0.0f, 4735.0f};
        Tweens tweens;
        tweens.move_anchored(rect, {-1500.0f, 4735.0f}, c.seconds);
        EXPECT_EQ(rect.position.x, 0.0f) << "nothing moves before the frame's effects";
        // Starts at 1, so it runs one frame short of the end: 23 of the 24 for 0.4 s at 60 frames
        // a second. The movement must still be under way here, and the single `advance` after the
        // checks must finish it.
        for (int i = 1; i < c.frames_to_end; ++i)
            tweens.advance(c.dt);
        EXPECT_TRUE(tweens.moving(rect)) << c.seconds << " s at dt " << c.dt;
        EXPECT_GT(rect.position.x, -1500.0f);
        tweens.advance(c.dt);
        EXPECT_EQ(rect.position, (Vec2{-1500.0f, 4735.0f})) << c.seconds << " s at dt " << c.dt;
        EXPECT_FALSE(tweens.running());
    }
}

TEST(Tweens, PositionsOnTheWayAreNotSnappedToWholeUnits) {
    RectLayout rect;
    Tweens tweens;
    tweens.move_anchored(rect, {500.0f, 0.0f}, 0.4f, Easing::Linear);
    tweens.advance(kFrame);
    // With the linear curve one frame of 24 covers 500 / 24, about 20.83 units, a value that
    // rounding would visibly change.
    EXPECT_NEAR(rect.position.x, 500.0f / 24.0f, 1e-3f);
    EXPECT_NE(rect.position.x, std::round(rect.position.x));
}

TEST(Tweens, ASecondMoveTurnsRoundFromWhereTheElementStandsAndTakesItsFullTime) {
    RectLayout rect;
    Tweens tweens;
    tweens.move_anchored(rect, {-1000.0f, 0.0f}, 0.4f);
    // Ten of 24 frames on the default curve cover 1 - (14/24)², about 66% of the way, so the
    // element stands near -660 when it is turned round.
    for (int i = 0; i < 10; ++i)
        tweens.advance(kFrame);
    const Vec2 midway = rect.position;
    ASSERT_LT(midway.x, 0.0f);
    ASSERT_GT(midway.x, -1000.0f);

    tweens.move_anchored(rect, {0.0f, 0.0f}, 0.4f);
    EXPECT_EQ(tweens.count(), 1u) << "one movement per element, never two pulling at it";
    EXPECT_EQ(rect.position, midway) << "no jump at the second tap";
    tweens.advance(kFrame);
    EXPECT_GT(rect.position.x, midway.x);
    // The way back is about 660 units and its first frame covers 1 - (23/24)², about 8% of it:
    // some 54 units, well under the limit.
    EXPECT_LT(rect.position.x - midway.x, 100.0f) << "the turn is a step of the slide, not a leap";
    // One frame of the second move has already run, so these 22 make 23. It is still moving then
    // and lands on the 24th, which shows that its time is counted afresh and not from the first
    // move.
    for (int i = 1; i < 23; ++i)
        tweens.advance(kFrame);
    EXPECT_TRUE(tweens.moving(rect));
    tweens.advance(kFrame);
    EXPECT_EQ(rect.position, (Vec2{0.0f, 0.0f}));
}

TEST(Tweens, AZeroDurationPlacesTheElementOnTheNextAdvance) {
    RectLayout rect;
    Tweens tweens;
    tweens.move_anchored(rect, {3.5f, -2.25f}, 0.0f);
    EXPECT_EQ(rect.position, (Vec2{}));
    tweens.advance(kFrame);
    EXPECT_EQ(rect.position, (Vec2{3.5f, -2.25f}));
    EXPECT_FALSE(tweens.running());
}

struct Engine {
    Runtime runtime;
    Prefs prefs;
    MainThreadQueue queue;
    AnimationLibrary animations;
    Director director{runtime};
    // The runtime holds plain pointers to its sibling members, so an `Engine` has to stay where it
    // was built: a copy's runtime would still point into the first one.
    Engine() {
        runtime.prefs = &prefs;
        runtime.main_queue = &queue;
        runtime.animations = &animations;
    }
};

TEST(Tweens, AMovementEndsWithItsElementAndWithItsScene) {
    Engine e;
    Scene* scene = nullptr;
    e.director.add_scene(1, "main", [&](Scene& s) { scene = &s; });
    e.director.start(1);
    SceneObject& panel = scene->root().add_child("panel");
    SceneObject& inner = panel.add_child("inner");
    SceneObject& other = scene->root().add_child("other");
    scene->tweens().move_anchored(inner.rect, {500.0f, 0.0f}, 0.4f);
    scene->tweens().move_anchored(other.rect, {500.0f, 0.0f}, 0.4f);
    e.director.step(kFrame);
    // Removing the panel takes its child `inner` with it, so the movement of a descendant has to
    // go too. Of the two movements only the one on `other` is left, hence the count of 1.
    scene->destroy(panel);
    e.director.step(kFrame); // the sanitizer build catches a write into the freed element
    EXPECT_EQ(scene->tweens().count(), 1u);
    EXPECT_TRUE(scene->tweens().moving(other.rect));

    e.director.reload();
    e.director.step(kFrame);
    // Asks the director for the scene again, since `scene` was captured when the scene was first
    // built and need not be the one that runs after a reload.
    EXPECT_FALSE(e.director.current()->tweens().running()) << "a reloaded scene starts still";
}

} // namespace
} // namespace klipso
