#pragma once
// An opened crate on screen: `caseanim` animates it in and, once asked, out, then removes it;
// `CrateLid` is the tap that opens it, once; `ButtonParticle` switches a particle effect on and
// off from a button.

#include "platform/scene/scene.hpp"

#include <string>

namespace klipso {

class CrateDraw;

class caseanim final : public Component {
public:
    SceneObject* o7 = nullptr;     // the opened crate itself, removed at the end of the exit
    SceneObject* tlo_a = nullptr;  // the backdrop
    SceneObject* case_a = nullptr; // the crate
    SceneObject* reszta = nullptr; // the rest of the reveal
    std::string tloanimenter;
    std::string tloanimexit;
    std::string anim1case;
    std::string anim1casewyjscie;
    std::string resztaanim;

    void create() override;
    void frame() override;
    void getout();
    void open_case() {}

private:
    static Animator& animator(SceneObject* o) { return o->ensure_animator(); }
};

// The crate's lid: the first tap opens the crate and shows the reveal; later taps do nothing, so
// each crate credits its drop exactly once. The lid stays pressable (an unpressable button is
// drawn dimmed, and the open crate should shine).
class CrateLid final : public Component {
public:
    CrateDraw* draw = nullptr;
    SceneObject* lid = nullptr; // the tapped picture: a button and an image
    Sprite open_sprite;         // what the lid shows once open
    // The lid's bounce as it opens; the crate around it stays in its entry state, which its
    // backdrop may still be asking for.
    std::string opened_state;
    SceneObject* reveal = nullptr; // hidden until the crate is open
    std::string reveal_state;

    bool opened() const { return opened_; }
    void open();

private:
    bool opened_ = false;
};

class ButtonParticle final : public Component {
public:
    ParticleEffect* monety = nullptr;
    void partmonety();
};

} // namespace klipso
