// A player who presses anything: seeded random clicks on whatever the window drew as clickable
// (and on empty places), typing of any bytes, the keys a player uses. Whatever happens, no text
// shows a broken number, the saved state holds no impossible value, and what the next start reads
// back is exactly what the game held when it quit.

#include "core/keys.hpp"
#include "platform/prefs/sqlite_store.hpp"
#include "window_game.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <random>
#include <regex>
#include <string>
#include <vector>

namespace klipso::test {
namespace {

struct MonkeyCase {
    const char* name;
    std::uint32_t seed;
    bool rich;      // starts with coins enough for anything, so purchases happen
    bool first_run; // a new player, first-run screens included
    int actions;
};

void PrintTo(const MonkeyCase& c, std::ostream* out) {
    *out << c.name;
}

// Bytes a player's typing or a paste can bring: letters, Polish letters, emoji, control
// characters and broken UTF-8.
const std::vector<std::string> kTyped = {
    "a",
    "Zen",
    " ",
    "ł",
    "ó",
    "\xF0\x9F\x98\x80",
    "\xE2\x80\x8F",
    "\x01",
    "\x7F",
    "\xFF",
    "\xC3",
    "abcdefghijklmnopqrstuvwxyz",
};
const std::vector<SDL_Keycode> kKeys = {SDLK_RETURN, SDLK_BACKSPACE, SDLK_DELETE, SDLK_ESCAPE,
                                        SDLK_LEFT,   SDLK_HOME,      SDLK_SPACE};

class Monkey {
public:
    Monkey(WindowGame& w, std::uint32_t seed) : w_(w), random_(seed) {}

    void act() {
        const int roll = pick(100);
        if (roll < 70)
            click_something_drawn();
        else if (roll < 80)
            w_.click(Vec2{static_cast<float>(pick(540)), static_cast<float>(pick(960))});
        else if (roll < 88)
            w_.type(kTyped[pick(static_cast<int>(kTyped.size()))].c_str());
        else if (roll < 98)
            w_.key(kKeys[pick(static_cast<int>(kKeys.size()))]);
        else
            leave_and_come_back();
        w_.frames(1 + pick(roll < 5 ? 120 : 4)); // now and then long enough for animations to end
    }

private:
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

    void click_something_drawn() {
        const auto& targets = w_.front().painter().targets();
        if (targets.empty()) return;
        const sdl::HitTarget& t = targets[pick(static_cast<int>(targets.size()))];
        const Box& b = t.box;
        w_.click(t.to_pixels.apply({(b.x_min + b.x_max) / 2, (b.y_min + b.y_max) / 2}));
    }

    // The window loses the focus (the game goes to the background and saves) and gets it back.
    void leave_and_come_back() {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
        w_.send(e);
        e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
        w_.send(e);
    }

    WindowGame& w_;
    std::mt19937 random_;
};

// Texts that show what a float or an overflow does when nobody caught it.
void expect_sound_texts(TestGame& play, int action) {
    static const std::regex broken(R"((^|[^A-Za-z])(nan|NaN|-?inf)([^A-Za-z]|$)|-2147483648)");
    play.scene().visit([&](SceneObject& o) {
        if (o.text) {
            ASSERT_FALSE(std::regex_search(o.text->text.str(), broken))
                << o.path() << " shows \"" << o.text->text << "\" after action " << action;
        }
    });
}

void expect_sound_saves(Prefs& prefs, int action) {
    for (const auto& [key, value] : prefs.sorted()) {
        if (const float* f = std::get_if<float>(&value)) {
            ASSERT_FALSE(std::isnan(*f)) << key << " after action " << action;
        }
        if (const std::int32_t* i = std::get_if<std::int32_t>(&value)) {
            ASSERT_GE(*i, 0) << key << " after action " << action;
        }
    }
    ASSERT_GE(prefs.get_float(keys::gold, 0.0f), 0.0f) << "after action " << action;
}

class MonkeySession : public ::testing::TestWithParam<MonkeyCase> {};

TEST_P(MonkeySession, LeavesNoBrokenTextNoImpossibleSaveAndSavesAllItHeld) {
    const MonkeyCase& c = GetParam();
    TempDir dir;
    TestGameOptions options{.seed = c.seed, .first_run_done = !c.first_run};
    if (c.rich) options.before_start = [](Game& game) { game.prefs().set_float(keys::gold, 1e9f); };
    auto w = std::make_unique<WindowGame>(dir.path(), options);
    w->frames(2);
    Monkey monkey(*w, c.seed);
    for (int action = 1; action <= c.actions; ++action) {
        monkey.act();
        if (action % 50 == 0 || action == c.actions) {
            expect_sound_texts(w->play(), action);
            expect_sound_saves(w->play().prefs(), action);
            if (HasFatalFailure()) return;
        }
    }
    const auto held = w->play().prefs().sorted();
    w.reset(); // quits, saving

    // What the next start reads, before any of its frames can write.
    SqlitePrefsStore store(dir.path() / "prefs.sqlite3");
    Prefs saved;
    saved.attach(store);
    EXPECT_EQ(saved.sorted(), held);
}

INSTANTIATE_TEST_SUITE_P(Window, MonkeySession,
                         ::testing::Values(MonkeyCase{"NewPlayer", 11, false, true, 500},
                                           MonkeyCase{"RichNewPlayer", 12, true, true, 500},
                                           MonkeyCase{"RichPlayer", 13, true, false, 500},
                                           MonkeyCase{"AnotherRichPlayer", 14, true, false, 500}),
                         [](const ::testing::TestParamInfo<MonkeyCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace klipso::test
