// Assets of the window: a missing font stops the game with the file's name; a missing sound
// is said once and stays silent; without an audio device the game runs silent and says so once;
// the mixer's volume parameter reaches the device in decibels.

#include "backends/sdl/fonts.hpp"
#include "backends/sdl/mixer_audio.hpp"
#include "backends/sdl/window_game.hpp"

#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace klipso::sdl {
namespace {

TEST(WindowFonts, AMissingFontStopsWithItsFileName) {
    test::use_dummy_window();
    SDL_Init(0);
    FontFiles files = FontFiles::system();
    files.bold = "/nowhere/DejaVuSans-Bold.ttf";
    try {
        Fonts fonts(files);
        FAIL() << "a missing font was accepted";
    } catch (const AssetError& e) {
        EXPECT_NE(std::string(e.what()).find("/nowhere/DejaVuSans-Bold.ttf"), std::string::npos) << e.what();
    }
    SDL_Quit();
}

struct Said {
    std::vector<std::string> lines;
    MixerAudio::Say say() {
        return [this](const std::string& l) { lines.push_back(l); };
    }
};

TEST(WindowSound, AMissingSoundIsSaidOnceAndTheOthersPlay) {
    test::use_dummy_window();
    Said said;
    {
        MixerAudio audio(test::content_root() / "assets", said.say());
        ASSERT_TRUE(audio.open());
        AudioSource missing(&audio), levelup(&audio);
        missing.clip.id = "sounds/no_such_sound";
        levelup.clip.id = "sounds/levelup";
        missing.play();
        missing.play();
        levelup.play();
        EXPECT_FALSE(missing.is_playing());
        EXPECT_TRUE(levelup.is_playing());
        levelup.stop();
        EXPECT_FALSE(levelup.is_playing());
        audio.set_parameter("volume", -6.0206f);
        EXPECT_EQ(Mix_MasterVolume(-1), MIX_MAX_VOLUME / 2);
    }
    ASSERT_EQ(said.lines.size(), 1u);
    EXPECT_NE(said.lines[0].find("sounds/no_such_sound"), std::string::npos) << said.lines[0];
}

TEST(WindowSound, WithoutADeviceTheGameRunsSilentAndSaysSoOnce) {
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    Said said;
    MixerAudio audio(test::content_root() / "assets", said.say());
    EXPECT_FALSE(audio.open());
    AudioSource s(&audio);
    s.clip.id = "sounds/levelup";
    s.play();
    EXPECT_FALSE(s.is_playing());
    audio.set_parameter("volume", -10);
    ASSERT_EQ(said.lines.size(), 1u);
    EXPECT_NE(said.lines[0].find("silent"), std::string::npos) << said.lines[0];
}

} // namespace
} // namespace klipso::sdl
