#include "online/board_screen.hpp"

#include "core/keys.hpp"
#include "core/numbers.hpp"
#include "platform/prefs/prefs.hpp"
#include "ui/tab_look.hpp"

#include <array>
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
// The screen's own words; the boards' titles and the player's name come from the provider.
struct BoardWords {
    const char* heading;
    const char* best;
    const char* no_score;
    const char* close;
    std::array<const char*, 3> tabs;
};
constexpr BoardWords kWords[] = {
    {"Leaderboards", "Best: ", "No score yet", "Close", {"Level", "Likes", "Subscribers"}},
    {"Tablice wyników",
     "Najlepszy: ",
     "Brak wyników",
     "Zamknij",
     {"Poziom", "Łapki", "Subskrypcje"}},
};
} // namespace

void BoardScreen::show_boards(const std::vector<BoardSummary>& summaries) {
    // A language value outside both (an edited save) reads as English here: the screen is ours.
    const bool polish = language_of(prefs().get_int(keys::jezyk, 0)) == Language::Polish;
    const BoardWords& words = kWords[polish ? 1 : 0];
    const auto title_of = [&](const BoardSummary& board) {
        for (std::size_t i = 0; polish && i < tab_boards.size() && i < polish_titles.size(); ++i)
            if (tab_boards[i] == board.id) return polish_titles[i];
        return board.title;
    };
    for (std::size_t i = 0; i < tabs.size() && i < words.tabs.size(); ++i)
        if (tabs[i]->text) tabs[i]->text->text = words.tabs[i];
    if (close_label) close_label->text = words.close;
    if (title) title->text = summaries.size() == 1 ? title_of(summaries.front()) : words.heading;
    std::size_t shown = tabs.size(); // all boards at once: no tab is chosen
    for (std::size_t i = 0; i < tab_boards.size() && summaries.size() == 1; ++i)
        if (tab_boards[i] == summaries.front().id) shown = i;
    mark_chosen_tab(tabs, shown);
    if (player) player->text = player_name;
    std::string body;
    for (const auto& board : summaries) {
        if (!body.empty()) body += "\n\n";
        body += summaries.size() == 1 ? "" : title_of(board) + "\n";
        body += board.has_best ? words.best + grouped(board.best) : std::string(words.no_score);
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
