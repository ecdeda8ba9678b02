// The tap loop on the real main scene: taps, the per-frame save and texts, levelling up.

#include "core/click.hpp"
#include "core/keys.hpp"
#include "core/paths.hpp"
#include "platform/prefs/sqlite_store.hpp"
#include "platform/services/log.hpp"
#include "support/test_game.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <limits>
#include <map>

namespace klipso {
namespace {

using test::TestGame;

constexpr std::string_view kCoins = paths::coins;
constexpr std::string_view kXp = paths::xp_text;
constexpr std::string_view kLevel = paths::level;
constexpr std::string_view kPerTap = paths::per_tap;

// Gives each test a fresh game and a reference to its Click component. play must stay declared
// before click, because members are initialised in that order and click is looked up in play.
// After play.restart() fetch the component again, as the restart test below does, instead of
// reading through click.
class ClickTest : public ::testing::Test {
protected:
    TestGame play;
    Click& click = play.component<Click>();
    // Presses without running a frame in between, so all n taps land before the next frame looks
    // at the XP: tap(100) leads to one level-up check, not a hundred.
    void tap(int n = 1) {
        for (int i = 0; i < n; ++i)
            play.press("Clicked");
    }
};

TEST_F(ClickTest, NewGameShowsZeroCoinsAndTheFirstLevel) {
    play.frames(1);
    EXPECT_EQ(play.text(kCoins), "0$");
    EXPECT_EQ(play.text(kXp), "0/100");
    EXPECT_EQ(play.text(kLevel), "1");
    EXPECT_EQ(play.text(kPerTap), "+ 1$ /click");
    // The fallback of -1 is no expected value, so a key the frame had not saved would fail here
    // instead of passing by chance.
    EXPECT_EQ(play.prefs().get_int(keys::lvl, -1), 1);
    EXPECT_EQ(play.prefs().get_float(keys::gold, -1), 0.0f);
}

TEST_F(ClickTest, FirstTapPaysWithoutParticlesLaterTapsShowThem) {
    tap();
    EXPECT_EQ(click.gold, 1.0f);
    EXPECT_EQ(click.efekt->emitted(), 0u);
    tap();
    EXPECT_EQ(click.efekt->emitted(), 1u);
    EXPECT_EQ(click.efekt1->emitted(), 1u);
    // Two taps made 4 views and 2 likes: a tap is worth 2 views and 1 like, whether or not it
    // shows particles.
    EXPECT_EQ(click.wyswietlenia, 4.0f);
    EXPECT_EQ(click.like, 2.0f);
}

// The factor applies both to the payment and to the text: 7 coins per tap become 14 in each.
TEST_F(ClickTest, DoubleCoinsPaysTwiceAndShowsTheDoubledAmount) {
    click.goldperclick = 7;
    play.prefs().set_int(keys::mnoznik, 1);
    tap();
    EXPECT_EQ(click.gold, 14.0f);
    play.frames(1);
    EXPECT_EQ(play.text(kPerTap), "+ 14$ /click");
}

TEST_F(ClickTest, UnknownCoinModePaysNothingAndLeavesThePerTapText) {
    // This frame draws the normal text first, so finding it unchanged later shows that mode 2
    // skipped the update. The tap itself still counts, as its XP point shows.
    play.frames(1);
    play.prefs().set_int(keys::mnoznik, 2);
    tap();
    play.frames(1);
    EXPECT_EQ(click.gold, 0.0f);
    EXPECT_EQ(click.exp, 1.0f);
    EXPECT_EQ(play.text(kPerTap), "+ 1$ /click");
}

// Only the XP is doubled; views and likes stay at the 2 and 1 of an ordinary tap.
TEST_F(ClickTest, DoubleXpGivesTwoPointsPerTap) {
    play.prefs().set_int(keys::doubleexp, 1);
    tap();
    EXPECT_EQ(click.exp, 2.0f);
    EXPECT_EQ(click.wyswietlenia, 2.0f);
    EXPECT_EQ(click.like, 1.0f);
}

TEST_F(ClickTest, TimedModesAreSwitchedOffByARestart) {
    play.prefs().set_int(keys::mnoznik, 1);
    play.prefs().set_int(keys::doubleexp, 1);
    play.restart();
    EXPECT_EQ(play.prefs().get_int(keys::mnoznik, -1), 0);
    EXPECT_EQ(play.prefs().get_int(keys::doubleexp, -1), 0);
}

// The totals add the taps' own gains to the level's: 100 taps give 200 views and 100 likes, and
// the level adds 72 and 27, making 272 and 127. Taps bring no subscribers, so all 162 come from
// the level. The overlay's texts show only the level's part.
TEST_F(ClickTest, HundredTapsLevelUpWithTheFirstGains) {
    tap(100);
    play.frames(2);
    EXPECT_EQ(click.lvl, 2);
    EXPECT_EQ(click.exp, 0.0f);
    EXPECT_EQ(click.expMax, 180.0f);
    EXPECT_EQ(click.suby, 162.0f);
    EXPECT_EQ(click.wyswietlenia, 272.0f);
    EXPECT_EQ(click.like, 127.0f);
    EXPECT_EQ(play.text("Overlays/LevelUp/PlusSubscribers"), "+ 162 subscribers");
    EXPECT_EQ(play.text("Overlays/LevelUp/PlusViews"), "+ 72 views");
    EXPECT_EQ(play.text("Overlays/LevelUp/PlusLikes"), "+ 27 likes");
    EXPECT_EQ(play.object("Overlays/LevelUp").animator->state(), "nowypoziom");
    EXPECT_EQ(play.audio().plays_of("sounds/levelup"), 1u);
    EXPECT_EQ(play.prefs().get_int(keys::lvl, 0), 2);
    EXPECT_EQ(play.prefs().get_float(keys::expMax, 0), 180.0f);
}

TEST_F(ClickTest, SurplusXpIsDroppedAndOneLevelUpHappensPerFrame) {
    // Carried over, 500 XP would pay for the 100 of level 1 and the 180 of level 2. The frame
    // takes one level and sets the XP to 0, so the other 400 are lost.
    click.exp = 500.0f; // enough for several levels at once
    play.frames(1);
    EXPECT_EQ(click.lvl, 2);
    EXPECT_EQ(click.exp, 0.0f);
    EXPECT_EQ(click.expMax, 180.0f);
}

// The rows fit one chain of roundings to the nearest whole: the new XP need is 1.8 times the old,
// and subscribers, views and likes are 0.9, 0.4 and 0.15 times the new need. From 324: 583.2 gives
// 583, then 524.7 gives 525, 233.2 gives 233 and 87.45 gives 87.
TEST_F(ClickTest, LevelUpTableFollowsTheRounding) {
    struct Row {
        int from;
        float before, after, subs, views, likes;
    };
    const Row rows[] = {{1, 100, 180, 162, 72, 27},      {2, 180, 324, 292, 130, 49},
                        {3, 324, 583, 525, 233, 87},     {4, 583, 1049, 944, 420, 157},
                        {5, 1049, 1888, 1699, 755, 283}, {10, 19816, 35669, 32102, 14268, 5350}};
    for (const auto& row : rows) {
        // Climbs to the row's level by filling the XP exactly, one level a frame. Rows must be in
        // rising order, as the loop cannot go back down; between rows 5 and 10 it runs four times,
        // since checking row 5 already reached level 6.
        while (click.lvl < row.from) {
            click.exp = click.expMax;
            play.frames(1);
        }
        ASSERT_EQ(click.expMax, row.before) << "level " << row.from;
        // The totals keep growing across rows, so each gain is measured as a difference from here.
        const float subs = click.suby, views = click.wyswietlenia, likes = click.like;
        click.exp = click.expMax;
        play.frames(1);
        EXPECT_EQ(click.expMax, row.after) << "level " << row.from;
        EXPECT_EQ(click.suby - subs, row.subs) << "level " << row.from;
        EXPECT_EQ(click.wyswietlenia - views, row.views) << "level " << row.from;
        EXPECT_EQ(click.like - likes, row.likes) << "level " << row.from;
    }
}

TEST_F(ClickTest, LevelUpPostsLevelLikesAndSubscribersInThatOrder) {
    // Below 2^24 (16,777,216) a float holds whole numbers exactly, so adding 162 loses nothing and
    // the posted score can be compared as an integer.
    click.suby = 12345678.0f;
    click.like = 40.0f;
    click.exp = 100.0f;
    play.frames(1);
    const auto& posts = play.services().posts;
    ASSERT_EQ(posts.size(), 3u);
    EXPECT_EQ(posts[0].score, 2);
    EXPECT_EQ(posts[0].board, "klipso.biggest_level");
    EXPECT_EQ(posts[1].score, 67);
    EXPECT_EQ(posts[1].board, "klipso.likes");
    EXPECT_EQ(posts[2].score, 12345678 + 162);
    EXPECT_EQ(posts[2].board, "klipso.subscribers");
}

// The rate is a percentage of the likes and the thumbs-down adds one: 27 likes at 95 give 25.65,
// or 26.65 with it, shown rounded as 26 and 27. Without a saved rate only the thumbs-down counts.
TEST_F(ClickTest, DislikesFollowTheRateAndTheThumbsDown) {
    struct Case {
        float rate; // < 0: not saved
        int thumbs_down;
        float dislikes;
        const char* shown_next_frame;
    };
    const Case cases[] = {
        {95, 0, 25.65f, "26"}, {95, 1, 26.65f, "27"}, {-1, 0, 0.0f, "0"}, {-1, 1, 1.0f, "1"}};
    for (const auto& c : cases) {
        // Clears the rate of the case before; the cases with -1 save none and would otherwise
        // still find 95.
        play.prefs().delete_all();
        if (c.rate >= 0) play.prefs().set_float(keys::reputacja123, c.rate);
        play.prefs().set_int(keys::likedown, c.thumbs_down);
        click.like = 27.0f;
        play.frames(1);
        EXPECT_FLOAT_EQ(click.dislike, c.dislikes) << c.rate << " " << c.thumbs_down;
        play.frames(1); // the text shows the previous frame's count
        EXPECT_EQ(play.text("Menus/MainMenu/Channel/Dislikes"), c.shown_next_frame);
    }
}

TEST_F(ClickTest, CoinTextShrinksWithTheLadderAndNeverGrowsBack) {
    const float start = play.object(kCoins).text->font_size;
    click.gold = 5000000.0f;
    play.frames(1);
    EXPECT_EQ(play.object(kCoins).text->font_size, 25.0f);
    click.gold = 20000000.0f;
    play.frames(1);
    EXPECT_EQ(play.object(kCoins).text->font_size, 22.0f);
    click.gold = 10.0f;
    play.frames(1);
    EXPECT_EQ(play.object(kCoins).text->font_size, 22.0f);
    // Guards the test itself: if the layout already started at 22, the unchanged size above would
    // prove nothing.
    EXPECT_NE(start, 22.0f);
}

// The count texts depend on the language and keep what the first frame wrote, "0" despite 5,000
// likes; the coins text has no words to translate and is still updated.
TEST_F(ClickTest, UnknownLanguageLeavesCountTextsButSetsCoins) {
    play.frames(1);
    play.prefs().set_int(keys::jezyk, 2);
    click.like = 5000.0f;
    click.gold = 42.0f;
    play.frames(1);
    EXPECT_EQ(play.text("Menus/MainMenu/Channel/Likes"), "0");
    EXPECT_EQ(play.text(kCoins), "42$");
}

TEST_F(ClickTest, PolishTexts) {
    play.prefs().set_int(keys::jezyk, 1);
    tap(100);
    play.frames(2);
    EXPECT_EQ(play.text(kPerTap), "+ 1$ /klik");
    EXPECT_EQ(play.text("Menus/MainMenu/Channel/Subscribers"), "162 subskrypcji");
    EXPECT_EQ(play.text("Overlays/LevelUp/PlusSubscribers"), "+ 162 widzów");
    EXPECT_EQ(play.text("Overlays/LevelUp/PlusViews"), "+ 72 wyświetleń");
    EXPECT_EQ(play.text("Overlays/LevelUp/PlusLikes"), "+ 27 łapek");
}

// The real name has to be shown first: the saved "1" then leaves that text standing instead of
// replacing it.
TEST_F(ClickTest, ChannelNameShowsUnlessItIsTheMarkerOne) {
    play.prefs().set_string(keys::pseudonim, "Klipso TV");
    play.frames(1);
    EXPECT_EQ(play.text("Menus/MainMenu/Channel/ChannelName"), "Klipso TV");
    play.prefs().set_string(keys::pseudonim, "1");
    play.frames(1);
    EXPECT_EQ(play.text("Menus/MainMenu/Channel/ChannelName"), "Klipso TV");
}

// The bar's range is the XP need of the level, 100 at the start, and 30 taps fill it by one point
// each.
TEST_F(ClickTest, TheXpBarFollowsTheSavedXp) {
    tap(30);
    play.frames(1);
    auto& bar = *play.object("HUD/XpBar").slider;
    EXPECT_EQ(bar.max, 100.0f);
    EXPECT_EQ(bar.value(), 30.0f);
}

TEST_F(ClickTest, ARestartResumesExactlyWhereThePlayerWas) {
    tap(150);
    play.frames(2);
    // Copied out before the restart, to be compared with the component fetched anew. The 150 taps
    // passed the first level, so a level and a need other than a new game's are covered too.
    const float gold = click.gold, exp = click.exp, expMax = click.expMax, like = click.like;
    const int lvl = click.lvl;
    play.restart();
    Click& again = play.component<Click>();
    EXPECT_EQ(again.gold, gold);
    EXPECT_EQ(again.exp, exp);
    EXPECT_EQ(again.expMax, expMax);
    EXPECT_EQ(again.lvl, lvl);
    EXPECT_EQ(again.like, like);
}

// What the saved state holds at any flush, and after quitting or going away straight after a
// change, with no frame between: the level with its XP need, a purchase with its payment.
TEST_F(ClickTest, TheLevelIsSavedWithItsXpNeedInTheSameFrame) {
    tap(100);
    play.frames(1); // the level-up frame
    EXPECT_EQ(play.prefs().get_int(keys::lvl, 0), 2);
    EXPECT_EQ(play.prefs().get_float(keys::exp, -1), 0.0f);
    EXPECT_EQ(play.prefs().get_float(keys::expMax, 0), 180.0f);
}

// A change a handler makes between frames (a purchase, a reward) and the game leaving at once.
void change_between_frames(TestGame& play) {
    // Saves the state before the change. No frame follows the change, so only the way the game
    // leaves can store the 250 coins and the 1 + 3 = 4 coins per tap.
    play.frames(1);
    Click& click = play.component<Click>();
    click.gold += 250.0f;
    click.goldperclick += 3;
}

TEST(ClickSaving, WhatChangedSinceTheLastFrameIsSavedWhenTheGameGoesAway) {
    test::TempDir dir;
    TestGame play(dir.path(), {});
    change_between_frames(play);
    play.game().go_background();
    SqlitePrefsStore store(dir.path() / "prefs.sqlite3"); // what a kill now would leave
    Prefs saved;
    saved.attach(store);
    EXPECT_EQ(saved.get_float(keys::gold, 0), 250.0f);
    EXPECT_EQ(saved.get_int(keys::goldperclick, 0), 4);
}

TEST(ClickSaving, WhatChangedSinceTheLastFrameIsSavedOnQuit) {
    // Declared before the games so that it outlives both of them.
    test::TempDir dir;
    {
        // The end of this scope is the quit: the destructor has to save the change before the
        // second game opens the same folder.
        TestGame play(dir.path(), {});
        change_between_frames(play);
    }
    TestGame again(dir.path(), {});
    EXPECT_EQ(again.prefs().get_float(keys::gold, 0), 250.0f);
    EXPECT_EQ(again.prefs().get_int(keys::goldperclick, 0), 4);
}

// What an edited or damaged save may hold, and what the player state reads it as.
TEST(ClickLoading, ValuesNoPlayCouldProduceAreReadAsTheNearestSoundValue) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    constexpr std::int32_t top = std::numeric_limits<std::int32_t>::max();
    struct Value {
        std::string_view key;
        PrefValue saved;
        // A double holds every float and 32-bit integer exactly, so one type serves to compare
        // both kinds of field.
        double loaded;
        bool repaired;
    };
    const std::vector<std::vector<Value>> saves = {
        {{keys::gold, nan, 0, true}, {keys::exp, nan, 0, true}, {keys::expMax, nan, 100, true},
         {keys::lvl, -4, 1, true}, {keys::goldperclick, -7, 1, true}, {keys::suby, nan, 0, true},
         {keys::wyswietlenia, nan, 0, true}, {keys::like, nan, 0, true}},
        {{keys::gold, -inf, 0, true}, {keys::exp, -1.0f, 0, true}, {keys::expMax, 0.0f, 100, true},
         {keys::lvl, 0, 1, true}, {keys::goldperclick, 0, 1, true}, {keys::suby, -3.0f, 0, true},
         {keys::wyswietlenia, -inf, 0, true}, {keys::like, -1.0f, 0, true}},
        {{keys::gold, inf, FLT_MAX, true}, {keys::expMax, inf, FLT_MAX, true},
         {keys::lvl, top, top - 1, true},
         {keys::suby, inf, FLT_MAX, true}},
        // What a long game reaches honestly stays.
        {{keys::gold, 1e30f, 1e30f, false}, {keys::expMax, 1e20f, 1e20f, false},
         {keys::lvl, 2000000, 2000000, false}, {keys::goldperclick, top, top, false},
         {keys::like, 1e12f, 1e12f, false}},
    };
    for (const auto& values : saves) {
        test::TempDir dir;
        {
            // This store lives only in the inner scope, so it is gone before the game opens the
            // same file.
            SqlitePrefsStore store(dir.path() / "prefs.sqlite3");
            Prefs p;
            p.attach(store);
            for (const auto& v : values) {
                // The type held by the variant picks the setter, so each key must be listed with
                // the type the game reads it as.
                if (const auto* f = std::get_if<float>(&v.saved)) p.set_float(v.key, *f);
                else p.set_int(v.key, std::get<std::int32_t>(v.saved));
            }
            p.flush();
        }
        TestGame play(dir.path(), {});
        // The test runs no frame before reading, so the fields are seen as loaded, before a frame
        // could level up or change them.
        const Click& click = play.component<Click>();
        const std::map<std::string_view, double> fields = {
            {keys::gold, click.gold}, {keys::exp, click.exp}, {keys::expMax, click.expMax},
            {keys::lvl, click.lvl}, {keys::goldperclick, click.goldperclick},
            {keys::suby, click.suby}, {keys::wyswietlenia, click.wyswietlenia},
            {keys::like, click.like}};
        for (const auto& v : values) {
            EXPECT_EQ(fields.at(v.key), v.loaded) << v.key;
            int lines = 0;
            // The closing quote keeps a longer key with the same beginning from being counted. A
            // repaired value must be logged exactly once, a sound one not at all.
            for (const auto& line : play.game().log().recent())
                lines += line.text.find("saved \"" + std::string(v.key) + "\"") != std::string::npos;
            EXPECT_EQ(lines, v.repaired ? 1 : 0) << v.key;
        }
    }
}

TEST(ClickLoading, TheLastLevelStaysTheLast) {
    test::TempDir dir;
    {
        SqlitePrefsStore store(dir.path() / "prefs.sqlite3");
        Prefs p;
        p.attach(store);
        // One below the top is the highest level a save is read as. No XP need is saved, so the
        // starting 100 applies and the saved 100 XP bring the last level in the first frame.
        p.set_int(keys::lvl, std::numeric_limits<std::int32_t>::max() - 1);
        p.set_float(keys::exp, 100.0f);
        p.flush();
    }
    TestGame play(dir.path(), {});
    Click& click = play.component<Click>();
    play.frames(1);
    EXPECT_EQ(click.lvl, std::numeric_limits<std::int32_t>::max());
    // A full bar at the top level is emptied but adds no level; counting on would overflow the
    // 32-bit integer.
    click.exp = click.expMax;
    play.frames(1);
    EXPECT_EQ(click.lvl, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(click.exp, 0.0f);
}

} // namespace
} // namespace klipso
