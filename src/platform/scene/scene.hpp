#pragma once
// Scenes of objects and components. An object carries a rect, optional interface parts and any
// number of components; components get a creation step (before their first frame, once their
// object is active), a per-frame step while their object is active, and handlers bound to buttons.

#include "platform/anim/animation.hpp"
#include "platform/anim/tween.hpp"
#include "platform/audio/audio.hpp"
#include "platform/scene/key_bindings.hpp"
#include "platform/scene/routine.hpp"
#include "platform/scene/runtime.hpp"
#include "platform/ui/palette.hpp"
#include "platform/ui/ui.hpp"

#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace klipso {

class Scene;
class SceneObject;
struct Template;
class Log;
class Prefs;

class Component {
public:
    virtual ~Component() = default;
    virtual void create() {}
    // Without a step of its own, a component says so the first time it is called, and the scene
    // stops calling it (and touching it) every frame.
    virtual void frame() { no_frame_step_ = true; }
    // Called when the game goes to the background and again when it comes back.
    virtual void application_paused() {}
    // The saved state is about to be written out (going to the background, quitting): a
    // component that keeps values in fields and saves them once a frame writes them now, so
    // nothing done since its last frame is lost.
    virtual void before_save() {}

    bool enabled = true;

    SceneObject& object() const { return *object_; }
    Scene& scene() const;
    Runtime& runtime() const;
    Prefs& prefs() const { return *runtime().prefs; }
    Log& log() const { return *runtime().log; }
    float delta_time() const { return runtime().clock.delta; }
    bool created() const { return created_; }

protected:
    void start_routine(Routine routine);

private:
    friend class SceneObject;
    friend class Scene;
    SceneObject* object_ = nullptr;
    bool created_ = false;
    bool no_frame_step_ = false;
};

class SceneObject {
public:
    SceneObject(Scene& scene, std::string name, SceneObject* parent);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    std::string name;
    RectLayout rect;
    Pose pose; // what the animator does to it this frame

    std::unique_ptr<TextElement> text;
    std::unique_ptr<Image> image;
    std::unique_ptr<Button> button;
    std::unique_ptr<Slider> slider;
    std::unique_ptr<InputField> input;
    std::unique_ptr<ScrollView> scroll;
    std::unique_ptr<Stack> stack;
    std::unique_ptr<Canvas> canvas;
    std::unique_ptr<Camera> camera;
    std::unique_ptr<Animator> animator;
    std::unique_ptr<ParticleEffect> particles;
    std::unique_ptr<AudioSource> audio;

    // Parts created on demand, wired to the runtime's services.
    TextElement& ensure_text();
    Image& ensure_image();
    Button& ensure_button();
    Slider& ensure_slider();
    Canvas& ensure_canvas();
    Animator& ensure_animator();
    ParticleEffect& ensure_particles();
    AudioSource& ensure_audio();

    Scene& scene() const { return *scene_; }
    SceneObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
    SceneObject& add_child(std::string child_name);
    // A copy of `look` named `child_name`, at place `slot` of this object's stack (0 is the
    // first); an object without a stack stacks from its top with no gap.
    SceneObject& add_stacked(const Template& look, std::string child_name, std::size_t slot);
    // A descendant by its path of names ("panel/title"); nullptr when there is none.
    SceneObject* find(std::string_view path) const;
    // Names from the scene root down to this object, joined by '/'.
    std::string path() const;

    bool active_self() const { return active_; }
    void set_active(bool active);
    bool active_in_hierarchy() const;
    bool destroyed() const { return destroyed_; }
    // Drawn and hit-tested: active and not under a disabled canvas. (Where a clipping ancestor
    // cuts it off is the window's business: scripts press by handler.)
    bool visible() const;

    template <class C, class... Args>
    C& add(Args&&... args) {
        auto owned = std::make_unique<C>(std::forward<Args>(args)...);
        C& ref = *owned;
        attach(std::move(owned));
        return ref;
    }
    template <class C>
    C* get() const {
        for (const auto& c : components_)
            if (auto* typed = dynamic_cast<C*>(c.get())) return typed;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Canvas space: the root canvas is centred on (0, 0), y grows upwards.
    Box box() const;
    // The same, given the parent's box: a walk down the tree need not climb back up for each
    // object.
    Box box_within(const Box& parent_box) const;
    Vec2 world_position() const;
    void set_world_position(Vec2 p);
    // The position within the outermost canvas it is drawn in (a menu of the strip is a canvas
    // of its own): the same wherever that canvas stands.
    Vec2 canvas_position() const;
    // A scroll view's children reach this far below its top (0 when they fit).
    float scroll_overflow() const;
    // Scrolls by `dy` (positive shows what is further down), kept within the overflow.
    void scroll_by(float dy);

private:
    friend class Scene;
    void attach(std::unique_ptr<Component> component);
    void mark_destroyed();
    void stop_audio_below();

    Scene* scene_;
    SceneObject* parent_;
    bool active_ = true;
    bool destroyed_ = false;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

// An object kept ready for copying: `build` fills a fresh object with its parts, children and
// components; `position` is where a copy goes unless the caller says otherwise.
struct Template {
    std::string name;
    Vec2 position;
    std::function<void(SceneObject& copy)> build;
};

class Scene {
public:
    Scene(Runtime& runtime, int number, std::string name, Vec2 design_size = {540.0f, 960.0f});
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Runtime& runtime() const { return *runtime_; }
    int number() const { return number_; }
    const std::string& name() const { return name_; }
    Vec2 design_size() const { return design_size_; }

    SceneObject& root() { return *root_; }
    const SceneObject& root() const { return *root_; }
    SceneObject* find(std::string_view path) const { return root_->find(path); }

    // A live copy of `t` without a parent, at `world_position` (the template's own by default).
    // The copy's components are created at once.
    SceneObject& instantiate(const Template& t, std::optional<Vec2> world_position = {});
    // Removed at the end of the frame; until then it is skipped but its memory stays valid.
    void destroy(SceneObject& object);

    // Creation steps of every component on an active object, in scene order.
    void start();
    // One frame: per-frame steps in scene order, due routines, animations and particles.
    void step();
    // The scene is being replaced: nothing more of it runs.
    void end() { ending_ = true; }
    bool ending() const { return ending_; }

    void start_routine(Component& owner, Routine routine);
    std::size_t routine_count() const { return routines_.size(); }
    // Movements of interface elements; they advance with the frame's effects and end with the
    // scene (a reload leaves no element half-way).
    Tweens& tweens() { return tweens_; }
    const Tweens& tweens() const { return tweens_; }
    // Colours and sprites swapped when the scene is drawn (the dark theme); none by default.
    void set_palette(const Palette* palette) { palette_ = palette; }
    const Palette* palette() const { return palette_; }
    // Handlers of the keys that mean something here (a keyboard's back end presses them).
    KeyBindings& keys() { return keys_; }
    const KeyBindings& keys() const { return keys_; }
    // For players who get sick of motion: elements move to their targets at once, and the window
    // draws no particles and no pose but an animation's fade.
    void set_reduced_motion(bool reduced) {
        reduced_motion_ = reduced;
        tweens_.set_instant(reduced);
    }
    bool reduced_motion() const { return reduced_motion_; }
    void application_paused();
    void before_save();

    // Every object in draw order (parents before children, siblings in order).
    void visit(const std::function<void(SceneObject&)>& fn) const;
    // Every component of kind C, in draw order. A module wires one component by its path
    // (`Wiring::component`); this is for those that act on all of a kind (tools, tests).
    template <class C>
    std::vector<C*> components_of() const {
        std::vector<C*> found;
        visit([&found](SceneObject& o) {
            for (const auto& c : o.components())
                if (auto* typed = dynamic_cast<C*>(c.get())) found.push_back(typed);
        });
        return found;
    }
    // Objects, components or moving parts were added or removed: the frame's lists are rebuilt.
    void structure_changed() { order_dirty_ = true; }

private:
    struct RoutineEntry {
        Component* owner;
        Routine routine;
    };
    void rebuild_order();
    void prefetch_steps() const;
    void create_pending(SceneObject& subtree);
    void run_routines();
    void advance_effects();
    void sweep_destroyed();

    Runtime* runtime_;
    int number_;
    std::string name_;
    Vec2 design_size_;
    std::unique_ptr<SceneObject> root_;
    std::vector<std::pair<SceneObject*, Component*>> order_;
    // Those of order_ that take a step each frame (or have yet to be created).
    std::vector<std::pair<SceneObject*, Component*>> stepping_;
    std::vector<std::pair<SceneObject*, Component*>> running_; // this frame's copy of stepping_
    std::vector<SceneObject*> animated_; // objects with an animator, particles or an input field
    bool order_dirty_ = true;
    bool ending_ = false;
    bool has_destroyed_ = false;
    std::list<RoutineEntry> routines_;
    Tweens tweens_;
    const Palette* palette_ = nullptr;
    KeyBindings keys_;
    bool reduced_motion_ = false;
};

} // namespace klipso
