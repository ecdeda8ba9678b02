#pragma once
// Fonts of the window back end (SDL2_ttf): DejaVu Sans regular and bold at any pixel size, and
// Noto Color Emoji for emoji runs. The emoji font has a single bitmap size (109), so emoji are
// rasterised at that size and scaled to the text around them.
//
// Implements: opening every font at start (a missing or broken font stops the game with its
// file name), text fonts by (pixel size, bold) kept open while texts use them, the emoji font. Each
// file is mapped into memory once and every size opened from there: read from the file, each glyph
// would cost a seek and a read.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>

typedef struct _TTF_Font TTF_Font;

namespace klipso::sdl {

// An asset the window cannot do without (a font); the message names the file.
struct AssetError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct FontFiles {
    std::filesystem::path regular;
    std::filesystem::path bold;
    std::filesystem::path emoji;
    // Where Debian's fonts-dejavu-core and fonts-noto-color-emoji put them.
    static FontFiles system();
};

class Fonts {
public:
    static constexpr int kEmojiBitmapSize = 109;

    // Opens all three; throws AssetError naming the file that cannot be used.
    explicit Fonts(FontFiles files);
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // Sizes no text used for this many drawn frames are closed (a text that shrinks to fit
    // tries a few sizes once), and opened again when next needed.
    static constexpr std::uint64_t kKeepFrames = 600;

    // Open until an end_frame finds it unused for kKeepFrames.
    TTF_Font* text(int pixel_size, bool bold);
    // Called once a drawn frame.
    void end_frame();
    std::size_t open_sizes() const { return sized_.size(); }
    TTF_Font* emoji() const { return emoji_; }
    bool text_has_glyph(char32_t cp) const;
    bool emoji_has_glyph(char32_t cp) const;

private:
    // A font file mapped whole, read-only.
    struct Mapped {
        const void* bytes = nullptr;
        std::size_t size = 0;
    };
    static Mapped map(const std::filesystem::path& file);
    static TTF_Font* open(const Mapped& file, const std::filesystem::path& name, int size);

    FontFiles files_;
    Mapped regular_, bold_, emoji_file_;
    TTF_Font* probe_ = nullptr; // regular, for glyph coverage
    TTF_Font* emoji_ = nullptr;
    struct Sized {
        TTF_Font* font = nullptr;
        std::uint64_t last_used = 0;
    };
    std::map<std::pair<int, bool>, Sized> sized_;
    std::uint64_t frame_ = 0;
};

} // namespace klipso::sdl
