/*
 * Fills one table of SDL2_mixer functions and hands out that same table afterwards; outside the
 * browser build each function is looked up by name in the shared library, in the browser build its
 * linked address is taken.
 */
#include "backends/sdl/mixer_library.hpp"

#include "platform/compat/loaded_once.hpp"

#ifndef __EMSCRIPTEN__
#include "platform/compat/shared_library.hpp"
#endif

namespace klipso::sdl {

namespace {

#ifdef __EMSCRIPTEN__
#define KLIPSO_MIXER_CALL(field, name) l.calls.field = &::name;
#else
// Works only inside load_library, whose locals it names; #name turns Mix_Init into the text
// "Mix_Init" to look up.
#define KLIPSO_MIXER_CALL(field, name) library.find(#name, l.calls.field);
#endif

Loaded<MixerLibrary> load_library() {
    Loaded<MixerLibrary> l;
#ifndef __EMSCRIPTEN__
    SharedLibrary library({"libSDL2_mixer-2.0.so.0"}, "the sound library SDL2_mixer",
                          "libsdl2-mixer-2.0-0");
#endif
    // A field added to MixerLibrary needs its line here too, or it keeps its nullptr default and
    // calling through it crashes.
    KLIPSO_MIXER_CALL(init, Mix_Init)
    KLIPSO_MIXER_CALL(quit, Mix_Quit)
    KLIPSO_MIXER_CALL(open_audio, Mix_OpenAudio)
    KLIPSO_MIXER_CALL(close_audio, Mix_CloseAudio)
    KLIPSO_MIXER_CALL(allocate_channels, Mix_AllocateChannels)
    KLIPSO_MIXER_CALL(load_wav_rw, Mix_LoadWAV_RW)
    KLIPSO_MIXER_CALL(load_music, Mix_LoadMUS)
    KLIPSO_MIXER_CALL(free_chunk, Mix_FreeChunk)
    KLIPSO_MIXER_CALL(free_music, Mix_FreeMusic)
    KLIPSO_MIXER_CALL(play_channel_timed, Mix_PlayChannelTimed)
    KLIPSO_MIXER_CALL(play_music, Mix_PlayMusic)
    KLIPSO_MIXER_CALL(halt_channel, Mix_HaltChannel)
    KLIPSO_MIXER_CALL(halt_music, Mix_HaltMusic)
    KLIPSO_MIXER_CALL(playing, Mix_Playing)
    KLIPSO_MIXER_CALL(playing_music, Mix_PlayingMusic)
    KLIPSO_MIXER_CALL(volume, Mix_Volume)
    KLIPSO_MIXER_CALL(volume_music, Mix_VolumeMusic)
    KLIPSO_MIXER_CALL(master_volume, Mix_MasterVolume)
#ifndef __EMSCRIPTEN__
    l.why = library.why();
#endif
    return l;
}

#undef KLIPSO_MIXER_CALL

} // namespace

const MixerLibrary* MixerLibrary::get() {
    return loaded_once<MixerLibrary, load_library>().usable();
}

// Names the same loader as get(), so the reason belongs to the attempt get() reports on.
const std::string& MixerLibrary::why() {
    return loaded_once<MixerLibrary, load_library>().why;
}

} // namespace klipso::sdl
