/*
 * Keeps the player's game as backups and as portable text, and puts another game in its place on
 * request. Restoring and importing both end in replace_game, which saves, shelves the current
 * game, swaps the prefs and then reloads. An import is parsed and checked before that point, so
 * refused text does not get as far as the prefs. Results go back as a KeepingOutcome; those that
 * must outlast a scene restart, or that come only after a file is picked, wait in notice_ or
 * answer_ until taken.
 */
#include "app/save_keeper.hpp"

#include "platform/prefs/save_text.hpp"
#include "platform/prefs/sqlite_store.hpp"
#include "platform/services/clipboard.hpp"
#include "platform/services/log.hpp"

#include <cerrno>
#include <cstring>
#include <fmt/format.h>
#include <fstream>
#include <sstream>

namespace klipso {
namespace fs = std::filesystem;

namespace {

KeepingOutcome failed(std::string message) {
    return {false, "failed", "", "", std::move(message)};
}

KeepingOutcome too_large(const std::string& source, std::uintmax_t size) {
    return {false, "refused", "damaged", "",
            fmt::format("{} was not imported: at {} bytes it is far larger than any saved game; "
                        "the saved game is unchanged",
                        source, size)};
}

// The text goes to a new file beside the target, which then takes the target's place: a full disk
// leaves the old export whole.
void write_whole(const fs::path& file, const std::string& text) {
    // The suffix is added to the whole name, so klipso-save.txt is written as klipso-save.txt.part
    // in the same folder, where a rename can replace the target without copying.
    fs::path part = file;
    part += ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out << text;
        // Flushing here brings out a write error that would otherwise stay hidden in the buffer
        // until the stream closes. The inner block then closes the file before it is renamed.
        out.flush();
        if (!out) {
            std::error_code ignored;
            fs::remove(part, ignored);
            throw StoreError(
                fmt::format("cannot write {}: {}", part.string(), std::strerror(errno)));
        }
    }
    std::error_code ec;
    fs::rename(part, file, ec);
    if (ec) {
        fs::remove(part, ec);
        throw StoreError(fmt::format("cannot write {}: {}", file.string(), ec.message()));
    }
}

} // namespace

// The shelf's folder is read from parts_, not from the parameter, which has been moved from by
// then. This relies on parts_ being declared before shelf_ in the class.
SaveKeeper::SaveKeeper(Parts parts)
    : parts_(std::move(parts)), shelf_(parts_.data_dir / "backups") {}

// A StoreError ends here in the log, so a failed backup does not stop whatever the caller was
// doing. The save is written first because the shelf copies the file, not the prefs in memory.
void SaveKeeper::back_up(std::string_view occasion) {
    try {
        if (!parts_.save_now()) return;
        std::string why_not;
        if (const auto kept = shelf_.take(parts_.save_file, &why_not))
            parts_.log.info(fmt::format("Backup ({}): {}", occasion, kept->string()));
        else
            parts_.log.info(fmt::format("No backup ({}): {}", occasion, why_not));
    } catch (const StoreError& e) {
        parts_.log.error(
            fmt::format("The game could not be backed up ({}): {}", occasion, e.what()));
    }
}

std::vector<Backup> SaveKeeper::backups() {
    return shelf_.list();
}

// The order matters: unsaved changes are written first, so that the backup holds the game as it is
// now, and only then are the prefs replaced. If the first save fails, nothing is replaced.
KeepingOutcome SaveKeeper::replace_game(const std::vector<PrefChange>& rows,
                                        const std::string& what, const std::string& done) {
    try {
        if (!parts_.save_now())
            return failed("the current game could not be saved, so it was left as it is");
        std::string why_not;
        const auto kept = shelf_.take(parts_.save_file, &why_not);
        parts_.prefs.replace_all(rows);
        std::string message = done;
        if (kept)
            message += fmt::format("; the game before it was kept as backup {}",
                                   kept->filename().string());
        parts_.log.info(message);
        KeepingOutcome outcome{true, what, "", kept ? kept->filename().string() : "", message};
        // Stored before the reload, so that the scene that starts again can already find it with
        // take_notice.
        notice_ = outcome;
        if (parts_.reload) parts_.reload();
        return outcome;
    } catch (const StoreError& e) {
        return failed(fmt::format("nothing was changed: {}", e.what()));
    }
}

KeepingOutcome SaveKeeper::restore(std::size_t number) {
    // This list is a local copy that holds the rows, so the backup that replace_game is about to
    // take cannot shift or drop the chosen one.
    const std::vector<Backup> shelf = shelf_.list();
    // Numbers count from 1, the newest: with three backups, 1 to 3 are taken as indexes 0 to 2.
    // Refusing 0 here also keeps number - 1 from wrapping round.
    if (number < 1 || number > shelf.size())
        return failed(shelf.empty()
                          ? "there is no backup to restore"
                          : fmt::format("there is no backup {} (there are {}: 1 is the newest)",
                                        number, shelf.size()));
    const Backup& chosen = shelf[number - 1];
    return replace_game(chosen.rows, "restored",
                        fmt::format("The game of {} was restored from backup {}", chosen.taken,
                                    chosen.file.filename().string()));
}

// The text is built from the prefs in memory, not from the save file. The caller's copy is filled
// before the file is written, so it is set even when the write fails.
KeepingOutcome SaveKeeper::export_to(const fs::path& file, std::string* text) {
    parts_.save_now();
    const SaveText save = write_save_text(parts_.prefs.sorted());
    if (text) *text = save.text;
    try {
        write_whole(file, save.text);
    } catch (const StoreError& e) {
        return failed(e.what());
    }
    std::string message = fmt::format("The game was exported to {}", file.string());
    for (const auto& note : save.notes)
        message += "; " + note;
    parts_.log.info(message);
    return {true, "exported", "", file.string(), message};
}

KeepingOutcome SaveKeeper::export_save() {
    std::string text;
    KeepingOutcome outcome = export_to(parts_.data_dir / kExportName, &text);
    // A page's download takes the place of the clipboard. A clipboard that refuses the text only
    // adds to the message: the file is already written, so the export still counts as done.
    if (outcome.ok && page_.offer) {
        page_.offer(kExportName, text);
        outcome.what = "offered";
        outcome.subject = kExportName;
        outcome.message += "; offered as a download";
    } else if (outcome.ok && parts_.clipboard && !parts_.clipboard->set_text(text))
        outcome.message += "; the clipboard would not take it";
    return outcome;
}

KeepingOutcome SaveKeeper::import_text(std::string_view text, const std::string& source) {
    std::vector<PrefChange> rows;
    // Both the parsing and the rules run on rows held apart from the prefs, so a refusal at either
    // step needs nothing undone.
    try {
        rows = read_save_text(text);
        parts_.rules.check(rows);
    } catch (const SaveTextError& e) {
        std::string message =
            fmt::format("{} was not imported: {}; the saved game is unchanged", source, e.what());
        parts_.log.info(message);
        return {false, "refused", e.problem, e.subject, message};
    }
    return replace_game(rows, "imported", fmt::format("The game in {} was imported", source));
}

KeepingOutcome SaveKeeper::import_file(const fs::path& file) {
    std::error_code ec;
    // The size is asked before the file is opened, so an oversized one is not read into memory.
    // The limit is 16 << 20, or 16777216 bytes; a file of just that size still passes.
    const auto size = fs::file_size(file, ec);
    if (ec) return failed(fmt::format("cannot read {}: {}", file.string(), ec.message()));
    if (size > kLargestImport) return too_large(file.string(), size);
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in && !in.eof())
        return failed(fmt::format("cannot read {}: {}", file.string(), std::strerror(errno)));
    return import_text(text.str(), file.string());
}

KeepingOutcome SaveKeeper::import_chosen(std::string_view bytes) {
    const std::string source = "The chosen file";
    if (bytes.size() > kLargestImport) return too_large(source, bytes.size());
    return import_text(bytes, source);
}

KeepingOutcome SaveKeeper::import_save() {
    if (page_.pick) {
        // A successful import starts the scene again and says so itself; a refusal waits for the
        // saves panel.
        page_.pick([this](std::string bytes) {
            // The callback holds this keeper by pointer and may run long after import_save has
            // returned, so the keeper must still exist then.
            if (KeepingOutcome outcome = import_chosen(bytes); !outcome.ok)
                answer_ = std::move(outcome);
        });
        // Not ok only because nothing has been imported yet; "choosing" tells this apart from a
        // refusal.
        return {false, "choosing", "", "", "The player is choosing a file to import"};
    }
    // The clipboard comes before the exported file, but only if its text contains the save marker
    // and is within the size limit. Once it is picked, its result is final: a damaged save there
    // is refused without trying the file.
    if (parts_.clipboard)
        if (const auto text = parts_.clipboard->text();
            text && text->find(kSaveTextMagic) != std::string::npos &&
            text->size() <= kLargestImport)
            return import_text(*text, "The clipboard's text");
    const fs::path file = parts_.data_dir / kExportName;
    if (!fs::exists(file))
        return {false, "refused", "nothing", file.string(),
                fmt::format("there is no saved game to import: the clipboard holds none and there "
                            "is no {}",
                            file.string())};
    return import_file(file);
}

} // namespace klipso
