#pragma once
// The last drawn frame, kept with the list that drew it. A new list is drawn only where it
// differs from the kept one, and the window is told what changed: nothing (no present at all),
// some regions, or the whole. Where the frame is kept decides the cost: SDL's software renderer
// draws into the window's own surface, which stays between presents, so only the changed regions
// are drawn and copied to the screen; other renderers draw into a texture of the window's size,
// copied to the window whole when anything changed; a renderer without render targets draws
// every changed frame whole.
//
// Implements: the kept frame (remade for a new window size, redrawn whole after the renderer
// lost its targets or a texture the kept list shows is let go), drawing only the changed
// regions, the damage a present must copy, the whole frame again after an expose.

#include "backends/sdl/display_list.hpp"

#include <utility>
#include <vector>

namespace klipso::sdl {

// What a shown frame changed in the window.
struct Damage {
    bool whole = false;          // every pixel
    std::vector<SDL_Rect> rects; // else only these; none: the window shows the frame already
    bool none() const { return !whole && rects.empty(); }
};

// The rects a present hands the window for `changed` (rects that do not overlap): each is a
// request of its own, so rects close together go as the one around them, the pair that wastes the
// least first, while all of them hold few pixels that did not change (those are the kept frame's
// own, copied for nothing: the X server copies pixels far more cheaply than it takes a request, but
// not for free).
std::vector<SDL_Rect> joined_for_present(std::vector<SDL_Rect> changed);

class RetainedFrame {
public:
    explicit RetainedFrame(SDL_Renderer* renderer);
    ~RetainedFrame();
    RetainedFrame(const RetainedFrame&) = delete;
    RetainedFrame& operator=(const RetainedFrame&) = delete;

    // Draws `list` into the window where it differs from the kept one, leaving the renderer's
    // target on the window, and returns what a present must copy. The list is kept and `list`
    // gets the one kept before (for reuse).
    const Damage& show(DisplayList& list);
    // The next list is known to be the kept one: true when the window still shows it (same size,
    // no expose, nothing lost), and then nothing is drawn or presented; false when `show` must
    // draw it.
    bool keep();
    const Damage& damage() const { return damage_; }
    // The list the last show drew (and keeps).
    const DisplayList& last_shown() const { return kept_; }
    // Everything is drawn again next time (the renderer lost what its targets held, or the
    // window's surface was made anew).
    void invalidate() { valid_ = false; }
    // The window lost what it showed (an expose), or its back buffer is about to be read: the
    // next show hands it the whole frame, drawing only what changed.
    void refresh_window() { refresh_ = true; }
    // The kept texture itself is gone too (the renderer lost every texture): a new one is made.
    void drop_texture();
    // `texture` is about to be destroyed: a kept frame showing it must not be trusted.
    void forget(const SDL_Texture* texture);
    // What is known of the texels of textures the lists copy (art drawn moved changes only
    // where its texels differ).
    void know_cells(CellsOf cells_of) { cells_of_ = std::move(cells_of); }
    // Which textures' texels can be read: where the frame is kept in the window's surface, their
    // plain one-to-one copies are made straight into it.
    void know_texels(TexelsOf texels_of) { own_.texels_of = std::move(texels_of); }
    // Off: SDL draws every op (to compare against).
    void set_own_blits(bool on) { own_blits_ = on; }
    // Off: every frame is drawn whole into the window and presented whole (to compare against).
    void set_enabled(bool on);
    // The window's own surface is the kept frame (SDL's software renderer on a window).
    bool keeps_in_window() const { return keeping_ == Keeping::Window; }

    // Ops drawn by the last show, and the pixels of the regions they were drawn in.
    int last_redrawn() const { return redrawn_; }
    long long last_redrawn_pixels() const { return redrawn_pixels_; }
    // Of those, the ops copied straight into the window's surface.
    int last_own_blits() const { return own_.made; }

private:
    enum class Keeping { Window, Texture, Nowhere };
    bool ready(int width, int height);
    const SurfaceBlits* own_blits(); // for the frame under way, or none
    void draw_whole(const DisplayList& list, const SDL_Rect& output);
    void draw_changes(const DisplayList& list, const SDL_Rect& output);
    void replay_changes(const DisplayList& list); // the regions_ found
    void show_in_window(DisplayList& list, const SDL_Rect& output);
    void show_through_texture(DisplayList& list, const SDL_Rect& output);
    void show_without_keeping(DisplayList& list, const SDL_Rect& output);

    SDL_Renderer* renderer_;
    bool software_; // its blitter's clipping decides how far a changed region reaches
    Keeping keeping_ = Keeping::Nowhere;
    SDL_Texture* target_ = nullptr;
    int width_ = 0, height_ = 0; // of what the kept frame was drawn for
    DisplayList kept_;
    CellsOf cells_of_;
    SurfaceBlits own_;
    ScaledTexels scaled_;
    bool own_blits_ = true;
    bool valid_ = false;
    bool refresh_ = true;
    bool enabled_ = true;
    Damage damage_;
    std::vector<SDL_Rect> regions_;
    int redrawn_ = 0;
    long long redrawn_pixels_ = 0;
};

} // namespace klipso::sdl
