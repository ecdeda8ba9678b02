// The window back end's rules that need no window: fitting the canvas into any window size,
// the transforms poses stack into, editing an input field's UTF-8 text, and decibels.

#include "backends/sdl/canvas_fit.hpp"
#include "backends/sdl/mixer_audio.hpp"
#include "backends/sdl/text_editing.hpp"

#include <cmath>
#include <gtest/gtest.h>

namespace klipso::sdl {
namespace {

TEST(CanvasFit, TheCanvasScalesUniformlyAndSitsCentredInsideAnyWindow) {
    const struct {
        int w, h;
        float scale, x, y;
    } cases[] = {
        {540, 960, 1.0f, 0, 0},     {1080, 1920, 2.0f, 0, 0}, {1920, 960, 1.0f, 690, 0},
        {540, 3000, 1.0f, 0, 1020}, {27, 48, 0.05f, 0, 0},    {0, 0, 1.0f / 960.0f, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const CanvasFit f = CanvasFit::fit({540, 960}, c.w, c.h);
        EXPECT_FLOAT_EQ(f.scale, c.scale);
        EXPECT_FLOAT_EQ(f.area.x, c.x);
        EXPECT_FLOAT_EQ(f.area.y, c.y);
        EXPECT_LE(f.area.x + f.area.w, static_cast<float>(std::max(c.w, 1)) + 1e-3f);
        EXPECT_LE(f.area.y + f.area.h, static_cast<float>(std::max(c.h, 1)) + 1e-3f);
        // The canvas's top-left corner (-270, 480) lands on the area's top-left pixel.
        const Vec2 corner = f.canvas_to_pixels().apply({-270, 480});
        EXPECT_NEAR(corner.x, f.area.x, 1e-3f);
        EXPECT_NEAR(corner.y, f.area.y, 1e-3f);
    }
}

TEST(Affine, StackedPosesInvertAndRotateCounterClockwise) {
    const Affine m = Affine::translate({10, 5}) * Affine::rotate(90) * Affine::scale(2, 3);
    const Vec2 p = m.apply({1, 0});
    EXPECT_NEAR(p.x, 10, 1e-5f);
    EXPECT_NEAR(p.y, 7, 1e-5f);
    const Vec2 back = m.inverse().apply(p);
    EXPECT_NEAR(back.x, 1, 1e-5f);
    EXPECT_NEAR(back.y, 0, 1e-5f);
    // A pose scaled to nothing hits nothing.
    const Vec2 none = Affine::scale(0, 0).inverse().apply({1, 1});
    EXPECT_TRUE(std::isnan(none.x));
}

InputField field(std::string text, std::size_t caret, int limit = 0) {
    InputField f;
    f.text = std::move(text);
    f.caret = caret;
    f.character_limit = limit;
    return f;
}

TEST(TextEditing, InsertsWholeCodePointsWithinTheUtf16Limit) {
    const struct {
        const char* before;
        std::size_t caret;
        int limit;
        const char* typed;
        const char* after;
        std::size_t caret_after;
    } cases[] = {
        {"", 0, 0, "ł", "ł", 2},
        {"ab", 1, 0, "ż", "ażb", 3},
        {"abcd", 4, 5, "😀", "abcd", 4}, // two units do not fit in one
        {"abc", 3, 5, "😀x", "abc😀", 7},
        {"abc", 3, 4, "ół", "abcó", 5},
        {"ab", 99, 0, "c", "abc", 3}, // a caret past the end goes to the end
        {"ł", 1, 0, "a", "ał", 1},    // a caret inside a code point goes to its start
        {"", 0, 0, "a\nb\tc\x7f", "abc", 3},
        {"", 0, 0, "\xc3\x28", "", 0}, // invalid UTF-8 is refused whole
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before + std::string(" + ") + c.typed);
        InputField f = field(c.before, c.caret, c.limit);
        insert_text(f, c.typed);
        EXPECT_EQ(f.text, c.after);
        EXPECT_EQ(f.caret, c.caret_after);
    }
}

TEST(TextEditing, ErasingAndMovingStepOverWholeCodePoints) {
    InputField f = field("a😀ł", 7);
    erase_before_caret(f);
    EXPECT_EQ(f.text, "a😀");
    caret_left(f);
    EXPECT_EQ(f.caret, 1u);
    erase_after_caret(f);
    EXPECT_EQ(f.text, "a");
    caret_left(f);
    caret_left(f);
    erase_before_caret(f); // nothing before the start
    EXPECT_EQ(f.text, "a");
    caret_end(f);
    caret_right(f);
    erase_after_caret(f); // nothing after the end
    EXPECT_EQ(f.text, "a");
    EXPECT_EQ(f.caret, 1u);
    EXPECT_EQ(utf16_length("ał😀"), 4u);
}

TEST(MixerVolume, DecibelsBecomeGainFromSilenceToFull) {
    const struct {
        float db, gain;
    } cases[] = {{0, 1}, {-6.0206f, 0.5f}, {-20, 0.1f}, {-80, 0}, {-200, 0}, {12, 1}, {NAN, 0}};
    for (const auto& c : cases)
        EXPECT_NEAR(MixerAudio::gain_of_decibels(c.db), c.gain, 1e-4f) << c.db;
}

} // namespace
} // namespace klipso::sdl
