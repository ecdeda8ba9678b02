#pragma once
// Pointer and keyboard of the window back end. The pointer goes to what the last frame drew:
// the topmost button, input field or draggable slider under it (in reverse draw order; any
// button, even one that cannot be pressed now, covers what lies below it). A button is pressed
// when the pointer goes down and up on it without dragging; a drag that starts in a scroll
// view scrolls it instead. Space taps the Tuber as a click on its middle would. While no input
// field has the keyboard, the keys the scene binds (1 to 4, Escape, M) go to the scene, and F11
// switches the window to full screen and back.
//
// Implements: clicks and touches (SDL turns touches into mouse events), slider dragging, wheel
// and drag scrolling, focus and text input of input fields (typed UTF-8, Backspace, Delete,
// Left, Right, Home, End, Enter, Escape, Ctrl+V), the caret's blink.

#include "backends/sdl/scene_painter.hpp"

#include <SDL2/SDL.h>
#include <functional>
#include <string_view>

namespace klipso::sdl {

class InputRouter {
public:
    static constexpr float kDragThreshold = 8.0f; // pixels before a press becomes a scroll
    static constexpr float kWheelStep = 60.0f;    // canvas units a wheel notch scrolls

    // What the keyboard reaches beyond the pointer's targets: the scene its keys go to (nullptr
    // while none is loaded) and the window's full screen.
    struct KeyTargets {
        std::function<Scene*()> scene;
        std::function<void()> toggle_fullscreen;
    };

    explicit InputRouter(ScenePainter& painter, KeyTargets keys = {})
        : painter_(painter), keys_(std::move(keys)) {}
    // The scene's name of a key ("1", "Escape", "M"), empty for keys that name nothing there.
    static std::string_view scene_key_name(SDL_Keycode key);

    // `pixels_per_point`: drawable pixels per window coordinate (2 on a high-DPI screen).
    void handle(const SDL_Event& event, Vec2 pixels_per_point);
    // A new scene: nothing of the old one may be touched again.
    void scene_changed();
    // Lets go of objects the last paint of `scene` did not draw (hidden, destroyed).
    void after_paint(const Scene& scene);

    const InputField* focused() const;
    bool caret_visible() const;
    // Presses the drawn button bound to "Clicked" if a click on its middle would reach it.
    bool tap_tuber();

private:
    const HitTarget* receiver_at(Vec2 pixel) const;
    SceneObject* scroll_view_at(Vec2 pixel, const HitTarget* receiver) const;
    const HitTarget* drawn(const SceneObject* object) const;
    void pointer_down(Vec2 p);
    void pointer_moved(Vec2 p);
    void pointer_up(Vec2 p);
    void wheel(Vec2 p, float notches);
    void key(const SDL_KeyboardEvent& key);
    void unfocused_key(const SDL_KeyboardEvent& key);
    void drag_slider(Vec2 p);
    void focus(SceneObject* object);
    void restart_blink() { blink_from_ = SDL_GetTicks64(); }

    ScenePainter& painter_;
    KeyTargets keys_;
    SceneObject* pressed_ = nullptr;  // button under a pointer that went down on it
    SceneObject* slider_ = nullptr;   // slider being dragged
    SceneObject* scroller_ = nullptr; // scroll view under the pointer that went down
    SceneObject* focused_ = nullptr;  // input field taking the keyboard
    Vec2 down_at_;
    Vec2 last_;
    bool scrolling_ = false;
    Uint64 blink_from_ = 0;
};

} // namespace klipso::sdl
