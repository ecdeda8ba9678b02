// Crate draws: the band a draw number falls in, what opening the crate credits and shows, and the
// frequencies of many seeded draws against the band widths.

#include "crates_play.hpp"
#include "items/catalogue.hpp"
#include "platform/content/content_dir.hpp"
#include "platform/services/random.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <map>

namespace klipso {
namespace {

using test::CratesPlay;

// Forces or samples draw numbers and checks what comes out. Most tests buy a crate through
// CratesPlay, overwrite the draw's licz before pressing the lid, and then compare the saved values
// and the revealed objects with the expected item. The order matters: the number has to be
// replaced after the purchase and before the opening. The frequency test skips the game, calls
// create() on bare CrateDraw components and counts where the numbers land; the last test keeps the
// number fixed and counts copies instead.
struct DrawCase {
    std::size_t crate;
    std::int32_t licz;
    std::int32_t item;
    Rarity rarity;
    std::int32_t min_copies;
    std::int32_t max_copies;
};

// Takes numbers at the band edges, so a band shifted by one gives the wrong item: in crate 0, 299
// is still item 1 and 300 is already item 2. The copies are a range because opening picks them at
// random; 1 to 1 means exactly one.
const DrawCase kDraws[] = {
    {0, 1, 1, Rarity::Blue, 1, 7},       {0, 299, 1, Rarity::Blue, 1, 7},
    {0, 300, 2, Rarity::Blue, 1, 7},     {0, 1199, 4, Rarity::Blue, 1, 7},
    {0, 1200, 5, Rarity::Purple, 1, 2},  {0, 1549, 7, Rarity::Gold, 1, 1},
    {0, 1550, 8, Rarity::Gold, 1, 1},    {0, 1599, 8, Rarity::Gold, 1, 1},
    {1, 349, 11, Rarity::Blue, 1, 7},    {1, 1049, 33, Rarity::Blue, 1, 7},
    {1, 1050, 44, Rarity::Blue, 1, 2},   {1, 1199, 44, Rarity::Blue, 1, 2},
    {1, 1200, 55, Rarity::Purple, 1, 2}, {1, 1599, 88, Rarity::Gold, 1, 1},
    {2, 299, 111, Rarity::Blue, 1, 7},   {2, 1350, 666, Rarity::Purple, 1, 2},
    {2, 1500, 777, Rarity::Gold, 1, 1},  {3, 799, 1111, Rarity::Blue, 1, 7},
    {3, 800, 2222, Rarity::Gold, 1, 1},  {3, 1599, 2222, Rarity::Gold, 1, 1},
};

TEST(CrateDraw, EachDrawNumberGivesItsBandsItemColoursAndCopies) {
    CratesPlay p;
    const Colour untouched{0.1f, 0.2f, 0.3f, 1.0f};
    for (const DrawCase& c : kDraws) {
        SceneObject& crate = p.buy(c.crate);
        CrateDraw& draw = CratesPlay::draw(crate);
        // A marker colour set before the opening, so a blue drop that wrote the flare's colour
        // after all would show up.
        draw.particleflary->particles->start_colour = untouched;
        draw.licz = c.licz;
        // Read before the opening because one save serves all the cases and items repeat in the
        // table: the second row for item 1 starts from the copies the first one credited.
        const std::int32_t held = p.prefs().get_int(keys::ItemKeys(c.item).baseilosc);
        CratesPlay::open(crate);
        const std::string what =
            "crate " + std::to_string(c.crate) + " draw " + std::to_string(c.licz);
        const keys::ItemKeys k(c.item);
        EXPECT_GE(draw.ilosc, c.min_copies) << what;
        EXPECT_LE(draw.ilosc, c.max_copies) << what;
        EXPECT_EQ(p.prefs().get_int(k.random), draw.ilosc) << what;
        EXPECT_EQ(p.prefs().get_int(k.baseilosc), held + draw.ilosc) << what;
        // The found flag is the item's own number as a float, so draw 1050 of crate 1 stores 44.0.
        // The item panel reveals an entry only when the flag holds that number.
        EXPECT_EQ(p.prefs().get_float(k.found), static_cast<float>(c.item)) << what;
        EXPECT_EQ(draw.iloscdropu->text, "x" + std::to_string(draw.ilosc)) << what;
        EXPECT_EQ(draw.item->image->sprite.id, "items/item" + std::to_string(c.item)) << what;
        EXPECT_EQ(draw.item->image->tint, draw.color) << what;
        const Colour& rarity = c.rarity == Rarity::Blue     ? draw.Niebieski
                               : c.rarity == Rarity::Purple ? draw.Fioletowy
                                                            : draw.Zloty;
        EXPECT_EQ(draw.nazwa_przedmiotu->colour, rarity) << what;
        EXPECT_EQ(draw.ilosccc->text->colour, rarity) << what;
        EXPECT_EQ(draw.podswietlenie->image->tint, rarity) << what;
        // Blue drops leave the flare particles in the scene's colour.
        EXPECT_EQ(draw.particleflary->particles->start_colour,
                  c.rarity == Rarity::Blue ? untouched : rarity)
            << what;
    }
}

TEST(CrateDraw, OpeningPlaysTheFlareAndNamesTheItemInTheDrawsOwnForm) {
    struct Case {
        std::int32_t language;
        std::int32_t licz;
        const char* name;
    };
    // In Polish the draw shows polish_at_draw. 600 lies in the band of item 3, which has no such
    // form of its own and so shows its ordinary Polish name.
    for (const Case c : {Case{0, 1, "Pipe"}, Case{1, 1, "Fajke"},
                         Case{1, 600, "Słuchawki przegrywa"}, Case{1, 1550, "Okulary szybkosci"}}) {
        CratesPlay p;
        p.prefs().set_int(keys::jezyk, c.language);
        SceneObject& crate = p.buy(0);
        CratesPlay::draw(crate).licz = c.licz;
        CratesPlay::open(crate);
        EXPECT_EQ(CratesPlay::draw(crate).nazwa_przedmiotu->text, c.name);
        EXPECT_EQ(p.play.audio().plays_of("sounds/flare"), 1u);
    }
}

TEST(CrateDraw, AnUnknownLanguageLeavesTheNameAndCreditsAsUsual) {
    CratesPlay p;
    p.prefs().set_int(keys::jezyk, 2);
    SceneObject& crate = p.buy(3);
    // 800 is the first number of item 2222's band, which gives exactly one copy, so the credited
    // count below can be an exact 1.
    CratesPlay::draw(crate).licz = 800;
    CratesPlay::draw(crate).nazwa_przedmiotu->text = "before";
    CratesPlay::open(crate);
    EXPECT_EQ(CratesPlay::draw(crate).nazwa_przedmiotu->text, "before");
    EXPECT_EQ(p.prefs().get_int("baseilosc2222"), 1);
    EXPECT_EQ(p.prefs().get_float("2222"), 2222.0f);
}

TEST(CrateDraw, RepeatedDropsAddUpWhileTheLastDropCountHoldsTheLatest) {
    CratesPlay p;
    std::int32_t total = 0;
    for (int i = 0; i < 5; ++i) {
        SceneObject& crate = p.buy(1);
        CratesPlay::draw(crate).licz = 1;
        CratesPlay::open(crate);
        total += CratesPlay::draw(crate).ilosc;
        EXPECT_EQ(p.prefs().get_int("random11"), CratesPlay::draw(crate).ilosc);
    }
    EXPECT_EQ(p.prefs().get_int("baseilosc11"), total);
}

TEST(CrateDraw, AFirstDropShowsTheItemsEntryOnThePanelsNextFrame) {
    CratesPlay p;
    SceneObject& crate = p.buy(0);
    CratesPlay::draw(crate).licz = 1200;
    CratesPlay::open(crate);
    // The opening writes the save, and the panel reads it on its next frame, so the entry is still
    // hidden here.
    EXPECT_FALSE(p.entry(5).active_self());
    p.play.frames(1);
    EXPECT_TRUE(p.entry(5).active_self());
    EXPECT_EQ(p.slot(5).baseilosc, CratesPlay::draw(crate).ilosc);
}

// How many of the 1599 draw numbers give each item, crate by crate, as the game's odds have them.
const std::map<std::int32_t, int> kOdds[] = {
    {{1, 299}, {2, 300}, {3, 300}, {4, 300}, {5, 150}, {6, 150}, {7, 50}, {8, 50}},
    {{11, 349}, {22, 350}, {33, 350}, {44, 150}, {55, 150}, {66, 150}, {77, 50}, {88, 50}},
    {{111, 299}, {222, 300}, {333, 300}, {444, 300}, {555, 150}, {666, 150}, {777, 50}, {888, 50}},
    {{1111, 799}, {2222, 800}},
};

// Many seeded draws through the real component and the shipped tables. Each item's count must lie
// within 5.5 standard deviations of its odds (a chance below 1e-7 per item), which a band even a
// tenth too wide or narrow misses by far at this many draws; every draw number from 1 to 1599
// must turn up, which a range one short at either end cannot pass.
TEST(CrateDraw, SeededDrawFrequenciesMatchTheOddsOfEachItem) {
    const ContentDir content(test::content_root());
    const ItemCatalogue catalogue = ItemCatalogue::load(content);
    SeededRandom random(20240611);
    Runtime runtime;
    runtime.random = &random;
    Scene scene(runtime, -1, "draws");
    constexpr int kDraws = 200000;
    for (std::size_t k = 0; k < catalogue.crates.size(); ++k) {
        const CrateRow& crate = catalogue.crates[k];
        CrateDraw& draw = scene.root().add_child("crate").add<CrateDraw>(catalogue, crate);
        std::map<std::int32_t, int> per_item;
        std::int32_t lowest = 1599, highest = 1;
        for (int i = 0; i < kDraws; ++i) {
            draw.create();
            lowest = std::min(lowest, draw.licz);
            highest = std::max(highest, draw.licz);
            const Band* band = crate.band_of(draw.licz);
            ASSERT_NE(band, nullptr) << draw.licz;
            ++per_item[catalogue.items[band->item].number];
        }
        EXPECT_EQ(lowest, 1) << crate.english;
        EXPECT_EQ(highest, 1599) << crate.english;
        // Has to come before the loop below: per_item[item] there inserts a zero for an item never
        // drawn, which would hide its absence from the size.
        EXPECT_EQ(per_item.size(), kOdds[k].size()) << crate.english;
        for (const auto& [item, odds] : kOdds[k]) {
            const double share = odds / 1599.0;
            const double expected = kDraws * share;
            const double deviation = std::sqrt(kDraws * share * (1.0 - share));
            // Worked for item 7, with 50 of the 1599 numbers: expected about 6254, deviation about
            // 78, tolerance about 428. A band of 55 numbers would give about 6879 and miss by 625.
            EXPECT_LE(std::abs(per_item[item] - expected), 5.5 * deviation)
                << crate.english << ", item " << item << ": " << per_item[item]
                << " draws, expected " << expected;
        }
    }
}

TEST(CrateDraw, CopiesAreUniformOverTheWholeRangeOfTheBand) {
    CratesPlay p;
    std::map<std::int32_t, int> counts;
    constexpr int kOpenings = 3500;
    for (int i = 0; i < kOpenings; ++i) {
        SceneObject& crate = p.buy(0);
        CratesPlay::draw(crate).licz = 100;
        CratesPlay::open(crate);
        ++counts[CratesPlay::draw(crate).ilosc];
        // The count is taken first, since the crate must not be used from here on. Without the
        // removal thousands of opened crates would pile up in the scene.
        p.play.scene().destroy(crate);
        if (i % 100 == 99) p.play.frames(1);
    }
    // Seven different counts with 1 the lowest and 7 the highest can only be 1 to 7 with none left
    // out.
    ASSERT_EQ(counts.size(), 7u);
    EXPECT_EQ(counts.begin()->first, 1);
    EXPECT_EQ(counts.rbegin()->first, 7);
    const double expected = kOpenings / 7.0,
                 deviation = std::sqrt(kOpenings * (1.0 / 7) * (6.0 / 7));
    // Each count is expected 500 times with a deviation of about 20.7, so 387 to 613 openings
    // pass.
    for (const auto& [copies, n] : counts)
        EXPECT_LE(std::abs(n - expected), 5.5 * deviation) << copies;
}

} // namespace
} // namespace klipso
