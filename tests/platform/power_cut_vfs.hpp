#pragma once
// An SQLite VFS that models a power cut. Writes reach the files at once, so a connection reads
// what it wrote, but only what was synced is sure to be on the disk: the writes since a file's
// last sync are kept apart. At the cut every later write, sync, truncate and delete fails and
// changes nothing; `restore_power` then leaves each file as a disk could hold it afterwards,
// every unsynced write kept whole, torn after some of its sectors, or lost, at random.

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

struct sqlite3_vfs;

namespace klipso::test {

class PowerCutVfs {
public:
    static constexpr const char* kName = "klipso-power-cut";

    explicit PowerCutVfs(std::uint64_t seed);
    ~PowerCutVfs();
    PowerCutVfs(const PowerCutVfs&) = delete;
    PowerCutVfs& operator=(const PowerCutVfs&) = delete;

    // The power goes with the n-th write, sync, truncate or delete from now (n >= 1).
    void cut_at(std::uint64_t operation) { countdown_ = operation; }
    bool is_cut() const { return cut_; }
    // Once every connection that saw the cut is closed: the disk as it is after a reboot.
    void restore_power();

    struct Op {
        bool truncate = false;
        std::int64_t offset = 0; // of a write, or the new size of a truncate
        std::string bytes;
    };
    struct FileState {
        std::string durable; // the bytes as of the last sync
        std::vector<Op> pending;
        bool exists = true;
    };
    // For the VFS's own callbacks.
    bool tick();
    FileState* track(const std::string& path, const std::string& current);
    void forget(const std::string& path);
    sqlite3_vfs* real() const { return real_; }

private:
    std::string survivor(const FileState& file);

    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs* vfs_ = nullptr;
    std::map<std::string, FileState> files_;
    std::mt19937_64 random_;
    std::uint64_t countdown_ = 0;
    bool cut_ = false;
};

} // namespace klipso::test
