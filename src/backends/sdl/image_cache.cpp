#include "backends/sdl/image_cache.hpp"

#include "platform/content/content_error.hpp"
#include "platform/content/json_reader.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

namespace klipso::sdl {
namespace fs = std::filesystem;

ImageCache::ImageCache(SDL_Renderer* renderer, fs::path assets, Complaint complain)
    : renderer_(renderer), assets_(std::move(assets)), complain_(std::move(complain)) {}

ImageCache::~ImageCache() {
    for (auto& [id, image] : images_)
        if (image.texture) SDL_DestroyTexture(image.texture);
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
    image.texture = IMG_LoadTexture(renderer_, file.c_str());
    if (!image.texture) {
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
    }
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
