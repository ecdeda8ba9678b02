#pragma once
// A frame as a list of drawing commands, each with everything that decides its pixels (texture,
// source and destination, colour, blending, clip), so that two frames can be compared: where
// their lists agree the pixels agree, and only the rest needs drawing again.
//
// Implements: recording fills, copies and triangle meshes (or a run of another list's); replaying
// them into a region; the regions two lists differ in.

#include "backends/sdl/surface_blits.hpp"

#include <SDL2/SDL.h>
#include <cstdint>
#include <functional>
#include <vector>

namespace klipso::sdl {

// Where a texture is of one colour: its texels in square cells, each known to hold one colour
// throughout, or not. Art drawn moved shows the same pixels wherever a cell of one colour lands on
// one of the same colour.
class FlatCells {
public:
    static constexpr int kCell = 8; // texels a side
    // From ARGB8888 pixels `pitch` bytes a row apart.
    FlatCells(const void* pixels, int pitch, int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    // Whether every texel of `r` (inside the texture) is `argb`.
    bool all(const SDL_Rect& r, std::uint32_t argb) const;
    // The one colour of the cell that holds texel (x, y); false if it has more.
    bool flat_at(int x, int y, std::uint32_t& argb) const;

private:
    int width_, height_, columns_, rows_;
    std::vector<std::uint64_t> cells_; // a colour with kFlat, or 0 for a cell of several
    static constexpr std::uint64_t kFlat = std::uint64_t{1} << 32;
};

// What is known of a texture's texels; nullptr when nothing.
using CellsOf = std::function<const FlatCells*(const SDL_Texture*)>;

struct DrawOp {
    enum class Kind : std::uint8_t { Fill, Copy, Mesh };
    Kind kind = Kind::Fill;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_Color colour{255, 255, 255, 255}; // a fill's colour, a copy's colour and alpha mod
    SDL_Texture* texture = nullptr;       // none: a fill, or a mesh of vertex colours
    SDL_Rect from{0, 0, 0, 0};            // a copy's source; empty: the whole texture
    SDL_FRect to{0, 0, 0, 0};             // a fill's or copy's destination
    SDL_Rect clip{0, 0, 0, 0};
    int first_vertex = 0, vertex_count = 0; // a mesh's share of the list's vertices
    int first_index = 0, index_count = 0;   // and of its indices (relative to its first vertex)
    SDL_Rect bounds{0, 0, 0, 0};            // every pixel it can touch, inside its clip
    std::uint64_t hash = 0;
};

class DisplayList {
public:
    void clear();
    void fill(const SDL_FRect& to, SDL_Color colour, SDL_BlendMode blend, const SDL_Rect& clip);
    void copy(SDL_Texture* texture, const SDL_Rect* from, const SDL_FRect& to, SDL_Color colour,
              SDL_BlendMode blend, const SDL_Rect& clip);
    // Indices count from the first of `vertices`.
    void mesh(SDL_Texture* texture, const std::vector<SDL_Vertex>& vertices,
              const std::vector<int>& indices, SDL_BlendMode blend, const SDL_Rect& clip);
    // Ops `first` to `first + count` of `other` again, as they were recorded there (`asked` of
    // them were asked for).
    void append(const DisplayList& other, std::size_t first, std::size_t count, std::size_t asked);

    // The pixels op `i` sets whatever lay under them, on every renderer (empty: none surely).
    SDL_Rect overwritten(std::size_t i) const;

    const std::vector<DrawOp>& ops() const { return ops_; }
    std::size_t size() const { return ops_.size(); }
    // Ops asked for since the last clear, with those wholly clipped away.
    std::size_t asked() const { return asked_; }
    bool uses(const SDL_Texture* texture) const;
    // The same pixels wherever both touch: same kind, texture, geometry, colour, blend and clip.
    bool same(std::size_t i, const DisplayList& other, std::size_t j) const;
    // Whether drawing op `i` under a smaller clip still gives exactly its pixels inside that clip
    // (a software blitter that scales steps through its source from the clip's edge).
    bool exact_under_clip(std::size_t i, bool software) const;

    // Draws every op that shows in `region`, clipped to it; returns how many were drawn. What
    // later opaque ops overwrite in the region is not drawn: an op wholly under them not at all,
    // one partly under them (the background under a panel) only where it shows, on the software
    // renderer when a clip cuts it exactly. With `own`, plain one-to-one copies of texels it can
    // read, and scaled copies of smoothly sampled art whole inside their clip, are made straight
    // into its target (the same pixels, drawn for less).
    int replay(SDL_Renderer* renderer, const SDL_Rect& region,
               const SurfaceBlits* own = nullptr) const;

private:
    void add(DrawOp op);
    SDL_Rect mesh_rect(const DrawOp& op) const;
    void find_shown(const SDL_Rect& region, bool software) const; // into shown_
    void draw(SDL_Renderer* renderer, const DrawOp& op) const;
    const Texels* own_texels(const DrawOp& op, const SurfaceBlits* own) const;
    const Texels* own_scaled(const DrawOp& op, const SurfaceBlits* own, SDL_Rect& at) const;
    static bool exact_under_clip_copy(const DrawOp& op);
    std::vector<DrawOp> ops_;
    std::size_t asked_ = 0;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    // Where a replay draws an op: nowhere, all its part of the region, or some pieces of it.
    struct Shown {
        bool whole = false;
        std::size_t first = 0, count = 0; // in shown_pieces_
        bool shows() const { return whole || count > 0; }
    };
    // Scratch of find_shown, kept so that a replay allocates nothing.
    mutable std::vector<Shown> shown_;
    mutable std::vector<SDL_Rect> shown_pieces_, above_, pieces_, rest_;
};

// Where `after` may differ from `before` on screen: the bounds of every op of either list that
// the other has not in the same order, less what an op both lists have sets over it. The regions
// never overlap; close ones are joined when that adds fewer pixels than another region costs; on
// the software renderer a region grows to hold each scaled op it touches whole. `output` is the
// whole target.
std::vector<SDL_Rect> changed_regions(const DisplayList& before, const DisplayList& after,
                                      const SDL_Rect& output, bool software,
                                      const CellsOf& cells_of = {});

} // namespace klipso::sdl
