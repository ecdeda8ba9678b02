#pragma once
// The keeping of the player's saved game: rolling backups in <data>/backups, restoring one, and
// the save as text (klipso-save.txt in the data folder and the clipboard) to carry elsewhere and
// import. Whatever replaces the game keeps the current one as a backup first, and an import is
// checked whole before the save is touched. The command line and the settings both use it.

#include "platform/prefs/backup_shelf.hpp"
#include "platform/services/save_keeping.hpp"
#include "saves/save_rules.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace klipso {

class Clipboard;
class Log;
class Prefs;

class SaveKeeper final : public SaveKeeping {
public:
    static constexpr const char* kExportName = "klipso-save.txt";
    static constexpr std::uintmax_t kLargestImport = 16u << 20;

    // Where the data folder is out of the player's reach (a browser page), the export is offered
    // as a download and the import is a file the player picks; `chosen` gets its bytes later.
    struct PageFiles {
        std::function<void(std::string_view name, std::string_view text)> offer;
        std::function<void(std::function<void(std::string bytes)> chosen)> pick;
    };

    struct Parts {
        Prefs& prefs;
        std::filesystem::path save_file;
        std::filesystem::path data_dir;
        SaveRules rules;
        Log& log;
        std::function<bool()> save_now; // writes what is unsaved; false if it could not
        std::function<void()> reload;   // the scene starts again on the new game
        Clipboard* clipboard = nullptr;
    };
    explicit SaveKeeper(Parts parts);

    BackupShelf& shelf() { return shelf_; }
    void set_clipboard(Clipboard* clipboard) { parts_.clipboard = clipboard; }
    void carry_by_page(PageFiles files) { page_ = std::move(files); }
    // A backup of the game as saved now; `occasion` is said in the log beside the outcome.
    void back_up(std::string_view occasion);

    std::vector<Backup> backups() override;
    KeepingOutcome restore(std::size_t number) override;
    KeepingOutcome export_save() override;
    KeepingOutcome import_save() override;
    std::optional<KeepingOutcome> take_notice() override { return std::exchange(notice_, {}); }
    std::optional<KeepingOutcome> take_answer() override { return std::exchange(answer_, {}); }

    // `text`, when given, receives what was written.
    KeepingOutcome export_to(const std::filesystem::path& file, std::string* text = nullptr);
    KeepingOutcome import_file(const std::filesystem::path& file);
    KeepingOutcome import_text(std::string_view text, const std::string& source);

private:
    KeepingOutcome replace_game(const std::vector<PrefChange>& rows, const std::string& what,
                                const std::string& done);

    KeepingOutcome import_chosen(std::string_view bytes);

    Parts parts_;
    PageFiles page_;
    BackupShelf shelf_;
    std::optional<KeepingOutcome> notice_;
    std::optional<KeepingOutcome> answer_;
};

} // namespace klipso
