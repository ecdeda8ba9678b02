// Copies made straight into a surface set the very pixels SDL's software renderer sets for the
// same copy, and textures made readable show their texels as they were written.

#include "backends/sdl/display_list.hpp"
#include "backends/sdl/surface_blits.hpp"

#include <SDL2/SDL.h>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace klipso::test {
namespace {

using sdl::PixelTarget;
using sdl::ReadableTextures;
using sdl::Texels;

// Holds copies made directly in pixel memory to SDL's own results: a test draws through SDL's
// software renderer, puts the same starting pixels back, makes the copy through the code under
// test and compares every bit. The fixture owns the surface, the renderer on it and the textures
// made readable, and the helpers below reach the surface's memory directly. The surface, 100
// pixels a side, is larger than the 37 x 23 art, so a copy can lie wholly inside it or be pushed
// over an edge by its position.
constexpr int kSide = 100;
constexpr int kArtW = 37, kArtH = 23; // a width that leaves pixels past the last group of four

// Texels of every kind the blend treats its own way: clear, opaque, and between.
std::vector<Uint32> art(std::mt19937& random) {
    std::vector<Uint32> texels(static_cast<std::size_t>(kArtW) * kArtH);
    for (Uint32& t : texels) {
        // One texel in four is clear, one in four opaque, and the remaining half take a random
        // alpha. A clear texel still gets a random colour, so a copy that drops or alters the
        // colour under zero alpha shows up wherever that colour must survive.
        const Uint32 kind = random() % 4;
        const Uint32 alpha = kind == 0 ? 0 : kind == 1 ? 255 : random() % 256;
        t = (alpha << 24) | (random() & 0xffffff);
    }
    return texels;
}

// A software renderer on an RGB888 surface, as the window's.
class Surface : public ::testing::Test {
protected:
    // The order matters: the renderer draws into the surface, and the readable textures are made
    // with the renderer. A failed ASSERT here keeps the test body from running, but gtest still
    // calls TearDown, which is why the members start as null.
    void SetUp() override {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_RGB888);
        ASSERT_NE(surface_, nullptr);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        ASSERT_NE(renderer_, nullptr);
        readable_ = std::make_unique<ReadableTextures>(renderer_);
    }
    void TearDown() override {
        // Taken down in the reverse of the order in SetUp, so that nothing outlives the renderer
        // or the pixels it depends on.
        readable_.reset();
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }
    Uint32* pixels() { return static_cast<Uint32*>(surface_->pixels); }
    // Takes the rows as one unbroken run, which holds because 100 pixels of 4 bytes fill the pitch
    // of 400 exactly. A surface with padded rows would have to be read row by row, here and in
    // restore().
    std::vector<Uint32> snapshot() { return {pixels(), pixels() + kSide * kSide}; }
    // Writes behind the renderer's back, so draws must be flushed before this is called; a copy
    // still queued would land on the restored pixels.
    void restore(const std::vector<Uint32>& p) { std::copy(p.begin(), p.end(), pixels()); }
    // The pitch is in bytes, as SDL gives it, while the sides are in pixels.
    PixelTarget target() { return {pixels(), surface_->pitch, kSide, kSide}; }
    // A surface of random pixels, the top byte too: the blend reads it.
    std::vector<Uint32> noise(std::mt19937& random) {
        std::vector<Uint32> p(static_cast<std::size_t>(kSide) * kSide);
        for (Uint32& v : p)
            v = random();
        return p;
    }
    SDL_Texture* texture(const std::vector<Uint32>& texels, bool alpha,
                         SDL_ScaleMode sampling = SDL_ScaleModeNearest) {
        // An opaque tile goes in as bare texels, and the sampling argument has no effect on it.
        // The top byte that art() filled with alpha is not meant as alpha here.
        if (!alpha) return readable_->upload_opaque(texels.data(), kArtW * 4, kArtW, kArtH);
        // This surface only borrows the vector's memory, and freeing it leaves the texels alone.
        // Some callers pass a temporary vector that is gone once the call returns, so the texture
        // must not depend on that memory afterwards.
        SDL_Surface* s =
            SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Uint32*>(texels.data()), kArtW, kArtH, 32,
                                               kArtW * 4, SDL_PIXELFORMAT_ARGB8888);
        SDL_Texture* t = readable_->upload(s, sampling);
        SDL_FreeSurface(s);
        return t;
    }

    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<ReadableTextures> readable_;
};

// Each case runs one unscaled copy twice from the same random background, first through SDL and
// then through blit(), and expects no pixel to differ. Texture, position, clip, blend and colour
// have to be the same on both sides, or the comparison means nothing.
TEST_F(Surface, ACopyMadeHereSetsThePixelsSdlSetsForIt) {
    const struct {
        const char* name;
        bool alpha; // ARGB art, else an opaque RGB888 tile
        SDL_BlendMode blend;
        SDL_Rect from;
        // Where the top left of the source part lands, negative when it starts off the surface. At
        // -11, -5 the first 11 columns and 5 rows of the art fall outside, leaving 26 x 18 texels
        // to draw.
        int x, y;
        // In surface coordinates, not relative to the copy. For the clip {14, 12, 13, 9} over a
        // copy at 10, 10, drawing begins at texel 4, 2 of the art and covers 13 x 9 pixels, so
        // each row is three groups of four and one pixel over.
        SDL_Rect clip;
        SDL_Color colour = {255, 255, 255, 255}; // the colour and alpha mod
        bool one_colour = false;                 // a tile of one colour, laid without reading it
    } cases[] = {
        {"art blended",
         true,
         SDL_BLENDMODE_BLEND,
         {0, 0, kArtW, kArtH},
         5,
         7,
         {0, 0, kSide, kSide}},
        {"art copied opaque",
         true,
         SDL_BLENDMODE_NONE,
         {0, 0, kArtW, kArtH},
         5,
         7,
         {0, 0, kSide, kSide}},
        {"a part of the art",
         true,
         SDL_BLENDMODE_BLEND,
         {3, 2, 30, 17},
         40,
         30,
         {0, 0, kSide, kSide}},
        {"cut by a clip", true, SDL_BLENDMODE_BLEND, {0, 0, kArtW, kArtH}, 10, 10, {14, 12, 13, 9}},
        {"over the left and top edges",
         true,
         SDL_BLENDMODE_BLEND,
         {0, 0, kArtW, kArtH},
         -11,
         -5,
         {0, 0, kSide, kSide}},
        {"past the right and bottom edges",
         true,
         SDL_BLENDMODE_BLEND,
         {0, 0, kArtW, kArtH},
         80,
         85,
         {0, 0, kSide, kSide}},
        {"a clip outside the copy",
         true,
         SDL_BLENDMODE_BLEND,
         {0, 0, kArtW, kArtH},
         10,
         10,
         {60, 60, 10, 10}},
        {"art faded",
         true,
         SDL_BLENDMODE_BLEND,
         {0, 0, kArtW, kArtH},
         5,
         7,
         {0, 0, kSide, kSide},
         {255, 255, 255, 200}},
        {"art tinted",
         true,
         SDL_BLENDMODE_BLEND,
         {0, 0, kArtW, kArtH},
         5,
         7,
         {0, 0, kSide, kSide},
         {255, 202, 40, 255}},
        {"art tinted and faded, cut by a clip",
         true,
         SDL_BLENDMODE_BLEND,
         {2, 1, 33, 20},
         -3,
         9,
         {0, 12, 25, 40},
         {10, 20, 30, 128}},
        {"art all but gone",
         true,
         SDL_BLENDMODE_BLEND,
         {0, 0, kArtW, kArtH},
         5,
         7,
         {0, 0, kSide, kSide},
         {255, 255, 255, 1}},
        {"a tile", false, SDL_BLENDMODE_NONE, {0, 0, kArtW, kArtH}, 21, 33, {0, 0, kSide, kSide}},
        {"a tile of one colour",
         false,
         SDL_BLENDMODE_NONE,
         {0, 0, kArtW, kArtH},
         -4,
         80,
         {0, 0, kSide, kSide},
         {255, 255, 255, 255},
         true},
        {"a tile of one colour under a clip",
         false,
         SDL_BLENDMODE_NONE,
         {3, 5, 30, 12},
         10,
         10,
         {12, 11, 17, 6},
         {255, 255, 255, 255},
         true},
        {"a tile's part under a clip",
         false,
         SDL_BLENDMODE_NONE,
         {4, 4, 20, 10},
         50,
         50,
         {55, 52, 30, 4}},
    };
    // The fixed seed makes every run see the same data. The cases share one generator, so adding
    // or moving a case changes the random texels and backgrounds of those after it.
    std::mt19937 random(7);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Uint32> texels = art(random);
        // The random colour is drawn once, before the fill, so the whole tile gets the same value;
        // the mask sets its top byte to 255.
        if (c.one_colour) std::fill(texels.begin(), texels.end(), 0xff000000u | random());
        SDL_Texture* t = texture(texels, c.alpha);
        ASSERT_NE(t, nullptr);
        const Texels* readable = readable_->find(t);
        ASSERT_NE(readable, nullptr);
        // The upload is given only the texels, so it has to discover for itself that a tile is of
        // one colour. A tile wrongly marked solid would be laid in a single colour.
        EXPECT_EQ(readable->solid, c.one_colour);
        std::vector<Uint32> before(static_cast<std::size_t>(kSide) * kSide);
        for (Uint32& p : before)
            p = random(); // the top byte too: the blend reads it
        restore(before);
        // SDL takes the blend and colour as state on the texture, while blit() takes them as
        // arguments, so both must come from the same case.
        SDL_SetTextureBlendMode(t, c.blend);
        SDL_SetTextureColorMod(t, c.colour.r, c.colour.g, c.colour.b);
        SDL_SetTextureAlphaMod(t, c.colour.a);
        SDL_RenderSetClipRect(renderer_, &c.clip);
        // The destination has the size of the source part, so SDL does no scaling and the copy is
        // one texel to one pixel.
        const SDL_Rect to{c.x, c.y, c.from.w, c.from.h};
        SDL_RenderCopy(renderer_, t, &c.from, &to);
        // SDL may hold the copy in a queue; without the flush the snapshot could miss it, and it
        // could be drawn later over the pixels restored for blit().
        SDL_RenderFlush(renderer_);
        const std::vector<Uint32> by_sdl = snapshot();
        restore(before);
        // True means the copy was handled, not that pixels changed: with the clip wholly outside
        // the copy, blit() must still accept it and leave the background as it was.
        ASSERT_TRUE(sdl::blit(target(), *readable, c.from, c.x, c.y, c.clip, c.blend, c.colour));
        const std::vector<Uint32> here = snapshot();
        // Counting the differing pixels keeps a failure to one number, where comparing the vectors
        // directly would print their contents.
        std::size_t differ = 0;
        for (std::size_t i = 0; i < here.size(); ++i)
            differ += here[i] != by_sdl[i];
        EXPECT_EQ(differ, 0u);
        // The entry is dropped before the texture is destroyed, since textures are looked up by
        // pointer and SDL may give a later one the same address.
        readable_->forget(t);
        SDL_DestroyTexture(t);
    }
}

// Counts the positions where two snapshots differ. It walks the length of the first, so the second
// must be at least as long.
std::size_t differing(const std::vector<Uint32>& a, const std::vector<Uint32>& b) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        n += a[i] != b[i];
    return n;
}

// Art SDL scales (sampled smoothly), scaled here once and copied one to one: SDL's very pixels,
// shrunk or grown, at whole or fractional places and sizes, blended, tinted or faded.
TEST_F(Surface, AScaledCopyMadeHereSetsThePixelsSdlSetsForIt) {
    const struct {
        const char* name;
        SDL_BlendMode blend;
        SDL_Rect from;
        SDL_FRect to;
        SDL_Color colour = {255, 255, 255, 255};
    } cases[] = {
        {"shrunk", SDL_BLENDMODE_BLEND, {0, 0, kArtW, kArtH}, {5, 7, 20, 12}},
        {"grown", SDL_BLENDMODE_BLEND, {0, 0, kArtW, kArtH}, {10, 3, 81, 50}},
        {"at fractions", SDL_BLENDMODE_BLEND, {0, 0, kArtW, kArtH}, {5.5f, 7.75f, 18.6f, 11.9f}},
        {"a part, wider only", SDL_BLENDMODE_BLEND, {3, 2, 16, 15}, {40, 30, 9, 15}},
        {"a slice one texel high", SDL_BLENDMODE_BLEND, {16, 0, 4, 1}, {2, 60, 50, 1}},
        {"faded", SDL_BLENDMODE_BLEND, {0, 0, kArtW, kArtH}, {12, 9, 30, 20}, {255, 255, 255, 170}},
        {"tinted", SDL_BLENDMODE_BLEND, {2, 1, 30, 20}, {4, 4, 15, 10}, {251, 192, 45, 255}},
        {"tinted and faded",
         SDL_BLENDMODE_BLEND,
         {0, 0, kArtW, kArtH},
         {31.25f, 2.5f, 44.5f, 34.2f},
         {10, 200, 30, 99}},
        {"copied opaque", SDL_BLENDMODE_NONE, {0, 0, kArtW, kArtH}, {20, 20, 25, 30}},
    };
    std::mt19937 random(5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Linear sampling is the kind of scaling the copies made here reproduce; in the replay
        // test below, a copy sampled nearest is left to SDL.
        SDL_Texture* t = texture(art(random), true, SDL_ScaleModeLinear);
        ASSERT_NE(t, nullptr);
        const Texels* readable = readable_->find(t);
        ASSERT_NE(readable, nullptr);
        const std::vector<Uint32> before = noise(random);
        restore(before);
        SDL_SetTextureBlendMode(t, c.blend);
        SDL_SetTextureColorMod(t, c.colour.r, c.colour.g, c.colour.b);
        SDL_SetTextureAlphaMod(t, c.colour.a);
        // With the clip open to the whole surface, only the scaling and the blend are being
        // compared.
        const SDL_Rect all{0, 0, kSide, kSide};
        SDL_RenderSetClipRect(renderer_, &all);
        SDL_RenderCopyF(renderer_, t, &c.from, &c.to);
        SDL_RenderFlush(renderer_);
        const std::vector<Uint32> by_sdl = snapshot();
        restore(before);
        // Made anew for each case, so a copy scaled for an earlier one can never be handed back,
        // even if the new texture gets the old one's address.
        sdl::ScaledTexels scaled;
        // Turns the possibly fractional destination into the whole pixels it covers. The scaled
        // size and the position both come from it, so rounding other than SDL's would also show as
        // differing pixels.
        const SDL_Rect at = sdl::pixels_of(c.to);
        // The key is the texture, the part of it and the size in pixels. Tint and fade are not
        // passed, so one scaled copy can serve any colour; they are applied when it is blitted.
        const Texels* copy = scaled.get(t, *readable, c.from, at.w, at.h);
        ASSERT_NE(copy, nullptr);
        // Asking again for the same part and size must give back the very same object, which shows
        // that the copy was kept and not scaled a second time.
        EXPECT_EQ(scaled.get(t, *readable, c.from, at.w, at.h), copy) << "made again";
        // The source rectangle starts at 0, 0 and has the scaled size, because the part was
        // already cut out when the copy was scaled. What remains is a one-to-one blit.
        ASSERT_TRUE(
            sdl::blit(target(), *copy, {0, 0, at.w, at.h}, at.x, at.y, all, c.blend, c.colour));
        EXPECT_EQ(differing(snapshot(), by_sdl), 0u);
        readable_->forget(t);
        SDL_DestroyTexture(t);
    }
}

// A panel popping up is scaled to a new size every frame: the copies stay within their budget
// (the least lately drawn go), one large buffer let go is scaled into again, with the same
// pixels as a buffer of its own, and nothing is kept once nothing has been drawn for a while.
TEST_F(Surface, ScaledCopiesKeepToTheirBudgetAndScaleIntoABufferLetGo) {
    std::mt19937 random(13);
    SDL_Texture* t = texture(art(random), true, SDL_ScaleModeLinear);
    const Texels& source = *readable_->find(t);
    const SDL_Rect whole{0, 0, kArtW, kArtH};
    sdl::ScaledTexels popping;
    std::size_t most = 0;
    for (int frame = 0; frame < 40; ++frame) {
        // No size repeats, so every frame needs a new copy. The sizes run from 300 x 200 to 456 x
        // 317, and with 4 bytes a pixel the last takes 578,208 bytes.
        const int w = 300 + 4 * frame, h = 200 + 3 * frame;
        ASSERT_NE(popping.get(t, source, whole, w, h), nullptr);
        // Measured before end_frame(), while the frame's new copy is held and before the frame's
        // end can let anything go, so that the peak inside a frame is seen.
        most = std::max(most, popping.bytes());
        popping.end_frame();
    }
    // The last and largest size plus a quarter: 456 * 317 * 4 * 5 / 4 = 722,760 bytes. If the
    // sizes in the loop change, these numbers must follow.
    const std::size_t largest = std::size_t{456} * 317 * 4 * 5 / 4; // with its room to grow
    // Inside a frame the total may pass the budget by up to two of the largest buffers; once the
    // frame has ended, by no more than one.
    EXPECT_LE(most, sdl::ScaledTexels::kBudget + 2 * largest);
    EXPECT_LE(popping.bytes(), sdl::ScaledTexels::kBudget + largest);
    // The loop never asked for this size: its frame 35 was 440 wide but 305 high. The copy
    // therefore has to be scaled afresh, and it is small enough to fit a buffer made for the
    // largest size.
    const Texels* reused = popping.get(t, source, whole, 440, 300);
    // With no earlier copies to draw on, this one scales into new memory and gives the reference
    // for the comparison.
    sdl::ScaledTexels fresh;
    const Texels* own = fresh.get(t, source, whole, 440, 300);
    ASSERT_TRUE(reused && own);
    // Each copy is stepped by its own pitch, as a buffer first made for another size need not have
    // the same row length. Only the 440 x 300 texels asked for are compared, not what may lie
    // beyond them.
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 440; ++x)
            ASSERT_EQ(reused->pixels[y * (reused->pitch / 4) + x],
                      own->pixels[y * (own->pitch / 4) + x])
                << x << "," << y;
    // Ends one frame more than the two constants added together, with no get() in between, so that
    // both the time a copy is kept and the wait for a sweep have run out.
    for (std::uint64_t frame = 0;
         frame <= sdl::ScaledTexels::kKeepFrames + sdl::ScaledTexels::kSweepFrames; ++frame)
        popping.end_frame();
    EXPECT_EQ(popping.count(), 0u);
    EXPECT_EQ(popping.bytes(), 0u);
    readable_->forget(t);
    SDL_DestroyTexture(t);
}

// A list of scaled copies replayed with copies made here shows what SDL draws for it, wherever
// the replay is cut: those it scales from art sampled smoothly, whole inside their clip, are made
// here; those cut by their clip or the surface's edge, or sampled nearest, are left to SDL.
TEST_F(Surface, AReplayWithScaledCopiesMadeHereShowsWhatSdlDraws) {
    std::mt19937 random(9);
    SDL_Texture* smooth = texture(art(random), true, SDL_ScaleModeLinear);
    SDL_Texture* nearest = texture(art(random), true, SDL_ScaleModeNearest);
    const SDL_Rect all{0, 0, kSide, kSide};
    const SDL_Rect whole{0, 0, kArtW, kArtH};
    sdl::DisplayList list;
    // Five copies, of which the first two lie whole inside the surface and are to be made here.
    // They overlap each other, and the last, drawn by SDL, overlaps both, so a replay that let
    // direct writes and SDL's draws change places would show wrong pixels.
    list.copy(smooth, &whole, {3, 4, 60.5f, 40.25f}, {255, 255, 255, 255}, SDL_BLENDMODE_NONE, all);
    list.copy(smooth, &whole, {30, 20, 50, 31}, {255, 255, 255, 180}, SDL_BLENDMODE_BLEND, all);
    list.copy(smooth, &whole, {10, 50, 40, 40}, {200, 90, 30, 255}, SDL_BLENDMODE_BLEND,
              {0, 60, kSide, 40}); // cut by its clip
    list.copy(smooth, &whole, {70, 75, 40, 30}, {255, 255, 255, 255}, SDL_BLENDMODE_BLEND,
              all); // past the surface's edge
    list.copy(nearest, &whole, {55, 5, 30, 50}, {255, 255, 255, 255}, SDL_BLENDMODE_BLEND, all);
    sdl::ScaledTexels scaled;
    // What a replay needs to make copies itself: the pixels to write, a way from a texture to its
    // texels, and a store for scaled copies. It also counts the copies made, in `made`.
    sdl::SurfaceBlits own;
    own.target = target();
    own.texels_of = [this](const SDL_Texture* t) { return readable_->find(t); };
    own.scaled = &scaled;
    const std::vector<Uint32> before = noise(random);
    // Replays the list over the same background each time. With null for the blits SDL draws every
    // copy, which gives the picture the other replays are held to.
    const auto replayed = [&](const SDL_Rect& region, const sdl::SurfaceBlits* blits) {
        restore(before);
        list.replay(renderer_, region, blits);
        SDL_RenderFlush(renderer_);
        return snapshot();
    };
    const auto by_sdl = replayed(all, nullptr);
    EXPECT_EQ(differing(replayed(all, &own), by_sdl), 0u);
    // Read after exactly one replay with these blits. The third copy loses its top 10 rows to its
    // clip, the fourth would reach 110 across and 105 down, and the fifth is sampled nearest,
    // which leaves two.
    EXPECT_EQ(own.made, 2);
    // Both copies come from the same art but at different sizes, so each has an entry of its own.
    EXPECT_EQ(scaled.count(), 2u);
    // A region cutting the copies made here: the same pixels inside it, none outside.
    const SDL_Rect region{20, 15, 33, 27};
    // The region spans columns 20 to 52 and rows 15 to 41. The first copy covers all of it and the
    // second starts inside it, at 30, 20, while the other three do not reach it.
    const auto cut = replayed(region, &own);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const SDL_Point p{x, y};
            const std::size_t i = static_cast<std::size_t>(y * kSide + x);
            // SDL_PointInRect leaves out the right and bottom edges, so column 53 and row 42 count
            // as outside and must still hold the background.
            ASSERT_EQ(cut[i], SDL_PointInRect(&p, &region) ? by_sdl[i] : before[i])
                << x << "," << y;
        }
    // Forgetting a texture drops its scaled copies at every size, here both of them.
    scaled.forget(smooth);
    EXPECT_EQ(scaled.count(), 0u);
    for (SDL_Texture* t : {smooth, nearest}) {
        readable_->forget(t);
        SDL_DestroyTexture(t);
    }
}

// What it would not draw as SDL does, it leaves to SDL: the surface stays as it was.
TEST_F(Surface, CopiesOfAnotherKindAreLeftToSdl) {
    std::mt19937 random(3);
    const std::vector<Uint32> texels = art(random);
    SDL_Texture* tile = texture(texels, false);
    SDL_Texture* art_texture = texture(texels, true);
    const Texels& opaque = *readable_->find(tile);
    const Texels& with_alpha = *readable_->find(art_texture);
    const struct {
        const char* name;
        const Texels& texels;
        SDL_BlendMode blend;
        // Taken from art 37 texels wide: the part from 30 with a width of 8 ends at 38, one column
        // too far, and the one from -1 starts one column too early. Either is refused whole, not
        // trimmed to fit.
        SDL_Rect from;
        SDL_Color colour = {255, 255, 255, 255};
    } cases[] = {
        {"a blended tile (no alpha to blend by)", opaque, SDL_BLENDMODE_BLEND, {0, 0, 8, 8}},
        {"added colours", with_alpha, SDL_BLENDMODE_ADD, {0, 0, 8, 8}},
        {"a tinted opaque copy", with_alpha, SDL_BLENDMODE_NONE, {0, 0, 8, 8}, {255, 0, 0, 255}},
        {"a part reaching past the art", with_alpha, SDL_BLENDMODE_BLEND, {30, 0, 8, 8}},
        {"a part before the art", with_alpha, SDL_BLENDMODE_NONE, {-1, 0, 8, 8}},
        {"nothing", with_alpha, SDL_BLENDMODE_NONE, {0, 0, 0, 8}},
    };
    const std::vector<Uint32> before = snapshot();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both functions must refuse: blittable() answers without drawing, and blit() must come to
        // the same answer by itself before it touches a pixel.
        EXPECT_FALSE(sdl::blittable(c.texels, c.from, c.blend, c.colour));
        // The position is 0, 0 and the clip is the whole surface, so only the kind of copy can be
        // the reason for refusing.
        EXPECT_FALSE(
            sdl::blit(target(), c.texels, c.from, 0, 0, {0, 0, kSide, kSide}, c.blend, c.colour));
        EXPECT_EQ(snapshot(), before);
    }
    for (SDL_Texture* t : {tile, art_texture}) {
        readable_->forget(t);
        SDL_DestroyTexture(t);
    }
}

// Parts copied (scaled or not, tinted, faded) into a texture made readable set the very pixels
// SDL's software renderer sets for the same copies into a clear render target.
TEST_F(Surface, CopiesIntoANewTextureAreThoseARenderTargetGets) {
    const SDL_Rect art_rect{0, 0, kArtW, kArtH};
    // A nine-slice of the art (insets 8, 6, 9 and 5) spread over a panel of w x h.
    const auto nine = [](int w, int h) {
        // Cuts the art at columns 0, 8, 28, 37 and rows 0, 6, 18, 23, so the middle part is 20 x
        // 12 texels.
        const int xs[] = {0, 8, kArtW - 9, kArtW}, ys[] = {0, 6, kArtH - 5, kArtH};
        // The insets keep their size and the middle takes up the rest. A 70 x 41 panel is cut at
        // 0, 8, 61, 70 and 0, 6, 36, 41, giving a middle of 53 x 30; at 20 x 13 it shrinks to 3 x
        // 2. The panel must be wider than 17 and higher than 11 for the middle to have any size.
        const int to_x[] = {0, 8, w - 9, w}, to_y[] = {0, 6, h - 5, h};
        std::vector<sdl::CopyRects> parts;
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i)
                parts.push_back({{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]},
                                 {to_x[i], to_y[j], to_x[i + 1] - to_x[i], to_y[j + 1] - to_y[j]}});
        return parts;
    };
    const struct {
        const char* name;
        bool alpha; // ARGB art, else an opaque RGB888 tile
        SDL_Color colour;
        int w, h;
        // Each part pairs a rectangle of the art with one of the new texture, and either may reach
        // outside. Of the part {30, 15, 20, 20} only 7 x 8 texels lie in the art.
        std::vector<sdl::CopyRects> parts;
        SDL_ScaleMode sampling = SDL_ScaleModeNearest; // the source's, as the queue runs
        bool flat = false; // the art's nine parts each of one colour (a panel's middle)
    } cases[] = {
        {"art tinted", true, {200, 120, 40, 255}, kArtW, kArtH, {{art_rect, art_rect}}},
        {"art faded", true, {255, 255, 255, 100}, kArtW, kArtH, {{art_rect, art_rect}}},
        {"a tile tinted and faded",
         false,
         {90, 200, 255, 180},
         kArtW,
         kArtH,
         {{art_rect, art_rect}}},
        {"a panel stretched from nine parts", true, {255, 255, 255, 255}, 70, 41, nine(70, 41)},
        {"a panel squeezed from nine parts", true, {255, 255, 255, 255}, 20, 13, nine(20, 13)},
        {"a tinted panel", true, {30, 180, 90, 255}, 53, 30, nine(53, 30)},
        {"a panel of smooth art stretched",
         true,
         {255, 255, 255, 255},
         70,
         41,
         nine(70, 41),
         SDL_ScaleModeLinear},
        {"a panel of smooth art squeezed",
         true,
         {255, 255, 255, 255},
         20,
         13,
         nine(20, 13),
         SDL_ScaleModeLinear},
        {"smooth parts scaled past the edges",
         true,
         {255, 255, 255, 255},
         70,
         41,
         {{{2, 3, 20, 10}, {50, 30, 40, 20}}, {{0, 0, 11, 7}, {-5, -3, 20, 12}}},
         SDL_ScaleModeLinear},
        {"parts scaled past the edges",
         true,
         {255, 255, 255, 255},
         70,
         41,
         {{{2, 3, 20, 10}, {50, 30, 40, 20}}, {{0, 0, 11, 7}, {-5, -3, 20, 12}}}},
        {"a part copied past the edge",
         true,
         {255, 255, 255, 255},
         70,
         41,
         {{{0, 0, 20, 10}, {60, 35, 20, 10}}}},
        {"a part from past the art",
         true,
         {255, 255, 255, 255},
         40,
         30,
         {{{30, 15, 20, 20}, {0, 0, 20, 20}}, {{-4, 0, 10, 10}, {20, 5, 10, 10}}}},
        {"nothing", true, {255, 255, 255, 255}, 9, 9, {{{0, 0, 5, 5}, {2, 2, 0, 5}}}},
        {"a panel of flat parts stretched",
         true,
         {255, 255, 255, 255},
         70,
         41,
         nine(70, 41),
         SDL_ScaleModeLinear,
         true},
        {"a panel of flat parts squeezed",
         true,
         {255, 255, 255, 255},
         20,
         13,
         nine(20, 13),
         SDL_ScaleModeLinear,
         true},
        {"flat parts scaled past the edges",
         true,
         {255, 255, 255, 255},
         70,
         41,
         {{{8, 6, 20, 12}, {50, 30, 40, 20}}, {{0, 0, 8, 6}, {-5, -3, 20, 12}}},
         SDL_ScaleModeLinear,
         true},
    };
    // Art whose nine parts (as nine() cuts it) are each of one colour.
    const auto flat_art = [](std::mt19937& random) {
        // These cuts must stay the same as those in nine(); if they drift apart, a part there
        // would span two colours and no longer be flat.
        const int xs[] = {0, 8, kArtW - 9, kArtW}, ys[] = {0, 6, kArtH - 5, kArtH};
        std::vector<Uint32> texels(static_cast<std::size_t>(kArtW) * kArtH);
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                const Uint32 colour = random();
                for (int y = ys[j]; y < ys[j + 1]; ++y)
                    for (int x = xs[i]; x < xs[i + 1]; ++x)
                        texels[static_cast<std::size_t>(y) * kArtW + x] = colour;
            }
        return texels;
    };
    std::mt19937 random(5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SDL_Texture* source = texture(c.flat ? flat_art(random) : art(random), c.alpha);
        ASSERT_NE(source, nullptr);
        const Texels& texels = *readable_->find(source);

        SDL_Texture* target = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                                SDL_TEXTUREACCESS_TARGET, c.w, c.h);
        ASSERT_EQ(SDL_SetRenderTarget(renderer_, target), 0);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        // A new target's contents are undefined, so it is cleared to zero. Whatever no part covers
        // is therefore expected to be zero in the texture made here too.
        SDL_RenderClear(renderer_);
        // With no blending, a part replaces what is under it, alpha included, so the tint and fade
        // end up in the stored texels.
        SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(source, c.colour.r, c.colour.g, c.colour.b);
        SDL_SetTextureAlphaMod(source, c.colour.a);
        SDL_SetTextureScaleMode(source, c.sampling);
        for (const sdl::CopyRects& p : c.parts)
            SDL_RenderCopy(renderer_, source, &p.from, &p.to);
        std::vector<Uint32> by_sdl(static_cast<std::size_t>(c.w) * c.h);
        // Reads from the current render target, so it has to come before the target is set back to
        // the surface.
        ASSERT_EQ(SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, by_sdl.data(),
                                       c.w * 4),
                  0);
        SDL_SetRenderTarget(renderer_, nullptr);

        // No renderer draws this one: the callback writes the parts into the surface it is given.
        // The sampling is passed along because the texels alone do not carry the scale mode set on
        // the source texture.
        SDL_Texture* made = readable_->drawn(c.w, c.h, true, [&](SDL_Surface* into) {
            return sdl::copy_as_renderer(texels, c.parts, c.colour, c.sampling, into);
        });
        ASSERT_NE(made, nullptr);
        const Texels* here = readable_->find(made);
        ASSERT_NE(here, nullptr);
        std::size_t differ = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                differ += here->pixels[y * (here->pitch / 4) + x] != by_sdl[y * c.w + x];
        EXPECT_EQ(differ, 0u);
        for (SDL_Texture* t : {source, made}) {
            readable_->forget(t);
            SDL_DestroyTexture(t);
        }
        // This target was made by SDL alone and never made readable, so there is nothing to
        // forget.
        SDL_DestroyTexture(target);
    }
}

// Uploaded art and render targets settled after drawing (a smaller one after a larger one) read
// back as their pixels; a texture forgotten is no longer known.
TEST_F(Surface, ReadableTexturesShowTheirTexelsAsWritten) {
    std::mt19937 random(11);
    const std::vector<Uint32> texels = art(random);
    SDL_Texture* uploaded = texture(texels, true);
    const Texels* seen = readable_->find(uploaded);
    ASSERT_NE(seen, nullptr);
    EXPECT_TRUE(seen->alpha);
    for (int y = 0; y < kArtH; ++y)
        for (int x = 0; x < kArtW; ++x)
            ASSERT_EQ(seen->pixels[y * (seen->pitch / 4) + x], texels[y * kArtW + x]);
    // Only what is made here is known here: not another's textures on the same renderer (the
    // image and text caches each have their own), nor SDL's own.
    ReadableTextures other(renderer_);
    SDL_Texture* others = other.upload_solid(0xff102030u, 3, 3);
    EXPECT_NE(other.find(others), nullptr);
    EXPECT_EQ(other.find(uploaded), nullptr);
    EXPECT_EQ(readable_->find(others), nullptr);
    SDL_Texture* plain =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 3, 3);
    EXPECT_EQ(readable_->find(plain), nullptr);
    other.forget(others);
    SDL_DestroyTexture(others);
    SDL_DestroyTexture(plain);

    // The texel is the clear colour packed as ARGB: {10, 20, 30, 40} has alpha 40 = 0x28, then
    // 0x0a, 0x14 and 0x1e, which gives 0x280a141e.
    const struct {
        int w, h;
        SDL_Color clear;
        Uint32 texel;
    } targets[] = {{16, 8, {10, 20, 30, 40}, 0x280a141eu},
                   {4, 3, {200, 100, 50, 255}, 0xffc86432u}};
    std::vector<SDL_Texture*> settled;
    for (const auto& t : targets) {
        SDL_Texture* target = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                                SDL_TEXTUREACCESS_TARGET, t.w, t.h);
        ASSERT_NE(target, nullptr);
        SDL_SetTextureBlendMode(target, SDL_BLENDMODE_BLEND);
        ASSERT_EQ(SDL_SetRenderTarget(renderer_, target), 0);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, t.clear.r, t.clear.g, t.clear.b, t.clear.a);
        SDL_RenderClear(renderer_);
        SDL_SetRenderTarget(renderer_, nullptr);
        // From here on the test uses only the texture that settle() returns and neither reads nor
        // destroys the one passed in. The render target was set back first, so the texture is no
        // longer being drawn into.
        settled.push_back(readable_->settle(target));
        // Starts as the mode that is not expected, so a query that fails cannot pass for a blend
        // mode carried over.
        SDL_BlendMode blend = SDL_BLENDMODE_NONE;
        SDL_GetTextureBlendMode(settled.back(), &blend);
        EXPECT_EQ(blend, SDL_BLENDMODE_BLEND);
    }
    // Checked only once both are settled, so that settling the second must not have disturbed the
    // texels of the first.
    for (std::size_t i = 0; i < settled.size(); ++i) {
        SCOPED_TRACE(i);
        const Texels* drawn = readable_->find(settled[i]);
        ASSERT_NE(drawn, nullptr);
        EXPECT_EQ(drawn->width, targets[i].w);
        for (int y = 0; y < targets[i].h; ++y)
            for (int x = 0; x < targets[i].w; ++x)
                ASSERT_EQ(drawn->pixels[y * (drawn->pitch / 4) + x], targets[i].texel);
    }

    for (SDL_Texture* t : {uploaded, settled[0], settled[1]}) {
        readable_->forget(t);
        EXPECT_EQ(readable_->find(t), nullptr);
        SDL_DestroyTexture(t);
    }
}

// A tile of one colour is known as that colour without its texels being read, and SDL draws it
// as that colour too.
TEST_F(Surface, ATileOfOneColourIsKnownAsItsColour) {
    constexpr Uint32 kColour = 0xff3366ccu;
    SDL_Texture* tile = readable_->upload_solid(kColour, 9, 5);
    ASSERT_NE(tile, nullptr);
    const Texels* seen = readable_->find(tile);
    ASSERT_NE(seen, nullptr);
    EXPECT_TRUE(seen->solid);
    EXPECT_FALSE(seen->alpha);
    EXPECT_EQ(seen->colour, kColour);
    EXPECT_EQ(seen->width, 9);
    EXPECT_EQ(seen->height, 5);
    const SDL_Rect to{3, 2, 9, 5};
    ASSERT_EQ(SDL_RenderCopy(renderer_, tile, nullptr, &to), 0);
    SDL_RenderFlush(renderer_);
    // The top byte is masked off because the surface's RGB888 format has no alpha there, while the
    // tile's colour carries 0xff.
    for (int y = to.y; y < to.y + to.h; ++y)
        for (int x = to.x; x < to.x + to.w; ++x)
            ASSERT_EQ(pixels()[y * (surface_->pitch / 4) + x] & 0xffffff, kColour & 0xffffff);
    readable_->forget(tile);
    SDL_DestroyTexture(tile);
}

// Halving a picture exactly sets the pixels SDL's linear stretch sets there, for pictures of every
// channel value and widths that leave pixels past the last group of four; other sizes are left to
// SDL.
TEST(Halving, APictureHalvedExactlyIsWhatSdlsLinearStretchMakesOfIt) {
    std::mt19937 random(11);
    struct Free {
        void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
    };
    using Picture = std::unique_ptr<SDL_Surface, Free>;
    const auto picture = [](int w, int h) {
        return Picture(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    };
    // Gathers the rows without any padding, since two surfaces may differ in the unused bytes at a
    // row's end; this way the vectors compare picture with picture.
    const auto texels = [](const SDL_Surface* s) {
        std::vector<Uint32> all;
        for (int y = 0; y < s->h; ++y) {
            const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) +
                                                              y * s->pitch);
            all.insert(all.end(), row, row + s->w);
        }
        return all;
    };
    // Half of 74 is 37, nine groups of four and one over; half of 14 is 7, one group and three
    // over; 2 x 2 gives a single pixel. The widths 128 and 1080 halve to whole groups.
    for (const auto& [w, h] : {std::pair{74, 10}, std::pair{2, 2}, std::pair{128, 6},
                               std::pair{1080, 4}, std::pair{14, 30}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        const Picture from = picture(w, h);
        ASSERT_NE(from, nullptr);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                reinterpret_cast<Uint32*>(static_cast<Uint8*>(from->pixels) + y * from->pitch)[x] =
                    random();
        const Picture ours = picture(w / 2, h / 2), sdls = picture(w / 2, h / 2);
        // Both results are made from the same picture into surfaces of the same size, and SDL's
        // stretch is given null rectangles, meaning the whole of each.
        ASSERT_TRUE(sdl::halve(from.get(), ours.get()));
        ASSERT_EQ(SDL_SoftStretchLinear(from.get(), nullptr, sdls.get(), nullptr), 0);
        EXPECT_EQ(texels(ours.get()), texels(sdls.get()));
    }
    // The height halves exactly, from 8 to 4, but twice 4 is 8 and not 9, so the width alone must
    // be enough for a refusal.
    const Picture odd = picture(9, 8), half = picture(4, 4);
    EXPECT_FALSE(sdl::halve(odd.get(), half.get())) << "not exactly half";
}

} // namespace
} // namespace klipso::test
