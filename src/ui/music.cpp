/*
 * Plays random clips back to back and applies the saved music switch and volume at the start. The
 * switch silences music by deactivating the object it is given, and saves its state after each
 * press. The saved volume travels through the slider: slidervolume sets it, and the slider's
 * change handler carries it on to the mixer.
 */
#include "ui/music.hpp"

#include "core/keys.hpp"
#include "core/numbers.hpp"
#include "platform/prefs/prefs.hpp"
#include "platform/services/log.hpp"
#include "platform/services/random.hpp"

#include <algorithm>
#include <cmath>

namespace klipso {

namespace {
constexpr int kMusicOn = 0;
constexpr int kMusicOff = 1;
} // namespace

// With looping off, is_playing() turns false at a clip's end, which is what makes frame() pick the
// next one.
void musicchanger::create() {
    if (audioSource) audioSource->loop = false;
}

void musicchanger::frame() {
    if (!audioSource || clips.empty()) return;
    if (prefs().get_int(keys::muzyczka, 0) != 0 || audioSource->is_playing()) return;
    audioSource->clip = GetRandomClip();
    audioSource->play();
}

// Needs at least one clip; frame() checks that before calling. The same clip may come up twice in
// a row.
AudioClip musicchanger::GetRandomClip() {
    const int i = runtime().random->range(0, static_cast<int>(clips.size()));
    return clips.at(static_cast<std::size_t>(i));
}

void muzyczkens::show(bool on) {
    if (muzyka) muzyka->set_active(on);
    if (btn_napis) btn_napis->text = on ? "ON" : "OFF";
    if (btn && btn->image) btn->image->tint = on ? zielony : czerwony;
}

// A saved value that is neither on nor off leaves the object, caption and tint as the scene set
// them.
void muzyczkens::create() {
    const int music = prefs().get_int(keys::muzyka, kMusicOn);
    if (music == kMusicOff)
        show(false);
    else if (music == kMusicOn)
        show(true);
}

void muzyczkens::muzykaatyka() {
    const int music = prefs().get_int(keys::muzyka, kMusicOn);
    if (music == kMusicOn) {
        show(false);
        prefs().set_int(keys::muzyka, kMusicOff);
    } else if (music == kMusicOff) {
        show(true);
        prefs().set_int(keys::muzyka, kMusicOn);
    }
}

void glosnosc::SetVolume(float volume) {
    if (audioMixer) audioMixer->set_float("volume", volume);
    prefs().set_float(keys::slidervolume, volume);
}

void slidervolume::create() {
    if (!suwak) return;
    float volume = prefs().get_float(keys::slidervolume, 0.0f);
    // The slider's ends may be given in either order; std::clamp needs the lower one first.
    const float lo = std::min(suwak->min, suwak->max), hi = std::max(suwak->min, suwak->max);
    // A value no slider could give (an edited save) is brought into its range, and said.
    if (std::isnan(volume) || volume < lo || volume > hi) {
        // NaN passes both range comparisons, so it is tested by itself and replaced by the value
        // nearest 0: on a slider from -80 to -10 that is -10.
        const float kept =
            std::isnan(volume) ? std::clamp(0.0f, lo, hi) : std::clamp(volume, lo, hi);
        log().error("The saved volume " + number_text(volume) + " is outside the slider's range; " +
                    number_text(kept) + " is used.");
        volume = kept;
    }
    const float before = suwak->value();
    suwak->set_value(volume);
    // Unchanged, the slider reports nothing; the saved volume must reach the mixer all the same.
    if (suwak->value() == before && suwak->on_change) suwak->on_change(suwak->value());
}

} // namespace klipso
