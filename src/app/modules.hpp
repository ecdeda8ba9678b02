#pragma once

#include "platform/scene/module.hpp"

#include <memory>
#include <string>
#include <vector>

namespace klipso {

class Game;

// Every subsystem's module, in the order they add their components to a scene being built.
// `player_name` and `polish_titles` (of the three boards) are for the in-game board screen.
std::vector<std::unique_ptr<GameModule>>
make_modules(Game& game, const std::string& player_name,
             const std::vector<std::string>& polish_titles);

} // namespace klipso
