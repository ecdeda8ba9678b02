/*
 * Turns taps into a timed double-XP mode. Taps raise a count that drains once tapping stops;
 * reaching the goal empties it and sets a saved flag, and from the next frame a countdown runs
 * instead until it ends, clears the flag and refills itself. Each frame runs one of the two
 * branches, then the ending, then the card, which rereads the flag and so shows a change in the
 * same frame.
 */
#include "events/quick_time_event.hpp"

#include "core/keys.hpp"
#include "platform/prefs/prefs.hpp"
#include "platform/services/log.hpp"

#include <cmath>
#include <fmt/format.h>

namespace klipso {

// Double XP still running when the game closed is not resumed.
void quicktimeevent::create() {
    prefs().set_int(keys::doubleexp, 0);
}

void quicktimeevent::Click() {
    // Exactly 60 means the mode is off: taps during it do not count.
    if (podwojnyexp != kDoubleXpSeconds) return;
    // Each counted tap puts the drain off again by the full delay.
    czasklikniecia = kDrainDelay;
    klikniecia += 1.0f;
    log().info("klik");
}

void quicktimeevent::timerek() {
    klikniecia -= 1.0f;
    timer = kDrainStep;
}

void quicktimeevent::minusclick() {
    klikniecia -= 1.0f;
}

void quicktimeevent::frame() {
    const float dt = delta_time();
    if (mode_on())
        run_double_xp(dt);
    else
        fill_and_drain(dt);
    end_double_xp_when_over();
    show_mode_on_card();
}

bool quicktimeevent::mode_on() const {
    return prefs().get_int(keys::doubleexp) != 0;
}

void quicktimeevent::run_double_xp(float dt) {
    podwojnyexp -= dt;
    if (ikona) ikona->sprite = yes;
    if (guzik && guzik->image) guzik->image->tint = yescolor;
}

void quicktimeevent::fill_and_drain(float dt) {
    timer -= dt;
    czasklikniecia -= dt;
    // At most one unit a frame; the timer is set to a step, not increased by it.
    if (czasklikniecia <= 0.0f && timer <= 0.0f) timerek();
    if (klikniecia >= kGoal) {
        klikniecia = 0.0f;
        if (expwarning && expwarning->animator) expwarning->animator->play("expx3");
        prefs().set_int(keys::doubleexp, 1);
    }
    if (slider) {
        slider->set_max(kGoal);
        slider->set_value(klikniecia);
    }
    // Draining an empty count leaves -1, which is put back to 0 here.
    if (klikniecia <= 0.0f) klikniecia = 0.0f;
}

void quicktimeevent::end_double_xp_when_over() {
    if (podwojnyexp > 0.0f) return;
    prefs().set_int(keys::doubleexp, 0);
    podwojnyexp = kDoubleXpSeconds;
    if (ikona) ikona->sprite = no;
    if (guzik && guzik->image) guzik->image->tint = nocolor;
}

void quicktimeevent::show_mode_on_card() {
    const bool on = mode_on();
    if (filling_caption) filling_caption->set_active(!on);
    if (double_xp_caption) double_xp_caption->set_active(on);
    if (!bar_text) return;
    if (on) {
        // Rounded up, so 59.2 seconds left shows as 1:00 and 0.3 as 0:01.
        const int left = static_cast<int>(std::ceil(podwojnyexp));
        bar_shown_.show(bar_text, on, left,
                        [left] { return fmt::format("{}:{:02}", left / 60, left % 60); });
    } else {
        const int clicks = static_cast<int>(klikniecia);
        bar_shown_.show(bar_text, on, clicks, [clicks] {
            return fmt::format("{} / {}", clicks, static_cast<int>(kGoal));
        });
    }
}

} // namespace klipso
