// The interface texts in both languages: the switch, the flags, the level-up headings, a
// language value outside both, and the check that the table and the scene name the same texts.

#include "core/keys.hpp"
#include "support/test_game.hpp"
#include "ui/language.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace klipso {
namespace {

using test::TestGame;

// Plays the whole game through TestGame and reads back captions and sprite ids, then checks
// find_language_texts and LanguageTable::read alone on small inputs. The state everything turns on
// is the saved integer under keys::jezyk: 0 is English, 1 is Polish, and 2 stands for a value
// outside both. A press of the switch changes that number and the settings flag at once, while the
// other texts follow on the next frame, so the tests run a frame between a change and most
// readings. Tests that need the number set before the scene starts build their own TestGame with a
// before_start hook.
constexpr const char* kSettingsFlag = "Overlays/Settings/Card/LanguageRow/LanguageButton";
constexpr const char* kFirstPickFlag = "Overlays/FirstPick/Card/LanguageButton";

// Searches the whole scene by object name and skips objects of that name without a text. If
// several match, the last one visited wins. It throws when none matches, because an empty string
// is a valid result ("msg" is empty in one test) and could not signal a missing element.
std::string test_element(TestGame& play, const std::string& name) {
    std::string text;
    bool found = false;
    play.scene().visit([&](SceneObject& o) {
        if (o.name == name && o.text) {
            text = o.text->text;
            found = true;
        }
    });
    if (!found) throw std::runtime_error("no element " + name);
    return text;
}

// The path must lead to an object that has an image.
std::string test_flag(TestGame& play, const char* path) {
    return play.object(path).image->sprite.id;
}

// Goes the way a player does: open the settings, press, close. The path is needed to tell the
// buttons apart, since the first-pick card holds a LanguageButton as well. The caller runs the
// frames that the texts need afterwards.
void test_press_switch(TestGame& play) {
    play.press("open_settings");
    play.press("click_language", kSettingsFlag);
    play.press("close_settings");
}

// GoogleTest builds a new fixture for each test, so every TEST_F starts from a fresh game. The
// members only forward to the free helpers, which plain TESTs with a TestGame of their own call
// directly.
class Language : public ::testing::Test {
protected:
    TestGame play;
    std::string element(const std::string& name) { return test_element(play, name); }
    std::string flag(const char* path) { return test_flag(play, path); }
    void press_switch() { test_press_switch(play); }
};

TEST_F(Language, ANewPlayerSeesEnglishAndTheEnglishFlag) {
    play.frames(1);
    EXPECT_EQ(element("msg"),
              "Welcome to Klipso Clicker! \nBefore you start, check out our privacy policy and "
              "choose your first Tuber: ");
    EXPECT_EQ(element("naco"), "What are you waiting for?\n Just PLAY!");
    // Several elements share one caption, and each of them has to receive it.
    for (const char* buy : {"kup1", "kup2", "kup3", "kup4"})
        EXPECT_EQ(element(buy), "BUY") << buy;
    for (const char* pipe : {"fajka", "fajka1"})
        EXPECT_EQ(element(pipe), "Pipe") << pipe;
    EXPECT_EQ(element("gratulacje"), "Congratulations!");
    EXPECT_EQ(element("otrzymujesz"), "You got:");
    EXPECT_EQ(flag(kSettingsFlag), "ui/flag_en");
    EXPECT_EQ(flag(kFirstPickFlag), "ui/flag_en");
}

TEST(LanguageAtStart, TheFirstDrawnFrameIsAlreadyInThePlayersLanguage) {
    // The hook saves Polish before the scene starts. As no frame is run afterwards, the texts
    // below can only have been set during the start itself.
    TestGame play({.before_start = [](Game& game) { game.prefs().set_int(keys::jezyk, 1); }});
    // The main scene has started; none of its frames has run yet.
    SceneObject* settings = nullptr;
    play.scene().visit([&](SceneObject& o) {
        if (o.name == "ustawienia") settings = &o;
    });
    // An ASSERT, since the next line dereferences the pointer.
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->text->text, "Ustawienia");
    EXPECT_EQ(play.object(kFirstPickFlag).image->sprite.id, "ui/flag_pl");
}

TEST_F(Language, TheSwitchTogglesTheLanguageAndTheTextsFollowOnTheNextFrame) {
    play.frames(1);
    press_switch();
    // The default of -1 keeps a number that was never saved apart from a saved 0.
    EXPECT_EQ(play.prefs().get_int(keys::jezyk, -1), 1);
    EXPECT_EQ(flag(kSettingsFlag), "ui/flag_pl");  // at once
    EXPECT_EQ(flag(kFirstPickFlag), "ui/flag_en"); // on the next frame
    // No frame has run since the press, so the old caption must still stand here.
    EXPECT_EQ(element("ustawienia"), "Settings");
    play.frames(1);
    EXPECT_EQ(flag(kFirstPickFlag), "ui/flag_pl");
    EXPECT_EQ(element("ustawienia"), "Ustawienia");
    // The expected wording is English even though Polish is now chosen.
    EXPECT_EQ(element("skrzynia4"), "Halloween case");
    EXPECT_EQ(element("sluchawki1"), "Słuchawki przegrywa");
    EXPECT_EQ(element("naco"), "Na co czekasz?\n KLIKAJ!");
    EXPECT_EQ(element("gratulacje"), "Gratulacje!");
    EXPECT_EQ(element("otrzymujesz"), "Otrzymujesz:");

    // The second press brings the number from 1 back to 0 rather than on to a third value.
    press_switch();
    play.frames(1);
    EXPECT_EQ(play.prefs().get_int(keys::jezyk, -1), 0);
    EXPECT_EQ(element("ustawienia"), "Settings");
    EXPECT_EQ(flag(kFirstPickFlag), "ui/flag_en");
}

// A saved value outside both (an edited save): the layout's own texts stay, the switch does
// nothing, and texts set while the value was valid are kept.
TEST(LanguageOutsideBoth, LeavesTextsAndFlagsAndTheSwitchDoesNothing) {
    TestGame play({.before_start = [](Game& game) { game.prefs().set_int(keys::jezyk, 2); }});
    play.frames(1);
    EXPECT_EQ(test_element(play, "msg"), ""); // the scene's own text
    EXPECT_EQ(test_element(play, "gratulacje"), "Congratulations!");

    // One frame with a valid 1 puts the Polish texts in place, then the number goes back to 2. The
    // checks below therefore expect Polish, which shows that the texts are neither reset to the
    // layout's nor turned to English.
    play.prefs().set_int(keys::jezyk, 1);
    play.frames(1);
    play.prefs().set_int(keys::jezyk, 2);
    play.frames(1);
    test_press_switch(play);
    play.frames(1);
    EXPECT_EQ(play.prefs().get_int(keys::jezyk, -1), 2);
    EXPECT_EQ(test_element(play, "ustawienia"), "Ustawienia");
    EXPECT_EQ(test_element(play, "gratulacje"), "Gratulacje!");
    EXPECT_EQ(test_flag(play, kSettingsFlag), "ui/flag_pl");
    EXPECT_EQ(test_flag(play, kFirstPickFlag), "ui/flag_pl");
}

// However it is written, and however long the texts stood unchanged before.
TEST_F(Language, ATextWrittenIntoAnElementIsReplacedOnTheNextFrame) {
    // Three ways of changing the element behind the language code's back. The last one assigns a
    // whole new TextElement, so anything remembered inside the old element is lost with it.
    const std::vector<std::pair<const char*, std::function<void(TextElement&)>>> writes = {
        {"its text set", [](TextElement& t) { t.text = "something else"; }},
        {"its text cleared", [](TextElement& t) { t.text.clear(); }},
        {"the whole element replaced", [](TextElement& t) { t = TextElement{.text = "other"}; }},
    };
    for (const auto& [how, write] : writes) {
        write(*play.object("TabBar/MainTab/graj").text);
        play.frames(1);
        EXPECT_EQ(element("graj"), "Play") << how;
        // Three quiet frames let the right text settle, so the next write hits an element that has
        // stood unchanged for a while.
        play.frames(3);
    }
}

// A table with two rows and the scene that is checked against it.
LanguageTable small_table() {
    LanguageTable table;
    // The first row gives one pair of texts to two elements. With the heading below, the table has
    // four element names in three rows.
    table.language = {{{"tytul", "tytul1"}, "Title", "Tytuł"}, {{"ok"}, "OK", "OK"}};
    table.languagec1 = {{{"brawo"}, "Well done!", "Brawo!"}};
    return table;
}

// Each case builds a scene from a list of names and compares the complete error message, so the
// wording and the order of the names in it count too.
TEST(LanguageCheck, TheSceneAndTheTableMustNameTheSameTextsOnce) {
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, bool>> objects; // name, has a text
        const char* error;                                 // empty: accepted
    };
    const std::vector<Case> cases = {
        {"all there once", {{"tytul", true}, {"tytul1", true}, {"ok", true}, {"brawo", true}}, ""},
        {"other names are not texts of the table",
         {{"tytul", true},
          {"tytul1", true},
          {"ok", true},
          {"brawo", true},
          {"Label", true},
          {"icon", false}},
         ""},
        {"an element is missing",
         {{"tytul", true}, {"ok", true}, {"brawo", true}},
         "content/language.json: tytul1: the main scene has no text object of this name"},
        {"a heading is missing",
         {{"tytul", true}, {"tytul1", true}, {"ok", true}},
         "content/language.json: brawo: the main scene has no text object of this name"},
        {"an element twice",
         {{"tytul", true}, {"tytul1", true}, {"ok", true}, {"ok", true}, {"brawo", true}},
         "content/language.json: ok: the main scene has 2 objects of this name, one is allowed: "
         "ok, ok"},
        {"an element without a text",
         {{"tytul", true}, {"tytul1", false}, {"ok", true}, {"brawo", true}},
         "content/language.json: tytul1: the object tytul1 has no text"},
        {"a lower-case text the table does not know",
         {{"tytul", true}, {"tytul1", true}, {"ok", true}, {"brawo", true}, {"tytul2", true}},
         "content/scenes/main: tytul2: a text named in lower case is an interface text, but "
         "content/language.json has no element \"tytul2\""},
    };
    const LanguageTable table = small_table();
    for (const auto& c : cases) {
        // A new runtime and scene for each case, so no object is left over from the one before.
        // The runtime comes first because the scene refers to it and must be destroyed before it.
        Runtime runtime;
        Scene scene(runtime, 1, "main");
        for (const auto& [name, has_text] : c.objects) {
            // The object is added either way. Without a text it is still found by name, which
            // leads to a different error from a missing object.
            SceneObject& o = scene.root().add_child(name);
            if (has_text) o.ensure_text();
        }
        // Stays empty if nothing is thrown, so the one comparison at the end covers both outcomes:
        // a faulty scene that is accepted gives "" where a message is expected.
        std::string error;
        try {
            const auto texts = find_language_texts(scene, table);
            // Three is the number of rows, not of the four element names.
            EXPECT_EQ(texts.size(), 3u) << c.what;
        } catch (const ContentError& e) {
            error = e.what();
        }
        EXPECT_EQ(error, c.error) << c.what;
    }
}

TEST(LanguageCheck, TheTableFileIsCheckedRowByRow) {
    struct Case {
        const char* file;
        const char* error;
    };
    // Each file breaks one rule. In the third, "a" stands once in each of the two lists: names
    // must be unique across both, and the message points to both places.
    const Case cases[] = {
        {R"({"flags": {"en": "e", "pl": "p"}, "language": [{"elements": ["a"], "en": "A"}], "languagec1": []})",
         "language[0].pl: is missing"},
        {R"({"flags": {"en": "e", "pl": "p"}, "language": [{"elements": ["Abc"], "en": "A", "pl": "A"}], "languagec1": []})",
         "language[0].elements[0]: \"Abc\" is not an element name"},
        {R"({"flags": {"en": "e", "pl": "p"}, "language": [{"elements": ["a"], "en": "A", "pl": "A"}],
            "languagec1": [{"elements": ["a"], "en": "B", "pl": "B"}]})",
         "languagec1[0].elements[0]: \"a\" is given a text already at language[0].elements[0]"},
        {R"({"flags": {"en": "e", "pl": "p"}, "language": [{"elements": [], "en": "A", "pl": "A"}], "languagec1": []})",
         "language[0].elements: names no element"},
    };
    for (const auto& c : cases) {
        const Json file = Json::parse(c.file);
        try {
            LanguageTable::read(JsonField(file, "content/language.json", ""));
            // Reached only when read() returns without throwing.
            ADD_FAILURE() << c.file << " was accepted";
        } catch (const ContentError& e) {
            // Looks for the expected words anywhere in the message, so the text around them may
            // vary.
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
    }
}

} // namespace
} // namespace klipso
