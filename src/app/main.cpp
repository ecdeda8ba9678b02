// klipso: the game in a window, or headless with a script (--headless --script FILE).

#include "app/data_folder.hpp"
#include "app/driver.hpp"
#include "app/game.hpp"
#include "app/save_keeper.hpp"
#include "core/keys.hpp"
#include "core/numbers.hpp"
#include "platform/content/content_error.hpp"
#include "platform/services/stop_request.hpp"

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <unistd.h>

#ifdef KLIPSO_HAS_WINDOW
#include "app/run_window.hpp"
#endif
#ifndef __EMSCRIPTEN__
#include "backends/linux/systemd_reminders.hpp"
#include "backends/linux/xdg_open_links.hpp"
#include "platform/content/content_dir.hpp"
#include "platform/services/log.hpp"
#include "platform/services/main_queue.hpp"
#endif

namespace fs = std::filesystem;
using namespace klipso;

namespace {

// Puts a start failure in a message box when the build has a window. Without one only the signals
// are restored, so `text` goes unused there; main has already written it to standard error by
// then.
void tell_the_player([[maybe_unused]] const std::string& text) {
    restore_stop_signals(); // nothing to save: a signal may end the wait for the box at once
#ifdef KLIPSO_HAS_WINDOW
    show_start_error(text);
#endif
}

// Installed data first, then the source tree the binary was built from; KLIPSO_DATA overrides.
fs::path find_content_root(const char* argv0) {
    // An empty KLIPSO_DATA counts as unset. A set one is returned as given, with no look for
    // content/ inside it, so it wins over every folder below.
    if (const char* env = std::getenv("KLIPSO_DATA"); env && *env) return env;
    std::error_code ec;
    // The link names the running binary even when argv[0] is a bare name found through PATH;
    // argv[0]'s folder is used only if the link can't be read.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    const fs::path base = ec ? fs::path(argv0).parent_path() : exe.parent_path();
    // A binary at /usr/bin/klipso gives /usr/bin/../share/klipso-clicker, which becomes
    // /usr/share/klipso-clicker once made canonical.
    const fs::path installed = base / ".." / "share" / "klipso-clicker";
    if (fs::is_directory(installed / "content")) return fs::weakly_canonical(installed);
    if (fs::is_directory(fs::path(KLIPSO_INSTALL_DATA_DIR) / "content"))
        return KLIPSO_INSTALL_DATA_DIR;
    return KLIPSO_SOURCE_DATA_DIR;
}

#ifndef __EMSCRIPTEN__
// The player's desktop shows the reminders, with the game's own icon from its data folder.
std::unique_ptr<Notifications> desktop_reminders(MainThreadQueue& queue, Log& log,
                                                 const ContentDir& content) {
    ReminderSettings settings;
    settings.icon = content.asset_path("icon/klipso-clicker-256.png");
    // The callback posts to the queue instead of logging directly, so the line is written when the
    // queue runs its tasks; it is moved into the task because it must outlive this call. The queue
    // and the log are held by reference and must outlive the service: Game declares both before
    // notifications_, so they are destroyed after it.
    return std::make_unique<SystemdReminders>(settings, [&queue, &log](std::string line) {
        queue.post([&log, line = std::move(line)] { log.info(line); });
    });
}
#endif

// Plays a script to its end and turns the result into the process's exit status. The driver is
// built before the game starts, and the script runs only once the main scene is up.
int run_headless(Game& game, const std::string& script) {
    ScriptDriver driver(game, std::cout, std::cerr);
    game.start();
    if (!driver.wait_for_main_scene()) {
        std::cerr << "klipso: the start scene never handed over to the main scene\n";
        return 1;
    }
    const int status = driver.run_file(script, std::cerr);
    // A failed save turns a script's 0 into 1 but never hides the script's own failure: status 3
    // stays 3 whether or not the save worked.
    if (!game.quit()) return status ? status : 1;
    return status;
}

// What the four save options asked for. They exclude each other on the command line, so at most
// one is set after parsing. A `restore_backup` of 0 means none was asked for, which is why the
// option refuses 0 and backups count from 1.
struct SaveCommand {
    bool list_backups = false;
    std::size_t restore_backup = 0;
    std::string export_save;
    std::string import_save;
    bool given() const {
        return list_backups || restore_backup || !export_save.empty() || !import_save.empty();
    }
};

// Returns the first row with this key, or null if there is none. The pointer leads into `rows`, so
// it is good only while that vector lives unchanged.
const PrefValue* value_of(const std::vector<PrefChange>& rows, std::string_view key) {
    for (const auto& row : rows)
        if (row.key == key) return &row.value;
    return nullptr;
}

int list_backups(SaveKeeper& keeper) {
    const auto shelf = keeper.backups();
    if (shelf.empty())
        std::cout << "No backups yet in " << keeper.shelf().folder().string() << "\n";
    for (std::size_t i = 0; i < shelf.size(); ++i) {
        // A backup may lack a key or hold it with another type, so both the lookup and the type
        // are checked; level 1 and 0 coins are printed in place of a value that can't be read.
        const auto* lvl = value_of(shelf[i].rows, keys::lvl);
        const auto* gold = value_of(shelf[i].rows, keys::gold);
        const auto* level = lvl ? std::get_if<std::int32_t>(lvl) : nullptr;
        const auto* coins = gold ? std::get_if<float>(gold) : nullptr;
        std::cout << i + 1 << "  " << shelf[i].taken << "  level " << (level ? *level : 1)
                  << "  coins " << whole_number(coins ? *coins : 0.0f) << "  "
                  << shelf[i].file.string() << "\n";
    }
    return 0;
}

// The save commands work on the saved game without playing: nothing runs but the keeping.
int run_save_command(Game& game, const SaveCommand& command) {
    SaveKeeper& keeper = game.keeper();
    if (command.list_backups) return list_backups(keeper);
    KeepingOutcome outcome;
    // Since `given()` was true and listing is already dealt with, exactly one of the three
    // remaining commands is set, and the last branch can only be an import.
    if (command.restore_backup)
        outcome = keeper.restore(command.restore_backup);
    else if (!command.export_save.empty())
        outcome = keeper.export_to(command.export_save);
    else
        outcome = keeper.import_file(command.import_save);
    (outcome.ok ? std::cout : std::cerr)
        << (outcome.ok ? "" : "klipso: ") << outcome.message << "\n";
    return outcome.ok ? 0 : 1;
}

} // namespace

// Parses the command line, fills the game's options, then runs one mode: a save command, a
// headless script or the window. Save commands come first and return before the game is started.
// Status 2 is a headless run without a script; failures to load or save give 1.
int main(int argc, char** argv) {
    CLI::App cli{"Klipso Clicker: tap your Tuber, grow your channel."};
    cli.set_version_flag("--version", std::string("klipso ") + KLIPSO_VERSION);
    bool headless = false;
    std::string script;
    std::string data_dir;
    std::string settings;
    // Optional, to tell "not given" (the settings choose the server) from "given but empty" (local
    // boards).
    std::optional<std::string> scores_url;
    std::uint64_t seed = 0;
    bool verbose = false;
    cli.add_flag("--headless", headless, "Run without a window (needs --script)");
    cli.add_option("--script", script, "Play a script of driver commands; - reads standard input");
    cli.add_option("--data-dir", data_dir,
                   "Folder of the saved game (default: $XDG_DATA_HOME/klipso-clicker)");
    cli.add_option("--settings", settings, "A settings file merged over the built-in settings");
    cli.add_option("--scores-url", scores_url,
                   "The scores server of the shared boards (empty: the boards of this computer)");
    cli.add_option("--seed", seed, "Seed of the random draws (default: from the clock)");
    cli.add_flag("-v,--verbose", verbose, "Write every log line to standard error");
    SaveCommand save;
    auto* list_opt = cli.add_flag("--list-backups", save.list_backups,
                                  "List the backups of the saved game, newest first, and quit");
    auto* restore_opt =
        cli.add_option("--restore-backup", save.restore_backup,
                       "Restore backup N of --list-backups (1 is the newest); the "
                       "game before it is kept as a backup")
            ->check(CLI::Validator(
                [](const std::string& n) {
                    // CLI11 takes an empty string as acceptance. Only digits, with at least one
                    // that isn't 0, pass: "12" and "007" do, while "0", "-1", "3x" and an empty
                    // value don't.
                    return n.find_first_not_of("0123456789") == std::string::npos &&
                                   n.find_first_not_of('0') != std::string::npos
                               ? std::string()
                               : "N is a backup's number in --list-backups, 1 the newest";
                },
                "N"));
    auto* export_opt = cli.add_option("--export-save", save.export_save,
                                      "Write the saved game to FILE as text, and quit")
                           ->type_name("FILE");
    auto* import_opt = cli.add_option("--import-save", save.import_save,
                                      "Replace the saved game with the one in FILE (checked whole "
                                      "first; the game before it is kept as a backup), and quit")
                           ->type_name("FILE");
    for (auto* a : {list_opt, restore_opt, export_opt, import_opt})
        for (auto* b : {list_opt, restore_opt, export_opt, import_opt})
            if (a != b) a->excludes(b);
    cli.footer("\nScript commands (one a line; '#' starts a comment):\n" +
               ScriptDriver::help_text());
    // On a parse error, and for --help and --version, this macro returns from main itself, so the
    // code below sees only accepted options.
    CLI11_PARSE(cli, argc, argv);
    if (headless && script.empty()) {
        std::cerr << "klipso: --headless needs --script FILE (or - for standard input)\n";
        return 2;
    }

    GameOptions options;
    options.data_dir = data_dir.empty() ? default_data_folder() : fs::path(data_dir);
    options.content_root = find_content_root(argv[0]);
    if (!settings.empty()) options.settings_file = settings;
    options.scores_url = scores_url;
    options.seed = seed;
    options.log_sink = [verbose](int level, std::string_view line) {
        if (verbose || level > 0)
            std::cerr << (level > 0 ? "klipso: " : "klipso (info): ") << line << "\n";
    };
#ifndef __EMSCRIPTEN__
    // Only a game played by a person sets reminders on the desktop: a script never does.
    if (!headless && script.empty()) options.notifications = desktop_reminders;
#endif

    // A signal ends the game as quitting does, in every mode: installed before anything runs.
    install_stop_signals();
    // A script runs unattended: a message box would wait for nobody.
    const bool played_by_a_person = !headless && script.empty();
    try {
#ifdef KLIPSO_HAS_WINDOW
        // Declared outside the block so that the status outlives the game and can reach
        // end_at_once.
        int status = 0;
#endif
        {
            // The inner block destroys the game before end_at_once is reached; the saves and
            // stores must be finished by then, because the process ends there.
            Game game(options);
            if (save.given()) return run_save_command(game, save);
            if (headless) return run_headless(game, script);
#ifndef __EMSCRIPTEN__
            // A player at the window opens links in the browser; scripted runs only record them.
            if (script.empty())
                game.use_links(
                    std::make_unique<XdgOpenLinks>(game.log(), *game.runtime().main_queue));
#endif
#ifdef KLIPSO_HAS_WINDOW
            status = run_window(game, script, WindowAtQuit::LeftStanding);
            // Set only on this path, where the process ends right after the block; the earlier
            // returns free the content as usual.
            game.leave_content_to_the_process_end();
#else
            std::cerr << "klipso: this build has no window; run it with --headless --script FILE\n";
            return 1;
#endif
        }
#ifdef KLIPSO_HAS_WINDOW
        // The game is gone, its last save durable and its stores closed: the window goes with
        // the process.
        end_at_once(status);
#endif
    } catch (const StartupError& e) {
        // The stack has unwound past the game by now, so restoring the signals in tell_the_player
        // can't cut a save short.
        std::cerr << "klipso: " << e.what() << "\n";
        if (played_by_a_person) tell_the_player(e.what());
        return 1;
    } catch (const ContentError& e) {
        std::cerr << "klipso: bad content: " << e.what() << "\n";
        if (played_by_a_person) tell_the_player(std::string("Bad content: ") + e.what());
        return 1;
    }
}
