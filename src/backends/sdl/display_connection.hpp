#pragma once
// The window's connection to its display, where the loop can watch it itself (X11): whether the
// display sent anything, without SDL reading the connection. Reading it is most of what an idle
// frame costs (a dozen reads that find nothing), so the loop has SDL read it only when there is
// something to read. On other video drivers nothing is watched.

struct SDL_Window;

namespace klipso::sdl {

class DisplayConnection {
public:
    explicit DisplayConnection(SDL_Window* window);

    bool watched() const { return fd_ >= 0; }
    // Events already read from the connection (by a reply SDL waited for) and not yet taken.
    bool holds_events() const;
    // Waits up to `ms` milliseconds for the display to send something: false when nothing came;
    // true when something did, or a signal cut the wait short.
    bool wait(int ms) const;

private:
    int fd_ = -1;
    void* display_ = nullptr;
};

} // namespace klipso::sdl
