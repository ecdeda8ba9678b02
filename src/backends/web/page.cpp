#include "backends/web/page.hpp"

#include "platform/prefs/prefs.hpp"
#include "platform/scene/game_loop.hpp"
#include "platform/scene/runtime.hpp"

#include <algorithm>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <utility>

namespace klipso::web {

namespace {

constexpr float kLongestFrame = 0.25f;

// Copies the save folder to IndexedDB; a request during a copy makes one more copy after it.
// Module.klipsoSynced is the number of the last flush that is in the browser's storage.
EM_JS(void, sync_saves, (double flush), {
    Module.klipsoSyncWanted = Math.max(Module.klipsoSyncWanted || 0, flush);
    Module.klipsoSyncAsked = (Module.klipsoSyncAsked || 0) + 1;
    if (Module.klipsoSyncing) return;
    Module.klipsoSyncing = true;
    const start = function() {
        const covers = Module.klipsoSyncWanted;
        const asked = Module.klipsoSyncAsked;
        FS.syncfs(
            false, function(error) {
                if (error)
                    console.error("klipso: the game could not be saved in the browser: " + error);
                else
                    Module.klipsoSynced = covers;
                if (Module.klipsoSyncAsked > asked) return start();
                Module.klipsoSyncing = false;
            });
    };
    start();
});

EM_JS(void, listen_for_page_hide, (), {
    window.addEventListener(
        "pagehide", function() { Module._klipso_page_hidden(); });
});

// When the player first sees the game, in milliseconds since the page was asked for.
EM_JS(void, note_first_frame, (), { Module.klipsoFirstFrame = performance.now(); });

struct Page {
    GameLoop& game;
    sdl::FrontEnd& front;
    double last_ms = 0;
    std::uint64_t flushes = 0; // the last flush sent to the browser's storage
    std::function<std::string(const std::string&)> answer;
};

Page* the_page = nullptr;

void sync_after_flush(Page& page) {
    const std::uint64_t flushes = page.game.runtime().prefs->flush_count();
    if (flushes == page.flushes) return;
    page.flushes = flushes;
    sync_saves(static_cast<double>(flushes));
}

void frame(void* arg) {
    Page& page = *static_cast<Page*>(arg);
    const double now = emscripten_get_now();
    const float dt =
        std::clamp(static_cast<float>((now - page.last_ms) / 1000.0), 0.0f, kLongestFrame);
    page.last_ms = now;
    if (page.front.in_background())
        page.front.background_step(); // a page that regains the focus says so in its events
    else
        page.front.frame(dt);
    sync_after_flush(page);
}

EM_BOOL visibility_changed(int, const EmscriptenVisibilityChangeEvent* e, void* arg) {
    Page& page = *static_cast<Page*>(arg);
    page.front.set_background(e->hidden); // going away saves
    sync_after_flush(page);
    if (!e->hidden) page.last_ms = emscripten_get_now(); // time away is not played
    return EM_FALSE;
}

} // namespace

sdl::FrontEndOptions page_front_end() {
    sdl::FrontEndOptions front;
    front.fonts = {kDataFolder / "fonts" / "DejaVuSans.ttf",
                   kDataFolder / "fonts" / "DejaVuSans-Bold.ttf",
                   kDataFolder / "fonts" / "NotoColorEmoji.ttf"};
    front.decoding_threads = 0;
    return front;
}

void run_page(GameLoop& game, sdl::FrontEnd& front) {
    the_page = new Page{game, front, 0, 0, {}}; // lives as long as the page
    the_page->last_ms = emscripten_get_now();
    the_page->flushes = game.runtime().prefs->flush_count();
    front.window().watch_presents([noted = false](const auto&) mutable {
        if (!noted) note_first_frame();
        noted = true;
    });
    emscripten_set_visibilitychange_callback(the_page, EM_FALSE, visibility_changed);
    listen_for_page_hide();
    emscripten_set_main_loop_arg(frame, the_page, 0, EM_FALSE);
}

void keep_save_folder() {
    if (the_page) sync_saves(static_cast<double>(the_page->flushes));
}

void answer_queries(std::function<std::string(const std::string&)> answer) {
    if (the_page) the_page->answer = std::move(answer);
}

} // namespace klipso::web

extern "C" {

// The page is being left (closed, reloaded, navigated away): the game goes to the background,
// which saves. The browser may end the page before IndexedDB has the copy (it drops writes a
// leaving page started), so a player loses at most what the last flush had not yet saved.
EMSCRIPTEN_KEEPALIVE void klipso_page_hidden() {
    using namespace klipso::web;
    if (!the_page) return;
    the_page->front.set_background(true);
    sync_after_flush(*the_page);
}

// For tests driving the page (what it answers: see page_main.cpp); null before the game is up.
EMSCRIPTEN_KEEPALIVE const char* klipso_query(const char* command) {
    using namespace klipso::web;
    static std::string answer;
    answer = the_page && the_page->answer ? the_page->answer(command) : "null";
    return answer.c_str();
}

} // extern "C"
