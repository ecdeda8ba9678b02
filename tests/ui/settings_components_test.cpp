// The interface and settings components on small scenes of their own: the sliding menus, the
// themes, the display settings and the music. (The whole game plays them in settings_play_test.)

#include "backends/headless/recording_audio.hpp"
#include "core/keys.hpp"
#include "platform/prefs/prefs.hpp"
#include "platform/scene/director.hpp"
#include "platform/services/log.hpp"
#include "platform/services/main_queue.hpp"
#include "platform/services/random.hpp"
#include "platform/services/screen.hpp"
#include "ui/display.hpp"
#include "ui/menu_manager.hpp"
#include "ui/music.hpp"
#include "ui/themes.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace klipso {
namespace {

// Tests the menu strip, the themes, the display components and the sound on scenes built in code,
// with time moved by hand. An Engine wires the services into a Runtime and starts one scene in its
// constructor; the build callback fills that scene and hands raw pointers to its objects back to
// the test. Saved preferences and component fields must be set inside the callback, as the
// components read them when the scene starts. After that a test calls handlers directly, steps
// frames of 1/60 s (24 of them make 0.4 s) and reads the objects, the preferences and the recorded
// audio. The pointers are good only while the Engine lives.
constexpr float kFrame = 1.0f / 60.0f;

// An engine with recording services and one scene built by the test.
struct Engine {
    // The order of the members matters: audio refers to the runtime's clock, the mixer to audio
    // and the director to the runtime. Members are destroyed in reverse, so the director goes
    // before the services it has been using.
    Runtime runtime;
    Prefs prefs;
    Log log;
    MainThreadQueue queue;
    AnimationLibrary animations;
    // A fixed seed makes each run choose the same clips.
    SeededRandom random{7};
    Screen screen;
    RecordingAudio audio{runtime.clock};
    Mixer mixer{&audio};
    Director director{runtime};
    Scene* scene = nullptr;

    // All services are hooked into the runtime before the scene is added and started, so the build
    // callback and the starting components can already use them.
    explicit Engine(std::function<void(Scene&)> build) {
        runtime.prefs = &prefs;
        runtime.log = &log;
        runtime.main_queue = &queue;
        runtime.animations = &animations;
        runtime.random = &random;
        runtime.screen = &screen;
        runtime.audio = &audio;
        runtime.mixer = &mixer;
        // Captures this, so an Engine must stay where it was built. The build function is captured
        // by value because the parameter ends with the constructor, while the director keeps the
        // callback.
        director.add_scene(1, "main", [this, build](Scene& s) {
            scene = &s;
            build(s);
        });
        // Starts the components too, so a test can check what they do at the start without running
        // a frame.
        director.start(1);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            director.step(kFrame);
    }
};

// --- Menus ---------------------------------------------------------------------------------

struct Strip {
    SceneObject* menus[4]; // main, upgrade, level, crate
    menumanager* manager;
};

// Lays four menus side by side in a holder 500 wide, at x = 0, 500, 1000 and 1500, with the main
// menu in the middle of the view.
Strip build_strip(Scene& s) {
    Strip st{};
    SceneObject& holder = s.root().add_child("Menus");
    holder.rect.size = {500, 700};
    holder.rect.clip = true;
    const char* names[] = {"MainMenu", "UpgradeMenu", "LevelMenu", "CaseMenu"};
    for (int i = 0; i < 4; ++i) {
        SceneObject& m = holder.add_child(names[i]);
        // Anchors at opposite corners with no extra size stretch the menu over the holder.
        m.rect.anchor_min = {0, 0};
        m.rect.anchor_max = {1, 1};
        m.rect.size = {0, 0};
        m.rect.position.x = 500.0f * static_cast<float>(i);
        // Only the main menu is in view at first, so a test that finds all four canvases enabled
        // knows that the handler enabled them.
        m.ensure_canvas().enabled = i == 0;
        st.menus[i] = &m;
    }
    auto& mm = holder.add<menumanager>();
    // The manager gets each menu twice, as the object and as its rect. Both have to name the same
    // menu.
    mm.mainMenuM = st.menus[0];
    mm.upgradeMenuM = st.menus[1];
    mm.levelMenuM = st.menus[2];
    mm.caseMenuM = st.menus[3];
    mm.mainMenu = &st.menus[0]->rect;
    mm.upgradeMenu = &st.menus[1]->rect;
    mm.levelMenu = &st.menus[2]->rect;
    mm.caseMenu = &st.menus[3]->rect;
    mm.mainmenuy = mm.upgrademenuy = mm.levelmenuy = mm.casemenuy = 0.0f;
    st.manager = &mm;
    return st;
}

// After a slide to menu number c, menu i stands at 500 * (i - c). For the level menu, number 2,
// that puts the main menu at 500 * (0 - 2) = -1000 and the crate menu at 500.
TEST(Menumanager, EachHandlerSlidesTheStripToItsMenuIn04SecondsAndHidesNothing) {
    struct Case {
        void (menumanager::*handler)();
        float xs[4];
    };
    const Case cases[] = {
        {&menumanager::upgradeMenu_c, {-500, 0, 500, 1000}},
        {&menumanager::levelMenu_c, {-1000, -500, 0, 500}},
        {&menumanager::caseMenu_c, {-1500, -1000, -500, 0}},
    };
    for (const auto& c : cases) {
        // A new engine for each case, so every slide starts from the main menu. The strip is
        // declared before the engine because the callback writes into it.
        Strip st{};
        Engine e([&](Scene& s) { st = build_strip(s); });
        (st.manager->*c.handler)();
        // Checked before any frame runs: the menus must come into view with the press, not at the
        // end of the slide.
        for (SceneObject* m : st.menus)
            EXPECT_TRUE(m->canvas->enabled) << m->name << " is in view while the strip slides";
        // 23 frames are about 0.383 s, and the 24th completes the 0.4 s. The positions are then
        // compared exactly, so the slide has to finish on its target and not merely near it.
        e.frames(23);
        EXPECT_NE(st.menus[0]->rect.position.x, c.xs[0]) << "still sliding before 0.4 s";
        e.frames(1);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(st.menus[i]->rect.position, (Vec2{c.xs[i], 0})) << st.menus[i]->name;
            EXPECT_TRUE(st.menus[i]->canvas->enabled) << "nothing is hidden after a slide";
        }
    }
}

TEST(Menumanager, TheMenuAlreadyInTheMiddleStaysAndTheOtherThreeLeaveTheView) {
    Strip st{};
    Engine e([&](Scene& s) { st = build_strip(s); });
    st.manager->upgradeMenu_c();
    e.frames(24);
    // The upgrade menu now stands at x = 0, so this press hides the others instead of sliding, and
    // does so without waiting for a frame.
    st.manager->upgradeMenu_c(); // the same menu again
    EXPECT_TRUE(st.menus[1]->canvas->enabled);
    for (int i : {0, 2, 3})
        EXPECT_FALSE(st.menus[i]->canvas->enabled) << st.menus[i]->name;
    // A full slide's time passes to show that nothing moves, not even the hidden main menu at
    // -500.
    e.frames(24);
    EXPECT_EQ(st.menus[1]->rect.position, (Vec2{0, 0}));
    EXPECT_EQ(st.menus[0]->rect.position, (Vec2{-500, 0}));
}

// The main menu heads for -1500 and is called back a third of the way there. At an even speed it
// would be at -500 by then, so a jump to its target 0 would cover 500 units, well over the 200
// allowed for one frame.
TEST(Menumanager, ASecondTapWhileSlidingTurnsTheStripRoundWithoutAJump) {
    Strip st{};
    Engine e([&](Scene& s) { st = build_strip(s); });
    st.manager->caseMenu_c();
    e.frames(8);
    const float midway = st.menus[0]->rect.position.x;
    st.manager->mainMenu_c();
    EXPECT_TRUE(st.menus[3]->canvas->enabled) << "a menu on its way is not the one in the middle";
    e.frames(1);
    EXPECT_LT(std::abs(st.menus[0]->rect.position.x - midway), 200.0f);
    // With the frame before, this makes 24: the way back takes the full 0.4 s counted from the
    // second tap.
    e.frames(23);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(st.menus[i]->rect.position.x, 500.0f * static_cast<float>(i));
    // No animation may be left over. One remaining from the first slide would go on pulling the
    // menus towards the crate menu.
    EXPECT_EQ(e.scene->tweens().count(), 0u);
}

TEST(Menumanager, ItsCreationWritesTheCrateMenusHeightToTheLog) {
    Strip st{};
    Engine e([&](Scene& s) { st = build_strip(s); });
    // The number looked for is casemenuy, which build_strip sets to 0.
    EXPECT_TRUE(e.log.contains("0"));
}

// --- Themes --------------------------------------------------------------------------------

struct Themed {
    Motywy* themes;
    SceneObject* title;
    SceneObject* bar;
    SceneObject* icon;
    SceneObject* camera;
};

// The dark and light values of each part differ, so a check cannot pass with the wrong theme's
// colour.
constexpr Colour kWhite1{1, 1, 1, 1}, kGrey{0.6f, 0.6f, 0.6f, 1}, kBrown{0.4f, 0.35f, 0.3f, 1};
constexpr Colour kDarkBack{0.1f, 0.1f, 0.12f, 1}, kLightBack{0.96f, 0.96f, 0.96f, 1};
constexpr Colour kBarsDark{0.2f, 0.2f, 0.2f, 1}, kBarsLight{0.9f, 0.9f, 0.9f, 1};

// The palette is not owned by the scene: whoever passes one must keep it alive as long as the
// scene.
Themed build_themes(Scene& s, const Palette* palette = nullptr) {
    Themed t{};
    t.camera = &s.root().add_child("Camera");
    t.camera->camera = std::make_unique<Camera>();
    t.title = &s.root().add_child("Title");
    // Black belongs to neither theme, so a right title colour after the start must come from the
    // component.
    t.title->ensure_text().colour = {0, 0, 0, 1};
    t.bar = &s.root().add_child("Bar");
    t.bar->ensure_image();
    t.icon = &s.root().add_child("SunOrMoon");
    t.icon->ensure_image();
    auto& m = s.root().add_child("Themes").add<Motywy>();
    m.bialy = kWhite1;
    m.szary = kGrey;
    m.szarobury = kBrown;
    m.tlociemne = kDarkBack;
    m.tlobiale = kLightBack;
    m.paski = kBarsDark;
    m.paski2 = kBarsLight;
    m.slonce = {"ui/sun"};
    m.ksiezyc = {"ui/moon"};
    // From here the component gets pointers into elements held by the scene objects, so those
    // elements must not be replaced by new ones while it runs.
    m.kamera = t.camera->camera.get();
    m.tytul = &*t.title->text;
    m.pasek3 = &*t.bar->image;
    m.jpgksiezycslonce = &*t.icon->image;
    m.dark_palette = palette;
    t.themes = &m;
    return t;
}

TEST(Motywy, TheSavedThemeShowsAtStartAndEachPressSwitchesAndSavesIt) {
    struct Case {
        int saved;
        bool dark_at_start;
        int after_press; // -1: nothing changes
    };
    // 0 is the light theme and 1 the dark one. Any other number shows the light theme, and a press
    // then leaves both the number and the look alone.
    const Case cases[] = {{0, false, 1}, {1, true, 0}, {2, false, -1}, {-1, false, -1}};
    for (const auto& c : cases) {
        Themed t{};
        // Declared before the engine so that it outlives the scene that points to it.
        Palette dark;
        dark.swap_tint({"ui/panel"}, kWhite1, kDarkBack);
        Engine e([&](Scene& s) {
            // Saved before the component exists, so the start already finds it.
            s.runtime().prefs->set_int(keys::motyw, c.saved);
            t = build_themes(s, &dark);
        });
        // All five parts must agree; a theme switched only in part satisfies neither this check
        // nor the light one.
        const auto shows_dark = [&] {
            return t.camera->camera->background == kDarkBack && t.title->text->colour == kWhite1 &&
                   t.bar->image->tint == kBarsDark && t.icon->image->sprite.id == "ui/moon" &&
                   e.scene->palette() == &dark;
        };
        // Light uses no palette at all, so switching back must also take the dark one away from
        // the scene.
        const auto shows_light = [&] {
            return t.camera->camera->background == kLightBack && t.title->text->colour == kBrown &&
                   t.bar->image->tint == kBarsLight && t.icon->image->sprite.id == "ui/sun" &&
                   e.scene->palette() == nullptr;
        };
        EXPECT_TRUE(c.dark_at_start ? shows_dark() : shows_light()) << "saved " << c.saved;
        t.themes->Motyw();
        if (c.after_press < 0) {
            EXPECT_EQ(e.prefs.get_int(keys::motyw), c.saved) << "saved " << c.saved;
            EXPECT_TRUE(shows_light()) << "saved " << c.saved;
            continue;
        }
        EXPECT_EQ(e.prefs.get_int(keys::motyw), c.after_press);
        EXPECT_TRUE(c.after_press == 1 ? shows_dark() : shows_light()) << "saved " << c.saved;
        // The second press has to lead back, as in 0, 1, 0.
        t.themes->Motyw();
        EXPECT_EQ(e.prefs.get_int(keys::motyw), c.saved) << "two presses come back";
        EXPECT_TRUE(c.dark_at_start ? shows_dark() : shows_light());
    }
}

TEST(Colorchanger, AChosenIconIsWhiteWithARedCaptionAndTheOthersGrey) {
    SceneObject* icon = nullptr;
    colorchanger* cc = nullptr;
    Engine e([&](Scene& s) {
        icon = &s.root().add_child("Icon");
        icon->ensure_image();
        icon->ensure_text();
        cc = &icon->add<colorchanger>();
        cc->ikona = &*icon->image;
        cc->TextIkony = &*icon->text;
        cc->bialy = kWhite1;
        cc->czerwony = {0.9f, 0.2f, 0.2f, 1};
        cc->szary = kGrey;
    });
    // The handlers are called directly with no frame between, so the colours must change within
    // the call.
    cc->clickikon();
    EXPECT_EQ(icon->image->tint, kWhite1);
    EXPECT_EQ(icon->text->colour, (Colour{0.9f, 0.2f, 0.2f, 1}));
    cc->clickotherikon();
    EXPECT_EQ(icon->image->tint, kGrey);
    EXPECT_EQ(icon->text->colour, kGrey);
}

TEST(Movingtlo, TheBackgroundMovesLeftAndWrapsToItsStartAtDepthZero) {
    struct Case {
        float x, speed, startX, endX;
        int frames;
        float x_after;
    };
    // At 60 units a second a frame moves the object by 1. In the third row 100 becomes 99, which
    // is past 99.5, so that same frame puts it at 270: the move comes first, then the check. In
    // the last row -280 becomes -281 and jumps to -300, and each later frame repeats the jump from
    // -301.
    const Case cases[] = {
        {100.0f, 0.0f, 270.0f, -270.0f, 120, 100.0f},   // no speed: it never moves
        {100.0f, 60.0f, 270.0f, -270.0f, 60, 40.0f},    // one second: 60 units to the left
        {100.0f, 60.0f, 270.0f, 99.5f, 1, 270.0f},      // past the end: back to the start
        {-280.0f, 60.0f, -300.0f, -270.0f, 3, -300.0f}, // start at or below the end: every frame
    };
    for (const auto& c : cases) {
        SceneObject* back = nullptr;
        Engine e([&](Scene& s) {
            back = &s.root().add_child("Background");
            back->rect.position = {c.x, 12.0f};
            // Starts away from 0, so that a depth of 0 afterwards is the work of the wrap.
            back->rect.depth = 5.0f;
            auto& m = back->add<movingtlo>();
            m.speed = c.speed;
            m.startX = c.startX;
            m.endX = c.endX;
        });
        e.frames(c.frames);
        // A small tolerance, because many steps of 1/60 s add up with rounding.
        EXPECT_NEAR(back->world_position().x, c.x_after, 1e-3f) << "speed " << c.speed;
        EXPECT_EQ(back->world_position().y, 12.0f);
        // Picks out the rows that wrapped, the third and the fourth.
        if (c.x_after == c.startX) {
            EXPECT_EQ(back->rect.depth, 0.0f) << "the wrap sets depth 0";
        }
    }
}

// --- Display -------------------------------------------------------------------------------

TEST(Display, TheFrameRateIsFixedAndAnObjectIsHiddenWhenTheSceneStarts) {
    SceneObject* hidden = nullptr;
    Engine e([&](Scene& s) {
        hidden = &s.root().add_child("Splash");
        s.root().add_child("Settings").add<fpsmax>();
        // The field is filled only after add() has returned, so the component can act on it no
        // earlier than the start of the scene.
        s.root().add_child("Hider").add<naprzebudzenie>().objekt = hidden;
    });
    EXPECT_EQ(e.screen.target_frame_rate, 60);
    EXPECT_FALSE(hidden->active_self());
}

TEST(Display, ACanvasCameraIsAskedToDrawOnceAtTheStart) {
    // Lives outside the scene and is declared before the engine, so the canvas's pointer stays
    // good to the end.
    Camera cam;
    Engine e([&](Scene& s) {
        SceneObject& ui = s.root().add_child("Ui");
        ui.ensure_canvas().camera = &cam;
        s.root().add_child("Once").add<camera>().objekt = &ui;
    });
    // No frame has been run, so the request must have been made at the start.
    EXPECT_TRUE(cam.render_once_requested);
}

TEST(CameraAspectRatioScaler, TheCameraMovesByTheAspectDifferenceAlongItsAxes) {
    struct Case {
        int width, height;
        Vec2 reference;
        Vec3 zoom;
        Vec3 expected;
    };
    // One minus the reference shape over the screen's shape: 1.7778 / 0.5625 = 3.1605, so the
    // result is -2.1605. When both shapes are equal the ratio is 1 and the camera does not move.
    const float portrait = 1.0f - (1920.0f / 1080.0f) / (1080.0f / 1920.0f); // about -2.16
    // The shift is multiplied by the zoom factor for each axis on its own. In the second row only
    // y moves, from 20 to 20 - 4.321 = 15.679. A reference width of 0 gives no usable shape, so
    // the camera keeps its place.
    const Case cases[] = {
        {1080, 1920, {1920, 1080}, {1, 1, 1}, {10 + portrait, 20 + portrait, 3 + portrait}},
        {1080, 1920, {1920, 1080}, {0, 2, 0}, {10, 20 + 2 * portrait, 3}},
        {1920, 1080, {1920, 1080}, {1, 1, 1}, {10, 20, 3}}, // the reference shape: no change
        {1080, 1920, {0, 1080}, {1, 1, 1}, {10, 20, 3}},    // no reference: left where it is
    };
    for (const auto& c : cases) {
        SceneObject* cam = nullptr;
        Engine e([&](Scene& s) {
            // The screen's size must be set before the scaler starts.
            s.runtime().screen->width = c.width;
            s.runtime().screen->height = c.height;
            cam = &s.root().add_child("Camera");
            cam->rect.position = {10, 20};
            cam->rect.depth = 3;
            auto& scaler = cam->add<CameraAspectRatioScaler>();
            scaler.ReferenceResolution = c.reference;
            scaler.ZoomFactor = c.zoom;
        });
        e.frames(2); // every frame starts from the origin: no drift
        EXPECT_NEAR(cam->world_position().x, c.expected.x, 1e-4f);
        EXPECT_NEAR(cam->world_position().y, c.expected.y, 1e-4f);
        EXPECT_NEAR(cam->rect.depth, c.expected.z, 1e-4f);
    }
    // Pins the formula to a plain number, so that the expected values above do not rest on the
    // formula alone.
    EXPECT_NEAR(portrait, -2.1605f, 1e-3f);
}

struct Video {
    SceneObject *film, *click, *image, *panel, *pasek, *osczasu, *btnsize;
    fullscreen* fs;
};

// The picture, the tap area, the time bar and the size button are children of the film, so their
// places are measured from it. The channel panel and the bar belong to the menu around it.
Video build_video(Scene& s) {
    Video v{};
    SceneObject& menu = s.root().add_child("Menu");
    menu.rect.size = {540, 714};
    v.film = &menu.add_child("Film");
    v.film->rect.size = {450, 253};
    v.film->rect.position = {0, 220};
    v.click = &v.film->add_child("Tuber");
    v.image = &v.film->add_child("Backdrop");
    v.osczasu = &v.film->add_child("TimeBar");
    v.btnsize = &v.film->add_child("SizeButton");
    v.btnsize->ensure_image();
    v.panel = &menu.add_child("Channel");
    v.pasek = &menu.add_child("Bar");
    // Hidden to begin with, as the bar belongs to the enlarged view only.
    v.pasek->set_active(false);
    v.fs = &menu.add<fullscreen>();
    v.fs->film = v.film;
    v.fs->click = v.click;
    v.fs->image = v.image;
    v.fs->panel = v.panel;
    v.fs->pasek = v.pasek;
    v.fs->osczasu = v.osczasu;
    v.fs->btnsize = v.btnsize;
    v.fs->fullsize = {"ui/fullsize"};
    v.fs->minsize = {"ui/minsize"};
    return v;
}

// Where an element stands from its parent's pivot, and its size as shown.
Vec2 local(const SceneObject* o) {
    const Vec2 p = o->world_position(), q = o->parent()->world_position();
    return {p.x - q.x, p.y - q.y};
}
// Taken from the box and not from rect.size, which alone does not give the shown size of a
// stretched element.
Vec2 shown_size(const SceneObject* o) {
    const Box b = o->box();
    return {b.width(), b.height()};
}

TEST(Fullscreen, TheVideoEnlargesAndTwoPressesRestoreEveryElement) {
    Video v{};
    Engine e([&](Scene& s) { v = build_video(s); });
    // build_video gives the button no sprite, so the component has set this one at the start.
    EXPECT_EQ(v.btnsize->image->sprite.id, "ui/fullsize");
    v.fs->klikwfs();
    EXPECT_EQ(v.btnsize->image->sprite.id, "ui/minsize");
    EXPECT_EQ(shown_size(v.film), (Vec2{450, 800}));
    EXPECT_EQ(local(v.film), (Vec2{0, 0}));
    EXPECT_FALSE(v.panel->active_self());
    EXPECT_EQ(shown_size(v.click), (Vec2{500, 500}));
    EXPECT_EQ(local(v.click), (Vec2{0, -75}));
    EXPECT_EQ(shown_size(v.image), (Vec2{1400, 800}));
    EXPECT_TRUE(v.pasek->active_self());
    EXPECT_EQ(local(v.osczasu), (Vec2{0, -314}));
    EXPECT_EQ(local(v.btnsize), (Vec2{198, -295}));
    v.fs->klikwfs();
    EXPECT_EQ(v.btnsize->image->sprite.id, "ui/fullsize");
    EXPECT_EQ(shown_size(v.film), (Vec2{450, 253}));
    EXPECT_EQ(local(v.film), (Vec2{0, 220}));
    EXPECT_TRUE(v.panel->active_self());
    // build_video never gave the tap area or the backdrop a size. These figures are the
    // component's own for the small view, not a layout it remembered.
    EXPECT_EQ(shown_size(v.click), (Vec2{250, 250}));
    EXPECT_EQ(local(v.click), (Vec2{0, -27}));
    EXPECT_EQ(shown_size(v.image), (Vec2{512, 341}));
    EXPECT_FALSE(v.pasek->active_self());
    EXPECT_EQ(local(v.osczasu), (Vec2{0, -125}));
    EXPECT_EQ(local(v.btnsize), (Vec2{198, -106}));
}

TEST(Fullscreen, AStretchedElementGetsTheSizeAskedForAndAnotherSpriteChangesNothing) {
    Video v{};
    Engine e([&](Scene& s) { v = build_video(s); });
    // Stretched over the film, the backdrop's box depends on the film's size, and the same press
    // enlarges the film to 450 by 800. The box comes out at 1400 by 800 only if the size is worked
    // out against the enlarged film.
    v.image->rect.anchor_min = {0, 0};
    v.image->rect.anchor_max = {1, 1};
    v.fs->klikwfs();
    EXPECT_EQ(shown_size(v.image), (Vec2{1400, 800})) << "with its anchors kept";
    EXPECT_EQ(v.image->rect.anchor_max, (Vec2{1, 1}));
    // The press decides by the sprite the button shows. With one that is neither of the two it
    // does nothing, so the film keeps the enlarged size from the first press.
    v.btnsize->image->sprite = {"ui/play"};
    v.fs->klikwfs();
    EXPECT_EQ(shown_size(v.film), (Vec2{450, 800}));
}

// --- Music ---------------------------------------------------------------------------------

struct Music {
    SceneObject* player;
    SceneObject* button;
    musicchanger* changer;
    muzyczkens* toggle;
};

constexpr Colour kGreen{0.2f, 0.7f, 0.3f, 1}, kRed{0.9f, 0.2f, 0.2f, 1};

// Puts the player and its switch on two separate objects. The switch turns the player object off,
// so it could not sit on that object and still turn it on again as usual.
Music build_music(Scene& s, std::vector<AudioClip> clips) {
    Music m{};
    m.player = &s.root().add_child("Music");
    m.changer = &m.player->add<musicchanger>();
    m.changer->clips = std::move(clips);
    m.changer->audioSource = &m.player->ensure_audio();
    m.button = &s.root().add_child("MusicButton");
    // This grey and the "?" below match neither state of the switch, so they tell whether the
    // component has written its own caption and colour.
    m.button->ensure_image().tint = {0.5f, 0.5f, 0.5f, 1};
    m.button->ensure_text().text = "?";
    m.toggle = &m.button->add<muzyczkens>();
    m.toggle->muzyka = m.player;
    m.toggle->btn = m.button;
    m.toggle->btn_napis = &*m.button->text;
    m.toggle->zielony = kGreen;
    m.toggle->czerwony = kRed;
    return m;
}

TEST(Music, AFreshGamePlaysRandomClipsOneAfterAnotherWithTheSwitchOn) {
    Music m{};
    Engine e([&](Scene& s) {
        m = build_music(s, {{"music/track1"}, {"music/track2"}, {"music/track3"}});
    });
    // The lengths are given before the first frame is stepped, so the end of even the first clip
    // is timed by them.
    for (const char* clip : {"music/track1", "music/track2", "music/track3"})
        e.audio.set_clip_length(clip, 0.5);
    EXPECT_EQ(m.button->text->text, "ON");
    EXPECT_EQ(m.button->image->tint, kGreen);
    // 20 seconds of clips lasting 0.5 s make 40 plays. The tolerance of 2 leaves room for a frame
    // lost between clips.
    e.frames(60 * 20);
    std::size_t plays = 0;
    for (const char* clip : {"music/track1", "music/track2", "music/track3"}) {
        EXPECT_GT(e.audio.plays_of(clip), 5u) << clip << ": every clip comes up";
        plays += e.audio.plays_of(clip);
    }
    EXPECT_NEAR(static_cast<double>(plays), 40.0, 2.0) << "a new clip as soon as one ends";
    // A looping source would never end, and no other clip would get its turn.
    EXPECT_FALSE(m.changer->audioSource->loop);
}

TEST(Music, ASingleClipStartsAgainEachTimeItEnds) {
    Music m{};
    Engine e([&](Scene& s) { m = build_music(s, {{"music/track1"}}); });
    e.audio.set_clip_length("music/track1", 1.0);
    // The clip starts at 0, 1, 2, 3, 4 and 5 s, which makes six plays. The two extra frames give
    // the last start time to happen.
    e.frames(60 * 5 + 2);
    EXPECT_EQ(e.audio.plays_of("music/track1"), 6u);
}

TEST(Music, TheSwitchSilencesTheMusicAndIsRemembered) {
    struct Case {
        int saved;
        const char* caption_at_start;
        bool plays_at_start;
        int after_press; // -1: the press changes nothing
    };
    // The saved number runs against the caption: 0 is on and 1 is off. With a number outside both,
    // the music plays and the button keeps the layout's caption.
    const Case cases[] = {{0, "ON", true, 1}, {1, "OFF", false, 0}, {2, "?", true, -1}};
    for (const auto& c : cases) {
        Music m{};
        Engine e([&](Scene& s) {
            s.runtime().prefs->set_int(keys::muzyka, c.saved);
            m = build_music(s, {{"music/track1"}});
        });
        e.frames(1);
        EXPECT_EQ(m.button->text->text, c.caption_at_start) << "saved " << c.saved;
        EXPECT_EQ(m.changer->audioSource->is_playing(), c.plays_at_start) << "saved " << c.saved;
        m.toggle->muzykaatyka();
        // The press switches the player object, and the frame after it gives the music the chance
        // to start again.
        e.frames(1);
        if (c.after_press < 0) {
            EXPECT_EQ(e.prefs.get_int(keys::muzyka), c.saved);
            EXPECT_EQ(m.button->text->text, "?");
            continue;
        }
        EXPECT_EQ(e.prefs.get_int(keys::muzyka), c.after_press);
        const bool on = c.after_press == 0;
        EXPECT_EQ(m.button->text->text, on ? "ON" : "OFF");
        EXPECT_EQ(m.button->image->tint, on ? kGreen : kRed);
        // The whole player object is switched, so the component that chooses the clips rests along
        // with the source.
        EXPECT_EQ(m.player->active_self(), on);
        EXPECT_EQ(m.changer->audioSource->is_playing(), on) << "saved " << c.saved;
    }
}

TEST(Music, TheGateKeyStopsNewClipsFromStarting) {
    Music m{};
    Engine e([&](Scene& s) {
        // This key is not keys::muzyka, which the switch saves. That one is left unset here, so
        // the silence comes from the gate alone.
        s.runtime().prefs->set_int(keys::muzyczka, 1);
        m = build_music(s, {{"music/track1"}});
    });
    e.frames(30);
    EXPECT_EQ(e.audio.plays_of("music/track1"), 0u);
}

struct Volume {
    Slider* slider;
    glosnosc* volume;
};

// Builds a slider from -80 to 0 dB whose changes go to the mixer through glosnosc, while
// slidervolume deals with the saved value.
Volume build_volume(Scene& s, float layout_value) {
    SceneObject& o = s.root().add_child("Volume");
    Slider& sl = o.ensure_slider();
    sl.min = -80.0f;
    sl.max = 0.0f;
    // Set before on_change is connected, so the layout's value moves the slider but does not reach
    // the mixer by itself.
    sl.set_value(layout_value);
    auto& g = o.add<glosnosc>();
    g.audioMixer = s.runtime().mixer;
    // The reference stays good because the component and the slider belong to the same scene
    // object.
    sl.on_change = [&g](float v) { g.SetVolume(v); };
    o.add<slidervolume>().suwak = &sl;
    return {&sl, &g};
}

TEST(Volume, TheSavedVolumeReachesTheSliderAndTheMixerAtStartWhateverItWas) {
    struct Case {
        float layout_value;
        std::optional<float> saved;
        float expected;
        // Whether something must be written to the log, which is expected when the saved number
        // cannot be used as it is.
        bool said;
    };
    // Comparisons with NaN are false, so a plain range check may let it through. It needs its own
    // row, and the expected result is full volume.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {-80.0f, std::nullopt, 0.0f, false}, // a fresh game: the slider at 0 dB, full volume
        {0.0f, std::nullopt, 0.0f, false},   // the same value as the layout's: reported anyway
        {0.0f, -80.0f, -80.0f, false},       // silence kept across a restart
        {-40.0f, -12.5f, -12.5f, false},
        {0.0f, 12.0f, 0.0f, true}, // an edited save above the range
        {0.0f, -300.0f, -80.0f, true},
        {-80.0f, nan, 0.0f, true},
    };
    for (const auto& c : cases) {
        Volume v{};
        Engine e([&](Scene& s) {
            if (c.saved) s.runtime().prefs->set_float(keys::slidervolume, *c.saved);
            v = build_volume(s, c.layout_value);
        });
        // The slider, the mixer, the audio output and the saved preference must all end on the
        // same number. A saved 12 becomes 0 and a saved -300 becomes -80 in all four.
        EXPECT_EQ(v.slider->value(), c.expected);
        ASSERT_TRUE(e.mixer.get_float("volume").has_value());
        EXPECT_EQ(*e.mixer.get_float("volume"), c.expected);
        EXPECT_EQ(e.audio.parameters().at("volume"), c.expected);
        // 99 lies outside the slider's range, so it shows up if nothing was saved. Even a fresh
        // game is expected to save its 0.
        EXPECT_EQ(e.prefs.get_float(keys::slidervolume, 99.0f), c.expected);
        EXPECT_EQ(e.log.written() > 0, c.said);
    }
}

TEST(Volume, AtTheLowestVolumeWithTheMusicOnNothingCanBeHeard) {
    Volume v{};
    Music m{};
    Engine e([&](Scene& s) {
        m = build_music(s, {{"music/track1"}});
        v = build_volume(s, 0.0f);
        SceneObject& tap = s.root().add_child("Tap");
        tap.ensure_audio().clip = {"sounds/tap"};
    });
    // Gives the music time to start, so that two sounds are playing once the tap is added.
    e.frames(2);
    e.scene->find("Tap")->audio->play();
    EXPECT_FALSE(e.audio.silent()) << "music and a tap at full volume";
    EXPECT_EQ(e.audio.output_gains().size(), 2u);
    // The change runs through on_change to the mixer within the call, so the silence is checked
    // without a frame between.
    v.slider->set_value(-80.0f); // dragged all the way down
    EXPECT_TRUE(e.audio.silent());
    v.slider->set_value(-20.0f);
    EXPECT_FALSE(e.audio.silent());
    // Decibels turn into a gain by 10^(dB / 20), so -20 dB gives 10^-1 = 0.1.
    EXPECT_NEAR(e.audio.output_gains().front(), 0.1f, 1e-5f);
}

} // namespace
} // namespace klipso
