#include "backends/sdl/paint_inputs.hpp"

namespace klipso::sdl {

namespace {

// Into a copy kept from an earlier paint where there is one (its strings keep their buffers).
template <class T>
int keep_copy(std::vector<T>& copies, std::size_t& count, const T& value) {
    if (count < copies.size())
        copies[count] = value;
    else
        copies.push_back(value);
    return static_cast<int>(count++);
}

} // namespace

void PaintInputs::begin(const PaintSettings& settings) {
    settings_ = settings;
    kept_ = settings.focused == nullptr; // a caret blinks, and follows every key
    looked_.clear();
    text_count_ = image_count_ = slider_count_ = 0;
}

std::uint16_t PaintInputs::parts_of(const SceneObject& o) {
    std::uint16_t parts = 0;
    if (o.text) parts |= kText;
    if (o.image) parts |= kImage;
    if (o.button) parts |= kButton;
    if (o.slider) parts |= kSlider;
    if (o.input) parts |= kInput;
    if (o.scroll) parts |= kScroll;
    if (o.canvas) parts |= kCanvas;
    if (o.camera) parts |= kCamera;
    if (o.particles) parts |= kParticles;
    return parts;
}

PaintInputs::Looked& PaintInputs::add(const SceneObject& o, Kind kind) {
    Looked& e = looked_.emplace_back();
    e.object = &o;
    e.kind = kind;
    e.active = o.active_self();
    e.destroyed = o.destroyed();
    e.parts = parts_of(o);
    e.rect = o.rect;
    if (kind != Kind::Stopped) e.pose = drawn_pose(o, settings_.reduced_motion);
    if (o.camera) e.camera = o.camera->background;
    return e;
}

std::size_t PaintInputs::look(const SceneObject& o) {
    if (!kept_) return kNoRecord;
    if (stops_walk(o)) {
        add(o, Kind::Stopped);
        return looked_.size() - 1;
    }
    const std::size_t at = looked_.size();
    Looked& e = add(o, Kind::Walked);
    e.children = static_cast<std::uint32_t>(o.children().size());
    if (o.button) e.interactable = o.button->interactable;
    if (o.scroll) e.scroll = *o.scroll;
    if (o.text) e.text = keep_copy(texts_, text_count_, *o.text);
    if (o.image) e.image = keep_copy(images_, image_count_, *o.image);
    if (o.slider) {
        const Slider& s = *o.slider;
        e.slider = keep_copy(sliders_, slider_count_,
                             SliderLook{s.value(), s.min, s.max, s.interactive, s.fill, s.handle,
                                        s.track_colour, s.fill_colour});
    }
    // Particles move every frame they live.
    if (o.particles && !o.particles->particles().empty() && !settings_.reduced_motion)
        kept_ = false;
    return at;
}

void PaintInputs::allow_shift(std::size_t looked, float lo, float hi) {
    if (!kept_ || looked >= looked_.size() || !(lo <= 0.0f && hi >= 0.0f)) return; // kNoRecord
    looked_[looked].shift_lo = lo;
    looked_[looked].shift_hi = hi;
}

// The rect as recorded, or moved along x no further than draws the same.
bool PaintInputs::same_place(const Looked& e, const RectLayout& rect) {
    if (e.rect == rect) return true;
    RectLayout back = rect;
    back.position.x = e.rect.position.x;
    const float moved = rect.position.x - e.rect.position.x;
    return back == e.rect && moved >= e.shift_lo && moved <= e.shift_hi;
}

void PaintInputs::culled(const SceneObject& row) {
    if (kept_) add(row, Kind::Culled);
}

bool PaintInputs::unchanged(const Scene& scene, const PaintSettings& settings) const {
    if (!kept_ || !(settings == settings_)) return false;
    std::size_t at = 0;
    return same_below(scene.root(), at) && at == looked_.size();
}

bool PaintInputs::same_below(const SceneObject& o, std::size_t& at) const {
    if (at >= looked_.size()) return false;
    const Looked& e = looked_[at++];
    if (!same(e, o)) return false;
    if (e.kind != Kind::Walked) return true;
    if (o.children().size() != e.children) return false;
    for (const auto& child : o.children())
        if (!same_below(*child, at)) return false;
    return true;
}

bool PaintInputs::same(const Looked& e, const SceneObject& o) const {
    // What decides whether the walk stops, culls or draws, and what a list's overflow and the
    // frame's background read even of objects not drawn.
    if (e.object != &o || e.active != o.active_self() || e.destroyed != o.destroyed() ||
        e.parts != parts_of(o) || !same_place(e, o.rect) ||
        (o.camera && !(e.camera == o.camera->background)))
        return false;
    if (e.kind == Kind::Stopped) return stops_walk(o);
    if (!(e.pose == drawn_pose(o, settings_.reduced_motion))) return false;
    if (e.kind == Kind::Culled) return true;
    if (stops_walk(o)) return false;
    if (o.button && e.interactable != o.button->interactable) return false;
    if (o.scroll && !(e.scroll == *o.scroll)) return false;
    if (o.text && !(texts_[static_cast<std::size_t>(e.text)] == *o.text)) return false;
    if (o.image && !(images_[static_cast<std::size_t>(e.image)] == *o.image)) return false;
    if (o.slider) {
        const Slider& s = *o.slider;
        const SliderLook now{s.value(), s.min,    s.max,          s.interactive,
                             s.fill,    s.handle, s.track_colour, s.fill_colour};
        if (!(sliders_[static_cast<std::size_t>(e.slider)] == now)) return false;
    }
    return !o.particles || o.particles->particles().empty() || settings_.reduced_motion;
}

} // namespace klipso::sdl
