#pragma once
// The game in a browser page: the browser owns the loop and calls one frame per animation frame;
// the page going out of sight (or being left) sends the game to the background; the saved state
// is copied to the browser's storage after every flush.
//
// Implements: the frame callback (no blocking, no Asyncify), visibilitychange and pagehide, the
// storage sync (one at a time: a flush during a sync is copied by one more sync after it), the
// first frame's time for the page to read, and the page's test hook klipso_query.

#include "backends/sdl/front_end.hpp"

#include <filesystem>
#include <functional>
#include <string>

namespace klipso {
class GameLoop;
}

namespace klipso::web {

// Where the page keeps the saved state: a folder of the browser's storage (IndexedDB), mounted
// and read in (packaging/web/saves.js) before the game starts.
inline const std::filesystem::path kSaveFolder = "/saves";
// Where the packed content, art and fonts are.
inline const std::filesystem::path kDataFolder = "/klipso";
// The site's settings for the page, merged over the packed ones when the site has them
// (klipso-settings.json beside the page, read in by packaging/web/settings.js).
inline const std::filesystem::path kSiteSettings = "/site/settings.json";

// The window back end as a page has it: the packed fonts, art decoded on the game's thread.
sdl::FrontEndOptions page_front_end();

// Hands the frames of `front` over `game` (started) to the browser and returns at once; both
// must live as long as the page.
void run_page(GameLoop& game, sdl::FrontEnd& front);

// Copies the save folder to the browser's storage now: for a file the game wrote outside a
// flush (the scores server's sign-in).
void keep_save_folder();

// Tests driving the page ask klipso_query(command); `answer` gives the text it returns.
void answer_queries(std::function<std::string(const std::string& command)> answer);

} // namespace klipso::web
