#pragma once
// What the last paint read from the scene, object by object in the order it walked them, so that
// the next paint can tell without drawing that it would record the very same display list: the
// same objects looked at, with the same parts, places, poses and colours, under the same canvas
// fit, theme and focus. An idle screen is then neither walked for drawing nor compared op by op.
// Objects the walk stopped at (hidden) or culled (a list row out of sight) are compared only on
// what made it stop or cull them, so a hidden panel that changes its texts does not count.
// A paint that drew moving particles, met art still to decode or showed a caret is not kept
// whole: the next paint draws. It still knows, object by object, which parts of the scene read
// as the last paint read them (a tap changes a few texts and the particles; the menus around
// them stay as they were), and the painter draws those parts with what it drew for them then.
//
// Implements: recording a walk (looked at, stopped, culled, walked with its parts, where each
// object's records end), comparing a scene against the last record object by object, finding an
// object's earlier record, carrying an earlier record of a part over into the new one.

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
    static constexpr std::size_t kNoRecord = static_cast<std::size_t>(-1);

    // A paint begins: what it reads is recorded from here on, beside the last paint's record.
    void begin(const PaintSettings& settings);
    // The walk looked at `o`: stopped there, or about to draw it and look at each of its children.
    // Returns what names the record of it, kNoRecord while nothing is recorded.
    std::size_t look(const SceneObject& o);
    // The walk is done with `o` (recorded at `looked`) and all below it.
    void looked_below(std::size_t looked);
    // What `o` and all below it drew would be drawn the same with its rect's x moved by `lo` to
    // `hi` canvas units (art at rest on rounded pixels).
    void allow_shift(std::size_t looked, float lo, float hi);
    // The walk left out `row` (wholly outside its list).
    void culled(const SceneObject& row);
    // What the paint met makes the next one draw whatever the scene holds.
    void keep_none() { kept_ = false; }
    // The walk is over: its record is the one the next paint compares against.
    void end();
    // Nothing earlier counts (a new scene, what was drawn for it let go): the next paint walks
    // everything.
    void forget();

    // Compares `scene` under `settings` against the last record, object by object; true when a
    // paint would read exactly what that paint read. Afterwards `same_as_before` tells it for
    // each part.
    bool compare(const Scene& scene, const PaintSettings& settings);
    // The record of the last paint for the scene's root, and for `child` among the children of
    // the object recorded at `parent` (kNoRecord: none). `cursor` walks the children's records
    // in order: start it at kNoRecord.
    std::size_t earlier_root(const Scene& scene) const;
    std::size_t earlier_child(std::size_t parent, std::size_t& cursor,
                              const SceneObject& child) const;
    // Whether the last paint walked the object recorded at `earlier` and everything below it
    // reads now as it read then (as the last `compare` found).
    bool same_as_before(std::size_t earlier) const;
    // Records of the last paint from `earlier` to the end of its part, carried into this one;
    // returns where they start.
    std::size_t carry(std::size_t earlier);
    // Records of the last paint, of this one.
    std::size_t earlier_size() const { return before_.looked.size(); }
    std::size_t size() const { return now_.looked.size(); }
    // Where the part recorded at `looked` (this paint's) ends.
    std::size_t end_of(std::size_t looked) const { return now_.looked[looked].end; }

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
    // A text element as read (kept apart from the scene's own texts, whose changes are counted).
    struct TextLook {
        std::string text;
        float font_size;
        Colour colour;
        HAlign align;
        VAlign valign;
        bool bold, wrap, shrink_to_fit;
        void set(const TextElement& t);
        bool reads(const TextElement& t) const;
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
        bool same = false;   // the last compare found it and all below it as recorded
        bool moving = false; // drew particles, which move every frame they live
        std::uint16_t parts = 0;
        std::uint32_t children = 0;
        std::uint32_t end = 0; // the records of what lies below it end here
        RectLayout rect;
        float shift_lo = 0.0f, shift_hi = 0.0f; // of rect.position.x that draws the same
        Pose pose;
        ScrollView scroll;
        Colour camera;
        int text = -1, image = -1, slider = -1; // into texts, images, sliders
    };
    // One paint's record, with copies kept between paints (recording a text or an image again
    // allocates nothing).
    struct Record {
        bool kept = false; // complete, and a paint that reads the same draws the same
        PaintSettings settings;
        std::vector<Looked> looked;
        std::vector<TextLook> texts;
        std::vector<Image> images;
        std::vector<SliderLook> sliders;
        std::size_t text_count = 0, image_count = 0, slider_count = 0;
        void clear();
    };
    static std::uint16_t parts_of(const SceneObject& o);
    Looked& add(const SceneObject& o, Kind kind);
    bool compare_below(const SceneObject& o, std::size_t at);
    bool same(const Looked& e, const SceneObject& o) const;
    static bool same_place(const Looked& e, const RectLayout& rect);

    bool recording_ = false;  // this paint's walk is recorded
    bool kept_ = false;       // ...and may be kept whole
    bool comparable_ = false; // the last compare's findings hold for this paint
    Record now_, before_;
};

} // namespace klipso::sdl
