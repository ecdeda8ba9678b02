/*
 * Turns JSON layout files into scene objects and animation clips, and rejects a bad file while it
 * is being loaded. SceneLayout::load reads the files, indexes their templates by name, then calls
 * check, which builds everything once into a throwaway scene; build and make_template later repeat
 * that work for real scenes. These paths all end in build_object, which fills in one object's
 * parts and calls itself for the children. The parsed JSON stays in files_, and both the template
 * index and the closures of make_template point into it, so the layout must outlive the templates
 * made from it.
 */
#include "platform/content/layout.hpp"

#include "platform/scene/runtime.hpp"

#include <algorithm>
#include <functional>
#include <set>

namespace klipso {
namespace fs = std::filesystem;

namespace {

// One of a few names, each standing for a value.
template <class E, std::size_t N>
E parse_choice(const JsonField& f, const std::pair<const char*, E> (&choices)[N]) {
    // The names that do not match are collected on the way, so the error can list the whole
    // choice: "centre" as an align ends in expected one of "left", "center", "right". fail does
    // not return, so falling out of the loop needs no value.
    const std::string s = f.string();
    std::string known;
    for (const auto& [name, value] : choices) {
        if (s == name) return value;
        known += known.empty() ? "" : ", ";
        known += std::string("\"") + name + "\"";
    }
    f.fail("expected one of " + known);
}

HAlign parse_halign(const JsonField& f) {
    static constexpr std::pair<const char*, HAlign> choices[] = {
        {"left", HAlign::Left}, {"center", HAlign::Center}, {"right", HAlign::Right}};
    return parse_choice(f, choices);
}

VAlign parse_valign(const JsonField& f) {
    static constexpr std::pair<const char*, VAlign> choices[] = {
        {"top", VAlign::Top}, {"middle", VAlign::Middle}, {"bottom", VAlign::Bottom}};
    return parse_choice(f, choices);
}

void read_rect(RectLayout& r, const JsonField& f) {
    f.only({"anchor", "anchor_min", "anchor_max", "pivot", "pos", "size", "scale", "stretch",
            "depth", "clip"});
    // stretch is read first because it is only a preset that the fields below override one at a
    // time. With stretch true and size [-20, -20], the anchors span (0, 0) to (1, 1) and the size
    // ends as (-20, -20).
    if (f.boolean_or("stretch", false)) {
        r.anchor_min = {0, 0};
        r.anchor_max = {1, 1};
        r.size = {0, 0};
    }
    // A single anchor sets both corners, and anchor_min or anchor_max may then move one of them:
    // anchor [0.5, 0.5] with anchor_max [1, 0.5] gives (0.5, 0.5) to (1, 0.5).
    if (auto a = f.maybe("anchor")) r.anchor_min = r.anchor_max = a->vec2();
    r.anchor_min = f.vec2_or("anchor_min", r.anchor_min);
    r.anchor_max = f.vec2_or("anchor_max", r.anchor_max);
    r.pivot = f.vec2_or("pivot", r.pivot);
    r.position = f.vec2_or("pos", r.position);
    r.size = f.vec2_or("size", r.size);
    r.scale = f.vec2_or("scale", r.scale);
    r.depth = f.real_or("depth", r.depth);
    r.clip = f.boolean_or("clip", r.clip);
}

void read_text(TextElement& t, const JsonField& f) {
    f.only({"text", "size", "colour", "align", "valign", "bold", "wrap", "shrink"});
    t.text = f.string_or("text", "");
    t.font_size = f.real_or("size", t.font_size);
    // Written as a negation so that a NaN would fail along with zero and negative sizes. Going
    // through at("size") makes the error name the field and not the whole text part.
    if (!(t.font_size > 0)) f.at("size").fail("must be greater than 0");
    t.colour = f.colour_or("colour", t.colour);
    if (auto a = f.maybe("align")) t.align = parse_halign(*a);
    if (auto a = f.maybe("valign")) t.valign = parse_valign(*a);
    t.bold = f.boolean_or("bold", false);
    t.shrink_to_fit = f.boolean_or("shrink", false);
    // Shrinking wins over wrapping: with shrink true the wrap field is not even read. Otherwise
    // text wraps unless the file says no.
    t.wrap = !t.shrink_to_fit && f.boolean_or("wrap", true);
}

void read_image(Image& i, const JsonField& f) {
    f.only({"sprite", "tint", "sliced", "preserve_aspect"});
    i.sprite.id = f.string_or("sprite", "");
    i.tint = f.colour_or("tint", i.tint);
    i.sliced = f.boolean_or("sliced", false);
    i.preserve_aspect = f.boolean_or("preserve_aspect", false);
}

void read_particles(ParticleEffect& p, const JsonField& f) {
    f.only({"sprite", "lifetime", "speed", "speed_jitter", "direction", "spread", "gravity", "size",
            "end_size", "rate", "max", "play_on_start", "colour"});
    auto& s = p.settings;
    s.sprite.id = f.string_or("sprite", s.sprite.id);
    s.lifetime = f.real_or("lifetime", s.lifetime);
    s.speed = f.real_or("speed", s.speed);
    s.speed_jitter = f.real_or("speed_jitter", s.speed_jitter);
    s.direction = f.real_or("direction", s.direction);
    s.spread = f.real_or("spread", s.spread);
    s.gravity = f.real_or("gravity", s.gravity);
    s.size = f.real_or("size", s.size);
    s.end_size = f.real_or("end_size", s.end_size);
    s.rate = f.real_or("rate", s.rate);
    s.max_particles = f.integer_or("max", s.max_particles);
    s.play_on_start = f.boolean_or("play_on_start", false);
    p.start_colour = f.colour_or("colour", p.start_colour);
    if (s.play_on_start) p.play();
}

SceneObject* child_named(SceneObject& o, const JsonField& f) {
    const std::string name = f.string();
    // The search starts at o, so o's children must have been added before this is called. A name
    // that is not found throws through f, so callers store the result without a null check.
    SceneObject* c = o.find(name);
    if (!c) f.fail("no object \"" + name + "\" below \"" + o.name + "\"");
    return c;
}

} // namespace

void build_object(SceneObject& o, const JsonField& f) {
    f.only({"name", "active", "rect", "text", "image", "button", "slider", "input", "scroll",
            "stack", "canvas", "camera", "animator", "particles", "audio", "children"});
    o.name = f.at("name").string();
    // Object paths are written with slashes, so a name that held one could not be told from a
    // path.
    if (o.name.empty() || o.name.find('/') != std::string::npos)
        f.at("name").fail("must be a non-empty name without '/'");
    o.set_active(f.boolean_or("active", true));
    if (auto r = f.maybe("rect")) read_rect(o.rect, *r);
    if (auto t = f.maybe("text")) read_text(o.ensure_text(), *t);
    if (auto i = f.maybe("image")) read_image(o.ensure_image(), *i);
    if (auto b = f.maybe("button")) {
        b->only({"interactable"});
        o.ensure_button().interactable = b->boolean_or("interactable", true);
    }
    if (auto sc = f.maybe("scroll")) {
        sc->only({"indicator", "ground"});
        o.scroll = std::make_unique<ScrollView>();
        o.scroll->indicator = sc->boolean_or("indicator", false);
        o.scroll->ground = sc->colour_or("ground", o.scroll->ground);
    }
    if (auto st = f.maybe("stack")) {
        st->only({"top", "gap"});
        o.stack = std::make_unique<Stack>();
        o.stack->top = st->real_or("top", 0.0f);
        o.stack->gap = st->real_or("gap", 0.0f);
    }
    if (auto c = f.maybe("canvas")) {
        c->only({"enabled", "order"});
        auto& canvas = o.ensure_canvas();
        canvas.enabled = c->boolean_or("enabled", true);
        canvas.order = c->integer_or("order", 0);
    }
    if (auto c = f.maybe("camera")) {
        c->only({"background"});
        o.camera = std::make_unique<Camera>();
        o.camera->background = c->colour_or("background", o.camera->background);
    }
    if (auto a = f.maybe("animator")) {
        a->only({"state"});
        auto& animator = o.ensure_animator();
        if (auto s = a->maybe("state")) animator.play(s->string());
    }
    if (auto p = f.maybe("particles")) read_particles(o.ensure_particles(), *p);
    if (auto a = f.maybe("audio")) {
        a->only({"clip", "loop", "volume"});
        auto& audio = o.ensure_audio();
        audio.clip.id = a->string_or("clip", "");
        audio.loop = a->boolean_or("loop", false);
        audio.volume = a->real_or("volume", 1.0f);
    }
    if (auto kids = f.maybe("children")) {
        // Each child is added with an empty name because its real one is read inside the recursive
        // call. A child is complete, with its own children, before the next one begins.
        for (std::size_t i = 0; i < kids->size(); ++i)
            build_object(o.add_child(""), kids->at(i));
    }
    // Parts that point at children come after the children exist.
    if (auto s = f.maybe("slider")) {
        s->only({"min", "max", "value", "whole_numbers", "interactive", "fill", "handle",
                 "track_colour", "fill_colour"});
        auto& slider = o.ensure_slider();
        // The limits and whole_numbers are stored before set_value, so that they are in place when
        // it runs. A missing value starts at min: min 2 and max 10 lead to set_value(2).
        slider.min = s->real_or("min", 0.0f);
        slider.max = s->real_or("max", 1.0f);
        slider.whole_numbers = s->boolean_or("whole_numbers", false);
        slider.interactive = s->boolean_or("interactive", false);
        slider.track_colour = s->colour_or("track_colour", slider.track_colour);
        slider.fill_colour = s->colour_or("fill_colour", slider.fill_colour);
        slider.set_value(s->real_or("value", slider.min));
        if (auto fill = s->maybe("fill")) slider.fill = child_named(o, *fill);
        if (auto handle = s->maybe("handle")) slider.handle = child_named(o, *handle);
    }
    if (auto in = f.maybe("input")) {
        in->only({"limit", "text_view", "placeholder_view"});
        o.input = std::make_unique<InputField>();
        o.input->character_limit = in->integer_or("limit", 0);
        if (auto v = in->maybe("text_view")) o.input->text_view = child_named(o, *v);
        if (auto v = in->maybe("placeholder_view")) o.input->placeholder_view = child_named(o, *v);
        if (o.input->text_view && !o.input->text_view->text)
            in->at("text_view").fail("that object has no text");
    }
}

// Clips join the library one by one, each when all its tracks have been read. After an error in
// the third clip the first two are therefore already in it, and a name used twice in one file is
// caught like one from an earlier file.
void load_animations(const JsonField& file, AnimationLibrary& library) {
    file.only({"clips"});
    const JsonField clips = file.at("clips");
    for (std::size_t i = 0; i < clips.size(); ++i) {
        const JsonField c = clips.at(i);
        c.only({"name", "duration", "loop", "tracks"});
        AnimationClip clip;
        clip.name = c.at("name").string();
        if (library.find(clip.name))
            c.at("name").fail("a clip named \"" + clip.name + "\" exists already");
        clip.duration = c.at("duration").real();
        if (!(clip.duration > 0)) c.at("duration").fail("must be greater than 0");
        clip.loop = c.boolean_or("loop", false);
        if (auto tracks = c.maybe("tracks")) {
            tracks->only({"x", "y", "scale", "alpha", "rotation"});
            static const std::pair<const char*, AnimatedProperty> names[] = {
                {"x", AnimatedProperty::OffsetX},
                {"y", AnimatedProperty::OffsetY},
                {"scale", AnimatedProperty::Scale},
                {"alpha", AnimatedProperty::Alpha},
                {"rotation", AnimatedProperty::Rotation}};
            for (const auto& [name, property] : names) {
                auto keys = tracks->maybe(name);
                if (!keys) continue;
                AnimationTrack track{property, {}};
                float last = -1.0f;
                for (std::size_t k = 0; k < keys->size(); ++k) {
                    const Vec2 key = keys->at(k).vec2();
                    // A key is a pair [time, value] held as x and y. Equal times pass: 0, 0.5,
                    // 0.5, 1 is accepted, while 0.5 followed by 0.2 fails at the second key.
                    if (key.x < last) keys->at(k).fail("key times must not go backwards");
                    last = key.x;
                    track.keys.emplace_back(key.x, key.y);
                }
                clip.tracks.push_back(std::move(track));
            }
        }
        library.add(std::move(clip));
    }
}

SceneLayout SceneLayout::load(const fs::path& root, const fs::path& relative,
                              const AnimationLibrary* animations) {
    SceneLayout layout;
    const fs::path full = root / relative;
    std::vector<fs::path> paths;
    const bool folder = fs::is_directory(full);
    if (folder) {
        for (const auto& entry : fs::directory_iterator(full))
            if (entry.path().extension() == ".json") paths.push_back(entry.path());
        // A directory is listed in no particular order, but order counts here: a file's parent may
        // be an object that an earlier file creates. Sorting puts 10_panel.json before
        // 20_buttons.json.
        std::sort(paths.begin(), paths.end());
        if (paths.empty()) throw ContentError(relative.string(), "", "holds no layout files");
    } else {
        paths.push_back(full);
    }
    // Named as the caller named them: a path made relative on the disk costs a look-up of every
    // folder on the way, for each file.
    for (const auto& p : paths) {
        const std::string shown =
            (folder ? relative / p.filename() : relative).lexically_normal().string();
        layout.files_.push_back({shown, read_json_file(p, shown)});
    }
    // This second loop starts only when files_ has its final size. templates_ stores pointers to
    // the elements, and a push_back that made the vector grow would leave them dangling.
    for (const auto& file : layout.files_) {
        JsonField top(file.json, file.shown_name, "");
        top.only({"parent", "objects", "templates", "comment"});
        if (auto t = top.maybe("templates")) {
            for (std::size_t i = 0; i < t->size(); ++i) {
                const std::string name = t->at(i).at("name").string();
                if (layout.templates_.contains(name))
                    t->at(i).at("name").fail("a template named \"" + name + "\" exists already");
                layout.templates_[name] = {&file, i};
            }
        }
    }
    // check needs files_ and templates_ complete. Moving the layout to the caller hands over the
    // vector's buffer without moving its elements, so the pointers in templates_ stay valid.
    layout.check(animations);
    return layout;
}

namespace {
void check_states(const SceneObject& o, const AnimationLibrary* animations,
                  const std::string& file) {
    // Without a library there is nothing to compare with, and an empty state names no clip; both
    // pass.
    if (animations && o.animator && !o.animator->state().empty() &&
        !animations->find(o.animator->state()))
        throw ContentError(file, o.path(),
                           "animation state \"" + o.animator->state() + "\" is not defined");
    for (const auto& c : o.children())
        check_states(*c, animations, file);
}

// Visible, and not posed out of sight by an animator's first state (a panel that waits,
// faded out or shrunk to nothing, until a state pops it in).
bool shown_when_built(const SceneObject& o) {
    if (!o.visible()) return false;
    // Climbs from the object itself to the root, since a parent can hide whatever is below it: an
    // image at full alpha inside a panel posed at scale 0 counts as not shown.
    for (const SceneObject* p = &o; p; p = p->parent())
        if (p->animator) {
            const Pose pose = p->animator->pose();
            if (pose.alpha <= 0.0f || pose.scale <= 0.0f) return false;
        }
    return true;
}
} // namespace

// Building once into a scratch scene checks every field, every reference to a child and every
// parent path before the game needs them.
void SceneLayout::check(const AnimationLibrary* animations) {
    Runtime scratch;
    scratch.animations = const_cast<AnimationLibrary*>(animations);
    Scene scene(scratch, -1, "check");
    build(scene);
    check_states(scene.root(), animations, files_.empty() ? "" : files_.front().shown_name);
    std::set<std::string> shown;
    const auto add = [&](const Sprite& s) {
        // The set tells whether an id is new, while the vector keeps the order of first use: coin,
        // star, coin is listed as coin, star.
        if (!s.empty() && shown.insert(s.id).second) sprites_shown_.push_back(s.id);
    };
    scene.visit([&](SceneObject& o) {
        if (!shown_when_built(o)) return;
        if (o.image) add(o.image->sprite);
        if (o.particles) add(o.particles->settings.sprite);
    });
    // Templates are built after the visit so that their sprites stay out of sprites_shown_: build
    // makes no copies of them. Building each one here brings out its faults now and not at the
    // first clone.
    for (const auto& [name, where] : templates_) {
        SceneObject& copy = scene.root().add_child(name);
        const auto& [file, index] = where;
        build_object(copy, JsonField(file->json, file->shown_name, "").at("templates").at(index));
    }
}

void SceneLayout::build(Scene& scene) const {
    for (const auto& file : files_) {
        JsonField top(file.json, file.shown_name, "");
        SceneObject* parent = &scene.root();
        if (auto p = top.maybe("parent")) {
            // The parent is looked up when this file's turn comes, so an earlier file can provide
            // it. The trial build in check starts without objects from other code, so a parent
            // that only other code would add already fails at load.
            parent = scene.find(p->string());
            if (!parent) p->fail("no object \"" + p->string() + "\" exists before this file");
        }
        if (auto objects = top.maybe("objects"))
            for (std::size_t i = 0; i < objects->size(); ++i)
                build_object(parent->add_child(""), objects->at(i));
    }
}

std::string SceneLayout::template_file(const std::string& name) const {
    auto it = templates_.find(name);
    return it == templates_.end() ? std::string() : it->second.first->shown_name;
}

Template SceneLayout::make_template(const std::string& name, Vec2 position,
                                    std::function<void(SceneObject&)> attach) const {
    auto it = templates_.find(name);
    if (it == templates_.end())
        throw ContentError("layout", "templates", "no template \"" + name + "\"");
    const File* file = it->second.first; // not a binding: clang before 16 cannot capture one
    const std::size_t index = it->second.second;
    // Each copy is read afresh from the JSON. attach runs last, when the copy has its parts and
    // children and can be searched for them.
    return Template{name, position, [file, index, attach = std::move(attach)](SceneObject& copy) {
                        build_object(
                            copy,
                            JsonField(file->json, file->shown_name, "").at("templates").at(index));
                        if (attach) attach(copy);
                    }};
}

} // namespace klipso
