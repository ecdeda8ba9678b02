#pragma once
// Images of the window back end (SDL2_image): a sprite id names a file under assets/
// ("tubers/zenbolt" is assets/tubers/zenbolt.png, or .svg), loaded once and kept as a texture.
// Nine-slice insets come from the slices.json beside the image. A missing or broken image is
// said once, naming the file, and drawn as a neutral placeholder: the game goes on.
//
// Implements: textures by sprite id, PNG and SVG, nine-slice insets in interface units, the
// one-message-per-file rule.

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <cstdint>
#include <tuple>

struct SDL_Renderer;
struct SDL_Texture;

namespace klipso::sdl {

// Border widths of a nine-slice image, in interface (canvas) units.
struct Insets {
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
    bool empty() const { return left <= 0 && top <= 0 && right <= 0 && bottom <= 0; }
};

struct ImageTexture {
    SDL_Texture* texture = nullptr; // nullptr: the file could not be used; draw a placeholder
    int width = 0;                  // pixels of the file
    int height = 0;
    Insets insets;       // canvas units
    float slice_scale = 1.0f; // image pixels per inset unit
    bool opaque = false;      // every pixel has full alpha: drawn without blending when it can be
    bool centre_opaque = false; // the same for the middle of a nine-slice image
    std::filesystem::path file;
};

class ImageCache {
public:
    using Complaint = std::function<void(const std::string&)>;

    ImageCache(SDL_Renderer* renderer, std::filesystem::path assets, Complaint complain);
    ~ImageCache();
    ImageCache(const ImageCache&) = delete;
    ImageCache& operator=(const ImageCache&) = delete;

    const ImageTexture& get(const std::string& sprite_id);
    // The image shrunk to exactly `width` x `height` pixels, to be drawn one texel per pixel:
    // sharper than the GPU's two-texel filter, and far cheaper for a software rasteriser.
    // nullptr when it cannot be made. Copies not drawn for a while are let go.
    SDL_Texture* shrunk(const std::string& sprite_id, int width, int height);
    // Called once a drawn frame.
    void end_frame();
    std::size_t loaded() const { return images_.size(); }
    std::size_t shrunk_copies() const { return shrunk_.size(); }

private:
    struct Shrunk {
        SDL_Texture* texture = nullptr;
        std::uint64_t last_used = 0;
    };
    struct Slices {
        float scale = 1.0f;
        std::map<std::string, Insets, std::less<>> insets; // image pixels, by file name
    };
    ImageTexture load(const std::string& sprite_id);
    const Slices& slices_of(const std::filesystem::path& folder);

    SDL_Renderer* renderer_;
    std::filesystem::path assets_;
    Complaint complain_;
    std::map<std::string, ImageTexture, std::less<>> images_;
    std::map<std::filesystem::path, Slices> slices_;
    std::map<std::tuple<std::string, int, int>, Shrunk> shrunk_;
    std::uint64_t frame_ = 0;
};

} // namespace klipso::sdl
