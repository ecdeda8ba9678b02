// The shop as a screen: one entry per row in two scrolling lists, texts in both languages, and the
// player state kept up while the shop covers the Tuber.

#include "core/keys.hpp"
#include "platform/content/json_reader.hpp"
#include "shop/shop_content.hpp"
#include "shop_play.hpp"

#include <gtest/gtest.h>

namespace klipso {
namespace {

using test::ShopPlay;

// Reads the same file as the game, so the screen is compared with the rows and not with numbers
// copied into the test.
ShopTable the_table() {
    return read_shop_table(
        read_json_file(test::content_root() / "content" / "shop.json", "content/shop.json"),
        "content/shop.json");
}

TEST(ShopScreen, EachListHoldsItsRowsInOrderOneBelowTheOtherAndScrollsToTheLast) {
    ShopPlay shop;
    const ShopTable table = the_table();
    // entry returns the shared base, so that one loop can check upgrades and generators; its
    // number counts from 1, while rows count from 0.
    struct List {
        const char* path;
        const std::vector<ShopRow>* rows;
        std::function<ShopEntry&(int)> entry;
        const char* handler;
    };
    const List lists[] = {
        {test::kUpgradeList, &table.upgrades, [&](int n) -> ShopEntry& { return shop.upgrade(n); },
         "PurchasedUpgrade"},
        {test::kGeneratorList, &table.generators,
         [&](int n) -> ShopEntry& { return shop.generator(n); }, "PurchasedItem"},
    };
    shop.open_per_click();
    for (const auto& list : lists) {
        SceneObject& view = shop.play.object(list.path);
        // Switches the list's panel on directly, so the second list is checked without pressing
        // its tab.
        view.parent()->set_active(true);
        ASSERT_TRUE(view.scroll) << list.path;
        ASSERT_EQ(view.children().size(), list.rows->size()) << list.path;
        const Box frame = view.box();
        for (int n = 1; n <= static_cast<int>(list.rows->size()); ++n) {
            const ShopRow& row = (*list.rows)[static_cast<std::size_t>(n - 1)];
            ShopEntry& e = list.entry(n);
            EXPECT_EQ(e.itemName, row.itemName);
            EXPECT_EQ(e.object().find("Icon")->image->sprite.id, row.icon);
            EXPECT_EQ(e.sound->audio->clip.id, row.sound);
            EXPECT_TRUE(e.wylacznikbtn->button->has_handler(list.handler));
            const Box box = e.object().box();
            EXPECT_GE(box.x_min, frame.x_min) << row.itemName;
            EXPECT_LE(box.x_max, frame.x_max) << row.itemName;
            if (n > 1) {
                // y grows upwards, so a lower entry must have its top edge strictly below the
                // bottom edge of the one before.
                EXPECT_LT(box.y_max, list.entry(n - 1).object().box().y_min)
                    << row.itemName << " overlaps";
            }
        }
        // A distance far beyond the list's length: the scroll has to stop at its end, and there
        // the bottom of the last entry must not lie below the frame.
        view.scroll_by(1e6f);
        EXPECT_GE(list.entry(static_cast<int>(list.rows->size())).object().box().y_min, frame.y_min)
            << list.path << ": the last entry can be scrolled into view";
    }
}

TEST(ShopScreen, InfoAndCountTextsFollowTheLanguageAndOtherSelectorsLeaveThem) {
    ShopPlay shop;
    UpgradeManager& u = shop.upgrade(1);
    // Set on the live entry after the scene is built, so the expected texts appear only if a frame
    // builds them from the current fields.
    u.clickPower = 2;
    u.leveldoobjektu = 1.5f;
    u.cost = 12345;
    shop.open_per_click();
    struct Case {
        std::int32_t language;
        std::string text;
    };
    const Case cases[] = {
        {0, u.itemNameENG + "\nRequired lvl: 1.5\nCost: 12,345$\n+2$/Click"},
        {1, u.itemName + "\nOd poziomu: 1.5\nKoszt: 12,345$\n+2$/Klik"},
        {7, "left alone"},
    };
    for (const auto& c : cases) {
        shop.play.prefs().set_int(keys::jezyk, c.language);
        // The marker tells a text written by this frame from one left over: languages 0 and 1
        // replace it, while 7 has no text and must not touch it.
        u.itemInfo->text = "left alone";
        shop.play.frames(1);
        EXPECT_EQ(u.itemInfo->text, c.text) << c.language;
        EXPECT_EQ(u.lvlitemku->text, "0");
    }
    shop.play.prefs().set_int(keys::jezyk, 1);
    ItemManager& g = shop.generator(1);
    g.tickValue = 4;
    shop.open_per_second();
    shop.play.frames(1);
    // Only the ending is compared, since the front of the text depends on the row's name, level
    // and price.
    EXPECT_TRUE(g.itemInfo->text.ends_with("$\n+4$/Sek")) << g.itemInfo->text;
}

// The coins on top of the screen and in the save follow a purchase while the shop is open.
TEST(ShopScreen, TheCoinsAreShownAndSavedWhileTheShopCoversTheTuber) {
    ShopPlay shop;
    shop.click().gold = 1000;
    shop.open_per_click();
    shop.play.frames(24); // the strip slides the main menu out
    // The rest counts only if the main menu has really slid away.
    ASSERT_EQ(shop.play.object("Menus/MainMenu").world_position().x, -500.0f);
    // Read before the purchase, which raises the entry's cost.
    const float price = shop.upgrade(1).cost;
    shop.buy_upgrade(1);
    shop.play.frames(1);
    EXPECT_EQ(shop.play.prefs().get_float(keys::gold), 1000 - price);
    EXPECT_EQ(shop.play.text("HUD/Coins"), whole_number(1000 - price) + "$");
    shop.play.restart();
    EXPECT_EQ(shop.click().gold, 1000 - price) << "quitting from the shop keeps what was paid";
    EXPECT_EQ(shop.upgrade(1).count, 1);
}

} // namespace
} // namespace klipso
