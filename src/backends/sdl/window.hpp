#pragma once
// The window and its renderer (SDL video, SDL2_image and SDL2_ttf are started before it): a
// hardware renderer when there is one (SDL's software renderer otherwise, and also where OpenGL
// is itself only a software rasteriser), drawn at the drawable size so a high-DPI screen gets
// every pixel, vsync on request, screenshots of the frame being drawn. SDL_RENDER_DRIVER, when
// set, chooses the renderer.

#include "platform/geometry.hpp"

#include <SDL2/SDL_rect.h>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;

namespace klipso::sdl {

// There is no screen to open a window on (no X11 or Wayland display).
struct NoDisplay : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// The window or its renderer could not be made.
struct WindowError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct WindowOptions {
    std::string title = "Klipso Clicker";
    int width = 540; // window coordinates
    int height = 960;
    bool vsync = true;
    bool hidden = false; // tests draw without showing anything
};

// Large pixel buffers go back to the system when freed: called before the first is made.
void keep_large_buffers_mapped();
// The whole pages that freed blocks leave between live ones go back to the system (glibc keeps
// them otherwise): some tens of microseconds.
void return_freed_pages();

// SDL's video and events, SDL2_image and SDL2_ttf, for as long as it lives. Its start changes
// the environment for a moment (D-Bus autolaunch off), so it comes before any thread of ours
// that reads the environment or SDL's hints (decoding threads read neither), and best before any
// thread at all (stdio then locks every character SDL's input method reads).
// Throws NoDisplay or WindowError.
class VideoSystem {
public:
    VideoSystem();
    ~VideoSystem();
    VideoSystem(const VideoSystem&) = delete;
    VideoSystem& operator=(const VideoSystem&) = delete;
};

// A message box for an error that stops the game before its window opens (a player who started
// it from a menu sees no terminal). Waits until it is closed; false when there is no display.
bool show_start_error(const std::string& text);

// Needs a VideoSystem alive for as long as it is.
class Window {
public:
    explicit Window(const WindowOptions& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* handle() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }
    std::string renderer_name() const;
    // The drawable size in pixels (larger than the window's size on a high-DPI screen).
    int pixel_width() const;
    int pixel_height() const;
    Vec2 pixels_per_point() const;
    int refresh_rate() const; // of the display it is on; 60 when unknown
    void set_vsync(bool on);
    void resize(int width, int height);
    // Full screen on the desktop's own mode (no mode switch), or back to the window as it was.
    void toggle_fullscreen();
    bool fullscreen() const;
    // Shows what was drawn: the whole back buffer, or only `rects` of the window's own surface
    // (where SDL's software renderer draws into it).
    void present();
    void present(const std::vector<SDL_Rect>& rects);
    // `watch` hears of every present just before it happens, with its rects (none: the whole).
    using PresentWatch = std::function<void(const std::vector<SDL_Rect>& rects)>;
    void watch_presents(PresentWatch watch) { watch_ = std::move(watch); }
    // Saves what has been drawn since the last present as PNG; an error text, empty on success.
    std::string save_png(const std::filesystem::path& file) const;
    // The window's icon, from `decoded` (the window takes it) or else from the file; an error
    // text naming the file, empty on success.
    std::string set_icon(const std::filesystem::path& png, SDL_Surface* decoded = nullptr);

private:
    void open(const WindowOptions& options);
    void close();
    bool gl_rasterises_in_software() const;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool vsync_ = false;
    PresentWatch watch_;
};

} // namespace klipso::sdl
