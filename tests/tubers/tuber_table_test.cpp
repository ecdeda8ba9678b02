// The Tuber shop's content: its checks, its progression, and the stand-in for a missing picture.

#include "core/keys.hpp"
#include "core/paths.hpp"
#include "platform/content/content_dir.hpp"
#include "platform/services/log.hpp"
#include "support/test_game.hpp"
#include "tubers/tuber_table.hpp"

#include <gtest/gtest.h>

namespace klipso {
namespace {
namespace fs = std::filesystem;

// Reads the file again on every call, so a caller may alter its copy without touching another's.
Json shipped_table() {
    return read_json_file(test::content_root() / "content" / "tubers.json", "tubers.json");
}

TEST(TuberTable, TheShopGetsDearerAndBetterAsTheLevelsRise) {
    const Json file = shipped_table();
    const TuberTable table = TuberTable::read(JsonField(file, "content/tubers.json", ""));
    // Starts at the second Tuber, since each is compared with the one before. Neighbours may share
    // a level, but the price must rise and the dislike rate fall at every step; equal values fail.
    for (std::size_t i = 1; i < table.tubers.size(); ++i) {
        const ShopTuber& before = table.tubers[i - 1];
        const ShopTuber& t = table.tubers[i];
        EXPECT_GE(t.required_level, before.required_level) << t.name;
        EXPECT_GT(t.price, before.price) << t.name;
        EXPECT_LT(t.dislike_rate, before.dislike_rate) << t.name;
        EXPECT_LT(t.dislike_rate, table.starting_slot.reputation)
            << t.name; // every buy is an upgrade
    }
    EXPECT_EQ(table.tubers.front().required_level, 2.0f); // one level-up opens the shop
}

TEST(TuberTable, EachFaultNamesTheFieldAndTheProblem) {
    // spoil makes one change to a good table. The lambdas capture nothing, which lets them be
    // stored as plain function pointers.
    struct Case {
        const char* what;
        void (*spoil)(Json&);
        const char* expected;
    };
    // Indexes in the messages start at 0 and Tuber numbers at 1: after the swap, index 3 holds
    // Tuber 5 where 4 is expected. Erasing index 46 removes the last of 47 Tubers, and erasing
    // avatar 4 the last of five.
    const Case cases[] = {
        {"one Tuber too few", [](Json& j) { j["tubers"].erase(46); },
         "tubers: must list 47 Tubers, not 46"},
        {"numbers out of order", [](Json& j) { std::swap(j["tubers"][3], j["tubers"][4]); },
         "tubers[3].number: expected 4"},
        {"a misspelt field", [](Json& j) { j["tubers"][0]["dislide_rate"] = 5; },
         "tubers[0].dislide_rate: is not a field"},
        {"a rate above a hundred", [](Json& j) { j["tubers"][0]["dislike_rate"] = 101; },
         "tubers[0].dislike_rate: is dislikes per hundred likes: at most 100"},
        {"a negative price", [](Json& j) { j["tubers"][2]["price"] = -5; },
         "tubers[2].price: must be 0 or more"},
        {"four avatars", [](Json& j) { j["channel"]["avatars"].erase(4); },
         "channel.avatars: must list 5 pictures"},
        {"no picture", [](Json& j) { j["starting_slot"]["mirraq"] = ""; },
         "starting_slot.mirraq: must name a picture"},
    };
    for (const auto& c : cases) {
        // A new copy for each case, so that every table has exactly one fault and the message can
        // only be about that one.
        Json file = shipped_table();
        c.spoil(file);
        try {
            TuberTable::read(JsonField(file, "content/tubers.json", ""));
            // Reached only when the reading did not throw. It records a failure and lets the
            // remaining cases run.
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const ContentError& e) {
            // Looks for the expected words anywhere in the message, so other text around them does
            // not matter.
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos)
                << c.what << ": " << e.what();
        }
    }
}

// The real content and assets, but without the picture of Tuber 5.
class MissingPortrait : public ::testing::Test {
protected:
    // A member of the fixture, so the directory outlives the game, which is a local variable of
    // the test body.
    test::TempDir root;
    void SetUp() override {
        const fs::path real = test::content_root();
        // The content is linked as a whole. The assets need a real directory filled entry by
        // entry, because one picture has to be left out without touching the real files.
        fs::create_directory_symlink(real / "content", root.path() / "content");
        fs::create_directories(root.path() / "assets" / "tubers");
        for (const auto& entry : fs::directory_iterator(real / "assets")) {
            // A real directory of this name was just created above, and making a link over it
            // would throw.
            if (entry.path().filename() == "tubers") continue;
            fs::create_symlink(entry.path(), root.path() / "assets" / entry.path().filename());
        }
        for (const auto& entry : fs::directory_iterator(real / "assets" / "tubers"))
            if (entry.path().filename() != "tuber05.png")
                fs::create_symlink(entry.path(),
                                   root.path() / "assets" / "tubers" / entry.path().filename());
    }
};

TEST_F(MissingPortrait, TheGameStartsAndTheStandInTakesItsPlace) {
    test::TestGame play({.content_root = root.path()});
    EXPECT_TRUE(play.game().log().contains("the picture tubers/tuber05 of Tuber 5 (Beanie Bo) is "
                                           "missing; ui/avatar0 stands in for it"));
    // Makes Tuber 5 owned and active by writing the saved values directly instead of buying it.
    // The restart then has to pick its picture at the start.
    play.prefs().set_int(keys::postac(5), 5);
    play.prefs().set_int(keys::dziala, 5);
    play.restart();
    EXPECT_EQ(play.object(paths::tuber).image->sprite.id, "ui/avatar0");
    EXPECT_EQ(play.object("Menus/LevelMenu/Tubers/List/Panel/Tuber05/Portrait").image->sprite.id,
              "ui/avatar0");
    EXPECT_EQ(play.object("Menus/LevelMenu/Tubers/List/Panel/Tuber06/Portrait").image->sprite.id,
              "tubers/tuber06");
}

} // namespace
} // namespace klipso
