#include "online/board_screen.hpp"

#include "core/numbers.hpp"
#include "ui/tab_look.hpp"

#include <fmt/format.h>

namespace klipso {

namespace {
// Scores are 64-bit: grouped by hand, as the game's int formats stop at 32 bits.
std::string grouped(std::int64_t v) {
    std::string digits =
        std::to_string(v < 0 ? -(v + 1) + 1ULL : static_cast<unsigned long long>(v));
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return (v < 0 ? "-" : "") + out;
}
} // namespace

void BoardScreen::show_boards(const std::vector<BoardSummary>& summaries) {
    if (title) title->text = summaries.size() == 1 ? summaries.front().title : "Leaderboards";
    std::size_t shown = tabs.size(); // all boards at once: no tab is chosen
    for (std::size_t i = 0; i < tab_boards.size() && summaries.size() == 1; ++i)
        if (tab_boards[i] == summaries.front().id) shown = i;
    mark_chosen_tab(tabs, shown);
    if (player) player->text = player_name;
    std::string body;
    for (const auto& board : summaries) {
        if (!body.empty()) body += "\n\n";
        body += summaries.size() == 1 ? "" : board.title + "\n";
        body += board.has_best ? "Best: " + grouped(board.best) : "No score yet";
        for (const auto& post : board.recent)
            body += fmt::format("\n{}  {}", post.posted_at, grouped(post.score));
    }
    if (boards) boards->text = body;
    object().set_active(true);
}

void BoardScreen::close_boards() {
    object().set_active(false);
}

} // namespace klipso
