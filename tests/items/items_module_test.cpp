// The items module's own checks at start: an opened crate that lacks a part it needs, or names
// an animation state nobody defines, stops the game before the first purchase would.

#include "items/items_module.hpp"
#include "platform/content/content_dir.hpp"
#include "platform/content/layout.hpp"
#include "support/test_game.hpp"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>

namespace klipso {
namespace {
namespace fs = std::filesystem;

// The shipped content with one file changed, in a folder of its own.
std::string start_error(const std::string& file, const std::function<void(Json&)>& change) {
    test::TempDir dir;
    fs::copy(test::content_root() / "content", dir.path() / "content", fs::copy_options::recursive);
    const fs::path path = dir.path() / "content" / file;
    Json json = read_json_file(path, file);
    change(json);
    std::ofstream(path) << json.dump();
    try {
        const ContentDir content(dir.path());
        const SceneLayout layout =
            SceneLayout::load(dir.path(), "content/scenes/main", &content.animations());
        ItemsModule module(content, layout);
    } catch (const ContentError& e) {
        return e.what();
    }
    return "";
}

TEST(ItemsModule, AnOpenedCrateWithoutAPartItNeedsStopsTheStart) {
    const std::string error = start_error("scenes/main/40-crates.json", [](Json& j) {
        auto& reveal = j["templates"][0]["children"][2]["children"];
        for (auto it = reveal.begin(); it != reveal.end(); ++it)
            if ((*it)["name"] == "Copies") {
                reveal.erase(it);
                break;
            }
    });
    EXPECT_NE(
        error.find(
            "content/scenes/main/40-crates.json: templates.OpenedCrate/Reveal/Copies: is missing"),
        std::string::npos)
        << error;
}

TEST(ItemsModule, AnUndefinedOpeningStateStopsTheStart) {
    const std::string error =
        start_error("crates.json", [](Json& j) { j["opening"]["tloanimexit"] = "crate_vanish"; });
    EXPECT_NE(error.find("content/crates.json: opening: no animation state \"crate_vanish\""),
              std::string::npos)
        << error;
}

} // namespace
} // namespace klipso
