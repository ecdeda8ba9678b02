#pragma once
// PNG files of the kind the game's art is (8-bit RGB or RGBA, not interlaced, no palette or
// transparent colour) read straight into ARGB pixels. libdeflate inflates the picture several
// times faster than zlib, which SDL2_image reads PNG files with: a flat 1080x1920 background
// decodes in a fifth of the time. Any other file, or one this reader finds anything wrong
// with, is left to SDL2_image, which reads it as before (and says what is wrong with it).
//
// Implements: the chunks (each checked against its CRC), inflating (checked against its
// Adler-32), the five row filters, RGB(A) to ARGB.

#include <filesystem>

struct SDL_Surface;

namespace klipso::sdl {

// The ARGB8888 pixels of `file` (the caller owns them); nullptr when the file is not one this
// reader takes (or cannot be read).
SDL_Surface* read_png(const std::filesystem::path& file);

} // namespace klipso::sdl
