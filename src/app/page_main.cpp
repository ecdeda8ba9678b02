// klipso in a browser page: no command line; the data comes packed with the page, the save from
// the browser's storage, and the site's own settings (a scores server) from beside the page.

#include "app/data_folder.hpp"
#include "app/driver.hpp"
#include "app/game.hpp"
#include "app/save_keeper.hpp"
#include "backends/sdl/front_end.hpp"
#include "backends/web/fetch_transport.hpp"
#include "backends/web/page.hpp"
#include "backends/web/save_files.hpp"
#include "backends/web/tab_links.hpp"
#include "platform/content/content_error.hpp"
#include "platform/prefs/prefs.hpp"
#include "platform/services/notifications.hpp"

#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>

using namespace klipso;

namespace {

// The one button bound to HANDLER[@OBJECT], or else the one object whose path ends with `spec`.
SceneObject* clickable(Scene& scene, const std::string& spec) {
    const auto at = spec.find('@');
    const auto buttons = buttons_bound_to(scene, spec.substr(0, at),
                                          at == std::string::npos ? "" : spec.substr(at + 1));
    if (buttons.size() == 1) return buttons.front();
    std::vector<SceneObject*> named;
    scene.visit([&](SceneObject& o) {
        const std::string path = o.path();
        if (path == spec || (path.size() > spec.size() && path.ends_with("/" + spec)))
            named.push_back(&o);
    });
    return named.size() == 1 ? named.front() : nullptr;
}

std::string where(Scene& scene, sdl::FrontEnd& front, const std::string& spec) {
    SceneObject* o = clickable(scene, spec);
    for (const auto& t : front.painter().targets())
        if (o && t.object == o) {
            const Vec2 c = t.to_pixels.apply(
                {(t.box.x_min + t.box.x_max) / 2, (t.box.y_min + t.box.y_max) / 2});
            return "{\"x\":" + std::to_string(c.x) + ",\"y\":" + std::to_string(c.y) + "}";
        }
    return "null";
}

std::string saved(const Prefs& prefs) {
    return "{\"flushes\":" + std::to_string(prefs.flush_count()) +
           ",\"unsaved\":" + (prefs.has_unsaved_changes() ? "true" : "false") + "}";
}

// What the page tells tests, in JSON (null when there is nothing to tell):
//   prefs, texts, get KEY, log   as the driver prints them
//   saved                        {"flushes": times the saved state went to the save folder,
//                                 "unsaved": whether some of it has not yet}
//   where HANDLER[@OBJECT]       the centre of that button as last drawn, in canvas pixels
//   where PATH-END               the same for the one drawn object whose path ends so
std::string answer(Game& game, sdl::FrontEnd& front, const std::string& command) {
    if (!game.scene()) return "null";
    std::istringstream line(command);
    std::string verb, spec;
    line >> verb >> spec;
    if (verb == "where") return where(*game.scene(), front, spec);
    if (verb == "saved") return saved(game.prefs());
    if (verb != "prefs" && verb != "texts" && verb != "get" && verb != "log") return "null";
    std::ostringstream out, err;
    ScriptDriver driver(game, out, err);
    std::istringstream script(command);
    driver.run(script);
    return out.str();
}

} // namespace

int main() {
    GameOptions options;
    options.data_dir = web::kSaveFolder;
    options.content_root = web::kDataFolder;
    if (std::filesystem::exists(web::kSiteSettings)) options.settings_file = web::kSiteSettings;
    options.scores_transport = [] { return std::make_unique<web::FetchTransport>(); };
    options.data_folder_changed = [] { web::keep_save_folder(); };
    // A page cannot set reminders for after it is closed: the game goes without (and says so).
    options.notifications = [](MainThreadQueue&, Log&, const ContentDir&) {
        return std::unique_ptr<Notifications>();
    };
    options.log_sink = [](int level, std::string_view line) {
        (level > 0 ? std::cerr : std::cout) << "klipso: " << line << std::endl;
    };
    try {
        // Both live as long as the page: the browser calls their frames after main returns.
        auto* game = new Game(std::move(options));
        auto* front = new sdl::FrontEnd(*game, web::page_front_end());
        game->use_links(std::make_unique<web::TabLinks>(&game->log()));
        // The page's folders are out of the player's reach: the save leaves as a download and
        // comes back as a file the player picks.
        game->keeper().carry_by_page({[](std::string_view name, std::string_view text) {
                                          web::offer_download(name, text, "text/plain");
                                      },
                                      [](std::function<void(std::string)> chosen) {
                                          web::pick_file(".txt,text/plain", std::move(chosen));
                                      }});
        game->start();
        web::run_page(*game, *front);
        web::answer_queries(
            [game, front](const std::string& command) { return answer(*game, *front, command); });
        return 0;
    } catch (const StartupError& e) {
        std::cerr << "klipso: " << e.what() << "\n";
    } catch (const ContentError& e) {
        std::cerr << "klipso: bad content: " << e.what() << "\n";
    } catch (const std::runtime_error& e) { // the window's or its fonts'
        std::cerr << "klipso: " << e.what() << "\n";
    }
    return 1;
}
