#pragma once
// The game in a window: the window back end's front end over the game, with the script driver
// when a script plays it. Built only with the window back end.

#include <string>

namespace klipso {

class Game;

// Plays `game` in a window until it is closed, or plays `script` (a file, or "-" for standard
// input) on the window. Returns the exit status: 1 when there is no display, a font is missing
// or the last save failed; 2 for a bad script line.
int run_window(Game& game, const std::string& script);

// Tells a player who started the game from a menu, with no terminal to read, why it stopped
// before its window opened (already running, a damaged content file, a disk that failed). Waits
// until the box is closed; does nothing without a display.
void show_start_error(const std::string& text);

} // namespace klipso
