/*
 * Maps three font files into memory and opens every TTF_Font from those mappings, so the mappings
 * must outlive the fonts. The constructor proves each file usable, then text() opens sizes on
 * demand and stamps them with the current frame number. end_frame() advances that number and
 * closes sizes left unused too long.
 */
#include "backends/sdl/fonts.hpp"

#include <SDL2/SDL_rwops.h>
#include <SDL2/SDL_ttf.h>
#include <algorithm>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace klipso::sdl {

FontFiles FontFiles::system() {
    return {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
            "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
            "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"};
}

Fonts::Mapped Fonts::map(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw AssetError("the font " + file.string() +
                         " is missing (Debian: fonts-dejavu-core, fonts-noto-color-emoji)");
    struct stat st {};
    void* bytes = MAP_FAILED;
    // A directory can also be opened read-only and an empty file cannot be mapped, so both leave
    // `bytes` at MAP_FAILED and share the error below.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
        bytes =
            ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (bytes == MAP_FAILED) throw AssetError("the font " + file.string() + " cannot be read");
    return {bytes, static_cast<std::size_t>(st.st_size)};
}

TTF_Font* Fonts::open(const Mapped& file, const std::filesystem::path& name, int size) {
    SDL_RWops* bytes = SDL_RWFromConstMem(file.bytes, static_cast<int>(file.size));
    // The 1 hands the stream to SDL_ttf, which closes it with the font; the mapped bytes stay
    // ours.
    TTF_Font* font = bytes ? TTF_OpenFontRW(bytes, 1, size) : nullptr;
    if (!font) throw AssetError("the font " + name.string() + " cannot be read: " + TTF_GetError());
    return font;
}

Fonts::Fonts(FontFiles files) : files_(std::move(files)) {
    if (!TTF_WasInit() && TTF_Init() != 0)
        throw AssetError(std::string("the font library cannot start: ") + TTF_GetError());
    // A constructor that throws never gets its destructor run, so what was already opened and
    // mapped is released here by hand.
    try {
        regular_ = map(files_.regular);
        bold_ = map(files_.bold);
        emoji_file_ = map(files_.emoji);
        probe_ = open(regular_, files_.regular, 16);
        TTF_CloseFont(open(bold_, files_.bold, 16)); // checked now, opened per size when needed
        emoji_ = open(emoji_file_, files_.emoji, kEmojiBitmapSize);
    } catch (...) {
        if (probe_) TTF_CloseFont(probe_);
        for (const Mapped& m : {regular_, bold_, emoji_file_})
            if (m.bytes) ::munmap(const_cast<void*>(m.bytes), m.size);
        throw;
    }
}

Fonts::~Fonts() {
    // Fonts close before their files are unmapped, since FreeType still reads from those bytes.
    for (auto& [key, sized] : sized_)
        TTF_CloseFont(sized.font);
    TTF_CloseFont(emoji_);
    TTF_CloseFont(probe_);
    for (const Mapped& m : {regular_, bold_, emoji_file_})
        ::munmap(const_cast<void*>(m.bytes), m.size);
}

TTF_Font* Fonts::text(int pixel_size, bool bold) {
    // Clamped before the lookup, so 0 and 1 share one entry.
    pixel_size = std::clamp(pixel_size, 1, 1000);
    // A first request inserts an entry with a null font, which is what tells it to open below.
    Sized& sized = sized_[{pixel_size, bold}];
    sized.last_used = frame_;
    if (!sized.font) {
        sized.font = bold ? open(bold_, files_.bold, pixel_size)
                          : open(regular_, files_.regular, pixel_size);
        // The fonts' own hints bend small bold digits out of shape; light hinting keeps them true.
        TTF_SetFontHinting(sized.font, TTF_HINTING_LIGHT);
    }
    return sized.font;
}

// Each open size holds its face and the glyphs it rendered: tens of kB, and a start measures
// texts at dozens of sizes it never draws at again.
void Fonts::end_frame() {
    // Sweeps run every 60 frames: a size last used at frame 10 survives frame 600 (610 >= 600) and
    // closes at 660.
    if (++frame_ % 60 != 0) return;
    std::erase_if(sized_, [this](auto& kv) {
        if (kv.second.last_used + kKeepFrames >= frame_) return false;
        TTF_CloseFont(kv.second.font);
        return true;
    });
}

bool Fonts::text_has_glyph(char32_t cp) const {
    return TTF_GlyphIsProvided32(probe_, cp) != 0;
}

bool Fonts::emoji_has_glyph(char32_t cp) const {
    return TTF_GlyphIsProvided32(emoji_, cp) != 0;
}

} // namespace klipso::sdl
