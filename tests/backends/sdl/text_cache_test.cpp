// Text in the window: the main scene re-sets its texts on every frame, and unchanged texts must
// never be rasterised again; layout wraps, aligns and mixes in colour emoji.

#include "backends/sdl/text_cache.hpp"
#include "backends/sdl/window_game.hpp"
#include "core/paths.hpp"

#include <gtest/gtest.h>

namespace klipso::test {
namespace {

TEST(TextCache, AThousandUnchangedFramesRasteriseNothing) {
    WindowGame w;
    w.frames(5); // the start of the main scene draws every text once
    sdl::TextCache& cache = w.front().texts();
    const auto before = cache.rasterisations();
    ASSERT_GT(before, 0u);
    w.frames(1000);
    EXPECT_EQ(cache.rasterisations(), before);
    // A tap changes the coin, XP and count texts: those, and only those, are drawn anew.
    w.click(paths::tuber);
    w.frames(2); // the dislikes follow the likes one frame later
    const auto after_tap = cache.rasterisations();
    EXPECT_GT(after_tap, before);
    EXPECT_LE(after_tap, before + 6);
    w.frames(10);
    EXPECT_EQ(cache.rasterisations(), after_tap);
}

TEST(TextCache, TexturesNoLongerDrawnAreLetGo) {
    WindowGame w;
    SceneObject& counter = w.play().object("Overlays").add_child("Counter");
    counter.rect.size = {300, 40};
    TextElement& t = counter.ensure_text();
    for (int i = 0; i < 1200; ++i) {
        t.text = std::to_string(i);
        w.frames(1);
    }
    // One text a frame for 1,200 frames: only those of the last few seconds are kept.
    EXPECT_LT(w.front().texts().size(), sdl::TextCache::kKeepFrames + 120);

    // Large ones: past the budget, only those of the last moment (and of the second since the
    // last look) are kept.
    t.font_size = 64;
    t.text = "888888";
    w.frames(1);
    const std::size_t before = w.front().texts().bytes();
    t.text = "888889";
    w.frames(1);
    const std::size_t one = w.front().texts().bytes() - before;
    ASSERT_GT(one, 20000u);
    for (int i = 0; i < 1200; ++i) {
        t.text = std::to_string(100000 + i);
        w.frames(1);
    }
    EXPECT_LT(w.front().texts().bytes(),
              sdl::TextCache::kBudget + (sdl::TextCache::kKeepFramesPastBudget + 60) * one);
}

struct Layout {
    const char* text;
    int wrap_width;
};

TEST(TextCache, WrappingMakesTallerNarrowerTexturesAndEmojiTakeRoom) {
    WindowGame w;
    sdl::TextCache& cache = w.front().texts();
    auto texture = [&](const std::string& text, int wrap) {
        sdl::TextKey k;
        k.text = text;
        k.pixel_size = 20;
        k.rgb = 0x202020;
        k.wrap_width = wrap;
        const sdl::TextTexture* t = cache.get(k);
        EXPECT_NE(t, nullptr) << text;
        return t ? *t : sdl::TextTexture{};
    };
    const auto one_line = texture("Gratulacje! Otrzymujesz nowy poziom", 0);
    const auto wrapped = texture("Gratulacje! Otrzymujesz nowy poziom", 150);
    EXPECT_LE(wrapped.width, 150);
    EXPECT_GE(wrapped.height, 2 * one_line.height);
    // A word longer than the line breaks between its letters instead of running out.
    EXPECT_LE(texture("Supercalifragilisticexpialidocious", 80).width, 80);
    const auto plain = texture("ok", 0);
    const auto with_emoji = texture("ok 👍", 0);
    EXPECT_GT(with_emoji.width, plain.width + 10);
    EXPECT_EQ(with_emoji.height, plain.height); // emoji are scaled to the line
    const auto joined = texture("👩‍💻", 0);
    EXPECT_GT(joined.width, 0);
    // Broken UTF-8 from a saved name draws as replacement characters, not as a crash.
    EXPECT_GT(texture("ab\xff\xfe", 0).width, texture("ab", 0).width);
    sdl::TextKey nothing;
    nothing.text = "   ";
    nothing.pixel_size = 20;
    EXPECT_EQ(cache.get(nothing), nullptr);
}

// A counter's line, one run of the text font, is drawn from the font's own surface for the run:
// the same size and pixels as the same line laid out run by run (as a line that wraps is).
TEST(TextCache, ALineOfOneRunDrawsThePixelsItsRunsLaidOutGive) {
    WindowGame w;
    sdl::TextCache& cache = w.front().texts();
    const struct {
        const char* text;
        int pixel_size;
        bool bold;
    } cases[] = {
        {"1,234,567", 24, true},    {"98.7K views", 20, false}, {"AVATAR WAVE Tj", 31, false},
        {"Zażółć gęślą", 17, true}, {"+12", 40, true},          {"  7", 22, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        sdl::TextKey alone{c.text, c.pixel_size, 0x3a7bd5, c.bold};
        sdl::TextKey laid_out = alone;
        laid_out.wrap_width = 100000; // one line all the same, laid out run by run
        const sdl::TextTexture* a = cache.get(alone);
        const sdl::TextTexture* b = cache.get(laid_out);
        ASSERT_TRUE(a && b && a->texture && b->texture);
        EXPECT_EQ(a->height, cache.line_height(c.pixel_size, c.bold));
        EXPECT_EQ(a->width, cache.line_width(c.text, c.pixel_size, c.bold));
        ASSERT_EQ(a->width, b->width);
        ASSERT_EQ(a->height, b->height);
        const sdl::Texels* ta = cache.texels(a->texture);
        const sdl::Texels* tb = cache.texels(b->texture);
        ASSERT_TRUE(ta && tb) << "the texts' texels cannot be read here";
        std::size_t differ = 0;
        for (int y = 0; y < a->height; ++y)
            for (int x = 0; x < a->width; ++x)
                differ +=
                    ta->pixels[y * (ta->pitch / 4) + x] != tb->pixels[y * (tb->pitch / 4) + x];
        EXPECT_EQ(differ, 0u);
    }
}

} // namespace
} // namespace klipso::test
