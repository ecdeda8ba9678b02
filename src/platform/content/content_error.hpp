#pragma once

#include <stdexcept>
#include <string>

namespace klipso {

// A content file that the game cannot use: names the file, the field and the problem.
struct ContentError : std::runtime_error {
    ContentError(const std::string& file, const std::string& field, const std::string& problem)
        : std::runtime_error(file + ": " + (field.empty() ? "" : field + ": ") + problem) {}
};

} // namespace klipso
