/*
 * Turns a test's clicks, typed text and key presses into SDL events and hands them straight to the
 * front end through send, not through SDL's queue; a click by path needs the object drawn in an
 * earlier frame, because centre_of searches the painter's last targets and throws when it is
 * missing.
 */
#include "backends/sdl/window_game.hpp"

#include <stdexcept>

namespace klipso::test {

Vec2 WindowGame::centre_of(std::string_view path) {
    SceneObject& o = play_.object(path);
    for (const auto& t : front_->painter().targets())
        if (t.object == &o)
            return t.to_pixels.apply(
                {(t.box.x_min + t.box.x_max) / 2, (t.box.y_min + t.box.y_max) / 2});
    throw std::runtime_error(std::string(path) + " was not drawn as something to click");
}

void WindowGame::click(Vec2 p) {
    // The window and the drawable are the same size here (no high-DPI screen).
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<Sint32>(p.x);
    e.button.y = static_cast<Sint32>(p.y);
    send(e);
    // The release reuses the event, so it carries the press's button and position.
    e.type = SDL_MOUSEBUTTONUP;
    send(e);
}

void WindowGame::type(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // The event's text buffer has a fixed size: longer text is cut, so send it in several calls.
    SDL_strlcpy(e.text.text, utf8, sizeof(e.text.text));
    send(e);
}

void WindowGame::key(SDL_Keycode key, Uint16 mod) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    send(e);
}

} // namespace klipso::test
