/*
 * Reads the game's settings file into the list of boards, in the order of kBoardKeys. The result
 * holds either a board for each key or no boards and a problem text: the first bad value ends the
 * reading and drops the boards gathered so far. Titles are optional and cause no problem.
 */
#include "board_settings.hpp"

#include "request_rules.hpp"

#include <array>
#include <fstream>
#include <nlohmann/json.hpp>

namespace klipso::scores {

namespace {
// The game's three boards, in the order it posts to them.
constexpr std::array<const char*, 3> kBoardKeys = {"leaderboard_biggest_level", "leaderboard_likes",
                                                   "leaderboard_subscribers"};

// A missing list, a list too short for i or an entry that is not a string gives the fallback, so
// titles may cover just the first boards.
std::string title_at(const nlohmann::json& section, const char* key, std::size_t i,
                     const std::string& fallback) {
    const auto titles = section.find(key);
    if (titles == section.end() || !titles->is_array() || i >= titles->size() ||
        !(*titles)[i].is_string())
        return fallback;
    return (*titles)[i].get<std::string>();
}
} // namespace

BoardsRead read_boards(const std::filesystem::path& settings_file) {
    std::ifstream in(settings_file);
    if (!in) return {{}, settings_file.string() + ": cannot be read"};
    // With exceptions off, bad JSON comes back as a discarded value.
    const auto settings = nlohmann::json::parse(in, nullptr, false);
    if (settings.is_discarded()) return {{}, settings_file.string() + ": not JSON"};
    const auto section = settings.find("game_services");
    // find gives end() on a value that is not an object, so a top-level array is also refused
    // here.
    if (section == settings.end() || !section->is_object())
        return {{}, settings_file.string() + ": no game_services section"};
    BoardsRead read;
    for (std::size_t i = 0; i < kBoardKeys.size(); ++i) {
        const auto id = section->find(kBoardKeys[i]);
        if (id == section->end() || !id->is_string())
            return {{},
                    settings_file.string() + ": game_services." + kBoardKeys[i] +
                        " is not a string"};
        Board board{id->get<std::string>(), {}, {}};
        if (!is_plain_board_id(board.id))
            return {{},
                    settings_file.string() + ": game_services." + kBoardKeys[i] +
                        " may hold only letters, digits, '.', '_' and '-'"};
        board.title = title_at(*section, "board_titles", i, board.id);
        // Without its own entry, title_pl takes the title, which may itself be the id.
        board.title_pl = title_at(*section, "board_titles_pl", i, board.title);
        read.boards.push_back(std::move(board));
    }
    return read;
}

} // namespace klipso::scores
