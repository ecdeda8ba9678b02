#pragma once
// SDL2_mixer, loaded by the thread that opens the sound device once the device is known to
// open: the mixer pulls in the decoders
// of a dozen formats the game never plays (MIDI, tracker music, FLAC, MP3...), and linked into the
// game they would all be loaded before its first line runs. A browser build has it built in.
// Implements: the mixer calls the sound device makes, found once, from any thread.

#include <SDL2/SDL_mixer.h>
#include <string>

namespace klipso::sdl {

struct MixerLibrary {
    decltype(&::Mix_Init) init = nullptr;
    decltype(&::Mix_Quit) quit = nullptr;
    decltype(&::Mix_OpenAudio) open_audio = nullptr;
    decltype(&::Mix_CloseAudio) close_audio = nullptr;
    decltype(&::Mix_AllocateChannels) allocate_channels = nullptr;
    decltype(&::Mix_LoadWAV_RW) load_wav_rw = nullptr;
    decltype(&::Mix_LoadMUS) load_music = nullptr;
    decltype(&::Mix_FreeChunk) free_chunk = nullptr;
    decltype(&::Mix_FreeMusic) free_music = nullptr;
    decltype(&::Mix_PlayChannelTimed) play_channel_timed = nullptr;
    decltype(&::Mix_PlayMusic) play_music = nullptr;
    decltype(&::Mix_HaltChannel) halt_channel = nullptr;
    decltype(&::Mix_HaltMusic) halt_music = nullptr;
    decltype(&::Mix_Playing) playing = nullptr;
    decltype(&::Mix_PlayingMusic) playing_music = nullptr;
    decltype(&::Mix_Volume) volume = nullptr;
    decltype(&::Mix_VolumeMusic) volume_music = nullptr;
    decltype(&::Mix_MasterVolume) master_volume = nullptr;

    // Loaded on the first call and kept until the game ends; nullptr when it cannot be, and
    // `why` says why.
    static const MixerLibrary* get();
    static const std::string& why();
};

} // namespace klipso::sdl
