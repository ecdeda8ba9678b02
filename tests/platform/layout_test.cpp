// Content files are checked at load: a fault names the file, the field and the problem.

#include "platform/content/content_dir.hpp"
#include "platform/content/layout.hpp"
#include "platform/scene/runtime.hpp"
#include "platform/scene/wiring.hpp"
#include "support/test_game.hpp"

#include <fstream>
#include <gtest/gtest.h>

namespace klipso {
namespace {
namespace fs = std::filesystem;

// These tests feed small JSON texts to the content loader and compare either the error message or
// the objects built from them. The fixture keeps a minimal content tree in a temporary folder,
// which a test overwrites before it creates a ContentDir; that object supplies the settings and
// the animations a layout's states are checked against. Tests that need no files parse a node in
// memory and hand it to build_object() on a child of a fresh scene. The last one looks up parts of
// a built scene through Wiring and checks what it says when one is absent.
class BrokenContent : public ::testing::Test {
protected:
    test::TempDir dir;
    // The least a ContentDir is given here: empty settings and one animation file with a single
    // clip. Tests that need other contents write over these same paths.
    void SetUp() override {
        fs::create_directories(dir.path() / "content" / "animations");
        write("content/settings.json", "{}");
        write("content/animations/a.json", R"({"clips": [{"name": "pop", "duration": 1}]})");
    }
    // Replaces a file that is already there. The stream is a temporary, so the text is flushed and
    // the file closed when the statement ends, before a loader opens it.
    void write(const std::string& relative, const std::string& text) {
        fs::create_directories((dir.path() / relative).parent_path());
        std::ofstream(dir.path() / relative) << text;
    }
    // Gives the message of the ContentError, or an empty string if the layout loads. Every call
    // writes the same x.json and reads the folder afresh, so one case leaves nothing behind for
    // the next. Other exception types are not caught and fail the test.
    std::string load_error(const std::string& layout) {
        write("content/scenes/x.json", layout);
        try {
            ContentDir content(dir.path());
            SceneLayout::load(dir.path(), "content/scenes/x.json", &content.animations());
        } catch (const ContentError& e) {
            return e.what();
        }
        return "";
    }
};

TEST_F(BrokenContent, EachFaultNamesTheFileTheFieldAndTheProblem) {
    struct Case {
        const char* layout;
        const char* expected;
    };
    // The number cases sit just past a limit. 1e400 does not fit a double. For a 32-bit order,
    // 4294967296 is 2 to the power 32 and would turn into 0 if its upper bits were cut off,
    // -2147483649 is one below the minimum, and 18446744073709551615 would turn into -1 if read as
    // signed.
    const Case cases[] = {
        {R"({"objects": [{"name": "a", "text": {"size": "big"}}]})",
         "content/scenes/x.json: objects[0].text.size: expected a number"},
        {R"({"objects": [{"name": "a", "txet": {}}]})",
         "content/scenes/x.json: objects[0].txet: is not a field this file can have"},
        {R"({"objects": [{"name": "a", "image": {"tint": "red"}}]})",
         "objects[0].image.tint: expected a colour"},
        {R"({"objects": [{"rect": {}}]})", "objects[0].name: is missing"},
        {R"({"objects": [{"name": "a", "slider": {"fill": "Nope"}}]})",
         "objects[0].slider.fill: no object \"Nope\" below \"a\""},
        {R"({"parent": "Missing", "objects": []})",
         "parent: no object \"Missing\" exists before this file"},
        {R"({"objects": [{"name": "a", "animator": {"state": "spin"}}]})",
         "animation state \"spin\" is not defined"},
        {R"({"objects": [{"name": "a/b"}]})",
         "objects[0].name: must be a non-empty name without '/'"},
        {R"({"objects": [{"name": "a", "stack": {"top": -6, "step": 3}}]})",
         "objects[0].stack.step: is not a field this file can have"},
        {R"({"objects": [ {"name": "a",} ]})",
         "content/scenes/x.json: objects[0]: is not valid JSON"},
        {R"({"objects": [{"name": "a", "text": {"size": 1e400}}]})",
         "content/scenes/x.json: objects[0].text.size: holds a number too large"},
        {R"({"objects": [], "templates": [[1], [2, -1e999]]})",
         "templates[1][1]: holds a number too large"},
        {R"({"objects": [{"name": "a", "canvas": {"order": 4294967296}}]})",
         "objects[0].canvas.order: expected a whole number from -2147483648 to 2147483647"},
        {R"({"objects": [{"name": "a", "canvas": {"order": -2147483649}}]})",
         "objects[0].canvas.order: expected a whole number from"},
        {R"({"objects": [{"name": "a", "canvas": {"order": 18446744073709551615}}]})",
         "objects[0].canvas.order: expected a whole number from"},
        {R"({"objects": [{"name": "a", "rect": {"pos": [3, "4"]}}]})",
         "objects[0].rect.pos[1]: expected a number"},
        {R"({"objects": [{"name": "a", "rect": {"pivot": [true, 0]}}]})",
         "objects[0].rect.pivot[0]: expected a number"},
        {R"({"objects": [{"name": "a", "rect": {"anchor": [0.5]}}]})",
         "objects[0].rect.anchor: expected two numbers [x, y]"},
        {R"({"objects": [{"name": "a", "rect": {"size": [1, 2, 3]}}]})",
         "objects[0].rect.size: expected two numbers [x, y]"},
        {R"({"objects": [{"name": "a", "active": 1}]})",
         "objects[0].active: expected true or false"},
        {R"({"objects": [{"name": "a", "image": {"sprite": 7}}]})",
         "objects[0].image.sprite: expected a text"},
        {R"({"objects": [{"name": "a", "canvas": {"order": 1.5}}]})",
         "objects[0].canvas.order: expected a whole number"},
        {R"({"objects": [{"name": "a", "image": {"tint": "#12345g"}}]})",
         "objects[0].image.tint: expected a colour \"#rrggbb\" or \"#rrggbbaa\", not \"#12345g\""},
        {R"({"objects": [{"name": "a", "image": {"tint": "123456"}}]})",
         "objects[0].image.tint: expected a colour \"#rrggbb\""},
        {R"({"objects": [{"name": "a", "image": {"tint": "x123456"}}]})",
         "objects[0].image.tint: expected a colour starting with '#'"},
        {R"({"objects": [{"name": "a", "image": {"tint": 255}}]})",
         "objects[0].image.tint: expected a text"},
    };
    for (const auto& c : cases) {
        const std::string error = load_error(c.layout);
        // Searches for a part, since many cases leave out the file name or the end of the message.
        // A layout that loads gives an empty string, which contains no expected text, so it fails
        // here too.
        EXPECT_NE(error.find(c.expected), std::string::npos) << "got: " << error;
    }
}

TEST_F(BrokenContent, AFaultInTheOverridesNamesTheirFile) {
    write("content/settings.json",
          R"({"game_services": {"provider": "local", "board_titles": ["a", "b", "c"]}})");
    ContentDir content(dir.path());
    // Objects merge field by field, but an array is replaced whole: board_titles becomes ["x", 2],
    // with nothing left of "c". Each value remembers the file it came from, which the messages
    // below rely on.
    content.merge_settings(
        Json::parse(R"({"game_services": {"board_titles": ["x", 2], "extra": 1}})"),
        "/home/player/my-settings.json");
    // Runs one read and gives its message, or an empty string if it did not throw.
    auto error = [](auto read) {
        try {
            read();
        } catch (const ContentError& e) {
            return std::string(e.what());
        }
        return std::string();
    };
    const JsonField s = content.settings_section("game_services");
    EXPECT_EQ(error([&] { s.at("board_titles").at(1).string(); }),
              "/home/player/my-settings.json: game_services.board_titles[1]: expected a text");
    // Index 2 exists in the first file's array but not in the one that replaced it, so the fault
    // belongs to the overrides.
    EXPECT_EQ(error([&] { s.at("board_titles").at(2).string(); }),
              "/home/player/my-settings.json: game_services.board_titles: has no element 2");
    EXPECT_EQ(
        error([&] {
            s.only({"provider", "board_titles"});
        }),
        "/home/player/my-settings.json: game_services.extra: is not a field this file can have");
    // The overrides do not mention provider, so the fault is put on the settings file although the
    // section is merged from both.
    EXPECT_EQ(error([&] { s.at("provider").integer(); }),
              "content/settings.json: game_services.provider: expected a whole number");
    // A field read with a fallback names the same file and field as one read on its own.
    EXPECT_EQ(error([&] { s.integer_or("provider", 0); }),
              "content/settings.json: game_services.provider: expected a whole number");
    // A fallback covers an absent field only. Here extra is present and holds the number 1, so
    // asking for a text throws instead of giving "", and the integer read below gets 1 and not its
    // fallback.
    EXPECT_EQ(error([&] { s.string_or("extra", ""); }),
              "/home/player/my-settings.json: game_services.extra: expected a text");
    EXPECT_EQ(s.integer_or("extra", 0), 1);
    EXPECT_EQ(s.string_or("provider", ""), "local");
    EXPECT_EQ(s.string_or("absent", "kept"), "kept");
}

// Each kind of field reads its value, or the fallback where the field is absent.
TEST(Layout, FieldsReadTheirValues) {
    const Json node = Json::parse(R"({"name": "Label", "active": false,
        "rect": {"pos": [3, -4.5], "scale": [2, 0.5], "depth": 7, "clip": true},
        "text": {"text": "Hi", "size": 12.5, "colour": "#FF800040", "bold": true, "shrink": true},
        "image": {"sprite": "ui/pill", "tint": "#00ff7f"},
        "canvas": {"order": -7},
        "stack": {"gap": 2}})");
    Runtime runtime;
    Scene scene(runtime, -1, "test");
    SceneObject& o = scene.root().add_child("");
    build_object(o, JsonField(node, "test.json", ""));
    EXPECT_FALSE(o.active_self());
    EXPECT_EQ(o.rect.position, (Vec2{3.0f, -4.5f}));
    EXPECT_EQ(o.rect.scale, (Vec2{2.0f, 0.5f}));
    // The rect is given but has no size, so a partial section leaves its other fields at their
    // defaults.
    EXPECT_EQ(o.rect.size, RectLayout{}.size) << "absent: as it was";
    EXPECT_EQ(o.rect.depth, 7.0f);
    EXPECT_TRUE(o.rect.clip);
    // Stops the test here if there is no text part, as the next lines dereference it.
    ASSERT_TRUE(o.text);
    EXPECT_EQ(o.text->text, "Hi");
    EXPECT_EQ(o.text->font_size, 12.5f);
    // Each pair of hex digits is divided by 255: FF gives 1, 80 gives 128/255, 00 gives 0, and the
    // fourth pair, 40, gives an alpha of 64/255.
    EXPECT_EQ(o.text->colour, (Colour{1.0f, 128 / 255.0f, 0.0f, 64 / 255.0f}));
    EXPECT_TRUE(o.text->bold);
    EXPECT_TRUE(o.text->shrink_to_fit);
    EXPECT_FALSE(o.text->wrap);
    ASSERT_TRUE(o.image);
    EXPECT_EQ(o.image->sprite.id, "ui/pill");
    // With six digits there is no alpha pair, so alpha is 1.
    EXPECT_EQ(o.image->tint, (Colour{0.0f, 1.0f, 127 / 255.0f, 1.0f}));
    EXPECT_FALSE(o.image->sliced);
    EXPECT_EQ(o.stack->gap, 2.0f);
    EXPECT_EQ(o.stack->top, 0.0f);
    ASSERT_TRUE(o.canvas);
    EXPECT_EQ(o.canvas->order, -7);
}

TEST_F(BrokenContent, AMissingFileOrFolderIsNamed) {
    // SetUp wrote this file, so taking it away leaves a folder that lacks nothing else the fixture
    // provides.
    fs::remove(dir.path() / "content" / "settings.json");
    try {
        ContentDir content(dir.path());
        // FAIL returns from the test without throwing a ContentError, so reaching it cannot be
        // mistaken for the expected error below.
        FAIL() << "a missing settings file must stop the game";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("content/settings.json: cannot be read"),
                  std::string::npos);
    }
}

TEST(ShippedContent, EveryLayoutAndTemplateBuilds) {
    // Reads the game's own content and not the fixture's folder, so a mistake in a shipped layout
    // or animation shows up here.
    ContentDir content(test::content_root());
    EXPECT_NO_THROW(SceneLayout::load(test::content_root(), "content/scenes/start.json",
                                      &content.animations()));
    // This path has no .json ending, unlike the one above; load() has to accept both.
    EXPECT_NO_THROW(
        SceneLayout::load(test::content_root(), "content/scenes/main", &content.animations()));
}

TEST(Layout, ActiveFalseBuildsAHiddenObjectAndChildrenKeepTheirOwnSetting) {
    const Json node = Json::parse(R"({"name": "Panel", "active": false,
        "children": [{"name": "Shown"}, {"name": "Hidden", "active": false}]})");
    Runtime runtime;
    Scene scene(runtime, -1, "test");
    SceneObject& panel = scene.root().add_child("");
    build_object(panel, JsonField(node, "test.json", ""));
    EXPECT_FALSE(panel.active_self());
    EXPECT_TRUE(panel.find("Shown")->active_self());
    // Shown keeps its own setting of true and is out of sight only through its parent. find()
    // reaches it even so, which means that lookups do not skip hidden objects.
    EXPECT_FALSE(panel.find("Shown")->active_in_hierarchy());
    EXPECT_FALSE(panel.find("Hidden")->active_self());
}

// What a window decodes ahead of a scene's first frame: the sprites its shown objects draw, each
// once, and none of a hidden object, of one an animator's first state poses out of sight, or of a
// template.
TEST_F(BrokenContent, TheSpritesShownAreThoseOfObjectsShownWhenBuilt) {
    // What counts is the value at time 0: faded starts with alpha 0 and shrunk with scale 0, so
    // both are out of sight, while pop starts at scale 1 and is seen.
    write("content/animations/a.json", R"({"clips": [
        {"name": "faded", "duration": 1, "loop": true, "tracks": {"alpha": [[0, 0]]}},
        {"name": "shrunk", "duration": 1, "loop": true, "tracks": {"scale": [[0, 0]]}},
        {"name": "pop", "duration": 1, "tracks": {"scale": [[0, 1]]}}]})");
    // Art drops out because its parent is faded, and Inside because Panel is inactive, though
    // neither is hidden itself. Left and Right share one sprite. Sparks shows that a particle
    // sprite counts like an image, and Icon that children are searched too.
    write("content/scenes/x.json", R"({"objects": [
        {"name": "Faded", "animator": {"state": "faded"},
         "children": [{"name": "Art", "image": {"sprite": "ui/announcement"}}]},
        {"name": "Shrunk", "animator": {"state": "shrunk"}, "image": {"sprite": "ui/levelup"}},
        {"name": "Popped", "animator": {"state": "pop"}, "image": {"sprite": "ui/xp"}},
        {"name": "Left", "image": {"sprite": "ui/background"}},
        {"name": "Right", "image": {"sprite": "ui/background"}},
        {"name": "Sparks", "particles": {"sprite": "ui/particle_star"}},
        {"name": "Panel", "active": false, "image": {"sprite": "ui/levelup_panel"},
         "children": [{"name": "Inside", "image": {"sprite": "ui/trophy"}}]},
        {"name": "Plain", "children": [{"name": "Icon", "image": {"sprite": "ui/gift"}}]}],
        "templates": [{"name": "Card", "image": {"sprite": "ui/pill"}}]})");
    ContentDir content(dir.path());
    const SceneLayout layout =
        SceneLayout::load(dir.path(), "content/scenes/x.json", &content.animations());
    // The order is that of the objects in the file, with a shared sprite at its first use.
    EXPECT_EQ(layout.sprites_shown(),
              (std::vector<std::string>{"ui/xp", "ui/background", "ui/particle_star", "ui/gift"}));
}

// The first copy starts at the stack's top; each slot further down is one copy's height and the
// gap lower.
TEST(Layout, AStackPutsCopiesOneUnderTheOther) {
    const Json node = Json::parse(R"({"name": "List", "stack": {"top": -6, "gap": 10}})");
    Runtime runtime;
    Scene scene(runtime, -1, "test");
    SceneObject& list = scene.root().add_child("");
    build_object(list, JsonField(node, "test.json", ""));
    // The build function sets the height of 124 that the stack spaces its copies by.
    const Template card{"Card", {}, [](SceneObject& o) {
                            o.name = "Card";
                            o.rect.size = {100, 124};
                        }};
    EXPECT_EQ(list.add_stacked(card, "First", 0).rect.position.y, -6.0f);
    // The slot number alone decides the place: slot 1 was not filled, yet slot 2 lies two steps
    // down. A step is 124 + 10 = 134, so y is -6 - 268 = -274.
    EXPECT_EQ(list.add_stacked(card, "Third", 2).rect.position.y, -6.0f - 2 * 134.0f);
    // The template's own function sets the name to "Card", so the given name has to be applied
    // after it has run.
    EXPECT_EQ(list.find("Third")->name, "Third") << "the copy takes the name it is given";
}

TEST(Wiring, AMissingPartNamesTheObjectWhatIsMissingAndWhoNeededIt) {
    struct Ticker final : Component {};
    Runtime runtime;
    Scene scene(runtime, -1, "test");
    scene.root().add_child("Plain");
    const Wiring w(scene, "the shop");
    // Gives "no error" when nothing is thrown, so a lookup that wrongly succeeds is plain to see
    // in the failed check.
    const auto error = [&](auto find) {
        try {
            find();
        } catch (const ContentError& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    // Plain exists but has no stack. The scene's name, "test", ends up in the path that starts the
    // message, and the text given to Wiring ends it.
    EXPECT_EQ(error([&] { w.list("Plain"); }),
              "content/scenes/test: Plain: a stack for its copies needed by the shop");
    // Only the two ends are checked, because the printed name of a type declared inside a function
    // may carry more than "Ticker".
    const std::string no_ticker = error([&] { w.component<Ticker>("Plain"); });
    EXPECT_TRUE(no_ticker.starts_with("content/scenes/test: Plain: a ")) << no_ticker;
    EXPECT_TRUE(no_ticker.ends_with("Ticker component, needed by the shop")) << no_ticker;
    // An object that is not there gets its own message, so it is not confused with one that lacks
    // a part.
    EXPECT_EQ(error([&] { w.component<Ticker>("Nowhere"); }),
              "content/scenes/test: Nowhere: no such object, needed by the shop");
    // The part is added after w was made and after a failed lookup, so w has to search the scene
    // at each call and not remember an earlier result.
    scene.find("Plain")->add<Ticker>();
    EXPECT_NO_THROW(w.component<Ticker>("Plain"));
}

} // namespace
} // namespace klipso
