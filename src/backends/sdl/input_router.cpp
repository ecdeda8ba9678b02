/*
 * Turns SDL events into presses, drags, scrolling and typing on scene objects. handle() scales
 * mouse positions and passes them on; the pointer methods look up what lies there in the painter's
 * targets, searched from the last one back, so the last listed wins. Between events the router
 * keeps bare pointers to the pressed button, the slider, the scrolling list and the focused field.
 * These do not keep their objects alive, so after_paint() must run after a paint and
 * scene_changed() when the scene is replaced, to drop them.
 */
#include "backends/sdl/input_router.hpp"

#include "backends/sdl/text_editing.hpp"

#include <cmath>

namespace klipso::sdl {

namespace {

// A slider that is not interactive lets the pointer through to what is below. A button that is not
// interactable still takes it, and pointer_up() then refuses the press.
bool takes_pointer(const SceneObject& o) {
    return o.button || o.input || (o.slider && o.slider->interactive);
}

// Compares addresses and never reads through `o`, so it can be asked about an object that no
// longer exists; after_paint() relies on this.
bool holds(const SceneObject& root, const SceneObject* o) {
    if (&root == o) return true;
    for (const auto& child : root.children())
        if (holds(*child, o)) return true;
    return false;
}

Vec2 centre_of(const HitTarget& t) {
    return t.to_pixels.apply({(t.box.x_min + t.box.x_max) / 2, (t.box.y_min + t.box.y_max) / 2});
}

} // namespace

void InputRouter::handle(const SDL_Event& e, Vec2 ppp) {
    // Targets are tested in pixels, so event positions are scaled first: with ppp at 2, (100, 50)
    // becomes (200, 100).
    const auto at = [ppp](float x, float y) { return Vec2{x * ppp.x, y * ppp.y}; };
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT)
            pointer_down(at(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.state & SDL_BUTTON_LMASK)
            pointer_moved(at(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT)
            pointer_up(at(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        break;
    case SDL_MOUSEWHEEL: {
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        // A flipped wheel reports the opposite sign; turning it back gives wheel() one convention.
        const float notches =
            e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.preciseY : e.wheel.preciseY;
        wheel(at(static_cast<float>(x), static_cast<float>(y)), notches);
        break;
    }
    case SDL_KEYDOWN:
        key(e.key);
        break;
    case SDL_TEXTINPUT:
        if (focused_ && focused_->input) {
            insert_text(*focused_->input, e.text.text);
            restart_blink();
        }
        break;
    default:
        break;
    }
}

// The result points into the painter's list, so it is used within one event; what is kept for
// later is the object.
const HitTarget* InputRouter::receiver_at(Vec2 p) const {
    const auto& targets = painter_.targets();
    for (auto it = targets.rbegin(); it != targets.rend(); ++it)
        if (takes_pointer(*it->object) && it->contains(p)) return &*it;
    return nullptr;
}

SceneObject* InputRouter::scroll_view_at(Vec2 p, const HitTarget* receiver) const {
    if (receiver) {
        // The list that holds what was hit scrolls; a backdrop over a list holds none.
        for (SceneObject* o = receiver->object; o; o = o->parent())
            if (o->scroll) return o;
        return nullptr;
    }
    const auto& targets = painter_.targets();
    for (auto it = targets.rbegin(); it != targets.rend(); ++it)
        if (it->object->scroll && it->contains(p)) return it->object;
    return nullptr;
}

const HitTarget* InputRouter::drawn(const SceneObject* object) const {
    if (!object) return nullptr;
    for (const auto& t : painter_.targets())
        if (t.object == object) return &t;
    return nullptr;
}

void InputRouter::pointer_down(Vec2 p) {
    const HitTarget* hit = receiver_at(p);
    SceneObject* object = hit ? hit->object : nullptr;
    // Comes before the return for an empty spot, so a press on nothing also ends typing.
    if (focused_ && object != focused_) focus(nullptr);
    pressed_ = slider_ = nullptr;
    // Set even when a button was hit, so that a drag begun on a button inside a list can still
    // scroll it.
    scroller_ = scroll_view_at(p, hit);
    scrolling_ = false;
    down_at_ = last_ = p;
    if (!object) return;
    if (object->input) {
        focus(object);
    } else if (object->slider && object->slider->interactive) {
        slider_ = object;
        drag_slider(p);
    } else if (object->button) {
        pressed_ = object;
    }
}

void InputRouter::pointer_moved(Vec2 p) {
    if (slider_) return drag_slider(p);
    if (!scroller_) return;
    // Measured from where the press began. Once passed, scrolling lasts until release, even if the
    // pointer comes back.
    if (!scrolling_ && std::hypot(p.x - down_at_.x, p.y - down_at_.y) >= kDragThreshold) {
        scrolling_ = true;
        pressed_ = nullptr; // a drag is not a press
    }
    if (scrolling_) {
        if (const HitTarget* view = drawn(scroller_)) {
            // Both points go through the view's present transform, so the list moves in its own
            // units: drawn at twice its size, a drag of 10 pixels scrolls by 5.
            const float dy = view->to_canvas(p).y - view->to_canvas(last_).y;
            if (std::isfinite(dy)) scroller_->scroll_by(dy);
        }
    }
    // Also moved on below the threshold, so scrolling begins with the latest step and not with a
    // jump from the press.
    last_ = p;
}

void InputRouter::pointer_up(Vec2 p) {
    SceneObject* pressed = pressed_;
    // Reset before press() runs, so its handler meets no gesture still open.
    pressed_ = slider_ = scroller_ = nullptr;
    scrolling_ = false;
    if (!pressed) return;
    const HitTarget* hit = receiver_at(p);
    if (hit && hit->object == pressed && pressed->button->interactable) pressed->button->press();
}

void InputRouter::wheel(Vec2 p, float notches) {
    if (SceneObject* view = scroll_view_at(p, receiver_at(p)))
        view->scroll_by(-notches * kWheelStep);
}

void InputRouter::drag_slider(Vec2 p) {
    const HitTarget* t = drawn(slider_);
    if (!t || t->box.width() <= 0) return;
    Slider& s = *slider_->slider;
    // With a box from 100 to 300, a pointer at 150 gives 0.25, which on a range of 0 to 10 sets
    // 2.5. pointer_down() calls this too, so a press alone moves the slider.
    const float fraction = (t->to_canvas(p).x - t->box.x_min) / t->box.width();
    if (std::isfinite(fraction)) s.set_value(s.min + (s.max - s.min) * fraction);
}

std::string_view InputRouter::scene_key_name(SDL_Keycode key) {
    switch (key) {
    case SDLK_1:
    case SDLK_KP_1:
        return "1";
    case SDLK_2:
    case SDLK_KP_2:
        return "2";
    case SDLK_3:
    case SDLK_KP_3:
        return "3";
    case SDLK_4:
    case SDLK_KP_4:
        return "4";
    case SDLK_ESCAPE:
        return "Escape";
    case SDLK_m:
        return "M";
    default:
        return {};
    }
}

// Held keys repeat as typing does; none of these should: one press, one tap or one menu.
void InputRouter::unfocused_key(const SDL_KeyboardEvent& k) {
    if (k.repeat) return;
    // Shift is not counted, and the modifiers hold back the scene's keys only, not space or F11.
    const bool modified = (k.keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) != 0;
    if (k.keysym.sym == SDLK_SPACE) {
        tap_tuber();
    } else if (k.keysym.sym == SDLK_F11) {
        if (keys_.toggle_fullscreen) keys_.toggle_fullscreen();
    } else if (const auto name = scene_key_name(k.keysym.sym); !name.empty() && !modified) {
        Scene* scene = keys_.scene ? keys_.scene() : nullptr;
        if (scene) scene->keys().press(name);
    }
}

// With a field focused, keys go to editing alone; characters arrive separately as SDL_TEXTINPUT.
// Cases that break restart the blink, those that return do not.
void InputRouter::key(const SDL_KeyboardEvent& k) {
    InputField* field = focused_ ? focused_->input.get() : nullptr;
    if (!field) return unfocused_key(k);
    const bool ctrl = (k.keysym.mod & KMOD_CTRL) != 0;
    switch (k.keysym.sym) {
    case SDLK_BACKSPACE:
        erase_before_caret(*field);
        break;
    case SDLK_DELETE:
        erase_after_caret(*field);
        break;
    case SDLK_LEFT:
        caret_left(*field);
        break;
    case SDLK_RIGHT:
        caret_right(*field);
        break;
    case SDLK_HOME:
        caret_home(*field);
        break;
    case SDLK_END:
        caret_end(*field);
        break;
    case SDLK_ESCAPE:
        return focus(nullptr);
    case SDLK_RETURN:
    case SDLK_KP_ENTER: {
        const auto submit = field->on_submit; // it may move the focus or rebuild the field
        if (submit) submit();
        return;
    }
    case SDLK_v:
    case SDLK_INSERT: {
        // Ctrl+V or Shift+Insert. A plain v must do nothing here, as it comes as text.
        const bool paste = k.keysym.sym == SDLK_v ? ctrl : (k.keysym.mod & KMOD_SHIFT) != 0;
        if (!paste || !SDL_HasClipboardText()) return;
        char* clip = SDL_GetClipboardText();
        insert_text(*field, clip ? clip : "");
        SDL_free(clip);
        break;
    }
    default:
        return;
    }
    restart_blink();
}

// `object` must have an input, or be null to end typing. Focusing the same field again returns
// early and leaves its caret in place.
void InputRouter::focus(SceneObject* object) {
    if (focused_ == object) return;
    if (focused_ && focused_->input) focused_->input->focused = false;
    focused_ = object;
    if (!object) {
        SDL_StopTextInput();
        return;
    }
    object->input->focused = true;
    caret_end(*object->input);
    restart_blink();
    SDL_StartTextInput();
}

bool InputRouter::tap_tuber() {
    const auto& targets = painter_.targets();
    for (auto it = targets.rbegin(); it != targets.rend(); ++it) {
        SceneObject& o = *it->object;
        if (!o.button || !o.button->has_handler("Clicked")) continue;
        // The key does what a click on the button's centre could do: if something else receives
        // the pointer there, nothing is pressed and no other button is tried.
        const HitTarget* hit = receiver_at(centre_of(*it));
        if (!hit || hit->object != &o || !o.button->interactable) return false;
        o.button->press();
        return true;
    }
    return false;
}

const InputField* InputRouter::focused() const {
    return focused_ ? focused_->input.get() : nullptr;
}

bool InputRouter::caret_visible() const {
    // A cycle of 1060 ms, shown for the first 530: visible at 400, hidden at 700, visible again at
    // 1100.
    return focused_ && (SDL_GetTicks64() - blink_from_) % 1060 < 530;
}

void InputRouter::scene_changed() {
    pressed_ = slider_ = scroller_ = nullptr;
    scrolling_ = false;
    // Cleared directly because focus(nullptr) would write to the field.
    focused_ = nullptr; // its object went with the old scene
    SDL_StopTextInput();
    painter_.forget_targets();
}

void InputRouter::after_paint(const Scene& scene) {
    // drawn() compares addresses too, so these checks hold for destroyed objects as well as hidden
    // ones.
    if (pressed_ && !drawn(pressed_)) pressed_ = nullptr;
    if (slider_ && !drawn(slider_)) slider_ = nullptr;
    if (scroller_ && !drawn(scroller_)) scroller_ = nullptr;
    if (focused_ && !drawn(focused_)) {
        // A hidden field loses the focus; a destroyed one is only forgotten.
        if (holds(scene.root(), focused_) && focused_->input) focused_->input->focused = false;
        focused_ = nullptr;
        SDL_StopTextInput();
    }
}

} // namespace klipso::sdl
