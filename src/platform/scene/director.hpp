#pragma once
// Loads scenes by number and runs the frame loop: service answers, the current scene's frame,
// then any scene change that was asked for during the frame.

#include "platform/scene/scene.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace klipso {

class Director {
public:
    using Builder = std::function<void(Scene&)>;

    explicit Director(Runtime& runtime);
    ~Director();

    void add_scene(int number, std::string name, Builder build);
    // Builds and starts the scene at once (used for the first scene).
    void start(int number);
    // Replaces the current scene at the end of this frame; nothing more of the current scene
    // runs in the meantime.
    void load(int number);
    void reload();
    // The game is closing: the current scene goes now, before the services it uses.
    void unload();

    Scene* current() const { return current_.get(); }
    bool has_scene(int number) const { return builders_.contains(number); }
    std::optional<int> pending() const { return pending_; }

    // Starts a frame: advances the clock by `dt` and delivers queued service answers.
    void begin_frame(float dt);
    // Runs the current scene's frame and then any pending scene change.
    void end_frame();
    void step(float dt) {
        begin_frame(dt);
        end_frame();
    }

    // The game goes to the background (true) or comes back (false).
    void set_paused(bool paused);
    bool paused() const { return paused_; }

    // Told after every scene change (the window back end resets its input state).
    std::function<void(Scene&)> on_loaded;

private:
    void apply_pending();

    Runtime& runtime_;
    std::map<int, std::pair<std::string, Builder>> builders_;
    std::unique_ptr<Scene> current_;
    std::optional<int> pending_;
    bool paused_ = false;
};

} // namespace klipso
