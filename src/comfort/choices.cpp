/*
 * Each choice reads its saved value every frame and brings the scene, the mixer and its button in
 * line with it. A press only changes the saved value and then calls frame, so presses and outside
 * writes take the same path.
 */
#include "comfort/choices.hpp"

#include "core/keys.hpp"
#include "core/numbers.hpp"
#include "platform/audio/audio.hpp"
#include "platform/prefs/prefs.hpp"

namespace klipso {

namespace {

constexpr float kNotationExample = 15000000.0f;

bool saved_on(const Prefs& prefs, std::string_view key) {
    // Any value other than 1 counts as off, and flip then turns it to 1.
    return prefs.get_int(key, 0) == 1;
}

void flip(Prefs& prefs, std::string_view key) {
    prefs.set_int(key, saved_on(prefs, key) ? 0 : 1);
}

} // namespace

void SwitchLook::show(bool is_on) const {
    const char* text = is_on ? "ON" : "OFF";
    if (caption && caption->text != text) caption->text = text;
    if (button) button->tint = is_on ? on : off;
}

void NotationChoice::frame() {
    if (!caption) return;
    const Notation n = notation_of(prefs().get_int(keys::notation, 0));
    example_.show(caption, static_cast<std::int32_t>(n),
                  [n] { return compact_number(kNotationExample, n); });
}

void NotationChoice::next_notation() {
    const auto n = static_cast<std::int32_t>(notation_of(prefs().get_int(keys::notation, 0)));
    // Wraps round: of four notations, 3 is followed by (3 + 1) % 4 = 0.
    prefs().set_int(keys::notation, (n + 1) % kNotations);
    frame();
}

void MotionChoice::frame() {
    const bool reduced = saved_on(prefs(), keys::reduced_motion);
    look.show(reduced);
    // `applied_` starts empty and so differs from both values: the first call applies the saved
    // choice even when it is off.
    if (applied_ == reduced) return;
    applied_ = reduced;
    scene().set_reduced_motion(reduced);
    for (Component* c : drifting)
        c->enabled = !reduced;
}

void MotionChoice::toggle_reduced_motion() {
    flip(prefs(), keys::reduced_motion);
    frame();
}

void MuteChoice::frame() {
    const bool muted = saved_on(prefs(), keys::muted);
    // Inverted, since the button tells whether sound plays: muted shows OFF.
    look.show(!muted);
    if (mark && mark->active_self() != muted) mark->set_active(muted);
    if (applied_ == muted) return;
    applied_ = muted;
    // Without a mixer only the button and the mark follow the choice.
    if (Mixer* mixer = runtime().mixer) mixer->set_muted(muted);
}

void MuteChoice::toggle_mute() {
    flip(prefs(), keys::muted);
    frame();
}

} // namespace klipso
