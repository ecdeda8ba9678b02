// Only the window back end may include SDL: the game and its engine layer run the same on the
// headless back end, which is what every other test uses.

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <string>

namespace {
namespace fs = std::filesystem;

TEST(SdlBoundary, NoFileOutsideTheWindowBackEndIncludesSdl) {
    const fs::path src = fs::path(KLIPSO_TEST_DATA) / "src";
    const fs::path allowed = src / "backends" / "sdl";
    const std::regex include(R"(^\s*#\s*include\s*[<"](SDL2?/|SDL[_.a-z]))");
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file()) continue;
        const fs::path& p = entry.path();
        if (p.extension() != ".hpp" && p.extension() != ".cpp" && p.extension() != ".h") continue;
        ++files;
        if (std::mismatch(allowed.begin(), allowed.end(), p.begin()).first == allowed.end())
            continue;
        std::ifstream in(p);
        std::string line;
        for (int n = 1; std::getline(in, line); ++n)
            EXPECT_FALSE(std::regex_search(line, include))
                << p.string() << ":" << n << ": " << line;
    }
    EXPECT_GT(files, 0) << "no sources found under " << src;
}

} // namespace
