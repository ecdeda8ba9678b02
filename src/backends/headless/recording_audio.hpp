#pragma once
// An audio device that plays nothing and remembers what it was asked. A clip "plays" for its
// length in game time (1 s unless told), so code that waits for a clip to end can be tested.

#include "platform/audio/audio.hpp"
#include "platform/scene/runtime.hpp"

#include <map>
#include <string>
#include <vector>

namespace klipso {

class RecordingAudio final : public AudioDevice {
public:
    struct Event {
        double time;
        std::string clip;
        bool started; // false: stopped
    };

    explicit RecordingAudio(const FrameClock& clock) : clock_(clock) {}

    void play(const AudioSource& source) override;
    void stop(const AudioSource& source) override;
    bool is_playing(const AudioSource& source) const override;
    void set_parameter(std::string_view name, float value) override;
    void forget(const AudioSource& source) override { playing_.erase(&source); }

    void set_clip_length(const std::string& clip, double seconds) { lengths_[clip] = seconds; }
    const std::vector<Event>& events() const { return events_; }
    std::size_t plays_of(std::string_view clip) const;
    const std::map<std::string, float, std::less<>>& parameters() const { return parameters_; }
    // How loud each sound now playing comes out, as a mixer with this master volume mixes it
    // (the source's volume times the master gain); empty when nothing plays.
    std::vector<float> output_gains() const;
    // Nothing that plays can be heard.
    bool silent() const;

private:
    const FrameClock& clock_;
    std::map<std::string, double> lengths_;
    std::map<const AudioSource*, double> playing_; // source -> end time (infinite when looping)
    std::vector<Event> events_;
    std::map<std::string, float, std::less<>> parameters_;
};

} // namespace klipso
