#pragma once
// Text textures of the window back end. A text is laid out in lines (wrapped to a width, each
// line aligned), split into runs of DejaVu Sans and runs of colour emoji, rasterised once and
// kept as a texture under everything that changes its pixels. A text set every frame to the
// same value is drawn from the cache and never rasterised again; textures unused for a while
// are let go.
//
// Implements: font runs with emoji fallback, word wrap (long words break between code points),
// per-line alignment, the texture cache with its rasterisation count, single-line measuring for
// the caret.

#include "backends/sdl/surface_blits.hpp"
#include "platform/ui/ui.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace klipso::sdl {

class Fonts;

struct TextKey {
    std::string text;
    int pixel_size = 0;
    std::uint32_t rgb = 0; // alpha is applied when drawing, so fades reuse the texture
    bool bold = false;
    int wrap_width = 0; // pixels; 0: one line per paragraph
    HAlign align = HAlign::Center;
    friend bool operator==(const TextKey&, const TextKey&) = default;
};

struct TextTexture {
    SDL_Texture* texture = nullptr;
    int width = 0;  // pixels
    int height = 0; // pixels
    std::uint64_t last_used = 0;
};

class TextCache {
public:
    // Textures not drawn for this many frames are released, or for the shorter while once
    // all of them together pass the budget.
    static constexpr std::uint64_t kKeepFrames = 300;
    static constexpr std::uint64_t kKeepFramesPastBudget = 30;
    static constexpr std::size_t kBudget = 2u << 20;

    TextCache(SDL_Renderer* renderer, Fonts& fonts) : readable_(renderer), fonts_(fonts) {}
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // The texture of `key` (nullptr for a text with nothing to draw), rasterised on a miss.
    const TextTexture* get(const TextKey& key);
    // Width in pixels of `text` on one line, as `get` would lay it out.
    int line_width(std::string_view text, int pixel_size, bool bold);
    int line_height(int pixel_size, bool bold);
    // What the kept frame shows (itself, or through a tinted copy) is never let go, however long
    // since it was looked up.
    using Shown = std::function<bool(const SDL_Texture*)>;
    void keep_shown(Shown shown) { shown_ = std::move(shown); }
    // Called once a drawn frame: advances the frame count and lets go of stale textures (and
    // the fonts of sizes no longer used).
    void end_frame();
    // Everything goes (the renderer is about to be replaced or lost its textures).
    void clear();
    // `watch` hears of every texture just before it is destroyed.
    using ReleaseWatch = std::function<void(const SDL_Texture*)>;
    void watch_releases(ReleaseWatch watch) { watch_ = std::move(watch); }

    // The texels of a text's texture, where they can be read (SDL's software renderer).
    const Texels* texels(const SDL_Texture* texture) const { return readable_.find(texture); }

    std::uint64_t rasterisations() const { return rasterisations_; }
    std::uint64_t lines_measured() const { return measured_; } // by line_width
    std::size_t size() const { return entries_.size(); }
    std::size_t bytes() const; // of the textures held

private:
    struct KeyHash {
        std::size_t operator()(const TextKey& k) const;
    };
    SDL_Surface* rasterise(const TextKey& key);
    void release(SDL_Texture* texture);

    ReadableTextures readable_;
    Fonts& fonts_;
    std::unordered_map<TextKey, TextTexture, KeyHash> entries_;
    std::uint64_t frame_ = 0;
    std::uint64_t rasterisations_ = 0;
    std::uint64_t measured_ = 0;
    ReleaseWatch watch_;
    Shown shown_;
};

} // namespace klipso::sdl
