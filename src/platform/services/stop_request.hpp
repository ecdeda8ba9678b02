#pragma once
// A request to end the game from outside it: SIGTERM, SIGINT or SIGHUP. The handler only sets a
// flag; the frame loops see it at the next frame and leave as quitting does, so the last save
// goes out and the game exits 0.

namespace klipso {

// Installs the handlers. A signal that the game was started with ignored (nohup's SIGHUP, a
// shell's SIGINT for a background job) stays ignored.
void install_stop_signals();
bool stop_requested();
// Back to what the game was started with, for when nothing is left to save (a start that
// failed, its message box waiting to be closed): a signal then ends it at once.
void restore_stop_signals();

} // namespace klipso
