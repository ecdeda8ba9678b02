// The item and crate tables: the shipped ones load, and every kind of broken table stops the game
// with the file, the row and the problem.

#include "items/catalogue.hpp"
#include "platform/content/content_dir.hpp"
#include "support/test_game.hpp"

#include <functional>
#include <gtest/gtest.h>

namespace klipso {
namespace {

// Checks the item and crate tables by parsing them straight from JSON, with no game running.
// shipped() reads a fresh pair from the content directory, and parse() builds a catalogue from it
// under fixed file names, which the error messages then quote. One test pins values of the intact
// tables, one applies a change from kBroken to a fresh pair and looks for the message pieces in
// the ContentError, and the last looks up draw numbers at the band edges.
struct Tables {
    Json items;
    Json crates;
};

Tables shipped() {
    const ContentDir content(test::content_root());
    return {content.read("items.json"), content.read("crates.json")};
}

ItemCatalogue parse(const Tables& t) {
    return ItemCatalogue::parse(JsonField(t.items, "content/items.json", ""),
                                JsonField(t.crates, "content/crates.json", ""));
}

// Returns a reference into t, so a change made through it alters the table that is parsed next.
// The lookup goes by item number, not position, and a number that no row has throws.
Json& item_row(Tables& t, std::int32_t number) {
    for (Json& row : t.items["items"])
        if (row["number"] == number) return row;
    throw std::runtime_error("no row");
}

TEST(ItemCatalogue, ShippedTablesHoldEveryItemInItemOrderAndTheBandsOfThePart) {
    const ItemCatalogue c = parse(shipped());
    // A wrong count ends the test here, before the loop indexes keys::item_numbers by the
    // catalogue's own size.
    ASSERT_EQ(c.items.size(), 26u);
    for (std::size_t i = 0; i < c.items.size(); ++i)
        EXPECT_EQ(c.items[i].number, keys::item_numbers[i]);
    EXPECT_EQ(c.draw_max, 1599);
    ASSERT_EQ(c.crates.size(), 4u);
    EXPECT_EQ(c.crates[1].english, "Magical crate");
    EXPECT_EQ(c.crates[2].english, "Giant crate");
    const ItemRow& pipe = c.item(1);
    EXPECT_EQ(pipe.polish_at_draw, "Fajke");
    EXPECT_EQ(pipe.keys.itemek_lvl, "itemek.lvl1");
    EXPECT_EQ(c.item(3).polish_at_draw, c.item(3).polish); // no form of its own at the draw
    EXPECT_EQ(c.item(44).rarity, Rarity::Blue);
    EXPECT_TRUE(c.item(444).upgrade.refund);
    EXPECT_FALSE(c.item(666).upgrade.refund);
    // The panel and the upgrade each carry their own price for the same item. A row where they
    // differ, 500 against 500000, shows that neither is read from the other's field.
    EXPECT_EQ(c.item(444).panel.cost, 500.0f);
    EXPECT_EQ(c.item(444).upgrade.cost, 500000.0f);
    // Every item drops from exactly the crate that the item table names.
    for (std::size_t k = 0; k < c.crates.size(); ++k)
        for (const Band& band : c.crates[k].bands)
            EXPECT_EQ(c.items[band.item].crate, k);
}

struct BrokenTable {
    const char* what;
    std::function<void(Tables&)> change;
    std::vector<std::string> message; // pieces the error must name
};

// Messages name rows by zero-based position, not by item number: item 5 sits at items[4]. The band
// cases rely on the shipped ranges. In crates[0] the second band starts at 300, so moving its
// start to 302 leaves 300 to 301 uncovered; in crates[1] the third starts at 700, so 690 runs into
// the band before it. A change to the shipped ranges or to the row order means changing these
// numbers too.
const BrokenTable kBroken[] = {
    {"a missing item",
     [](Tables& t) { t.items["items"].erase(11); },
     {"content/items.json", "items", "item 44 is missing", "holds 25 items"}},
    {"an item listed twice",
     [](Tables& t) { t.items["items"][3]["number"] = 2; },
     {"content/items.json", "items[3].number", "item 2 is listed already, at items[1]"}},
    {"an unknown item number",
     [](Tables& t) { t.items["items"][0]["number"] = 9; },
     {"items[0].number", "9 is no item number"}},
    {"an unknown crate",
     [](Tables& t) { item_row(t, 5)["crate"] = "Gold crate"; },
     {"items[4].crate", "no crate \"Gold crate\""}},
    {"an unknown rarity",
     [](Tables& t) { item_row(t, 5)["rarity"] = "green"; },
     {"items[4].rarity"}},
    {"a misspelt field",
     [](Tables& t) { item_row(t, 7)["upgrade"]["refnud"] = true; },
     {"items[6].upgrade.refnud", "is not a field"}},
    {"a band that leaves a gap",
     [](Tables& t) { t.crates["crates"][0]["bands"][1]["draws"][0] = 302; },
     {"content/crates.json", "crates[0].bands[1].draws", "gap", "300 to 301"}},
    {"overlapping bands",
     [](Tables& t) { t.crates["crates"][1]["bands"][2]["draws"][0] = 690; },
     {"crates[1].bands[2].draws", "overlaps", "690"}},
    {"bands that stop short",
     [](Tables& t) { t.crates["crates"][3]["bands"][1]["draws"][1] = 1500; },
     {"crates[3].bands", "1501 to 1599 without a band"}},
    {"a band past the last draw number",
     [](Tables& t) { t.crates["crates"][3]["bands"][1]["draws"][1] = 1600; },
     {"crates[3].bands[1].draws", "runs past the last draw number, 1599"}},
    {"a band naming an unknown item",
     [](Tables& t) { t.crates["crates"][2]["bands"][0]["item"] = 999; },
     {"crates[2].bands[0].item", "999 is no item number"}},
    {"an item in the wrong crate",
     [](Tables& t) { t.crates["crates"][0]["bands"][7]["item"] = 88; },
     {"crates[0].bands[7].item", "item 88 does not drop from the Valuable crate"}},
    {"an item with two bands",
     [](Tables& t) { t.crates["crates"][0]["bands"][7]["item"] = 7; },
     {"crates[0].bands[7].item", "item 7 has a band already, bands[6]"}},
    {"an item of the crate without a band",
     [](Tables& t) {
         auto& bands = t.crates["crates"][3]["bands"];
         // The first band takes over all 1599 draws before the second is erased. Otherwise the
         // table would also end at 799, and the uncovered draws could be reported in place of the
         // item without a band.
         bands[0]["draws"][1] = 1599;
         bands.erase(1);
     },
     {"crates[3].bands", "item 2222 of the Halloween crate has no band"}},
    {"a drop without copies",
     [](Tables& t) {
         t.crates["crates"][0]["bands"][6]["copies"] = {0, 1};
     },
     {"crates[0].bands[6].copies", "at least 1 copy"}},
    {"copies running backwards",
     [](Tables& t) {
         t.crates["crates"][0]["bands"][0]["copies"] = {7, 1};
     },
     {"crates[0].bands[0].copies", "below the first"}},
    {"a wrong number of crates",
     [](Tables& t) { t.crates["crates"].erase(3); },
     {"crates", "holds 3 crates"}},
    {"crates out of class order",
     [](Tables& t) { std::swap(t.crates["crates"][1], t.crates["crates"][2]); },
     {"crates[1].class", "expected \"Case2\""}},
};

TEST(ItemCatalogue, BrokenTablesStopTheGameNamingFileRowAndProblem) {
    for (const BrokenTable& broken : kBroken) {
        Tables t = shipped();
        // Runs outside the try, so a row that item_row() cannot find fails the test instead of
        // passing for a refusal.
        broken.change(t);
        try {
            parse(t);
            ADD_FAILURE() << broken.what << ": accepted";
        } catch (const ContentError& e) {
            for (const std::string& piece : broken.message)
                EXPECT_NE(std::string(e.what()).find(piece), std::string::npos)
                    << broken.what << ": \"" << e.what() << "\" does not say \"" << piece << "\"";
        }
    }
}

TEST(ItemCatalogue, BandOfFindsTheBandAtEveryEdgeAndNothingOutside) {
    const ItemCatalogue c = parse(shipped());
    const CrateRow& valuable = c.crates[0];
    // One below and one above the range 1 to 1599.
    EXPECT_EQ(valuable.band_of(0), nullptr);
    EXPECT_EQ(valuable.band_of(1600), nullptr);
    for (const Band& band : valuable.bands) {
        // Compares addresses: band_of must return the crate's own band, not merely an equal one,
        // at both inclusive ends.
        EXPECT_EQ(valuable.band_of(band.first_draw), &band);
        EXPECT_EQ(valuable.band_of(band.last_draw), &band);
    }
}

} // namespace
} // namespace klipso
