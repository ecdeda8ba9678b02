// The subscribe button and the thumbs: saved toggles shown by tint that move the channel's counts
// by one, with the rate-based dislike recount still in force.

#include "core/click.hpp"
#include "core/keys.hpp"
#include "events/channel_buttons.hpp"
#include "support/test_game.hpp"

#include <gtest/gtest.h>

namespace klipso {
namespace {

using test::TestGame;

constexpr const char* kSubscribe = "Menus/MainMenu/Channel/SubscribeButton";
constexpr const char* kUp = "Menus/MainMenu/Channel/LikeButton";
constexpr const char* kDown = "Menus/MainMenu/Channel/DislikeButton";

class ChannelToggles : public ::testing::Test {
protected:
    TestGame play{{.first_run_done = true}};
    Click& click() { return play.component<Click>(); }
    likebtn& thumbs() { return play.component<likebtn>(); }
    subbtn& sub() { return play.component<subbtn>(); }
    Colour tint(const char* path) { return play.object(path).image->tint; }
    // "on", "off" (normalKolor) or "scene" (neither: the layout's own tint).
    std::string thumb_look(const char* path) {
        const Colour c = tint(path);
        if (c == thumbs().LikeKolor) return "on";
        if (c == thumbs().normalKolor) return "off";
        return "scene";
    }
};

TEST_F(ChannelToggles, SubscribingTwiceLeavesTheSubscribersWhereTheyWere) {
    play.frames(1);
    const float before = click().suby;
    EXPECT_EQ(tint(kSubscribe), sub().czerwony);
    play.press("kliksub");
    EXPECT_EQ(play.prefs().get_int(keys::dajsuba), 1);
    EXPECT_EQ(click().suby, before + 1.0f);
    EXPECT_EQ(tint(kSubscribe), sub().szary);
    play.frames(2);
    EXPECT_EQ(play.prefs().get_float(keys::suby), before + 1.0f) << "saved with the player's state";
    play.press("kliksub");
    EXPECT_EQ(play.prefs().get_int(keys::dajsuba), 0);
    EXPECT_EQ(click().suby, before);
    EXPECT_EQ(tint(kSubscribe), sub().czerwony);
}

TEST_F(ChannelToggles, ThumbsFollowTheirStateTable) {
    struct Case {
        std::int32_t up_before, down_before;
        bool press_up;
        std::int32_t up_after, down_after;
        float like_change;
        const char* up_look; // after the press
        const char* down_look;
    };
    // "scene": the tint before the press, kept by a thumb the press leaves alone.
    const Case cases[] = {
        {0, 0, true, 1, 0, +1.0f, "on", "scene"},    // Neutral, up: Liked
        {1, 0, true, 0, 0, -1.0f, "off", "scene"},   // Liked, up: Neutral
        {0, 1, true, 1, 0, +1.0f, "on", "off"},      // Disliked, up: Liked
        {0, 0, false, 0, 1, 0.0f, "scene", "on"},    // Neutral, down: Disliked
        {0, 1, false, 0, 0, 0.0f, "scene", "off"},   // Disliked, down: Neutral
        {1, 0, false, 0, 1, -1.0f, "off", "on"},     // Liked, down: Disliked
        {7, 0, true, 7, 0, 0.0f, "scene", "scene"},  // an unexpected value: nothing
        {0, 7, false, 0, 7, 0.0f, "scene", "scene"}, // the same for the thumbs-down
    };
    const Colour scene_tint{1.0f, 0.0f, 1.0f, 1.0f}; // neither look: a press that leaves it shows
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.up_before << c.down_before << (c.press_up ? " up" : " down"));
        play.object(kUp).image->tint = scene_tint;
        play.object(kDown).image->tint = scene_tint;
        play.prefs().set_int(keys::likeup, c.up_before);
        play.prefs().set_int(keys::likedown, c.down_before);
        const float like = click().like;
        play.press(c.press_up ? "lapawgore" : "lapawdol");
        EXPECT_EQ(play.prefs().get_int(keys::likeup), c.up_after);
        EXPECT_EQ(play.prefs().get_int(keys::likedown), c.down_after);
        EXPECT_EQ(click().like, like + c.like_change);
        EXPECT_EQ(thumb_look(kUp), c.up_look);
        EXPECT_EQ(thumb_look(kDown), c.down_look);
        EXPECT_FALSE(play.prefs().get_int(keys::likeup) == 1 &&
                     play.prefs().get_int(keys::likedown) == 1);
    }
}

TEST_F(ChannelToggles, TheThumbsDownAddsOneDislikeOnTopOfTheRateFromTheNextFrameOn) {
    play.prefs().set_float(keys::reputacja123, 95.0f);
    click().like = 27.0f;
    play.frames(1);
    EXPECT_FLOAT_EQ(click().dislike, 25.65f);

    play.press("lapawgore"); // Liked: 28 likes
    play.frames(1);
    EXPECT_FLOAT_EQ(click().dislike, 26.6f); // round(28 x 95) / 100

    play.press("lapawdol"); // Disliked: back to 27 likes, one extra dislike
    EXPECT_EQ(click().like, 27.0f);
    play.frames(1);
    EXPECT_FLOAT_EQ(click().dislike, 26.65f);

    play.press("lapawgore"); // Liked again: the extra dislike is gone
    play.frames(1);
    EXPECT_EQ(click().like, 28.0f);
    EXPECT_FLOAT_EQ(click().dislike, 26.6f);

    play.press("lapawgore"); // un-liked: the like count is back where it started
    play.frames(1);
    EXPECT_EQ(click().like, 27.0f);
}

TEST_F(ChannelToggles, AfterARestartTheTogglesShowTheirSavedState) {
    const Colour scene_tint = tint(kDown);
    play.press("lapawgore");
    play.press("kliksub");
    play.frames(2);
    play.restart();
    EXPECT_EQ(thumb_look(kUp), "on");
    EXPECT_EQ(tint(kDown), scene_tint) << "the thumb that is off keeps the layout's tint";
    EXPECT_EQ(tint(kSubscribe), sub().szary);
}

} // namespace
} // namespace klipso
