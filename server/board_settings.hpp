#pragma once
// The boards a server keeps: read from the game's own settings file, so the game and its server
// cannot disagree on which boards exist.

#include <filesystem>
#include <string>
#include <vector>

namespace klipso::scores {

struct Board {
    std::string id;
    std::string title;
    std::string title_pl;
};

struct BoardsRead {
    std::vector<Board> boards;
    std::string problem; // empty when the file was good
};

BoardsRead read_boards(const std::filesystem::path& settings_file);

} // namespace klipso::scores
