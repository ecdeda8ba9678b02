#include "backends/sdl/scene_painter.hpp"

#include "backends/sdl/image_cache.hpp"
#include "backends/sdl/text_cache.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace klipso::sdl {

namespace {

// Beyond any window, in pixels: the slack of a walk that drew nothing yet.
constexpr float kFarShift = 1e9f;

// Buttons that cannot be pressed: their colours darken a little and fade to half.
constexpr float kDimShade = 0.78f;
constexpr float kDimAlpha = 0.5f;
// A missing image shows as a quiet grey block in its rect.
constexpr Colour kPlaceholder{0.78f, 0.78f, 0.8f, 1.0f};

Uint8 byte(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

std::uint32_t rgb_of(Colour c) {
    return (std::uint32_t{byte(c.r)} << 16) | (std::uint32_t{byte(c.g)} << 8) | byte(c.b);
}

std::uint32_t rgb_of(SDL_Color c) {
    return (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
}

Box fitted(const Box& box, float aspect) {
    if (!(aspect > 0)) return box;
    float w = box.width(), h = box.height();
    if (w / h > aspect)
        w = h * aspect;
    else
        h = w / aspect;
    const float cx = (box.x_min + box.x_max) / 2, cy = (box.y_min + box.y_max) / 2;
    return {cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2};
}

float aligned_x(HAlign align, const Box& box, float width) {
    switch (align) {
    case HAlign::Left:
        return box.x_min;
    case HAlign::Right:
        return box.x_max - width;
    case HAlign::Center:
        break;
    }
    return (box.x_min + box.x_max - width) / 2;
}

// The bottom edge of a block `height` tall placed in `box` (canvas y grows upwards).
float aligned_y(VAlign valign, const Box& box, float height) {
    switch (valign) {
    case VAlign::Top:
        return box.y_max - height;
    case VAlign::Bottom:
        return box.y_min;
    case VAlign::Middle:
        break;
    }
    return (box.y_min + box.y_max - height) / 2;
}

} // namespace

bool HitTarget::contains(Vec2 pixel) const {
    return clip.contains(pixel) && box.contains(to_canvas(pixel));
}

const Damage& ScenePainter::paint(Scene& scene, const CanvasFit& fit, const PaintOptions& options) {
    fit_ = fit;
    options_ = options;
    palette_ = scene.palette();
    // A camera asked to draw once (a scene's first frame) gets a whole frame, not just changes.
    for (const auto& o : scene.root().children())
        if (o->camera && std::exchange(o->camera->render_once_requested, false))
            retained_.invalidate();
    reduced_motion_ = scene.reduced_motion();
    const PaintSettings settings{fit,          palette_,        reduced_motion_,
                                 options.bars, options.focused, options.caret_visible};
    kept_last_ = inputs_.compare(scene, settings) && retained_.keep();
    if (kept_last_) return retained_.damage();
    images_.begin_paint();
    State root;
    root.m = fit.canvas_to_pixels();
    root.clip = fit.area;
    if (images_.decodes_ahead()) decode_where_moves_end(scene, root);
    walk_from_root(scene, root, images_.decodes_ahead(), settings);
    if (met_new_art_) {
        met_new_art_ = false;
        decode_ahead(scene, root);
        walk_from_root(scene, root, false, settings);
    }
    // What this paint drew, and for which parts, is what the next one may draw again.
    inputs_.end();
    targets_before_ = targets_;
    fills_before_ = fills_;
    std::swap(drawn_, drawn_before_);
    draw_calls_ = static_cast<int>(list_.size());
    images_.finish_copies();
    return retained_.show(list_);
}

// A screen that opens with many images not decoded yet (a list of portraits) would stall its
// first frame while they decode one after another: a walk without drawing finds them first, and
// they decode side by side.
void ScenePainter::decode_ahead(Scene& scene, const State& root) {
    gathering_ = true;
    set_clip(root.clip);
    walk(scene.root(), root);
    gathering_ = false;
    images_.decode_ahead(to_decode_);
    to_decode_.clear();
}

// A menu sliding in shows its art a few frames after the slide starts: walked once as it will
// stand when its movement ends, the scene names that art as the slide begins, and other threads
// decode it while the strip moves instead of the frame that first shows it.
void ScenePainter::decode_where_moves_end(Scene& scene, const State& root) {
    const Tweens& tweens = scene.tweens();
    if (!tweens.running()) {
        if (std::exchange(decoding_for_moves_, false)) images_.decode_for_later({});
        return;
    }
    if (tweens.started() == moves_seen_ && &scene == moves_scene_) return;
    moves_seen_ = tweens.started();
    moves_scene_ = &scene;
    std::vector<std::pair<RectLayout*, Vec2>> now;
    tweens.each_destination([&now](RectLayout& rect, Vec2 to) {
        now.emplace_back(&rect, rect.position);
        rect.position = to;
    });
    gathering_ = gathering_later_ = true;
    set_clip(root.clip);
    walk(scene.root(), root);
    gathering_ = gathering_later_ = false;
    for (const auto& [rect, position] : now)
        rect->position = position;
    images_.decode_for_later(to_decode_, std::exchange(later_sizes_, {}));
    to_decode_.clear();
    decoding_for_moves_ = true;
}

// Draws the scene; with `may_stop` the walk stops early at the first image that would decode.
void ScenePainter::walk_from_root(Scene& scene, const State& root, bool may_stop,
                                  const PaintSettings& settings) {
    inputs_.begin(settings);
    may_stop_for_new_art_ = may_stop;
    targets_.clear();
    fills_.clear();
    list_.clear();
    // What was drawn for each record is set as the walk makes it (a walked object's at its end),
    // over what an older paint left there.
    path_.clear();
    walked_ = reused_ = 0;
    clear(scene);
    set_clip(root.clip);
    walk(scene.root(), root, inputs_.earlier_root(scene));
}

void ScenePainter::forget_targets() {
    targets_.clear();
    inputs_.forget(); // the last paint's targets are gone with them
}

void ScenePainter::gather_images(const SceneObject& o, const Box& box, const State& s) {
    if (o.image) {
        const Sprite& sprite = palette_ ? palette_->sprite(o.image->sprite) : o.image->sprite;
        int width = 0, height = 0;
        const bool new_size =
            !sprite.empty() && shrunk_to_a_new_size(*o.image, sprite.id, box, s, width, height);
        if (!sprite.empty() && (new_size || images_.would_decode(sprite.id)))
            to_decode_.push_back(sprite.id);
        // Met before at another size: its pixels, if this frame takes them, stay for that copy.
        if (new_size && gathering_later_) later_sizes_.push_back({sprite.id, width, height});
    }
    const Sprite& particle = o.particles ? o.particles->settings.sprite : Sprite{};
    if (o.particles && !particle.empty() && images_.would_decode(particle.id))
        to_decode_.push_back(particle.id);
}

// Art met before but drawn here at a size it has no copy of decodes again (a portrait of the
// main screen in a list).
bool ScenePainter::shrunk_to_a_new_size(const Image& im, const std::string& id, const Box& box,
                                        const State& s, int& w, int& h) const {
    const ImageInfo* image = images_.known(id);
    if (!image || !image->usable || (im.sliced && !image->insets.empty())) return false;
    const Box drawn =
        im.preserve_aspect
            ? fitted(box, static_cast<float>(image->width) / static_cast<float>(image->height))
            : box;
    PixelRect r;
    return shrunk_size(*image, s.m, drawn, r, w, h) && images_.would_decode(id, w, h);
}

// An animated object is drawn in its animator's pose even before the scene's first step has
// copied it over (a scene is drawn once before it steps: a hidden panel must not flash).
Pose ScenePainter::pose_of(const SceneObject& o) const {
    return drawn_pose(o, reduced_motion_);
}

Affine ScenePainter::local_transform(const SceneObject& o, const Box& box) const {
    const Pose p = pose_of(o);
    const float sx = p.scale * o.rect.scale.x, sy = p.scale * o.rect.scale.y;
    if (p.offset == Vec2{} && p.rotation == 0.0f && sx == 1.0f && sy == 1.0f) return {};
    const Vec2 pivot{box.x_min + o.rect.pivot.x * box.width(),
                     box.y_min + o.rect.pivot.y * box.height()};
    return Affine::translate({pivot.x + p.offset.x, pivot.y + p.offset.y}) *
           Affine::rotate(p.rotation) * Affine::scale(sx, sy) *
           Affine::translate({-pivot.x, -pivot.y});
}

void ScenePainter::walk(SceneObject& o, const State& parent, std::size_t earlier) {
    if (met_new_art_) return;
    if (!gathering_ && reuse(o, parent, earlier)) return;
    const std::size_t record = gathering_ ? PaintInputs::kNoRecord : inputs_.look(o);
    if (stops_walk(o)) return;
    const Slack outer_slack = std::exchange(slack_, {-kFarShift, kFarShift, 0, 0});
    const Started started{list_.size(), list_.asked(), targets_.size(), fills_.size(), clip_};
    const std::size_t asked = started.asked;
    if (!gathering_) {
        ++walked_;
        path_.push_back({&o, true});
    }
    const Box box = box_of(o, parent);
    State s = parent;
    s.box = &box;
    // A list's rows are the scroll view's children, or the children of its one content panel; a
    // clipping strip's panels are culled the same way (three of four menus stand outside it).
    s.list_content_next = o.scroll && o.children().size() == 1;
    const bool clips = o.scroll || o.rect.clip;
    const bool children_are_rows = (clips && !s.list_content_next) || parent.list_content_next;
    if (clips || children_are_rows) ++slack_.fixed;
    s.m = parent.m * local_transform(o, box);
    s.alpha *= pose_of(o).alpha;
    if (o.button && !o.button->interactable) s.dimmed = true;

    if (gathering_) {
        if (s.alpha > 0.002f) gather_images(o, box, s);
    } else {
        if (o.slider && o.slider->fill)
            fills_.push_back({o.slider->fill, o.slider->fraction(), &o});
        if (const Fill* f = fill_of(o)) leans_on(f->slider);
        if (const SceneObject* up = o.parent(); up && up->slider && up->slider->handle == &o)
            leans_on(up);
        if (s.alpha > 0.002f) {
            draw_image(o, box, s);
            draw_slider_parts(o, box, s);
            draw_text(o, box, s);
            draw_caret(o, box, s);
            draw_particles(o, box, s);
        }
        const bool reacts = o.button || o.input || o.scroll || (o.slider && o.slider->interactive);
        if (reacts && s.alpha > 0.01f) targets_.push_back({&o, s.m, box, s.clip});
        if (reacts || o.slider) ++slack_.fixed;
    }

    const PixelRect outer = s.clip;
    if (clips) {
        s.clip = s.clip.intersect(bounds(transform_box(s.m, box)));
        set_clip(s.clip);
    }
    std::size_t cursor = PaintInputs::kNoRecord;
    for (std::size_t i = 0; i < o.children().size(); ++i) {
        SceneObject& child = *o.children()[i];
        const std::size_t child_earlier =
            gathering_ ? PaintInputs::kNoRecord : inputs_.earlier_child(earlier, cursor, child);
        if (children_are_rows && scrolled_out(child, s)) {
            if (!gathering_) inputs_.culled(child);
            continue;
        }
        walk(child, s, child_earlier);
    }
    if (o.scroll && o.scroll->indicator && !gathering_ && s.alpha > 0.002f)
        draw_scroll_indicator(o, box, s);
    if (clips) set_clip(outer);
    if (gathering_) return;
    const Slack below = slack_;
    end_slack(record, parent, asked, outer_slack);
    const bool reusable = path_.back().reusable;
    path_.pop_back();
    remember(record, parent, box, started, below, reusable);
    inputs_.looked_below(record);
}

// The parts above `o` (the object under way) up to `slider` draw what `slider`'s value says,
// read outside them: none of them is drawn again as it was. (The slider's own part holds it.)
void ScenePainter::leans_on(const SceneObject* slider) {
    for (auto it = path_.rbegin(); it != path_.rend() && it->object != slider; ++it)
        it->reusable = false;
}

void ScenePainter::remember(std::size_t record, const State& parent, const Box& box,
                            const Started& at, const Slack& below, bool reusable) {
    if (record == PaintInputs::kNoRecord) return;
    if (drawn_.size() <= record) drawn_.resize(record + 1);
    Drawn& d = drawn_[record];
    d.reusable = reusable && !met_new_art_;
    d.under = parent;
    d.under.box = nullptr;
    d.box = box;
    d.clip = at.clip;
    d.first_op = at.op;
    d.ops = list_.size() - at.op;
    d.asked = list_.asked() - at.asked;
    d.first_target = at.target;
    d.targets = targets_.size() - at.target;
    d.first_fill = at.fill;
    d.fills = fills_.size() - at.fill;
    d.slack = below;
}

bool ScenePainter::same_state(const Drawn& d, const SceneObject& o, const State& parent) const {
    const State& u = d.under;
    return u.m == parent.m && u.alpha == parent.alpha && u.dimmed == parent.dimmed &&
           u.clip == parent.clip && u.list_content_next == parent.list_content_next &&
           SDL_RectEquals(&d.clip, &clip_) && d.box == box_of(o, parent);
}

// A part that reads as the last paint read it, under the state it was walked under then, gets
// what that paint drew for it: its ops, hit targets, slider fills, records and slack.
bool ScenePainter::reuse(const SceneObject& o, const State& parent, std::size_t earlier) {
    if (earlier >= drawn_before_.size() || !inputs_.same_as_before(earlier)) return false;
    const Drawn& d = drawn_before_[earlier];
    const DisplayList& last = retained_.last_shown();
    if (!d.reusable || !same_state(d, o, parent) || d.first_op + d.ops > last.size() ||
        d.first_target + d.targets > targets_before_.size() ||
        d.first_fill + d.fills > fills_before_.size())
        return false;
    const Started now{list_.size(), list_.asked(), targets_.size(), fills_.size(), clip_};
    list_.append(last, d.first_op, d.ops, d.asked);
    const auto run = [](const auto& from, std::size_t first, std::size_t count, auto& to) {
        to.insert(to.end(), from.begin() + static_cast<std::ptrdiff_t>(first),
                  from.begin() + static_cast<std::ptrdiff_t>(first + count));
    };
    run(targets_before_, d.first_target, d.targets, targets_);
    run(fills_before_, d.first_fill, d.fills, fills_);
    const std::size_t record = inputs_.carry(earlier);
    if (record != PaintInputs::kNoRecord) {
        const std::size_t count = inputs_.end_of(record) - record;
        if (drawn_.size() < record + count) drawn_.resize(record + count);
        for (std::size_t k = 0; k < count && earlier + k < drawn_before_.size(); ++k) {
            Drawn moved = drawn_before_[earlier + k];
            moved.first_op = moved.first_op - d.first_op + now.op;
            moved.first_target = moved.first_target - d.first_target + now.target;
            moved.first_fill = moved.first_fill - d.first_fill + now.fill;
            drawn_[record + k] = moved;
        }
    }
    slack_.lo = std::max(slack_.lo, d.slack.lo);
    slack_.hi = std::min(slack_.hi, d.slack.hi);
    slack_.snapped += d.slack.snapped;
    slack_.fixed += d.slack.fixed;
    ++reused_;
    return true;
}

// What `o` (recorded at `record`) and all below it drew since `asked` ops: when all of it was art
// at rest on rounded pixels, the record says how far its rect could move along x and draw the
// same; the slack then counts for the object above too.
void ScenePainter::end_slack(std::size_t record, const State& parent, std::size_t asked,
                             Slack outer) {
    const Slack below = slack_;
    const bool movable = below.fixed == 0 && below.snapped > 0 &&
                         list_.asked() - asked == below.snapped && parent.m.axis_aligned() &&
                         parent.m.a > 0.0f;
    if (movable) inputs_.allow_shift(record, below.lo / parent.m.a, below.hi / parent.m.a);
    outer.lo = std::max(outer.lo, below.lo);
    outer.hi = std::min(outer.hi, below.hi);
    outer.snapped += below.snapped;
    outer.fixed += below.fixed;
    slack_ = outer;
}

// Where `o` stands in its parent (its rect, the parent's scroll, a slider's value for its handle).
Box ScenePainter::box_of(const SceneObject& o, const State& parent) const {
    return handle_box(o, parent.box ? o.box_within(*parent.box) : o.box(), parent);
}

// A slider's handle stands where the value is along the slider (its parent).
Box ScenePainter::handle_box(const SceneObject& o, Box box, const State& parent) const {
    const SceneObject* slider_object = o.parent();
    if (!slider_object || !slider_object->slider || slider_object->slider->handle != &o ||
        !parent.box)
        return box;
    const Box& track = *parent.box;
    const float at = track.x_min + track.width() * slider_object->slider->fraction();
    const float dx = at - (box.x_min + box.x_max) / 2;
    return {box.x_min + dx, box.y_min, box.x_max + dx, box.y_max};
}

// Bands of the ground colour, densest at the edge: more of the list lies beyond that edge.
void ScenePainter::draw_scroll_indicator(const SceneObject& o, const Box& box, const State& s) {
    constexpr float kFade = 30.0f, kBands = 6.0f, kThumbWidth = 6.0f, kShortestThumb = 28.0f;
    const ScrollView& view = *o.scroll;
    const float overflow = o.scroll_overflow();
    if (overflow <= 0.5f) return;
    // The ground follows the theme as a plain colour block would.
    const Colour ground = palette_ ? palette_->tint({}, view.ground) : view.ground;
    const float band = kFade / kBands;
    for (float i = 0; i < kBands; ++i) {
        Colour c = ground;
        c.a *= 1.0f - i / kBands;
        const SDL_Color shaded = shade(c, s);
        if (view.offset < overflow - 0.5f)
            quad(s.m, {box.x_min, box.y_min + i * band, box.x_max, box.y_min + (i + 1) * band},
                 nullptr, shaded);
        if (view.offset > 0.5f)
            quad(s.m, {box.x_min, box.y_max - (i + 1) * band, box.x_max, box.y_max - i * band},
                 nullptr, shaded);
    }
    const float height = box.height();
    const float length = std::max(kShortestThumb, height * height / (height + overflow));
    const float top =
        box.y_max - (height - length) * std::clamp(view.offset / overflow, 0.0f, 1.0f);
    const bool dark_ground = ground.r + ground.g + ground.b < 1.5f;
    const Colour thumb =
        dark_ground ? Colour{1.0f, 1.0f, 1.0f, 0.35f} : Colour{0.0f, 0.0f, 0.0f, 0.3f};
    quad(s.m, {box.x_max - kThumbWidth, top - length, box.x_max, top}, nullptr, shade(thumb, s));
}

// A row of a long list that lies wholly outside the list's rect is neither drawn nor hit. (A row
// is taken to hold its own content, as list rows do.)
bool ScenePainter::scrolled_out(const SceneObject& row, const State& list) const {
    const Box box = row.box_within(*list.box);
    return bounds(transform_box(list.m * local_transform(row, box), box))
        .intersect(list.clip)
        .empty();
}

bool ScenePainter::at_rest(const Affine& m) const {
    return m.axis_aligned() && std::abs(m.a - fit_.scale) < 1e-4f &&
           std::abs(m.d + fit_.scale) < 1e-4f;
}

const ScenePainter::Fill* ScenePainter::fill_of(const SceneObject& o) const {
    for (const Fill& f : fills_)
        if (f.fill == &o) return &f;
    return nullptr;
}

void ScenePainter::draw_image(const SceneObject& o, const Box& whole, const State& s) {
    if (!o.image) return;
    const Image& im = *o.image;
    const Colour tint = palette_ ? palette_->tint(im.sprite, im.tint) : im.tint;
    const Sprite& sprite = palette_ ? palette_->sprite(im.sprite) : im.sprite;
    Box box = whole;
    const Fill* fill = fill_of(o);
    const float* fraction = fill ? &fill->fraction : nullptr;
    if (fraction) {
        if (*fraction <= 0.0f) return;
        box.x_max = box.x_min + box.width() * *fraction;
    }
    const SDL_Color c = shade(tint, s);
    if (c.a == 0) return;
    if (sprite.empty()) return quad(s.m, box, nullptr, c);
    if (may_stop_for_new_art_ && images_.would_decode(sprite.id)) {
        met_new_art_ = true;
        inputs_.keep_none();
        return;
    }
    const ImageInfo& image = images_.info(sprite.id);
    SDL_Texture* whole_size = nullptr;
    if (image.usable && im.sliced && !image.insets.empty()) whole_size = images_.texture(sprite.id);
    if (!image.usable) {
        const Colour grey{kPlaceholder.r * tint.r, kPlaceholder.g * tint.g, kPlaceholder.b * tint.b,
                          tint.a};
        return quad(s.m, box, nullptr, shade(grey, s));
    }
    if (im.preserve_aspect)
        box = fitted(box, static_cast<float>(image.width) / static_cast<float>(image.height));
    // A slider's fill changes its width with its value (a bar that drains does every frame): a
    // panel put together for each width would be drawn once or twice.
    if (whole_size) return nine_slice(sprite.id, s.m, box, image, whole_size, c, !fraction);
    // Opaque art drawn at full alpha needs no blending, which a software rasteriser feels.
    const SDL_BlendMode blend =
        image.opaque && c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    if (draw_shrunk(sprite.id, image, s.m, box, c, blend)) return;
    SDL_Texture* texture = images_.texture(sprite.id);
    if (!texture) return;
    quad(s.m, box, texture, c, blend);
}

// Art drawn at rest (no pose scaling or turning) well below its own size is drawn from a copy
// shrunk to the exact pixels, one texel per pixel.
bool ScenePainter::draw_shrunk(const std::string& id, const ImageInfo& image, const Affine& m,
                               const Box& box, SDL_Color c, SDL_BlendMode blend) {
    PixelRect r;
    int w = 0, h = 0;
    if (!shrunk_size(image, m, box, r, w, h)) return false;
    SDL_Texture* copy = images_.shrunk(id, w, h);
    if (!copy) return false;
    const float x = std::round(r.x), y = std::round(r.y);
    const std::size_t asked = list_.asked();
    // Pixel space is y-down: a flipped transform keeps the quad's top edge on top.
    quad({1, 0, 0, -1, 0, 0}, {x, -(y + static_cast<float>(h)), x + static_cast<float>(w), -y},
         copy, c, blend);
    // The same ops while r.x rounds to x and the width stays clear of a half (a little short of
    // the halves, for the rounding of the sums that place it).
    constexpr float kMargin = 0.02f;
    if (std::abs(std::abs(r.w - static_cast<float>(w)) - 0.5f) < kMargin) {
        ++slack_.fixed;
    } else {
        slack_.snapped += list_.asked() - asked;
        slack_.lo = std::max(slack_.lo, x - 0.5f + kMargin - r.x);
        slack_.hi = std::min(slack_.hi, x + 0.5f - kMargin - r.x);
    }
    return true;
}

// Where art drawn at rest well below its own size lands (`r`), and the pixels of its copy.
bool ScenePainter::shrunk_size(const ImageInfo& image, const Affine& m, const Box& box,
                               PixelRect& r, int& w, int& h) const {
    if (!at_rest(m)) return false;
    r = bounds(transform_box(m, box));
    w = static_cast<int>(std::lround(r.w));
    h = static_cast<int>(std::lround(r.h));
    return w > 0 && h > 0 && (w * 4 <= image.width * 3 || h * 4 <= image.height * 3);
}

// A slider without art of its own shows its colours: the track under it, the fill up to the value.
void ScenePainter::draw_slider_parts(const SceneObject& o, const Box& box, const State& s) {
    if (!o.slider) return;
    const Slider& sl = *o.slider;
    const auto themed = [this](Colour c) { return palette_ ? palette_->tint({}, c) : c; };
    if (!o.image) quad(s.m, box, nullptr, shade(themed(sl.track_colour), s));
    if (!sl.fill && sl.fraction() > 0.0f)
        quad(s.m, {box.x_min, box.y_min, box.x_min + box.width() * sl.fraction(), box.y_max},
             nullptr, shade(themed(sl.fill_colour), s));
}

void ScenePainter::draw_text(const SceneObject& o, const Box& box, const State& s) {
    if (!o.text || o.text->text.empty()) return;
    const TextElement& t = *o.text;
    const Colour colour = palette_ ? palette_->text(t.colour) : t.colour;
    const SDL_Color c = shade(colour, s);
    if (c.a == 0) return;
    TextKey& key = text_key_;
    key.text.assign(t.text);
    key.pixel_size = static_cast<int>(std::lround(t.font_size * fit_.scale));
    key.rgb = rgb_of(colour);
    key.bold = t.bold;
    key.wrap_width =
        t.wrap ? std::max(1, static_cast<int>(std::lround(box.width() * fit_.scale))) : 0;
    key.align = t.align;
    if (t.shrink_to_fit)
        key.pixel_size = fitting_size(t, key.pixel_size, box.width() * fit_.scale, &key);
    const TextTexture* texture = texts_.get(key);
    if (!texture || !texture->texture) return;
    const float w = static_cast<float>(texture->width) / fit_.scale;
    const float h = static_cast<float>(texture->height) / fit_.scale;
    const float x = aligned_x(t.align, box, w), y = aligned_y(t.valign, box, h);
    Affine m = s.m;
    // Text at rest lands on whole pixels, so its texels map one to one.
    if (at_rest(m)) {
        const Vec2 corner = m.apply({x, y + h});
        m = Affine::translate({std::round(corner.x) - corner.x, std::round(corner.y) - corner.y}) *
            m;
    }
    // Colour is in the texture already; the vertices carry only alpha and dimming.
    const SDL_Color k = shade({1, 1, 1, colour.a}, s);
    quad(m, {x, y, x + w, y + h}, texture->texture, k);
}

// The largest pixel size up to `size` at which the text's one line fits `width` pixels; measured
// once for each text and box, since measuring takes the font's shaping. Most texts fit at their
// size: drawn so (`drawn`, at `size`, unwrapped) on one line, the texture is as wide as the line,
// and the text is shaped once, not measured and then drawn.
int ScenePainter::fitting_size(const TextElement& t, int size, float width, const TextKey* drawn) {
    std::string& key = fitted_key_;
    key.assign(t.text);
    key += '\0';
    key += std::to_string(size);
    key += t.bold ? 'b' : 'r';
    key += std::to_string(std::lround(width));
    if (auto it = fitted_.find(key); it != fitted_.end()) return it->second;
    if (fitted_.size() > 1024) fitted_.clear();
    if (drawn && drawn->wrap_width == 0) { // a wrapped line may lose its spaces at the end
        const TextTexture* whole = texts_.get(*drawn);
        if (whole && whole->texture && static_cast<float>(whole->width) <= width &&
            whole->height == texts_.line_height(size, t.bold)) {
            fitted_.emplace(key, size);
            return size;
        }
    }
    for (int tries = 0; tries < 4 && size > 1; ++tries) {
        const int drawn = texts_.line_width(t.text, size, t.bold);
        if (static_cast<float>(drawn) <= width) break;
        size = std::max(1, std::min(size - 1, static_cast<int>(static_cast<float>(size) * width /
                                                               static_cast<float>(drawn))));
    }
    fitted_.emplace(key, size);
    return size;
}

void ScenePainter::draw_caret(const SceneObject& o, const Box& box, const State& s) {
    const InputField* field = options_.focused;
    if (!field || !options_.caret_visible || field->text_view != &o || !o.text) return;
    const TextElement& t = *o.text;
    int px = static_cast<int>(std::lround(t.font_size * fit_.scale));
    if (t.shrink_to_fit) px = fitting_size(t, px, box.width() * fit_.scale); // as the text is drawn
    const std::size_t caret = std::min(field->caret, field->text.size());
    const auto width = [&](std::string_view text) {
        return static_cast<float>(texts_.line_width(text, px, t.bold)) / fit_.scale;
    };
    const float h = static_cast<float>(texts_.line_height(px, t.bold)) / fit_.scale;
    const float x = aligned_x(t.align, box, width(field->text)) +
                    width(std::string_view(field->text).substr(0, caret));
    const float y = aligned_y(t.valign, box, h);
    const float half = std::max(1.0f, std::round(1.5f * fit_.scale)) / fit_.scale / 2;
    quad(s.m, {x - half, y, x + half, y + h}, nullptr,
         shade(palette_ ? palette_->text(t.colour) : t.colour, s));
}

void ScenePainter::draw_particles(const SceneObject& o, const Box& box, const State& s) {
    if (reduced_motion_ || !o.particles || o.particles->particles().empty()) return;
    const ParticleEffect& effect = *o.particles;
    const ParticleSettings& set = effect.settings;
    const Vec2 origin{box.x_min + o.rect.pivot.x * box.width(),
                      box.y_min + o.rect.pivot.y * box.height()};
    SDL_Texture* texture = nullptr;
    TurnedCopies turned; // many of an effect's particles share a size and an angle
    for (const Particle& p : effect.particles()) {
        const float t = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
        const float size = set.size + (set.end_size - set.size) * t;
        const float fade = std::min(1.0f, (1.0f - t) / 0.3f); // the last third fades out
        const Affine m = s.m *
                         Affine::translate({origin.x + p.position.x, origin.y + p.position.y}) *
                         Affine::rotate(p.spin * p.age);
        const Box box{-size / 2, -size / 2, size / 2, size / 2};
        const SDL_Color c = shade({p.colour.r, p.colour.g, p.colour.b, p.colour.a * fade}, s);
        if (c.a == 0) continue;
        if (set.sprite.empty()) {
            quad(m, box, nullptr, c);
            continue;
        }
        if (blits_ && draw_turned(set.sprite.id, transform_box(m, box), c, turned)) continue;
        if (!texture) texture = images_.texture(set.sprite.id);
        quad(m, box, texture, c);
    }
}

// SDL's software renderer fills triangles several times slower than it copies rects: there a
// particle is a copy of its sprite shrunk to its size and turned to the nearest of a few angles,
// made once, put down one to one on whole pixels.
SDL_Texture* ScenePainter::TurnedCopies::find(int size, int step) const {
    for (const Seen& s : seen)
        if (s.size == size && s.step == step) return s.copy;
    return nullptr;
}

void ScenePainter::TurnedCopies::add(int size, int step, SDL_Texture* copy) {
    seen[next++ % seen.size()] = {size, step, copy};
}

bool ScenePainter::draw_turned(const std::string& id, const Quad& q, SDL_Color c,
                               TurnedCopies& turned) {
    const Vec2 across{q.p[1].x - q.p[0].x, q.p[1].y - q.p[0].y};
    const Vec2 down{q.p[3].x - q.p[0].x, q.p[3].y - q.p[0].y};
    const float width = std::hypot(across.x, across.y), height = std::hypot(down.x, down.y);
    // Mirrored or stretched: only a triangle mesh draws that.
    if (across.x * down.y - across.y * down.x <= 0 || std::abs(width - height) > 0.5f) return false;
    const int size = std::max(1, static_cast<int>(std::lround(width)));
    const float degrees = std::atan2(across.y, across.x) * 180.0f / static_cast<float>(M_PI);
    const int step = static_cast<int>(std::lround(degrees * ImageCache::kTurnSteps / 360.0f));
    SDL_Texture* copy_of = turned.find(size, step);
    if (!copy_of) {
        copy_of = images_.turned(id, size, step);
        if (!copy_of) return false;
        turned.add(size, step, copy_of);
    }
    const float side = static_cast<float>(ImageCache::turned_side(
        size, ((step % ImageCache::kTurnSteps) + ImageCache::kTurnSteps) % ImageCache::kTurnSteps));
    const float cx = (q.p[0].x + q.p[2].x) / 2, cy = (q.p[0].y + q.p[2].y) / 2;
    // Its fade changes every frame: a tinted copy would serve one frame.
    list_.copy(copy_of, nullptr, {std::round(cx - side / 2), std::round(cy - side / 2), side, side},
               c, SDL_BLENDMODE_BLEND, clip_);
    return true;
}

SDL_Color ScenePainter::shade(Colour c, const State& s) const {
    const float k = s.dimmed ? kDimShade : 1.0f;
    const float a = c.a * s.alpha * (s.dimmed ? kDimAlpha : 1.0f);
    return {byte(c.r * k), byte(c.g * k), byte(c.b * k), byte(a)};
}

ScenePainter::ScenePainter(SDL_Renderer* renderer, TextCache& texts, ImageCache& images)
    : renderer_(renderer), texts_(texts), images_(images), retained_(renderer) {
    blits_ = is_software(renderer);
    // A kept frame that shows a texture being let go is drawn again whole.
    const auto forget = [this](const SDL_Texture* t) {
        retained_.forget(t);
        images_.source_released(t);
        // The last paint's ops would name a texture that is gone: none of them is drawn again.
        if (retained_.last_shown().uses(t)) inputs_.forget();
    };
    texts_.watch_releases(forget);
    images_.watch_releases(forget);
    retained_.know_cells([this](const SDL_Texture* t) { return images_.flat_cells(t); });
    // Parts drawn again as they were look nothing up: what the kept frame shows stays, and so
    // do the textures its tinted copies are made from.
    const auto shown = [this](const SDL_Texture* t) {
        const DisplayList& kept = retained_.last_shown();
        return kept.uses(t) ||
               images_.tint_shown(t, [&kept](const SDL_Texture* c) { return kept.uses(c); });
    };
    texts_.keep_shown(shown);
    images_.keep_shown(shown);
    retained_.know_texels([this](const SDL_Texture* t) {
        const Texels* art = images_.texels(t);
        return art ? art : texts_.texels(t);
    });
    images_.know_texels([this](const SDL_Texture* t) { return texts_.texels(t); });
}

ScenePainter::~ScenePainter() {
    texts_.watch_releases({});
    images_.watch_releases({});
    texts_.keep_shown({});
    images_.keep_shown({});
    images_.know_texels({});
}

void ScenePainter::renderer_reset(bool textures) {
    inputs_.forget();
    if (textures) {
        texts_.clear();
        images_.drop_textures();
        retained_.drop_texture();
    }
    retained_.invalidate();
}

// Neither turned nor mirrored: the quad is a rect on screen.
bool ScenePainter::upright(const Affine& m) {
    return m.b == 0 && m.c == 0 && m.a > 0 && m.d < 0;
}

void ScenePainter::copy(SDL_Texture* texture, const SDL_Rect* from, const SDL_FRect& to,
                        SDL_Color c, SDL_BlendMode blend) {
    if (!texture) return fill(to, c);
    // The software blitter modulates colour or alpha several times slower than it copies one to
    // one: there art is drawn from a copy with its tint in its pixels. (A scaled copy takes the
    // slow way tinted or not.)
    if (blits_ && (c.r & c.g & c.b & c.a) != 255 && one_to_one(texture, from, to))
        if (SDL_Texture* own = images_.tinted(texture, c)) {
            texture = own;
            c = {255, 255, 255, 255};
        }
    list_.copy(texture, from, to, c, blend, clip_);
}

bool ScenePainter::one_to_one(SDL_Texture* texture, const SDL_Rect* from, const SDL_FRect& to) {
    int w = 0, h = 0;
    if (from)
        w = from->w, h = from->h;
    else
        SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
    return to.w == static_cast<float>(w) && to.h == static_cast<float>(h);
}

// SDL's software renderer fills opaque rows with streaming stores, slow unless a row is whole
// cache lines and leaving the pixels out of the cache for the ops drawn over them; it blends a
// see-through fill pixel by pixel, four times slower than a copy of an opaque texture blended by
// one alpha. There an opaque fill, and a large see-through one (a screen dimmed behind a
// dialog), is laid as tiles of its colour (ImageCache::solid) over the pixels it would cover.
void ScenePainter::fill(const SDL_FRect& to, SDL_Color c) {
    constexpr float kLargeFill = 128 * 128;
    SDL_Texture* tile = nullptr;
    if (blits_ && (c.a == 255 || to.w * to.h >= kLargeFill) && to.w < 1e6f && to.h < 1e6f)
        tile = images_.solid(rgb_of(c));
    if (!tile) return list_.fill(to, c, SDL_BLENDMODE_BLEND, clip_);
    lay_tiles(tile, to, c.a, clip_);
}

void ScenePainter::lay_tiles(SDL_Texture* tile, const SDL_FRect& to, Uint8 alpha,
                             const SDL_Rect& clip) {
    // The software renderer cuts a rect's corner and size to whole pixels.
    int x0 = static_cast<int>(to.x), y0 = static_cast<int>(to.y);
    int x1 = x0 + static_cast<int>(to.w), y1 = y0 + static_cast<int>(to.h);
    // Tiles only where the clip lets them show: the colour is the same everywhere.
    x0 = std::max(x0, clip.x), y0 = std::max(y0, clip.y);
    x1 = std::min(x1, clip.x + clip.w), y1 = std::min(y1, clip.y + clip.h);
    constexpr int kTile = ImageCache::kSolidTile;
    const SDL_BlendMode blend = alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    for (int y = y0; y < y1; y += kTile)
        for (int x = x0; x < x1; x += kTile) {
            const SDL_Rect part{0, 0, std::min(kTile, x1 - x), std::min(kTile, y1 - y)};
            list_.copy(tile, &part,
                       {static_cast<float>(x), static_cast<float>(y), static_cast<float>(part.w),
                        static_cast<float>(part.h)},
                       {255, 255, 255, alpha}, blend, clip);
        }
}

void ScenePainter::quad(const Affine& m, const Box& box, SDL_Texture* texture, SDL_Color colour,
                        SDL_BlendMode blend) {
    const Quad q = transform_box(m, box);
    // SDL's software renderer blits rects far faster than it fills triangles.
    if (blits_ && upright(m)) {
        const PixelRect r = bounds(q);
        return copy(texture, nullptr, {r.x, r.y, r.w, r.h}, colour, blend);
    }
    const int base = static_cast<int>(vertices_.size());
    vertices_.push_back({{q.p[0].x, q.p[0].y}, colour, {0, 0}});
    vertices_.push_back({{q.p[1].x, q.p[1].y}, colour, {1, 0}});
    vertices_.push_back({{q.p[2].x, q.p[2].y}, colour, {1, 1}});
    vertices_.push_back({{q.p[3].x, q.p[3].y}, colour, {0, 1}});
    for (int i : {0, 1, 2, 0, 2, 3})
        indices_.push_back(base + i);
    flush(texture, texture ? blend : SDL_BLENDMODE_BLEND);
}

void ScenePainter::nine_slice(const std::string& id, const Affine& m, const Box& box,
                              const ImageInfo& image, SDL_Texture* texture, SDL_Color colour,
                              bool compose) {
    Insets in = image.insets;
    // A rect smaller than its borders shrinks them alike, so the corners stay round.
    const float kx = std::min(1.0f, box.width() / std::max(in.left + in.right, 1e-6f));
    const float ky = std::min(1.0f, box.height() / std::max(in.top + in.bottom, 1e-6f));
    in = {in.left * kx, in.top * ky, in.right * kx, in.bottom * ky};
    const float xs[4] = {box.x_min, box.x_min + in.left, box.x_max - in.right, box.x_max};
    const float ys[4] = {box.y_max, box.y_max - in.top, box.y_min + in.bottom, box.y_min};
    const float w = static_cast<float>(image.width), h = static_cast<float>(image.height);
    const Insets& src = image.insets;
    const float k = image.slice_scale;
    const float us[4] = {0, src.left * k / w, 1 - src.right * k / w, 1};
    const float vs[4] = {0, src.top * k / h, 1 - src.bottom * k / h, 1};
    // An opaque middle at full alpha goes without blending; a software rasteriser feels the
    // difference on a panel the size of the screen.
    const bool solid_middle = image.centre_opaque && colour.a == 255;
    if (blits_ && upright(m)) {
        // A clear middle blends to nothing: the software renderer draws only the ring. (A GPU
        // samples the ring's texels into the middle's edge pixels.)
        const Middle middle = solid_middle         ? Middle::Opaque
                              : image.centre_clear ? Middle::Clear
                                                   : Middle::Blended;
        return nine_rects(id, m, xs, ys, us, vs, image, texture, colour, middle, compose);
    }
    const int base = static_cast<int>(vertices_.size());
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) {
            const Vec2 p = m.apply({xs[i], ys[j]});
            vertices_.push_back({{p.x, p.y}, colour, {us[i], vs[j]}});
        }
    const auto patch = [&](int i, int j) {
        for (int d : {0, 1, 5, 0, 5, 4})
            indices_.push_back(base + j * 4 + i + d);
    };
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            if (!(solid_middle && i == 1 && j == 1)) patch(i, j);
    if (!solid_middle) return flush(texture, SDL_BLENDMODE_BLEND);
    const std::vector<SDL_Vertex> mesh = vertices_;
    flush(texture, SDL_BLENDMODE_BLEND);
    vertices_ = mesh;
    patch(1, 1);
    flush(texture, SDL_BLENDMODE_NONE);
}

// The nine parts are put together once into a panel of their drawn size, drawn one to one (a
// software blitter scales nine parts far slower than it copies one panel). The parts land where
// the blitter would have put them: it truncates a rect's corner and size.
void ScenePainter::nine_rects(const std::string& id, const Affine& m, const float* xs,
                              const float* ys, const float* us, const float* vs,
                              const ImageInfo& image, SDL_Texture* texture, SDL_Color colour,
                              Middle how, bool compose) {
    const float w = static_cast<float>(image.width), h = static_cast<float>(image.height);
    std::vector<SlicePart> parts;
    int middle = -1;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            const Vec2 a = m.apply({xs[i], ys[j]}), b = m.apply({xs[i + 1], ys[j + 1]});
            const int u0 = static_cast<int>(std::lround(us[i] * w)),
                      u1 = static_cast<int>(std::lround(us[i + 1] * w));
            const int v0 = static_cast<int>(std::lround(vs[j] * h)),
                      v1 = static_cast<int>(std::lround(vs[j + 1] * h));
            const SDL_Rect from{u0, v0, u1 - u0, v1 - v0};
            // Each part ends on the pixel edge where the next begins: no seam between them.
            const int x0 = static_cast<int>(std::lround(a.x)),
                      x1 = static_cast<int>(std::lround(b.x));
            const int y0 = static_cast<int>(std::lround(a.y)),
                      y1 = static_cast<int>(std::lround(b.y));
            const SDL_Rect to{x0, y0, x1 - x0, y1 - y0};
            if (from.w <= 0 || from.h <= 0 || to.w <= 0 || to.h <= 0) continue;
            if (i == 1 && j == 1) middle = static_cast<int>(parts.size());
            parts.push_back({from, to});
        }
    if (parts.empty()) return;
    SDL_Rect all = parts.front().to;
    for (const SlicePart& p : parts)
        SDL_UnionRect(&all, &p.to, &all);
    for (SlicePart& p : parts)
        p.to.x -= all.x, p.to.y -= all.y;
    SDL_Texture* panel = compose ? images_.composed(id, parts, all.w, all.h) : nullptr;
    if (!panel) return nine_parts(texture, parts, all, colour, middle, how);
    const auto piece = [&](const SDL_Rect& r, SDL_BlendMode blend) {
        if (r.w <= 0 || r.h <= 0) return;
        copy(panel, &r,
             {static_cast<float>(all.x + r.x), static_cast<float>(all.y + r.y),
              static_cast<float>(r.w), static_cast<float>(r.h)},
             colour, blend);
    };
    if (how == Middle::Blended || middle < 0)
        return piece({0, 0, all.w, all.h}, SDL_BLENDMODE_BLEND);
    // The ring around the middle is blended; an opaque middle is only copied, a clear one left.
    const SDL_Rect& mid = parts[static_cast<std::size_t>(middle)].to;
    const int below = mid.y + mid.h, right = mid.x + mid.w;
    piece({0, 0, all.w, mid.y}, SDL_BLENDMODE_BLEND);
    piece({0, mid.y, mid.x, mid.h}, SDL_BLENDMODE_BLEND);
    if (how == Middle::Opaque) piece(mid, SDL_BLENDMODE_NONE);
    piece({right, mid.y, all.w - right, mid.h}, SDL_BLENDMODE_BLEND);
    piece({0, below, all.w, all.h - below}, SDL_BLENDMODE_BLEND);
}

// Without a panel: each part from the image itself.
void ScenePainter::nine_parts(SDL_Texture* texture, const std::vector<SlicePart>& parts,
                              const SDL_Rect& origin, SDL_Color colour, int middle, Middle how) {
    for (std::size_t k = 0; k < parts.size(); ++k) {
        const bool is_middle = static_cast<int>(k) == middle;
        if (is_middle && how == Middle::Clear) continue;
        const SDL_Rect& to = parts[k].to;
        copy(texture, &parts[k].from,
             {static_cast<float>(origin.x + to.x), static_cast<float>(origin.y + to.y),
              static_cast<float>(to.w), static_cast<float>(to.h)},
             colour, is_middle && how == Middle::Opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    }
}

void ScenePainter::flush(SDL_Texture* texture, SDL_BlendMode blend) {
    if (indices_.empty()) return;
    list_.mesh(texture, vertices_, indices_, blend, clip_);
    vertices_.clear();
    indices_.clear();
}

// The camera's background fills the whole target without blending (the first op of every frame,
// so any region drawn again starts from it); the bars around a letterboxed canvas take a darker
// shade of it.
void ScenePainter::clear(const Scene& scene) {
    const Camera* camera = nullptr;
    for (const auto& o : scene.root().children())
        if (o->camera && o->active_self()) {
            camera = o->camera.get();
            break;
        }
    const Colour bars = camera ? Colour{camera->background.r * 0.82f, camera->background.g * 0.82f,
                                        camera->background.b * 0.82f, 1.0f}
                               : options_.bars;
    const Colour back = camera ? camera->background : bars;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    const SDL_Rect output{0, 0, w, h};
    // As any opaque fill of the software renderer, laid as tiles there.
    const auto opaque = [&](const SDL_FRect& r, Colour c) {
        SDL_Texture* tile = blits_ ? images_.solid(rgb_of(c)) : nullptr;
        if (tile) return lay_tiles(tile, r, 255, output);
        list_.fill(r, {byte(c.r), byte(c.g), byte(c.b), 255}, SDL_BLENDMODE_NONE, output);
    };
    opaque({0, 0, static_cast<float>(w), static_cast<float>(h)}, back);
    const PixelRect& a = fit_.area;
    const float right = a.x + a.w, bottom = a.y + a.h;
    const SDL_FRect sides[] = {{0, 0, a.x, static_cast<float>(h)},
                               {right, 0, static_cast<float>(w) - right, static_cast<float>(h)},
                               {0, 0, static_cast<float>(w), a.y},
                               {0, bottom, static_cast<float>(w), static_cast<float>(h) - bottom}};
    for (const SDL_FRect& r : sides)
        if (r.w > 0 && r.h > 0) opaque(r, bars);
}

void ScenePainter::set_clip(const PixelRect& clip) {
    const int x0 = static_cast<int>(std::floor(clip.x)), y0 = static_cast<int>(std::floor(clip.y));
    const int x1 = static_cast<int>(std::ceil(clip.x + clip.w)),
              y1 = static_cast<int>(std::ceil(clip.y + clip.h));
    clip_ = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

} // namespace klipso::sdl
