#include "online/outside_links.hpp"

#include "platform/prefs/prefs.hpp"
#include "platform/scene/director.hpp"
#include "platform/services/links.hpp"
#include "platform/services/log.hpp"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace klipso {
namespace fs = std::filesystem;

namespace {

void open_link(Runtime& rt, const std::string& address) {
    if (rt.links) rt.links->open(address);
}

std::string read_file(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The shipped document at `target`, as a file of our own: written beside it and renamed over
// it, so a link planted in its place is replaced, never followed.
std::string place(const fs::path& shipped, const fs::path& target) {
    std::error_code ec;
    if (!fs::is_regular_file(shipped, ec))
        return fs::is_regular_file(fs::symlink_status(target, ec))
                   ? ""
                   : shipped.string() + " is missing";
    const std::string text = read_file(shipped);
    if (fs::is_regular_file(fs::symlink_status(target, ec)) && read_file(target) == text) return "";
    fs::path partial = target;
    partial += ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) return "cannot write " + partial.string();
    }
    fs::rename(partial, target, ec);
    if (ec) {
        fs::remove(partial, ec);
        return "cannot place " + target.string();
    }
    return "";
}

void show(SceneObject* o, bool shown) {
    if (!o) return;
    if (o->canvas) o->canvas->enabled = shown;
    o->set_active(shown);
}

} // namespace

void url::fb() {
    open_link(runtime(), fb_address);
}
void url::license() {
    open_link(runtime(), license_address);
}
void url::recommend() {
    open_link(runtime(), recommend_address);
}

void urlklipso::klik() {
    open_link(runtime(), ytber);
}

void privacy_policy::policy() {
    const fs::path target = runtime().data_dir.string() + "/" + kFileName;
    if (const std::string problem = place(shipped, target); !problem.empty()) {
        log().error("The privacy policy cannot be opened: " + problem + ".");
        return;
    }
    if (!runtime().links) return;
    runtime().links->allow_document(target);
    runtime().links->open(target.string());
}

void restart::odnowa() {
    show(failure, false);
    show(confirmation, true);
}

void restart::cancel_reset() {
    show(confirmation, false);
}

// The full reset: the store is emptied, the scene starts over, and the store is emptied again.
// The old scene runs nothing more from the reload on (not even a save on quitting), so no
// per-frame save can bring the old game back; a copy of it is kept beside the save first.
void restart::confirm_reset() {
    scene().before_save(); // what components hold in fields belongs in the copy too
    try {
        const fs::path kept = prefs().keep_copy("before-reset");
        if (!kept.empty())
            log().info("The game before the reset is kept as " + kept.string() + ".");
        prefs().delete_all();
    } catch (const std::runtime_error& e) {
        log().error(std::string("The game was not reset: ") + e.what() + ".");
        show(failure, true);
        return;
    }
    show(confirmation, false);
    runtime().director->reload();
    try {
        prefs().delete_all();
    } catch (const std::runtime_error& e) {
        log().error(std::string("The saved game could not be cleared again: ") + e.what() + ".");
    }
}

void swicthscene::sceneloader() {
    runtime().director->load(kMainScene);
}

} // namespace klipso
