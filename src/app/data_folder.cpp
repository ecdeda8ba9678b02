/*
 * Picks the game's folders from the environment and holds the data folder for one running game.
 * The DataFolder constructor creates the folder, opens a lock file in it and takes an exclusive
 * flock. The descriptor stays in lock_fd_ because closing it gives up the lock, which the
 * destructor does.
 */
#include "app/data_folder.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/file.h>
#include <unistd.h>

namespace klipso {
namespace fs = std::filesystem;

fs::path default_data_folder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
        return fs::path(xdg) / "klipso-clicker";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".local" / "share" / "klipso-clicker";
    return fs::current_path() / "klipso-clicker-data";
}

fs::path default_cache_folder() {
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
        return fs::path(xdg) / "klipso-clicker";
    if (const char* home = std::getenv("HOME"); home && *home && fs::path(home).is_absolute())
        return fs::path(home) / ".cache" / "klipso-clicker";
    // Callers must allow for an empty path: unlike the data folder, the cache has no fallback in
    // the current folder.
    return {};
}

DataFolder::DataFolder(fs::path path) : path_(std::move(path)) {
    std::error_code ec;
    fs::create_directories(path_, ec);
    if (ec || !fs::is_directory(path_))
        throw StartupError(fmt::format("cannot use the data folder {}: {}", path_.string(),
                                       ec ? ec.message() : "it is not a folder"));
#ifdef __EMSCRIPTEN__
    return; // a page's files are its own: no other process can open them, and there is no flock
#endif
    const fs::path lock = path_ / "klipso.lock";
    lock_fd_ = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lock_fd_ < 0)
        throw StartupError(fmt::format("cannot write to the data folder {}: {}", path_.string(),
                                       std::strerror(errno)));
    // LOCK_NB makes a lock held elsewhere fail at once instead of waiting. The destructor does not
    // run when a constructor throws, so the descriptor has to be closed here.
    if (::flock(lock_fd_, LOCK_EX | LOCK_NB) != 0) {
        ::close(lock_fd_);
        lock_fd_ = -1;
        throw StartupError(fmt::format("Klipso Clicker is already running with the data folder {}",
                                       path_.string()));
    }
}

DataFolder::~DataFolder() {
    if (lock_fd_ >= 0) ::close(lock_fd_);
}

} // namespace klipso
