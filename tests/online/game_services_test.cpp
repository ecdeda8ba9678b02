// Sign-in at start and the leaderboards, with the scripted provider and the local one.

#include "backends/local/local_game_services.hpp"
#include "core/click.hpp"
#include "core/keys.hpp"
#include "core/paths.hpp"
#include "online/board_screen.hpp"
#include "platform/services/log.hpp"
#include "platform/services/main_queue.hpp"
#include "support/test_game.hpp"

#include <fstream>
#include <gtest/gtest.h>

namespace klipso {
namespace {

using test::TempDir;
using test::TestGame;

// Runs whole games against a scripted provider, which accepts or refuses as told, and a local one
// that keeps its scores in a file. Answers pass through the MainThreadQueue and arrive when it is
// drained, which in a game happens at the start of a frame, so the tests check, run a frame or
// drain, and check again. The later tests follow a score from report_score into the file and onto
// the board screen, and check that bad settings stop the game.
TEST(SignIn, RefusedSignInShowsTheMessageAndStillOpensTheMainScene) {
    TestGame play({.accept_sign_in = false});
    EXPECT_EQ(play.scene().number(), kMainScene);
    EXPECT_TRUE(play.game().log().contains("Unable to sign in to Test Services"));
    EXPECT_EQ(play.services().configured, 1);
    EXPECT_EQ(play.services().activated, 1);
    EXPECT_EQ(play.services().sign_ins, 1);
}

TEST(SignIn, TheStartSceneShowsTheAnswerBeforeTheMainSceneReplacesIt) {
    for (const bool accept : {true, false}) {
        test::TempDir dir;
        GameOptions o;
        o.data_dir = dir.path();
        o.content_root = test::content_root();
        o.game_services = [accept](MainThreadQueue& q) {
            return std::make_unique<ScriptedGameServices>(q, accept);
        };
        Game game(o);
        game.start();
        EXPECT_EQ(game.scene()->number(), kStartScene);
        EXPECT_EQ(game.scene()->find("SignIn/Status")->text->text, "Signing in...");
        game.begin_frame(1.0f / 60.0f); // the answer arrives at the start of the frame
        const std::string expected = accept ? "Loading..." : "Unable to sign in to Test Services";
        EXPECT_EQ(game.scene()->find("SignIn/Status")->text->text, expected);
        EXPECT_EQ(game.scene()->find("SignIn/Detail")->text->text, expected);
        // The switch to the main scene takes place here, so the sign-in texts have to be read
        // before it.
        game.end_frame();
        EXPECT_EQ(game.scene()->number(), kMainScene);
        EXPECT_EQ(game.log().contains("Logged in to Test Services"), accept);
    }
}

TEST(Leaderboards, FailedPostsAreLoggedAndChangeNothing) {
    test::TempDir dir;
    GameOptions o;
    o.data_dir = dir.path();
    o.content_root = test::content_root();
    o.game_services = [](MainThreadQueue& q) {
        // Sign-in is accepted (true) but posted scores are refused (false), so the failures
        // counted below come from the boards alone.
        return std::make_unique<ScriptedGameServices>(q, true, false);
    };
    Game game(o);
    game.start();
    while (game.scene()->number() != kMainScene)
        game.frame(1.0f / 60.0f);
    Click* click = game.scene()->find(paths::tuber)->get<Click>();
    // 100 points of experience are enough for level 2, and that level-up is what posts the scores.
    click->exp = 100;
    game.frame(1.0f / 60.0f);
    // The first frame levels up and posts; the refusals come back as queued answers and are logged
    // in this second one.
    game.frame(1.0f / 60.0f);
    EXPECT_EQ(click->lvl, 2);
    int failures = 0;
    for (const auto& line : game.log().recent())
        failures += line.text == "Unable to post new score to leaderboard";
    // One level-up posts three scores, and each refusal writes a line of its own.
    EXPECT_EQ(failures, 3);
}

// The settings file is the boards' only source: nothing falls back to a built-in name.
TEST(GameServicesSettings, AMissingOrMalformedFieldStopsTheGameNamingIt) {
    struct Case {
        const char* patch; // merged over content/settings.json; null removes a field
        const char* message;
    };
    const Case cases[] = {
        {R"({"game_services": {"leaderboard_likes": null}})",
         "content/settings.json: game_services.leaderboard_likes: is missing"},
        {R"({"game_services": {"player_name": null}})", "game_services.player_name: is missing"},
        {R"({"game_services": {"board_titles_pl": ["Poziom"]}})",
         "game_services.board_titles_pl: needs the three boards' titles"},
        {R"({"game_services": {"provider": "cloud"}})", "unknown provider \"cloud\""},
    };
    for (const auto& c : cases) {
        TempDir dir;
        std::ofstream(dir.path() / "settings.json") << c.patch;
        GameOptions o;
        o.data_dir = dir.path() / "save";
        o.content_root = test::content_root();
        o.settings_file = dir.path() / "settings.json";
        try {
            // The settings are checked in the constructor, so the error comes before start() and
            // before a scene exists.
            Game game(o);
            // Records the miss without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << c.patch << ": the game started";
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(LocalBoards, KeepBestAndHistoryPerBoardAcrossRuns) {
    TempDir dir;
    const auto file = dir.path() / "leaderboards.sqlite3";
    LocalBoardsSettings settings;
    settings.boards = {{"lvl", "Biggest level"}, {"likes", "Likes"}};
    MainThreadQueue queue;
    int answered = 0;
    {
        // The block destroys this instance before the second one opens the same file, so what is
        // read later comes from disk and not from memory.
        LocalGameServices boards(file, queue, settings);
        // 9 sits in the middle so that the best score (9) and the newest (4) differ; keeping just
        // the first or the last score would fail.
        for (std::int64_t s : {3, 9, 4})
            boards.report_score(s, "lvl", [&](bool ok) { answered += ok; });
        // The largest 64-bit value, which a double cannot hold exactly: stored as one, it would be
        // rounded to 2^63.
        boards.report_score(9223372036854775807LL, "likes", [&](bool ok) { answered += ok; });
        EXPECT_EQ(answered, 0) << "answers come later, on the game's thread";
        queue.drain();
        EXPECT_EQ(answered, 4);
    }
    LocalGameServices boards(file, queue, settings);
    // Summaries keep the order of settings.boards, so index 0 is lvl and index 1 is likes.
    const auto summaries = boards.summaries();
    ASSERT_EQ(summaries.size(), 2u);
    EXPECT_EQ(summaries[0].best, 9);
    ASSERT_EQ(summaries[0].recent.size(), 3u);
    EXPECT_EQ(summaries[0].recent[0].score, 4) << "newest first";
    EXPECT_EQ(summaries[1].best, 9223372036854775807LL);
}

TEST(LocalBoards, AnUnreadableBoardsFileIsKeptAsideAndNewBoardsStart) {
    TempDir dir;
    const auto file = dir.path() / "leaderboards.sqlite3";
    // Without SQLite's own file header this cannot be opened as a database, so the constructor has
    // to take its recovery path.
    std::ofstream(file) << "not a database, just words";
    MainThreadQueue queue;
    LocalGameServices boards(file, queue, {});
    EXPECT_FALSE(boards.recovery_note().empty());
    bool ok = false;
    boards.report_score(5, "x", [&](bool success) { ok = success; });
    queue.drain();
    EXPECT_TRUE(ok);
}

TEST(LocalBoards, TheLeaderboardButtonShowsTheBoardsInGame) {
    TestGame play({.local_boards = true});
    play.press("Clicked");
    play.component<Click>().exp = 100;
    play.frames(2); // the level-up posts; the answers land a frame later
    play.press("ShowLeaderboard");
    EXPECT_TRUE(play.object("Overlays/Leaderboards").active_self());
    EXPECT_EQ(play.text("Overlays/Leaderboards/Title"), "Leaderboards");
    EXPECT_EQ(play.text("Overlays/Leaderboards/Player"), "You");
    const std::string body = play.text("Overlays/Leaderboards/Boards");
    // Title and best score stand on neighbouring lines, so finding them as one piece proves that
    // the 2 belongs to the level board.
    EXPECT_NE(body.find("Biggest level\nBest: 2"), std::string::npos) << body;
    EXPECT_NE(body.find("Subscribers\nBest: 162"), std::string::npos) << body;
    // Taken before a single board is chosen, this is the unmarked colour; the Level tab must still
    // have it once Likes is marked.
    const Colour unchosen = play.object("Overlays/Leaderboards/LikesTab").image->tint;
    play.press("ShowLeaderboardUILikes");
    EXPECT_EQ(play.text("Overlays/Leaderboards/Title"), "Likes");
    EXPECT_NE(play.object("Overlays/Leaderboards/LikesTab").image->tint, unchosen); // marked
    EXPECT_EQ(play.object("Overlays/Leaderboards/LevelTab").image->tint, unchosen);
    play.press("close_boards");
    EXPECT_FALSE(play.object("Overlays/Leaderboards").active_self());
}

TEST(LocalBoards, APolishPlayerSeesTheBoardScreenInPolish) {
    // The language is saved before the start, so the game comes up in Polish instead of changing
    // over on the way.
    TestGame play({.local_boards = true,
                   .before_start = [](Game& game) { game.prefs().set_int(keys::jezyk, 1); }});
    play.press("Clicked");
    play.component<Click>().exp = 100;
    play.frames(2);
    play.press("ShowLeaderboard");
    EXPECT_EQ(play.text("Overlays/Leaderboards/Title"), "Tablice wyników");
    const std::string body = play.text("Overlays/Leaderboards/Boards");
    EXPECT_NE(body.find("Najwyższy poziom\nNajlepszy: 2"), std::string::npos) << body;
    EXPECT_NE(body.find("Łapki\nNajlepszy: "), std::string::npos) << body;
    EXPECT_EQ(play.text("Overlays/Leaderboards/LikesTab"), "Łapki");
    EXPECT_EQ(play.text("Overlays/Leaderboards/Close"), "Zamknij");
    EXPECT_EQ(play.text("Overlays/Leaderboards/Player"), "Ty") << "not \"You\"";
    play.press("ShowLeaderboardUIsubs");
    EXPECT_EQ(play.text("Overlays/Leaderboards/Title"), "Subskrypcje");
}

} // namespace
} // namespace klipso
