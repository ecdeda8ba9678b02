#include "backends/sdl/window.hpp"

#include "backends/sdl/image_decoder.hpp"
#include "backends/sdl/image_library.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <cstdlib>
#include <filesystem>
#include <memory>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace klipso::sdl {

namespace {

bool set(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// SDL falls back to an invisible offscreen window when there is no display; a player would see
// nothing, so only an explicit SDL_VIDEODRIVER gets one.
void check_display() {
#ifdef __EMSCRIPTEN__
    return; // a page always has its canvas
#endif
    if (set("SDL_VIDEODRIVER")) return;
    if (!set("DISPLAY") && !set("WAYLAND_DISPLAY")) throw NoDisplay("no display found");
}

// Without a session bus libdbus, which SDL loads for input methods and the screen saver, forks
// dbus-launch to start one. The game starts no program it was not asked to, so while SDL starts
// the bus is switched off; programs the game opens on purpose later get the environment as it
// was.
class NoBusAutolaunch {
public:
    NoBusAutolaunch() {
        if (set("DBUS_SESSION_BUS_ADDRESS")) return;
        std::error_code ec;
        if (set("XDG_RUNTIME_DIR") &&
            std::filesystem::exists(std::filesystem::path(std::getenv("XDG_RUNTIME_DIR")) / "bus",
                                    ec))
            return; // libdbus finds the user bus there without launching anything
        active_ = ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1) == 0;
    }
    ~NoBusAutolaunch() {
        if (active_) ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    NoBusAutolaunch(const NoBusAutolaunch&) = delete;
    NoBusAutolaunch& operator=(const NoBusAutolaunch&) = delete;

private:
    bool active_ = false;
};

} // namespace

bool show_start_error(const std::string& text) {
    try {
        check_display();
    } catch (const NoDisplay&) {
        return false;
    }
    const NoBusAutolaunch no_bus;
    // With video started, the box is drawn by the display's own driver; before it, SDL would
    // try other programs (zenity) to show one.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1"); // a signal ends a game that failed to start
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    const bool shown = SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Klipso Clicker",
                                                text.c_str(), nullptr) == 0;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return shown;
}

namespace {

void start_sdl() {
    check_display();
    const NoBusAutolaunch no_bus;
    SDL_SetHint(SDL_HINT_APP_NAME, "Klipso Clicker");
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // The first click on an unfocused window is a tap too, not only a focus change.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw NoDisplay(std::string("no display found (") + SDL_GetError() + ")");
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!set("SDL_VIDEODRIVER") && (driver == "offscreen" || driver == "dummy")) {
        SDL_Quit();
        throw NoDisplay("no display found");
    }
    if (TTF_Init() != 0) {
        const std::string why = TTF_GetError();
        SDL_Quit();
        throw WindowError("the font library cannot start: " + why);
    }
}

void stop_sdl() {
    TTF_Quit(); // the image library, once loaded, stays started until the game ends
    SDL_Quit();
}

#ifndef __EMSCRIPTEN__
// A machine whose kernel offers no graphics device can only rasterise OpenGL in software.
bool has_graphics_device() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
        if (entry.path().filename().string().starts_with("renderD")) return true;
    return std::filesystem::exists("/dev/nvidiactl", ec);
}

void use_software_renderer() {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
}
#endif

} // namespace

void keep_large_buffers_mapped() {
#ifdef __GLIBC__
    // Decoded art and its copies come and go by the megabyte. Left to itself glibc raises its
    // mapping threshold past the largest buffer freed, so later ones grow a heap that never
    // shrinks (53 MB after half a minute of tapping instead of 40): buffers past 128 kB keep
    // mappings of their own, which go back to the system when freed.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

void return_freed_pages() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

VideoSystem::VideoSystem() {
    start_sdl();
}

VideoSystem::~VideoSystem() {
    stop_sdl();
}

Window::Window(const WindowOptions& o) {
    try {
        // OpenGL that is only a software rasteriser (a machine without a graphics driver) costs
        // several times the CPU and memory of SDL's own software renderer: use that one instead.
        // Without a graphics device that is known before any OpenGL library is loaded, which
        // keeps its 65 MB of code out of the game's memory.
#ifdef __EMSCRIPTEN__
        // In a page SDL's software renderer shows nothing; WebGL draws, through the GPU or not.
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
        open(o);
#else
        const bool choose = !set("SDL_RENDER_DRIVER");
        if (choose && !has_graphics_device()) use_software_renderer();
        open(o);
        if (choose && gl_rasterises_in_software()) {
            close();
            use_software_renderer();
            open(o);
        }
#endif
    } catch (...) {
        close();
        throw;
    }
    if (!o.hidden) SDL_ShowWindow(window_);
    vsync_ = o.vsync;
}

// Made hidden: it shows once its renderer is settled.
void Window::open(const WindowOptions& o) {
    const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               o.width, o.height, flags);
    if (!window_) throw WindowError(std::string("the window cannot be opened: ") + SDL_GetError());
    SDL_SetWindowMinimumSize(window_, 135, 240);
    const Uint32 vsync = o.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    // The first driver that works, a hardware one where there is one (SDL_RENDER_DRIVER picks).
    renderer_ = SDL_CreateRenderer(window_, -1, vsync);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) throw WindowError(std::string("no renderer for the window: ") + SDL_GetError());
}

void Window::close() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    renderer_ = nullptr;
    window_ = nullptr;
}

bool Window::gl_rasterises_in_software() const {
    const std::string name = renderer_name();
    if (name != "opengl" && name != "opengles2") return false;
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int kGlRenderer = 0x1F01;
    const auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* text = get ? get(kGlRenderer) : nullptr;
    if (!text) return false;
    const std::string gl = reinterpret_cast<const char*>(text);
    for (const char* software : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
        if (gl.find(software) != std::string::npos) return true;
    return false;
}

Window::~Window() {
    close();
}

std::string Window::renderer_name() const {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(renderer_, &info) == 0 ? info.name : "unknown";
}

int Window::pixel_width() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
}

int Window::pixel_height() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
}

Vec2 Window::pixels_per_point() const {
    int ww = 0, wh = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &pw, &ph);
    if (ww <= 0 || wh <= 0) return {1.0f, 1.0f};
    return {static_cast<float>(pw) / static_cast<float>(ww),
            static_cast<float>(ph) / static_cast<float>(wh)};
}

int Window::refresh_rate() const {
    SDL_DisplayMode mode;
    if (SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0)
        return mode.refresh_rate;
    return 60;
}

void Window::set_vsync(bool on) {
    if (on == vsync_) return;
    vsync_ = on;
    SDL_RenderSetVSync(renderer_, on ? 1 : 0);
}

void Window::resize(int width, int height) {
    SDL_SetWindowSize(window_, width, height);
}

void Window::toggle_fullscreen() {
    SDL_SetWindowFullscreen(window_, fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

bool Window::fullscreen() const {
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void Window::present() {
    if (watch_) watch_({});
    SDL_RenderPresent(renderer_);
}

void Window::present(const std::vector<SDL_Rect>& rects) {
    if (rects.empty()) return;
    SDL_RenderFlush(renderer_); // the drawing reaches the surface first
    if (watch_) watch_(rects);
    SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
}

std::string Window::save_png(const std::filesystem::path& file) const {
    const int w = pixel_width(), h = pixel_height();
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> shot(
        SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888), &SDL_FreeSurface);
    if (!shot) return std::string("no memory for a screenshot: ") + SDL_GetError();
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels,
                             shot->pitch) != 0)
        return std::string("the frame cannot be read: ") + SDL_GetError();
    const ImageLibrary* images = ImageLibrary::get();
    if (!images) return "cannot write " + file.string() + ": " + ImageLibrary::why();
    if (images->save_png(shot.get(), file.c_str()) != 0)
        return "cannot write " + file.string() + ": " + SDL_GetError();
    return {};
}

std::string Window::set_icon(const std::filesystem::path& png, SDL_Surface* decoded) {
    SDL_Surface* icon = decoded ? decoded : decode_image(png);
    if (!icon) return "the icon " + png.string() + " cannot be read: " + SDL_GetError();
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
    return {};
}

} // namespace klipso::sdl
