#pragma once
// Art and sound are named by their path under assets/ without extension ("sounds/levelup").

#include <filesystem>
#include <initializer_list>
#include <string>

namespace klipso::sdl {

// The first of `extensions` under which `id` exists below `assets`; empty when none does, or
// when the id is not a plain path below assets/ (content cannot reach other files).
std::filesystem::path asset_file(const std::filesystem::path& assets, const std::string& id,
                                 std::initializer_list<const char*> extensions);

} // namespace klipso::sdl
