#pragma once
// The game in a window: one object that owns the window, fonts, caches, painter, input and
// sound, and runs the frame loop over the game (what `GameLoop` gives of it).
//
// A frame: the game's clock and service answers (begin_frame), then the window's events (presses
// reach the buttons the last frame drew), then components, routines, animation and saving
// (end_frame), then drawing, presented only where the picture changed. Between frames the loop
// waits on the window's events, so a press starts the next frame at once; the game still steps
// at its frame rate when nothing is presented. Losing focus, being minimised or the system sending
// the app to the background sends the game to the background (it saves, and no frames run until it
// is back); closing the window ends the loop. A renderer that lost its render targets or its
// textures has the painter draw everything again, remaking the textures it needs.

#include "backends/sdl/art_cache.hpp"
#include "backends/sdl/display_connection.hpp"
#include "backends/sdl/fonts.hpp"
#include "backends/sdl/image_cache.hpp"
#include "backends/sdl/image_decoder.hpp"
#include "backends/sdl/input_router.hpp"
#include "backends/sdl/mixer_audio.hpp"
#include "backends/sdl/scene_painter.hpp"
#include "backends/sdl/sdl_clipboard.hpp"
#include "backends/sdl/text_cache.hpp"
#include "backends/sdl/window.hpp"
#include "platform/scene/game_loop.hpp"
#include "platform/services/stop_request.hpp"

#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace klipso::sdl {

struct FrontEndOptions {
    WindowOptions window;
    FontFiles fonts = FontFiles::system();
    // A script drives the frames: fixed steps, no vsync, no pacing, and the script (not the
    // window's focus) says when the game goes to the background.
    bool scripted = false;
    // Threads that decode art ahead of the frames that show it; with none, a frame decodes
    // the images it meets itself (a page without threads does that).
    unsigned decoding_threads = default_decoding_threads();
    static unsigned default_decoding_threads();
    // Where art is kept between runs (facts and shrunk copies of the files); none when empty.
    std::filesystem::path art_cache;
};

// A picture of `file` (the window's icon) as an earlier run decoded it, from `art`; nullptr when
// none is kept that still matches the file. A start sets the icon without decoding it.
SDL_Surface* kept_picture(ArtCache& art, const std::filesystem::path& file);
// Keeps `picture`, the decoded pixels of `file`, for later runs (only ARGB pixels are kept).
void keep_picture(ArtCache& art, const std::filesystem::path& file, const SDL_Surface& picture);

class FrontEnd {
public:
    // Opens the window, the fonts and the sound, and gives the sound to `game` (before its
    // start). Throws NoDisplay, WindowError or AssetError.
    FrontEnd(GameLoop& game, FrontEndOptions options);
    // Ends the scene first: its sound sources must go before the sound device.
    ~FrontEnd();
    FrontEnd(const FrontEnd&) = delete;
    FrontEnd& operator=(const FrontEnd&) = delete;

    // One whole frame of `dt` seconds, drawn and presented.
    void frame(float dt);
    // Draws the current state without running the game (not presented); returns what a present
    // must show.
    const Damage& draw();
    // Draws the current state and presents what changed, without running the game.
    void show();
    // Draws the current state and saves it as PNG; an error text, empty on success.
    std::string screenshot(const std::filesystem::path& file);
    // A step while the game is in the background: the window answers its events and redraws
    // what needs it, the game does not run.
    void background_step();
    // One pass of the loop, for a caller that owns the loop (a browser calls it once a frame):
    // a frame of the time since the last pass; while the game is away, only the window's events
    // and the presents an expose asks for.
    void step();
    // Waits until the next frame is due at the game's frame rate, or until input arrives: a
    // press, a key, the wheel or a window event wakes it at once, and the next step takes it.
    // Returns whether input woke it.
    bool wait();
    // Plays until the window closes (or the system quits the game): step, wait, and again.
    // Returns the exit status.
    int run();
    // What the loop does with one event (tests send their own).
    void handle(const SDL_Event& event);
    // The game goes to the background (it saves; no frames run) or comes back, when whatever
    // holds the window says so (a page that goes out of sight).
    void set_background(bool background);

    // The scene goes and the game gets its own sound and clipboard back; the window and all it
    // holds stay until the front end goes. The destructor does it first (once).
    void let_go_of_the_game();

    // The window closed, or a signal asked the game to end.
    bool quit_requested() const { return quit_ || stop_requested(); }
    bool in_background() const { return background_; }
    Window& window() { return *window_; }
    TextCache& texts() { return *texts_; }
    ImageCache& images() { return *images_; }
    ImageDecoder* decoder() { return decoder_.get(); } // none without decoding threads
    ScenePainter& painter() { return *painter_; }
    InputRouter& input() { return *input_; }
    MixerAudio& audio() { return *audio_; }

private:
    void poll_events();
    bool take_queued_events();
    bool read_display();
    bool display_may_have_sent();
    void window_event(const SDL_WindowEvent& e);
    void update_screen();
    std::chrono::steady_clock::duration frame_period();

    GameLoop& game_;
    FrontEndOptions options_;
    std::unique_ptr<VideoSystem> video_;
    std::unique_ptr<ArtCache> kept_art_;
    std::unique_ptr<ImageDecoder> decoder_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<Fonts> fonts_;
    std::unique_ptr<TextCache> texts_;
    std::unique_ptr<ImageCache> images_;
    std::unique_ptr<ScenePainter> painter_;
    std::unique_ptr<InputRouter> input_;
    std::unique_ptr<MixerAudio> audio_;
    SdlClipboard clipboard_;
    std::function<void(Scene&)> earlier_on_loaded_; // given back when the window goes
    bool holds_the_game_ = true;
    bool quit_ = false;
    bool background_ = false;
    std::uint64_t frames_drawn_ = 0;
    static constexpr int kTrimEveryDrawnFrames = 120;
    int drawn_since_trim_ = 0;
    bool scene_not_stepped_ = false; // loaded at the end of this frame: shown after its first step
    std::chrono::steady_clock::time_point last_step_{};
    std::chrono::steady_clock::time_point next_due_{};
    std::deque<SDL_Event> waited_; // taken from SDL's queue while waiting; the next frame's first
    bool just_pumped_ = false;     // the wait read the window's events last: no need to again
    std::unique_ptr<DisplayConnection> display_;
    // SDL spoke with the display since it last read the connection (a present, what an event
    // made it do), so a reply may have brought events along that only SDL sees.
    bool display_spoken_to_ = true;
    std::chrono::steady_clock::time_point display_read_{};
};

} // namespace klipso::sdl
