#include "backends/sdl/retained_frame.hpp"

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

} // namespace

RetainedFrame::RetainedFrame(SDL_Renderer* renderer) : renderer_(renderer) {
    SDL_RendererInfo info;
    software_ =
        SDL_GetRendererInfo(renderer, &info) == 0 && std::string_view(info.name) == "software";
    enabled_ = SDL_RenderTargetSupported(renderer);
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
    if (valid_ && kept_.uses(texture)) valid_ = false;
}

void RetainedFrame::set_enabled(bool on) {
    enabled_ = on && SDL_RenderTargetSupported(renderer_);
    valid_ = false;
}

bool RetainedFrame::ready(int width, int height) {
    if (target_ && width == width_ && height == height_) return true;
    if (target_) SDL_DestroyTexture(target_);
    valid_ = false;
    target_ = SDL_CreateTexture(renderer_, kept_format(renderer_), SDL_TEXTUREACCESS_TARGET, width,
                                height);
    if (!target_) return false;
    width_ = width;
    height_ = height;
    // Copied to the window pixel for pixel.
    SDL_SetTextureBlendMode(target_, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(target_, SDL_ScaleModeNearest);
    return true;
}

void RetainedFrame::draw_whole(const DisplayList& list, const SDL_Rect& output) {
    redrawn_ = list.replay(renderer_, output);
    redrawn_pixels_ = static_cast<long long>(output.w) * output.h;
}

void RetainedFrame::show(DisplayList& list) {
    SDL_SetRenderTarget(renderer_, nullptr);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    const SDL_Rect output{0, 0, w, h};
    redrawn_ = 0;
    redrawn_pixels_ = 0;
    list.find_covered();
    if (!enabled_ || !ready(w, h) || SDL_SetRenderTarget(renderer_, target_) != 0) {
        // No kept frame: the window gets every op.
        SDL_SetRenderTarget(renderer_, nullptr);
        draw_whole(list, output);
        SDL_RenderSetClipRect(renderer_, nullptr);
        valid_ = false;
        std::swap(kept_, list);
        return;
    }
    if (!valid_) {
        draw_whole(list, output);
    } else {
        for (const SDL_Rect& r : changed_regions(kept_, list, output, software_)) {
            redrawn_ += list.replay(renderer_, r);
            redrawn_pixels_ += static_cast<long long>(r.w) * r.h;
        }
    }
    valid_ = true;
    std::swap(kept_, list);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderCopy(renderer_, target_, nullptr, nullptr);
}

} // namespace klipso::sdl
