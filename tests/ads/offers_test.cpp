// The four rewarded offers in the real main scene over a scripted network: what a video pays by
// level and by offer tag, the minute of double coins, the free purchase when the coins do not
// cover a price, one payment per video whatever the network repeats, and the retries of a load
// that keeps failing.

#include "ads_play.hpp"
#include "platform/prefs/prefs.hpp"
#include "platform/scene/director.hpp"
#include "platform/services/log.hpp"
#include "shop/item_manager.hpp"
#include "shop/upgrade_manager.hpp"

#include <cmath>
#include <gtest/gtest.h>

namespace klipso::test {
namespace {

// Counts the recent log lines that begin with the text. Searching backwards from position 0 can
// match only at the start of the line, so text found further in does not count.
int lines_with(Log& log, const std::string& text) {
    int n = 0;
    for (const auto& line : log.recent())
        n += line.text.rfind(text, 0) == 0;
    return n;
}

// Levels of zero or below pay nothing, and 18, 19 and 1000 all pay the same, so a level past the
// end of the table must fall back on its last reward.
TEST(CoinsAndXpOffer, PaysByTheLevelTable) {
    const struct {
        std::int32_t level;
        float coins, xp;
    } rows[] = {{-3, 0, 0},
                {0, 0, 0},
                {1, 100, 30},
                {2, 200, 50},
                {3, 300, 70},
                {4, 1'000, 100},
                {9, 15'000, 300},
                {12, 55'000, 550},
                {16, 200'000, 2'000},
                {17, 350'000, 2'500},
                {18, 400'000, 5'000},
                {19, 400'000, 5'000},
                {1000, 400'000, 5'000}};
    for (const auto& row : rows) {
        const LevelReward pay = level_reward(row.level);
        EXPECT_EQ(pay.coins, row.coins) << "level " << row.level;
        EXPECT_EQ(pay.xp, row.xp) << "level " << row.level;
    }
}

TEST(CoinsAndXpOffer, AWatchedVideoPaysTheLevelsCoinsAndXpAndShowsThePopup) {
    AdPlay a;
    a.click().lvl = 17;
    a.click().exp = 10;
    a.click().expMax = 1e6f; // no level-up in between
    a.play.press("open_gift_offer");
    EXPECT_TRUE(a.play.object("Overlays/GiftOffer").active_self());
    a.play.press("ShowAd", "GiftOffer/Card/YesButton");
    // Pressing the button saves the offer's tag, 2 for coins and XP, which decides who is paid
    // when the reward arrives.
    EXPECT_EQ(a.tag(), 2);
    EXPECT_FALSE(a.play.object("Overlays/GiftOffer").active_self()) << "the dialog stays up";
    a.watch_to_end();
    EXPECT_EQ(a.click().gold, 350'000.0f);
    // The 10 XP held before plus the 2,500 that level 17 pays.
    EXPECT_EQ(a.click().exp, 2'510.0f);
    EXPECT_EQ(a.play.text("Overlays/InfoPopup/Message"), "Otrzymales monety oraz exp");
    EXPECT_TRUE(a.play.object("Overlays/InfoPopup").active_self());
    EXPECT_TRUE(
        a.play.game().log().contains("HandleRewardBasedVideoRewarded event received for 1 Reward"));
    // The payment changes the gold in the running game first; it takes another frame before the
    // saved value is checked.
    a.play.frames(1);
    EXPECT_EQ(a.play.prefs().get_float(keys::gold, 0), 350'000.0f);
}

// Each case shows the same video through the gift offer and then overwrites the saved tag before
// the reward arrives. The tag alone must pick the payer; 0 and 7 belong to no offer, so nothing is
// paid.
TEST(RewardedOffers, OnlyTheOfferWhoseTagIsSavedPays) {
    const struct {
        std::int32_t tag;
        bool coins, double_coins, upgrade, generator;
    } cases[] = {{2, true, false, false, false},  {3, false, true, false, false},
                 {1, false, false, true, false},  {4, false, false, false, true},
                 {0, false, false, false, false}, {7, false, false, false, false}};
    for (const auto& c : cases) {
        AdPlay a;
        UpgradeManager& upgrade =
            *a.play.object("Menus/UpgradeMenu/PerClick/List/Upgrade1").get<UpgradeManager>();
        ItemManager& generator =
            *a.play.object("Menus/UpgradeMenu/PerSecond/List/Generator1").get<ItemManager>();
        // The shop's offers pay the entry whose English name is saved here. Both names are set in
        // every case, so that a wrong payer would really have something to buy and be noticed.
        a.play.prefs().set_string(keys::activeUpgrade, upgrade.itemNameENG);
        a.play.prefs().set_string(keys::activeItem, generator.itemNameENG);
        a.play.press("open_gift_offer");
        a.play.press("ShowAd", "GiftOffer/Card/YesButton");
        a.play.prefs().set_int(keys::ad, c.tag); // a foreign offer's video, say
        a.watch_to_end();
        a.play.frames(1);
        EXPECT_EQ(a.click().gold > 0.0f, c.coins) << "tag " << c.tag;
        EXPECT_EQ(a.play.prefs().get_int(keys::mnoznik, 0) == 1, c.double_coins) << c.tag;
        EXPECT_EQ(upgrade.count, c.upgrade ? 1 : 0) << "tag " << c.tag;
        EXPECT_EQ(generator.count, c.generator ? 1 : 0) << "tag " << c.tag;
        // The two offers that log the reward do so whatever the tag; the shop's do not.
        EXPECT_EQ(lines_with(a.play.game().log(), "HandleRewardBasedVideoRewarded event"), 2);
    }
}

TEST(RewardedOffers, ShowingWithoutAReadyVideoLogsAndLeavesTheTagAsEachOfferSays) {
    AdPlay a;
    // The first video was loaded in the constructor's frame, before this line, so it can still be
    // shown; only the loads asked for from here on stay unanswered.
    a.network().loads_answer = ScriptedAds::Loads::Hold;
    a.play.press("open_gift_offer");
    a.play.press("ShowAd", "GiftOffer/Card/YesButton"); // ready: tag 2, the video shows
    a.watch_to_end();                                   // nothing loads after it
    // A value that neither of the two offers writes, so that any write by them shows up in the
    // checks below.
    a.play.prefs().set_int(keys::ad, 4);
    a.play.press("open_gift_offer");
    a.play.press("ShowAd", "GiftOffer/Card/YesButton");
    EXPECT_EQ(a.tag(), 4) << "the coins-and-XP offer writes its tag only with a video to show";
    EXPECT_TRUE(a.play.object("Overlays/GiftOffer").active_self());
    a.play.press("close_gift_offer");
    a.play.press("open_settings");
    a.play.press("open_double_coins_offer");
    a.play.press("ShowAd", "DoubleCoinsOffer/Card/YesButton");
    EXPECT_EQ(a.tag(), 3) << "the double-coins offer writes its tag first";
    // One line for each of the two refused presses, while the network was asked to show only the
    // first video.
    EXPECT_EQ(lines_with(a.play.game().log(), "Reward based video ad is not ready yet"), 2);
    EXPECT_EQ(a.network().shows.size(), 1u);
}

TEST(DoubleCoinsOffer, AMinuteOfDoubleCoinsWithItsIconTintAndCountdown) {
    AdPlay a;
    rewardads2& offer = a.double_offer();
    SceneObject& button = *offer.guzik;
    a.play.press("open_settings");
    EXPECT_EQ(offer.czas->text, "1:00");
    a.play.press("open_double_coins_offer");
    a.play.press("ShowAd", "DoubleCoinsOffer/Card/YesButton");
    a.watch_to_end();
    EXPECT_EQ(a.play.prefs().get_int(keys::mnoznik, 0), 1);
    EXPECT_EQ(offer.ikona->sprite, offer.yes);
    EXPECT_EQ(button.image->tint, offer.yescolor);
    a.play.frames(1);
    EXPECT_FALSE(button.button->interactable);
    // A tap worth 7 must bring 14 while the mode runs; the difference is taken because the player
    // may already hold gold.
    a.click().goldperclick = 7;
    const float before = a.click().gold;
    a.click().Clicked();
    EXPECT_EQ(a.click().gold - before, 14.0f);

    // Fifteen seconds of frames. The countdown rounds up, so slightly under 45 s left still reads
    // 0:45.
    a.play.frames(15 * 60);
    EXPECT_EQ(offer.czas->text, "0:45");
    // A second reward while the mode runs keeps it on and does not restart the minute.
    a.play.press("close_settings");
    // The reward comes through the gift offer's video with the tag changed to 3, as the double
    // coins button cannot be pressed while the mode runs.
    a.play.press("open_gift_offer");
    a.play.press("ShowAd", "GiftOffer/Card/YesButton");
    a.play.prefs().set_int(keys::ad, 3);
    a.watch_to_end();
    // About 59 s of the minute have now passed and the mode must still be on. One more second ends
    // it; had the second reward restarted the minute, some 15 s would still be left then.
    a.play.frames(44 * 60);
    EXPECT_EQ(a.play.prefs().get_int(keys::mnoznik, 0), 1);
    a.play.frames(60);
    EXPECT_EQ(a.play.prefs().get_int(keys::mnoznik, 0), 0);
    EXPECT_EQ(offer.ikona->sprite, offer.no);
    EXPECT_EQ(button.image->tint, offer.nocolor);
    EXPECT_TRUE(button.button->interactable);
    EXPECT_EQ(offer.czas->text, "1:00");
}

// A single frame may be longer than the whole minute. At 59 s a little time is left, shown as
// 0:01; from 60 s on the mode ends and the clock is back at the full minute, not at 60 minus the
// frame.
TEST(DoubleCoinsOffer, AVeryLongFrameEndsTheModeAndNeverShowsANegativeTime) {
    for (const float long_frame : {59.0f, 60.0f, 3600.0f, 1e9f}) {
        AdPlay a;
        rewardads2& offer = a.double_offer();
        a.play.press("open_settings");
        a.play.press("open_double_coins_offer");
        a.play.press("ShowAd", "DoubleCoinsOffer/Card/YesButton");
        a.watch_to_end();
        a.play.frames(1);
        a.play.frames(1, long_frame); // the game was away, or stopped in a debugger
        const bool over = long_frame >= 60.0f;
        EXPECT_EQ(a.play.prefs().get_int(keys::mnoznik, 0), over ? 0 : 1) << long_frame;
        EXPECT_GT(offer.seconds_left(), 0.0f) << long_frame;
        EXPECT_EQ(offer.czas->text, over ? "1:00" : "0:01") << long_frame;
    }
    const struct {
        float seconds;
        const char* shown;
    } texts[] = {{60, "1:00"}, {59.01f, "1:00"}, {45, "0:45"},  {0.2f, "0:01"},
                 {0, "0:00"},  {-5, "0:00"},     {NAN, "0:00"}, {-INFINITY, "0:00"}};
    // Fractions round up, so 59.01 reads 1:00 and 0.2 reads 0:01, and zero appears only when no
    // time is left. Negative, NaN and infinite negative values must all give 0:00.
    for (const auto& t : texts)
        EXPECT_EQ(countdown_text(t.seconds), t.shown) << t.seconds;
}

// The multiplier is kept in the saved preferences and would survive a restart, so the game has to
// clear it; otherwise the player would keep double coins with no countdown to end them.
TEST(DoubleCoinsOffer, ARestartEndsTheMode) {
    AdPlay a;
    a.play.press("open_settings");
    a.play.press("open_double_coins_offer");
    a.play.press("ShowAd", "DoubleCoinsOffer/Card/YesButton");
    a.watch_to_end();
    a.play.frames(2);
    ASSERT_EQ(a.play.prefs().get_int(keys::mnoznik, 0), 1);
    a.play.restart();
    a.play.frames(1);
    EXPECT_EQ(a.play.prefs().get_int(keys::mnoznik, 0), 0);
    EXPECT_EQ(a.play.text("HUD/PerTap"), "+ 1$ /click");
    // The offer is looked up again because the restart replaces the scene that held the earlier
    // component.
    EXPECT_TRUE(a.double_offer().guzik->button->interactable);
}

// A shop entry's buy button: a video only when the coins are strictly below the price.
TEST(FreePurchaseOffer, OffersAVideoOnlyWhenTheCoinsAreBelowThePrice) {
    // One coin short, exactly the price, and one coin over: only the first may show a video, the
    // other two buy at once.
    for (const float short_by : {1.0f, 0.0f, -1.0f}) {
        AdPlay a;
        a.play.press("upgradeMenu_c");
        UpgradeManager& upgrade =
            *a.play.object("Menus/UpgradeMenu/PerClick/List/Upgrade1").get<UpgradeManager>();
        const float price = upgrade.cost;
        a.click().gold = price - short_by;
        a.play.frames(2); // saved, and read back by the offer
        a.play.press("PurchasedUpgrade", "Upgrade1/Buy");
        // The tag is saved on every press, even when the coins suffice and no video follows.
        EXPECT_EQ(a.tag(), 1);
        EXPECT_EQ(a.network().shows.size(), short_by > 0 ? 1u : 0u) << "short by " << short_by;
        EXPECT_EQ(upgrade.count, short_by > 0 ? 0 : 1) << "short by " << short_by;
        if (short_by <= 0) continue;
        a.watch_to_end();
        EXPECT_EQ(upgrade.count, 1) << "the watched video buys the entry pressed last";
        // The free purchase must leave the gold one coin below the price, as it was before the
        // press.
        EXPECT_EQ(a.click().gold, price - short_by) << "and takes no coins";
    }
}

// All generators share tag 4, so the tag cannot tell them apart; the entry saved at the press has
// to, or the second one would be paid as well.
TEST(FreePurchaseOffer, OnlyTheGeneratorPressedLastIsPaid) {
    AdPlay a;
    a.play.press("upgradeMenu_c");
    a.play.press("show_per_second");
    ItemManager& first =
        *a.play.object("Menus/UpgradeMenu/PerSecond/List/Generator1").get<ItemManager>();
    ItemManager& second =
        *a.play.object("Menus/UpgradeMenu/PerSecond/List/Generator2").get<ItemManager>();
    a.play.press("PurchasedItem", "Generator1/Buy"); // no coins: the video shows
    ASSERT_EQ(a.network().shows.size(), 1u);
    a.watch_to_end();
    EXPECT_EQ(first.count, 1);
    EXPECT_EQ(second.count, 0);
    EXPECT_EQ(a.tag(), 4);
}

TEST(RewardedOffers, AVideoPaysOnceWhateverTheNetworkRepeatsEvenAcrossAReload) {
    AdPlay a;
    a.play.press("open_gift_offer");
    a.play.press("ShowAd", "GiftOffer/Card/YesButton");
    // A copy, because shown() refers to the last entry of a list that grows with the next video.
    const AdJob first = a.shown();
    // Both rewards are sent before a frame runs, so they arrive together; the gold must be 100 and
    // not 200.
    a.network().pay(first);
    a.network().pay(first);
    a.play.frames(1);
    EXPECT_EQ(a.click().gold, 100.0f);
    // The scene is reloaded while the video is still on: its reward comes again afterwards.
    a.play.game().director().reload();
    a.play.frames(2);
    // The new scene has new offer components, so what was already paid must be known outside them
    // for this repeat to be refused.
    a.network().pay(first);
    ScriptedAds::send(first, AdSignal::Closed);
    a.play.frames(2);
    EXPECT_EQ(a.click().gold, 100.0f);
    // The saved gold is checked too, as a second payment there would come back with the next load.
    EXPECT_EQ(a.play.prefs().get_float(keys::gold, 0), 100.0f);
    // A new video for the same offer pays again.
    a.play.press("open_gift_offer");
    a.play.press("ShowAd", "GiftOffer/Card/YesButton");
    ASSERT_EQ(a.network().shows.size(), 2u);
    a.watch_to_end();
    // The refusal holds for one video, not for the offer: the second video adds another 100.
    EXPECT_EQ(a.click().gold, 200.0f);
}

TEST(RewardedOffers, ALoadThatKeepsFailingIsAskedAgainAfterAGrowingWait) {
    AdPlay a;
    a.network().loads_answer = ScriptedAds::Loads::Fail;
    a.play.press("open_gift_offer");
    a.play.press("ShowAd", "GiftOffer/Card/YesButton");
    a.watch_to_end(); // the next load fails, and so does every one after it
    // Taken after the video has closed, so that the loads made earlier are subtracted from the
    // count.
    const int loads_before = a.network().loads_of(AdFormat::RewardedVideo);
    const auto lines_before = a.play.game().log().written();
    a.play.frames(60 * 60);
    // Waits of 1, 2, 4, 8, 16 and 32 s: six more loads in a minute, not one a frame.
    const int loads = a.network().loads_of(AdFormat::RewardedVideo) - loads_before;
    // The range leaves one load of slack either way. Asking once a frame would give about 3,600.
    EXPECT_GE(loads, 5);
    EXPECT_LE(loads, 7);
    // At most 240 log lines in 3,600 frames, so waiting must not write a line per frame.
    EXPECT_LE(a.play.game().log().written() - lines_before, 8u * 30u);
    // The failure repeats, but the same message may stand in the log only once.
    EXPECT_EQ(lines_with(a.play.game().log(),
                         "HandleRewardBasedVideoFailedToLoad event received with message: No fill"),
              1);
    // Repeated failures have driven the wait up to its limit, where it stops growing.
    EXPECT_EQ(a.coins_offer().next_retry(), RewardedOffer::kLongestRetry);

    // A load that succeeds brings the wait back to its start.
    a.network().loads_answer = ScriptedAds::Loads::Fill;
    // The wait already running is not cut short when the network recovers, so enough time must
    // pass for it to end and the next load to be asked for.
    a.play.frames(61 * 60);
    EXPECT_TRUE(a.play.game().ads().rewarded_video().is_loaded());
    EXPECT_EQ(a.coins_offer().next_retry(), RewardedOffer::kFirstRetry);
}

} // namespace
} // namespace klipso::test
