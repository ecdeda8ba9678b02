#include "backends/sdl/front_end.hpp"

#include "backends/sdl/frame_pacing.hpp"
#include "platform/content/layout.hpp"
#include "platform/scene/director.hpp"
#include "platform/services/log.hpp"
#include "platform/services/screen.hpp"

#include <algorithm>
#include <thread>
#include <utility>

namespace klipso::sdl {

namespace {

using Clock = std::chrono::steady_clock;

// The longest step a frame may take: after a stall the game does not leap ahead.
constexpr float kLongestFrame = 0.25f;
constexpr std::uint64_t kDecodeAheadFrames = 300;
// While the game is away the loop looks up this often, though only an event has work for it.
constexpr auto kAwayWait = std::chrono::milliseconds(250);

// What the player does, and what the window is told, starts the next frame at once; the pointer
// moving over the window waits for the frame that is due.
bool wakes_the_loop(const SDL_Event& e) {
    switch (e.type) {
    case SDL_MOUSEMOTION:
    case SDL_FINGERMOTION:
    case SDL_KEYUP:
    case SDL_AUDIODEVICEADDED:
    case SDL_AUDIODEVICEREMOVED:
        return false;
    default:
        return true;
    }
}

// The files of every image the main scene shows when it opens.
std::vector<std::filesystem::path> art_shown_at_start(const SceneLayout& layout,
                                                      const std::filesystem::path& assets) {
    std::vector<std::filesystem::path> files;
    for (const std::string& id : layout.sprites_shown())
        if (auto f = image_file(assets, id); !f.empty()) files.push_back(std::move(f));
    return files;
}

// A frame whose picture did not change is not presented at all; true when it was.
bool present(Window& window, const Damage& damage) {
    if (damage.whole)
        window.present();
    else
        window.present(damage.rects);
    return damage.whole || !damage.rects.empty();
}

// With the display's connection watched, SDL still reads it this often: what it does on its own
// time (a focus change it holds back a moment) and events a reply may have brought along.
constexpr auto kDisplayReadAtLeastEvery = std::chrono::milliseconds(100);

} // namespace

SDL_Surface* kept_picture(ArtCache& art, const std::filesystem::path& file) {
    const auto facts = art.facts(file);
    if (!facts) return nullptr;
    const KeptPixels kept = art.copy(file, facts->width, facts->height);
    if (!kept) return nullptr;
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, facts->width, facts->height, 32,
                                                          SDL_PIXELFORMAT_ARGB8888);
    if (picture) copy_packed_rows(kept.pixels(), picture);
    return picture;
}

void keep_picture(ArtCache& art, const std::filesystem::path& file, const SDL_Surface& picture) {
    if (picture.format->format != SDL_PIXELFORMAT_ARGB8888 || SDL_MUSTLOCK(&picture) ||
        picture.w <= 0 || picture.h <= 0)
        return;
    bool opaque = true;
    for (int y = 0; y < picture.h && opaque; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(
            static_cast<const Uint8*>(picture.pixels) + std::size_t(y) * picture.pitch);
        for (int x = 0; x < picture.w && opaque; ++x)
            opaque = (row[x] >> 24) == 0xff;
    }
    art.keep_facts(file, {picture.w, picture.h, opaque});
    art.keep_copy(file, picture.w, picture.h, picture.pixels, picture.pitch);
}

unsigned FrontEndOptions::default_decoding_threads() {
    return std::clamp(std::thread::hardware_concurrency(), 2u, 8u);
}

FrontEnd::FrontEnd(GameLoop& game, FrontEndOptions options)
    : game_(game), options_(std::move(options)) {
    if (options_.scripted) options_.window.vsync = false;
    const auto assets = game.assets_folder();
    const auto icon = assets / "icon" / "klipso-clicker-256.png";
    keep_large_buffers_mapped();
    if (!options_.art_cache.empty()) kept_art_ = std::make_unique<ArtCache>(options_.art_cache);
    // Before any thread of ours: in a process with a second thread stdio takes a lock for every
    // character read, and SDL's input method reads its half-megabyte compose table a character at a
    // time (a fifth more of the video system's start).
    video_ = std::make_unique<VideoSystem>();
    SDL_Surface* kept_icon = kept_art_ ? kept_picture(*kept_art_, icon) : nullptr;
    // The main screen's art and the window's icon decode on other threads while the window and
    // the renderer start (decoding needs neither); art kept from an earlier run needs none.
    if (options_.decoding_threads > 0) {
        decoder_ = std::make_unique<ImageDecoder>(options_.decoding_threads);
        auto files = art_shown_at_start(game.main_layout(), assets);
        if (kept_art_)
            std::erase_if(files, [this](const auto& f) { return kept_art_->facts(f).has_value(); });
        if (!kept_icon) files.push_back(icon);
        decoder_->ask(std::move(files));
    }
    window_ = std::make_unique<Window>(options_.window);
    display_ = std::make_unique<DisplayConnection>(window_->handle());
    const auto complain = [&game](const std::string& line) { game.runtime().log->error(line); };
    fonts_ = std::make_unique<Fonts>(options_.fonts);
    texts_ = std::make_unique<TextCache>(window_->renderer(), *fonts_);
    images_ = std::make_unique<ImageCache>(window_->renderer(), assets, complain, decoder_.get(),
                                           kept_art_.get());
    painter_ = std::make_unique<ScenePainter>(window_->renderer(), *texts_, *images_);
    input_ = std::make_unique<InputRouter>(
        *painter_,
        InputRouter::KeyTargets{.scene = [this] { return game_.scene(); },
                                .toggle_fullscreen = [this] { window_->toggle_fullscreen(); }});
    audio_ = std::make_unique<MixerAudio>(assets, complain);
    SDL_Surface* picture = kept_icon;
    if (!picture) {
        picture = decoder_ ? decoder_->take(icon) : nullptr;
        if (!picture) picture = decode_image(icon);
        if (picture && kept_art_) keep_picture(*kept_art_, icon, *picture);
    }
    if (auto error = window_->set_icon(icon, picture); !error.empty()) complain(error);
    SDL_StopTextInput(); // typing starts when an input field takes the focus
    game_.use_audio(audio_.get());
    game_.use_clipboard(&clipboard_);
    earlier_on_loaded_ = game_.director().on_loaded;
    game_.director().on_loaded = [this](Scene& scene) {
        scene_not_stepped_ = true;
        input_->scene_changed();
        if (earlier_on_loaded_) earlier_on_loaded_(scene);
    };
    update_screen();
}

FrontEnd::~FrontEnd() {
    let_go_of_the_game();
}

void FrontEnd::let_go_of_the_game() {
    if (!std::exchange(holds_the_game_, false)) return;
    game_.director().unload();
    game_.director().on_loaded = earlier_on_loaded_;
    game_.use_audio(nullptr); // the game's own device, which plays nothing
    game_.use_clipboard(nullptr);
}

void FrontEnd::update_screen() {
    Screen& screen = *game_.runtime().screen;
    screen.width = window_->pixel_width();
    screen.height = window_->pixel_height();
}

void FrontEnd::frame(float dt) {
    scene_not_stepped_ = false; // a scene loaded before this frame takes its first step in it
    update_screen();
    game_.begin_frame(dt);
    poll_events();
    game_.end_frame();
    audio_->update();
    // A scene that has not stepped yet shows what its layout holds, not what its components
    // make of the saved state (0 coins for a moment, English for a Polish player): the last
    // frame stays on screen until it has.
    bool drawn = true;
    if (!scene_not_stepped_) {
        show();
        drawn = !painter_->kept_last();
    }
    // A frame kept as it was still shows every texture it drew: it ages none of them.
    if (drawn) texts_->end_frame();
    images_->end_frame(drawn);
    // The caches let go of texts, fonts and copies a few at a time, and the pages those leave
    // between live blocks would stay the game's.
    if (drawn && ++drawn_since_trim_ == kTrimEveryDrawnFrames) {
        drawn_since_trim_ = 0;
        return_freed_pages();
    }
    // A few seconds in, the start is over: art decoded ahead but still not shown belongs to
    // hidden screens, and what is drawn from now on is not what a start shows.
    if (++frames_drawn_ == kDecodeAheadFrames) {
        if (decoder_) decoder_->release();
        images_->keep_for_later_runs(false);
    }
}

const Damage& FrontEnd::draw() {
    static const Damage kWhole{.whole = true, .rects = {}};
    Scene* scene = game_.scene();
    const Vec2 design = scene ? scene->design_size() : Vec2{540.0f, 960.0f};
    const CanvasFit fit = CanvasFit::fit(design, window_->pixel_width(), window_->pixel_height());
    PaintOptions paint;
    paint.focused = input_->focused();
    paint.caret_visible = input_->caret_visible();
    if (!scene) {
        SDL_SetRenderDrawColor(window_->renderer(), 30, 30, 30, 255);
        SDL_RenderClear(window_->renderer());
        painter_->retained().invalidate();
        return kWhole;
    }
    const Damage& damage = painter_->paint(*scene, fit, paint);
    input_->after_paint(*scene);
    return damage;
}

void FrontEnd::show() {
    display_spoken_to_ |= present(*window_, draw());
}

std::string FrontEnd::screenshot(const std::filesystem::path& file) {
    painter_->retained().refresh_window(); // the window's back buffer is read: all of it
    const Damage& damage = draw();
    std::string error = window_->save_png(file);
    present(*window_, damage);
    display_spoken_to_ = true;
    return error;
}

void FrontEnd::poll_events() {
    // What is handled may have SDL speak with the display (the cursor, text input, the clipboard).
    display_spoken_to_ |= !waited_.empty();
    for (; !waited_.empty(); waited_.pop_front())
        handle(waited_.front());
    SDL_Event e;
    // Reading the display's connection is a good part of an idle frame; the wait did it a moment
    // ago (or saw there was nothing to read), and what arrives since ends the next wait at once.
    if (std::exchange(just_pumped_, false)) {
        while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
            display_spoken_to_ = true;
            handle(e);
        }
        return;
    }
    while (SDL_PollEvent(&e))
        handle(e);
    display_spoken_to_ = true;
}

void FrontEnd::handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT:
        quit_ = true;
        return;
    case SDL_WINDOWEVENT:
        return window_event(e.window);
    case SDL_APP_WILLENTERBACKGROUND:
        if (!options_.scripted) set_background(true);
        return;
    case SDL_APP_DIDENTERFOREGROUND:
        if (!options_.scripted) set_background(false);
        return;
    case SDL_RENDER_TARGETS_RESET:
        painter_->renderer_reset(false);
        return;
    case SDL_RENDER_DEVICE_RESET:
        painter_->renderer_reset(true);
        return;
    default:
        break;
    }
    if (!background_) input_->handle(e, window_->pixels_per_point());
}

void FrontEnd::window_event(const SDL_WindowEvent& e) {
    switch (e.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        update_screen();
        painter_->retained().invalidate(); // a new size is a new surface to draw into
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        painter_->retained().refresh_window();
        break;
    case SDL_WINDOWEVENT_CLOSE:
        quit_ = true;
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
        if (!options_.scripted) set_background(true);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_RESTORED:
        if (!options_.scripted) set_background(false);
        break;
    default:
        break;
    }
}

void FrontEnd::set_background(bool background) {
    if (background == background_) return;
    background_ = background;
    if (background)
        game_.go_background();
    else
        game_.go_foreground();
}

void FrontEnd::background_step() {
    poll_events();
    show();
}

Clock::duration FrontEnd::frame_period() {
    const int asked = game_.runtime().screen->target_frame_rate;
    window_->set_vsync(asked <= 0);
    // With vsync a present waits already, but an unchanged frame is not presented: the loop keeps
    // its own time either way.
    const int rate = asked > 0 ? asked : window_->refresh_rate();
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
}

void FrontEnd::step() {
    const auto now = Clock::now();
    if (last_step_ == Clock::time_point{}) last_step_ = now;
    const float dt =
        std::clamp(std::chrono::duration<float>(now - last_step_).count(), 0.0f, kLongestFrame);
    last_step_ = now;
    next_due_ = next_frame_due(next_due_, now, frame_period());
    if (background_)
        background_step();
    else
        frame(dt);
}

bool FrontEnd::wait() {
    const auto due = background_ ? Clock::now() + kAwayWait : next_due_;
    if (display_->watched()) {
        just_pumped_ = true;
        // Events other threads (or tests) put in SDL's queue, then the display's, if it may have
        // sent any; then a wait on the connection that SDL reads only when something comes.
        if (take_queued_events()) return true;
        if (display_may_have_sent() && read_display()) return true;
    }
    for (;;) {
        const int ms = whole_milliseconds_to_wait(due - Clock::now());
        if (ms <= 0) return false;
        if (display_->watched()) {
            if (display_->wait(ms) && read_display()) return true;
            continue;
        }
        SDL_Event e;
        just_pumped_ = true;
        if (!SDL_WaitEventTimeout(&e, ms)) continue;
        waited_.push_back(e);
        if (wakes_the_loop(e)) return true;
    }
}

// Moves what SDL's queue holds to the next frame's events; true when any of it wakes the loop.
bool FrontEnd::take_queued_events() {
    bool woken = false;
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        waited_.push_back(e);
        woken |= wakes_the_loop(e);
    }
    return woken;
}

bool FrontEnd::read_display() {
    SDL_PumpEvents();
    display_spoken_to_ = false;
    display_read_ = Clock::now();
    return take_queued_events();
}

// Typing may go through an input method, which speaks with SDL on a connection of its own.
bool FrontEnd::display_may_have_sent() {
    return display_spoken_to_ || display_->holds_events() || SDL_IsTextInputActive() ||
           Clock::now() - display_read_ >= kDisplayReadAtLeastEvery;
}

int FrontEnd::run() {
    while (!quit_requested()) {
        step();
        if (!quit_requested()) wait();
    }
    return 0;
}

} // namespace klipso::sdl
