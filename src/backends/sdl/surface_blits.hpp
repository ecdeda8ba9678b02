#pragma once
// One-to-one copies of art straight into the window's own surface, for SDL's software renderer:
// the plain copy and the alpha blend, tinted and faded or not, each setting exactly the pixels
// SDL's blitter sets (its plain blend rounds each term down on its own and takes texels of alpha
// 0 and 255 as they are; its tinted one divides by 255 at each step), but four pixels at a time
// and without SDL's queue and per-copy set-up. Where the texels cannot be read, or the copy is of
// another kind (turned, added, scaled from nearest sampling), SDL draws it.
//
// Implements: texels readable where SDL keeps a texture's pixels (checked when each is made),
// copies and blends of them into a surface of 32-bit pixels, cut to a clip; scaled copies of
// them kept for the sizes they are drawn at.

#include <SDL2/SDL.h>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace klipso::sdl {

// A texture's pixels where they lie: 32 bits a texel, `pitch` bytes a row.
struct Texels {
    const std::uint32_t* pixels = nullptr;
    int pitch = 0;
    int width = 0, height = 0;
    bool alpha = false; // ARGB8888; else RGB888 (the top byte means nothing)
    bool solid = false; // every texel is `colour` (a tile of one colour: copied, nothing is read)
    std::uint32_t colour = 0;
};

// What is known of the texels of textures; nullptr when nothing.
using TexelsOf = std::function<const Texels*(const SDL_Texture*)>;

// A surface of RGB888 pixels (the window's, on the X11 and dummy drivers).
struct PixelTarget {
    std::uint32_t* pixels = nullptr;
    int pitch = 0;
    int width = 0, height = 0;
    explicit operator bool() const { return pixels != nullptr; }
};

// Art scaled as SDL's software renderer scales a smoothly sampled copy: it scales the part into
// a surface of the copy's size and copies that one to one (blended, tinted, faded) onto the
// target. Made here once for each texture, part and size and kept while it is drawn, a scaled
// copy costs what a one-to-one copy costs (the bars' slices every frame, the level-up panel's
// every frame it pops).
class ScaledTexels {
public:
    static constexpr std::size_t kBudget = std::size_t{2} << 20; // bytes kept past a frame
    static constexpr std::uint64_t kKeepFrames = 120;            // undrawn, they go after
    static constexpr std::uint64_t kSweepFrames = 16;            // looked over that often

    // `from` (inside `source`, the texels of `texture`) scaled to `w` x `h`; nullptr when SDL
    // would not scale it.
    const Texels* get(const SDL_Texture* texture, const Texels& source, const SDL_Rect& from, int w,
                      int h);
    // Before `texture` is destroyed.
    void forget(const SDL_Texture* texture);
    // Once a frame: copies not drawn for a while go, and past the budget the least lately drawn.
    void end_frame();
    std::size_t bytes() const { return bytes_ + spare_.size * 4; }
    std::size_t count() const { return copies_.size(); }

private:
    struct Key {
        const SDL_Texture* texture;
        const std::uint32_t* source; // a texture made anew where one was has other texels
        int x, y, w, h;              // the part scaled
        int to_w, to_h;
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    // Pixels left unset when made: the scaler sets every one.
    struct Buffer {
        std::unique_ptr<std::uint32_t[]> pixels;
        std::size_t size = 0; // pixels
    };
    struct Copy {
        Buffer buffer;
        Texels texels;
        std::uint64_t used = 0;
    };
    Buffer buffer_for(std::size_t pixels);
    void drop(std::unordered_map<Key, Copy, KeyHash>::iterator it);
    std::unordered_map<Key, Copy, KeyHash> copies_;
    // The last large buffer let go: a panel popping is scaled to a new size every frame.
    Buffer spare_;
    std::size_t bytes_ = 0;
    std::uint64_t frame_ = 0, made_ = 0; // frames drawn, and the last that made a copy
};

// Where a replay may copy art itself: the target, and the texels it can read.
struct SurfaceBlits {
    PixelTarget target;
    TexelsOf texels_of;
    ScaledTexels* scaled = nullptr; // where scaled copies of smoothly sampled art are kept
    mutable int made = 0;           // copies made, counted across replays
    // `texels_of`, remembering the last few textures asked about: a frame's ops share a few.
    // Forgotten (`forget_seen`) before anything is made or let go again.
    const Texels* texels(const SDL_Texture* texture) const;
    void forget_seen() const { seen_.fill({}); }

private:
    struct Seen {
        const SDL_Texture* texture = nullptr;
        const Texels* texels = nullptr;
    };
    mutable std::array<Seen, 8> seen_{};
};

// The window's surface as a target, when the renderer draws into it and it holds RGB888 pixels;
// else an empty target.
PixelTarget window_target(SDL_Renderer* renderer);

// Whether the renderer is SDL's software one, the only one whose window surface we copy into.
bool is_software(SDL_Renderer* renderer);

// The whole pixels SDL's software renderer draws a copy to `to` on (it drops the fractions).
SDL_Rect pixels_of(const SDL_FRect& to);

// Whether `blit` makes this copy: a plain NONE, or a BLEND of texels with alpha (tinted and faded
// by `colour` or not), from inside the texels.
bool blittable(const Texels& texels, const SDL_Rect& from, SDL_BlendMode blend,
               SDL_Color colour = {255, 255, 255, 255});
// Copies `from` (inside the texels) to (x, y) of `target`, only inside `clip`, with `blend`
// (NONE or BLEND) and `colour` (SDL's colour and alpha mod); false, with nothing drawn, for a
// copy it does not make as SDL would.
bool blit(const PixelTarget& target, const Texels& texels, const SDL_Rect& from, int x, int y,
          const SDL_Rect& clip, SDL_BlendMode blend, SDL_Color colour = {255, 255, 255, 255});

// Scales ARGB8888 `from` to `to`, exactly half its width and height, as SDL_SoftStretchLinear
// does there (each pixel the four under it added channel by channel and divided by four, rounded
// down), four pixels at a time; false, with nothing made, for other sizes or formats.
bool halve(const SDL_Surface* from, SDL_Surface* to);

// Rows of 32-bit pixels `into->w` wide laid end to end (as the art cache keeps them), copied into
// `into` row by row.
void copy_packed_rows(const void* rows, SDL_Surface* into);

// A copy of `from` (inside a texture's texels) to `to` in another texture.
struct CopyRects {
    SDL_Rect from;
    SDL_Rect to;
};

// What SDL's software renderer draws into a clear render target for copies of `parts` of a
// texture of `texels` with blend NONE, `colour` as the colour and alpha mod, and `sampling` the
// texture's scale mode when the queue runs: the blits its render queue makes for them, made onto
// `into` (ARGB8888). False when SDL fails one, or for a copy it would make another way.
bool copy_as_renderer(const Texels& texels, const std::vector<CopyRects>& parts, SDL_Color colour,
                      SDL_ScaleMode sampling, SDL_Surface* into);

// Textures made so that their texels can be read later: on SDL's software renderer a streaming
// texture keeps its pixels in memory as they were written, which each texture made here is
// checked for once (where it is not so, the texture is only drawn by SDL). Elsewhere textures are
// made as SDL_CreateTextureFromSurface would make them, and none is readable.
class ReadableTextures {
public:
    explicit ReadableTextures(SDL_Renderer* renderer);
    ReadableTextures(const ReadableTextures&) = delete;
    ReadableTextures& operator=(const ReadableTextures&) = delete;

    // A texture of `surface`'s pixels, blended and sampled as asked.
    SDL_Texture* upload(SDL_Surface* surface, SDL_ScaleMode scale);
    // A texture of RGB888 `pixels`, `pitch` bytes a row.
    SDL_Texture* upload_opaque(const void* pixels, int pitch, int width, int height);
    // A readable ARGB8888 texture of `width` x `height` (all clear first with `clear`), whose
    // pixels `draw` sets through a surface over them: what drawing a render target and settling
    // it makes, or uploading pixels drawn elsewhere, without the target, the read back or the
    // copy. nullptr where no texture made here was found readable yet, or `draw` fails.
    SDL_Texture* drawn(int width, int height, bool clear,
                       const std::function<bool(SDL_Surface* into)>& draw);
    // The texture drawn() would make, its pixels not set yet (clear), to be set by draw_into
    // before anything draws or reads it; nullptr where drawn() would make none.
    SDL_Texture* reserved(int width, int height);
    // Sets a reserved texture's pixels as drawn() would; false, and left unreadable, when `draw`
    // fails.
    bool draw_into(SDL_Texture* texture, bool clear,
                   const std::function<bool(SDL_Surface* into)>& draw);
    // An RGB888 texture whose every texel is `pixel`.
    SDL_Texture* upload_solid(std::uint32_t pixel, int width, int height);
    // `target` (a render target just drawn) as a readable texture of the same pixels, blend and
    // scale mode; `target` itself where it cannot be.
    SDL_Texture* settle(SDL_Texture* target);
    const Texels* find(const SDL_Texture* texture) const;
    // Before `texture` is destroyed.
    void forget(const SDL_Texture* texture);

private:
    // A texture made here points at its record (SDL keeps a pointer of ours with each texture):
    // a frame finds the texels of every copy it makes without chasing the map's nodes.
    struct Kept {
        Texels texels;
        const ReadableTextures* owner = nullptr;
    };
    SDL_Texture* make(const void* pixels, int pitch, int width, int height, Uint32 format);
    SDL_Texture* make_solid(std::uint32_t pixel, int width, int height);
    void keep(SDL_Texture* texture, const Texels& texels);
    SDL_Renderer* renderer_;
    bool on_ = false;
    bool checked_ = false; // a texture made here showed its pixels as written
    std::unordered_map<const SDL_Texture*, Kept> texels_; // nodes stay where they are made
};

} // namespace klipso::sdl
