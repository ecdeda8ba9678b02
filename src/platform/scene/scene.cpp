/*
 * Runs a tree of objects and components frame by frame and works out where each object sits in
 * canvas space. One step makes the components' frame calls, then resumes due routines, then
 * advances tweens, animators, particles and input fields, and last frees what was marked
 * destroyed. The component and effect passes read flat lists of raw pointers into the tree, so a
 * change of structure sets a dirty flag and the lists are rebuilt before their next use. Once the
 * scene is ending, the remaining passes are skipped.
 */
#include "platform/scene/scene.hpp"

#include <algorithm>
#include <functional>

namespace klipso {

// --- Component ---------------------------------------------------------------------------

Scene& Component::scene() const {
    return object_->scene();
}
Runtime& Component::runtime() const {
    return object_->scene().runtime();
}

void Component::start_routine(Routine routine) {
    scene().start_routine(*this, std::move(routine));
}

// --- SceneObject -------------------------------------------------------------------------

SceneObject::SceneObject(Scene& scene, std::string object_name, SceneObject* parent)
    : name(std::move(object_name)), scene_(&scene), parent_(parent) {}

// Children first: components may still hold references to their descendants' parts.
SceneObject::~SceneObject() {
    // Components go while the children are still alive, so a component's destructor can still
    // reach its descendants' parts.
    components_.clear();
    children_.clear();
}

TextElement& SceneObject::ensure_text() {
    if (!text) text = std::make_unique<TextElement>();
    return *text;
}
Image& SceneObject::ensure_image() {
    if (!image) image = std::make_unique<Image>();
    return *image;
}
Button& SceneObject::ensure_button() {
    if (!button) button = std::make_unique<Button>();
    return *button;
}
Slider& SceneObject::ensure_slider() {
    if (!slider) slider = std::make_unique<Slider>();
    return *slider;
}
Canvas& SceneObject::ensure_canvas() {
    if (!canvas) canvas = std::make_unique<Canvas>();
    return *canvas;
}
Animator& SceneObject::ensure_animator() {
    if (!animator) {
        animator = std::make_unique<Animator>(scene_->runtime().animations);
        // Gets the object into animated_ at the next rebuild; without it the animator would stand
        // still until something else marked the lists dirty.
        scene_->structure_changed();
    }
    return *animator;
}
ParticleEffect& SceneObject::ensure_particles() {
    if (!particles) {
        // Within one run the same path gives the same number. The path is read now, so a later
        // rename does not change it.
        particles = std::make_unique<ParticleEffect>(
            static_cast<std::uint32_t>(std::hash<std::string>{}(path())));
        scene_->structure_changed();
    }
    return *particles;
}
AudioSource& SceneObject::ensure_audio() {
    if (!audio) audio = std::make_unique<AudioSource>(scene_->runtime().audio);
    return *audio;
}

SceneObject& SceneObject::add_child(std::string child_name) {
    children_.push_back(std::make_unique<SceneObject>(*scene_, std::move(child_name), this));
    scene_->structure_changed();
    return *children_.back();
}

// The slot's y is worked out after the build, as it depends on the height the template gave the
// copy. Unlike instantiate(), this calls no create(): the next creation walk or step to reach the
// components does.
SceneObject& SceneObject::add_stacked(const Template& look, std::string child_name,
                                      std::size_t slot) {
    SceneObject& copy = add_child(child_name);
    look.build(copy);
    copy.name = std::move(child_name); // the template's own name came with its parts
    copy.rect.position.y = (stack ? *stack : Stack{}).top_of(slot, copy.rect.size.y);
    return copy;
}

// Matches one name per level: "panel/title" looks for "panel" among the children, then "title"
// below it. If siblings share a name and the first lacks the rest of the path, the next is tried.
// Inactive objects are found too, and an empty path gives the object itself.
SceneObject* SceneObject::find(std::string_view path) const {
    if (path.empty()) return const_cast<SceneObject*>(this);
    const auto slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    const std::string_view rest = slash == std::string_view::npos ? "" : path.substr(slash + 1);
    for (const auto& child : children_) {
        if (child->destroyed_ || child->name != head) continue;
        if (auto* found = child->find(rest)) return found;
    }
    return nullptr;
}

std::string SceneObject::path() const {
    if (!parent_) return {};
    const std::string above = parent_->path();
    return above.empty() ? name : above + "/" + name;
}

// Descendants keep their own flags. Nothing is created here: components shown for the first time
// get create() when step() reaches them.
void SceneObject::set_active(bool active) {
    if (active_ == active) return;
    active_ = active;
    // A hidden object falls silent, as its sounds belong to it.
    if (!active) stop_audio_below();
}

void SceneObject::stop_audio_below() {
    if (audio) audio->stop();
    for (const auto& child : children_)
        child->stop_audio_below();
}

bool SceneObject::active_in_hierarchy() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (!o->active_ || o->destroyed_) return false;
    return true;
}

bool SceneObject::visible() const {
    for (const SceneObject* o = this; o; o = o->parent_) {
        if (!o->active_ || o->destroyed_) return false;
        if (o->canvas && !o->canvas->enabled) return false;
    }
    return true;
}

// object_ is null until here, so a component's constructor cannot use object(), scene() or
// runtime(); such work belongs in create().
void SceneObject::attach(std::unique_ptr<Component> component) {
    component->object_ = this;
    components_.push_back(std::move(component));
    scene_->structure_changed();
}

void SceneObject::mark_destroyed() {
    destroyed_ = true;
    for (const auto& child : children_)
        child->mark_destroyed();
}

Box SceneObject::box() const {
    if (!parent_) {
        const Vec2 size = scene_->design_size();
        return {-size.x / 2, -size.y / 2, size.x / 2, size.y / 2};
    }
    return box_within(parent_->box());
}

// The anchors cut a span out of the parent and rect.size is added to it, so a negative size
// insets. In a parent from -270 to 270, anchors 0 and 1 with size.x -40, pivot 0.5 and position 0
// give w = 500 and px = 0: the box runs from -250 to 250. The parent's scroll offset moves its
// children upwards.
Box SceneObject::box_within(const Box& p) const {
    const float ax0 = p.x_min + rect.anchor_min.x * p.width();
    const float ay0 = p.y_min + rect.anchor_min.y * p.height();
    const float ax1 = p.x_min + rect.anchor_max.x * p.width();
    const float ay1 = p.y_min + rect.anchor_max.y * p.height();
    const float w = (ax1 - ax0) + rect.size.x;
    const float h = (ay1 - ay0) + rect.size.y;
    const float px = ax0 + (ax1 - ax0) * rect.pivot.x + rect.position.x;
    const float scrolled = parent_ && parent_->scroll ? parent_->scroll->offset : 0.0f;
    const float py = ay0 + (ay1 - ay0) * rect.pivot.y + rect.position.y + scrolled;
    const float x0 = px - rect.pivot.x * w;
    const float y0 = py - rect.pivot.y * h;
    return {x0, y0, x0 + w, y0 + h};
}

Vec2 SceneObject::world_position() const {
    const Box b = box();
    return {b.x_min + rect.pivot.x * b.width(), b.y_min + rect.pivot.y * b.height()};
}

Vec2 SceneObject::canvas_position() const {
    // The search starts at the parent, so a canvas on the object itself does not count.
    const SceneObject* outermost = nullptr;
    for (const SceneObject* o = parent_; o; o = o->parent_)
        if (o->canvas) outermost = o;
    const Vec2 p = world_position();
    if (!outermost) return p;
    const Vec2 origin = outermost->world_position();
    return {p.x - origin.x, p.y - origin.y};
}

// Measures how far the lowest active direct child reaches below the view's bottom edge.
// box_within() includes the current offset, so it is taken off again: with the view's bottom at
// -100, a child's bottom at -130 and offset 30, lowest is -160 and the overflow 60.
float SceneObject::scroll_overflow() const {
    if (!scroll) return 0.0f;
    const Box view = box();
    const float offset = scroll->offset;
    float lowest = view.y_min;
    for (const auto& child : children_) {
        if (!child->active_ || child->destroyed_) continue;
        lowest =
            std::min(lowest, child->box_within(view).y_min - offset); // where it sits unscrolled
    }
    return std::max(0.0f, view.y_min - lowest);
}

void SceneObject::scroll_by(float dy) {
    if (!scroll) return;
    // The range is measured anew on each call, so after content has shrunk even scroll_by(0) pulls
    // the offset back into it.
    scroll->offset = std::clamp(scroll->offset + dy, 0.0f, scroll_overflow());
}

// box_within() simply adds rect.position, so shifting it by the missing distance puts the pivot on
// p whatever the anchors and size.
void SceneObject::set_world_position(Vec2 p) {
    const Vec2 now = world_position();
    rect.position.x += p.x - now.x;
    rect.position.y += p.y - now.y;
}

// --- Scene -------------------------------------------------------------------------------

Scene::Scene(Runtime& runtime, int number, std::string name, Vec2 design_size)
    : runtime_(&runtime), number_(number), name_(std::move(name)), design_size_(design_size),
      root_(std::make_unique<SceneObject>(*this, "", nullptr)) {}

// Routines may refer to their components' state: they go first.
Scene::~Scene() {
    routines_.clear();
    // Dropped by hand because tweens_ and keys_ are declared after root_ and would otherwise be
    // gone before the component destructors run.
    root_.reset();
}

SceneObject& Scene::instantiate(const Template& t, std::optional<Vec2> world_position) {
    SceneObject& copy = root_->add_child(t.name);
    if (t.build) t.build(copy);
    // Placed before creation, so create() already sees the final position.
    copy.set_world_position(world_position.value_or(t.position));
    create_pending(copy);
    return copy;
}

void Scene::destroy(SceneObject& object) {
    if (!object.parent()) return; // the root lives as long as the scene
    object.mark_destroyed();
    has_destroyed_ = true;
    order_dirty_ = true;
}

// Goes parents first and skips whatever is under an inactive object. The loops use indices because
// create() may add components or children and move the vectors' storage. Disabled components are
// left for step() to create once they are enabled.
void Scene::create_pending(SceneObject& subtree) {
    if (!subtree.active_in_hierarchy()) return;
    for (std::size_t i = 0; i < subtree.components_.size(); ++i) {
        Component* c = subtree.components_[i].get();
        if (c->created_ || !c->enabled) continue;
        c->created_ = true;
        c->create();
        if (ending_) return;
    }
    for (std::size_t i = 0; i < subtree.children_.size(); ++i) {
        create_pending(*subtree.children_[i]);
        if (ending_) return;
    }
}

void Scene::start() {
    create_pending(*root_);
}

// Inactive objects are listed as well, because set_active() does not mark the lists dirty; the
// passes check activity at each use.
void Scene::rebuild_order() {
    order_.clear();
    stepping_.clear();
    animated_.clear();
    std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
        if (o.destroyed_) return;
        // The few objects that move by themselves, so a frame need not walk the whole tree.
        if (o.animator || o.particles || o.input) animated_.push_back(&o);
        for (const auto& c : o.components_) {
            order_.emplace_back(&o, c.get());
            if (!c->created_ || !c->no_frame_step_) stepping_.emplace_back(&o, c.get());
        }
        for (const auto& child : o.children_)
            walk(*child);
    };
    walk(*root_);
    order_dirty_ = false;
}

// Objects and components lie all over the heap, and after the wait between frames they are cold:
// asking for all of them at once overlaps their misses instead of taking them one by one.
void Scene::prefetch_steps() const {
    for (const auto& [object, component] : running_) {
        __builtin_prefetch(component);
        __builtin_prefetch(&object->destroyed_);
    }
}

void Scene::step() {
    if (ending_) return;
    if (order_dirty_) rebuild_order();
    // A copy: steps may clone or destroy objects, which only take effect from the next frame.
    running_ = stepping_; // reuses its capacity, so a frame allocates nothing here
    prefetch_steps();
    bool found_no_step = false;
    for (std::size_t i = 0; i < running_.size(); ++i) {
        if (ending_) return;
        const auto [object, component] = running_[i];
        if (object->destroyed_ || !component->enabled || !object->active_in_hierarchy()) continue;
        // A component enabled or activated since the last creation walk gets create() here and its
        // first frame() right after, in the same step.
        if (!component->created_) {
            component->created_ = true;
            component->create();
            if (ending_) return;
        }
        component->frame();
        found_no_step |= component->no_frame_step_;
    }
    if (ending_) return;
    if (found_no_step) order_dirty_ = true; // those go from the next frame's steps
    run_routines();
    if (ending_) return;
    advance_effects();
    sweep_destroyed();
}

// Runs the routine up to its first wait before returning. It is stored first, and a std::list
// keeps its entry in place even if the routine's body starts further routines. One that finishes
// at once stays listed until run_routines() drops it.
void Scene::start_routine(Component& owner, Routine routine) {
    routines_.push_back({&owner, std::move(routine)});
    routines_.back().routine.start(&runtime_->clock.time);
}

void Scene::run_routines() {
    // Frame durations are sums of floating-point steps: at exactly 60 frames a second, six frames
    // must count as the 0.1 s they are, so a wake time is due within a microsecond.
    constexpr double kDueSlack = 1e-6;
    // For example, 0.1f widened to double is about 0.1000000015, slightly more than six sixtieths,
    // so an exact comparison could cost a seventh frame.
    const double now = runtime_->clock.time;
    for (auto it = routines_.begin(); it != routines_.end();) {
        auto& entry = *it;
        SceneObject& owner = entry.owner->object();
        if (owner.destroyed_ || entry.routine.done()) {
            it = routines_.erase(it);
            continue;
        }
        // An inactive owner holds its routine back without losing it: a wait that ran out
        // meanwhile ends in the first frame the owner is active again. Routines started during
        // this loop are appended and reached in the same pass.
        if (owner.active_in_hierarchy() && now + kDueSlack >= entry.routine.wake_at()) {
            entry.routine.resume();
            if (ending_) return;
        }
        ++it;
    }
}

void Scene::advance_effects() {
    // Steps and routines may have changed the tree since the frame began; rebuilding here lets a
    // new animator advance in this same frame.
    if (order_dirty_) rebuild_order();
    const float dt = runtime_->clock.delta;
    tweens_.advance(dt);
    for (SceneObject* o : animated_) {
        if (o->destroyed_ || !o->active_in_hierarchy()) continue;
        if (o->animator) {
            o->animator->advance(dt);
            o->pose = o->animator->pose();
        }
        if (o->particles) o->particles->advance(dt);
        if (o->input) {
            if (o->input->text_view && o->input->text_view->text)
                o->input->text_view->text->text = o->input->text;
            if (o->input->placeholder_view)
                o->input->placeholder_view->set_active(o->input->text.empty());
        }
    }
}

// The order matters: routines go while their owners can still be asked, then tweens on the doomed
// rects are stopped, and the memory is freed after that.
void Scene::sweep_destroyed() {
    if (!has_destroyed_) return;
    has_destroyed_ = false;
    // Routines of components that are about to go.
    routines_.remove_if([](const RoutineEntry& e) { return e.owner->object().destroyed_; });
    std::function<void(SceneObject&)> forget_moves = [&](SceneObject& o) {
        tweens_.stop(o.rect);
        for (const auto& child : o.children_)
            forget_moves(*child);
    };
    std::function<void(SceneObject&)> sweep = [&](SceneObject& o) {
        for (const auto& c : o.children_)
            if (c->destroyed_ && tweens_.running()) forget_moves(*c);
        std::erase_if(o.children_, [](const auto& c) { return c->destroyed_; });
        for (const auto& child : o.children_)
            sweep(*child);
    };
    sweep(*root_);
    // The lists still hold pointers to the freed objects, so they must be rebuilt before anything
    // reads them.
    order_dirty_ = true;
}

// A scene that is being replaced says nothing more: after a full reset its components still hold
// the old game, and writing it now would bring it back into the emptied store.
void Scene::application_paused() {
    if (ending_) return;
    if (order_dirty_) rebuild_order();
    // The copy keeps the loop intact if a handler leads to a rebuild of order_. Created components
    // are called even when disabled or inactive.
    const auto order = order_;
    for (const auto& [object, component] : order)
        if (!object->destroyed_ && component->created_) component->application_paused();
}

void Scene::before_save() {
    if (ending_) return;
    if (order_dirty_) rebuild_order();
    const auto order = order_;
    for (const auto& [object, component] : order)
        if (!object->destroyed_ && component->created_) component->before_save();
}

// Inactive objects are visited too. fn may add children to the object it is given: the index loop
// reaches them in the same walk.
void Scene::visit(const std::function<void(SceneObject&)>& fn) const {
    std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
        if (o.destroyed_) return;
        fn(o);
        for (std::size_t i = 0; i < o.children_.size(); ++i)
            walk(*o.children_[i]);
    };
    walk(*root_);
}

} // namespace klipso
