/*
 * Runs an opened crate from entry to removal. `create` starts the backdrop's entry, `frame`
 * follows the backdrop's state to animate the crate and at last destroy it, `getout` starts the
 * exit, and `CrateLid::open` triggers the draw.
 */
#include "items/crate_opening.hpp"

#include "items/crate_draw.hpp"

namespace klipso {

void caseanim::create() {
    animator(tlo_a).play(tloanimenter);
}

void caseanim::frame() {
    const Animator& backdrop = animator(tlo_a);
    if (backdrop.is_in(tloanimenter) && backdrop.normalized_time() <= 1.0f)
        animator(case_a).play(anim1case);
    // A normalized time of 1 is the state's end, so the exit plays through first.
    if (backdrop.is_in(tloanimexit) && backdrop.normalized_time() >= 1.0f) scene().destroy(*o7);
}

void caseanim::getout() {
    animator(tlo_a).play(tloanimexit);
    animator(case_a).play(anim1casewyjscie);
    animator(reszta).play(resztaanim);
}

void CrateLid::open() {
    if (opened_) return;
    opened_ = true;
    if (lid->image && !open_sprite.empty()) lid->image->sprite = open_sprite;
    lid->ensure_animator().play(opened_state);
    reveal->set_active(true);
    reveal->ensure_animator().play(reveal_state);
    draw->caseClick();
}

void ButtonParticle::partmonety() {
    if (monety->is_playing())
        monety->stop();
    else
        monety->play();
}

} // namespace klipso
