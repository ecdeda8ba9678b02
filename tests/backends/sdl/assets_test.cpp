// Assets of the window: art decoded ahead and its insets; a missing font stops the game with
// the file's name; a missing sound is said once and stays silent; without an audio device the
// game runs silent and says so once; the mixer's volume parameter reaches the device in dB.

#include "backends/sdl/fonts.hpp"
#include "backends/sdl/image_cache.hpp"
#include "backends/sdl/image_decoder.hpp"
#include "backends/sdl/mixer_audio.hpp"
#include "backends/sdl/window_game.hpp"
#include "core/paths.hpp"
#include "ui/menu_manager.hpp"
#include "ui/themes.hpp"

#include <SDL2/SDL_mixer.h>
#include <SDL2/SDL_ttf.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <tuple>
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
        EXPECT_NE(std::string(e.what()).find("/nowhere/DejaVuSans-Bold.ttf"), std::string::npos)
            << e.what();
    }
    SDL_Quit();
}

// A start measures its shrinking texts at many sizes once: those fonts close once no text uses
// them, the sizes in use stay open, and a size opened again sets its glyphs as before.
TEST(WindowFonts, SizesNoTextUsesCloseAndDrawTheSameWhenOpenedAgain) {
    test::use_dummy_window();
    SDL_Init(0);
    {
        Fonts fonts(FontFiles::system());
        const auto glyphs = [&](int size) {
            SDL_Surface* s = TTF_RenderUTF8_Blended(fonts.text(size, true), "Klipso 1.25K",
                                                    SDL_Color{255, 255, 255, 255});
            EXPECT_NE(s, nullptr);
            std::vector<Uint8> bytes;
            for (int y = 0; s && y < s->h; ++y) {
                const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
                bytes.insert(bytes.end(), row, row + s->w * 4);
            }
            SDL_FreeSurface(s);
            return bytes;
        };
        const std::vector<Uint8> before = glyphs(37);
        for (int size = 20; size < 30; ++size)
            fonts.text(size, false);
        for (std::uint64_t frame = 0; frame < Fonts::kKeepFrames + 60; ++frame) {
            fonts.text(24, false); // a text drawn now and then keeps its size open
            fonts.end_frame();
        }
        EXPECT_EQ(fonts.open_sizes(), 1u);
        EXPECT_EQ(glyphs(37), before);
    }
    TTF_Quit();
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

// The device opens beside the game's start: music asked for before it is there is playing once
// it is, and a volume set meanwhile holds.
TEST(WindowSound, MusicAskedForWhileTheDeviceOpensPlaysOnceItIsOpen) {
    test::use_dummy_window();
    Said said;
    MixerAudio audio(test::content_root() / "assets", said.say());
    AudioSource music(&audio);
    music.clip.id = "music/track1";
    music.loop = true;
    audio.set_parameter("volume", -6.0206f);
    music.play();
    EXPECT_TRUE(music.is_playing());
    ASSERT_TRUE(audio.open());
    audio.update();
    EXPECT_TRUE(music.is_playing());
    EXPECT_EQ(Mix_MasterVolume(-1), MIX_MAX_VOLUME / 2);
    music.stop();
    EXPECT_FALSE(music.is_playing());
    EXPECT_TRUE(said.lines.empty()) << said.lines[0];
}

// No sound driver starts, or one starts and its output does not open (SDL's disk driver writing
// into a folder that is not there): the mixer is looked for only after the output opened.
TEST(WindowSound, WithoutADeviceTheGameRunsSilentAndSaysSoOnce) {
    const struct {
        const char* driver;
        const char* file;
    } machines[] = {{"no_such_driver", ""}, {"disk", "/no/such/folder/sound.raw"}};
    for (const auto& machine : machines) {
        SCOPED_TRACE(machine.driver);
        setenv("SDL_AUDIODRIVER", machine.driver, 1);
        setenv("SDL_DISKAUDIOFILE", machine.file, 1);
        Said said;
        MixerAudio audio(test::content_root() / "assets", said.say());
        EXPECT_FALSE(audio.open());
        AudioSource s(&audio);
        s.clip.id = "sounds/levelup";
        s.play();
        EXPECT_FALSE(s.is_playing());
        audio.set_parameter("volume", -10);
        ASSERT_EQ(said.lines.size(), 1u);
        EXPECT_NE(said.lines[0].find("no audio device"), std::string::npos) << said.lines[0];
        EXPECT_NE(said.lines[0].find("silent"), std::string::npos) << said.lines[0];
    }
    unsetenv("SDL_DISKAUDIOFILE");
}

} // namespace
} // namespace klipso::sdl

namespace klipso::sdl {
namespace {

TEST(WindowImages, ArtDecodedAheadIsHandedOverOnceAtItsOwnSize) {
    const auto ui = test::content_root() / "assets" / "ui";
    ImageDecoder decoder(2);
    decoder.ask({ui / "coin.png", ui / "background.png"});
    SDL_Surface* background = decoder.take(ui / "background.png");
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->w, 1080);
    EXPECT_EQ(background->format->format, SDL_PIXELFORMAT_ARGB8888);
    SDL_FreeSurface(background);
    EXPECT_EQ(decoder.take(ui / "background.png"), nullptr); // handed over already
    EXPECT_EQ(decoder.take(ui / "panel.png"), nullptr);      // never asked for
    decoder.release();                                       // the coin goes with it
    EXPECT_EQ(decoder.take(ui / "coin.png"), nullptr);
}

// A decoder with nothing left to decode keeps no thread; the next files start as many threads
// as they can keep busy, up to its size.
TEST(WindowImages, DecodingThreadsEndWhenTheQueueIsEmptyAndStartForNewFiles) {
    const auto ui = test::content_root() / "assets" / "ui";
    const auto ended = [](const ImageDecoder& d) {
        for (int i = 0; i < 2000 && d.threads() > 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return d.threads() == 0;
    };
    ImageDecoder decoder(4);
    EXPECT_EQ(decoder.threads(), 0u) << "threads before any file was asked for";
    decoder.ask({ui / "coin.png"});
    EXPECT_LE(decoder.threads(), 1u) << "more threads than files";
    SDL_FreeSurface(decoder.take(ui / "coin.png"));
    EXPECT_TRUE(ended(decoder));
    decoder.ask({ui / "panel.png", ui / "background.png"});
    SDL_Surface* panel = decoder.take(ui / "panel.png");
    SDL_Surface* background = decoder.take(ui / "background.png");
    EXPECT_NE(panel, nullptr);
    EXPECT_NE(background, nullptr);
    SDL_FreeSurface(panel);
    SDL_FreeSurface(background);
    EXPECT_TRUE(ended(decoder));
}

// A frame's own art goes before art decoded ahead on a guess: a later ask is decoded first, and
// a file no thread has begun is decoded by the one that needs it rather than waited for behind
// the others. (The one thread is held up by the largest picture all along.)
TEST(WindowImages, WhatAFrameNeedsNowIsNotQueuedBehindArtDecodedAhead) {
    const auto ui = test::content_root() / "assets" / "ui";
    const auto background = ui / "background.png", dark = ui / "background_dark.png";
    const auto panel = ui / "levelup_panel.png", coin = ui / "coin.png";
    ImageDecoder decoder(1);
    decoder.ask({coin, panel, dark, background});
    // Under load the thread may not have begun yet; it would then take the coin asked next.
    for (int i = 0; i < 2000 && decoder.queued().size() > 3; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(decoder.queued().size(), 3u) << "the thread never began a file";
    decoder.ask({coin});
    auto queued = decoder.queued();
    ASSERT_FALSE(queued.empty());
    EXPECT_EQ(queued.front(), coin) << "the latest ask waits behind the earlier one";
    SDL_Surface* taken = decoder.take(coin);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->format->format, SDL_PIXELFORMAT_ARGB8888);
    SDL_FreeSurface(taken);
    queued = decoder.queued();
    EXPECT_NE(std::find(queued.begin(), queued.end(), panel), queued.end())
        << "the coin was waited for until the files ahead of it were decoded";
    EXPECT_EQ(std::find(queued.begin(), queued.end(), coin), queued.end());
    EXPECT_EQ(decoder.take(coin), nullptr) << "handed over twice";
    for (const auto& f : {background, dark, panel}) {
        SDL_Surface* s = decoder.take(f);
        EXPECT_NE(s, nullptr) << f;
        SDL_FreeSurface(s);
    }
}

// Decoding goes first to the files of most pixels: a flat background packs into a smaller file
// than a portrait but takes far longer.
TEST(WindowImages, FilesAreDecodedInTheOrderOfTheirPixels) {
    const auto assets = test::content_root() / "assets";
    const auto background = assets / "ui" / "background.png";
    const auto portrait = assets / "tubers" / "tuber01.png";
    ASSERT_LT(std::filesystem::file_size(background), std::filesystem::file_size(portrait));
    EXPECT_GT(decoding_cost(background), decoding_cost(portrait));
    EXPECT_GT(decoding_cost(portrait), decoding_cost(assets / "ui" / "coin.png"));
    const auto other = assets / "ui" / "slices.json"; // not a PNG: its size
    EXPECT_EQ(decoding_cost(other), std::filesystem::file_size(other));
}

TEST(WindowImages, ReleasedDecodersStartAgainAndForgottenFilesAreNotKept) {
    const auto ui = test::content_root() / "assets" / "ui";
    ImageDecoder decoder(2);
    decoder.release();
    decoder.ask({ui / "coin.png", ui / "panel.png"}); // threads again, or take would wait forever
    SDL_Surface* coin = decoder.take(ui / "coin.png");
    ASSERT_NE(coin, nullptr);
    SDL_FreeSurface(coin);
    decoder.forget({ui / "panel.png", ui / "coin.png"}); // decoded or not, it is let go
    EXPECT_EQ(decoder.take(ui / "panel.png"), nullptr);
    decoder.ask({ui / "panel.png"}); // asked again after being forgotten
    SDL_Surface* panel = decoder.take(ui / "panel.png");
    ASSERT_NE(panel, nullptr);
    SDL_FreeSurface(panel);
}

// The Tuber list opens with 48 portraits never drawn before: they decode side by side, not one
// after another on the game's thread; coming back to it later finds their copies still there.
TEST(WindowImages, AListOfNewPortraitsIsDecodedAheadAndKeptForTheNextVisit) {
    test::WindowGame w;
    w.frames(3);
    ImageCache& images = w.front().images();
    const std::size_t before = images.decodes();
    w.play().press("levelMenu_c");
    w.frames(1);
    EXPECT_LE(images.decodes() - before, 1u) << "portraits decoded one after another";
    w.play().press("mainMenu_c");
    w.frames(static_cast<int>(ImageCache::kKeepFrames) + 120);
    const std::size_t decodes = images.decodes(), copies = images.shrunk_copies();
    w.play().press("levelMenu_c");
    w.frames(1);
    EXPECT_EQ(images.decodes(), decodes);
    EXPECT_EQ(images.shrunk_copies(), copies) << "copies were let go and made again";
}

// The shop's portraits come into view several frames into its slide: they are asked of the
// decoding threads on the slide's first frame, and the portrait drawn smaller than on the main
// screen too, so no frame of the slide decodes on the game's thread.
TEST(WindowImages, ArtAMenuSlidesInWithIsDecodedFromTheSlidesFirstFrame) {
    test::WindowGame w;
    w.frames(3);
    ImageCache& images = w.front().images();
    const auto assets = test::content_root() / "assets";
    std::vector<std::string> portraits;
    for (const auto& f : std::filesystem::directory_iterator(assets / "tubers"))
        portraits.push_back("tubers/" + f.path().stem().string());
    const auto drawn = [&] {
        std::set<std::string> ids;
        for (const auto& id : portraits)
            if (!images.would_decode(id)) ids.insert(id);
        return ids;
    };
    const std::set<std::string> drawn_before = drawn();
    const std::size_t decodes = images.decodes();
    w.play().press("levelMenu_c");
    w.frames(1);
    ASSERT_NE(w.front().decoder(), nullptr);
    const auto held = w.front().decoder()->held();
    const auto was_held = [&](const std::string& id) {
        return std::find(held.begin(), held.end(), image_file(assets, id)) != held.end();
    };
    w.frames(static_cast<int>(menumanager::kSlideSeconds * 60) + 2);
    std::set<std::string> came;
    std::ranges::set_difference(drawn(), drawn_before, std::inserter(came, came.end()));
    EXPECT_FALSE(came.empty()) << "the shop showed no portrait not drawn before";
    for (const auto& id : came)
        EXPECT_TRUE(was_held(id)) << id << " was not asked for as the slide began";
    for (const auto& id : drawn_before)
        EXPECT_TRUE(was_held(id)) << id << " is drawn smaller in the shop: its copy was not";
    EXPECT_EQ(images.decodes(), decodes) << "the slide decoded art on the game's thread";
}

// With every texture let go (a renderer reset), the shop's slide draws the main screen's art
// again on its first frame as well: a portrait taken from the threads for the main screen and
// shown smaller in the shop a few frames later keeps its pixels until then (and only until
// then), not decoding again on the game's thread.
TEST(WindowImages, ArtTakenForTheSlidesFirstFrameIsNotDecodedAgainLaterInTheSlide) {
    test::WindowGame w;
    w.frames(3);
    ImageCache& images = w.front().images();
    w.front().painter().renderer_reset(true);
    const std::size_t decodes = images.decodes();
    w.play().press("levelMenu_c");
    const int slide = static_cast<int>(menumanager::kSlideSeconds * 60);
    w.frames(slide - 4);
    // Pixels kept for a smaller copy go once it is made, not when the slide ends.
    EXPECT_LE(images.large_decoded_bytes(), 512u * 512 * 4) << "decoded art held through the slide";
    w.frames(6);
    EXPECT_EQ(images.decodes(), decodes) << "the slide decoded art on the game's thread";
    EXPECT_EQ(images.large_decoded_bytes(), 0u) << "large art stayed decoded after the slide";
}

// Large art is drawn from copies of the size it is shown at: its decoded pixels go once the
// copies are made, and its texture at its own size, drawn while the level-up panel pops up and
// down, is kept while the panel rests between and goes soon after the panel is gone. Small art
// keeps its pixels while it is drawn.
TEST(WindowImages, LargeArtKeepsOnlyTheCopiesItIsDrawnFrom) {
    test::WindowGame w;
    w.frames(3);
    ImageCache& images = w.front().images();
    EXPECT_EQ(images.large_decoded_bytes(), 0u) << "the main screen's large art stayed decoded";
    w.play().object("Overlays/LevelUp").animator->play("nowypoziom");
    w.frames(10);
    EXPECT_GE(images.full_size_bytes(), 900u * 700 * 4) << "the popping panel is drawn whole";
    // Art ages only in frames that are drawn (a kept frame still shows what it drew): the
    // background moving a pixel a frame draws every one.
    w.play().component<movingtlo>().speed = 60.0f;
    w.frames(static_cast<int>(2.6 * 60));
    EXPECT_EQ(images.decoded("ui/levelup_panel"), 1u) << "the panel popped down from a new decode";
    w.frames(static_cast<int>(2 * ImageCache::kGoneFrames) + 1);
    EXPECT_LT(images.full_size_bytes(), 900u * 700 * 4) << "the panel's texture outlived it";
    EXPECT_EQ(images.large_decoded_bytes(), 0u);
}

// Particles grow and shrink, so their art is drawn at many sizes, each a copy made from the
// decoded file: while the taps go on the file is decoded once, not again for each new size.
TEST(WindowImages, ParticleArtIsDecodedOnceWhileItIsDrawnAtNewSizes) {
    test::WindowGame w;
    w.frames(3);
    for (int frame = 0; frame < 8 * 60; ++frame) { // 8 s of 10 taps a second
        if (frame % 6 == 0) w.play().press("Clicked");
        w.frames(1);
    }
    for (const char* id : {"ui/particle_coin", "ui/particle_star"})
        EXPECT_EQ(w.front().images().decoded(id), 1u) << id;
}

// A particle's turned copy is its shrunk sprite turned about its middle: as many covered pixels
// as the copy turned a quarter, as far from the middle of its square.
// The texels of a square copy: where the software renderer lets them be read, as they lie;
// else read back through a render target.
std::vector<Uint32> argb_of(const ImageCache& images, SDL_Renderer* r, SDL_Texture* t, int side) {
    std::vector<Uint32> argb(static_cast<std::size_t>(side) * side);
    if (const Texels* texels = images.texels(t)) {
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                argb[static_cast<std::size_t>(y * side + x)] =
                    texels->pixels[y * (texels->pitch / 4) + x];
        return argb;
    }
    EXPECT_EQ(SDL_SetRenderTarget(r, t), 0);
    EXPECT_EQ(SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, argb.data(), side * 4), 0);
    SDL_SetRenderTarget(r, nullptr);
    return argb;
}

// A shrunk copy is its art halved while it is at least twice the size, then stretched to the
// size, both smoothly: every pixel of the art counts in it, whatever way it is made.
TEST(WindowImages, AShrunkCopyIsItsArtHalvedThenStretchedToItsSize) {
    test::WindowGame w;
    ImageCache& images = w.front().images();
    const struct {
        const char* id;
        int width, height;
    } cases[] = {
        {"ui/background", 540, 960},  // halved once, to the very size
        {"ui/background", 270, 480},  // halved twice
        {"tubers/tuber01", 180, 180}, // halved once, then stretched
        {"tubers/tuber01", 512, 512}, // its own size
        {"tubers/tuber01", 100, 300}, // squeezed one way only
        {"tubers/tuber01", 57, 31},   // halved three times, then stretched
    };
    const auto half = [](SDL_Surface* s) {
        SDL_Surface* h =
            SDL_CreateRGBSurfaceWithFormat(0, s->w / 2, s->h / 2, 32, SDL_PIXELFORMAT_ARGB8888);
        EXPECT_EQ(SDL_SoftStretchLinear(s, nullptr, h, nullptr), 0);
        return h;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + std::to_string(c.width) + "x" +
                     std::to_string(c.height));
        SDL_Surface* art = decode_image(image_file(test::content_root() / "assets", c.id));
        ASSERT_NE(art, nullptr);
        while (art->w >= 2 * c.width && art->h >= 2 * c.height) {
            SDL_Surface* smaller = half(art);
            SDL_FreeSurface(art);
            art = smaller;
        }
        SDL_Surface* expected =
            SDL_CreateRGBSurfaceWithFormat(0, c.width, c.height, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_EQ(SDL_SoftStretchLinear(art, nullptr, expected, nullptr), 0);
        SDL_FreeSurface(art);

        SDL_Texture* copy = images.shrunk(c.id, c.width, c.height);
        ASSERT_NE(copy, nullptr);
        const Texels* texels = images.texels(copy);
        ASSERT_NE(texels, nullptr) << "the software renderer's copies are readable";
        std::size_t differ = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                differ +=
                    texels->pixels[y * (texels->pitch / 4) + x] !=
                    static_cast<const Uint32*>(expected->pixels)[y * (expected->pitch / 4) + x];
        EXPECT_EQ(differ, 0u);
        SDL_FreeSurface(expected);
    }
}

// A paint does not wait for a file another thread is still decoding: its shrunk copy is made
// once the walk is done, or as soon as the paint tints or turns it, and is the very copy made
// without waiting.
TEST(WindowImages, ACopyPutOffWhileItsFileDecodesIsTheCopyMadeAtOnce) {
    test::WindowGame w;
    w.frames(1);
    SDL_Renderer* r = w.front().window().renderer();
    const auto assets = test::content_root() / "assets";
    const auto quiet = [](const std::string&) {};
    const SDL_Color tint{200, 120, 60, 255};
    const int side = ImageCache::turned_side(60, 5);
    struct Made {
        SDL_Texture *background, *tinted, *portrait, *turned;
    };
    // Art met before, its decoded pixels let go since.
    const auto met = [](ImageCache& images) {
        images.texture("ui/coin"); // the renderer's textures are found readable
        images.info("ui/background");
        images.info("tubers/tuber01");
        for (int frame = 0; frame < 3; ++frame)
            images.end_frame();
    };
    const auto make = [&](ImageCache& images) {
        images.begin_paint();
        Made m{};
        m.background = images.shrunk("ui/background", 270, 480);
        m.portrait = images.shrunk("tubers/tuber01", 90, 90);
        m.turned = images.turned("tubers/tuber01", 60, 5);
        m.tinted = images.tinted(m.background, tint);
        images.finish_copies();
        return m;
    };
    // One thread, busy with the background: the portrait waits behind it.
    ImageDecoder decoder(1);
    ImageCache waiting(r, assets, quiet, &decoder);
    met(waiting);
    decoder.ask({assets / "ui" / "background.png", assets / "tubers" / "tuber01.png"});
    const Made put_off = make(waiting);
    EXPECT_EQ(waiting.copies_put_off(), 3u);
    EXPECT_EQ(waiting.decoded("ui/background"), 2u);
    ImageCache at_once(r, assets, quiet);
    met(at_once);
    const Made made = make(at_once);
    const auto pixels = [r](const ImageCache& images, SDL_Texture* t) {
        int width = 0, height = 0;
        SDL_QueryTexture(t, nullptr, nullptr, &width, &height);
        std::vector<Uint32> argb;
        const Texels* texels = images.texels(t);
        for (int y = 0; texels && y < height; ++y)
            argb.insert(argb.end(), texels->pixels + y * (texels->pitch / 4),
                        texels->pixels + y * (texels->pitch / 4) + width);
        return argb;
    };
    using Pair = std::tuple<const char*, SDL_Texture*, SDL_Texture*>;
    for (const auto& [name, a, b] : {Pair{"background", put_off.background, made.background},
                                     Pair{"portrait", put_off.portrait, made.portrait},
                                     Pair{"tinted", put_off.tinted, made.tinted}}) {
        SCOPED_TRACE(name);
        ASSERT_NE(a, nullptr);
        const std::vector<Uint32> got = pixels(waiting, a);
        EXPECT_FALSE(got.empty()) << "not readable";
        EXPECT_EQ(got, pixels(at_once, b));
    }
    ASSERT_NE(put_off.turned, nullptr);
    EXPECT_EQ(argb_of(waiting, r, put_off.turned, side), argb_of(at_once, r, made.turned, side));
}

TEST(WindowImages, ATurnedCopyIsTheShrunkSpriteTurnedAboutItsMiddle) {
    test::WindowGame w;
    ImageCache& images = w.front().images();
    SDL_Renderer* r = w.front().window().renderer();
    struct Footprint {
        int covered = 0;
        double x = 0, y = 0; // the middle of what is covered
    };
    const auto footprint = [&](SDL_Texture* t) {
        int side = 0;
        SDL_QueryTexture(t, nullptr, nullptr, &side, nullptr);
        const std::vector<Uint32> argb = argb_of(images, r, t, side);
        Footprint f;
        for (int i = 0; i < side * side; ++i)
            if ((argb[static_cast<std::size_t>(i)] >> 24) > 127)
                ++f.covered, f.x += i % side + 0.5, f.y += i / side + 0.5;
        f.x = f.x / f.covered - side / 2.0, f.y = f.y / f.covered - side / 2.0;
        return f;
    };
    const Footprint quarter = footprint(images.turned("ui/particle_star", 28, 6));
    ASSERT_GT(quarter.covered, 100);
    for (const int step : {2, 3, 5, 13, 23}) {
        SCOPED_TRACE(step);
        SDL_Texture* t = images.turned("ui/particle_star", 28, step);
        ASSERT_NE(t, nullptr);
        int side = 0;
        SDL_QueryTexture(t, nullptr, nullptr, &side, nullptr);
        EXPECT_EQ(side, ImageCache::turned_side(28, step));
        const Footprint f = footprint(t);
        EXPECT_NEAR(f.covered, quarter.covered, quarter.covered / 12);
        // SDL's turn lands within a pixel or so of the exact one.
        EXPECT_NEAR(std::hypot(f.x, f.y), std::hypot(quarter.x, quarter.y), 2.0);
    }
}

// A tinted copy holds its source's pixels with the colour and alpha multiplied in, as the
// blitter would have multiplied them; it is let go with its source (a texture made later at the
// same address gets a copy of its own) and when a paint does not draw it.
TEST(WindowImages, ATintedCopyIsItsSourceTintedAndGoesWithIt) {
    test::WindowGame w;
    ImageCache& images = w.front().images();
    SDL_Renderer* r = w.front().window().renderer();
    SDL_Texture* source =
        SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 2, 2);
    ASSERT_NE(source, nullptr);
    const Uint32 before[4] = {0xffffffff, 0x80ff8040, 0x00000000, 0xff102030};
    SDL_UpdateTexture(source, nullptr, before, 8);
    const SDL_Color tint{200, 100, 50, 128};
    const auto tinted = [&](Uint32 p) {
        const auto ch = [p](int shift, Uint8 m) {
            return ((p >> shift & 0xff) * m / 255) << shift;
        };
        return ch(24, tint.a) | ch(16, tint.r) | ch(8, tint.g) | ch(0, tint.b);
    };
    SDL_Texture* copy = images.tinted(source, tint);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(images.tinted(source, tint), copy) << "made again";
    std::vector<Uint32> got = argb_of(images, r, copy, 2);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(got[static_cast<std::size_t>(i)], tinted(before[i])) << "pixel " << i;

    images.source_released(source); // as if destroyed, and another made where it was
    const Uint32 after[4] = {0xff0000ff, 0xff00ff00, 0xffff0000, 0xffffffff};
    SDL_UpdateTexture(source, nullptr, after, 8);
    got = argb_of(images, r, images.tinted(source, tint), 2);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(got[static_cast<std::size_t>(i)], tinted(after[i])) << "pixel " << i;

    const std::size_t kept = images.tinted_copies();
    images.begin_paint();
    EXPECT_EQ(images.tinted_copies(), kept) << "the kept frame may still show it";
    images.begin_paint();
    EXPECT_EQ(images.tinted_copies(), 0u) << "a copy no paint drew was kept";
    SDL_DestroyTexture(source);
}

// Bars that grow with each tap (experience, the challenge) change their fill's width: the fill is
// drawn from its parts, not from a panel put together for each width (kept for seconds).
TEST(WindowImages, BarsThatChangeTheirLengthPutTogetherNoPanelPerLength) {
    test::WindowGame w;
    w.frames(3);
    const std::size_t panels = w.front().images().composed_panels();
    for (int i = 0; i < 60; ++i) {
        w.click(paths::tuber);
        w.frames(1);
    }
    EXPECT_LE(w.front().images().composed_panels(), panels + 4);
}

TEST(WindowImages, NineSliceInsetsAndOpacityComeWithTheArt) {
    test::WindowGame w;
    w.frames(1);
    const auto assets = test::content_root() / "assets";
    ImageCache images(w.front().window().renderer(), assets, [](const std::string&) {});
    const ImageInfo& panel = images.info("ui/panel");
    ASSERT_TRUE(panel.usable);
    EXPECT_FLOAT_EQ(panel.insets.left, 12.0f); // 24 image pixels at two per interface unit
    EXPECT_TRUE(panel.centre_opaque);
    EXPECT_FALSE(panel.centre_clear);
    EXPECT_FALSE(panel.opaque);                              // round corners
    EXPECT_TRUE(images.info("ui/video_frame").centre_clear); // a frame around the video
    EXPECT_TRUE(images.info("ui/background").opaque);
    // A copy at the drawn size is made once and kept while it is drawn.
    SDL_Texture* small = images.shrunk("ui/background", 270, 480);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(images.shrunk("ui/background", 270, 480), small);
    int tw = 0, th = 0;
    SDL_QueryTexture(small, nullptr, nullptr, &tw, &th);
    EXPECT_EQ(tw, 270);
    EXPECT_EQ(th, 480);
    EXPECT_FALSE(images.info("../content/settings").usable); // nothing outside assets/
}

} // namespace
} // namespace klipso::sdl
