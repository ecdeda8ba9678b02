#pragma once

namespace klipso {

class Scene;

// The game's two scenes, by the numbers the director loads them with: the sign-in at start,
// then the main screen, where all the play happens.
inline constexpr int kStartScene = 0;
inline constexpr int kMainScene = 1;

// A part of the game that adds its components to a scene as the scene is built from its layout.
// Each subsystem has one; the app calls them in a fixed order for every scene it builds, each
// step only for its own scene. Both steps do nothing unless a module has something there.
class GameModule {
public:
    virtual ~GameModule() = default;
    virtual void install_start(Scene&) {}
    virtual void install_main(Scene&) {}
};

} // namespace klipso
