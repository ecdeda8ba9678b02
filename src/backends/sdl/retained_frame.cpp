#include "backends/sdl/retained_frame.hpp"

#include <limits>
#include <string_view>
#include <utility>

namespace klipso::sdl {

namespace {

// The window's own pixel format where the renderer takes it, so the last copy needs no
// conversion; else the format every renderer has.
Uint32 kept_format(SDL_Renderer* renderer) {
    SDL_Window* window = SDL_RenderGetWindow(renderer);
    const Uint32 own = window ? SDL_GetWindowPixelFormat(window) : Uint32{SDL_PIXELFORMAT_UNKNOWN};
    SDL_RendererInfo info;
    if (own != SDL_PIXELFORMAT_UNKNOWN && SDL_GetRendererInfo(renderer, &info) == 0)
        for (Uint32 i = 0; i < info.num_texture_formats; ++i)
            if (info.texture_formats[i] == own) return own;
    return SDL_PIXELFORMAT_ARGB8888;
}

// The rect around both, as SDL works it out (an empty one adds nothing).
SDL_Rect around(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect both;
    SDL_UnionRect(&a, &b, &both);
    return both;
}

} // namespace

// Each rect keeps the join with a rect after it that wastes the least (the first of a tie), so a
// join looks again only at the rects it touched instead of at every pair: a drift step of the
// background changes some forty rects.
std::vector<SDL_Rect> joined_for_present(std::vector<SDL_Rect> rects) {
    long long budget = 8192; // pixels copied for nothing, a few requests' worth
    const std::size_t n = rects.size();
    const auto area = [](const SDL_Rect& r) { return static_cast<long long>(r.w) * r.h; };
    std::vector<long long> changed(n); // of each rect (the regions never overlap)
    for (std::size_t i = 0; i < n; ++i)
        changed[i] = area(rects[i]);
    std::vector<bool> joined(n, false); // into a rect before it
    std::vector<long long> least(n);
    std::vector<std::size_t> with(n); // n: no rect after it is left
    const auto waste = [&](std::size_t a, std::size_t b) {
        return area(around(rects[a], rects[b])) - changed[a] - changed[b];
    };
    const auto best_join = [&](std::size_t a) {
        least[a] = std::numeric_limits<long long>::max();
        with[a] = n;
        for (std::size_t b = a + 1; b < n; ++b) {
            if (joined[b]) continue;
            if (const long long w = waste(a, b); w < least[a]) least[a] = w, with[a] = b;
        }
    };
    for (std::size_t a = 0; a < n; ++a)
        best_join(a);
    for (std::size_t left = n; left > 1; --left) {
        std::size_t a = n;
        for (std::size_t i = 0; i < n; ++i)
            if (!joined[i] && with[i] < n && (a == n || least[i] < least[a])) a = i;
        if (a == n || least[a] > budget) break;
        const std::size_t b = with[a];
        budget -= least[a];
        rects[a] = around(rects[a], rects[b]);
        changed[a] += changed[b];
        joined[b] = true;
        best_join(a);
        // Only the joins with a (grown) and with b (gone) changed: a rect that took either, or
        // now wastes no more with a than with the one it took, looks again.
        for (std::size_t c = 0; c < b; ++c)
            if (!joined[c] && c != a &&
                (with[c] == a || with[c] == b || (c < a && waste(c, a) <= least[c])))
                best_join(c);
    }
    std::vector<SDL_Rect> kept;
    for (std::size_t i = 0; i < n; ++i)
        if (!joined[i]) kept.push_back(rects[i]);
    return kept;
}

RetainedFrame::RetainedFrame(SDL_Renderer* renderer)
    : renderer_(renderer), software_(is_software(renderer)) {
    own_.scaled = &scaled_;
    // SDL's software renderer on a window draws straight into the window's surface, which SDL
    // leaves as it is between presents.
    if (software_ && SDL_RenderGetWindow(renderer))
        keeping_ = Keeping::Window;
    else if (SDL_RenderTargetSupported(renderer))
        keeping_ = Keeping::Texture;
}

RetainedFrame::~RetainedFrame() {
    if (target_) SDL_DestroyTexture(target_);
}

void RetainedFrame::drop_texture() {
    if (target_) SDL_DestroyTexture(target_);
    target_ = nullptr;
    valid_ = false;
}

void RetainedFrame::forget(const SDL_Texture* texture) {
    scaled_.forget(texture);
    if (valid_ && kept_.uses(texture)) valid_ = false;
}

void RetainedFrame::set_enabled(bool on) {
    enabled_ = on;
    valid_ = false;
}

bool RetainedFrame::ready(int width, int height) {
    int w = 0, h = 0;
    if (target_ && SDL_QueryTexture(target_, nullptr, nullptr, &w, &h) == 0 && w == width &&
        h == height)
        return true;
    if (target_) SDL_DestroyTexture(target_);
    valid_ = false;
    target_ = SDL_CreateTexture(renderer_, kept_format(renderer_), SDL_TEXTUREACCESS_TARGET, width,
                                height);
    if (!target_) return false;
    // Copied to the window pixel for pixel.
    SDL_SetTextureBlendMode(target_, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(target_, SDL_ScaleModeNearest);
    return true;
}

// Only where the frame is drawn into the window's own surface, whose pixels the copies reach.
const SurfaceBlits* RetainedFrame::own_blits() {
    if (keeping_ != Keeping::Window || !own_blits_ || !own_.texels_of) return nullptr;
    own_.target = window_target(renderer_);
    own_.forget_seen(); // textures may have come and gone since the last show
    return own_.target ? &own_ : nullptr;
}

void RetainedFrame::draw_whole(const DisplayList& list, const SDL_Rect& output) {
    redrawn_ = list.replay(renderer_, output, own_blits());
    redrawn_pixels_ = static_cast<long long>(output.w) * output.h;
}

// Fills regions_ with where `list` differs from the kept list, and draws it there.
void RetainedFrame::draw_changes(const DisplayList& list, const SDL_Rect& output) {
    regions_ = changed_regions(kept_, list, output, software_, cells_of_);
    replay_changes(list);
}

void RetainedFrame::replay_changes(const DisplayList& list) {
    const SurfaceBlits* own = regions_.empty() ? nullptr : own_blits();
    for (const SDL_Rect& r : regions_) {
        redrawn_ += list.replay(renderer_, r, own);
        redrawn_pixels_ += static_cast<long long>(r.w) * r.h;
    }
}

const Damage& RetainedFrame::show(DisplayList& list) {
    SDL_SetRenderTarget(renderer_, nullptr);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    const SDL_Rect output{0, 0, w, h};
    redrawn_ = 0;
    redrawn_pixels_ = 0;
    own_.made = 0;
    damage_.whole = false;
    damage_.rects.clear();
    if (w != width_ || h != height_) valid_ = false;
    if (!enabled_) {
        draw_whole(list, output);
        damage_.whole = true;
        valid_ = false;
    } else if (keeping_ == Keeping::Window) {
        show_in_window(list, output);
    } else if (keeping_ == Keeping::Texture) {
        show_through_texture(list, output);
    } else {
        show_without_keeping(list, output);
    }
    width_ = w;
    height_ = h;
    refresh_ = false;
    scaled_.end_frame();
    std::swap(kept_, list);
    SDL_RenderSetClipRect(renderer_, nullptr);
    return damage_;
}

bool RetainedFrame::keep() {
    if (!enabled_ || !valid_ || refresh_ || (keeping_ == Keeping::Texture && !target_))
        return false;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    if (w != width_ || h != height_) return false;
    redrawn_ = 0;
    redrawn_pixels_ = 0;
    own_.made = 0;
    damage_.whole = false;
    damage_.rects.clear();
    return true;
}

// The window's surface holds the last frame: only the changed regions are drawn and copied on.
void RetainedFrame::show_in_window(DisplayList& list, const SDL_Rect& output) {
    if (!valid_) {
        draw_whole(list, output);
        damage_.whole = true;
    } else {
        draw_changes(list, output);
        damage_.rects = joined_for_present(regions_);
        damage_.whole = refresh_;
    }
    valid_ = true;
}

// The kept texture is drawn where it changed, then copied to the window whole: the window's back
// buffer holds nothing worth keeping after a present.
void RetainedFrame::show_through_texture(DisplayList& list, const SDL_Rect& output) {
    // Binding the kept texture can cost a round trip to the GPU (WebGL checks the framebuffer
    // every time, the idle page's biggest cost): a frame that changed nothing leaves it alone.
    const bool kept = valid_ && target_ && output.w == width_ && output.h == height_;
    if (kept) {
        regions_ = changed_regions(kept_, list, output, software_, cells_of_);
        if (regions_.empty() && !refresh_) return;
    }
    if (!ready(output.w, output.h) || SDL_SetRenderTarget(renderer_, target_) != 0) {
        SDL_SetRenderTarget(renderer_, nullptr);
        draw_whole(list, output);
        damage_.whole = true;
        valid_ = false;
        return;
    }
    if (kept)
        replay_changes(list);
    else
        draw_whole(list, output);
    valid_ = true;
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderCopy(renderer_, target_, nullptr, nullptr);
    damage_.whole = true;
}

// Nothing keeps the frame: a frame that changed is drawn whole, one that did not is not drawn.
void RetainedFrame::show_without_keeping(DisplayList& list, const SDL_Rect& output) {
    const bool changed =
        !valid_ || refresh_ || !changed_regions(kept_, list, output, software_, cells_of_).empty();
    if (changed) {
        draw_whole(list, output);
        damage_.whole = true;
    }
    valid_ = true;
}

} // namespace klipso::sdl
