// The script driver's commands are one table; the README's table of commands must say the same.

#include "app/driver.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <string>

namespace klipso {
namespace {

// "name ARGS" of every command in the README's table (a row may name several, as `a`, `b`).
std::set<std::string> readme_commands() {
    std::ifstream in(std::filesystem::path(KLIPSO_TEST_DATA) / "README.md");
    std::set<std::string> found;
    bool in_table = false;
    const std::regex code("`([^`]+)`");
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("| Command | Does |"))
            in_table = true;
        else if (in_table && !line.starts_with("|"))
            break;
        if (!in_table || line.starts_with("|---") || line.starts_with("| Command")) continue;
        const std::string first_cell = line.substr(1, line.find(" | ") - 1);
        for (std::sregex_iterator m(first_cell.begin(), first_cell.end(), code), end; m != end; ++m)
            found.insert(std::regex_replace((*m)[1].str(), std::regex(R"(\\\|)"), "|"));
    }
    return found;
}

TEST(ScriptDriver, TheReadmeListsEveryCommandWithItsArgumentsAndNoOther) {
    std::set<std::string> table;
    for (const auto& c : ScriptDriver::commands())
        table.insert(std::string(c.name) + (*c.arguments ? " " : "") + c.arguments);
    EXPECT_EQ(readme_commands(), table);
}

} // namespace
} // namespace klipso
