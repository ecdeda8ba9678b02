#pragma once
// The last drawn frame, kept in a texture of the window's size with the list that drew it. A new
// list is drawn into it only where it differs from the kept one, and the whole is then copied to
// the window: an unchanged scene costs one opaque copy. Where the renderer has no render
// targets, every list is drawn whole, straight into the window.
//
// Implements: the kept texture (remade for a new window size, redrawn whole after the renderer
// lost its targets or a texture the kept list shows is let go), drawing only the changed regions.

#include "backends/sdl/display_list.hpp"

namespace klipso::sdl {

class RetainedFrame {
public:
    explicit RetainedFrame(SDL_Renderer* renderer);
    ~RetainedFrame();
    RetainedFrame(const RetainedFrame&) = delete;
    RetainedFrame& operator=(const RetainedFrame&) = delete;

    // Draws `list` into the window, leaving the renderer's target on the window. The list is kept
    // and `list` gets the one kept before (for reuse).
    void show(DisplayList& list);
    // Everything is drawn again next time (the renderer lost what its targets held).
    void invalidate() { valid_ = false; }
    // The kept texture itself is gone too (the renderer lost every texture): a new one is made.
    void drop_texture();
    // `texture` is about to be destroyed: a kept frame showing it must not be trusted.
    void forget(const SDL_Texture* texture);
    // Off: every frame is drawn whole into the window (to compare against).
    void set_enabled(bool on);

    // Ops drawn by the last show, and the pixels of the regions they were drawn in.
    int last_redrawn() const { return redrawn_; }
    long long last_redrawn_pixels() const { return redrawn_pixels_; }

private:
    bool ready(int width, int height);
    void draw_whole(const DisplayList& list, const SDL_Rect& output);

    SDL_Renderer* renderer_;
    SDL_Texture* target_ = nullptr;
    int width_ = 0, height_ = 0;
    DisplayList kept_;
    bool valid_ = false;
    bool enabled_ = true;
    bool software_ = false;
    int redrawn_ = 0;
    long long redrawn_pixels_ = 0;
};

} // namespace klipso::sdl
