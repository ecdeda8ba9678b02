#pragma once
// Sound of the window back end (SDL2_mixer). A clip id names a file under assets/
// ("sounds/levelup" is assets/sounds/levelup.wav, or .ogg); sound effects are loaded once and
// mixed on channels, clips under music/ stream (one at a time). The mixer's "volume" parameter
// is the master volume in decibels. Without an audio device the game runs silent and says so
// once; a missing or broken sound is said once, naming the file, and stays silent. Opening the
// output can take a tenth of a second (a sound server that does not answer, cards probed one by
// one), so it happens on a thread of its own while the window starts: music asked for meanwhile
// starts once the device is there, an effect of those first moments goes unheard. The mixer
// library itself is loaded by that thread too (mixer_library).
//
// Implements: AudioDevice (play, stop, is_playing, forget, set_parameter), source volume kept
// up to date while a sound plays, the device opened beside the game's start.

#include "platform/audio/audio.hpp"

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

struct Mix_Chunk;
struct SDL_Thread;
typedef struct _Mix_Music Mix_Music;

namespace klipso::sdl {

struct MixerLibrary;

class MixerAudio final : public AudioDevice {
public:
    using Say = std::function<void(const std::string&)>;
    static constexpr int kChannels = 32;

    // Starts opening the default output; `say` gets the line about a missing device or file
    // (on the game's thread).
    MixerAudio(std::filesystem::path assets, Say say);
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    // Whether there is sound, once the device is open or known to be missing (waits for that).
    bool open();
    void play(const AudioSource& source) override;
    void stop(const AudioSource& source) override;
    bool is_playing(const AudioSource& source) const override;
    void set_parameter(std::string_view name, float value) override;
    void forget(const AudioSource& source) override { stop(source); }
    // Once a frame: sources whose volume changed are heard at the new volume.
    void update();

    // The master gain for a volume in decibels: 0 dB is full, -80 dB and below is silence.
    static float gain_of_decibels(float db);

private:
    std::string open_device();
    bool ready(); // the device is open; never waits
    void settle();
    Mix_Chunk* chunk(const std::string& clip);
    Mix_Music* music(const std::string& clip);
    std::filesystem::path file_of(const std::string& clip);
    int channel_of(const AudioSource& source) const;
    void apply_music_volume();

    std::filesystem::path assets_;
    Say say_;
    const MixerLibrary* mix_ = nullptr; // set once the device is open
    SDL_Thread* opener_ = nullptr;
    std::atomic<bool> opened_{false}; // the opener is done; failure_ is written
    std::string failure_;
    bool settled_ = false; // the opener is joined
    bool open_ = false;
    const AudioSource* waiting_music_ = nullptr;
    float master_ = 1.0f;
    std::map<std::string, Mix_Chunk*, std::less<>> chunks_;
    std::map<std::string, Mix_Music*, std::less<>> tracks_;
    std::vector<const AudioSource*> channel_owner_ =
        std::vector<const AudioSource*>(kChannels, nullptr);
    const AudioSource* music_owner_ = nullptr;
};

} // namespace klipso::sdl
