// The channel screen (video title and avatar) and the title and avatar shown on the video.

#include "core/keys.hpp"
#include "core/paths.hpp"
#include "platform/services/log.hpp"
#include "support/test_game.hpp"

#include <gtest/gtest.h>

namespace klipso {
namespace {

using test::TestGame;

constexpr std::string_view kScreen = paths::channel_screen;
const std::string kField = paths::below(paths::channel_screen, "Card/TitleField");
const std::string kWarning = paths::below(paths::channel_screen, "Card/Warning");
const std::string kTitle = paths::below(paths::title_bar, "Title");
const std::string kAvatar = paths::below(paths::title_bar, "Avatar");

// GoogleTest builds a new fixture for each test, so every TEST_F below starts with its own
// TestGame. Within one test the game and its saved values carry over from step to step.
class ChannelScreen : public ::testing::Test {
protected:
    TestGame play;
    bool screen_shown() {
        return play.object(kScreen).visible(); // active and every canvas up the tree enabled
    }
    // Opens the screen, puts the text straight into the input field and presses the confirm
    // button. The button is named as well as the handler, because the channel name screen has a
    // wybornazwy button too, ConfirmName.
    void confirm(const std::string& title) {
        play.press("open_channel");
        play.object(kField).input->text = title;
        play.press("wybornazwy", "ConfirmTitle");
    }
    // Bright means red, green and blue are exactly 1; any other tint counts as dimmed, and alpha
    // is not looked at. k is the number at the end of the object's name, so 3 reads Avatar3.
    std::string avatar_tint(int k) {
        const Colour c =
            play.object(std::string(kScreen) + "/Card/Avatars/Avatar" + std::to_string(k))
                .image->tint;
        return c.r == 1.0f && c.g == 1.0f && c.b == 1.0f ? "bright" : "dimmed";
    }
};

TEST_F(ChannelScreen, ANewPlayerSeesThePolishPlaceholderTitleAndTheEmptyAvatar) {
    play.frames(1);
    EXPECT_EQ(play.text(kTitle), "Tytuł filmu.");
    EXPECT_EQ(play.object(kAvatar).image->sprite.id, "ui/avatar0");
    EXPECT_FALSE(screen_shown());
}

TEST_F(ChannelScreen, TitlesAreJudgedByLengthWithWarningsInTheCurrentLanguage) {
    struct Case {
        std::string typed;
        std::int32_t language;
        const char* warning;
        bool saved;
    };
    // The cases sit on both sides of each limit: two characters are refused and three accepted, 30
    // accepted and 31 refused. Language 0 warns in English and 1 in Polish.
    const Case cases[] = {
        {"", 0, "Title is too short", false},
        {"a", 1, "Nazwa jest za krótka", false},
        {"ab", 0, "Title is too short", false},
        {std::string(31, 't'), 0, "Title is too long", false},
        {std::string(32, 't'), 1, "Nazwa jest za długa", false},
        {std::string(32, 't'), 2, "", false},          // no language, no warning: still refused
        {"a\x01\x02", 0, "Title is too short", false}, // what is left after the controls
        {"abc", 0, "", true},
        {std::string(30, 't'), 1, "", true},
    };
    for (const auto& c : cases) {
        // All cases share one game, so the language and the saved title are set again on each
        // pass. A refusal then shows as "before" still being there.
        play.prefs().set_int(keys::jezyk, c.language);
        play.prefs().set_string(keys::yttytul, "before");
        confirm(c.typed);
        EXPECT_EQ(play.text(kWarning), c.warning) << "'" << c.typed << "' in " << c.language;
        EXPECT_EQ(play.prefs().get_string(keys::yttytul), c.saved ? c.typed : "before") << c.typed;
        // An accepted title closes the screen and a refused one leaves it open. The next confirm
        // presses open_channel in either state.
        EXPECT_EQ(screen_shown(), !c.saved) << c.typed;
    }
}

TEST_F(ChannelScreen, AnAcceptedTitleIsShownOnTheNextFrameAndOfferedForEditing) {
    confirm("My first video\t");
    EXPECT_EQ(play.prefs().get_string(keys::yttytul), "My first video");
    EXPECT_TRUE(play.game().log().contains("Video title saved: My first video"));
    EXPECT_EQ(play.text(kTitle), "Tytuł filmu."); // the display follows on its next frame
    play.frames(1);
    EXPECT_EQ(play.text(kTitle), "My first video");
    play.press("open_channel");
    // The field holds the saved title, without the tab that was typed.
    EXPECT_EQ(play.object(kField).input->text, "My first video");
    play.press("close_channel");
    EXPECT_FALSE(screen_shown());
}

TEST_F(ChannelScreen, TheLastAvatarChosenIsSavedTintedAndShown) {
    play.press("open_channel");
    // Two clicks in a row: avatar 1 must replace 3 in the saved value, and 3 must be dimmed again
    // in the loop below.
    play.press("clickav3");
    play.press("clickav1");
    EXPECT_EQ(play.prefs().get_int(keys::avatarek, 0), 1);
    EXPECT_EQ(avatar_tint(1), "bright");
    for (int k = 2; k <= 4; ++k)
        EXPECT_EQ(avatar_tint(k), "dimmed") << k;
    EXPECT_TRUE(screen_shown()); // an avatar does not close the screen
    play.frames(1);
    EXPECT_EQ(play.object(kAvatar).image->sprite.id, "ui/avatar1");

    play.restart();
    EXPECT_EQ(play.object(kAvatar).image->sprite.id, "ui/avatar1");
    // The saved avatar is 1, yet button 3 is bright after the restart: the tints are not rebuilt
    // from the saved value, while the picture on the video is.
    EXPECT_EQ(avatar_tint(3), "bright"); // the buttons show the scene's tints again

    play.prefs().set_int(keys::avatarek, 7); // no such avatar: the picture stays
    play.frames(1);
    EXPECT_EQ(play.object(kAvatar).image->sprite.id, "ui/avatar1");
}

} // namespace
} // namespace klipso
