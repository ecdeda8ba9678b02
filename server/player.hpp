/*
 * A player's id and name, passed between store and cache.
 */
#pragma once

#include <cstdint>
#include <string>

namespace klipso::scores {

struct Player {
    std::int64_t id = 0;
    std::string name;
};

} // namespace klipso::scores
