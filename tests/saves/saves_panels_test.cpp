// The saves panel and the "Saved" mark as a player meets them: backups listed with their level
// and coins and restored from a row, export and import answered in the player's language, and
// the mark shown after the save that follows a purchase or a level-up, not after any other.

#include "app/save_keeper.hpp"
#include "core/click.hpp"
#include "core/keys.hpp"
#include "core/paths.hpp"
#include "platform/services/clipboard.hpp"
#include "saves/saves_panels.hpp"
#include "support/test_game.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace klipso {
namespace {

// Plays the game through the same named presses a player's buttons make, lets frames run, and then
// reads the texts and visibility of the saves card, the mark and the notice. Presses and saves
// change the state first, and the frames after them bring the screen up to date, which is why
// checks follow a call to `frames`. Money, experience and language are set directly where playing
// up to them would take long. The page test swaps the file and clipboard route for two callbacks,
// so the test itself acts as the browser.
std::string saves_text(test::TestGame& g, const std::string& part) {
    return g.text(paths::below(paths::saves, "Card/" + part));
}

bool mark_shown(test::TestGame& g) {
    return g.object(paths::saved_mark).active_self();
}

bool notice_shown(test::TestGame& g) {
    return g.object(paths::saved_notice).active_self();
}

TEST(SavedMark, ShowsOnceTheSaveAfterAPurchaseOrALevelUpHasGoneOut) {
    test::TestGame g({.first_run_done = true});
    auto& click = g.component<Click>();
    click.gold = 500.0f;
    g.frames(2);
    ASSERT_TRUE(g.game().save_now());
    g.frames(2);
    EXPECT_FALSE(mark_shown(g)) << "a save with no purchase and no level-up";

    // Taps change coins and experience without buying anything, and five are too few to reach a
    // level. The save after them must stay silent.
    for (int i = 0; i < 5; ++i)
        g.press("Clicked");
    g.frames(1);
    ASSERT_TRUE(g.game().save_now());
    g.frames(1);
    EXPECT_FALSE(mark_shown(g)) << "taps alone";

    g.press("upgradeMenu_c");
    g.press("PurchasedUpgrade", "Upgrade1/Buy");
    g.frames(1);
    // The purchase alone shows nothing: it only makes the next save one worth marking, and the
    // mark waits until that save is made.
    EXPECT_FALSE(mark_shown(g)) << "shown before the save went out";
    ASSERT_TRUE(g.game().save_now());
    g.frames(1);
    EXPECT_TRUE(mark_shown(g));
    EXPECT_EQ(g.text(paths::below(paths::saved_mark, "Text")), "Saved");
    // `kShown` is in seconds and the frames run at 60 a second. The two extra frames keep the
    // check clear of rounding at the very end.
    g.frames(static_cast<int>(SavedMark::kShown * 60) + 2);
    EXPECT_FALSE(mark_shown(g)) << "the mark stays";

    // Filling the experience to its limit makes the next frame raise the level. The language is
    // switched in the same step, so this second showing also proves that the mark's text is chosen
    // anew and not kept from the first.
    click.exp = click.expMax;
    g.prefs().set_int(keys::jezyk, 1);
    g.frames(1);
    ASSERT_TRUE(g.game().save_now());
    g.frames(1);
    EXPECT_TRUE(mark_shown(g)) << "after a level-up";
    EXPECT_EQ(g.text(paths::below(paths::saved_mark, "Text")), "Zapisano");
}

TEST(SavesPanel, ListsTheBackupsAndRestoresOneFromItsRow) {
    test::TestGame g({.first_run_done = true});
    g.component<Click>().gold = 1500.0f;
    g.restart();
    // Makes the running game differ from the backup taken with 1500 coins. Without it the check
    // after restoring would pass even if nothing had been restored.
    g.component<Click>().gold = 3.0f;
    g.frames(2);
    g.press("open_settings");
    g.press("open_saves");
    g.frames(1);
    const auto backups = g.game().keeper().backups();
    ASSERT_GE(backups.size(), 1u);
    // Rows are numbered from 1 and the list from 0, so `Backup1` shows `backups[0]`. The row
    // groups thousands, writing 1500 coins as 1,500$.
    EXPECT_EQ(saves_text(g, "List/Backup1/Line"), backups[0].taken + "\nlevel 1, 1,500$");
    EXPECT_EQ(saves_text(g, "List/Backup1/RestoreButton/Caption"), "Restore");
    EXPECT_EQ(saves_text(g, "NoBackups"), "");
    // A row without a backup to show is hidden, not left there empty.
    EXPECT_FALSE(g.object(paths::below(paths::saves, "Card/List/Backup8")).active_self());

    g.press("restore_backup", "Backup1/RestoreButton");
    g.frames(2);
    EXPECT_EQ(g.component<Click>().gold, 1500.0f);
    EXPECT_TRUE(notice_shown(g)) << "the restored game starts without a word";
    // The notice and the mark are separate objects: a restore speaks through the notice and must
    // not set off the mark as well.
    EXPECT_FALSE(mark_shown(g));
    EXPECT_EQ(g.text(paths::below(paths::saved_notice, "Text")),
              "The game is restored. The one before it is kept as a backup.");
    g.frames(static_cast<int>(SavedMark::kNoticeShown * 60) + 2);
    EXPECT_FALSE(notice_shown(g)) << "the notice stays";
    // One more than before, because the game that was replaced has itself been added to the
    // backups.
    EXPECT_EQ(g.game().keeper().backups().size(), backups.size() + 1);
}

TEST(SavesPanel, ExportAndImportSayWhatHappenedInThePlayersLanguage) {
    test::TestGame g({.first_run_done = true});
    g.frames(2);
    g.press("open_settings");
    g.press("open_saves");
    g.press("export_save");
    g.frames(1);
    const std::string file = (g.data_dir() / SaveKeeper::kExportName).string();
    EXPECT_EQ(saves_text(g, "Message"), "Saved as " + file + " and copied to the clipboard.");
    EXPECT_TRUE(g.game().clipboard().text()->starts_with("KLIPSO-SAVE 1 "));

    g.prefs().set_int(keys::jezyk, 1);
    // The number after the name is the format. This text claims format 3 while exports are written
    // as 1, so it is refused by its version, and the message quotes the number.
    g.game().clipboard().set_text("KLIPSO-SAVE 3 00000000\nAAAA");
    g.press("import_save");
    g.frames(1);
    EXPECT_EQ(saves_text(g, "Message"),
              "Ten zapis pochodzi z nowszej wersji (format 3). Twoja gra się nie zmieniła.");
}

// In a browser page the export is a download and the import a file the player picks, whose
// answer comes frames later.
TEST(SavesPanel, OnAPageExportIsADownloadAndImportAFileThePlayerPicks) {
    test::TestGame g({.first_run_done = true});
    std::vector<std::pair<std::string, std::string>> offered;
    std::function<void(std::string)> chosen;
    // The first callback receives the file name and text to download. The second receives a
    // function that the page calls with the file's contents once the player has picked one;
    // keeping it in `chosen` lets the test decide when that answer comes.
    g.game().keeper().carry_by_page(
        {[&](std::string_view name, std::string_view text) { offered.emplace_back(name, text); },
         [&](std::function<void(std::string)> picked) { chosen = std::move(picked); }});
    g.frames(2);
    g.press("open_settings");
    g.press("open_saves");
    g.press("export_save");
    g.frames(1);
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0].first, SaveKeeper::kExportName);
    EXPECT_TRUE(offered[0].second.starts_with("KLIPSO-SAVE 1 "));
    EXPECT_EQ(saves_text(g, "Message"),
              "Saved as klipso-save.txt: your browser is downloading it.");

    g.press("import_save");
    g.frames(1);
    // No file has been picked yet, so the panel can only ask for one. The result replaces this
    // text after `chosen` is called.
    EXPECT_EQ(saves_text(g, "Message"), "Choose the file of a saved game.");
    ASSERT_TRUE(chosen);
    // `chosen` is emptied before the call, so the import further down has to hand over a new
    // function. A leftover one would hide an import that never asked the page.
    std::exchange(chosen, nullptr)("KLIPSO-SAVE 3 00000000\nAAAA");
    g.frames(1);
    EXPECT_EQ(saves_text(g, "Message"),
              "That save is of a newer version (format 3). Your game is unchanged.");

    // The file exported before, picked back: the game is replaced and says so.
    g.component<Click>().gold = 5.0f;
    g.press("import_save");
    std::exchange(chosen, nullptr)(offered[0].second);
    g.frames(2);
    EXPECT_TRUE(notice_shown(g));
    EXPECT_EQ(g.text(paths::below(paths::saved_notice, "Text")),
              "The game is imported. The one before it is kept as a backup.");
}

} // namespace
} // namespace klipso
