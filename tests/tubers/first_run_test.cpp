// The first run: the pick of a starting Tuber, the channel name with its length and content
// rules, the picture of the active Tuber at every start, and the resume on the name screen.

#include "core/click.hpp"
#include "core/keys.hpp"
#include "core/paths.hpp"
#include "platform/prefs/prefs.hpp"
#include "platform/services/log.hpp"
#include "support/test_game.hpp"
#include "tubers/savepostac.hpp"

#include <cctype>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace klipso {
namespace {

using test::TestGame;

constexpr std::string_view kFirstPick = paths::first_pick;
constexpr std::string_view kNameScreen = paths::channel_name;
const std::string kNameField = paths::below(paths::channel_name, "Card/NameField");
const std::string kWarning = paths::below(paths::channel_name, "Card/Warning");
constexpr std::string_view kTapTarget = paths::tuber;

bool screen_shown(const SceneObject& screen) {
    return screen.visible(); // active and every canvas up the tree enabled
}

TEST(FirstRun, ANewPlayerPicksATuberAndIsThenAskedForTheName) {
    TestGame play;
    play.frames(1);
    EXPECT_TRUE(screen_shown(play.object(kFirstPick)));
    EXPECT_FALSE(screen_shown(play.object(kNameScreen)));

    play.press("wyborek2");
    // The pick writes the Tuber's own number twice: under its ownership key and as the active
    // Tuber in dziala. A pick that wrote just one of them would fail here.
    EXPECT_EQ(play.prefs().get_int(keys::postac(101), 0), 101);
    EXPECT_EQ(play.prefs().get_int(keys::dziala, 0), 101);
    // No frame runs between the press and this check, so the pick itself has to change the
    // picture.
    EXPECT_EQ(play.object(kTapTarget).image->sprite.id, "tubers/mirraq");
    EXPECT_FALSE(screen_shown(play.object(kFirstPick)));
    EXPECT_FALSE(screen_shown(play.object(kNameScreen))); // it comes up on the next frame
    play.frames(1);
    EXPECT_TRUE(screen_shown(play.object(kNameScreen)));

    // Until a restart or a choice in the shop no rate is saved: the likes draw no dislikes.
    EXPECT_FALSE(play.prefs().has(keys::reputacja123));
    // The clicks bring in likes first, so that a dislike count of zero comes from the unsaved rate
    // and not from there being nothing to count. The frame after them gives the count its chance
    // to be worked out.
    for (int i = 0; i < 50; ++i)
        play.press("Clicked");
    play.frames(1);
    EXPECT_EQ(play.component<Click>().dislike, 0.0f);
}

TEST(FirstRun, QuittingOnTheNameScreenResumesThereAndANameIsAskedOnlyOnce) {
    TestGame play;
    play.press("wyborek1");
    // The restart comes after the pick but before any name is confirmed, which leaves a saved
    // active Tuber and no name.
    play.restart();
    play.frames(1);
    EXPECT_FALSE(screen_shown(play.object(kFirstPick)));
    EXPECT_TRUE(screen_shown(play.object(kNameScreen)));
    EXPECT_EQ(play.object(kTapTarget).image->sprite.id, "tubers/zenbolt");

    play.object(kNameField).input->text = "Klipso Fan";
    play.press("wybornazwy", "ConfirmName");
    EXPECT_FALSE(screen_shown(play.object(kNameScreen)));
    EXPECT_TRUE(play.game().log().contains("Channel name saved: Klipso Fan"));
    play.frames(1);
    // The label is read after a frame has run, because the confirm is checked above only for
    // closing the screen and writing the log.
    EXPECT_EQ(play.text("Menus/MainMenu/Channel/ChannelName"), "Klipso Fan");
    play.restart();
    // The name screen can come up a frame later than the event that calls for it, as it does after
    // the pick, so one that wrongly returned would have time to show.
    play.frames(2);
    EXPECT_FALSE(screen_shown(play.object(kNameScreen)));
    EXPECT_FALSE(screen_shown(play.object(kFirstPick)));
}

TEST(FirstRun, ATestGamePastTheFirstRunShowsNoFirstRunScreen) {
    // With first_run_done the game starts with a channel name already in place, so neither screen
    // has a reason to open.
    TestGame play({.first_run_done = true});
    play.frames(1);
    EXPECT_FALSE(screen_shown(play.object(kFirstPick)));
    EXPECT_FALSE(screen_shown(play.object(kNameScreen)));
    EXPECT_EQ(play.text("Menus/MainMenu/Channel/ChannelName"), "Test Channel");
}

// What the player typed, what the warning line says after the confirm, and what is saved.
struct NameCase {
    // Used both in failure messages and, through test_name, as the name of the test. Two cases
    // must not give the same name after that conversion, since GoogleTest refuses duplicates
    // within a suite.
    const char* what;
    // A std::string rather than a C string, because one case has a NUL in the middle.
    std::string typed;
    const char* warning;
    const char* saved; // nullptr: refused, nothing saved
};

// Test logs name the case rather than dumping its bytes.
void PrintTo(const NameCase& c, std::ostream* out) {
    *out << c.what;
}

std::string repeat(char c, std::size_t n) {
    return std::string(n, c);
}
// Four bytes in UTF-8. After 18 letters it ends exactly on unit 20 and is accepted; after 19 it
// ends on 21 and is refused.
const std::string kEmoji = "\xF0\x9F\x98\x80"; // U+1F600: two UTF-16 units
// Three bytes in UTF-8 but one UTF-16 unit, and it is kept in the saved name, unlike the control
// characters.
const std::string kRightToLeftMark = "\xE2\x80\x8F";

// "an emoji fills it" -> "AnEmojiFillsIt"
std::string test_name(const char* what) {
    // GoogleTest takes only letters, digits and underscores in these names, so everything else is
    // dropped and the next letter made a capital. Capitals already there stay: "NUL is dropped"
    // gives "NULIsDropped".
    std::string name;
    bool capital = true;
    for (const char* p = what; *p; ++p) {
        const char c = *p;
        // The cast matters: isalnum and toupper are undefined for negative values other than EOF,
        // which a plain char can hold.
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            capital = true;
            continue;
        }
        name += capital ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        capital = false;
    }
    return name;
}

// Each NameCase becomes a test of its own with a new game, so a name saved by one case cannot be
// seen by another.
class ChannelNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(ChannelNames, AreJudgedByTheirLengthInUtf16UnitsAndSavedWithoutControls) {
    const NameCase& c = GetParam();
    TestGame play; // English: the warnings stay Polish
    // The name screen comes up one frame after a starting Tuber is picked, so both steps are
    // needed before typing.
    play.press("wyborek1");
    play.frames(1);
    // A reference, so the same field can be read again after the confirm to see what was written
    // back into it.
    InputField& field = *play.object(kNameField).input;
    field.text = c.typed;
    play.press("wybornazwy", "ConfirmName");
    EXPECT_EQ(play.text(kWarning), c.warning);
    if (c.saved) {
        // The "?" default sets a missing key apart from a name saved as an empty string.
        EXPECT_EQ(play.prefs().get_string(keys::pseudonim, "?"), c.saved);
        EXPECT_EQ(field.text, c.saved); // the field shows what was saved
        // A separate flag records that a name was given. It has to change together with the name:
        // 1 after a save, still 0 after a refusal.
        EXPECT_EQ(play.prefs().get_int(keys::pseudonimwpis, 0), 1);
        EXPECT_FALSE(screen_shown(play.object(kNameScreen)));
    } else {
        EXPECT_FALSE(play.prefs().has(keys::pseudonim));
        EXPECT_EQ(play.prefs().get_int(keys::pseudonimwpis, 0), 0);
        // The screen must still be there after another frame, not just straight after the refused
        // confirm.
        play.frames(1);
        EXPECT_TRUE(screen_shown(play.object(kNameScreen)));
    }
}

// Names of 3 to 20 units pass, counted after the unwanted characters are gone: the tab and line
// break in "ab\n\tcd" go, and four units are left. Strings with NUL or built from control
// characters are given an explicit length, since the C string constructor would stop at a NUL. The
// right-to-left literal is split in two because a hex escape takes in every hex digit after it,
// and a and b are hex digits. In the broken UTF-8 case 0xFF never occurs in UTF-8, and 0xC3 lacks
// its second byte.
INSTANTIATE_TEST_SUITE_P(
    FirstRun, ChannelNames,
    ::testing::Values(
        NameCase{"empty", "", "Nazwa jest za krótka", nullptr},
        NameCase{"one letter", "a", "Nazwa jest za krótka", nullptr},
        NameCase{"two letters", "ab", "Nazwa jest za krótka", nullptr},
        NameCase{"three letters", "abc", "", "abc"},
        NameCase{"Polish letters count one unit each", "Łódź", "", "Łódź"},
        NameCase{"twenty letters", repeat('a', 20), "", "aaaaaaaaaaaaaaaaaaaa"},
        NameCase{"twenty-one letters", repeat('a', 21), "Nazwa jest za długa", nullptr},
        NameCase{"twenty-two letters", repeat('a', 22), "Nazwa jest za długa", nullptr},
        NameCase{"only spaces, kept as typed", "   ", "", "   "},
        NameCase{"spaces around are not trimmed", " ab ", "", " ab "},
        NameCase{"a line break and a tab are dropped", "ab\n\tcd", "", "abcd"},
        NameCase{"a name of control characters only is empty", std::string("\x01\x1b\x7f\n", 4),
                 "Nazwa jest za krótka", nullptr},
        NameCase{"NUL is dropped", std::string("ab\0cd", 5), "", "abcd"},
        NameCase{"broken UTF-8 from a paste is dropped", "ab\xFF\xC3(c", "", "ab(c"},
        NameCase{"a cut-off character is dropped", "abc\xE2\x82", "", "abc"},
        NameCase{"a right-to-left mark counts one unit", kRightToLeftMark + "ab", "",
                 "\xE2\x80\x8F"
                 "ab"},
        NameCase{"an emoji fills the twentieth unit", repeat('a', 18) + kEmoji, "",
                 "aaaaaaaaaaaaaaaaaa\xF0\x9F\x98\x80"},
        NameCase{"an emoji past the twentieth unit", repeat('a', 19) + kEmoji,
                 "Nazwa jest za długa", nullptr},
        NameCase{"an emoji at twenty-two units", repeat('a', 20) + kEmoji, "Nazwa jest za długa",
                 nullptr}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return test_name(info.param.what); });

// The picture on the tap target and the screen shown at start, by the saved active Tuber.
TEST(FirstRun, TheSavedActiveTuberPicksThePictureAndTheScreen) {
    // The picture "scene" is the one the button is given below, so expecting it means that the
    // start left the button alone.
    struct Case {
        std::int32_t active;
        const char* picture;
        bool first_pick, name_screen;
    };
    // Only 0 opens the first pick; any other number, even one with no picture such as -1, 48 or
    // 104, leads to the name screen. Shop Tubers run from 1 to 47, the even numbers 100 and 102
    // show Zenbolt, and 101 and 103 show Mirra Q.
    const Case cases[] = {
        {0, "scene", true, false},    {1, "tuber1", false, true},    {47, "tuber47", false, true},
        {48, "scene", false, true},   {-1, "scene", false, true},    {100, "zenbolt", false, true},
        {101, "mirraq", false, true}, {102, "zenbolt", false, true}, {103, "mirraq", false, true},
        {104, "scene", false, true},
    };
    for (const auto& c : cases) {
        // Each case builds its own small scene without the full game. The runtime holds pointers
        // to prefs and log, and locals are destroyed in reverse order, so the scene goes first and
        // what it points to last.
        Prefs prefs;
        Log log;
        Runtime runtime;
        runtime.prefs = &prefs;
        runtime.log = &log;
        Scene scene(runtime, 1, "main");
        SceneObject& button = scene.root().add_child("Tuber");
        button.ensure_image().sprite = {"scene"};
        SceneObject& pick = scene.root().add_child("FirstPick");
        SceneObject& naming = scene.root().add_child("ChannelName");
        // Both screens begin with the canvas off and the object inactive, so the checks below pass
        // for a shown screen only if the start switched on both.
        for (SceneObject* screen : {&pick, &naming}) {
            screen->ensure_canvas().enabled = false;
            screen->set_active(false);
        }
        // Everything the component needs, its pictures, its screens and the saved active Tuber, is
        // set before scene.start(), which is where the choice under test is made.
        auto& first_run = scene.root().add<savepostac>();
        first_run.btnklik = &button;
        // Tuber numbers start at 1 and the array at 0, so Tuber 47 has its picture at index 46.
        for (int n = 1; n <= kShopTubers; ++n)
            first_run.jpg[static_cast<std::size_t>(n - 1)] = {"tuber" + std::to_string(n)};
        first_run.wybor1jpg = {"zenbolt"};
        first_run.wybor2jpg = {"mirraq"};
        first_run.menuwyboru = &pick;
        first_run.menupseudonim = &naming;
        // Only the active Tuber is saved, not a name, which is why each number other than 0 is
        // expected to ask for one.
        prefs.set_int(keys::dziala, c.active);
        scene.start();
        EXPECT_EQ(button.image->sprite.id, c.picture) << "active " << c.active;
        EXPECT_EQ(pick.active_self() && pick.canvas->enabled, c.first_pick)
            << "active " << c.active;
        EXPECT_EQ(naming.active_self() && naming.canvas->enabled, c.name_screen)
            << "active " << c.active;
    }
}

} // namespace
} // namespace klipso
