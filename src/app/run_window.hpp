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

} // namespace klipso
