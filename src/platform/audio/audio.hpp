#pragma once
// Audio clips, sources and the mixer's named float parameters. Sources ask an `AudioDevice`
// (a back end) to play; the headless device only records what was asked.

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace klipso {

// A clip is named by its asset path without extension ("sounds/levelup"); empty means none.
struct AudioClip {
    std::string id;
    bool empty() const { return id.empty(); }
    friend bool operator==(const AudioClip&, const AudioClip&) = default;
};

class AudioSource;

inline constexpr std::string_view kMasterVolume = "volume";
inline constexpr float kSilentVolume = -80.0f;

// The gain of the master volume in decibels: 0 dB is full, -80 dB and below (or NaN) is silence.
float gain_of_decibels(float db);

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual void play(const AudioSource& source) = 0;
    virtual void stop(const AudioSource& source) = 0;
    virtual bool is_playing(const AudioSource& source) const = 0;
    // The mixer's exposed parameter; "volume" is the master volume in decibels (kSilentVolume and
    // below is silence).
    virtual void set_parameter(std::string_view name, float value) = 0;
    // The source is going away: release whatever the device holds for it.
    virtual void forget(const AudioSource& source) = 0;
};

class AudioSource {
public:
    AudioClip clip;
    bool loop = false;
    float volume = 1.0f;

    explicit AudioSource(AudioDevice* device = nullptr) : device_(device) {}
    ~AudioSource();
    AudioSource(const AudioSource&) = delete;
    AudioSource& operator=(const AudioSource&) = delete;

    void play();
    void stop();
    bool is_playing() const;

private:
    AudioDevice* device_;
};

// The mixer remembers its parameters so that a device opened later can be brought up to date.
class Mixer {
public:
    explicit Mixer(AudioDevice* device = nullptr) : device_(device) {}
    void set_float(std::string_view name, float value);
    std::optional<float> get_float(std::string_view name) const;
    // Silences all sound without forgetting the volume: while muted the device hears the lowest
    // master volume, and the volume set meanwhile comes back when the mute ends.
    void set_muted(bool muted);
    bool muted() const { return muted_; }

private:
    void send_volume();

    AudioDevice* device_;
    bool muted_ = false;
    std::map<std::string, float, std::less<>> values_;
};

} // namespace klipso
