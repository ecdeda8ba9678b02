#pragma once
// Files the player carries in and out of a browser page, where the game's folders are the page's
// own: a file given to the player as a download, and a file the player picks to give the game.
// The save's export and import go through these in a page (the desktop writes and reads a path).
//
// Implements: offering a download, a file picker whose choice arrives on the game's thread.

#include <functional>
#include <string>
#include <string_view>

namespace klipso::web {

// The browser offers `bytes` as a download named `name` (the player chooses where it goes).
void offer_download(std::string_view name, std::string_view bytes, std::string_view type);

// Opens the browser's file picker (it must follow a tap: browsers open it only then). `chosen`
// gets the picked file's bytes, between frames; nothing happens if the player cancels.
void pick_file(std::string_view accept, std::function<void(std::string bytes)> chosen);

} // namespace klipso::web
