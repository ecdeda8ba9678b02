/*
 * Finds the SDL2_image functions the window uses and starts the library's PNG support, with both
 * entry points going through the same loaded_once. A browser build takes the functions' addresses
 * directly; elsewhere they are looked up by name in the shared library.
 */
#include "backends/sdl/image_library.hpp"

#include "platform/compat/loaded_once.hpp"

#ifndef __EMSCRIPTEN__
#include "platform/compat/shared_library.hpp"
#endif

namespace klipso::sdl {

namespace {

#ifdef __EMSCRIPTEN__
#define KLIPSO_IMAGE_CALL(field, name) l.calls.field = &::name;
#else
// The symbol looked up is spelled from the same token that the browser build takes the address of,
// so the two builds cannot drift apart.
#define KLIPSO_IMAGE_CALL(field, name) library.find(#name, l.calls.field);
#endif

Loaded<ImageLibrary> load_library() {
    Loaded<ImageLibrary> l;
#ifndef __EMSCRIPTEN__
    SharedLibrary library({"libSDL2_image-2.0.so.0"}, "the image library SDL2_image",
                          "libsdl2-image-2.0-0");
#endif
    // Called only while l.why is empty. Its result is a set of flags, hence the test of the PNG
    // bit alone.
    decltype(&::IMG_Init) init = nullptr;
#ifdef __EMSCRIPTEN__
    init = &::IMG_Init;
#else
    library.find("IMG_Init", init);
#endif
    KLIPSO_IMAGE_CALL(load, IMG_Load)
    KLIPSO_IMAGE_CALL(save_png, IMG_SavePNG)
#ifndef __EMSCRIPTEN__
    l.why = library.why();
#endif
    // Started here, once, before any thread reads with it (starting it is not thread-safe).
    if (l.why.empty() && (init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0)
        l.why = std::string("the image library cannot read PNG files: ") + SDL_GetError();
    return l;
}

#undef KLIPSO_IMAGE_CALL

} // namespace

const ImageLibrary* ImageLibrary::get() {
    return loaded_once<ImageLibrary, load_library>().usable();
}

const std::string& ImageLibrary::why() {
    return loaded_once<ImageLibrary, load_library>().why;
}

} // namespace klipso::sdl
