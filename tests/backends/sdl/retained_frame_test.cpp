// The kept frame: where two display lists differ, and a game whose every change, drawn only where
// it changed, gives the same pixels as drawing everything again.

#include "app/driver.hpp"
#include "backends/sdl/display_list.hpp"
#include "backends/sdl/retained_frame.hpp"
#include "backends/sdl/window_game.hpp"
#include "core/click.hpp"
#include "shop/gold_per_sec.hpp"
#include "shop/item_manager.hpp"
#include "ui/themes.hpp"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <random>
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
        Uint8 cover = 0;    // last, a fill of this alpha over the lower half of the fill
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
        if (s.cover) l.fill({40, 55, 30, 30}, {0, 0, 0, s.cover}, SDL_BLENDMODE_BLEND, kAll);
        return l;
    }

    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
};

// An op's region is its rect with one pixel more on every side, less what a later opaque op
// that did not change sets.
TEST_F(Canvas100, OnlyWhatChangedBetweenTwoListsIsDrawnAgain) {
    const SDL_Rect fill_region{49, 49, 12, 12};
    const Scene opaque_cover{.cover = 255};
    const struct {
        const char* name;
        Scene after;
        bool software;
        std::vector<SDL_Rect> regions;
        Scene before = {};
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
        {"a colour under an opaque op",
         {.fill = {0, 0, 200, 255}, .cover = 255},
         true,
         {{49, 49, 12, 6}},
         opaque_cover},
        {"a colour under a see-through op",
         {.fill = {0, 0, 200, 255}, .cover = 200},
         true,
         {fill_region},
         {.cover = 200}},
        {"an op moved out from under an opaque op",
         {.fill_at = {50, 42, 10, 10}, .cover = 255},
         true,
         {{49, 41, 12, 14}},
         opaque_cover},
        {"an opaque op that changed hides nothing",
         {.fill = {0, 0, 200, 255}, .cover = 255},
         true,
         {{39, 49, 32, 37}},
         {.cover = 254}},
    };
    // Each comparison works in what the last one left: in the other order, the same answers.
    for (const bool backwards : {false, true})
        for (std::size_t k = 0; k < std::size(cases); ++k) {
            const auto& c = cases[backwards ? std::size(cases) - 1 - k : k];
            SCOPED_TRACE(std::string(c.name) + (backwards ? ", backwards" : ""));
            const auto got = sdl::changed_regions(list(c.before), list(c.after), kAll, c.software);
            EXPECT_TRUE(same_regions(got, c.regions)) << show(got);
        }
}

TEST_F(Canvas100, AReplayDrawsOnlyTheOpsInItsRegion) {
    const DisplayList l = list({});
    EXPECT_EQ(l.replay(renderer_, kAll), 4);
    EXPECT_EQ(l.replay(renderer_, {47, 47, 4, 4}), 2); // the background and the fill
    EXPECT_TRUE(l.uses(texture_));
}

// What later ops set whatever lay under them hides what lies there, alone or together, in the
// whole frame or in the region drawn again. A fill between pixels surely sets the whole pixels
// inside it (the software renderer cuts its corner and size to whole pixels); a copy only on
// whole pixels; a mesh when its two triangles make an upright rect on whole pixels. The copy
// hidden or not reaches a pixel past each side of 10..20.
TEST_F(Canvas100, WhatLaterOpaqueOpsHideIsNotDrawn) {
    enum class Over { Fill, Copy, Mesh };
    const struct {
        const char* name;
        Over kind;
        std::vector<SDL_FRect> over;
        Uint8 alpha;
        int drawn;
        SDL_Rect region = kAll;
    } cases[] = {
        {"opaque", Over::Fill, {{0, 0, 50, 50}}, 255, 2},
        {"see-through", Over::Fill, {{0, 0, 50, 50}}, 128, 3},
        {"not all of it", Over::Fill, {{12, 12, 50, 50}}, 255, 3},
        {"a fill between pixels whose whole pixels reach over",
         Over::Fill,
         {{8.5f, 8.5f, 13, 13}},
         255,
         2},
        {"a fill between pixels short of a pixel",
         Over::Fill,
         {{8.5f, 8.5f, 12.4f, 12.4f}},
         255,
         3},
        {"a fill the software renderer cuts short",
         Over::Fill,
         {{8.9f, 8.9f, 12.2f, 12.2f}},
         255,
         3},
        {"an opaque copy", Over::Copy, {{9, 9, 12, 12}}, 255, 2},
        {"a copy between pixels", Over::Copy, {{8.5f, 8.5f, 13, 13}}, 255, 3},
        {"an opaque rect of two triangles", Over::Mesh, {{9, 9, 12, 12}}, 255, 2},
        {"two triangles between pixels", Over::Mesh, {{8.5f, 8.5f, 13, 13}}, 255, 3},
        {"two fills side by side", Over::Fill, {{0, 0, 15, 50}, {15, 0, 35, 50}}, 255, 3},
        {"two fills with a gap", Over::Fill, {{0, 0, 15, 50}, {16, 0, 35, 50}}, 255, 4},
        {"all of it in the region", Over::Fill, {{12, 12, 50, 50}}, 255, 1, {13, 13, 4, 4}},
        {"not all of it in the region", Over::Fill, {{12, 12, 50, 50}}, 255, 3, {10, 10, 4, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DisplayList l;
        l.fill({0, 0, 100, 100}, {255, 255, 255, 255}, SDL_BLENDMODE_NONE, kAll);
        const SDL_Rect whole{0, 0, 10, 10};
        l.copy(texture_, &whole, {10, 10, 10, 10}, {255, 255, 255, 255}, SDL_BLENDMODE_BLEND, kAll);
        const SDL_Color colour{0, 0, 0, c.alpha};
        const SDL_BlendMode blend = c.alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
        for (const SDL_FRect& r : c.over) {
            switch (c.kind) {
            case Over::Fill:
                l.fill(r, colour, SDL_BLENDMODE_BLEND, kAll);
                break;
            case Over::Copy:
                l.copy(texture_, &whole, r, colour, blend, kAll);
                break;
            case Over::Mesh: {
                const std::vector<SDL_Vertex> corners{{{r.x, r.y}, colour, {0, 0}},
                                                      {{r.x + r.w, r.y}, colour, {1, 0}},
                                                      {{r.x + r.w, r.y + r.h}, colour, {1, 1}},
                                                      {{r.x, r.y + r.h}, colour, {0, 1}}};
                l.mesh(texture_, corners, {0, 1, 2, 0, 2, 3}, blend, kAll);
                break;
            }
            }
        }
        EXPECT_EQ(l.replay(renderer_, c.region), c.drawn);
    }
}

// Texels of one colour in cells: a cell is known to be of one colour only when all of it is.
TEST(FlatCells, ACellIsOfOneColourOnlyWhenEveryTexelOfItIs) {
    constexpr int w = 20, h = 12; // cells of 8: three across (the last 4 wide), two down
    std::vector<std::uint32_t> texels(w * h, 0xff808080u);
    texels[9 * w + 17] = 0xff000000u; // in the last cell of the second row
    const sdl::FlatCells cells(texels.data(), w * 4, w, h);
    std::uint32_t colour = 0;
    EXPECT_TRUE(cells.flat_at(0, 0, colour));
    EXPECT_EQ(colour, 0xff808080u);
    EXPECT_TRUE(cells.flat_at(19, 7, colour)) << "a narrow cell at the edge";
    EXPECT_FALSE(cells.flat_at(16, 8, colour));
    EXPECT_FALSE(cells.flat_at(20, 0, colour)) << "outside";
    EXPECT_TRUE(cells.all({0, 0, 16, 12}, 0xff808080u));
    EXPECT_FALSE(cells.all({0, 0, 16, 12}, 0xff808081u)) << "another colour";
    EXPECT_FALSE(cells.all({10, 6, 8, 4}, 0xff808080u)) << "reaching the cell with the dot";
    EXPECT_FALSE(cells.all({15, 0, 8, 4}, 0xff808080u)) << "past the edge";
}

// Art drawn again moved, as the drifting background is: on a flat ground it changes only around
// what is drawn on the ground, and drawing the new list only where changed_regions says gives
// the pixels of drawing it whole.
class MovedArt : public ::testing::Test {
protected:
    static constexpr int kWidth = 400, kHeight = 300;
    static constexpr int kArtWidth = 240, kArtHeight = 160;
    void SetUp() override {
        target_ = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(target_, nullptr);
        renderer_ = SDL_CreateSoftwareRenderer(target_);
        ASSERT_NE(renderer_, nullptr);
        // A grey ground with a dark dot at (100, 70) and a lighter one on the right edge.
        SDL_Surface* art =
            SDL_CreateRGBSurfaceWithFormat(0, kArtWidth, kArtHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(art, nullptr);
        SDL_FillRect(art, nullptr, 0xffc0c0c0u);
        const SDL_Rect dot{100, 70, 6, 5}, edge{kArtWidth - 3, 20, 3, 4};
        SDL_FillRect(art, &dot, 0xff202020u);
        SDL_FillRect(art, &edge, 0xffe0e0e0u);
        cells_.emplace(art->pixels, art->pitch, kArtWidth, kArtHeight);
        texture_ = SDL_CreateTextureFromSurface(renderer_, art);
        SDL_FreeSurface(art);
        ASSERT_NE(texture_, nullptr);
    }
    void TearDown() override {
        SDL_DestroyTexture(texture_);
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(target_);
    }

    struct Art {
        float x = 60, y = 50;
        float width = kArtWidth; // another width: stretched
        bool opaque = true;
        bool covered = false; // an opaque fill over the dot
    };
    DisplayList list(const Art& a) const {
        const SDL_Rect all{0, 0, kWidth, kHeight};
        DisplayList l;
        l.fill({0, 0, kWidth, kHeight}, {30, 60, 90, 255}, SDL_BLENDMODE_NONE, all);
        l.copy(texture_, nullptr, {a.x, a.y, a.width, kArtHeight}, {255, 255, 255, 255},
               a.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND, all);
        l.fill({200, 20, 20, 260}, {0, 0, 0, 120}, SDL_BLENDMODE_BLEND, all); // see-through
        if (a.covered) l.fill({140, 100, 50, 50}, {90, 10, 10, 255}, SDL_BLENDMODE_NONE, all);
        return l;
    }
    std::vector<Uint8> drawn(const DisplayList& l, const std::vector<SDL_Rect>& regions) {
        for (const SDL_Rect& r : regions)
            l.replay(renderer_, r);
        SDL_RenderFlush(renderer_);
        const auto* p = static_cast<const Uint8*>(target_->pixels);
        return {p, p + static_cast<std::ptrdiff_t>(target_->pitch) * kHeight};
    }

    SDL_Surface* target_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    std::optional<sdl::FlatCells> cells_;
};

TEST_F(MovedArt, ArtDrawnMovedChangesOnlyWhereItsTexelsDiffer) {
    const SDL_Rect all{0, 0, kWidth, kHeight};
    const long long art = static_cast<long long>(kArtWidth) * kArtHeight;
    const struct {
        const char* name;
        Art before, after;
        bool cells_known;
        long long most_pixels; // of the regions together
    } cases[] = {
        {"a pixel left", {}, {.x = 59}, true, art / 8},
        {"three right and two down", {}, {.x = 63, .y = 52}, true, art / 4},
        {"see-through art", {.opaque = false}, {.x = 59, .opaque = false}, true, art / 8},
        {"the dot under an opaque fill",
         {.covered = true},
         {.x = 59, .covered = true},
         true,
         art / 10},
        {"texels not known", {}, {.x = 59}, false, 2 * art},
        {"stretched", {.width = 250}, {.x = 59, .width = 250}, true, 2 * art},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DisplayList before = list(c.before), after = list(c.after);
        const sdl::CellsOf cells_of = [&](const SDL_Texture* t) {
            return c.cells_known && t == texture_ ? &*cells_ : nullptr;
        };
        const auto regions = sdl::changed_regions(before, after, all, true, cells_of);
        long long pixels = 0;
        for (const SDL_Rect& r : regions)
            pixels += static_cast<long long>(r.w) * r.h;
        EXPECT_GT(pixels, 0);
        EXPECT_LE(pixels, c.most_pixels) << show(regions);
        if (c.most_pixels > art) {
            EXPECT_GE(pixels, art) << "the whole of the art was not drawn again";
        }
        drawn(before, {all});
        const auto by_parts = drawn(after, regions);
        EXPECT_EQ(by_parts, drawn(after, {all}));
    }
}

std::vector<Uint8> read_pixels(SDL_Renderer* r, const SDL_Rect& rect) {
    std::vector<Uint8> argb(static_cast<std::size_t>(rect.w) * rect.h * 4);
    EXPECT_EQ(SDL_RenderReadPixels(r, &rect, SDL_PIXELFORMAT_ARGB8888, argb.data(), rect.w * 4), 0);
    for (std::size_t i = 3; i < argb.size(); i += 4)
        argb[i] = 0; // the window's alpha means nothing
    return argb;
}

// On the software renderer an op partly under later opaque ones is drawn only in the pieces of
// it that show, when a clip cuts it exactly (a fill, a one-to-one copy): the pixels are those of
// every op drawn in full, one after another.
TEST_F(Canvas100, WhatIsDrawnInPiecesIsWhatDrawingEveryOpInFullGives) {
    std::vector<Uint32> texels(100);
    for (std::size_t i = 0; i < texels.size(); ++i)
        texels[i] = (i % 3 ? 0xff000000u : 0x80000000u) | static_cast<Uint32>(i * 0x020305);
    SDL_UpdateTexture(texture_, nullptr, texels.data(), 40);
    const SDL_Rect whole{0, 0, 10, 10};
    const auto scene = [&](const auto& add) {
        add([&](DisplayList& l) {
            l.fill({0, 0, 100, 100}, {250, 250, 250, 255}, SDL_BLENDMODE_NONE, kAll);
        });
        add([&](DisplayList& l) {
            l.copy(texture_, &whole, {5, 5, 10, 10}, {255, 255, 255, 255}, SDL_BLENDMODE_BLEND,
                   kAll);
        });
        add([&](DisplayList& l) { // stretched: the software renderer draws it whole
            l.copy(texture_, &whole, {30, 30, 40, 40}, {255, 255, 255, 255}, SDL_BLENDMODE_BLEND,
                   kAll);
        });
        add([&](DisplayList& l) {
            l.fill({40.5f, 0, 60, 100}, {20, 120, 40, 160}, SDL_BLENDMODE_BLEND, kAll);
        });
        add([&](DisplayList& l) { l.fill({10, 0, 50, 50}, kRed, SDL_BLENDMODE_NONE, kAll); });
        add([&](DisplayList& l) {
            l.copy(texture_, &whole, {8, 8, 10, 10}, {255, 255, 255, 255}, SDL_BLENDMODE_BLEND,
                   kAll);
        });
    };
    DisplayList together;
    scene([&](const auto& op) { op(together); });
    for (const SDL_Rect& region : {kAll, SDL_Rect{0, 20, 70, 40}, SDL_Rect{35, 35, 30, 30}}) {
        SCOPED_TRACE(region.x);
        SDL_FillRect(surface_, nullptr, 0);
        scene([&](const auto& op) {
            DisplayList alone;
            op(alone);
            alone.replay(renderer_, region);
        });
        SDL_RenderFlush(renderer_);
        const std::vector<Uint8> in_full = read_pixels(renderer_, kAll);
        SDL_FillRect(surface_, nullptr, 0);
        together.replay(renderer_, region);
        SDL_RenderFlush(renderer_);
        EXPECT_EQ(read_pixels(renderer_, kAll), in_full);
    }
}

SDL_Rect output_of(WindowGame& w) {
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(w.front().window().renderer(), &width, &height);
    return {0, 0, width, height};
}

// The frame drawn whole again, every op, from a walk of the whole scene. (Into the kept texture,
// as always: OpenGL breaks ties at pixel centres between a texture and the window a little
// differently.)
std::vector<Uint8> drawn_whole(WindowGame& w) {
    w.front().painter().retained().invalidate();
    w.front().painter().forget_last_paint();
    w.front().draw();
    return read_pixels(w.front().window().renderer(), output_of(w));
}

std::size_t differing(const std::vector<Uint8>& a, const std::vector<Uint8>& b) {
    if (a.size() != b.size()) return std::max(a.size(), b.size()) / 4;
    std::size_t n = 0;
    for (std::size_t i = 0; i < a.size(); i += 4)
        n += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
    return n;
}

// What the player sees: the window's pixels as each present hands them on, only the presented
// rects of it, and nothing at all for a frame that is not presented.
class Screen {
public:
    explicit Screen(WindowGame& w) : w_(w) {
        w_.front().window().watch_presents(
            [this](const std::vector<SDL_Rect>& rects) { take(rects); });
    }
    ~Screen() { w_.front().window().watch_presents({}); }
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    const std::vector<Uint8>& pixels() const { return pixels_; }
    int presents = 0;
    int whole_presents = 0;
    long long presented_pixels = 0;
    std::size_t last_rects = 0; // of the last present in part

private:
    void take(const std::vector<SDL_Rect>& rects) {
        const SDL_Rect all = output_of(w_);
        if (all.w != width_ || all.h != height_) {
            EXPECT_TRUE(rects.empty()) << "a new size was presented only in part";
            width_ = all.w, height_ = all.h;
            pixels_.assign(static_cast<std::size_t>(width_) * height_ * 4, 0);
        }
        ++presents;
        whole_presents += rects.empty();
        last_rects = rects.size();
        for (const SDL_Rect& r : rects.empty() ? std::vector<SDL_Rect>{all} : rects) {
            SDL_Rect in{0, 0, 0, 0};
            ASSERT_TRUE(SDL_IntersectRect(&r, &all, &in)) << "a rect outside the window";
            const auto got = read_pixels(w_.front().window().renderer(), in);
            for (int y = 0; y < in.h; ++y)
                std::copy_n(got.begin() + static_cast<std::ptrdiff_t>(y) * in.w * 4, in.w * 4,
                            pixels_.begin() +
                                (static_cast<std::ptrdiff_t>(in.y + y) * width_ + in.x) * 4);
            presented_pixels += static_cast<long long>(in.w) * in.h;
        }
    }

    WindowGame& w_;
    int width_ = 0, height_ = 0;
    std::vector<Uint8> pixels_;
};

// A see-through dark layer over the whole window, as behind a dialog (none at alpha 0).
void dim(WindowGame& w, float alpha) {
    SceneObject& overlays = w.play().object("Overlays");
    SceneObject* cover = overlays.find("Dim");
    if (!cover) {
        cover = &overlays.add_child("Dim");
        cover->rect.anchor_min = {0, 0};
        cover->rect.anchor_max = {1, 1};
        cover->rect.size = {0, 0};
    }
    cover->ensure_image().tint = {0.1f, 0.1f, 0.15f, alpha};
}

// Each change reaches the screen on the very next present, and the screen then matches the frame
// drawn whole pixel for pixel, though only what changed was drawn and presented (and a frame
// that changed nothing was not drawn at all). Most changes are shown at once, before the game's
// next step could set the value again; the window's size, a menu, a removed object and a reload
// take a frame.
void every_change_reaches_the_screen_as_drawn_whole(WindowGame& w) {
    Screen screen(w);
    w.frames(3);
    const auto object = [&w](const char* path) -> SceneObject& { return w.play().object(path); };
    const Colour red{0.8f, 0.1f, 0.1f, 1.0f}, blue{0.1f, 0.3f, 0.9f, 1.0f};
    Palette swapped; // a theme that shows the level badge as a coin
    swapped.swap_sprite(object("HUD/Level").image->sprite, {"ui/coin"});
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
        {"a larger text", [&] { object("HUD/Coins").text->font_size += 6.0f; }},
        {"a bold text", [&] { object("HUD/PerTap").text->bold ^= true; }},
        {"a button that cannot be pressed",
         [&] { object("TabBar/UpgradeTab").button->interactable = false; }},
        {"a button that can be pressed again",
         [&] { object("TabBar/UpgradeTab").button->interactable = true; }},
        {"a menu's canvas off", [&] { object("Menus/MainMenu").canvas->enabled = false; }},
        {"a menu's canvas on", [&] { object("Menus/MainMenu").canvas->enabled = true; }},
        {"a hidden object", [&] { object("HUD/Level").set_active(false); }},
        {"a shown object", [&] { object("HUD/Level").set_active(true); }},
        {"a moved rect", [&] { object("HUD/Coins").rect.position.x += 37.0f; }},
        {"a fade", [&] { object("HUD/Level").pose.alpha = 0.4f; }},
        {"a fade a step on", [&] { object("HUD/Level").pose.alpha = 0.6f; }},
        {"a faded text", [&] { object("HUD/Coins").pose.alpha = 0.3f; }},
        {"a button that cannot be pressed",
         [&] {
             for (SceneObject* o : buttons_bound_to(w.play().scene(), "levelMenu_c", {}))
                 o->button->interactable = false;
         }},
        {"a turn", [&] { object("HUD/Level").pose.rotation = 25.0f; }},
        {"a slider", [&] { object("HUD/XpBar").slider->set_value(60.0f); }},
        {"a slider's range", [&] { object("HUD/XpBar").slider->set_max(200.0f); }},
        {"a dimmed screen", [&] { dim(w, 0.55f); }},
        {"a deeper dim", [&] { dim(w, 0.7f); }},
        {"no dim", [&] { dim(w, 0.0f); }},
        {"a dim again", [&] { dim(w, 0.4f); }},
        {"a removed object", [&] { w.play().scene().destroy(object("Overlays/Dim")); }, true},
        {"a theme", [&] { w.play().scene().set_palette(&swapped); }},
        {"no theme", [&] { w.play().scene().set_palette(nullptr); }},
        {"reduced motion", [&] { w.play().scene().set_reduced_motion(true); }},
        {"a menu", [&] { w.play().press("upgradeMenu_c"); }, true},
        {"a scrolled list", [&] { object("Menus/UpgradeMenu/PerClick/List").scroll_by(130.0f); }},
        {"a smaller window", [&] { w.front().window().resize(400, 700); }, true},
        {"a reloaded scene", [&] { w.play().game().director().reload(); }, true},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        const auto before = screen.pixels();
        c.change();
        if (c.takes_a_frame) w.frames(1);
        w.front().show();
        EXPECT_GT(differing(before, screen.pixels()), 0u) << "the change did not show";
        EXPECT_EQ(differing(screen.pixels(), drawn_whole(w)), 0u);
    }
}

// The test windows open on SDL's dummy driver with the software renderer, as without a graphics
// device, or on the offscreen driver with OpenGL, which clips by scissor and keeps the frame in
// a texture of its own.
enum class Renderer { Software, OpenGl };

std::unique_ptr<WindowGame> open_window(Renderer renderer) {
    if (renderer == Renderer::Software) return std::make_unique<WindowGame>();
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
    } catch (const std::exception&) {
        return nullptr;
    }
    if (w->front().window().renderer_name() != "opengl") return nullptr;
    return w;
}

class OnBothRenderers : public ::testing::TestWithParam<Renderer> {
protected:
    void SetUp() override {
        w_ = open_window(GetParam());
        if (!w_) GTEST_SKIP() << "no OpenGL window here";
    }
    void TearDown() override { w_.reset(); }
    WindowGame& w() { return *w_; }
    bool software() const { return GetParam() == Renderer::Software; }

private:
    std::unique_ptr<WindowGame> w_;
};

TEST_P(OnBothRenderers, EveryChangeReachesTheScreenAsAWholeDrawingShowsIt) {
    every_change_reaches_the_screen_as_drawn_whole(w());
}

// An unchanged frame draws and presents nothing; a tap draws only around what it changed, and
// presents only that where the window keeps its own pixels; an expose presents the whole window
// again without drawing anything.
TEST_P(OnBothRenderers, OnlyChangedFramesArePresentedAndOnlyWhereTheyChanged) {
    w().play().component<movingtlo>().speed =
        0.0f; // a still scene: the background's drift is a change
    Screen screen(w());
    w().frames(3);
    sdl::ScenePainter& painter = w().front().painter();
    const int before = screen.presents;
    w().frames(30);
    EXPECT_EQ(screen.presents, before) << "an unchanged frame was presented";
    EXPECT_TRUE(painter.kept_last()) << "an unchanged scene was walked and drawn";
    EXPECT_EQ(painter.last_redrawn(), 0);
    EXPECT_GT(painter.last_draw_calls(), 20);
    EXPECT_EQ(differing(screen.pixels(), drawn_whole(w())), 0u)
        << "the frames not presented were not what the screen still shows";
    const SDL_Rect all = output_of(w());
    for (int i = 0; i < 30; ++i) {
        w().play().press("Clicked");
        const long long presented = screen.presented_pixels;
        w().frames(1);
        ASSERT_LT(painter.retained().last_redrawn_pixels(), static_cast<long long>(all.w) * all.h)
            << "tap " << i;
        if (software()) {
            ASSERT_LT(screen.presented_pixels - presented,
                      static_cast<long long>(all.w) * all.h / 2)
                << "tap " << i;
        }
        ASSERT_EQ(differing(screen.pixels(), drawn_whole(w())), 0u) << "tap " << i;
    }
    // The taps' particles and texts settle: the frames where the last of them go show the
    // parts around them as they were.
    for (int i = 0; i < 120; ++i) {
        w().frames(1);
        ASSERT_EQ(differing(screen.pixels(), drawn_whole(w())), 0u) << "settling, frame " << i;
    }
    const int settled = screen.whole_presents;
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_EXPOSED;
    w().send(e);
    w().frames(1);
    EXPECT_EQ(screen.whole_presents, settled + 1) << "an exposed window was not presented whole";
    EXPECT_EQ(painter.last_redrawn(), software() ? 0 : painter.last_redrawn());
    EXPECT_EQ(differing(screen.pixels(), drawn_whole(w())), 0u);
}

// The background drifting under the main screen and a menu: each step it takes is drawn and
// presented only where the background shows between what lies opaque over it and where its
// texels moved onto others of another colour, and the screen is what drawing it whole gives,
// also at the step where it wraps round.
TEST_P(OnBothRenderers, TheDriftingBackgroundIsDrawnOnlyWhereItShows) {
    movingtlo& drift = w().play().component<movingtlo>();
    Screen screen(w());
    w().frames(3);
    sdl::ScenePainter& painter = w().front().painter();
    const SDL_Rect all = output_of(w());
    const long long window = static_cast<long long>(all.w) * all.h;
    SceneObject& background = drift.object();
    const auto at = [&background](float x) {
        background.set_world_position({x, background.world_position().y});
    };
    const struct {
        const char* name;
        std::function<void()> set_up;
        float speed;
        int least_steps, most_steps; // of 40 frames: one that moved no whole pixel is not presented
        long long most_pixels;
    } cases[] = {
        {"main screen, a pixel a frame", [] {}, 60.0f, 40, 40, window / 6},
        {"main screen, as it drifts", [] {}, drift.speed, 2, 3, window / 6},
        {"main screen, several pixels a frame", [] {}, 250.0f, 40, 40, window / 6},
        {"the wrap", [&] { at(drift.endX + 2.0f); }, 60.0f, 40, 40, window / 2},
        {"a menu",
         [&] {
             w().play().press("upgradeMenu_c");
             w().frames(40);
         },
         60.0f, 40, 40, window / 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.set_up();
        drift.speed = c.speed;
        int steps = 0, walked_for_nothing = 0;
        for (int i = 0; i < 40; ++i) {
            const int presents = screen.presents;
            const long long presented = screen.presented_pixels;
            w().frames(1);
            if (screen.presents != presents) {
                ++steps;
                if (software()) {
                    ASSERT_LT(painter.retained().last_redrawn_pixels(), c.most_pixels)
                        << "frame " << i;
                    ASSERT_LT(screen.presented_pixels - presented, c.most_pixels) << "frame " << i;
                }
            } else {
                // A move of less than a pixel changes nothing drawn: the scene is not walked.
                walked_for_nothing += !painter.kept_last();
            }
            ASSERT_EQ(differing(screen.pixels(), drawn_whole(w())), 0u) << "frame " << i;
        }
        EXPECT_GE(steps, c.least_steps) << "a move of a whole pixel was not shown";
        EXPECT_LE(steps, c.most_steps);
        EXPECT_EQ(walked_for_nothing, 0);
    }
    EXPECT_GT(background.world_position().x, drift.endX + 100.0f) << "it did not wrap round";
}

// A screen left as it is for longer than the caches keep what is not drawn still has every
// texture it shows: nothing is made again, and the next change is drawn only where it changed.
TEST_P(OnBothRenderers, AScreenKeptForLongKeepsTheTexturesItShows) {
    w().play().component<movingtlo>().speed = 0.0f;
    Screen screen(w());
    w().frames(3);
    sdl::ScenePainter& painter = w().front().painter();
    const auto rasterised = w().front().texts().rasterisations();
    const int before = screen.presents;
    w().frames(static_cast<int>(sdl::TextCache::kKeepFrames + 2 * 60));
    EXPECT_TRUE(painter.kept_last());
    EXPECT_EQ(screen.presents, before);
    w().play().object("HUD/Coins").text->text = "777$";
    w().front().show();
    EXPECT_FALSE(painter.kept_last());
    const SDL_Rect all = output_of(w());
    EXPECT_LT(painter.retained().last_redrawn_pixels(), static_cast<long long>(all.w) * all.h / 4);
    EXPECT_EQ(w().front().texts().rasterisations(), rasterised + 1) << "only the new text is made";
    EXPECT_EQ(differing(screen.pixels(), drawn_whole(w())), 0u);
}

// A dimmed window shows what is under the dim blended with its colour by its alpha, however the
// renderer lays it.
TEST_P(OnBothRenderers, ASeeThroughLayerBlendsItsColourOverTheWindow) {
    Screen screen(w());
    SceneObject& white = w().play().object("Overlays").add_child("White");
    white.rect.anchor_min = {0, 0};
    white.rect.anchor_max = {1, 1};
    white.rect.size = {0, 0};
    white.ensure_image().tint = {1, 1, 1, 1};
    w().frames(1);
    dim(w(), 0.6f);
    w().frames(1);
    const std::vector<Uint8>& shown = screen.pixels();
    const SDL_Rect all = output_of(w());
    const double expected[3] = {255 * 0.4 + 0.15 * 255 * 0.6, 255 * 0.4 + 0.1 * 255 * 0.6,
                                255 * 0.4 + 0.1 * 255 * 0.6}; // blue, green, red
    for (const SDL_Point p : {SDL_Point{1, 1}, SDL_Point{all.w / 2, all.h / 2},
                              SDL_Point{all.w - 2, all.h - 2}, SDL_Point{300, 700}}) {
        const std::size_t at = (static_cast<std::size_t>(p.y) * all.w + p.x) * 4;
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(shown[at + c], expected[c], 3.0) << p.x << "," << p.y << " channel " << c;
    }
}

// An opaque colour block sets exactly the pixels the renderer's own fill of its rect sets,
// wherever its edges fall, however the renderer lays it (the software one as copies of tiles),
// and the screen shows it so through the kept frame too.
TEST_P(OnBothRenderers, AnOpaqueBlockSetsThePixelsAFillOfItsRectSets) {
    const SDL_Rect all = output_of(w());
    ASSERT_EQ(all.w, 540); // the canvas one to one, y upwards
    ASSERT_EQ(all.h, 960);
    Screen screen(w());
    SceneObject& overlays = w().play().object("Overlays");
    SceneObject& white = overlays.add_child("White");
    white.rect.anchor_min = {0, 0};
    white.rect.anchor_max = {1, 1};
    white.rect.size = {0, 0};
    white.ensure_image().tint = {1, 1, 1, 1};
    SceneObject& block = overlays.add_child("Block");
    block.rect.anchor_min = block.rect.anchor_max = block.rect.pivot = {0, 0};
    const SDL_Color colour{30, 140, 90, 255};
    block.ensure_image().tint = {colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f, 1};
    const struct {
        const char* name;
        SDL_FRect at; // window pixels
    } cases[] = {
        {"small, between pixels", {20.4f, 30.7f, 100.6f, 50.3f}},
        {"wider and taller than a tile", {41.6f, 200.2f, 300.5f, 280.4f}},
        {"over the window's corner", {-10.7f, -20.3f, 60.4f, 70.6f}},
        {"on whole pixels", {300, 700, 120, 90}},
    };
    SDL_Renderer* r = w().front().window().renderer();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        block.rect.position = {c.at.x, static_cast<float>(all.h) - c.at.y - c.at.h};
        block.rect.size = {c.at.w, c.at.h};
        w().frames(1);
        const std::vector<Uint8> shown = screen.pixels();
        SDL_SetRenderTarget(r, nullptr);
        SDL_RenderSetClipRect(r, nullptr);
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r, 255, 255, 255, 255);
        SDL_RenderClear(r);
        SDL_SetRenderDrawColor(r, colour.r, colour.g, colour.b, colour.a);
        SDL_RenderFillRectF(r, &c.at);
        const std::vector<Uint8> filled = read_pixels(r, all);
        EXPECT_EQ(differing(shown, filled), 0u);
        EXPECT_EQ(differing(drawn_whole(w()), filled), 0u);
    }
}

// Taps' particles fly apart round the Tuber, each drawn again where it was and where it is: the
// window is handed those regions as a few rects, not a request each, and still shows the frame.
TEST_P(OnBothRenderers, ParticlesDrawnAgainCloseTogetherArePresentedAsFewRects) {
    if (!software()) GTEST_SKIP() << "a frame kept in a texture is presented whole";
    w().play().component<movingtlo>().speed = 0.0f;
    Screen screen(w());
    w().frames(3);
    int particle_frames = 0;
    for (int tap = 0; tap < 6; ++tap) {
        w().play().press("Clicked");
        w().frames(2); // the texts the tap changed are shown
        for (int frame = 0; frame < 4; ++frame) {
            SCOPED_TRACE("tap " + std::to_string(tap) + ", frame " + std::to_string(frame));
            const int presents = screen.presents;
            w().frames(1);
            if (screen.presents == presents) continue;
            ++particle_frames;
            EXPECT_LE(screen.last_rects, 3u);
            ASSERT_EQ(differing(screen.pixels(), drawn_whole(w())), 0u);
        }
    }
    EXPECT_GT(particle_frames, 12) << "the particles did not fly";
}

// Taps keep the frame moving (their particles, the texts they change) for longer than the caches
// keep what is not drawn: the parts of the screen they leave as they were (a dimmed button among
// them) are not walked again but drawn with what the last paint drew for them, still count as
// drawn, and so keep their textures: no frame is drawn whole again, and the screen is what
// drawing the whole scene gives.
TEST_P(OnBothRenderers, PartsATapLeavesAsTheyWereAreDrawnAgainAndKeepTheirTextures) {
    w().play().component<movingtlo>().speed = 0.0f;
    w().play().object("TabBar/UpgradeTab").button->interactable = false; // dimmed: a tinted copy
    Screen screen(w());
    w().frames(3);
    sdl::ScenePainter& painter = w().front().painter();
    EXPECT_EQ(differing(screen.pixels(), drawn_whole(w())), 0u);
    const std::size_t every_object = painter.last_walked();
    const SDL_Rect all = output_of(w());
    const int frames = static_cast<int>(sdl::TextCache::kKeepFrames + 2 * 60);
    for (int frame = 0; frame < frames; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        if (frame % 6 == 0) w().play().press("Clicked");
        w().frames(1);
        ASSERT_LT(painter.retained().last_redrawn_pixels(),
                  static_cast<long long>(all.w) * all.h / 4);
        if (painter.kept_last()) continue;
        ASSERT_GT(painter.last_reused(), 0u);
        ASSERT_LT(painter.last_walked(), every_object / 4);
    }
    EXPECT_EQ(differing(screen.pixels(), drawn_whole(w())), 0u);
}

// A frame around a clear middle (the video's frame over the Tuber and its particles) leaves what
// changes inside it as it is, faded or not: the screen inside shows what it shows without the
// frame, and the software renderer draws nothing of the frame there.
TEST_P(OnBothRenderers, WhatChangesInsideAFramesClearMiddleIsDrawnWithoutTheFrame) {
    Screen screen(w());
    SceneObject& overlays = w().play().object("Overlays");
    SceneObject& dot = overlays.add_child("Dot");
    dot.rect.anchor_min = dot.rect.anchor_max = dot.rect.pivot = {0, 0};
    dot.rect.position = {230, 430};
    dot.rect.size = {40, 30};
    dot.ensure_image().tint = {0.9f, 0.2f, 0.1f, 0.8f};
    SceneObject& frame = overlays.add_child("Frame");
    frame.rect.anchor_min = frame.rect.anchor_max = frame.rect.pivot = {0, 0};
    frame.rect.position = {100, 300};
    frame.rect.size = {300, 280};
    Image& art = frame.ensure_image();
    art.sprite.id = "ui/video_frame";
    art.sliced = true;
    const SDL_Rect inside{150, 430, 200, 180}; // window pixels well inside the ring
    sdl::ScenePainter& painter = w().front().painter();
    const auto change_the_dot = [&] {
        dot.image->tint.r = dot.image->tint.r > 0.5f ? 0.2f : 0.8f;
        w().frames(1);
        return painter.last_redrawn();
    };
    for (const float alpha : {1.0f, 0.5f}) {
        SCOPED_TRACE(alpha);
        art.tint.a = alpha;
        frame.set_active(false);
        w().frames(2);
        const int without_frame = change_the_dot();
        const auto bare = read_pixels(w().front().window().renderer(), inside);
        frame.set_active(true);
        w().frames(2);
        const int with_frame = change_the_dot();
        change_the_dot();
        EXPECT_EQ(differing(read_pixels(w().front().window().renderer(), inside), bare), 0u);
        EXPECT_EQ(differing(screen.pixels(), drawn_whole(w())), 0u);
        if (software()) {
            EXPECT_EQ(with_frame, without_frame) << "the frame was drawn over its clear middle";
        }
    }
}

// On the software renderer plain copies of art, and art scaled from smooth sampling (the bars'
// slices, the level-up panel popping up), are made straight into the window's surface: the
// screens a player meets, taps' particles and a dimmed screen included, show the very pixels
// SDL's blitter draws for them.
TEST(RetainedFrame, CopiesMadeIntoTheWindowShowWhatSdlDrawsForThem) {
    WindowGame w;
    sdl::RetainedFrame& kept = w.front().painter().retained();
    const auto by_sdl = [&] {
        kept.set_own_blits(false);
        auto pixels = drawn_whole(w);
        EXPECT_EQ(kept.last_own_blits(), 0);
        kept.set_own_blits(true);
        return pixels;
    };
    const struct {
        const char* name;
        std::function<void()> step;
    } screens[] = {
        {"the main screen", [&] { w.frames(3); }},
        {"taps' particles",
         [&] {
             for (int tap = 0; tap < 4; ++tap) {
                 w.play().press("Clicked");
                 w.frames(3);
             }
         }},
        {"a dimmed screen",
         [&] {
             dim(w, 0.55f);
             w.frames(1);
         }},
        {"the level-up panel popping up, scaled and faded",
         [&] {
             w.play().object("Overlays/LevelUp").animator->play("nowypoziom");
             w.frames(6);
         }},
        {"the upgrades",
         [&] {
             dim(w, 0.0f);
             w.play().press("upgradeMenu_c");
             w.frames(30);
         }},
    };
    for (const auto& screen : screens) {
        SCOPED_TRACE(screen.name);
        screen.step();
        const auto own = drawn_whole(w);
        EXPECT_GT(kept.last_own_blits(), 10);
        EXPECT_EQ(differing(own, by_sdl()), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Window, OnBothRenderers,
                         ::testing::Values(Renderer::Software, Renderer::OpenGl),
                         [](const auto& info) {
                             return info.param == Renderer::Software ? "Software" : "WithOpenGl";
                         });

// A frame that is not presented still steps the game: with a generator paying coins, two seconds
// of window frames earn exactly what two seconds of headless frames earn, though the window
// presents only the frames whose picture changed.
TEST(RetainedFrame, FramesNotPresentedStepTheGameAsEveryOtherFrame) {
    const auto earning = [](TestGame& play) {
        GoldPerSec& income = play.component<GoldPerSec>();
        for (ItemManager* item : income.items)
            item->count = 0;
        income.items.front()->tickValue = 7;
        income.items.front()->count = 1;
        return &play.component<Click>();
    };
    TestGame headless({.first_run_done = true});
    Click* alone = earning(headless);
    WindowGame w;
    Click* windowed = earning(w.play());
    Screen screen(w);
    headless.frames(120);
    w.frames(120);
    EXPECT_EQ(windowed->gold, alone->gold);
    EXPECT_GT(windowed->gold, 0.0f);
    EXPECT_LT(screen.presents, 120) << "every frame was presented";
}

// A renderer that lost its targets or its textures, and textures let go while the kept frame
// shows them: the next frame is drawn whole, and right.
TEST(RetainedFrame, LostTargetsAndTexturesDrawEverythingAgain) {
    WindowGame w;
    Screen screen(w);
    w.frames(3);
    sdl::ScenePainter& painter = w.front().painter();
    const auto drawn_again_whole = [&] {
        w.frames(1);
        const sdl::Window& win = w.front().window();
        EXPECT_EQ(painter.retained().last_redrawn_pixels(),
                  static_cast<long long>(win.pixel_width()) * win.pixel_height());
        EXPECT_EQ(differing(screen.pixels(), drawn_whole(w)), 0u);
        w.frames(1);
        EXPECT_EQ(painter.last_redrawn(), 0);
    };
    SDL_Event e{};
    e.type = SDL_RENDER_TARGETS_RESET;
    w.send(e);
    drawn_again_whole();

    const auto rasterised = w.front().texts().rasterisations();
    const auto put_off = w.front().images().copies_put_off();
    e.type = SDL_RENDER_DEVICE_RESET;
    w.send(e);
    drawn_again_whole();
    EXPECT_GT(w.front().texts().rasterisations(), rasterised) << "the texts were not made again";
    // The background decodes again: its copy is made once the walk is done, as drawn whole.
    EXPECT_GT(w.front().images().copies_put_off(), put_off);

    w.front().texts().clear();
    drawn_again_whole();
}

// The joins a present makes, worked out the plain way: of every pair, the one that wastes the
// least (the first of a tie), again and again while the pixels copied for nothing stay within
// the budget.
std::vector<SDL_Rect> joined_pair_by_pair(std::vector<SDL_Rect> rects) {
    long long budget = 8192;
    const auto area = [](const SDL_Rect& r) { return static_cast<long long>(r.w) * r.h; };
    std::vector<long long> changed;
    for (const SDL_Rect& r : rects)
        changed.push_back(area(r));
    while (rects.size() > 1) {
        std::size_t best_a = 0, best_b = 0;
        long long least = budget + 1;
        for (std::size_t a = 0; a < rects.size(); ++a)
            for (std::size_t b = a + 1; b < rects.size(); ++b) {
                SDL_Rect both;
                SDL_UnionRect(&rects[a], &rects[b], &both);
                if (const long long waste = area(both) - changed[a] - changed[b]; waste < least)
                    least = waste, best_a = a, best_b = b;
            }
        if (least > budget) break;
        budget -= least;
        SDL_UnionRect(&rects[best_a], &rects[best_b], &rects[best_a]);
        changed[best_a] += changed[best_b];
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(best_b));
        changed.erase(changed.begin() + static_cast<std::ptrdiff_t>(best_b));
    }
    return rects;
}

// A present joins the changed rects as trying every pair after every join would, in the same
// order: a few particles, a tap's texts and particles, a drift step's forty rects, up to the most
// regions a frame has; rects small and close enough to join, large ones far apart, and rects
// alike in a grid.
TEST(PresentedRects, AreJoinedAsTryingEveryPairWould) {
    std::mt19937 random(16);
    constexpr int kCell = 24; // one rect at most a cell: the changed rects never overlap
    for (int round = 0; round < 400; ++round) {
        const std::size_t count = random() % 65;
        const int most_side = round % 4 == 0 ? kCell : 1 + static_cast<int>(random() % 12);
        // Half the rounds keep to a corner, where the rects lie close together.
        const int columns = round % 2 ? 22 : 6, rows = round % 2 ? 40 : 6;
        std::vector<SDL_Rect> changed;
        for (std::size_t i = 0; i < count; ++i) {
            const int cell =
                static_cast<int>(random() % rows) * 22 + static_cast<int>(random() % columns);
            if (std::any_of(changed.begin(), changed.end(), [&](const SDL_Rect& r) {
                    return r.x / kCell == cell % 22 && r.y / kCell == cell / 22;
                }))
                continue;
            // A third of the rounds lay rects of one size on the cells' corners: joins that
            // waste the same, where the first pair must win.
            const bool even = round % 3 == 2;
            const int w = even ? 6 : 1 + static_cast<int>(random() % most_side);
            const int h = even ? 6 : 1 + static_cast<int>(random() % most_side);
            const int dx = even ? 0 : static_cast<int>(random() % (kCell - w + 1));
            const int dy = even ? 0 : static_cast<int>(random() % (kCell - h + 1));
            changed.push_back({cell % 22 * kCell + dx, cell / 22 * kCell + dy, w, h});
        }
        SCOPED_TRACE(testing::Message() << "round " << round << ", " << changed.size() << " rects");
        const std::vector<SDL_Rect> joined = sdl::joined_for_present(changed);
        const std::vector<SDL_Rect> expected = joined_pair_by_pair(changed);
        ASSERT_EQ(joined.size(), expected.size());
        for (std::size_t i = 0; i < joined.size(); ++i)
            ASSERT_TRUE(SDL_RectEquals(&joined[i], &expected[i])) << "rect " << i;
        for (const SDL_Rect& r : changed)
            ASSERT_TRUE(std::any_of(joined.begin(), joined.end(), [&r](const SDL_Rect& j) {
                SDL_Rect in;
                return SDL_IntersectRect(&r, &j, &in) && SDL_RectEquals(&in, &r);
            })) << "a changed rect was not presented";
    }
}

} // namespace
} // namespace klipso::test
