#pragma once
// Interface parts an object can carry: rect layout, text, image, button, slider, input field,
// canvas and camera. Plain data with the few rules each part enforces itself (a slider clamps).

#include "platform/geometry.hpp"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace klipso {

class SceneObject;

// Placement inside the parent's rect, in canvas units (y grows upwards). Anchors are fractions of
// the parent rect; `position` is the pivot's offset from the anchor point; `size` is the size when
// both anchors coincide and the amount added to the anchored span otherwise.
struct RectLayout {
    Vec2 anchor_min{0.5f, 0.5f};
    Vec2 anchor_max{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 position;
    Vec2 size{100.0f, 100.0f};
    Vec2 scale{1.0f, 1.0f};
    float depth = 0.0f;
    // Children are drawn and pressed only inside this rect (a strip of menus sliding past).
    bool clip = false;
    friend bool operator==(const RectLayout&, const RectLayout&) = default;
};

// A rect in canvas space: the root canvas is centred on (0, 0).
struct Box {
    float x_min = 0.0f;
    float y_min = 0.0f;
    float x_max = 0.0f;
    float y_max = 0.0f;
    float width() const { return x_max - x_min; }
    float height() const { return y_max - y_min; }
    bool contains(Vec2 p) const {
        return p.x >= x_min && p.x <= x_max && p.y >= y_min && p.y <= y_max;
    }
    friend bool operator==(const Box&, const Box&) = default;
};

enum class HAlign : std::uint8_t { Left, Center, Right };
enum class VAlign : std::uint8_t { Top, Middle, Bottom };

// A text element's text: reads as a string; every change of its value is counted, across all
// elements, so a component that puts texts on many elements each frame can tell that none of
// them changed since it last did (and need not compare them all again).
class ElementText {
public:
    ElementText() = default;
    ElementText(std::string text) : text_(std::move(text)) {}
    ElementText(std::string_view text) : text_(text) {}
    ElementText(const char* text) : text_(text) {}
    ElementText(const ElementText&) = default;
    ElementText& operator=(const ElementText& other) { return *this = other.text_; }
    ElementText& operator=(std::string&& text) {
        if (text_ != text) {
            text_ = std::move(text);
            counted_change();
        }
        return *this;
    }
    ElementText& operator=(const std::string& text) { return *this = std::string_view(text); }
    ElementText& operator=(const char* text) { return *this = std::string_view(text); }
    ElementText& operator=(std::string_view text) {
        if (text_ != text) {
            text_.assign(text);
            counted_change();
        }
        return *this;
    }

    void clear() { *this = std::string_view(); }

    operator const std::string&() const { return text_; }
    operator std::string_view() const { return text_; }
    const std::string& str() const { return text_; }
    const char* c_str() const { return text_.c_str(); }
    const char* data() const { return text_.data(); }
    std::size_t size() const { return text_.size(); }
    bool empty() const { return text_.empty(); }
    std::size_t find(std::string_view part, std::size_t from = 0) const {
        return text_.find(part, from);
    }
    bool starts_with(std::string_view part) const { return text_.starts_with(part); }
    bool ends_with(std::string_view part) const { return text_.ends_with(part); }

    friend bool operator==(const ElementText& a, const ElementText& b) {
        return a.text_ == b.text_;
    }
    friend bool operator==(const ElementText& a, std::string_view b) { return a.text_ == b; }
    friend bool operator==(const ElementText& a, const std::string& b) { return a.text_ == b; }
    friend bool operator==(const ElementText& a, const char* b) { return a.text_ == b; }

    friend std::ostream& operator<<(std::ostream& out, const ElementText& t) {
        return out << t.text_;
    }

    // How many times any element's text has changed so far.
    static std::uint64_t changes() { return changes_.load(std::memory_order_relaxed); }

private:
    static void counted_change() { changes_.fetch_add(1, std::memory_order_relaxed); }
    std::string text_;
    static inline std::atomic<std::uint64_t> changes_{0};
};

// When a component last saw its elements hold the texts it puts on them: while no element's text
// changed since, they still do, and need no compare.
class TextsSeen {
public:
    bool still() const { return seen_ && at_ == ElementText::changes(); }
    void now() {
        seen_ = true;
        at_ = ElementText::changes();
    }
    void forget() { seen_ = false; }

private:
    bool seen_ = false;
    std::uint64_t at_ = 0;
};

struct TextElement {
    ElementText text;
    float font_size = 24.0f;
    Colour colour{0.1f, 0.1f, 0.1f, 1.0f};
    HAlign align = HAlign::Center;
    VAlign valign = VAlign::Middle;
    bool bold = false;
    bool wrap = true;
    // One line drawn smaller when it would not fit its box's width (names players choose).
    bool shrink_to_fit = false;
    friend bool operator==(const TextElement&, const TextElement&) = default;
};

// A sprite is named by its asset path without extension ("tubers/zenbolt"); empty means none.
struct Sprite {
    std::string id;
    bool empty() const { return id.empty(); }
    friend bool operator==(const Sprite&, const Sprite&) = default;
};

struct Image {
    Sprite sprite;
    Colour tint;
    bool sliced = false;          // nine-slice with the insets the asset list gives
    bool preserve_aspect = false; // fit the sprite inside the rect instead of stretching it
    friend bool operator==(const Image&, const Image&) = default;
};

// One handler bound to a button: its name is what scripts and tests press it by.
struct Binding {
    std::string handler;
    std::function<void()> call;
};

struct Button {
    bool interactable = true;
    std::vector<Binding> on_press;

    void bind(std::string handler, std::function<void()> call) {
        on_press.push_back({std::move(handler), std::move(call)});
    }
    bool has_handler(std::string_view handler) const;
    // Runs every bound handler in binding order, as a press by the player does.
    void press() const;
};

struct Slider {
    float min = 0.0f;
    float max = 1.0f;
    bool whole_numbers = false;
    bool interactive = false;      // the player can drag it
    SceneObject* fill = nullptr;   // drawn over the track up to the value; hidden with its object
    SceneObject* handle = nullptr; // drawn centred on the value (the knob a player drags)
    Colour track_colour{0.85f, 0.85f, 0.85f, 1.0f};
    Colour fill_colour{0.9f, 0.22f, 0.21f, 1.0f};
    std::string change_handler; // name of the handler `on_change` calls
    std::function<void(float)> on_change;

    float value() const { return value_; }
    // Clamps to [min, max] and reports a change, as a move by the player would.
    void set_value(float v);
    // A new range re-clamps the value.
    void set_max(float m);
    void set_min(float m);
    float fraction() const;

private:
    float value_ = 0.0f;
};

struct InputField {
    std::string text;
    int character_limit = 0;                 // 0: no limit (counted in UTF-16 code units)
    SceneObject* text_view = nullptr;        // shows `text`
    SceneObject* placeholder_view = nullptr; // shown while `text` is empty
    bool focused = false;
    std::size_t caret = 0;           // byte offset into `text`
    std::function<void()> on_submit; // the Enter key (a confirm button's handler, say)
};

// A scrolling list: its children move up by `offset`; drawing and hit-testing clip to its rect.
struct ScrollView {
    float offset = 0.0f; // how far the children have moved up, from 0 to the overflow
    // Shows that it scrolls (layout: "indicator": true): a thumb along its right edge while its
    // children overflow, and its top and bottom edges fading into `ground` (the colour it lies
    // on) where more lies beyond them, so no line ends sliced at a hard edge.
    bool indicator = false;
    Colour ground{1.0f, 1.0f, 1.0f, 1.0f};
    friend bool operator==(const ScrollView&, const ScrollView&) = default;
};

// Copies set one under the other in a list, from the list's top edge down: the first copy's top
// at `top`, each next one its own height and `gap` lower (layout: "stack": {"top", "gap"}).
struct Stack {
    float top = 0.0f;
    float gap = 0.0f;
    // Where the top of the copy at `slot` goes, for copies `height` high.
    float top_of(std::size_t slot, float height) const {
        return top - static_cast<float>(slot) * (height + gap);
    }
};

struct Camera {
    Colour background{1.0f, 1.0f, 1.0f, 1.0f};
    // Asked to draw a whole frame once (the first frame of a scene): the window draws it all.
    bool render_once_requested = false;
};

struct Canvas {
    bool enabled = true;
    int order = 0;
    Camera* camera = nullptr; // the camera it draws with; none: straight onto the screen
};

} // namespace klipso
