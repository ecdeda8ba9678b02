/*
 * Forwards play, stop and parameter requests to an optional device, so sources and the mixer also
 * work with none. The mixer stores each value before sending it, and muting changes only what the
 * device hears, not what is stored.
 */
#include "platform/audio/audio.hpp"

#include <algorithm>
#include <cmath>

namespace klipso {

float gain_of_decibels(float db) {
    // NaN needs its own test because it fails every comparison. -20 dB gives 10^-1 = 0.1, and
    // levels above 0 dB are capped at 1.
    if (std::isnan(db) || db <= -80.0f) return 0.0f;
    return std::min(1.0f, std::pow(10.0f, db / 20.0f));
}

AudioSource::~AudioSource() {
    if (device_) device_->forget(*this);
}

void AudioSource::play() {
    if (device_ && !clip.empty()) device_->play(*this);
}

void AudioSource::stop() {
    if (device_) device_->stop(*this);
}

bool AudioSource::is_playing() const {
    return device_ && device_->is_playing(*this);
}

void Mixer::set_float(std::string_view name, float value) {
    values_[std::string(name)] = value;
    // Goes through send_volume so that a volume set while muted is stored but not yet heard.
    if (name == kMasterVolume) return send_volume();
    if (device_) device_->set_parameter(name, value);
}

void Mixer::set_muted(bool muted) {
    if (muted == muted_) return;
    muted_ = muted;
    send_volume();
}

void Mixer::send_volume() {
    if (!device_) return;
    const auto volume = get_float(kMasterVolume);
    if (muted_)
        device_->set_parameter(kMasterVolume, kSilentVolume);
    else if (volume)
        device_->set_parameter(kMasterVolume, *volume);
    else
        device_->set_parameter(kMasterVolume, 0.0f); // full, as a device starts
}

std::optional<float> Mixer::get_float(std::string_view name) const {
    auto it = values_.find(name);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

} // namespace klipso
