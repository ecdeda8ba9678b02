/*
 * Keeps two records of a paint's walk, one being written and one from the paint before, and swaps
 * them when a paint ends. A record is a flat list in walk order: an object is followed by
 * everything below it, and its end index says where that part stops, so a whole part can be
 * skipped, compared or copied as one range. compare() marks the earlier entries that still read
 * the same; same_as_before() and carry() rely on those marks, so they belong between compare() and
 * end(), which makes the new record the earlier one.
 */
#include "backends/sdl/paint_inputs.hpp"

#include <utility>

namespace klipso::sdl {

namespace {

// Into a copy kept from an earlier paint where there is one (its strings keep their buffers).
template <class T, class Set>
int keep_copy(std::vector<T>& copies, std::size_t& count, Set&& set) {
    // The vector only grows; count is how much of it this paint uses, and entries past it are
    // leftovers to overwrite.
    if (count == copies.size()) copies.emplace_back();
    set(copies[count]);
    return static_cast<int>(count++);
}

template <class T>
int keep_copy_of(std::vector<T>& copies, std::size_t& count, const T& value) {
    return keep_copy(copies, count, [&value](T& copy) { copy = value; });
}

} // namespace

// assign() reuses the buffer the string already has. A field added here must be compared in
// reads() as well, or its change would leave the old drawing on screen.
void PaintInputs::TextLook::set(const TextElement& t) {
    text.assign(t.text.str());
    font_size = t.font_size;
    colour = t.colour;
    align = t.align;
    valign = t.valign;
    bold = t.bold;
    wrap = t.wrap;
    shrink_to_fit = t.shrink_to_fit;
}

bool PaintInputs::TextLook::reads(const TextElement& t) const {
    return t.text == text && font_size == t.font_size && colour == t.colour && align == t.align &&
           valign == t.valign && bold == t.bold && wrap == t.wrap &&
           shrink_to_fit == t.shrink_to_fit;
}

// The copies stay in their vectors with only the counts reset, so the next paint writes over them
// without allocating. Nothing reaches the leftovers, as the indices into them went with looked.
void PaintInputs::Record::clear() {
    kept = false;
    looked.clear();
    text_count = image_count = slider_count = 0;
}

void PaintInputs::begin(const PaintSettings& settings) {
    now_.clear();
    now_.settings = settings;
    // A caret blinks, and follows every key: nothing of a paint that may show one is recorded.
    recording_ = settings.focused == nullptr;
    kept_ = recording_;
}

void PaintInputs::end() {
    // A paint with a focused field leaves no record at all, so the paint after it finds nothing to
    // compare and walks everything.
    if (!recording_) return forget();
    now_.kept = kept_;
    // The older record becomes the next paint's scratch space, buffers included.
    std::swap(now_, before_);
    // The marks described the record just swapped out.
    comparable_ = false;
}

void PaintInputs::forget() {
    before_.clear();
    comparable_ = false;
}

// Comparing these bits first tells a part gained or lost, so same() may then read a part's copy
// knowing that both sides have it.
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

// The reference returned points into now_.looked and is good only until the next entry is added.
PaintInputs::Looked& PaintInputs::add(const SceneObject& o, Kind kind) {
    Looked& e = now_.looked.emplace_back();
    e.object = &o;
    e.kind = kind;
    // One past the entry itself, which is right for an object with nothing below it: entry 5 ends
    // at 6. looked_below() moves it on, to 9 if three entries followed.
    e.end = static_cast<std::uint32_t>(now_.looked.size());
    e.active = o.active_self();
    e.destroyed = o.destroyed();
    e.parts = parts_of(o);
    e.rect = o.rect;
    // A stopped object is compared without its pose, so none is taken.
    if (kind != Kind::Stopped) e.pose = drawn_pose(o, now_.settings.reduced_motion);
    if (o.camera) e.camera = o.camera->background;
    return e;
}

std::size_t PaintInputs::look(const SceneObject& o) {
    if (!recording_) return kNoRecord;
    if (stops_walk(o)) {
        add(o, Kind::Stopped);
        return now_.looked.size() - 1;
    }
    const std::size_t at = now_.looked.size();
    Looked& e = add(o, Kind::Walked);
    e.children = static_cast<std::uint32_t>(o.children().size());
    if (o.button) e.interactable = o.button->interactable;
    if (o.scroll) e.scroll = *o.scroll;
    if (o.text)
        e.text = keep_copy(now_.texts, now_.text_count, [&o](TextLook& t) { t.set(*o.text); });
    if (o.image) e.image = keep_copy_of(now_.images, now_.image_count, *o.image);
    if (o.slider) {
        const Slider& s = *o.slider;
        e.slider = keep_copy_of(now_.sliders, now_.slider_count,
                                SliderLook{s.value(), s.min, s.max, s.interactive, s.fill, s.handle,
                                           s.track_colour, s.fill_colour});
    }
    // Particles move every frame they live.
    e.moving = o.particles && !o.particles->particles().empty() && !now_.settings.reduced_motion;
    // Only the record as a whole is spoiled; parts without particles can still be found the same.
    if (e.moving) kept_ = false;
    return at;
}

void PaintInputs::looked_below(std::size_t looked) {
    // kNoRecord is the largest size_t, so this test also turns it away.
    if (looked < now_.looked.size())
        now_.looked[looked].end = static_cast<std::uint32_t>(now_.looked.size());
}

void PaintInputs::allow_shift(std::size_t looked, float lo, float hi) {
    // The range must contain 0, the place as drawn; written as a negation, the test also refuses
    // NaN.
    if (looked >= now_.looked.size() || !(lo <= 0.0f && hi >= 0.0f)) return; // kNoRecord
    now_.looked[looked].shift_lo = lo;
    now_.looked[looked].shift_hi = hi;
}

// The rect as recorded, or moved along x no further than draws the same.
bool PaintInputs::same_place(const Looked& e, const RectLayout& rect) {
    // Otherwise everything but x must match exactly. With x recorded at 10 and a range of -0.25 to
    // 0.5, 10.5 still passes and 10.75 does not; the default range of 0 to 0 allows no move.
    if (e.rect == rect) return true;
    RectLayout back = rect;
    back.position.x = e.rect.position.x;
    const float moved = rect.position.x - e.rect.position.x;
    return back == e.rect && moved >= e.shift_lo && moved <= e.shift_hi;
}

void PaintInputs::culled(const SceneObject& row) {
    if (recording_) add(row, Kind::Culled);
}

bool PaintInputs::compare(const Scene& scene, const PaintSettings& settings) {
    comparable_ = false;
    if (before_.looked.empty() || !(settings == before_.settings)) return false;
    // Set before the outcome is known: a scene that differs somewhere can still have parts that
    // are the same.
    comparable_ = true;
    const std::size_t root = earlier_root(scene);
    if (root == kNoRecord) return false;
    // compare_below() comes first so that its marks are set even when the record was not kept
    // whole. The last test makes sure the root's part covers the entire record.
    return compare_below(scene.root(), root) && before_.kept &&
           before_.looked[root].end == before_.looked.size();
}

std::size_t PaintInputs::earlier_root(const Scene& scene) const {
    return !before_.looked.empty() && before_.looked.front().object == &scene.root() ? 0
                                                                                     : kNoRecord;
}

// Children keep their order; one added or removed leaves the records of the others to be found.
std::size_t PaintInputs::earlier_child(std::size_t parent, std::size_t& cursor,
                                       const SceneObject& child) const {
    if (parent >= before_.looked.size() || before_.looked[parent].kind != Kind::Walked)
        return kNoRecord;
    const std::size_t end = before_.looked[parent].end;
    if (cursor == kNoRecord) cursor = parent + 1;
    // Steps from sibling to sibling by jumping over what lies below each: with children at 1
    // (ending at 4) and 4, it goes from 1 straight to 4. A child that is not found leaves the
    // cursor alone, so a new one does not hide those after it; one moved ahead of its siblings can
    // make them count as new.
    for (std::size_t at = cursor; at < end; at = before_.looked[at].end)
        if (before_.looked[at].object == &child) {
            cursor = before_.looked[at].end;
            return at;
        }
    return kNoRecord;
}

// Compares the whole part, also below what differs: a part of it may still read the same.
bool PaintInputs::compare_below(const SceneObject& o, std::size_t at) {
    Looked& e = before_.looked[at];
    bool same = this->same(e, o);
    if (e.kind == Kind::Walked && !stops_walk(o)) {
        // Catches a last child removed, which leaves no gap among the others.
        same = same && o.children().size() == e.children;
        std::size_t cursor = kNoRecord, expected = at + 1;
        for (const auto& child : o.children()) {
            const std::size_t found = earlier_child(at, cursor, *child);
            if (found == kNoRecord) {
                same = false;
                continue;
            }
            // The recursion stands first because && would otherwise skip it once something
            // differed, leaving old marks below. found == expected catches reordering: if children
            // at 1 and 4 swap places, the first one now is found at 4 where 1 was expected.
            same = compare_below(*child, found) && same && found == expected;
            expected = before_.looked[found].end;
        }
    }
    e.same = same;
    return same;
}

bool PaintInputs::same_as_before(std::size_t earlier) const {
    return comparable_ && earlier < before_.looked.size() &&
           before_.looked[earlier].kind == Kind::Walked && before_.looked[earlier].same;
}

// The caller must pass an entry of the last record, as it is not checked here. Ends of objects
// above the part are not touched; looked_below() sets those.
std::size_t PaintInputs::carry(std::size_t earlier) {
    const std::size_t at = now_.looked.size();
    if (!recording_) return kNoRecord;
    const std::size_t end = before_.looked[earlier].end;
    // Signed, since a part can move either way: carried from 10 to 7, an end of 14 becomes 11.
    const auto moved = static_cast<std::int64_t>(at) - static_cast<std::int64_t>(earlier);
    for (std::size_t k = earlier; k < end; ++k) {
        // The old rect and its shift range come along, so slow movement over many paints is still
        // measured from the place the part was drawn at.
        Looked e = before_.looked[k];
        e.end = static_cast<std::uint32_t>(static_cast<std::int64_t>(e.end) + moved);
        // Text, image and slider indices point into the old record's copies, so each is copied
        // over and numbered anew.
        if (e.text >= 0)
            e.text = keep_copy_of(now_.texts, now_.text_count,
                                  before_.texts[static_cast<std::size_t>(e.text)]);
        if (e.image >= 0)
            e.image = keep_copy_of(now_.images, now_.image_count,
                                   before_.images[static_cast<std::size_t>(e.image)]);
        if (e.slider >= 0)
            e.slider = keep_copy_of(now_.sliders, now_.slider_count,
                                    before_.sliders[static_cast<std::size_t>(e.slider)]);
        now_.looked.push_back(std::move(e));
    }
    return at;
}

bool PaintInputs::same(const Looked& e, const SceneObject& o) const {
    // What decides whether the walk stops, culls or draws, and what a list's overflow and the
    // frame's background read even of objects not drawn.
    if (e.object != &o || e.active != o.active_self() || e.destroyed != o.destroyed() ||
        e.parts != parts_of(o) || !same_place(e, o.rect) ||
        (o.camera && !(e.camera == o.camera->background)))
        return false;
    // Asked again because a canvas being enabled is not in the record: one switched on shows up
    // only here.
    if (e.kind == Kind::Stopped) return stops_walk(o);
    // compare() has already found the settings equal, so the recorded reduced_motion is also the
    // current one.
    if (!(e.pose == drawn_pose(o, before_.settings.reduced_motion))) return false;
    if (e.kind == Kind::Culled) return true;
    if (stops_walk(o)) return false;
    if (o.button && e.interactable != o.button->interactable) return false;
    if (o.scroll && !(e.scroll == *o.scroll)) return false;
    // The index cannot be -1 here: the entry was walked and its parts match, so a copy was made.
    if (o.text && !before_.texts[static_cast<std::size_t>(e.text)].reads(*o.text)) return false;
    if (o.image && !(before_.images[static_cast<std::size_t>(e.image)] == *o.image)) return false;
    if (o.slider) {
        const Slider& s = *o.slider;
        const SliderLook now{s.value(), s.min,    s.max,          s.interactive,
                             s.fill,    s.handle, s.track_colour, s.fill_colour};
        if (!(before_.sliders[static_cast<std::size_t>(e.slider)] == now)) return false;
    }
    // Particles alive then or now both count as a difference; under reduced motion neither does.
    return !e.moving &&
           (!o.particles || o.particles->particles().empty() || before_.settings.reduced_motion);
}

} // namespace klipso::sdl
