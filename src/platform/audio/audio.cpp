#include "platform/audio/audio.hpp"

namespace klipso {

AudioSource::~AudioSource() {
    if (device_) device_->forget(*this);
}

void AudioSource::play() {
    if (device_ && !clip.empty()) device_->play(*this);
}

void AudioSource::stop() {
    if (device_) device_->stop(*this);
}

bool AudioSource::is_playing() const { return device_ && device_->is_playing(*this); }

void Mixer::set_float(std::string_view name, float value) {
    values_[std::string(name)] = value;
    if (device_) device_->set_parameter(name, value);
}

std::optional<float> Mixer::get_float(std::string_view name) const {
    auto it = values_.find(name);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

} // namespace klipso
