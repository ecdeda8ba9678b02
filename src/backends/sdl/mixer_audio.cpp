#include "backends/sdl/mixer_audio.hpp"

#include "backends/sdl/asset_files.hpp"
#include "backends/sdl/mixer_library.hpp"

#include <SDL2/SDL.h>
#include <algorithm>
#include <cmath>

namespace klipso::sdl {
namespace fs = std::filesystem;

namespace {

bool is_music(std::string_view clip) {
    return clip.starts_with("music/");
}

int mixer_level(float gain) {
    return static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

// The mixer's own settings for the device; its open asks SDL for them.
constexpr int kRate = 48000;
constexpr Uint16 kFormat = AUDIO_S16SYS;
constexpr int kOutputChannels = 2;
constexpr int kChunk = 1024;

std::string no_device() {
    return std::string("no audio device (") + SDL_GetError() + "): the game runs silent";
}

// Whether the default output opens as the mixer will ask for it. The mixer pulls in a dozen
// decoders' libraries (MIDI, tracker music, FLAC, MP3...) as it is loaded: on a machine without
// sound it is not loaded at all.
bool output_opens() {
    SDL_AudioSpec wanted{};
    wanted.freq = kRate;
    wanted.format = kFormat;
    wanted.channels = kOutputChannels;
    wanted.samples = kChunk;
    SDL_AudioSpec got{};
    const SDL_AudioDeviceID device =
        SDL_OpenAudioDevice(nullptr, 0, &wanted, &got,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (device == 0) return false;
    SDL_CloseAudioDevice(device);
    return true;
}

} // namespace

MixerAudio::MixerAudio(fs::path assets, Say say)
    : assets_(std::move(assets)), say_(std::move(say)) {
    // An SDL thread: SDL lets go of what it keeps per thread (its error text) when it ends.
    opener_ = SDL_CreateThread(
        [](void* self) {
            auto& audio = *static_cast<MixerAudio*>(self);
            audio.failure_ = audio.open_device();
            audio.opened_.store(true, std::memory_order_release);
            return 0;
        },
        "audio opener", this);
    if (!opener_) { // then on this thread
        failure_ = open_device();
        opened_.store(true, std::memory_order_release);
    }
}

// On the opener's thread: an empty text, or why there is no sound.
std::string MixerAudio::open_device() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return no_device();
    if (!output_opens()) {
        std::string why = no_device();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return why;
    }
    const MixerLibrary* mix = MixerLibrary::get();
    if (!mix) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return MixerLibrary::why() + ": the game runs silent";
    }
    // SDL picks its sample converters lazily, and the mixing thread and a first sound loaded on
    // the game's thread could both do it at once; once here, before that thread exists, it is
    // settled.
    SDL_AudioCVT warm_up;
    SDL_BuildAudioCVT(&warm_up, AUDIO_S16SYS, 1, 44100, AUDIO_F32SYS, 2, 48000);
    if (mix->open_audio(kRate, kFormat, kOutputChannels, kChunk) != 0) {
        std::string why = no_device();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return why;
    }
    mix->init(MIX_INIT_OGG);
    mix->allocate_channels(kChannels);
    mix_ = mix; // the game's thread reads it once the opener is done
    return {};
}

bool MixerAudio::ready() {
    if (!settled_ && opened_.load(std::memory_order_acquire)) settle();
    return open_;
}

bool MixerAudio::open() {
    if (!settled_) settle();
    return open_;
}

// On the game's thread, once the opener is done: what was asked meanwhile takes effect.
void MixerAudio::settle() {
    if (opener_) SDL_WaitThread(opener_, nullptr);
    opener_ = nullptr;
    settled_ = true;
    open_ = failure_.empty();
    if (!open_) return say_(failure_);
    mix_->master_volume(mixer_level(master_));
    if (const AudioSource* music = waiting_music_) {
        waiting_music_ = nullptr;
        play(*music);
    }
}

MixerAudio::~MixerAudio() {
    if (!settled_) settle();
    if (!open_) return;
    mix_->halt_channel(-1);
    mix_->halt_music();
    for (auto& [clip, c] : chunks_)
        if (c) mix_->free_chunk(c);
    for (auto& [clip, m] : tracks_)
        if (m) mix_->free_music(m);
    mix_->close_audio();
    mix_->quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

float MixerAudio::gain_of_decibels(float db) {
    return klipso::gain_of_decibels(db);
}

fs::path MixerAudio::file_of(const std::string& clip) {
    return asset_file(assets_, clip, {".wav", ".ogg"});
}

Mix_Chunk* MixerAudio::chunk(const std::string& clip) {
    if (auto it = chunks_.find(clip); it != chunks_.end()) return it->second;
    Mix_Chunk* c = nullptr;
    const fs::path file = file_of(clip);
    if (file.empty()) {
        say_("the sound " + (assets_ / clip).string() +
             ".wav (or .ogg) is missing; it stays silent");
    } else if (!(c = mix_->load_wav_rw(SDL_RWFromFile(file.c_str(), "rb"), 1))) {
        say_("the sound " + file.string() + " cannot be read (" + SDL_GetError() +
             "); it stays silent");
    }
    chunks_.emplace(clip, c);
    return c;
}

Mix_Music* MixerAudio::music(const std::string& clip) {
    if (auto it = tracks_.find(clip); it != tracks_.end()) return it->second;
    Mix_Music* m = nullptr;
    const fs::path file = file_of(clip);
    if (file.empty()) {
        say_("the music " + (assets_ / clip).string() + ".ogg is missing; it stays silent");
    } else if (!(m = mix_->load_music(file.c_str()))) {
        say_("the music " + file.string() + " cannot be read (" + SDL_GetError() +
             "); it stays silent");
    }
    tracks_.emplace(clip, m);
    return m;
}

int MixerAudio::channel_of(const AudioSource& source) const {
    for (int i = 0; i < kChannels; ++i)
        if (channel_owner_[static_cast<std::size_t>(i)] == &source) return i;
    return -1;
}

void MixerAudio::play(const AudioSource& source) {
    if (!ready()) {
        // Music waits for the device; an effect of the first moments goes unheard.
        if (!settled_ && is_music(source.clip.id)) waiting_music_ = &source;
        return;
    }
    if (is_music(source.clip.id)) {
        Mix_Music* m = music(source.clip.id);
        if (!m) return;
        music_owner_ = &source;
        apply_music_volume();
        mix_->play_music(m, source.loop ? -1 : 1);
        return;
    }
    Mix_Chunk* c = chunk(source.clip.id);
    if (!c) return;
    // A source plays one sound at a time, as a player expects of a replayed sound.
    int channel = channel_of(source);
    if (channel >= 0) mix_->halt_channel(channel);
    channel = mix_->play_channel_timed(channel, c, source.loop ? -1 : 0, -1);
    if (channel < 0 || channel >= kChannels) return; // every channel busy: this one is dropped
    for (auto& owner : channel_owner_)
        if (owner == &source) owner = nullptr;
    channel_owner_[static_cast<std::size_t>(channel)] = &source;
    mix_->volume(channel, mixer_level(source.volume));
}

void MixerAudio::stop(const AudioSource& source) {
    if (waiting_music_ == &source) waiting_music_ = nullptr;
    if (!ready()) return;
    if (music_owner_ == &source) {
        mix_->halt_music();
        music_owner_ = nullptr;
    }
    if (const int channel = channel_of(source); channel >= 0) {
        mix_->halt_channel(channel);
        channel_owner_[static_cast<std::size_t>(channel)] = nullptr;
    }
}

bool MixerAudio::is_playing(const AudioSource& source) const {
    if (waiting_music_ == &source) return true;
    if (!open_) return false;
    if (music_owner_ == &source) return mix_->playing_music() != 0;
    const int channel = channel_of(source);
    return channel >= 0 && mix_->playing(channel) != 0;
}

void MixerAudio::set_parameter(std::string_view name, float value) {
    if (name != "volume") return;
    master_ = gain_of_decibels(value);
    if (!ready()) return;
    mix_->master_volume(mixer_level(master_)); // chunks only
    apply_music_volume();
}

void MixerAudio::apply_music_volume() {
    const float source = music_owner_ ? music_owner_->volume : 1.0f;
    mix_->volume_music(mixer_level(source * master_));
}

void MixerAudio::update() {
    if (!ready()) return;
    for (int i = 0; i < kChannels; ++i) {
        const AudioSource* owner = channel_owner_[static_cast<std::size_t>(i)];
        if (!owner) continue;
        if (!mix_->playing(i))
            channel_owner_[static_cast<std::size_t>(i)] = nullptr;
        else
            mix_->volume(i, mixer_level(owner->volume));
    }
    if (music_owner_) apply_music_volume();
}

} // namespace klipso::sdl
