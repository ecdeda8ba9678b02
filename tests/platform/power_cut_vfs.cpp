/*
 * Stands between SQLite and its default VFS, so that a test can cut the power at a chosen
 * operation and then see what a disk might have kept. SQLite opens and deletes files through the
 * v_ functions and works on an open file through the x_ functions; writes, truncates, syncs and
 * deletes ask tick() first. A write or truncate that succeeds is in the real file at once and also
 * pending, until a sync moves it into the durable bytes. After a cut, restore_power() rebuilds the
 * files from those bytes and a random part of the pending operations.
 */
#include "platform/power_cut_vfs.hpp"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sqlite3.h>
#include <stdexcept>

namespace klipso::test {
namespace {

constexpr std::size_t kSector = 512;

// SQLite allocates szOsFile bytes and knows only the sqlite3_file at their start, so `base` must
// stay the first member for cut_file() to cast back. The real VFS's own file object lies right
// behind this struct, where `real` points.
struct CutFile {
    sqlite3_file base;
    sqlite3_file* real;
    PowerCutVfs* owner;
    PowerCutVfs::FileState* state; // null for files whose loss does not matter (shm, temp)
};

CutFile* cut_file(sqlite3_file* f) {
    return reinterpret_cast<CutFile*>(f);
}
PowerCutVfs* owner_of(sqlite3_vfs* vfs) {
    return static_cast<PowerCutVfs*>(vfs->pAppData);
}

// A write past the end fills the gap with zeros, as a file does: 4 bytes at offset 20 of a 10-byte
// content make it 24 long, with zeros from 10 to 19.
void put(std::string& content, std::int64_t offset, const char* bytes, std::size_t size) {
    const auto at = static_cast<std::size_t>(offset);
    if (content.size() < at + size) content.resize(at + size, '\0');
    std::memcpy(content.data() + at, bytes, size);
}

void apply(std::string& content, const PowerCutVfs::Op& op) {
    if (op.truncate)
        content.resize(static_cast<std::size_t>(op.offset), '\0');
    else
        put(content, op.offset, op.bytes.data(), op.bytes.size());
}

std::string read_whole(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The io methods: reads, locks and shared memory go straight to the real file; writes are
// also kept as pending until the file is synced.
int x_close(sqlite3_file* f) {
    // Closing is not a sync: the pending writes stay with the owner, and a later open of the same
    // path finds them still at risk.
    sqlite3_file* real = cut_file(f)->real;
    return real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
}
int x_read(sqlite3_file* f, void* buf, int amount, sqlite3_int64 offset) {
    sqlite3_file* real = cut_file(f)->real;
    return real->pMethods->xRead(real, buf, amount, offset);
}
int x_write(sqlite3_file* f, const void* buf, int amount, sqlite3_int64 offset) {
    CutFile* c = cut_file(f);
    if (c->owner->tick()) return SQLITE_IOERR_WRITE;
    const int rc = c->real->pMethods->xWrite(c->real, buf, amount, offset);
    if (rc == SQLITE_OK && c->state)
        c->state->pending.push_back(
            {false, offset,
             std::string(static_cast<const char*>(buf), static_cast<std::size_t>(amount))});
    return rc;
}
int x_truncate(sqlite3_file* f, sqlite3_int64 size) {
    CutFile* c = cut_file(f);
    if (c->owner->tick()) return SQLITE_IOERR_TRUNCATE;
    const int rc = c->real->pMethods->xTruncate(c->real, size);
    if (rc == SQLITE_OK && c->state) c->state->pending.push_back({true, size, {}});
    return rc;
}
// No real sync: what matters is which bytes a cut may take, and the test runs faster.
int x_sync(sqlite3_file* f, int) {
    CutFile* c = cut_file(f);
    if (c->owner->tick()) return SQLITE_IOERR_FSYNC;
    if (c->state) {
        // In the order they were made: where two writes overlap the later one must win, and a
        // truncate must not take off what was written after it.
        for (const auto& op : c->state->pending)
            apply(c->state->durable, op);
        c->state->pending.clear();
    }
    return SQLITE_OK;
}
int x_file_size(sqlite3_file* f, sqlite3_int64* size) {
    sqlite3_file* real = cut_file(f)->real;
    return real->pMethods->xFileSize(real, size);
}
int x_lock(sqlite3_file* f, int level) {
    sqlite3_file* real = cut_file(f)->real;
    return real->pMethods->xLock(real, level);
}
int x_unlock(sqlite3_file* f, int level) {
    sqlite3_file* real = cut_file(f)->real;
    return real->pMethods->xUnlock(real, level);
}
int x_check_reserved(sqlite3_file* f, int* out) {
    sqlite3_file* real = cut_file(f)->real;
    return real->pMethods->xCheckReservedLock(real, out);
}
int x_file_control(sqlite3_file* f, int op, void* arg) {
    sqlite3_file* real = cut_file(f)->real;
    return real->pMethods->xFileControl(real, op, arg);
}
int x_sector_size(sqlite3_file* f) {
    sqlite3_file* real = cut_file(f)->real;
    return real->pMethods->xSectorSize(real);
}
int x_device(sqlite3_file* f) {
    sqlite3_file* real = cut_file(f)->real;
    return real->pMethods->xDeviceCharacteristics(real);
}
int x_shm_map(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
    sqlite3_file* real = cut_file(f)->real;
    return real->pMethods->xShmMap(real, page, size, extend, out);
}
int x_shm_lock(sqlite3_file* f, int offset, int n, int flags) {
    sqlite3_file* real = cut_file(f)->real;
    return real->pMethods->xShmLock(real, offset, n, flags);
}
void x_shm_barrier(sqlite3_file* f) {
    sqlite3_file* real = cut_file(f)->real;
    real->pMethods->xShmBarrier(real);
}
int x_shm_unmap(sqlite3_file* f, int delete_flag) {
    sqlite3_file* real = cut_file(f)->real;
    return real->pMethods->xShmUnmap(real, delete_flag);
}

const sqlite3_io_methods kMethods = {
    2, // shared memory for the WAL, no memory-mapped reads
    x_close,   x_read,     x_write,          x_truncate,     x_sync,        x_file_size,
    x_lock,    x_unlock,   x_check_reserved, x_file_control, x_sector_size, x_device,
    x_shm_map, x_shm_lock, x_shm_barrier,    x_shm_unmap,    nullptr,       nullptr};

int v_open(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* out_flags) {
    PowerCutVfs* owner = owner_of(vfs);
    CutFile* c = cut_file(f);
    // SQLite calls xClose after a failed open unless pMethods is null, so it is cleared before the
    // first way out and set only once the real open has succeeded.
    c->base.pMethods = nullptr;
    c->real = reinterpret_cast<sqlite3_file*>(c + 1);
    c->owner = owner;
    c->state = nullptr;
    if (owner->is_cut()) return SQLITE_CANTOPEN;
    const int rc = owner->real()->xOpen(owner->real(), name, c->real, flags, out_flags);
    if (rc != SQLITE_OK) return rc;
    c->base.pMethods = &kMethods;
    const int kept = SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_WAL | SQLITE_OPEN_MAIN_JOURNAL |
                     SQLITE_OPEN_SUPER_JOURNAL;
    // The name is null for a temporary file. What a file holds at its first open counts as synced;
    // on later opens track() keeps the state it has.
    if (name && (flags & kept)) c->state = owner->track(name, read_whole(name));
    return SQLITE_OK;
}
int v_delete(sqlite3_vfs* vfs, const char* name, int sync_dir) {
    PowerCutVfs* owner = owner_of(vfs);
    if (owner->tick()) return SQLITE_IOERR_DELETE;
    const int rc = owner->real()->xDelete(owner->real(), name, sync_dir);
    // A delete is not pending like a write: it lasts from here on, and the path's unsynced writes
    // go with it.
    if (rc == SQLITE_OK) owner->forget(name);
    return rc;
}
int v_access(sqlite3_vfs* vfs, const char* name, int flags, int* out) {
    return owner_of(vfs)->real()->xAccess(owner_of(vfs)->real(), name, flags, out);
}
int v_full_pathname(sqlite3_vfs* vfs, const char* name, int size, char* out) {
    return owner_of(vfs)->real()->xFullPathname(owner_of(vfs)->real(), name, size, out);
}
int v_randomness(sqlite3_vfs* vfs, int size, char* out) {
    return owner_of(vfs)->real()->xRandomness(owner_of(vfs)->real(), size, out);
}
int v_sleep(sqlite3_vfs* vfs, int micros) {
    return owner_of(vfs)->real()->xSleep(owner_of(vfs)->real(), micros);
}
int v_current_time(sqlite3_vfs* vfs, double* out) {
    return owner_of(vfs)->real()->xCurrentTime(owner_of(vfs)->real(), out);
}
int v_last_error(sqlite3_vfs* vfs, int size, char* out) {
    return owner_of(vfs)->real()->xGetLastError(owner_of(vfs)->real(), size, out);
}
int v_current_time64(sqlite3_vfs* vfs, sqlite3_int64* out) {
    return owner_of(vfs)->real()->xCurrentTimeInt64(owner_of(vfs)->real(), out);
}

} // namespace

PowerCutVfs::PowerCutVfs(std::uint64_t seed) : random_(seed) {
    real_ = sqlite3_vfs_find(nullptr);
    if (!real_ || real_->iVersion < 2) throw std::runtime_error("no default VFS to wrap");
    vfs_ = new sqlite3_vfs{};
    vfs_->iVersion = 2;
    vfs_->szOsFile = static_cast<int>(sizeof(CutFile)) + real_->szOsFile;
    vfs_->mxPathname = real_->mxPathname;
    vfs_->zName = kName;
    vfs_->pAppData = this;
    vfs_->xOpen = v_open;
    vfs_->xDelete = v_delete;
    vfs_->xAccess = v_access;
    vfs_->xFullPathname = v_full_pathname;
    vfs_->xRandomness = v_randomness;
    vfs_->xSleep = v_sleep;
    vfs_->xCurrentTime = v_current_time;
    vfs_->xGetLastError = v_last_error;
    vfs_->xCurrentTimeInt64 = v_current_time64;
    // The 0 leaves the default VFS as it was: only a connection opened with kName goes through
    // this one.
    sqlite3_vfs_register(vfs_, 0);
}

PowerCutVfs::~PowerCutVfs() {
    sqlite3_vfs_unregister(vfs_);
    delete vfs_;
}

bool PowerCutVfs::tick() {
    // A countdown of 0 means no cut is set. After cut_at(3) two operations pass and the third sets
    // cut_; from then on the answer stays true until restore_power().
    if (!cut_ && countdown_ > 0 && --countdown_ == 0) cut_ = true;
    return cut_;
}

// The pointer stays good while other paths are added, since a std::map never moves its nodes; open
// files keep it in CutFile::state.
PowerCutVfs::FileState* PowerCutVfs::track(const std::string& path, const std::string& current) {
    auto [it, fresh] = files_.try_emplace(path);
    if (fresh || !it->second.exists) {
        it->second = FileState{};
        it->second.durable = current;
    }
    return &it->second;
}

void PowerCutVfs::forget(const std::string& path) {
    auto it = files_.find(path);
    if (it == files_.end()) return;
    // Emptied, not erased: an open file may still point to this entry. While `exists` is false
    // restore_power() passes it over, so a deleted file does not come back.
    it->second = FileState{};
    it->second.exists = false;
}

// Each pending operation draws its own fate, so a later write can survive an earlier one that was
// lost. The draws come from the seeded generator: the same seed and operations give the same disk.
std::string PowerCutVfs::survivor(const FileState& file) {
    std::string content = file.durable;
    for (const auto& op : file.pending) {
        switch (random_() % 3) {
        case 0: // lost
            break;
        case 1: // reached the disk whole
            apply(content, op);
            break;
        default: // torn: some of its sectors reached the disk
            if (op.truncate) break;
            // Pieces are counted from the start of the write: 1000 bytes at offset 4096 split into
            // 512 at 4096 and 488 at 4608, each kept or not by its own draw.
            for (std::size_t at = 0; at < op.bytes.size(); at += kSector)
                if (random_() % 2)
                    put(content, op.offset + static_cast<std::int64_t>(at), op.bytes.data() + at,
                        std::min(kSector, op.bytes.size() - at));
        }
    }
    return content;
}

void PowerCutVfs::restore_power() {
    for (const auto& [path, state] : files_) {
        if (!state.exists) continue;
        const std::string content = survivor(state);
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(content.data(), static_cast<std::streamsize>(content.size()));
        // Shared memory does not survive a reboot; SQLite rebuilds it from the WAL.
        std::error_code ignored;
        std::filesystem::remove(path + "-shm", ignored);
    }
    // The state pointers of open files end here, which is why connections have to be closed first.
    // The next open of a path reads the restored bytes as its durable ones.
    files_.clear();
    countdown_ = 0;
    cut_ = false;
}

} // namespace klipso::test
