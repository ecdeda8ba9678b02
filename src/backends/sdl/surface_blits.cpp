/*
 * Copies texels straight into the pixels of the window's surface, matching channel by channel what
 * SDL's software renderer would draw. ReadableTextures uploads art as streaming textures, checks
 * that their memory reads back as written, and hangs a Texels record on each. SurfaceBlits looks
 * those records up, ScaledTexels keeps stretched copies of them for some frames, and blit() writes
 * them to the PixelTarget that window_target() hands out. copy_as_renderer() and halve() work on
 * plain surfaces, such as the one draw_into() wraps around a locked texture. What does not fit the
 * fast way is answered with false, null or an empty target, and the caller must then draw it
 * otherwise.
 */
#include "backends/sdl/surface_blits.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string_view>
#include <utility>
#include <vector>
#ifdef __SSE2__
#include <emmintrin.h>
#include <xmmintrin.h>
#endif

namespace klipso::sdl {

namespace {

// SDL's blend of one texel: alpha 0 leaves the pixel, 255 sets the texel (alpha and all); else
// each channel is (texel * a >> 8) + (pixel * (255 - a) >> 8), the alpha channel taking 255 for
// the texel's part.
std::uint32_t blended(std::uint32_t s, std::uint32_t d) {
    const std::uint32_t a = s >> 24;
    if (a == 0) return d;
    if (a == 255) return s;
    // With a = 128, a texel channel of 200 over a pixel channel of 100 gives (25600 >> 8) + (12700
    // >> 8) = 100 + 49 = 149. The two parts add up to at most 254, so no channel carries into the
    // next.
    std::uint32_t out = (((a * 255) >> 8) + (((d >> 24) * (255 - a)) >> 8)) << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        const std::uint32_t sc = (s >> shift) & 255, dc = (d >> shift) & 255;
        out |= (((sc * a) >> 8) + ((dc * (255 - a)) >> 8)) << shift;
    }
    return out;
}

// Gives each pixel what blended() gives it, four at a time with SSE2. The loop at the end takes
// the up to three pixels left over, or the whole row without SSE2, so both ways must keep the same
// rounding.
void blend_row(std::uint32_t* d, const std::uint32_t* s, int n) {
    int i = 0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xff000000u));
    const __m128i alpha_lanes = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    const __m128i full = _mm_set1_epi16(255);
    // Two pixels widened to 16 bits a channel, blended.
    const auto two = [&](__m128i s16, __m128i d16) {
        // Spreads each texel's alpha (lane 3 of its four) over all its lanes.
        const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, 0xff), 0xff);
        // OR with 255 turns the alpha lane's factor into 255 and leaves the colour lanes at a, as
        // the scalar sum has it.
        const __m128i of_texel = _mm_mullo_epi16(s16, _mm_or_si128(a, alpha_lanes));
        // For a in 0..255, XOR with 255 is 255 - a. The products reach 65025, which fits 16 bits
        // only unsigned, so the shifts below must be the logical ones.
        const __m128i of_pixel = _mm_mullo_epi16(d16, _mm_xor_si128(a, full));
        return _mm_add_epi16(_mm_srli_epi16(of_texel, 8), _mm_srli_epi16(of_pixel, 8));
    };
    for (; i + 4 <= n; i += 4) {
        const __m128i sp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i a = _mm_and_si128(sp, alpha);
        const __m128i clear = _mm_cmpeq_epi32(a, zero);
        const __m128i opaque = _mm_cmpeq_epi32(a, alpha);
        // Four clear texels change nothing, so the pixels are not even read.
        if (_mm_movemask_epi8(clear) == 0xffff) continue;
        auto* at = reinterpret_cast<__m128i*>(d + i);
        if (_mm_movemask_epi8(opaque) == 0xffff) {
            _mm_storeu_si128(at, sp);
            continue;
        }
        const __m128i dp = _mm_loadu_si128(at);
        __m128i out =
            _mm_packus_epi16(two(_mm_unpacklo_epi8(sp, zero), _mm_unpacklo_epi8(dp, zero)),
                             two(_mm_unpackhi_epi8(sp, zero), _mm_unpackhi_epi8(dp, zero)));
        // The sum is wrong at both ends of alpha: an opaque 255 would come out as 65025 >> 8 =
        // 254, and a pixel of 100 under a clear texel as 25500 >> 8 = 99. The masks put the texel,
        // then the old pixel, back in those places.
        out = _mm_or_si128(_mm_and_si128(opaque, sp), _mm_andnot_si128(opaque, out));
        out = _mm_or_si128(_mm_and_si128(clear, dp), _mm_andnot_si128(clear, out));
        _mm_storeu_si128(at, out);
    }
#endif
    for (; i < n; ++i)
        d[i] = blended(s[i], d[i]);
}

// floor(x / 255) for x up to 255 * 255.
std::uint32_t by_255(std::uint32_t x) {
    // Divides without a division: 254 becomes 255, and (255 + 0) >> 8 = 0; 255 becomes 256, and
    // (256 + 1) >> 8 = 1. The largest input, 65025, reaches 65026 + 254 = 65280, so the same steps
    // also fit the 16-bit lanes of tinted_row().
    ++x;
    return (x + (x >> 8)) >> 8;
}

// SDL's blend of a tinted or faded texel: the texel times the colour (alpha by alpha), its colour
// times its alpha, then each channel that plus the pixel's times (255 - alpha), all divided by
// 255 and rounded down; the pixel's top byte is left 0.
std::uint32_t tinted(std::uint32_t s, std::uint32_t d, SDL_Color c) {
    // An opaque texel faded by c.a = 128 has a = 128. Its channel of 200, untinted, becomes 25600
    // / 255 = 100, a pixel channel of 100 adds 12700 / 255 = 49, and the result is 149.
    const std::uint32_t a = by_255((s >> 24) * c.a);
    const std::uint32_t mods[3] = {c.b, c.g, c.r};
    std::uint32_t out = 0;
    for (int k = 0; k < 3; ++k) {
        const int shift = 8 * k;
        const std::uint32_t sc = by_255(by_255(((s >> shift) & 255) * mods[k]) * a);
        // The parts are at most a and 255 - a, so their sum stays within 255 and the OR cannot
        // spill into the next channel.
        out |= (sc + by_255((255 - a) * ((d >> shift) & 255))) << shift;
    }
    return out;
}

// The vector form of tinted(), with that function for the tail. It needs no masks for clear or
// opaque texels, unlike blend_row(): dividing by 255 is exact at both ends, so a clear texel
// leaves the pixel's colour as it was.
void tinted_row(std::uint32_t* d, const std::uint32_t* s, int n, SDL_Color c) {
    int i = 0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi16(1);
    const __m128i full = _mm_set1_epi16(255);
    const __m128i alpha_lanes = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    const __m128i rgb = _mm_set1_epi32(0x00ffffff);
    // Lanes run from the highest down, so blue lands in the lowest one, where unpacking an ARGB
    // texel puts its blue byte.
    const __m128i mods = _mm_set_epi16(c.a, c.r, c.g, c.b, c.a, c.r, c.g, c.b);
    const auto by_255s = [&](__m128i x) {
        x = _mm_add_epi16(x, one);
        return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
    };
    const auto two = [&](__m128i s16, __m128i d16) {
        // The tint must come first: it also multiplies the texel's alpha by c.a, and the alpha
        // spread over the lanes next has to be that faded one.
        s16 = by_255s(_mm_mullo_epi16(s16, mods));
        const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, 0xff), 0xff);
        // The alpha lane is multiplied by 255 and divided by it again, so it passes through
        // unchanged; the final mask drops it.
        s16 = by_255s(_mm_mullo_epi16(s16, _mm_or_si128(a, alpha_lanes)));
        return _mm_add_epi16(s16, by_255s(_mm_mullo_epi16(d16, _mm_sub_epi16(full, a))));
    };
    for (; i + 4 <= n; i += 4) {
        const __m128i sp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        auto* at = reinterpret_cast<__m128i*>(d + i);
        const __m128i dp = _mm_loadu_si128(at);
        const __m128i out =
            _mm_packus_epi16(two(_mm_unpacklo_epi8(sp, zero), _mm_unpacklo_epi8(dp, zero)),
                             two(_mm_unpackhi_epi8(sp, zero), _mm_unpackhi_epi8(dp, zero)));
        // Clears the top byte, as tinted() does, so a row looks the same whichever loop wrote a
        // pixel.
        _mm_storeu_si128(at, _mm_and_si128(out, rgb));
    }
#endif
    for (; i < n; ++i)
        d[i] = tinted(s[i], d[i], c);
}

// An ARGB texel copied onto an RGB888 pixel: SDL leaves the pixel's top byte 0.
void copy_row_dropping_alpha(std::uint32_t* d, const std::uint32_t* s, int n) {
    int i = 0;
#ifdef __SSE2__
    const __m128i rgb = _mm_set1_epi32(0x00ffffff);
    for (; i + 4 <= n; i += 4)
        _mm_storeu_si128(
            reinterpret_cast<__m128i*>(d + i),
            _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)), rgb));
#endif
    for (; i < n; ++i)
        d[i] = s[i] & 0x00ffffffu;
}

// The cache lines of a row a few rows on: the rows of a copy lie a pitch apart, a stride the
// hardware does not guess, and the art is seldom in the cache by the time a frame draws it.
void prefetch(const std::uint32_t* row, int pixels) {
#ifdef __SSE2__
    const char* p = reinterpret_cast<const char*>(row);
    // The extra 63 bytes reach the last line of a row that does not start on a 64-byte boundary:
    // 16 pixels are 64 bytes but may straddle two lines, and the loop touches offsets 0 and 64.
    for (int at = 0; at < pixels * 4 + 63; at += 64)
        _mm_prefetch(p + at, _MM_HINT_T0);
#else
    (void)row, (void)pixels;
#endif
}

} // namespace

// Goes by the name SDL reports for the renderer. A null renderer, or one SDL cannot describe,
// counts as not software.
bool is_software(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    return renderer && SDL_GetRendererInfo(renderer, &info) == 0 &&
           std::string_view(info.name) == "software";
}

// Returns an empty target unless drawing goes to the window itself through the software renderer.
// The pixels belong to the window's surface, which SDL replaces when the window is resized, so a
// target must be asked for again rather than kept across that.
PixelTarget window_target(SDL_Renderer* renderer) {
    SDL_Window* window = SDL_RenderGetWindow(renderer);
    if (!window || SDL_GetRenderTarget(renderer) || !is_software(renderer)) return {};
    // Drawn at the window's own pixels: no viewport, scale or logical size of SDL's moves them.
    float sx = 0, sy = 0;
    int lw = 0, lh = 0;
    SDL_Rect viewport;
    SDL_RenderGetScale(renderer, &sx, &sy);
    SDL_RenderGetLogicalSize(renderer, &lw, &lh);
    SDL_RenderGetViewport(renderer, &viewport);
    if (sx != 1.0f || sy != 1.0f || lw != 0 || lh != 0 || viewport.x != 0 || viewport.y != 0)
        return {};
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    // The row functions write 32-bit pixels with an unused top byte and step from row to row in
    // whole pixels, so another format, a surface that needs locking or a pitch not divisible by 4
    // is refused.
    if (!surface || !surface->format || surface->format->format != SDL_PIXELFORMAT_RGB888 ||
        SDL_MUSTLOCK(surface) || surface->pitch % 4 != 0)
        return {};
    return {static_cast<std::uint32_t*>(surface->pixels), surface->pitch, surface->w, surface->h};
}

// Tells whether blit() has a row function for this copy. An unblended copy must be untinted, a
// blended one needs texels with alpha, and the source must be non-empty and lie wholly inside the
// texels, since blit() does not check its reads again.
bool blittable(const Texels& texels, const SDL_Rect& from, SDL_BlendMode blend, SDL_Color colour) {
    // The AND of four bytes is 255 only when each of them is 255.
    const bool plain = (colour.r & colour.g & colour.b & colour.a) == 255;
    return ((blend == SDL_BLENDMODE_NONE && plain) ||
            (blend == SDL_BLENDMODE_BLEND && texels.alpha)) &&
           from.x >= 0 && from.y >= 0 && from.w > 0 && from.h > 0 &&
           from.x + from.w <= texels.width && from.y + from.h <= texels.height;
}

// Copies at one to one, without scaling. False means nothing was drawn and the copy must be made
// another way; true includes a copy that lies wholly outside the clip or the target, where there
// is nothing to draw.
bool blit(const PixelTarget& target, const Texels& texels, const SDL_Rect& from, int x, int y,
          const SDL_Rect& clip, SDL_BlendMode blend, SDL_Color colour) {
    if (!blittable(texels, from, blend, colour)) return false;
    const bool plain = (colour.r & colour.g & colour.b & colour.a) == 255;
    const SDL_Rect to{x, y, from.w, from.h}, all{0, 0, target.width, target.height};
    SDL_Rect in, cut;
    if (!SDL_IntersectRect(&to, &clip, &in) || !SDL_IntersectRect(&in, &all, &cut)) return true;
    // Moves the source by as much as was cut off the target's left and top: with x = -10 and
    // from.x = 4, cut.x is 0 and the first texel read is column 4 + 0 + 10 = 14.
    const int u = from.x + cut.x - x, v = from.y + cut.y - y;
    const int texel_row = texels.pitch / 4, pixel_row = target.pitch / 4;
    const std::uint32_t* s = texels.pixels + static_cast<std::ptrdiff_t>(v) * texel_row + u;
    std::uint32_t* d = target.pixels + static_cast<std::ptrdiff_t>(cut.y) * pixel_row + cut.x;
    constexpr int kAhead = 2; // rows
    // An unblended copy of a one-colour tile is a plain fill from its recorded colour, so its
    // texels are neither read nor prefetched.
    const bool reads = !texels.solid || blend != SDL_BLENDMODE_NONE;
    for (int row = 0; row < cut.h; ++row, s += texel_row, d += pixel_row) {
        if (row + kAhead < cut.h) {
            if (reads) prefetch(s + kAhead * texel_row, cut.w);
            prefetch(d + kAhead * pixel_row, cut.w);
        }
        // The order matters: tinted and plain blends round differently in SDL and must not be
        // swapped. Only unblended, untinted copies get past the two blends; among them texels with
        // alpha lose their top byte and RGB888 rows are copied as they are.
        if (!reads)
            std::fill_n(d, cut.w, texels.colour);
        else if (blend == SDL_BLENDMODE_BLEND && !plain)
            tinted_row(d, s, cut.w, colour);
        else if (blend == SDL_BLENDMODE_BLEND)
            blend_row(d, s, cut.w);
        else if (texels.alpha)
            copy_row_dropping_alpha(d, s, cut.w);
        else
            std::memcpy(d, s, static_cast<std::size_t>(cut.w) * 4);
    }
    return true;
}

SDL_Rect pixels_of(const SDL_FRect& to) {
    constexpr float kFar = 1e7f; // beyond any window
    // The negated test also catches NaN, for which every comparison is false. Converting such a
    // value, or one too large for an int, would be undefined, so the answer is an empty rect.
    for (const float v : {to.x, to.y, to.w, to.h})
        if (!(std::abs(v) < kFar)) return {0, 0, 0, 0};
    // The casts cut toward zero, not down: 12.7 gives 12 and -0.6 gives 0, not -1. Position and
    // size are cut separately, so x + w may differ from the cut right edge.
    return {static_cast<int>(to.x), static_cast<int>(to.y), static_cast<int>(to.w),
            static_cast<int>(to.h)};
}

// Leaves the key's source pixels out of the hash: equal keys still hash alike, and keys that
// differ only there merely collide.
std::size_t ScaledTexels::KeyHash::operator()(const Key& k) const {
    std::size_t h = std::hash<const void*>{}(k.texture);
    const auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    for (const int v : {k.x, k.y, k.w, k.h, k.to_w, k.to_h})
        mix(static_cast<std::size_t>(v));
    return h;
}

// Returns the part `from` of the texture stretched to w by h, made on first request and found
// again later. Null means an empty size, texels without alpha or a failed stretch. The result
// points into the cache and lasts until forget() or end_frame() drops that copy.
const Texels* ScaledTexels::get(const SDL_Texture* texture, const Texels& source,
                                const SDL_Rect& from, int w, int h) {
    if (w <= 0 || h <= 0 || !source.alpha) return nullptr;
    const Key key{texture, source.pixels, from.x, from.y, from.w, from.h, w, h};
    if (auto it = copies_.find(key); it != copies_.end()) {
        // Marks the copy as used in this frame, which is what end_frame() goes by when it chooses
        // what to drop.
        it->second.used = frame_;
        return &it->second.texels;
    }
    SDL_Surface* in = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(source.pixels),
                                                         source.width, source.height, 32,
                                                         source.pitch, SDL_PIXELFORMAT_ARGB8888);
    Copy copy;
    copy.buffer = buffer_for(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    // Both surfaces only wrap memory owned elsewhere, so freeing them below leaves the source and
    // the buffer intact.
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormatFrom(copy.buffer.pixels.get(), w, h, 32, w * 4,
                                                          SDL_PIXELFORMAT_ARGB8888);
    const bool scaled = in && out && SDL_SoftStretchLinear(in, &from, out, nullptr) == 0;
    SDL_FreeSurface(in);
    SDL_FreeSurface(out);
    if (!scaled) return nullptr;
    // This address stays right when the copy is moved into the map: moving the buffer's owner does
    // not move the pixels.
    copy.texels = {copy.buffer.pixels.get(), w * 4, w, h, true};
    copy.used = made_ = frame_;
    // Counts the buffer's whole capacity, not w * h, because drop() subtracts the same figure; the
    // two must agree or the budget drifts.
    bytes_ += copy.buffer.size * 4;
    return &copies_.emplace(key, std::move(copy)).first->second.texels;
}

// The spare buffer where it is large enough; else a new one with room for a panel that grows a
// little from frame to frame.
ScaledTexels::Buffer ScaledTexels::buffer_for(std::size_t pixels) {
    // Taking the spare empties it, so a buffer has one owner at a time.
    if (spare_.size >= pixels) return std::exchange(spare_, {});
    // A quarter extra: a panel of 100 by 40 needs 4000 pixels and gets 5000, so once dropped its
    // buffer could serve one of 120 by 40, if kept as the spare.
    const std::size_t size = pixels + pixels / 4;
    // Not cleared: the scaler sets every pixel.
    return {std::unique_ptr<std::uint32_t[]>(new std::uint32_t[size]), size};
}

// Removes a copy and may keep its buffer as the spare, so that the next large panel allocates
// nothing. Only buffers of at least 65536 pixels (256 by 256) that beat the present spare are
// kept.
void ScaledTexels::drop(std::unordered_map<Key, Copy, KeyHash>::iterator it) {
    constexpr std::size_t kLarge = 64 * 1024; // pixels
    Buffer& buffer = it->second.buffer;
    // Has to happen while the entry still holds its buffer. The spare itself is not counted in
    // bytes_.
    bytes_ -= buffer.size * 4;
    if (buffer.size >= kLarge && buffer.size > spare_.size) spare_ = std::move(buffer);
    copies_.erase(it);
}

// Drops each copy made from this texture. Without it, a later texture at the same address could be
// taken for the old one.
void ScaledTexels::forget(const SDL_Texture* texture) {
    for (auto it = copies_.begin(); it != copies_.end();) {
        // The next position is taken first, since drop() erases the entry and makes its iterator
        // invalid.
        auto next = std::next(it);
        if (it->first.texture == texture) drop(it);
        it = next;
    }
}

// Ends a frame's use of the cache. Copies may be dropped here, even those used in the frame just
// ended, so pointers from get() must not be held past this call.
void ScaledTexels::end_frame() {
    ++frame_;
    // A bar that drains leaves a copy of another width every frame: copies are looked over now
    // and then, not every frame.
    if (frame_ % kSweepFrames == 0)
        for (auto it = copies_.begin(); it != copies_.end();) {
            auto next = std::next(it);
            if (it->second.used + kKeepFrames < frame_) drop(it);
            it = next;
        }
    // Over budget, the copy unused for longest goes first. The loop cannot meet an empty map:
    // bytes_ is the sum of the copies' buffers, so while it is above the budget there is one to
    // drop.
    while (bytes_ > kBudget) {
        auto oldest = copies_.begin();
        for (auto it = copies_.begin(); it != copies_.end(); ++it)
            if (it->second.used < oldest->second.used) oldest = it;
        drop(oldest);
    }
    // When no copy has been made for a while, the spare is memory held for nothing and is
    // released.
    if (made_ + kKeepFrames < frame_) spare_ = {};
}

const Texels* SurfaceBlits::texels(const SDL_Texture* texture) const {
    // A small table with one texture to a slot, chosen by address; the low four bits are skipped
    // because allocations are usually aligned and would leave slots unused. Two textures sharing a
    // slot push each other out, which costs a new texels_of() but gives no wrong answer.
    Seen& seen = seen_[(reinterpret_cast<std::uintptr_t>(texture) >> 4) % seen_.size()];
    if (seen.texture != texture) seen = {texture, texels_of(texture)};
    return seen.texels;
}

namespace {

// The texels as a surface SDL blits from (their pixels, not a copy).
SDL_Surface* surface_of(const Texels& texels) {
    return SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint32_t*>(texels.pixels), texels.width, texels.height, 32, texels.pitch,
        texels.alpha ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB888);
}

// Row `y` of a 32-bit surface.
const std::uint32_t* row_of(const SDL_Surface* s, int y) {
    return reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) +
                                                  static_cast<std::ptrdiff_t>(y) * s->pitch);
}

// Whether every pixel of `part` (inside 32-bit `s`) is `colour`, which it sets to the first.
bool one_colour(const SDL_Surface* s, const SDL_Rect& part, Uint32& colour) {
    // Reads the first pixel before any check, so `part` must not be empty. Whole 32-bit values are
    // compared, alpha included.
    colour = row_of(s, part.y)[part.x];
    for (int y = part.y; y < part.y + part.h; ++y)
        if (!std::all_of(row_of(s, y) + part.x, row_of(s, y) + part.x + part.w,
                         [colour](Uint32 p) { return p == colour; }))
            return false;
    return true;
}

// A scaled copy as the software renderer's blitter makes it, sampling the nearest texel or
// blending the four nearest (only where nothing is tinted or faded: there SDL takes a longer way,
// left to it).
bool stretch(SDL_Surface* from, SDL_Rect part, SDL_Surface* into, SDL_Rect to,
             SDL_ScaleMode sampling) {
    if (sampling == SDL_ScaleModeNearest) return SDL_BlitScaled(from, &part, into, &to) == 0;
    Uint8 r = 255, g = 255, b = 255, a = 255;
    SDL_GetSurfaceColorMod(from, &r, &g, &b);
    SDL_GetSurfaceAlphaMod(from, &a);
    // SDL_SoftStretchLinear ignores colour and alpha mods and does not convert between formats, so
    // such copies are turned down rather than drawn wrongly.
    if ((r & g & b & a) != 255 || from->format->format != into->format->format) return false;
    // SDL's linear stretch of a part of one colour sets that colour all over (a panel's middle):
    // a fill sets the same pixels.
    Uint32 colour = 0;
    if (from->format->BytesPerPixel == 4 && part.w > 0 && part.h > 0 &&
        one_colour(from, part, colour))
        return SDL_FillRect(into, &to, colour) == 0;
    return SDL_SoftStretchLinear(from, &part, into, &to) == 0;
}

// A scaled copy the software renderer's queue makes: one reaching past the target is scaled
// into a surface of its own first, then copied (scaling and cutting at once would shift it).
bool scaled_copy(SDL_Surface* from, SDL_Rect part, SDL_Rect to, SDL_Surface* into,
                 SDL_ScaleMode sampling) {
    // Wholly inside the target, one stretch does it, with whatever tint `from` carries; a tinted
    // linear copy therefore fails here, in stretch().
    if (to.x >= 0 && to.y >= 0 && to.x + to.w <= into->w && to.y + to.h <= into->h)
        return stretch(from, part, into, to, sampling);
    SDL_Surface* scaled = SDL_CreateRGBSurfaceWithFormat(0, to.w, to.h, 0, from->format->format);
    if (!scaled) return false;
    Uint8 r = 255, g = 255, b = 255, a = 255;
    SDL_GetSurfaceColorMod(from, &r, &g, &b);
    SDL_GetSurfaceAlphaMod(from, &a);
    // The tint is taken off for the stretch and put on the second copy instead, so that it is
    // applied once, and linear sampling works for a tinted copy here.
    SDL_SetSurfaceColorMod(from, 255, 255, 255);
    SDL_SetSurfaceAlphaMod(from, 255);
    bool made = stretch(from, part, scaled, {0, 0, to.w, to.h}, sampling);
    // `from` serves the parts that follow too, so its tint has to be put back even when the
    // stretch failed.
    SDL_SetSurfaceColorMod(from, r, g, b);
    SDL_SetSurfaceAlphaMod(from, a);
    SDL_SetSurfaceColorMod(scaled, r, g, b);
    SDL_SetSurfaceAlphaMod(scaled, a);
    // A surface with alpha blends by default; the second copy must replace pixels, as a direct
    // stretch would.
    SDL_SetSurfaceBlendMode(scaled, SDL_BLENDMODE_NONE);
    made = made && SDL_BlitSurface(scaled, nullptr, into, &to) == 0;
    SDL_FreeSurface(scaled);
    return made;
}

} // namespace

// Draws the parts in order onto `into`, replacing what is there. After the first failure no
// further part is drawn and the answer is false, with the earlier parts already in `into`.
bool copy_as_renderer(const Texels& texels, const std::vector<CopyRects>& parts, SDL_Color colour,
                      SDL_ScaleMode sampling, SDL_Surface* into) {
    SDL_Surface* from = surface_of(texels);
    if (!from) return false;
    // Without this an ARGB surface would blend onto `into` instead of setting its pixels.
    SDL_SetSurfaceBlendMode(from, SDL_BLENDMODE_NONE);
    SDL_SetSurfaceColorMod(from, colour.r, colour.g, colour.b);
    SDL_SetSurfaceAlphaMod(from, colour.a);
    const SDL_Rect all{0, 0, texels.width, texels.height};
    bool made = true;
    for (const CopyRects& p : parts) {
        // The renderer keeps a copy's source inside its texture, and its target as asked.
        SDL_Rect part;
        // Only the source is cut: a part 10 wide at x = 60 of a texture 64 wide keeps 4 texels,
        // which are then stretched over the full target width. Parts left empty are skipped and do
        // not count as failures.
        if (!SDL_IntersectRect(&p.from, &all, &part) || p.to.w <= 0 || p.to.h <= 0) continue;
        SDL_Rect to = p.to;
        // Equal sizes need no scaling, and SDL's plain blit also cuts at the target's edges and
        // converts formats.
        made = made &&
               (part.w == to.w && part.h == to.h ? SDL_BlitSurface(from, &part, into, &to) == 0
                                                 : scaled_copy(from, part, to, into, sampling));
    }
    SDL_FreeSurface(from);
    return made;
}

// With any other renderer on_ stays false, and uploads make ordinary textures with no record of
// their texels.
ReadableTextures::ReadableTextures(SDL_Renderer* renderer)
    : renderer_(renderer), on_(is_software(renderer)) {}

// The record hangs on the texture as its user data, which saves a map lookup for each draw. That
// data is read as a Kept before its owner is compared, so nothing else may set user data on
// textures passed here.
const Texels* ReadableTextures::find(const SDL_Texture* texture) const {
    if (texels_.empty() || !texture) return nullptr;
    const auto* kept =
        static_cast<const Kept*>(SDL_GetTextureUserData(const_cast<SDL_Texture*>(texture)));
    return kept && kept->owner == this ? &kept->texels : nullptr;
}

void ReadableTextures::keep(SDL_Texture* texture, const Texels& texels) {
    // The texture holds the address of this map entry, so entries have to stay where they are
    // while others come and go.
    Kept& kept = texels_[texture];
    kept = {texels, this};
    SDL_SetTextureUserData(texture, &kept);
}

// Has to run before the texture is destroyed, because it still clears the user data on it.
void ReadableTextures::forget(const SDL_Texture* texture) {
    const auto it = texels_.find(texture);
    if (it == texels_.end()) return;
    SDL_SetTextureUserData(const_cast<SDL_Texture*>(texture), nullptr);
    texels_.erase(it);
}

// A streaming texture of the pixels; readable when locking it shows them as they were written.
SDL_Texture* ReadableTextures::make(const void* pixels, int pitch, int width, int height,
                                    Uint32 format) {
    SDL_Texture* t =
        SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!t) return nullptr;
    if (SDL_UpdateTexture(t, nullptr, pixels, pitch) != 0) {
        SDL_DestroyTexture(t);
        return nullptr;
    }
    void* kept = nullptr;
    int kept_pitch = 0;
    // From here on the texture can be drawn whatever happens; a failed lock or a mismatch only
    // leaves it without a record, so find() answers null for it.
    if (SDL_LockTexture(t, nullptr, &kept, &kept_pitch) != 0) return t;
    // Rows are compared one by one because the two pitches may differ; only the width * 4 bytes of
    // pixels count, not the padding.
    bool same = kept_pitch % 4 == 0 && kept_pitch >= width * 4;
    for (int y = 0; y < height && same; ++y)
        same = std::memcmp(
                   static_cast<const Uint8*>(kept) + static_cast<std::ptrdiff_t>(y) * kept_pitch,
                   static_cast<const Uint8*>(pixels) + static_cast<std::ptrdiff_t>(y) * pitch,
                   static_cast<std::size_t>(width) * 4) == 0;
    SDL_UnlockTexture(t);
    if (!same) return t;
    // One texture has proved that locked memory reads back as written, which is what lets
    // reserved() hand out textures to be drawn into.
    checked_ = true;
    Texels texels{static_cast<const std::uint32_t*>(kept), kept_pitch, width, height,
                  format == SDL_PIXELFORMAT_ARGB8888};
    // Only opaque tiles are looked at: they are small, and drawn the most.
    texels.colour = texels.pixels[0];
    // Starts true for opaque texels and turns false at the first pixel that differs, which ends
    // both loops. For texels with alpha it is false from the start.
    texels.solid = !texels.alpha;
    for (int y = 0; y < height && texels.solid; ++y)
        for (int x = 0; x < width && texels.solid; ++x)
            texels.solid = texels.pixels[y * (kept_pitch / 4) + x] == texels.colour;
    keep(t, texels);
    return t;
}

// Takes the readable way when the surface is ARGB8888 and needs no locking, and lets SDL convert
// it otherwise or when that fails. The surface stays the caller's; the texture returned may be
// null.
SDL_Texture* ReadableTextures::upload(SDL_Surface* surface, SDL_ScaleMode scale) {
    SDL_Texture* t = nullptr;
    if (on_ && surface->format->format == SDL_PIXELFORMAT_ARGB8888 && !SDL_MUSTLOCK(surface))
        t = make(surface->pixels, surface->pitch, surface->w, surface->h, SDL_PIXELFORMAT_ARGB8888);
    if (!t) t = SDL_CreateTextureFromSurface(renderer_, surface);
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, scale);
    return t;
}

// Expects 32-bit pixels whose top byte is unused, with `pitch` in bytes. If no streaming texture
// can be made, a static one serves, which find() does not know.
SDL_Texture* ReadableTextures::upload_opaque(const void* pixels, int pitch, int width, int height) {
    if (on_)
        if (SDL_Texture* t = make(pixels, pitch, width, height, SDL_PIXELFORMAT_RGB888)) return t;
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STATIC,
                                       width, height);
    if (t) SDL_UpdateTexture(t, nullptr, pixels, pitch);
    return t;
}

// Makes a readable texture by letting `draw` paint into its memory. When `draw` answers false the
// half-painted texture is destroyed and null returned, so the caller gets a finished one or none.
SDL_Texture* ReadableTextures::drawn(int width, int height, bool clear,
                                     const std::function<bool(SDL_Surface* into)>& draw) {
    SDL_Texture* t = reserved(width, height);
    if (t && !draw_into(t, clear, draw)) {
        SDL_DestroyTexture(t);
        return nullptr;
    }
    return t;
}

// Gives a texture with nothing drawn in it and no record yet; draw_into() must fill it. The answer
// is null until make() has seen a texture read back correctly.
SDL_Texture* ReadableTextures::reserved(int width, int height) {
    if (!checked_ || width <= 0 || height <= 0) return nullptr;
    return SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                             width, height);
}

// Averages each two-by-two block into one pixel, rounding down, alpha like any other channel. Both
// surfaces must be ARGB8888 and the source exactly twice the target each way; otherwise false
// comes back and the target is untouched.
bool halve(const SDL_Surface* from, SDL_Surface* to) {
    if (from->format->format != SDL_PIXELFORMAT_ARGB8888 ||
        to->format->format != SDL_PIXELFORMAT_ARGB8888 || from->w != 2 * to->w ||
        from->h != 2 * to->h || to->w <= 0 || to->h <= 0 || SDL_MUSTLOCK(from) || SDL_MUSTLOCK(to))
        return false;
    for (int y = 0; y < to->h; ++y) {
        const std::uint32_t* top = row_of(from, 2 * y);
        const std::uint32_t* below = row_of(from, 2 * y + 1);
        auto* out = const_cast<std::uint32_t*>(row_of(to, y));
        int x = 0;
#ifdef __SSE2__
        const __m128i zero = _mm_setzero_si128();
        // The even and the odd pixels of eight, 16 bits a channel, added up two by two.
        const auto sums = [&zero](const std::uint32_t* p, __m128i& low, __m128i& high) {
            // The shuffle orders pixels 0 1 2 3 as 0 2 1 3, so joining the low halves of a and b
            // gives the even pixels 0 2 4 6 and the high halves the odd 1 3 5 7. Adding them pairs
            // each pixel with its neighbour.
            const __m128i a = _mm_shuffle_epi32(
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), _MM_SHUFFLE(3, 1, 2, 0));
            const __m128i b = _mm_shuffle_epi32(
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 4)), _MM_SHUFFLE(3, 1, 2, 0));
            const __m128i even = _mm_unpacklo_epi64(a, b), odd = _mm_unpackhi_epi64(a, b);
            low = _mm_add_epi16(_mm_unpacklo_epi8(even, zero), _mm_unpacklo_epi8(odd, zero));
            high = _mm_add_epi16(_mm_unpackhi_epi8(even, zero), _mm_unpackhi_epi8(odd, zero));
        };
        for (; x + 4 <= to->w; x += 4) {
            __m128i top_low, top_high, below_low, below_high;
            sums(top + 2 * x, top_low, top_high);
            sums(below + 2 * x, below_low, below_high);
            // Four channels add up to at most 1020, which fits 16 bits, and a quarter of that is
            // at most 255, so packing does not clip.
            const __m128i low = _mm_srli_epi16(_mm_add_epi16(top_low, below_low), 2);
            const __m128i high = _mm_srli_epi16(_mm_add_epi16(top_high, below_high), 2);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(low, high));
        }
#endif
        for (; x < to->w; ++x) {
            std::uint32_t pixel = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                const auto channel = [shift](std::uint32_t p) { return p >> shift & 0xff; };
                // Rounds as the vector loop does: 10, 20, 30 and 41 add up to 101, and 101 >> 2 =
                // 25.
                pixel |= ((channel(top[2 * x]) + channel(top[2 * x + 1]) + channel(below[2 * x]) +
                           channel(below[2 * x + 1])) >>
                          2)
                         << shift;
            }
            out[x] = pixel;
        }
    }
    return true;
}

// The rows come without gaps, while the surface may pad its own: one 5 pixels wide takes 20 bytes
// a row from `rows` but moves on by its pitch. The surface must have 4 bytes a pixel.
void copy_packed_rows(const void* rows, SDL_Surface* into) {
    const auto row = static_cast<std::size_t>(into->w) * 4;
    for (int y = 0; y < into->h; ++y)
        std::memcpy(static_cast<std::uint8_t*>(into->pixels) +
                        static_cast<std::ptrdiff_t>(y) * into->pitch,
                    static_cast<const std::uint8_t*>(rows) + y * row, row);
}

// Lends the texture's locked memory to `draw` as a surface, valid only during that call. The
// texture must be a streaming ARGB8888 one, as reserved() makes, since its format is not checked.
bool ReadableTextures::draw_into(SDL_Texture* t, bool clear,
                                 const std::function<bool(SDL_Surface* into)>& draw) {
    int width = 0, height = 0;
    if (SDL_QueryTexture(t, nullptr, nullptr, &width, &height) != 0) return false;
    void* pixels = nullptr;
    int pitch = 0;
    SDL_Surface* into = nullptr;
    if (SDL_LockTexture(t, nullptr, &pixels, &pitch) == 0) {
        // A locked streaming texture need not hold its earlier pixels, so without `clear` the
        // callback has to set every pixel itself.
        for (int y = 0; clear && y < height; ++y)
            std::memset(static_cast<Uint8*>(pixels) + static_cast<std::ptrdiff_t>(y) * pitch, 0,
                        static_cast<std::size_t>(width) * 4);
        into = SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, pitch,
                                                  SDL_PIXELFORMAT_ARGB8888);
    }
    const bool made = into && draw(into);
    SDL_FreeSurface(into);
    // A non-null pointer shows that the lock succeeded, so the unlock also happens when wrapping
    // the memory or drawing failed.
    if (pixels) SDL_UnlockTexture(t);
    if (made) keep(t, {static_cast<const std::uint32_t*>(pixels), pitch, width, height, true});
    return made;
}

// A tile of one colour is filled where SDL keeps it: no copy of it is made to be uploaded. It is
// readable when locking it again shows the colour written (and only its colour is ever read).
SDL_Texture* ReadableTextures::make_solid(std::uint32_t pixel, int width, int height) {
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888,
                                       SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!t) return nullptr;
    void* kept = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(t, nullptr, &kept, &pitch) != 0 || pitch % 4 != 0 || pitch < width * 4) {
        SDL_DestroyTexture(t);
        return nullptr;
    }
    // Captures by reference, so after the second lock it follows the new address and pitch.
    const auto row = [&kept, &pitch](int y) {
        return static_cast<std::uint32_t*>(kept) + static_cast<std::ptrdiff_t>(y) * (pitch / 4);
    };
    for (int y = 0; y < height; ++y)
        std::fill_n(row(y), width, pixel);
    SDL_UnlockTexture(t);
    // Locking again tests what the texture really kept, not what was just written through the
    // first pointer. If this fails the tile still draws, only without a record.
    if (SDL_LockTexture(t, nullptr, &kept, &pitch) != 0) return t;
    bool same = pitch % 4 == 0 && pitch >= width * 4;
    for (int y = 0; y < height && same; ++y)
        same = std::all_of(row(y), row(y) + width, [pixel](std::uint32_t p) { return p == pixel; });
    SDL_UnlockTexture(t);
    if (same)
        keep(t,
             {static_cast<const std::uint32_t*>(kept), pitch, width, height, false, true, pixel});
    return t;
}

// Falls back to a full buffer of the colour when the tile cannot be filled in place.
SDL_Texture* ReadableTextures::upload_solid(std::uint32_t pixel, int width, int height) {
    if (on_)
        if (SDL_Texture* t = make_solid(pixel, width, height)) return t;
    const std::vector<std::uint32_t> pixels(std::size_t(width) * std::size_t(height), pixel);
    return upload_opaque(pixels.data(), width * 4, width, height);
}

// Swaps a finished render target for a streaming texture with the same pixels, which can then have
// a record. On success the target is destroyed, so the caller must use the returned pointer from
// then on; on any failure the target itself comes back unchanged.
SDL_Texture* ReadableTextures::settle(SDL_Texture* target) {
    Uint32 format = 0;
    int w = 0, h = 0;
    if (!on_ || SDL_QueryTexture(target, &format, nullptr, &w, &h) != 0 ||
        format != SDL_PIXELFORMAT_ARGB8888 || w <= 0 || h <= 0)
        return target;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    SDL_Texture* before = SDL_GetRenderTarget(renderer_);
    const bool read = SDL_SetRenderTarget(renderer_, target) == 0 &&
                      SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888,
                                           pixels.data(), w * 4) == 0;
    // Put back whether or not the read worked, so that later drawing goes where it went before.
    SDL_SetRenderTarget(renderer_, before);
    SDL_Texture* t = read ? make(pixels.data(), w * 4, w, h, format) : nullptr;
    if (!t) return target;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_ScaleMode scale = SDL_ScaleModeNearest;
    // The new texture starts with SDL's defaults; it takes over the old one's blend and scale
    // modes so that it draws alike.
    SDL_GetTextureBlendMode(target, &blend);
    SDL_GetTextureScaleMode(target, &scale);
    SDL_SetTextureBlendMode(t, blend);
    SDL_SetTextureScaleMode(t, scale);
    SDL_DestroyTexture(target);
    return t;
}

} // namespace klipso::sdl
