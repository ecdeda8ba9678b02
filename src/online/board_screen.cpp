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
    const char* loading;
    const char* offline;
    const char* players;  // {} is the count
    const char* my_place; // {} is the place, {} the count
    const char* not_placed;
};
constexpr BoardWords kWords[] = {
    {"Leaderboards",
     "Best: ",
     "No score yet",
     "Close",
     {"Level", "Likes", "Subscribers"},
     "Loading the boards of all players...",
     "The scores server cannot be reached: these are this computer's boards.",
     "{} players",
     "Your place: {} of {}",
     "You have no score here yet"},
    {"Tablice wyników",
     "Najlepszy: ",
     "Brak wyników",
     "Zamknij",
     {"Poziom", "Łapki", "Subskrypcje"},
     "Wczytywanie tablic wszystkich graczy...",
     "Brak połączenia z serwerem wyników: to są tablice z tego komputera.",
     "Graczy: {}",
     "Twoje miejsce: {} z {}",
     "Nie masz tu jeszcze wyniku"},
};

// The player's own place is marked, so it stands out among the names.
std::string place_line(const BoardStanding& s) {
    return fmt::format("{}{}. {}  {}", s.mine ? "\u25B6 " : "", s.rank, s.name, grouped(s.score));
}

const BoardStanding* mine(const BoardSummary& board) {
    for (const auto& s : board.around)
        if (s.mine) return &s;
    return nullptr;
}

// One board alone: the top places, then the player's neighbours when they are further down.
std::string shared_board(const BoardSummary& board, const BoardWords& words) {
    std::string body = fmt::format(fmt::runtime(words.players), board.players);
    for (const auto& s : board.top)
        body += "\n" + place_line(s);
    const BoardStanding* me = mine(board);
    const bool me_in_top = me && !board.top.empty() && me->rank <= board.top.back().rank;
    if (me && !me_in_top) {
        body += "\n...";
        for (const auto& s : board.around)
            if (board.top.empty() || s.rank > board.top.back().rank) body += "\n" + place_line(s);
    }
    if (!me) body += std::string("\n\n") + words.not_placed;
    return body;
}

// All boards at once: the player's place and the first three of each.
std::string shared_board_short(const BoardSummary& board, const BoardWords& words) {
    const BoardStanding* me = mine(board);
    std::string body =
        me ? fmt::format(fmt::runtime(words.my_place), me->rank, grouped(board.players))
           : std::string(words.not_placed);
    for (std::size_t i = 0; i < board.top.size() && i < 3; ++i)
        body += "\n" + place_line(board.top[i]);
    return body;
}

std::string local_board(const BoardSummary& board, const BoardWords& words) {
    std::string body =
        board.has_best ? words.best + grouped(board.best) : std::string(words.no_score);
    for (const auto& post : board.recent)
        body += fmt::format("\n{}  {}", post.posted_at, grouped(post.score));
    return body;
}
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
    // On shared boards the player is known by the name the others see.
    const BoardStanding* me = nullptr;
    for (const auto& board : summaries)
        if (!me && board.source == BoardSource::Global) me = mine(board);
    if (player) player->text = me ? me->name : (polish ? polish_player_name : player_name);
    std::string body;
    const BoardSource source = summaries.empty() ? BoardSource::Local : summaries.front().source;
    if (source == BoardSource::Loading) body = words.loading;
    if (source == BoardSource::Offline) body = words.offline;
    for (const auto& board : summaries) {
        if (!body.empty()) body += "\n\n";
        body += summaries.size() == 1 ? "" : title_of(board) + "\n";
        if (board.source != BoardSource::Global)
            body += local_board(board, words);
        else
            body += summaries.size() == 1 ? shared_board(board, words)
                                          : shared_board_short(board, words);
    }
    if (boards) boards->text = body;
    object().set_active(true);
}

void BoardScreen::close_boards() {
    object().set_active(false);
}

} // namespace klipso
