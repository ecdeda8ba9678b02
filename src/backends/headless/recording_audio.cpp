/*
 * Keeps an end time per source and compares it with the frame clock, so a sound ends when game
 * time reaches that point. A finished sound keeps its entry until stopped, forgotten or replayed,
 * so readers compare times themselves.
 */
#include "backends/headless/recording_audio.hpp"

#include <algorithm>
#include <limits>

namespace klipso {

void RecordingAudio::play(const AudioSource& source) {
    auto it = lengths_.find(source.clip.id);
    const double length = it == lengths_.end() ? 1.0 : it->second;
    // Replaying a source overwrites its end: a 2 s clip played at 5 ends at 7, and played again at
    // 6 ends at 8.
    playing_[&source] =
        source.loop ? std::numeric_limits<double>::infinity() : clock_.time + length;
    events_.push_back({clock_.time, source.clip.id, true});
}

void RecordingAudio::stop(const AudioSource& source) {
    if (playing_.erase(&source)) events_.push_back({clock_.time, source.clip.id, false});
}

bool RecordingAudio::is_playing(const AudioSource& source) const {
    auto it = playing_.find(&source);
    return it != playing_.end() && clock_.time < it->second;
}

void RecordingAudio::set_parameter(std::string_view name, float value) {
    parameters_[std::string(name)] = value;
}

std::vector<float> RecordingAudio::output_gains() const {
    const auto volume = parameters_.find("volume");
    const float master = volume == parameters_.end() ? 1.0f : gain_of_decibels(volume->second);
    std::vector<float> gains;
    // Volume is read through the stored pointer, so later changes count and a source must be
    // forgotten before it is destroyed.
    for (const auto& [source, ends] : playing_)
        if (clock_.time < ends) gains.push_back(std::clamp(source->volume, 0.0f, 1.0f) * master);
    return gains;
}

bool RecordingAudio::silent() const {
    const auto gains = output_gains();
    // True for an empty list too.
    return std::all_of(gains.begin(), gains.end(), [](float g) { return g == 0.0f; });
}

std::size_t RecordingAudio::plays_of(std::string_view clip) const {
    return static_cast<std::size_t>(
        std::count_if(events_.begin(), events_.end(),
                      [&](const Event& e) { return e.started && e.clip == clip; }));
}

} // namespace klipso
