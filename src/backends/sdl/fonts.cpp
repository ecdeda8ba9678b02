#include "backends/sdl/fonts.hpp"

#include <SDL2/SDL_ttf.h>
#include <algorithm>

namespace klipso::sdl {

namespace {

TTF_Font* open_font(const std::filesystem::path& file, int size) {
    if (!std::filesystem::exists(file))
        throw AssetError("the font " + file.string() +
                         " is missing (Debian: fonts-dejavu-core, fonts-noto-color-emoji)");
    TTF_Font* font = TTF_OpenFont(file.c_str(), size);
    if (!font) throw AssetError("the font " + file.string() + " cannot be read: " + TTF_GetError());
    return font;
}

} // namespace

FontFiles FontFiles::system() {
    return {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
            "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
            "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"};
}

Fonts::Fonts(FontFiles files) : files_(std::move(files)) {
    if (!TTF_WasInit() && TTF_Init() != 0)
        throw AssetError(std::string("the font library cannot start: ") + TTF_GetError());
    try {
        probe_ = open_font(files_.regular, 16);
        TTF_CloseFont(open_font(files_.bold, 16)); // checked now, opened per size when needed
        emoji_ = open_font(files_.emoji, kEmojiBitmapSize);
    } catch (...) {
        if (probe_) TTF_CloseFont(probe_);
        throw;
    }
}

Fonts::~Fonts() {
    for (auto& [key, font] : sized_)
        TTF_CloseFont(font);
    TTF_CloseFont(emoji_);
    TTF_CloseFont(probe_);
}

TTF_Font* Fonts::text(int pixel_size, bool bold) {
    pixel_size = std::clamp(pixel_size, 1, 1000);
    auto& font = sized_[{pixel_size, bold}];
    if (!font) {
        font = open_font(bold ? files_.bold : files_.regular, pixel_size);
        // The fonts' own hints bend small bold digits out of shape; light hinting keeps them true.
        TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    }
    return font;
}

bool Fonts::text_has_glyph(char32_t cp) const {
    return TTF_GlyphIsProvided32(probe_, cp) != 0;
}

bool Fonts::emoji_has_glyph(char32_t cp) const {
    return TTF_GlyphIsProvided32(emoji_, cp) != 0;
}

} // namespace klipso::sdl
