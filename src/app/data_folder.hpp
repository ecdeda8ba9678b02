#pragma once
// The player's data folder ($XDG_DATA_HOME/klipso-clicker unless told otherwise): created at start,
// locked so that two games never write the same save, and checked to be writable.

#include <filesystem>
#include <stdexcept>

namespace klipso {

struct StartupError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::filesystem::path default_data_folder();
// Where the game keeps what it can make again ($XDG_CACHE_HOME/klipso-clicker, else under
// ~/.cache); empty when neither is known. Never holds any of the save.
std::filesystem::path default_cache_folder();

class DataFolder {
public:
    // Throws StartupError naming the folder and the reason when it cannot be used.
    explicit DataFolder(std::filesystem::path path);
    ~DataFolder();
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path file(const char* name) const { return path_ / name; }

private:
    std::filesystem::path path_;
    int lock_fd_ = -1;
};

} // namespace klipso
