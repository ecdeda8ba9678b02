// The browser is the web back end's business: only src/backends/web includes Emscripten, and the
// engine layer and the game's folders do not even ask whether they run in a page (the back ends
// and src/app may, to choose a renderer or leave out a file lock).

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;

bool under(const fs::path& p, const fs::path& folder) {
    return std::mismatch(folder.begin(), folder.end(), p.begin()).first == folder.end();
}

TEST(WebBoundary, OnlyTheWebBackEndIncludesEmscriptenAndTheGameNeverAsks) {
    const fs::path src = fs::path(KLIPSO_TEST_DATA) / "src";
    const std::regex include(R"(^\s*#\s*include\s*[<"]emscripten)");
    const std::regex asks(R"(__EMSCRIPTEN__|\bEMSCRIPTEN\b)");
    const std::vector<fs::path> may_ask = {src / "backends", src / "app"};
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        const fs::path& p = entry.path();
        if (!entry.is_regular_file() || (p.extension() != ".hpp" && p.extension() != ".cpp"))
            continue;
        ++files;
        const bool web = under(p, src / "backends" / "web");
        const bool asking_allowed = std::any_of(may_ask.begin(), may_ask.end(),
                                                [&](const fs::path& f) { return under(p, f); });
        std::ifstream in(p);
        std::string line;
        for (int n = 1; std::getline(in, line); ++n) {
            if (!web) {
                EXPECT_FALSE(std::regex_search(line, include))
                    << p.string() << ":" << n << ": " << line;
            }
            if (!asking_allowed) {
                EXPECT_FALSE(std::regex_search(line, asks))
                    << p.string() << ":" << n << ": " << line;
            }
        }
    }
    EXPECT_GT(files, 0) << "no sources found under " << src;
}

} // namespace
