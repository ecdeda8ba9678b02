/*
 * Reads the texts and the number of shop Tubers at construction, then puts the statistics and
 * saves components into the main scene. install_main adds each component to a scene object, hands
 * it the elements it writes to, and binds the buttons that drive it. The components keep pointers
 * to this module's texts_ and the button handlers refer to the components, so the module must
 * outlive the components that use its texts.
 */
#include "saves/saves_module.hpp"

#include "core/click.hpp"
#include "core/paths.hpp"
#include "platform/scene/wiring.hpp"
#include "saves/saves_panels.hpp"
#include "saves/statistics.hpp"
#include "tubers/tuber_table.hpp"
#include "ui/panel_switch.hpp"

#include <string>

namespace klipso {

// Only the count is kept from the Tuber table; the table itself is a temporary that goes once its
// size is taken.
SavesModule::SavesModule(const ContentDir& content)
    : texts_(SavesTexts::read(JsonField(content.read("saves.json"), "content/saves.json", ""))),
      shop_tubers_(static_cast<std::int32_t>(
          TuberTable::read(JsonField(content.read("tubers.json"), "content/tubers.json", ""))
              .tubers.size())) {}

namespace {
// The row name is the part before "Row" in the path: "Taps" leads to "Card/TapsRow/Value" below
// the statistics panel.
TextElement* value_of(const Wiring& w, std::string_view row) {
    return w.text(paths::below(paths::statistics, "Card/" + std::string(row) + "Row/Value"));
}
} // namespace

void SavesModule::install_main(Scene& scene) {
    const Wiring w(scene, "the saved game's panels");
    Click& click = w.component<Click>(paths::tuber);

    // On the overlays, which are always active and come after the Tuber's picture: counting
    // goes on whatever is on screen, and starts from the player's state as Click loaded it.
    SceneObject& overlays = w.object(paths::overlays);
    auto& stats = overlays.add<Statistics>();
    stats.click = &click;
    // The handler refers to the component itself, so the component has to stay in place for as
    // long as the Tuber can be pressed.
    w.bind(paths::tuber, "count_tap", [&stats] { stats.tapped(); });

    auto& panel = w.object(paths::statistics).add<StatisticsPanel>();
    panel.texts = &texts_;
    panel.shop_tubers = shop_tubers_;
    panel.time_played = value_of(w, "TimePlayed");
    panel.taps = value_of(w, "Taps");
    panel.coins_earned = value_of(w, "CoinsEarned");
    panel.coins_spent = value_of(w, "CoinsSpent");
    panel.crates_opened = value_of(w, "CratesOpened");
    panel.items_found = value_of(w, "ItemsFound");
    panel.tubers_owned = value_of(w, "TubersOwned");
    panel.best_level = value_of(w, "BestLevel");
    panel.first_played = value_of(w, "FirstPlayed");
    // A pointer the two handlers below can copy, as they run long after this function's locals are
    // gone.
    SceneObject* stats_screen = &w.object(paths::statistics);
    w.bind(paths::statistics_button, "open_statistics",
           [stats_screen] { show_screen(stats_screen, true); });
    w.bind(paths::below(paths::statistics, "Card/BackButton"), "close_statistics",
           [stats_screen] { show_screen(stats_screen, false); });

    auto& saves = w.object(paths::saves).add<SavesPanel>();
    saves.texts = &texts_;
    saves.panel = &w.object(paths::saves);
    // Objects in the layout are numbered from 1 and rows from 0, so row 0 is "Backup1". The layout
    // needs an object for each of the kRows rows.
    for (std::size_t i = 0; i < SavesPanel::kRows; ++i) {
        const std::string row =
            paths::below(paths::saves, "Card/List/Backup" + std::to_string(i + 1));
        saves.rows[i] = {&w.object(row), w.text(paths::below(row, "Line")),
                         w.text(paths::below(row, "RestoreButton/Caption"))};
        // The index is captured by value because the loop variable no longer exists when the
        // button is pressed.
        w.bind(paths::below(row, "RestoreButton"), "restore_backup",
               [&saves, i] { saves.restore(i); });
    }
    saves.none = w.text(paths::below(paths::saves, "Card/NoBackups"));
    saves.message = w.text(paths::below(paths::saves, "Card/Message"));
    w.bind(paths::saves_button, "open_saves", [&saves] { saves.open(); });
    w.bind(paths::below(paths::saves, "Card/BackButton"), "close_saves",
           [&saves] { saves.close(); });
    w.bind(paths::below(paths::saves, "Card/ExportButton"), "export_save",
           [&saves] { saves.export_save(); });
    w.bind(paths::below(paths::saves, "Card/ImportButton"), "import_save",
           [&saves] { saves.import_save(); });

    // SavedMark shows and hides the mark and the notice card, so it sits on the overlays and not
    // on either of them, and its countdowns do not depend on what it hides.
    auto& mark = overlays.add<SavedMark>();
    mark.texts = &texts_;
    mark.click = &click;
    mark.mark = &w.object(paths::saved_mark);
    mark.text = w.text(paths::below(paths::saved_mark, "Text"));
    mark.notice_card = &w.object(paths::saved_notice);
    mark.notice_text = w.text(paths::below(paths::saved_notice, "Text"));
}

} // namespace klipso
