#pragma once
// What a front end (the window back end) drives of the game: its frames, its scenes, going to
// the background and back, and its sound. The app's `Game` is one; a back end sees no more of it.

#include <filesystem>

namespace klipso {

class AudioDevice;
class Clipboard;
class Director;
class Scene;
class SceneLayout;
struct Runtime;

class GameLoop {
public:
    virtual ~GameLoop() = default;

    // A frame in two halves: the clock and the service answers, then the scene's frame and the
    // saving. A front end reads its input in between, so presses reach this frame's handlers.
    virtual void begin_frame(float dt) = 0;
    virtual void end_frame() = 0;
    virtual void go_background() = 0;
    virtual void go_foreground() = 0;

    virtual Runtime& runtime() = 0;
    virtual Director& director() = 0;
    virtual Scene* scene() = 0;
    // Plays the game's sound on `device` (before the game starts); nullptr gives the game back
    // its own device, which plays nothing.
    virtual void use_audio(AudioDevice* device) = 0;
    // Gives the game the desktop's clipboard; nullptr gives it back its own, kept in memory.
    virtual void use_clipboard(Clipboard* clipboard) = 0;

    // The folder of the art and sound files.
    virtual std::filesystem::path assets_folder() const = 0;
    // The layout of the main scene, where the play happens: a front end may load its art ahead.
    virtual const SceneLayout& main_layout() const = 0;
};

} // namespace klipso
