#pragma once

namespace klipso {

class Scene;

// A part of the game that adds its components to a scene as the scene is built from its layout.
// Each subsystem has one; the app calls them in a fixed order for every scene it builds.
class GameModule {
public:
    virtual ~GameModule() = default;
    virtual void install(Scene& scene) = 0;
};

} // namespace klipso
