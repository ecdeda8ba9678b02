#pragma once
// SDL2_image, loaded the first time a file is not one the game's own PNG reader takes (SVG art,
// another kind of PNG, a damaged file) or a screenshot is written: linked into the game it would
// load the TIFF, JPEG and WebP libraries under it before the game's first line runs. A browser
// build has it built in and reads every image with it.
// Implements: the image calls the window makes, found once, from any thread.

#include <SDL2/SDL_image.h>
#include <string>

namespace klipso::sdl {

struct ImageLibrary {
    decltype(&::IMG_Load) load = nullptr;
    decltype(&::IMG_SavePNG) save_png = nullptr;

    // Loaded and started on the first call, and kept so until the game ends (started again
    // after a stop, it would start again on whichever thread read with it first); nullptr when
    // it cannot be, and `why` says why.
    static const ImageLibrary* get();
    static const std::string& why();
};

} // namespace klipso::sdl
