#pragma once
// What the last paint read from the scene, object by object in the order it walked them, so that
// the next paint can tell without drawing that it would record the very same display list: the
// same objects looked at, with the same parts, places, poses and colours, under the same canvas
// fit, theme and focus. An idle screen is then neither walked for drawing nor compared op by op.
// Objects the walk stopped at (hidden) or culled (a list row out of sight) are compared only on
// what made it stop or cull them, so a hidden panel that changes its texts does not count.
// A paint that drew moving particles, met art still to decode or showed a caret is not kept:
// the next paint draws.
//
// Implements: recording a walk (looked at, stopped, culled, walked with its parts), comparing
// a scene against the record.

#include "backends/sdl/canvas_fit.hpp"
#include "platform/scene/scene.hpp"

#include <cstdint>
#include <vector>

namespace klipso::sdl {

// Whether a walk down the scene stops at `o`: nothing of it or below it is drawn or hit.
inline bool stops_walk(const SceneObject& o) {
    return !o.active_self() || o.destroyed() || (o.canvas && !o.canvas->enabled);
}

// The pose `o` is drawn in: its animator's (before the scene's first step has copied it over),
// only its fade under reduced motion.
inline Pose drawn_pose(const SceneObject& o, bool reduced_motion) {
    const Pose p = o.animator ? o.animator->pose() : o.pose;
    return reduced_motion ? fade_only(p) : p;
}

// What a paint takes besides the scene's objects.
struct PaintSettings {
    CanvasFit fit;
    const Palette* palette = nullptr;
    bool reduced_motion = false;
    Colour bars;
    const InputField* focused = nullptr;
    bool caret_visible = false;
    friend bool operator==(const PaintSettings&, const PaintSettings&) = default;
};

class PaintInputs {
public:
    // A paint begins: what it reads is recorded from here on.
    void begin(const PaintSettings& settings);
    // The walk looked at `o`: stopped there, or about to draw it and look at each of its children.
    // Returns what names the record of it (for allow_shift), kNoRecord while nothing is kept.
    std::size_t look(const SceneObject& o);
    static constexpr std::size_t kNoRecord = static_cast<std::size_t>(-1);
    // What `o` and all below it drew would be drawn the same with its rect's x moved by `lo` to
    // `hi` canvas units (art at rest on rounded pixels).
    void allow_shift(std::size_t looked, float lo, float hi);
    // The walk left out `row` (wholly outside its list).
    void culled(const SceneObject& row);
    // What the paint met makes the next one draw whatever the scene holds.
    void keep_none() { kept_ = false; }
    // Nothing is kept (a new scene, or a frame drawn in another way).
    void forget() { kept_ = false; }

    // Whether a paint of `scene` under `settings` would read exactly what the recorded one read.
    bool unchanged(const Scene& scene, const PaintSettings& settings) const;

private:
    enum class Kind : std::uint8_t { Stopped, Culled, Walked };
    struct SliderLook {
        float value, min, max;
        bool interactive;
        const SceneObject* fill;
        const SceneObject* handle;
        Colour track, filled;
        friend bool operator==(const SliderLook&, const SliderLook&) = default;
    };
    // Which parts an object carries (a button or an input field is hit; a camera's background
    // clears the frame; particles are drawn).
    enum Part : std::uint16_t {
        kText = 1 << 0,
        kImage = 1 << 1,
        kButton = 1 << 2,
        kSlider = 1 << 3,
        kInput = 1 << 4,
        kScroll = 1 << 5,
        kCanvas = 1 << 6,
        kCamera = 1 << 7,
        kParticles = 1 << 8,
    };
    struct Looked {
        const SceneObject* object = nullptr;
        Kind kind = Kind::Stopped;
        bool active = false;
        bool destroyed = false;
        bool interactable = false;
        std::uint16_t parts = 0;
        std::uint32_t children = 0;
        RectLayout rect;
        float shift_lo = 0.0f, shift_hi = 0.0f; // of rect.position.x that draws the same
        Pose pose;
        ScrollView scroll;
        Colour camera;
        int text = -1, image = -1, slider = -1; // into texts_, images_, sliders_
    };
    static std::uint16_t parts_of(const SceneObject& o);
    Looked& add(const SceneObject& o, Kind kind);
    bool same_below(const SceneObject& o, std::size_t& at) const;
    bool same(const Looked& e, const SceneObject& o) const;
    static bool same_place(const Looked& e, const RectLayout& rect);

    bool kept_ = false;
    PaintSettings settings_;
    std::vector<Looked> looked_;
    // Copies kept between paints, so recording a text or an image again allocates nothing.
    std::vector<TextElement> texts_;
    std::vector<Image> images_;
    std::vector<SliderLook> sliders_;
    std::size_t text_count_ = 0, image_count_ = 0, slider_count_ = 0;
};

} // namespace klipso::sdl
