// Keeping the player's game: backups at start and every ten minutes of play, restoring one into
// the running game, and imports that are checked whole before the save is touched.

#include "app/save_keeper.hpp"
#include "backends/headless/recording_clipboard.hpp"
#include "core/click.hpp"
#include "core/keys.hpp"
#include "platform/prefs/save_text.hpp"
#include "support/save_texts.hpp"
#include "support/test_game.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace klipso {
namespace {

namespace fs = std::filesystem;

// Drives a whole test game and checks how its keeper backs up, restores, exports and imports the
// save. Coins are set on the running Click component and looked for again in the component, the
// stored prefs or the rows of a backup. The two helpers turn the save's database files into one
// string, so a refused import can be compared byte by byte. Components are fetched again after a
// restart or a restore, because the scene starts anew.
std::string bytes_of(const fs::path& file) {
    // The marker keeps a missing file apart from an empty one, so a log file that appears or
    // vanishes counts as a change too.
    if (!fs::exists(file)) return "(absent)";
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// SQLite's write-ahead log belongs to the save: committed changes can sit there before they reach
// the main file, so comparing the main file alone could miss a write.
std::string save_bytes(const fs::path& dir) {
    return bytes_of(dir / "prefs.sqlite3") + "|" + bytes_of(dir / "prefs.sqlite3-wal");
}

TEST(SaveKeeping, ABackupIsTakenAtStartAndAfterTenMinutesOfPlayAndRestoresIntoTheRunningGame) {
    test::TestGame game({.first_run_done = true});
    auto& click = game.component<Click>();
    click.gold = 1234.0f;
    game.restart(); // the start backs up the game saved so far
    const std::size_t at_start = game.game().keeper().backups().size();
    ASSERT_GE(at_start, 1u);

    auto& now = game.component<Click>();
    now.gold = 99.0f;
    // At 60 frames a second this stops half a second short of the interval, and the 60 frames
    // below end half a second past it, so exactly one backup falls between the two counts.
    game.frames(static_cast<int>(Game::kBackupEvery * 60) - 30);
    EXPECT_EQ(game.game().keeper().backups().size(), at_start) << "backed up before ten minutes";
    game.frames(60);
    ASSERT_EQ(game.game().keeper().backups().size(), at_start + 1);

    game.component<Click>().gold = 5.0f;
    // Backups are numbered from 1, newest first: 1 is the one just taken at ten minutes, 2 the one
    // from the start with 1234 coins.
    const KeepingOutcome outcome = game.game().keeper().restore(2); // the one from the start
    ASSERT_TRUE(outcome.ok) << outcome.message;
    EXPECT_EQ(outcome.what, "restored");
    game.frames(2);
    EXPECT_EQ(game.component<Click>().gold, 1234.0f)
        << "the scene did not start on the restored game";
    EXPECT_EQ(game.prefs().get_float(keys::gold), 1234.0f);
    // The game it replaced is the newest backup now.
    const auto after = game.game().keeper().backups();
    // Two more than at the start: one from the timer, one made by the restore itself.
    ASSERT_EQ(after.size(), at_start + 2);
    const auto gold = std::find_if(after[0].rows.begin(), after[0].rows.end(),
                                   [](const PrefChange& r) { return r.key == keys::gold; });
    ASSERT_NE(gold, after[0].rows.end());
    // The 5 was set on the component and no frame ran before the restore, so this backup must hold
    // the running game rather than the last state written by play.
    EXPECT_EQ(std::get<float>(gold->value), 5.0f);
    EXPECT_FALSE(game.game().keeper().restore(9).ok);
}

TEST(SaveKeeping, EachRefusedImportLeavesTheSaveByteIdentical) {
    test::TestGame game({.first_run_done = true});
    game.frames(3);
    // Builds the text with the save writer itself, so these cases are well formed outside and can
    // be refused only for the key and value inside.
    auto with = [](const std::string& key, PrefValue value) {
        return write_save_text({{key, std::move(value)}}).text;
    };
    std::string changed = with("gold", PrefValue(10.0f));
    // Flips the lowest bit of the third character after the first line break, leaving the first
    // line as it was written.
    changed[changed.find('\n') + 3] ^= 1;
    struct Case {
        const char* name;
        std::string text;
        const char* problem;
    };
    // The cases move from the outside of the text inwards: header, checksum, value type, then
    // value. Type and range are not enough: 45 under the key 44, or 8 under postac(7), has the
    // right type but belongs to another number.
    const Case cases[] = {
        {"wrong version", "KLIPSO-SAVE 9 00000000\nAAAA\n", "format"},
        {"bad checksum", changed, "damaged"},
        {"not a save", "hello", "not_a_save"},
        {"unknown type", test::save_text_with(R"({"key":"gold","type":"double","value":1})"),
         "type"},
        {"NaN", test::save_text_with(R"({"key":"gold","type":"float","value":null})"), "value"},
        {"negative coins", with("gold", PrefValue(-1.0f)), "value"},
        {"level 0", with("lvl", PrefValue(std::int32_t{0})), "value"},
        {"a language of 7", with(std::string(keys::jezyk), PrefValue(std::int32_t{7})), "value"},
        {"coins as a whole number", with("gold", PrefValue(std::int32_t{10})), "type"},
        {"an item's found flag of another item", with("44", PrefValue(45.0f)), "value"},
        {"a Tuber owned under another number", with(keys::postac(7), PrefValue(std::int32_t{8})),
         "value"},
        {"no copies needed", with("maxilosc1", PrefValue(std::int32_t{0})), "value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Writing the game out first settles the files, so a difference after the import does not
        // come from changes still waiting to be saved.
        ASSERT_TRUE(game.game().save_now());
        const std::string before = save_bytes(game.data_dir());
        const auto backups = game.game().keeper().backups().size();
        const KeepingOutcome outcome = game.game().keeper().import_text(c.text, "the test's text");
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.what, "refused");
        EXPECT_EQ(outcome.problem, c.problem) << outcome.message;
        EXPECT_NE(outcome.message.find("unchanged"), std::string::npos) << outcome.message;
        EXPECT_EQ(save_bytes(game.data_dir()), before);
        // An equal count shows that the refusal comes before the backup an accepted change would
        // make.
        EXPECT_EQ(game.game().keeper().backups().size(), backups);
    }
}

TEST(SaveKeeping, ExportThenImportIntoAFreshGameGivesTheSameSavedState) {
    std::string text;
    std::vector<std::pair<std::string, PrefValue>> exported;
    {
        test::TestGame from({.first_run_done = true});
        from.component<Click>().gold = 777.5f;
        from.frames(5);
        const KeepingOutcome outcome = from.game().keeper().export_save();
        ASSERT_TRUE(outcome.ok) << outcome.message;
        EXPECT_EQ(outcome.subject, (from.data_dir() / SaveKeeper::kExportName).string());
        text = *from.game().clipboard().text();
        // The export hands out the same text twice, on the clipboard and in the file named by the
        // outcome's subject.
        EXPECT_EQ(text, [&] {
            std::ifstream in(outcome.subject);
            std::stringstream s;
            s << in.rdbuf();
            return s.str();
        }());
        // Copied out after the export and before this game ends with the block; the second game
        // has only the text to go by.
        exported = from.prefs().sorted();
    }
    test::TestGame to;
    to.frames(2);
    to.game().clipboard().set_text(text);
    const KeepingOutcome outcome = to.game().keeper().import_save();
    ASSERT_TRUE(outcome.ok) << outcome.message;
    EXPECT_EQ(outcome.what, "imported");
    // Compared before more frames run, since play may write prefs of its own.
    EXPECT_EQ(to.prefs().sorted(), exported);
    to.frames(2);
    EXPECT_EQ(to.component<Click>().gold, 777.5f);
}

} // namespace
} // namespace klipso
