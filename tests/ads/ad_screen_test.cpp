// The ads as the player meets them in the main scene, with the house network: the banner in its
// own strip, clear of the tab bar and of every button on every menu; the offer dialogs' buttons;
// the card's words in the player's language; the interstitial on every fifth menu press.

#include "ads/ad_overlay.hpp"
#include "ads/banner_ad.hpp"
#include "ads_play.hpp"
#include "app/driver.hpp"
#include "backends/local/house_ads.hpp"
#include "platform/prefs/prefs.hpp"

#include <algorithm>
#include <gtest/gtest.h>

namespace klipso::test {
namespace {

// The comparisons are strict, so boxes that only share an edge do not overlap: one that ends at y
// 50 is clear of one that starts at y 50.
bool overlap(const Box& a, const Box& b) {
    return a.x_min < b.x_max && b.x_min < a.x_max && a.y_min < b.y_max && b.y_min < a.y_max;
}

// What shows of an object: its box cut by the scrolling lists it sits in.
Box shown_part(const SceneObject& o) {
    // Starts from the full box and walks up through the parents; each one that scrolls cuts it
    // further, so nested lists are handled too.
    Box b = o.box();
    for (const SceneObject* p = o.parent(); p; p = p->parent()) {
        if (!p->scroll) continue;
        const Box clip = p->box();
        // Keeps the intersection of the two boxes. An object wholly outside the list comes out
        // inverted: y from 0 to 40 cut by 100 to 300 gives 100 to 40, so callers must test for a
        // size of zero or less.
        b = {std::max(b.x_min, clip.x_min), std::max(b.y_min, clip.y_min),
             std::min(b.x_max, clip.x_max), std::min(b.y_max, clip.y_max)};
    }
    return b;
}

// Visits the four menus in turn and compares the banner with the part of each button that really
// shows, since a button scrolled out of its list may have a box that reaches under the banner.
TEST(Banner, SitsInItsStripClearOfTheTabBarAndOfEveryButtonOnEveryMenu) {
    TestGame play({.first_run_done = true});
    play.frames(2);
    SceneObject& banner = play.object("Overlays/AdBanner");
    ASSERT_TRUE(banner.visible()) << "the banner did not show";
    EXPECT_EQ(banner.box().width(), 320.0f);
    EXPECT_EQ(banner.box().height(), 50.0f);
    EXPECT_FALSE(overlap(banner.box(), play.object("TabBar").box()));
    for (const char* menu : {"mainMenu_c", "upgradeMenu_c", "levelMenu_c", "caseMenu_c"}) {
        play.press(menu);
        for (const char* tab : {"show_per_second", "show_items"}) {
            // Neither handler belongs to every menu, so one whose button is not visible at the
            // moment is skipped. Where a tab is pressed, the check runs on the menu's second tab.
            if (!buttons_bound_to(play.scene(), tab, "").front()->visible()) continue;
            play.press(tab);
        }
        play.frames(1);
        int buttons = 0;
        play.scene().visit([&](SceneObject& o) {
            // The banner is left out because it would overlap itself if it carries a button.
            if (!o.button || !o.visible() || &o == &banner) return;
            const Box part = shown_part(o);
            if (part.width() <= 0 || part.height() <= 0) return; // scrolled out of its list
            ++buttons;
            EXPECT_FALSE(overlap(banner.box(), part)) << o.path() << " lies under the banner";
        });
        // Without a minimum the test would pass on a menu where the visit found no buttons at all.
        EXPECT_GT(buttons, 4) << menu;
    }
}

TEST(OfferDialogs, OpenFromTheirButtonsAndNoClosesThem) {
    TestGame play({.first_run_done = true});
    const struct {
        const char* open_handler;
        const char* dialog;
        const char* close_handler;
        bool in_settings;
    } dialogs[] = {
        {"open_gift_offer", "Overlays/GiftOffer", "close_gift_offer", false},
        {"open_double_coins_offer", "Overlays/DoubleCoinsOffer", "close_double_coins_offer", true}};
    for (const auto& d : dialogs) {
        // The button that opens this dialog sits in the settings, so they have to be opened first.
        if (d.in_settings) play.press("open_settings");
        play.press(d.open_handler);
        EXPECT_TRUE(play.object(d.dialog).visible()) << d.dialog;
        play.press(d.close_handler);
        EXPECT_FALSE(play.object(d.dialog).visible()) << d.dialog;
    }
}

// Runs one whole rewarded ad per language, from the offer to the paid coins, with a new game each
// time so that neither the language nor the gold carries over.
TEST(AdCard, SpeaksThePlayersLanguageAndCountsDownInGameTime) {
    for (const int language : {0, 1}) {
        TestGame play({.first_run_done = true});
        play.prefs().set_int(keys::jezyk, language);
        play.frames(1);
        play.press("open_gift_offer");
        // The path picks out the gift offer's button, as the double coins dialog binds ShowAd too.
        play.press("ShowAd", "GiftOffer/Card/YesButton");
        play.frames(1);
        const bool polish = language == 1;
        EXPECT_EQ(play.text("AdScreen/Card/Panel/Title"),
                  polish ? "Otwórz skrzynię!" : "Open a crate!");
        EXPECT_EQ(play.text("AdScreen/Card/Panel/Badge"), polish ? "Reklama" : "Ad");
        EXPECT_EQ(play.text("AdScreen/Card/Panel/Countdown"),
                  polish ? "Nagroda za 5 s" : "Reward in 5 s");
        EXPECT_EQ(play.text("Overlays/AdBanner/Badge"), polish ? "Reklama" : "Ad");
        EXPECT_FALSE(play.object("AdScreen/Card/Panel/Close").visible());
        // Sixty frames make one second of game time: 240 frames take the countdown from 5 s to 1
        // s, and the next 60 finish it and swap Skip for Close.
        play.frames(4 * 60);
        EXPECT_EQ(play.text("AdScreen/Card/Panel/Countdown"),
                  polish ? "Nagroda za 1 s" : "Reward in 1 s");
        play.frames(60);
        EXPECT_TRUE(play.object("AdScreen/Card/Panel/Close").visible());
        EXPECT_FALSE(play.object("AdScreen/Card/Panel/Skip").visible());
        EXPECT_EQ(play.text("AdScreen/Card/Panel/Close/Label"), polish ? "Zamknij" : "Close");
        play.press("close_ad");
        play.frames(1);
        EXPECT_FALSE(play.object("AdScreen/Card").visible());
        // A new player is paid the level 1 reward of 100 coins.
        EXPECT_EQ(play.component<Click>().gold, 100.0f);
    }
}

TEST(MenuInterstitial, EveryFifthMenuPressShowsOneIfItHasLoaded) {
    // Filled in by the network factory when the game is built, so it has to be declared before the
    // game and used only after it.
    ScriptedAds* network = nullptr;
    TestGame play(with_scripted_ads(network));
    play.frames(1);
    adsmenu& menus = play.component<adsmenu>();
    const char* tabs[] = {"UpgradeTab", "MainTab", "LevelTab", "CaseTab"};
    auto press_menu = [&](int n) {
        for (int i = 0; i < n; ++i) {
            // Each call starts again at UpgradeTab, so the second run of five begins on the tab
            // that is already open; that press counts as well.
            play.press("click", tabs[i % 4]);
            play.frames(1);
        }
    };
    auto interstitials = [&] {
        return std::count_if(network->shows.begin(), network->shows.end(),
                             [](const AdJob& j) { return j.format == AdFormat::Interstitial; });
    };
    press_menu(4);
    EXPECT_EQ(interstitials(), 0);
    EXPECT_EQ(menus.ilosc, 4);
    press_menu(1);
    EXPECT_EQ(interstitials(), 1);
    EXPECT_EQ(menus.ilosc, 0);
    press_menu(5);
    EXPECT_EQ(interstitials(), 2) << "ten presses, two interstitials";

    // One that has not loaded in time is not shown; the count starts again all the same.
    network->loads_answer = ScriptedAds::Loads::Hold;
    press_menu(5); // the one that loaded shows; the next never loads
    press_menu(5);
    EXPECT_EQ(interstitials(), 3);
    EXPECT_EQ(menus.ilosc, 0);
    // One load comes from the start of the scene and one from each of the presses 5, 10, 15 and
    // 20. The last of these showed nothing but still asked for a new ad.
    EXPECT_EQ(network->loads_of(AdFormat::Interstitial), 5) << "a new one after every fifth press";
}

} // namespace
} // namespace klipso::test
