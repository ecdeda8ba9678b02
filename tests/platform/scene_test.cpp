// The engine's scene rules: creation order, per-frame steps of active objects only, routines,
// clones and deferred destruction, scene loads that stop the old scene at once.

#include "platform/anim/animation.hpp"
#include "platform/prefs/prefs.hpp"
#include "platform/scene/director.hpp"
#include "platform/services/main_queue.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace klipso {
namespace {

// Checks the scene engine through the order in which it calls back into small test components.
// Each scene test builds an Engine, registers scene builders with the director, starts one and
// advances time by fixed steps. Probe and Quiet append a line to a shared Journal for each call
// they get, so comparing the lines checks both what ran and in what order. Builders run only when
// their scene is built, so pointers they fill in are usable only after start. The layout and
// animator tests need no director and check computed numbers instead.
struct Journal {
    std::vector<std::string> lines;
};

// The journal is held by reference and the tests declare it after the engine, so it is destroyed
// first. A line written while the engine is torn down would go to a dead object.
class Probe final : public Component {
public:
    Probe(Journal& j, std::string name) : journal(j), name(std::move(name)) {}
    void create() override { journal.lines.push_back(name + ".create"); }
    void frame() override { journal.lines.push_back(name + ".frame"); }
    Journal& journal;
    std::string name;
};

// Created with the scene although its object starts hidden.
class Ticker final : public Component {
public:
    int ticks = 0;
    void create() override { start_routine(run()); }
    Routine run() {
        for (;;) {
            // Counting comes before the wait, so start_routine, which runs the body up to its
            // first co_await, already gives one tick inside create.
            ++ticks;
            co_await WaitSeconds{0.1f};
        }
    }
};

// Member order matters: the director comes last, so it is destroyed first, while the services that
// the runtime points to still exist. The pointers lead into this very object, so a copied or moved
// Engine would point at the wrong services.
struct Engine {
    Runtime runtime;
    Prefs prefs;
    MainThreadQueue queue;
    AnimationLibrary animations;
    Director director{runtime};
    Engine() {
        runtime.prefs = &prefs;
        runtime.main_queue = &queue;
        runtime.animations = &animations;
    }
};

TEST(Scene, ComponentsAreCreatedOnceBeforeTheirFirstFrameAndOnlyWhileActive) {
    Engine e;
    Journal j;
    SceneObject* hidden = nullptr;
    e.director.add_scene(1, "main", [&](Scene& s) {
        s.root().add_child("a").add<Probe>(j, "a");
        hidden = &s.root().add_child("b");
        // Hidden before the component is added, so that b never has an active moment in which
        // create could run.
        hidden->set_active(false);
        hidden->add<Probe>(j, "b");
    });
    e.director.start(1);
    e.director.step(0.1f);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"a.create", "a.frame"}));
    j.lines.clear();
    hidden->set_active(true);
    e.director.step(0.1f);
    // a.frame comes before b.create: a component shown late is created when the step reaches its
    // place, not in a separate pass before all steps.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"a.frame", "b.create", "b.frame"}));
}

// No step of its own: it is created, ticks a routine and writes before saves and pauses, as the
// scene stops calling it each frame.
class Quiet final : public Component {
public:
    Quiet(Journal& j, std::string name) : journal(j), name(std::move(name)) {}
    void create() override {
        journal.lines.push_back(name + ".create");
        // The routine runs to its first wait within this call, so the .tick line directly follows
        // .create, ahead of the next component's creation.
        start_routine(tick());
    }
    void before_save() override { journal.lines.push_back(name + ".save"); }
    void application_paused() override { journal.lines.push_back(name + ".paused"); }
    Routine tick() {
        for (;;) {
            journal.lines.push_back(name + ".tick");
            co_await WaitSeconds{0.25f};
        }
    }
    Journal& journal;
    std::string name;
};

TEST(Scene, ComponentsWithoutAStepKeepTheirCreationRoutinesAndSavesAmongThoseWithOne) {
    Engine e;
    Journal j;
    Scene* scene = nullptr;
    SceneObject* hidden = nullptr;
    e.director.add_scene(1, "main", [&](Scene& s) {
        scene = &s;
        SceneObject& a = s.root().add_child("a");
        a.add<Probe>(j, "a");
        a.add<Quiet>(j, "qa");
        s.root().add_child("b").add<Probe>(j, "b");
        hidden = &s.root().add_child("h");
        hidden->set_active(false);
        // Quiet goes in ahead of the Probe so that the expected lines show creation in the order
        // of adding, with and without a step.
        hidden->add<Quiet>(j, "qh");
        hidden->add<Probe>(j, "h");
    });
    e.director.start(1);
    using Lines = std::vector<std::string>;
    EXPECT_EQ(j.lines, (Lines{"a.create", "qa.create", "qa.tick", "b.create"}));
    // Frames at 0.1 s: the routine wakes on the first frame past each quarter second, whether or
    // not its component is still among the steps.
    const Lines expected[] = {
        {"a.frame", "b.frame"}, {"a.frame", "b.frame"}, {"a.frame", "b.frame", "qa.tick"},
        {"a.frame", "b.frame"}, {"a.frame", "b.frame"}, {"a.frame", "b.frame", "qa.tick"}};
    // The tick lines come after b.frame although qa was added before b: waiting routines are
    // resumed after the components' steps. Frame three is at 0.3 s, past 0.25, and the next wait
    // runs from there to 0.55, so frame six wakes it.
    for (const Lines& frame : expected) {
        j.lines.clear();
        e.director.step(0.1f);
        EXPECT_EQ(j.lines, frame);
    }
    j.lines.clear();
    hidden->set_active(true);
    e.director.step(0.1f);
    EXPECT_EQ(j.lines, (Lines{"a.frame", "b.frame", "qh.create", "qh.tick", "h.create", "h.frame"}))
        << "one shown later is created in its place among the steps";
    j.lines.clear();
    scene->root().add_child("c").add<Probe>(j, "c"); // the steps are listed again
    e.director.step(0.1f);
    // This frame is at 0.8 s and has no tick, because a wait counts from the frame that resumed
    // the routine: qa waits from 0.6 to 0.85 and qh from 0.7 to 0.95. The new child is created
    // during the step, after h, not at the moment it is added.
    EXPECT_EQ(j.lines, (Lines{"a.frame", "b.frame", "h.frame", "c.create", "c.frame"}));
    j.lines.clear();
    scene->before_save();
    scene->application_paused();
    EXPECT_EQ(j.lines, (Lines{"qa.save", "qh.save", "qa.paused", "qh.paused"}));
}

TEST(Scene, RoutinesTickAtOnceThenOnTheFirstFrameAfterEachWait) {
    struct Case {
        float dt;
        int frames;
        // Includes the tick at creation. Missed ticks are not made up: five frames of 0.2 s span
        // ten waits but add only five. At 60 frames a second a wait must end on the sixth frame
        // despite float rounding; one frame later each time would give 8 + 1 ticks, not 11.
        int expected_ticks;
    };
    // 60 frames a second: ten ticks a second plus the first; 5 frames a second: one per frame.
    const Case cases[] = {
        {1.0f / 60.0f, 60, 11}, {0.2f, 5, 6}, {1.0f / 30.0f, 30, 11}, {0.05f, 20, 11}};
    for (const auto& c : cases) {
        Engine e;
        Ticker* ticker = nullptr;
        e.director.add_scene(1, "main",
                             [&](Scene& s) { ticker = &s.root().add_child("t").add<Ticker>(); });
        e.director.start(1);
        EXPECT_EQ(ticker->ticks, 1) << "the first tick comes when the component is created";
        for (int i = 0; i < c.frames; ++i)
            e.director.step(c.dt);
        EXPECT_EQ(ticker->ticks, c.expected_ticks) << "dt " << c.dt;
    }
}

TEST(Scene, ClonesStartAtOnceAndDestroyedObjectsGoAtTheEndOfTheFrame) {
    Engine e;
    Journal j;
    Scene* scene = nullptr;
    e.director.add_scene(1, "main", [&](Scene& s) { scene = &s; });
    e.director.start(1);
    const Template t{"crate", {10, 20}, [&](SceneObject& o) { o.add<Probe>(j, "copy"); }};
    SceneObject& copy = scene->instantiate(t);
    EXPECT_EQ(j.lines, std::vector<std::string>{"copy.create"});
    EXPECT_EQ(copy.world_position(), (Vec2{10, 20}));
    // Only marks the object: it can still be asked destroyed() and find no longer returns it, but
    // the reference dies with the next step, so copy must not be used after that.
    scene->destroy(copy);
    EXPECT_TRUE(copy.destroyed());
    EXPECT_EQ(scene->find("crate"), nullptr);
    e.director.step(0.1f);
    EXPECT_EQ(j.lines, std::vector<std::string>{"copy.create"})
        << "a destroyed object runs no step";
    EXPECT_TRUE(scene->root().children().empty());
}

TEST(Scene, ALoadStopsTheOldSceneAtOnceAndBuildsTheNewOneAtTheEndOfTheFrame) {
    Engine e;
    Journal j;
    e.director.add_scene(0, "start", [&](Scene& s) {
        s.root().add_child("first").add<Probe>(j, "first");
        s.root().add_child("second").add<Probe>(j, "second");
    });
    e.director.add_scene(1, "main",
                         [&](Scene& s) { s.root().add_child("m").add<Probe>(j, "main"); });
    e.director.start(0);
    j.lines.clear();
    e.queue.post([&] { e.director.load(1); }); // an answer that arrives at the start of a frame
    e.director.step(0.1f);
    // The queue runs before the components' steps, so the load it carries comes in time to stop
    // first and second. The new scene gets only its creation in this step; its first frame call
    // belongs to the next one.
    EXPECT_EQ(j.lines, std::vector<std::string>{"main.create"}) << "nothing of the old scene runs";
    EXPECT_EQ(e.director.current()->number(), 1);
}

// A component that keeps its value in a field and writes it out before a save.
class Holder final : public Component {
public:
    void before_save() override { prefs().set_int("held", 42); }
    void application_paused() override { prefs().set_int("paused", 1); }
};

TEST(Scene, ASceneBeingReplacedWritesNothingMoreBeforeASave) {
    Engine e;
    e.director.add_scene(1, "main", [&](Scene& s) { s.root().add_child("h").add<Holder>(); });
    e.director.start(1);
    // Shows first that the hook does write while the scene is live; otherwise the empty store
    // below would prove nothing.
    e.director.current()->before_save();
    EXPECT_EQ(e.prefs.get_int("held"), 42);
    e.prefs.delete_all();
    e.director.reload(); // the old scene ends now, the new one comes at the end of the frame
    // No step has run since the reload, so the replacement is not built yet, and both hooks must
    // leave Holder uncalled. A call to either would leave a key behind, held or paused.
    e.director.current()->before_save();
    e.director.set_paused(true);
    EXPECT_EQ(e.prefs.size(), 0u) << "the emptied store stays empty until the new scene runs";
}

TEST(Scene, LayoutOfAnchoredAndScrolledRects) {
    Engine e;
    Scene scene(e.runtime, 1, "t", {540, 960});
    SceneObject& bar = scene.root().add_child("bar");
    bar.rect.anchor_min = {0, 1};
    bar.rect.anchor_max = {1, 1};
    bar.rect.pivot = {0.5f, 1};
    bar.rect.size = {0, 150};
    // The root is centred on the origin, so its top edge is at 960 / 2 = 480. The anchors span the
    // full width, to which size adds 0, giving -270 to 270. A pivot at the top hangs the bar down
    // from 480 to 330.
    const Box b = bar.box();
    EXPECT_FLOAT_EQ(b.x_min, -270);
    EXPECT_FLOAT_EQ(b.x_max, 270);
    EXPECT_FLOAT_EQ(b.y_max, 480);
    EXPECT_FLOAT_EQ(b.y_min, 330);

    SceneObject& list = scene.root().add_child("list");
    list.rect.size = {200, 100};
    list.scroll = std::make_unique<ScrollView>();
    for (int i = 0; i < 3; ++i) {
        SceneObject& row = list.add_child("row");
        row.rect.anchor_min = row.rect.anchor_max = {0.5f, 1};
        row.rect.pivot = {0.5f, 1};
        row.rect.position = {0, -60.0f * static_cast<float>(i)};
        row.rect.size = {200, 60};
    }
    EXPECT_FLOAT_EQ(list.scroll_overflow(), 80); // rows reach 180 below the top of a 100 tall view
    list.scroll_by(500);
    EXPECT_FLOAT_EQ(list.scroll->offset, 80);
    // The list's top is at 50. The third row starts 120 below it and is 60 tall, so its bottom is
    // at -130; the offset of 80 lifts it to -50, the bottom edge of the view. The offset is held
    // between 0 and the overflow.
    EXPECT_FLOAT_EQ(list.children()[2]->box().y_min, -50);
    list.scroll_by(-500);
    EXPECT_FLOAT_EQ(list.scroll->offset, 0);
}

TEST(Animator, RepeatedPlayRunsThroughAndAFinishedStateStartsAgain) {
    AnimationLibrary lib;
    lib.add({"pop", 1.0f, false, {{AnimatedProperty::Alpha, {{0, 0}, {1, 1}}}}});
    Animator a(&lib);
    a.play("pop");
    a.advance(0.5f);
    a.play("pop");
    EXPECT_FLOAT_EQ(a.normalized_time(), 0.5f);
    EXPECT_FLOAT_EQ(a.pose().alpha, 0.5f);
    a.advance(0.75f);
    EXPECT_FLOAT_EQ(a.normalized_time(), 1.25f) << "normalised time grows past 1";
    // Playing the state that is still running changes nothing, as at 0.5 above. At 1.25 it has
    // passed its end, so the same call rewinds it to 0.
    a.play("pop");
    EXPECT_FLOAT_EQ(a.normalized_time(), 0.0f);
}

} // namespace
} // namespace klipso
