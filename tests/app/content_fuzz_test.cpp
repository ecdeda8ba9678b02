// Content files edited at random with a fixed seed: values swapped for numbers too large for a
// double or an int, for other types, members dropped, bytes cut or inserted. Whatever the edit,
// the game either starts or stops with a ContentError naming the file; nothing else escapes.

#include "app/data_folder.hpp"
#include "app/game.hpp"
#include "platform/content/content_error.hpp"
#include "support/test_game.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>

namespace klipso {
namespace {
namespace fs = std::filesystem;

std::string read_text(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<fs::path> content_files(const fs::path& root) {
    std::vector<fs::path> out;
    for (const auto& entry : fs::recursive_directory_iterator(root / "content"))
        if (entry.path().extension() == ".json") out.push_back(fs::relative(entry.path(), root));
    std::sort(out.begin(), out.end());
    return out;
}

// Every leaf of a document, as JSON pointers.
void leaves(const Json& node, const Json::json_pointer& at, std::vector<Json::json_pointer>& out) {
    if (node.is_object() && !node.empty()) {
        for (auto it = node.begin(); it != node.end(); ++it)
            leaves(*it, at / it.key(), out);
    } else if (node.is_array() && !node.empty()) {
        for (std::size_t i = 0; i < node.size(); ++i)
            leaves(node[i], at / i, out);
    } else {
        out.push_back(at);
    }
}

// Raw replacements: some cannot be held by a parsed document (1e400), so they go in as text.
const char* const kValues[] = {"1e400",       "-1e400",
                               "1e39",        "4294967296",
                               "-2147483649", "18446744073709551616",
                               "2147483647",  "-1",
                               "0",           "0.5",
                               "NaN",         "\"\"",
                               "\"x\"",       "null",
                               "true",        "[]",
                               "{}",          "[1, 2]",
                               "\"#zzzzzz\"", "\"../../../etc/passwd\""};

std::string mutate(const std::string& text, std::mt19937& random, std::string& how) {
    Json doc = Json::parse(text, nullptr, true, true);
    std::vector<Json::json_pointer> all;
    leaves(doc, Json::json_pointer(), all);
    const Json::json_pointer at = all[random() % all.size()];
    switch (random() % 4) {
    case 0:
    case 1: { // a value replaced
        const char* value = kValues[random() % std::size(kValues)];
        doc[at] = "@@value@@";
        std::string out = doc.dump();
        out.replace(out.find("\"@@value@@\""), 11, value);
        how = at.to_string() + " = " + value;
        return out;
    }
    case 2: { // a member or element dropped
        if (at.empty()) return text;
        const Json::json_pointer parent = at.parent_pointer();
        if (doc[parent].is_object())
            doc[parent].erase(at.back());
        else
            doc[parent].erase(static_cast<std::size_t>(std::stoul(at.back())));
        how = at.to_string() + " removed";
        return doc.dump();
    }
    default: { // the text itself damaged
        std::string out = text;
        const std::size_t pos = random() % (out.size() + 1);
        if (random() % 2) {
            out.resize(pos);
            how = "cut at " + std::to_string(pos);
        } else {
            out.insert(pos, 1, "{}[],:\"-e.9\\"[random() % 12]);
            how = "a character inserted at " + std::to_string(pos);
        }
        return out;
    }
    }
}

// Shards of the same search, so that ctest runs them side by side.
class ContentFuzz : public ::testing::TestWithParam<int> {};

TEST_P(ContentFuzz, AnEditedContentFileStartsTheGameOrStopsItNamingTheFile) {
    const fs::path real = test::content_root();
    test::TempDir root;
    fs::copy(real / "content", root.path() / "content", fs::copy_options::recursive);
    fs::create_directory_symlink(real / "assets", root.path() / "assets");
    const std::vector<fs::path> files = content_files(real);
    std::mt19937 random(20240611 + static_cast<unsigned>(GetParam()));
    const int kCases = 60;
    int refused = 0;
    for (int n = 0; n < kCases; ++n) {
        const fs::path relative = files[random() % files.size()];
        const std::string original = read_text(real / relative);
        std::string how;
        const std::string edited = mutate(original, random, how);
        std::ofstream(root.path() / relative, std::ios::binary | std::ios::trunc) << edited;
        SCOPED_TRACE("case " + std::to_string(n) + ": " + relative.string() + ": " + how);
        test::TempDir data;
        GameOptions o;
        o.data_dir = data.path();
        o.content_root = root.path();
        o.seed = 1;
        try {
            Game game(o);
        } catch (const ContentError& e) {
            ++refused;
            // The fault may show in a file that leans on the edited one (a layout on a clip).
            EXPECT_TRUE(std::string(e.what()).starts_with("content/")) << e.what();
        } catch (const StartupError& e) {
            ++refused;
            EXPECT_NE(std::string(e.what()).find("content/"), std::string::npos) << e.what();
        } catch (const std::exception& e) {
            ADD_FAILURE() << "escaped: " << e.what();
        }
        std::ofstream(root.path() / relative, std::ios::binary | std::ios::trunc) << original;
    }
    std::printf("%d edited content files: %d refused at start\n", kCases, refused);
}

INSTANTIATE_TEST_SUITE_P(Shards, ContentFuzz, ::testing::Range(0, 4));

} // namespace
} // namespace klipso
