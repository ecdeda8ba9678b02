// The kept frame: where two display lists differ, and a game whose every change, drawn only where
// it changed, gives the same pixels as drawing everything again.

#include "backends/sdl/display_list.hpp"
#include "backends/sdl/window_game.hpp"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace klipso::test {
namespace {

using sdl::DisplayList;

bool same_regions(const std::vector<SDL_Rect>& a, const std::vector<SDL_Rect>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const SDL_Rect& x, const SDL_Rect& y) { return SDL_RectEquals(&x, &y); });
}

std::string show(const std::vector<SDL_Rect>& rs) {
    std::string s;
    for (const SDL_Rect& r : rs)
        s += "{" + std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.w) +
             "," + std::to_string(r.h) + "} ";
    return s;
}

// A software renderer on a plain surface: real textures, no window.
class Canvas100 : public ::testing::Test {
protected:
    void SetUp() override {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 100, 100, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(surface_, nullptr);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        ASSERT_NE(renderer_, nullptr);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                     10, 10);
        ASSERT_NE(texture_, nullptr);
    }
    void TearDown() override {
        SDL_DestroyTexture(texture_);
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }

    static constexpr SDL_Rect kAll{0, 0, 100, 100};
    static constexpr SDL_Color kRed{200, 0, 0, 255};

    // The background, a one-to-one copy, a fill, and a copy stretched three times.
    struct Scene {
        SDL_Color fill = kRed;
        SDL_FRect fill_at{50, 50, 10, 10};
        bool with_fill = true;
        bool extra = false; // a small fill between the copy and the fill
        bool patch = false; // a fill over the left edge of the stretched copy
    };
    DisplayList list(const Scene& s) const {
        DisplayList l;
        l.fill({0, 0, 100, 100}, {255, 255, 255, 255}, SDL_BLENDMODE_NONE, kAll);
        const SDL_Rect whole{0, 0, 10, 10};
        l.copy(texture_, &whole, {10, 10, 10, 10}, {255, 255, 255, 255}, SDL_BLENDMODE_BLEND, kAll);
        if (s.extra) l.fill({80, 80, 5, 5}, kRed, SDL_BLENDMODE_BLEND, kAll);
        if (s.with_fill) l.fill(s.fill_at, s.fill, SDL_BLENDMODE_BLEND, kAll);
        l.copy(texture_, &whole, {60, 10, 30, 30}, {255, 255, 255, 255}, SDL_BLENDMODE_BLEND, kAll);
        if (s.patch) l.fill({55, 5, 10, 10}, kRed, SDL_BLENDMODE_BLEND, kAll);
        return l;
    }

    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
};

// An op's region is its rect with one pixel more on every side.
TEST_F(Canvas100, OnlyWhatChangedBetweenTwoListsIsDrawnAgain) {
    const SDL_Rect fill_region{49, 49, 12, 12};
    const struct {
        const char* name;
        Scene after;
        bool software;
        std::vector<SDL_Rect> regions;
    } cases[] = {
        {"nothing changed", {}, true, {}},
        {"a colour", {.fill = {0, 0, 200, 255}}, true, {fill_region}},
        {"an op gone", {.with_fill = false}, true, {fill_region}},
        {"an op added in the middle", {.extra = true}, true, {{79, 79, 7, 7}}},
        {"an op moved apart", {.fill_at = {20, 70, 10, 10}}, true, {fill_region, {19, 69, 12, 12}}},
        {"an op moved within reach", {.fill_at = {52, 50, 10, 10}}, true, {{49, 49, 14, 12}}},
        // The software blitter steps through a stretched source from the clip's edge: the region
        // holds the whole stretched copy. A scissor cuts anything exactly.
        {"a change over a stretched copy, software", {.patch = true}, true, {{54, 4, 37, 37}}},
        {"a change over a stretched copy, scissor", {.patch = true}, false, {{54, 4, 12, 12}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto got = sdl::changed_regions(list({}), list(c.after), kAll, c.software);
        EXPECT_TRUE(same_regions(got, c.regions)) << show(got);
    }
}

TEST_F(Canvas100, AReplayDrawsOnlyTheOpsInItsRegion) {
    const DisplayList l = list({});
    EXPECT_EQ(l.replay(renderer_, kAll), 4);
    EXPECT_EQ(l.replay(renderer_, {52, 52, 2, 2}), 2); // the background and the fill
    EXPECT_TRUE(l.uses(texture_));
}

// Only an opaque rect on whole pixels hides what lies wholly under it.
TEST_F(Canvas100, WhatALaterOpaqueRectHidesIsNotDrawn) {
    const struct {
        const char* name;
        SDL_FRect over;
        Uint8 alpha;
        int drawn;
    } cases[] = {
        {"opaque", {0, 0, 50, 50}, 255, 2},
        {"see-through", {0, 0, 50, 50}, 128, 3},
        {"between pixels", {0.5f, 0, 50, 50}, 255, 3},
        {"not all of it", {12, 12, 50, 50}, 255, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DisplayList l;
        l.fill({0, 0, 100, 100}, {255, 255, 255, 255}, SDL_BLENDMODE_NONE, kAll);
        const SDL_Rect whole{0, 0, 10, 10};
        l.copy(texture_, &whole, {10, 10, 10, 10}, {255, 255, 255, 255}, SDL_BLENDMODE_BLEND, kAll);
        l.fill(c.over, {0, 0, 0, c.alpha}, SDL_BLENDMODE_BLEND, kAll);
        l.find_covered();
        EXPECT_EQ(l.replay(renderer_, kAll), c.drawn);
    }
}

// The window's pixels, red, green and blue, as the last draw left them.
std::vector<Uint8> window_pixels(WindowGame& w) {
    w.front().draw();
    SDL_Renderer* r = w.front().window().renderer();
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(r, &width, &height);
    std::vector<Uint8> argb(static_cast<std::size_t>(width) * height * 4);
    EXPECT_EQ(SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, argb.data(), width * 4),
              0);
    for (std::size_t i = 3; i < argb.size(); i += 4)
        argb[i] = 0; // the window's alpha means nothing
    return argb;
}

// The same frame with every op drawn again. (Into the kept texture, as always: OpenGL breaks
// ties at pixel centres between a texture and the window a little differently.)
std::vector<Uint8> drawn_whole(WindowGame& w) {
    w.front().painter().retained().invalidate();
    return window_pixels(w);
}

std::size_t differing(const std::vector<Uint8>& a, const std::vector<Uint8>& b) {
    if (a.size() != b.size()) return std::max(a.size(), b.size()) / 4;
    std::size_t n = 0;
    for (std::size_t i = 0; i < a.size(); i += 4)
        n += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
    return n;
}

// Each change shows on the very next frame, and the frame drawn from the kept one matches the
// frame drawn whole pixel for pixel. Most changes are drawn at once, before the game's next step
// could set the value again; the window's size, a menu and a reload take a frame.
void every_change_shows_as_drawn_whole(WindowGame& w) {
    w.frames(3);
    const auto object = [&w](const char* path) -> SceneObject& { return w.play().object(path); };
    const Colour red{0.8f, 0.1f, 0.1f, 1.0f}, blue{0.1f, 0.3f, 0.9f, 1.0f};
    const struct {
        const char* name;
        std::function<void()> change;
        bool takes_a_frame = false;
    } changes[] = {
        {"a text", [&] { object("HUD/Coins").text->text = "12345$"; }},
        {"a text colour", [&] { object("HUD/PerTap").text->colour = red; }},
        {"a tint", [&] { object("HUD/Level").image->tint = blue; }},
        {"a panel's tint", [&] { object("HUD/Bar").image->tint = blue; }},
        {"a panel's fade", [&] { object("HUD/Bar").pose.alpha = 0.5f; }},
        {"a sprite", [&] { object("HUD/XpIcon").image->sprite.id = "ui/circle"; }},
        {"a hidden object", [&] { object("HUD/Level").set_active(false); }},
        {"a shown object", [&] { object("HUD/Level").set_active(true); }},
        {"a moved rect", [&] { object("HUD/Coins").rect.position.x += 37.0f; }},
        {"a fade", [&] { object("HUD/Level").pose.alpha = 0.4f; }},
        {"a turn", [&] { object("HUD/Level").pose.rotation = 25.0f; }},
        {"a slider", [&] { object("HUD/XpBar").slider->set_value(60.0f); }},
        {"a menu", [&] { w.play().press("upgradeMenu_c"); }, true},
        {"a scrolled list", [&] { object("Menus/UpgradeMenu/PerClick/List").scroll_by(130.0f); }},
        {"a smaller window", [&] { w.front().window().resize(400, 700); }, true},
        {"a reloaded scene", [&] { w.play().game().director().reload(); }, true},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        const auto before = window_pixels(w);
        c.change();
        if (c.takes_a_frame) w.frames(1);
        const auto after = window_pixels(w);
        EXPECT_GT(differing(before, after), 0u) << "the change did not show";
        EXPECT_EQ(differing(after, drawn_whole(w)), 0u);
    }
}

TEST(RetainedFrame, EveryChangeShowsOnTheNextFrameAsAWholeDrawingShowsIt) {
    WindowGame w;
    every_change_shows_as_drawn_whole(w);
}

// OpenGL clips by scissor and draws into a texture of its own: the same rules hold.
TEST(RetainedFrame, EveryChangeShowsAsAWholeDrawingShowsItWithOpenGl) {
    test_video_driver() = "offscreen";
    setenv("SDL_RENDER_DRIVER", "opengl", 1);
    struct Restore {
        ~Restore() {
            test_video_driver() = "dummy";
            unsetenv("SDL_RENDER_DRIVER");
        }
    } restore;
    std::unique_ptr<WindowGame> w;
    try {
        w = std::make_unique<WindowGame>();
    } catch (const std::exception& e) {
        GTEST_SKIP() << "no OpenGL window here: " << e.what();
    }
    if (w->front().window().renderer_name() != "opengl")
        GTEST_SKIP() << "no OpenGL here, only " << w->front().window().renderer_name();
    every_change_shows_as_drawn_whole(*w);
}

TEST(RetainedFrame, AnUnchangedFrameDrawsNothingAgainAndTapsDrawOnlyAroundThem) {
    WindowGame w;
    w.frames(3);
    sdl::ScenePainter& painter = w.front().painter();
    EXPECT_EQ(painter.last_redrawn(), 0);
    EXPECT_GT(painter.last_draw_calls(), 20);
    for (int i = 0; i < 30; ++i) {
        w.play().press("Clicked");
        w.frames(1);
        ASSERT_LT(painter.last_redrawn(), painter.last_draw_calls()) << "tap " << i;
        ASSERT_EQ(differing(window_pixels(w), drawn_whole(w)), 0u) << "tap " << i;
    }
}

// A renderer that lost its targets or its textures, and textures let go while the kept frame
// shows them: the next frame is drawn whole, and right.
TEST(RetainedFrame, LostTargetsAndTexturesDrawEverythingAgain) {
    WindowGame w;
    w.frames(3);
    sdl::ScenePainter& painter = w.front().painter();
    const auto drawn_again_whole = [&] {
        w.frames(1);
        const sdl::Window& win = w.front().window();
        EXPECT_EQ(painter.retained().last_redrawn_pixels(),
                  static_cast<long long>(win.pixel_width()) * win.pixel_height());
        EXPECT_EQ(differing(window_pixels(w), drawn_whole(w)), 0u);
        w.frames(1);
        EXPECT_EQ(painter.last_redrawn(), 0);
    };
    SDL_Event e{};
    e.type = SDL_RENDER_TARGETS_RESET;
    w.send(e);
    drawn_again_whole();

    const auto rasterised = w.front().texts().rasterisations();
    e.type = SDL_RENDER_DEVICE_RESET;
    w.send(e);
    drawn_again_whole();
    EXPECT_GT(w.front().texts().rasterisations(), rasterised) << "the texts were not made again";

    w.front().texts().clear();
    drawn_again_whole();
}

} // namespace
} // namespace klipso::test
