// Every include in src/ follows src/layers.txt: a folder includes its own files and those of the
// folders on its line, all of them lower down; only the window back end includes SDL. CMake links
// the folders' libraries by the same table, so the two cannot drift apart.

#include "app/headless_session.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace klipso {
namespace {
namespace fs = std::filesystem;

constexpr const char* kSdl = "SDL";

struct Layers {
    std::vector<std::string> order;                           // as the table lists them
    std::map<std::string, std::set<std::string>> may_include; // itself included
};

// Reads the table; a folder that names one not on an earlier line is a fault.
Layers read_layers(const fs::path& table, std::vector<std::string>& faults) {
    Layers layers;
    std::ifstream in(table);
    if (!in) faults.push_back(table.string() + ": cannot be read");
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        std::istringstream words(line);
        std::string folder;
        if (!(words >> folder) || folder.starts_with("#")) continue;
        auto& allowed = layers.may_include[folder];
        allowed.insert(folder);
        for (std::string dep; words >> dep;) {
            if (dep != kSdl && !layers.may_include.contains(dep))
                faults.push_back("layers.txt:" + std::to_string(n) + ": " + folder + " names " +
                                 dep + ", which has no line above it");
            allowed.insert(dep);
        }
        layers.order.push_back(folder);
    }
    return layers;
}

// The table's folder that `path` (relative to src/) lies in, the innermost one; empty if none.
std::string folder_of(const Layers& layers, const std::string& path) {
    std::string found;
    for (const auto& folder : layers.order)
        if (path.starts_with(folder + "/") && folder.size() > found.size()) found = folder;
    return found;
}

// Every include in `src` that the table does not allow, as "file:line: what".
std::vector<std::string> layering_faults(const fs::path& src) {
    std::vector<std::string> faults;
    const Layers layers = read_layers(src / "layers.txt", faults);
    const std::regex quoted(R"re(^\s*#\s*include\s*"([^"]+)")re");
    const std::regex sdl(R"re(^\s*#\s*include\s*<(SDL2?/|SDL[_.a-z]))re");
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        const fs::path& p = entry.path();
        if (!entry.is_regular_file() ||
            (p.extension() != ".hpp" && p.extension() != ".cpp" && p.extension() != ".h"))
            continue;
        const std::string file = fs::relative(p, src).generic_string();
        const std::string from = folder_of(layers, file);
        if (from.empty()) {
            faults.push_back(file + ": its folder has no line in layers.txt");
            continue;
        }
        const auto& allowed = layers.may_include.at(from);
        std::ifstream in(p);
        std::string line;
        std::smatch m;
        for (int n = 1; std::getline(in, line); ++n) {
            const std::string at = file + ":" + std::to_string(n) + ": ";
            if (std::regex_search(line, m, quoted)) {
                const std::string to = folder_of(layers, m[1]);
                if (to.empty())
                    faults.push_back(at + m[1].str() + " is in no folder of layers.txt");
                else if (!allowed.contains(to))
                    faults.push_back(at + from + " includes " + to + " (" + m[1].str() + ")");
            } else if (std::regex_search(line, sdl) && !allowed.contains(kSdl)) {
                faults.push_back(at + from + " includes SDL");
            }
        }
    }
    return faults;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines)
        out += l + "\n";
    return out;
}

TEST(Layers, EveryIncludeInTheSourcesFollowsTheTable) {
    const fs::path src = fs::path(KLIPSO_TEST_DATA) / "src";
    ASSERT_TRUE(fs::exists(src / "layers.txt"));
    const auto faults = layering_faults(src);
    EXPECT_TRUE(faults.empty()) << joined(faults);
}

// The check itself, on a small tree with one fault of each kind beside includes that are fine.
TEST(Layers, EachKindOfWrongIncludeIsFoundAndNamed) {
    TempFolder dir;
    const fs::path src = dir.path();
    const auto write = [&](const std::string& file, const std::string& text) {
        fs::create_directories((src / file).parent_path());
        std::ofstream(src / file) << text;
    };
    write("layers.txt", "# a comment\nplatform\nbackends/sdl platform SDL\ncore platform\n"
                        "shop core platform online\n");
    write("platform/scene/a.hpp", "#include \"platform/ui/b.hpp\"\n#include <vector>\n");
    write("backends/sdl/w.cpp", "#include <SDL2/SDL.h>\n#include \"platform/scene/a.hpp\"\n");
    write("core/click.cpp", "#include \"core/keys.hpp\"\n#include \"shop/price.hpp\"\n");
    write("core/numbers.cpp", "  #  include <SDL_ttf.h>\n");
    write("shop/price.cpp", "#include \"core/click.hpp\"\n#include \"support/x.hpp\"\n");
    write("events/e.cpp", "#include \"core/click.hpp\"\n");
    const auto faults = layering_faults(src);
    const std::vector<std::string> expected = {
        "layers.txt:5: shop names online, which has no line above it",
        "core/click.cpp:2: core includes shop (shop/price.hpp)",
        "core/numbers.cpp:1: core includes SDL",
        "shop/price.cpp:2: support/x.hpp is in no folder of layers.txt",
        "events/e.cpp: its folder has no line in layers.txt",
    };
    for (const auto& fault : expected)
        EXPECT_NE(joined(faults).find(fault + "\n"), std::string::npos) << fault << "\nin:\n"
                                                                        << joined(faults);
    EXPECT_EQ(faults.size(), expected.size()) << joined(faults);
}

} // namespace
} // namespace klipso
