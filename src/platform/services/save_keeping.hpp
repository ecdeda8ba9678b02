#pragma once
// What the settings reach of the saved game's keeping: its backups, a restore, and the save as
// text to carry out of the game and back in. Each answer says what happened in a few words the
// interface turns into the player's language.

#include "platform/prefs/backup_shelf.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace klipso {

struct KeepingOutcome {
    bool ok = false;
    // What happened: restored, exported, offered (as a download), choosing (a file, the answer
    // comes later), imported, refused, failed.
    std::string what;
    // The problem of a refused import (see SaveTextError::problem), or empty.
    std::string problem;
    // Shown as it is in either language: a file's path, the key a refusal is about.
    std::string subject;
    // The whole story in English, for the log and the command line.
    std::string message;
};

class SaveKeeping {
public:
    virtual ~SaveKeeping() = default;
    // Newest first.
    virtual std::vector<Backup> backups() = 0;
    // Restores backup `number` (1 is the newest) after keeping the current game as a backup.
    virtual KeepingOutcome restore(std::size_t number) = 0;
    // Writes the save as text into the data folder and onto the clipboard.
    virtual KeepingOutcome export_save() = 0;
    // Takes the save text from the clipboard, or else from the exported file in the data folder.
    virtual KeepingOutcome import_save() = 0;
    // What replaced the game before the scene started again (a restore, an import), once.
    virtual std::optional<KeepingOutcome> take_notice() = 0;
    // An import's refusal that came after `import_save` answered "choosing", once.
    virtual std::optional<KeepingOutcome> take_answer() = 0;
};

} // namespace klipso
