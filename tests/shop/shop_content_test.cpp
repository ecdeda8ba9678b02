// The entries table is checked when the game starts: a bad row names the file, the row and the
// problem, and the game refuses to start rather than guess.

#include "platform/content/content_error.hpp"
#include "shop/shop_content.hpp"
#include "support/test_game.hpp"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

namespace klipso {
namespace {

// Two upgrades and one generator, so that names can be compared within a list and across both. The
// second upgrade gives its own czarny and the generator its own icon. Each call parses a new
// table, which a test may spoil freely.
Json small_table() {
    return Json::parse(R"({
      "upgrades": {
        "look": {"normalny": "#ffffff", "posiadanie": "#00ff00", "czarny": "#000000", "sound": "sounds/purchase", "icon": "ui/upgrade"},
        "entries": [
          {"itemName": "Mikrofon", "itemNameENG": "Microphone", "cost": 25, "clickPower": 1, "leveldoobjektu": 1},
          {"itemName": "Kamerka", "itemNameENG": "Webcam", "cost": 250.5, "clickPower": 3, "leveldoobjektu": 2, "czarny": "#333333"}
        ]},
      "generators": {
        "look": {"normalny": "#eeeeee", "posiadanie": "#00ff00", "sound": "sounds/purchase", "icon": "ui/coin"},
        "entries": [
          {"itemName": "Playlisty", "itemNameENG": "Playlists", "cost": 50, "tickValue": 1, "levelobjektu": 0, "icon": "shop/playlists"}
        ]}
    })");
}

// The table is already in memory; the path is only the file name that errors start with, which the
// refusal test looks for as "content/shop.json: ".
ShopTable read(const Json& j) {
    return read_shop_table(j, "content/shop.json");
}

TEST(ShopContent, ReadsRowsWithTheirListsLookUnlessTheyGiveTheirOwn) {
    const ShopTable t = read(small_table());
    ASSERT_EQ(t.upgrades.size(), 2u);
    ASSERT_EQ(t.generators.size(), 1u);
    EXPECT_EQ(t.upgrades[1].itemName, "Kamerka");
    EXPECT_EQ(t.upgrades[1].cost, 250.5f);
    // power is clickPower in an upgrade row and tickValue in a generator row; level comes from
    // leveldoobjektu here and from levelobjektu there.
    EXPECT_EQ(t.upgrades[1].power, 3);
    EXPECT_EQ(t.upgrades[1].level, 2.0f);
    EXPECT_EQ(t.upgrades[0].czarny, (Colour{0, 0, 0, 1}));
    EXPECT_NE(t.upgrades[1].czarny, t.upgrades[0].czarny);
    EXPECT_EQ(t.generators[0].power, 1);
    // The row's own icon wins over the look's ui/coin, while the sound, which the row leaves out,
    // still comes from the look.
    EXPECT_EQ(t.generators[0].icon, "shop/playlists");
    EXPECT_EQ(t.generators[0].sound, "sounds/purchase");
}

// Each case spoils one thing in a good table and reads it. Only a ContentError is caught, so a
// different exception fails the test instead of passing for a refusal.
TEST(ShopContent, BadRowsAreRefusedNamingTheRowAndTheProblem) {
    // message is searched for as a part of the error text, so a case may give the whole path and
    // problem or just a telling fragment; what only labels a failure.
    struct Case {
        const char* what;
        std::function<void(Json&)> spoil;
        const char* message;
    };
    auto upgrade = [](Json& j, int i) -> Json& { return j["upgrades"]["entries"][i]; };
    auto generator = [](Json& j, int i) -> Json& { return j["generators"]["entries"][i]; };
    // Numbers sit just past their limits: 1e39 is above the largest float, about 3.4e38, and
    // 3000000000 is above 2147483647. For a repeated name the later row is blamed and the earlier
    // one cited, with upgrades coming before generators: Kamerka in generators.entries[0] points
    // back to upgrades.entries[1]. The semicolon closing those messages makes sure that the cited
    // row ends there. czarny is a good field in an upgrade and an unknown one in a generator.
    const Case cases[] = {
        {"missing price", [&](Json& j) { upgrade(j, 1).erase("cost"); },
         "upgrades.entries[1].cost: is missing"},
        {"missing name", [&](Json& j) { generator(j, 0).erase("itemNameENG"); },
         "generators.entries[0].itemNameENG: is missing"},
        {"zero price", [&](Json& j) { upgrade(j, 0)["cost"] = 0; },
         "upgrades.entries[0].cost: must be greater than 0"},
        {"negative price", [&](Json& j) { generator(j, 0)["cost"] = -5; },
         "generators.entries[0].cost: must be greater than 0, not -5"},
        {"price beyond float", [&](Json& j) { upgrade(j, 0)["cost"] = 1e39; },
         "beyond the largest price"},
        {"text for a price", [&](Json& j) { upgrade(j, 0)["cost"] = "25"; },
         "upgrades.entries[0].cost: expected a number"},
        {"text for a power", [&](Json& j) { upgrade(j, 1)["clickPower"] = "three"; },
         "upgrades.entries[1].clickPower: expected a number"},
        {"fraction for a power", [&](Json& j) { generator(j, 0)["tickValue"] = 1.5; },
         "expected a whole number"},
        {"zero power", [&](Json& j) { generator(j, 0)["tickValue"] = 0; },
         "generators.entries[0].tickValue: must be at least 1"},
        {"power beyond 32 bits", [&](Json& j) { upgrade(j, 0)["clickPower"] = 3000000000LL; },
         "must fit in 32 bits"},
        {"text for a level", [&](Json& j) { upgrade(j, 0)["leveldoobjektu"] = "1"; },
         "expected a number"},
        {"negative level", [&](Json& j) { generator(j, 0)["levelobjektu"] = -1; },
         "must not be below 0"},
        {"empty name", [&](Json& j) { upgrade(j, 0)["itemName"] = ""; },
         "upgrades.entries[0].itemName: must not be empty"},
        {"misspelt field", [&](Json& j) { upgrade(j, 0)["clickpower"] = 1; },
         "upgrades.entries[0].clickpower: is not a field"},
        {"generator with a locked colour", [&](Json& j) { generator(j, 0)["czarny"] = "#000000"; },
         "generators.entries[0].czarny: is not a field"},
        {"bad colour", [&](Json& j) { upgrade(j, 1)["czarny"] = "black"; },
         "upgrades.entries[1].czarny: expected a colour"},
        {"same name twice in a list", [&](Json& j) { upgrade(j, 1)["itemName"] = "Mikrofon"; },
         "upgrades.entries[1].itemName: \"Mikrofon\" is also the itemName of upgrades.entries[0];"},
        {"same name in both lists", [&](Json& j) { generator(j, 0)["itemName"] = "Kamerka"; },
         "generators.entries[0].itemName: \"Kamerka\" is also the itemName of "
         "upgrades.entries[1];"},
        {"same English name in a list",
         [&](Json& j) { upgrade(j, 1)["itemNameENG"] = "Microphone"; },
         "upgrades.entries[1].itemNameENG: \"Microphone\" is also the itemNameENG of "
         "upgrades.entries[0];"},
        {"list without a look", [&](Json& j) { j["generators"].erase("look"); },
         "generators.look: is missing"},
    };
    for (const auto& c : cases) {
        // A new table for each case, so that one spoilt field cannot cause the next case's error.
        Json j = small_table();
        c.spoil(j);
        try {
            read(j);
            // Recorded without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const ContentError& e) {
            const std::string said = e.what();
            EXPECT_NE(said.find("content/shop.json: "), std::string::npos)
                << c.what << ": " << said;
            EXPECT_NE(said.find(c.message), std::string::npos) << c.what << ": " << said;
        }
    }
}

// Only itemNameENG may be shared, and only across the lists: the cases above refuse the same
// itemName in both lists and the same itemNameENG twice in one.
TEST(ShopContent, TheSameEnglishNameMayServeAnUpgradeAndAGenerator) {
    Json j = small_table();
    j["generators"]["entries"][0]["itemNameENG"] = "Microphone";
    EXPECT_NO_THROW(read(j)); // each list keeps its own selection
}

TEST(ShopContent, TheGamesOwnTableHasEightToTwelveEntriesOfEachKindWithGrowingPricesAndItsArt) {
    const auto file = test::content_root() / "content" / "shop.json";
    const ShopTable t = read(read_json_file(file, "content/shop.json"));
    for (const auto* list : {&t.upgrades, &t.generators}) {
        EXPECT_GE(list->size(), 8u);
        EXPECT_LE(list->size(), 12u);
        for (const ShopRow& row : *list) {
            // Rows name their art without an extension: icon gets .png and sound gets .wav, both
            // below assets.
            EXPECT_TRUE(
                std::filesystem::exists(test::content_root() / "assets" / (row.icon + ".png")))
                << row.icon;
            EXPECT_TRUE(
                std::filesystem::exists(test::content_root() / "assets" / (row.sound + ".wav")))
                << row.sound;
        }
        // Starts at the second row, as each is compared with the one before it. Price and power
        // must strictly grow, while neighbouring rows may ask for the same level.
        for (std::size_t i = 1; i < list->size(); ++i) {
            EXPECT_GT((*list)[i].cost, (*list)[i - 1].cost) << (*list)[i].itemNameENG;
            EXPECT_GT((*list)[i].power, (*list)[i - 1].power) << (*list)[i].itemNameENG;
            EXPECT_GE((*list)[i].level, (*list)[i - 1].level) << (*list)[i].itemNameENG;
        }
    }
}

// The game itself refuses to start on a bad table or an entry template without its parts, before
// anything is written.
TEST(ShopContent, TheGameRefusesToStartOnABadTableOrEntryTemplate) {
    namespace fs = std::filesystem;
    struct Case {
        const char* file;
        std::function<void(Json&)> spoil;
        const char* message;
    };
    const Case cases[] = {
        {"shop.json", [](Json& j) { j["upgrades"]["entries"][1]["cost"] = -1; },
         "content/shop.json: upgrades.entries[1].cost: must be greater than 0"},
        {"scenes/main/30-shop-entry.json",
         [](Json& j) {
             auto& parts = j["templates"][0]["children"];
             for (auto it = parts.begin(); it != parts.end(); ++it)
                 if ((*it)["name"] == "Bar") {
                     // Erasing invalidates the iterator, so the loop must stop at once; going on
                     // to ++it would be undefined.
                     parts.erase(it);
                     break;
                 }
         },
         "Bar: no such object, needed by the shop entry"},
    };
    for (const auto& c : cases) {
        // root holds a copy of the content to spoil, and data a place for saves; both are new for
        // each case, so the real content is never changed.
        test::TempDir root, data;
        fs::copy(test::content_root() / "content", root.path() / "content",
                 fs::copy_options::recursive);
        const fs::path file = root.path() / "content" / c.file;
        Json j = read_json_file(file, c.file);
        c.spoil(j);
        // The unnamed stream is closed at the end of this statement, so the whole file is written
        // before the game reads it.
        std::ofstream(file) << j.dump();
        GameOptions o;
        o.content_root = root.path();
        o.data_dir = data.path() / "save";
        try {
            Game game(o);
            ADD_FAILURE() << c.file << ": the game started";
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        // The test does not make the save folder itself, so a prefs.sqlite3 here could only come
        // from the refused start.
        EXPECT_FALSE(fs::exists(data.path() / "save" / "prefs.sqlite3")) << c.file;
    }
}

} // namespace
} // namespace klipso
