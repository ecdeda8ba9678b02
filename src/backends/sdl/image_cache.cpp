#include "backends/sdl/image_cache.hpp"

#include "platform/content/content_error.hpp"
#include "platform/content/json_reader.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>

namespace klipso::sdl {
namespace fs = std::filesystem;

namespace {

// Shrunk copies not drawn for this many frames are let go (a resized window leaves old sizes).
constexpr std::uint64_t kKeepShrunkFrames = 300;

// Whether every pixel of `region` (the whole image by default) has full alpha.
bool fully_opaque(SDL_Surface* s, SDL_Rect region = {0, 0, -1, -1}) {
    if (!SDL_ISPIXELFORMAT_ALPHA(s->format->format)) return true;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) return false;
    if (region.w < 0) region = {0, 0, argb->w, argb->h};
    bool opaque = true;
    for (int y = std::max(region.y, 0); y < std::min(region.y + region.h, argb->h) && opaque; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
        for (int x = std::max(region.x, 0); x < std::min(region.x + region.w, argb->w); ++x)
            if ((row[x] >> 24) != 0xff) {
                opaque = false;
                break;
            }
    }
    SDL_FreeSurface(argb);
    return opaque;
}

} // namespace

ImageCache::ImageCache(SDL_Renderer* renderer, fs::path assets, Complaint complain)
    : renderer_(renderer), assets_(std::move(assets)), complain_(std::move(complain)) {}

ImageCache::~ImageCache() {
    for (auto& [key, copy] : shrunk_)
        if (copy.texture) SDL_DestroyTexture(copy.texture);
    for (auto& [id, image] : images_)
        if (image.texture) SDL_DestroyTexture(image.texture);
}

SDL_Texture* ImageCache::shrunk(const std::string& sprite_id, int width, int height) {
    const auto key = std::make_tuple(sprite_id, width, height);
    if (auto it = shrunk_.find(key); it != shrunk_.end()) {
        it->second.last_used = frame_;
        return it->second.texture;
    }
    Shrunk& copy = shrunk_[key];
    copy.last_used = frame_;
    const ImageTexture& image = get(sprite_id);
    if (!image.texture || width <= 0 || height <= 0) return nullptr;
    SDL_Surface* loaded = IMG_Load(image.file.c_str());
    if (!loaded) return nullptr;
    SDL_Surface* source = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!source) return nullptr;
    // Halving steps first, so every source pixel counts in the result (a box filter, nearly).
    while (source->w >= 2 * width && source->h >= 2 * height) {
        SDL_Surface* half = SDL_CreateRGBSurfaceWithFormat(0, source->w / 2, source->h / 2, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!half || SDL_SoftStretchLinear(source, nullptr, half, nullptr) != 0) {
            SDL_FreeSurface(half);
            break;
        }
        SDL_FreeSurface(source);
        source = half;
    }
    SDL_Surface* exact = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (exact && SDL_SoftStretchLinear(source, nullptr, exact, nullptr) == 0) {
        copy.texture = SDL_CreateTextureFromSurface(renderer_, exact);
        if (copy.texture) {
            SDL_SetTextureBlendMode(copy.texture, image.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(copy.texture, SDL_ScaleModeNearest);
        }
    }
    SDL_FreeSurface(exact);
    SDL_FreeSurface(source);
    return copy.texture;
}

void ImageCache::end_frame() {
    if (++frame_ % 60 != 0) return;
    std::erase_if(shrunk_, [this](auto& kv) {
        if (kv.second.last_used + kKeepShrunkFrames >= frame_) return false;
        if (kv.second.texture) SDL_DestroyTexture(kv.second.texture);
        return true;
    });
}

const ImageTexture& ImageCache::get(const std::string& sprite_id) {
    if (auto it = images_.find(sprite_id); it != images_.end()) return it->second;
    return images_.emplace(sprite_id, load(sprite_id)).first->second;
}

ImageTexture ImageCache::load(const std::string& sprite_id) {
    ImageTexture image;
    // Ids come from content; one that climbs out of assets/ is refused like a missing file.
    const fs::path relative = fs::path(sprite_id).lexically_normal();
    if (sprite_id.empty() || relative.is_absolute() || *relative.begin() == "..") {
        complain_("the image \"" + sprite_id + "\" is not a file under assets/");
        return image;
    }
    fs::path file = assets_ / (relative.string() + ".png");
    if (!fs::exists(file) && fs::exists(assets_ / (relative.string() + ".svg")))
        file = assets_ / (relative.string() + ".svg");
    if (!fs::exists(file)) {
        complain_("the image " + file.string() + " is missing; a placeholder is shown");
        return image;
    }
    image.file = file;
    SDL_Surface* pixels = IMG_Load(file.c_str());
    if (pixels) {
        image.opaque = fully_opaque(pixels);
        image.texture = SDL_CreateTextureFromSurface(renderer_, pixels);
    }
    if (!image.texture) {
        SDL_FreeSurface(pixels);
        complain_("the image " + file.string() + " cannot be read (" + IMG_GetError() + "); a placeholder is shown");
        return image;
    }
    SDL_QueryTexture(image.texture, nullptr, nullptr, &image.width, &image.height);
    SDL_SetTextureBlendMode(image.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(image.texture, SDL_ScaleModeLinear);
    const Slices& slices = slices_of(file.parent_path());
    if (auto it = slices.insets.find(file.filename().string()); it != slices.insets.end()) {
        const Insets& px = it->second;
        image.slice_scale = slices.scale;
        image.insets = {px.left / slices.scale, px.top / slices.scale, px.right / slices.scale,
                        px.bottom / slices.scale};
        const auto l = static_cast<int>(px.left), t = static_cast<int>(px.top);
        image.centre_opaque = fully_opaque(pixels, {l, t, image.width - l - static_cast<int>(px.right),
                                                    image.height - t - static_cast<int>(px.bottom)});
    }
    SDL_FreeSurface(pixels);
    return image;
}

// {"scale": 2, "slices": {"button.png": {"left", "top", "right", "bottom"}}}, in image pixels.
const ImageCache::Slices& ImageCache::slices_of(const fs::path& folder) {
    if (auto it = slices_.find(folder); it != slices_.end()) return it->second;
    Slices& slices = slices_[folder];
    const fs::path file = folder / "slices.json";
    if (!fs::exists(file)) return slices;
    try {
        const Json json = read_json_file(file, file.string());
        const JsonField top(json, file.string(), "");
        top.only({"scale", "slices"});
        slices.scale = top.real_or("scale", 1.0f);
        if (!(slices.scale > 0)) top.at("scale").fail("must be greater than 0");
        if (auto all = top.maybe("slices")) {
            for (const auto& [name, value] : all->node().items()) {
                const JsonField f = all->at(name);
                f.only({"left", "top", "right", "bottom"});
                slices.insets[name] = {f.real_or("left", 0), f.real_or("top", 0), f.real_or("right", 0),
                                       f.real_or("bottom", 0)};
            }
        }
    } catch (const ContentError& e) {
        // Sliced images then stretch whole; the game goes on.
        complain_(std::string("nine-slice insets not used: ") + e.what());
        slices = Slices{};
    }
    return slices;
}

} // namespace klipso::sdl
