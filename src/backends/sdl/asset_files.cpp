/*
 * Turns an asset id into the path of an existing file, trying the extensions in the caller's
 * order.
 */
#include "backends/sdl/asset_files.hpp"

namespace klipso::sdl {

std::filesystem::path asset_file(const std::filesystem::path& assets, const std::string& id,
                                 std::initializer_list<const char*> extensions) {
    const std::filesystem::path relative = std::filesystem::path(id).lexically_normal();
    // Normalised, "a/../../b" is "../b", so a climb out shows in the first component.
    if (id.empty() || relative.is_absolute() || *relative.begin() == "..") return {};
    for (const char* ext : extensions) {
        std::filesystem::path file = assets / (relative.string() + ext);
        if (std::filesystem::exists(file)) return file;
    }
    return {};
}

} // namespace klipso::sdl
