// The link buttons hand their addresses to the platform's links (which check them), and the
// privacy policy opens from the data folder, copied there from the shipped one when needed.

#include "backends/headless/recording_links.hpp"
#include "online/outside_links.hpp"
#include "platform/prefs/prefs.hpp"
#include "platform/prefs/sqlite_store.hpp"
#include "platform/scene/director.hpp"
#include "platform/services/log.hpp"
#include "platform/services/main_queue.hpp"
#include "support/test_game.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace klipso {
namespace {
namespace fs = std::filesystem;

// Tests the link buttons, the privacy policy, the scene switch and the reset without a whole game.
// Engine joins the real Prefs, Log and Director to links that are only recorded, and builds one
// small scene whose components the tests call directly. A scene change asked for by a component is
// carried out in the next director.step, and builds tells how often the scene was built. Two
// temporary folders stand for the player's data and the shipped assets.
struct Engine {
    test::TempDir data;
    test::TempDir assets;
    Runtime runtime;
    Prefs prefs;
    Log log;
    MainThreadQueue queue;
    AnimationLibrary animations;
    // Declared after log because members are built in order and destroyed in reverse, so the log
    // outlives the links that point to it.
    RecordingLinks links{&log};
    Director director{runtime};
    // These five point into the current scene and are set again at each build; a copy taken before
    // a reload would still point to the old scene's objects.
    url* urls = nullptr;
    urlklipso* klipso = nullptr;
    privacy_policy* policy = nullptr;
    swicthscene* switcher = nullptr;
    restart* reset = nullptr;
    int builds = 0;

    Engine() {
        runtime.prefs = &prefs;
        runtime.log = &log;
        runtime.main_queue = &queue;
        runtime.animations = &animations;
        runtime.links = &links;
        runtime.data_dir = data.path();
        // Runs for each load of scene 1, not just the first. It captures this, so an Engine must
        // stay where it was built.
        director.add_scene(1, "main", [this](Scene& s) {
            ++builds;
            SceneObject& o = s.root().add_child("Links");
            urls = &o.add<url>();
            urls->fb_address = "https://klipso.example/fb";
            urls->license_address = "https://creativecommons.org/licenses/by-sa/3.0/deed.pl";
            urls->recommend_address = "https://klipso.example/privacy.html";
            klipso = &o.add<urlklipso>();
            klipso->ytber = "javascript:alert(1)";
            policy = &o.add<privacy_policy>();
            policy->shipped = assets.path() / "privacy_policy.html";
            switcher = &o.add<swicthscene>();
            reset = &o.add<restart>();
            reset->confirmation = &s.root().add_child("ResetConfirm");
            reset->confirmation->set_active(false);
            reset->failure = &reset->confirmation->add_child("Failed");
            reset->failure->set_active(false);
        });
        director.start(1);
    }
};

void write(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

std::string read(const fs::path& file) {
    // A missing file reads as empty text, not as an error.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(LinkButtons, EachButtonOpensItsAddressAndABadOneIsOnlySaid) {
    Engine e;
    e.urls->fb();
    e.urls->license();
    e.urls->recommend();
    e.klipso->klik();
    EXPECT_EQ(e.links.opened(),
              (std::vector<std::string>{"https://klipso.example/fb",
                                        "https://creativecommons.org/licenses/by-sa/3.0/deed.pl",
                                        "https://klipso.example/privacy.html"}));
    // Four presses, three opened: the one line written is for klik's javascript: address.
    EXPECT_EQ(e.log.written(), 1u);
}

TEST(PrivacyPolicy, TheShippedDocumentIsCopiedIntoTheDataFolderAndOpenedFromThere) {
    Engine e;
    write(e.assets.path() / "privacy_policy.html", "<p>v1</p>");
    const fs::path target = e.data.path() / "privacy_policy.html";
    e.policy->policy();
    ASSERT_EQ(e.links.opened(), std::vector<std::string>{target.string()});
    EXPECT_EQ(read(target), "<p>v1</p>");

    write(e.assets.path() / "privacy_policy.html", "<p>v2</p>"); // a new version of the game
    e.policy->policy();
    EXPECT_EQ(read(target), "<p>v2</p>") << "the copy follows the shipped document";

    fs::remove(target);
    const fs::path elsewhere = e.data.path() / "prefs.sqlite3";
    write(elsewhere, "saved game");
    fs::create_symlink(elsewhere, target); // planted in its place
    // Writing through the link would put the policy's text into the saved game.
    e.policy->policy();
    EXPECT_FALSE(fs::is_symlink(target)) << "replaced, not followed";
    EXPECT_EQ(read(elsewhere), "saved game");
    EXPECT_EQ(read(target), "<p>v2</p>");
    EXPECT_EQ(e.links.opened().size(), 3u);
}

TEST(PrivacyPolicy, WithoutTheShippedDocumentAnEarlierCopyStillOpensAndNoneIsSaid) {
    Engine e;
    e.policy->policy();
    EXPECT_TRUE(e.links.opened().empty());
    // With nothing to copy and no earlier copy, the press ends in a log line; the next press finds
    // a copy in the data folder and opens it.
    EXPECT_EQ(e.log.written(), 1u);
    write(e.data.path() / "privacy_policy.html", "<p>kept</p>");
    e.policy->policy();
    EXPECT_EQ(e.links.opened().size(), 1u);
}

TEST(SceneSwitch, PressedOnTheMainSceneItLoadsTheMainSceneAgain) {
    Engine e;
    e.switcher->sceneloader();
    // The press only asks for the load; this step carries it out, the second build after the one
    // in Engine's constructor.
    e.director.step(1.0f / 60.0f);
    EXPECT_EQ(e.builds, 2);
    EXPECT_EQ(e.director.current()->number(), 1);
}

// A save beside which no copy can be written (a full disk, a folder gone read-only).
struct NoRoomForACopy final : PrefsStore {
    int writes = 0;
    int deletions = 0;
    std::vector<PrefChange> load_all() override { return {}; }
    void write(const std::vector<PrefChange>&) override { ++writes; }
    void delete_all() override { ++deletions; }
    // Only the copy fails here. delete_all would succeed, so deletions staying at 0 shows that the
    // reset makes its copy first and stops when it can't.
    fs::path keep_copy(std::string_view) override { throw StoreError("database or disk is full"); }
};

TEST(FullReset, WhenNoCopyOfTheGameCanBeKeptNothingIsResetAndTheDialogSaysSo) {
    Engine e;
    NoRoomForACopy store;
    e.prefs.attach(store);
    e.prefs.set_float("gold", 1234.0f);
    e.reset->odnowa();
    ASSERT_TRUE(e.reset->confirmation->active_self());
    EXPECT_FALSE(e.reset->failure->active_self());
    e.reset->confirm_reset();
    // A reset that had gone through would build the scene again in this step and raise builds to
    // 2.
    e.director.step(1.0f / 60.0f);
    EXPECT_EQ(store.deletions, 0);
    EXPECT_EQ(e.prefs.get_float("gold"), 1234.0f);
    EXPECT_EQ(e.builds, 1) << "the scene was not started over";
    EXPECT_TRUE(e.reset->confirmation->active_self()) << "the player can still cancel";
    EXPECT_TRUE(e.reset->failure->active_self());
    EXPECT_EQ(e.log.written(), 1u);
    e.reset->odnowa(); // asked again: the old message goes until the next try fails
    EXPECT_FALSE(e.reset->failure->active_self());
}

} // namespace
} // namespace klipso
