#pragma once
// The game in a window: the window back end's front end over the game, with the script driver
// when a script plays it. Built only with the window back end.

#include <string>

namespace klipso {

class Game;

// What becomes of the window once the game has quit and saved.
enum class WindowAtQuit {
    Closed,      // freed piece by piece
    LeftStanding // the scene goes, the rest is left for the end of the process (end_at_once)
};

// Plays `game` in a window until it is closed, or plays `script` (a file, or "-" for standard
// input) on the window. Returns the exit status: 1 when there is no display, a font is missing
// or the last save failed; 2 for a bad script line.
int run_window(Game& game, const std::string& script, WindowAtQuit at_quit = WindowAtQuit::Closed);

// Ends the process with `status` without freeing anything, once the game is gone (saved and its
// stores closed): what a window left standing holds goes with the process. Output is flushed
// first; a build that checks for leaks still does.
[[noreturn]] void end_at_once(int status);

// Tells a player who started the game from a menu, with no terminal to read, why it stopped
// before its window opened (already running, a damaged content file, a disk that failed). Waits
// until the box is closed; does nothing without a display.
void show_start_error(const std::string& text);

} // namespace klipso
