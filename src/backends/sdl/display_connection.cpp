// DisplayConnection: the X11 connection SDL opened, watched with poll(2).
#include "backends/sdl/display_connection.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11) && !defined(__EMSCRIPTEN__)
#include <poll.h>
#define KLIPSO_WATCHES_X11 1
#endif

namespace klipso::sdl {

DisplayConnection::DisplayConnection(SDL_Window* window) {
#ifdef KLIPSO_WATCHES_X11
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    display_ = info.info.x11.display;
    fd_ = ConnectionNumber(info.info.x11.display); // Xlib's macros read the display: no linking
#else
    (void)window;
#endif
}

bool DisplayConnection::holds_events() const {
#ifdef KLIPSO_WATCHES_X11
    return display_ && QLength(static_cast<Display*>(display_)) > 0;
#else
    return display_ != nullptr; // never set: nothing is watched
#endif
}

bool DisplayConnection::wait(int ms) const {
#ifdef KLIPSO_WATCHES_X11
    pollfd watch{.fd = fd_, .events = POLLIN, .revents = 0};
    return ::poll(&watch, 1, ms) != 0; // -1: a signal (or a closed connection, which SDL reports)
#else
    (void)ms;
    return true;
#endif
}

} // namespace klipso::sdl
