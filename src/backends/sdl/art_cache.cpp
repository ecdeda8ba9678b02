/*
 * Keeps one file per record: a fixed head, the source image's path, a panel's layout if there is
 * one, then pixel rows without gaps. A lookup takes the fingerprint of the image from source(),
 * builds with head_for() the head a matching record must have, and compares it with the file
 * record_name() points to; a mismatch or failed read gives an empty result. The keep functions
 * build the same head and name and pass them to write(), and a pixel record then leads to
 * hold_to_budget(). Fingerprints and facts are remembered in maps without a lock, so calls on one
 * object must not overlap, and an image changed later is still judged by its first fingerprint.
 */
#include "backends/sdl/art_cache.hpp"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <fmt/format.h>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>
#ifdef __EMSCRIPTEN__
#include <zlib.h>
#else
#include <libdeflate.h>
#endif

namespace klipso::sdl {
namespace fs = std::filesystem;

namespace {

// Eight characters with no terminating null, so sizeof is exactly what the head holds. Records
// written with another value stop matching, which makes this the thing to change when the record
// layout changes.
constexpr char kMagic[8] = {'K', 'L', 'A', 'R', 'T', '0', '0', '1'};
// The kinds are stored in the records, so renumbering them makes the kept ones unusable.
constexpr std::uint32_t kFacts = 1;
constexpr std::uint32_t kCopy = 2;
constexpr std::uint32_t kPanel = 3;

// The CRC-32 zlib computes, by libdeflate, several times faster: a start checks every record
// it reads, and every file the records came from.
std::uint32_t crc_of(std::uint32_t crc, const void* bytes, std::size_t size) {
#ifdef __EMSCRIPTEN__
    const auto* p = static_cast<const Bytef*>(bytes);
    while (size > 0) { // zlib counts in uInt
        // The cap keeps the cast to uInt from losing bits: 2.5 GiB goes in as parts of 1, 1 and
        // 0.5 GiB, each carrying the checksum on.
        const auto part = static_cast<uInt>(std::min<std::size_t>(size, 1u << 30));
        crc = static_cast<std::uint32_t>(crc32(crc, p, part));
        p += part;
        size -= part;
    }
    return crc;
#else
    return size == 0 ? crc : libdeflate_crc32(crc, bytes, size); // a null start would restart it
#endif
}

// Reads all of `fd` from where it is, adding it to `crc`; false on a read error.
bool checksum_of_file(int fd, std::uint32_t& crc) {
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got == 0) return true;
        if (got < 0) {
            // A signal cut the read off before it got any bytes, so the checksum so far still
            // holds and the read is repeated.
            if (errno == EINTR) continue;
            return false;
        }
        crc = crc_of(crc, buffer.data(), static_cast<std::size_t>(got));
    }
}

bool write_all(int fd, const void* bytes, std::size_t size) {
    const auto* p = static_cast<const char*>(bytes);
    while (size > 0) {
        const ssize_t put = ::write(fd, p, size);
        if (put < 0 && errno == EINTR) continue;
        // Zero counts as failure too, since taking it as progress would loop forever. A short
        // write is fine: the loop goes on with the rest.
        if (put <= 0) return false;
        p += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

// Widened before multiplying: 40000 x 20000 x 4 is 3.2 billion, more than an int holds. A negative
// side would turn into a huge size, so sizes are checked before a pixel record is read or written.
std::size_t copy_bytes(int width, int height) {
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
}

std::size_t layout_bytes(const std::vector<std::int32_t>& layout) {
    return layout.size() * sizeof(std::int32_t);
}

} // namespace

// Stored byte for byte as it lies in memory, in the machine's own byte order. Reordering or
// resizing fields changes the file format, and the checksum covers only what stands before it, the
// first 56 bytes.
struct ArtCache::Head {
    char magic[8];
    std::uint32_t kind;
    std::uint32_t path_bytes;
    std::uint64_t source_size;
    std::int64_t source_modified_ns;
    std::uint32_t source_checksum;
    std::int32_t width; // a copy's; the file's in facts
    std::int32_t height;
    std::uint32_t opaque;
    std::uint64_t payload_bytes;
    std::uint32_t checksum; // of the head before it, the path and the payload
    // Fills the head up to a multiple of eight, which the compiler would otherwise do with hidden
    // padding.
    std::uint32_t unused;

    // Whether `found` is the record `wanted` asks for (facts leave the sizes to the record).
    static bool same(const Head& found, const Head& wanted) {
        const bool sized = wanted.kind != kFacts;
        // The opaque flag and the checksum are left out: the first is part of the answer a lookup
        // wants, the second is computed anew by the reader.
        return std::memcmp(found.magic, wanted.magic, sizeof kMagic) == 0 &&
               found.kind == wanted.kind && found.path_bytes == wanted.path_bytes &&
               found.source_size == wanted.source_size &&
               found.source_modified_ns == wanted.source_modified_ns &&
               found.source_checksum == wanted.source_checksum &&
               found.payload_bytes == wanted.payload_bytes &&
               (!sized || (found.width == wanted.width && found.height == wanted.height));
    }
    // Reads payload_bytes from `payload`, so on a head that came from a file call it only after
    // same() has matched that length with the expected one. For facts the length is 0 and the null
    // payload is never touched.
    std::uint32_t checksum_with(const std::string& path, const void* payload) const {
        std::uint32_t crc = crc_of(0, this, offsetof(Head, checksum));
        crc = crc_of(crc, path.data(), path.size());
        return crc_of(crc, payload, payload_bytes);
    }
};

KeptPixels::~KeptPixels() {
    if (mapping_) ::munmap(mapping_, bytes_);
}

// The other object is left empty, so the mapping is released once only.
KeptPixels::KeptPixels(KeptPixels&& other) noexcept
    : mapping_(std::exchange(other.mapping_, nullptr)), bytes_(std::exchange(other.bytes_, 0)),
      pixels_(std::exchange(other.pixels_, nullptr)) {}

KeptPixels& KeptPixels::operator=(KeptPixels&& other) noexcept {
    // Moving onto itself would otherwise unmap the pages and keep pointing at them.
    if (this != &other) {
        if (mapping_) ::munmap(mapping_, bytes_);
        mapping_ = std::exchange(other.mapping_, nullptr);
        bytes_ = std::exchange(other.bytes_, 0);
        pixels_ = std::exchange(other.pixels_, nullptr);
    }
    return *this;
}

ArtCache::ArtCache(fs::path folder) : folder_(std::move(folder)) {}

const ArtCache::Source& ArtCache::source(const fs::path& file) {
    if (auto it = sources_.find(file); it != sources_.end()) return it->second;
    // The entry is made before the file is opened, so an unreadable file is remembered as such and
    // not tried again. The returned reference stays good while further files are added, as a map
    // does not move its entries.
    Source& s = sources_[file];
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return s;
    struct stat st {};
    std::uint32_t crc = 0;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && checksum_of_file(fd, crc)) {
        s.readable = true;
        s.size = static_cast<std::uint64_t>(st.st_size);
        // Seconds and nanoseconds in one number: 5 s and 20 ns give 5'000'000'020.
        s.modified_ns =
            static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
        s.checksum = crc;
    }
    ::close(fd);
    return s;
}

// One record a file and size (and a panel's layout); the name is only a place, the record itself
// says whose it is.
fs::path ArtCache::record_name(const fs::path& file, int width, int height,
                               const std::vector<std::int32_t>& layout) const {
    const std::string& path = file.native();
    const std::uint32_t id = crc_of(0, path.data(), path.size());
    if (width <= 0) return folder_ / fmt::format("{:08x}.facts", id);
    // The layout's checksum in the name lets panels of equal size but different layouts lie side
    // by side instead of replacing each other.
    if (!layout.empty())
        return folder_ / fmt::format("{:08x}-{:08x}-{}x{}.px", id,
                                     crc_of(0, layout.data(), layout_bytes(layout)), width, height);
    return folder_ / fmt::format("{:08x}-{}x{}.px", id, width, height);
}

// A panel's payload is its layout, then its pixels.
ArtCache::Head ArtCache::head_for(const fs::path& file, const Source& s, int width, int height,
                                  const std::vector<std::int32_t>& layout) const {
    static_assert(sizeof(Head) == 64, "no padding: the head is written as it is");
    Head h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    // A width of 0 is how callers ask for facts; otherwise the layout alone tells a panel from a
    // copy.
    h.kind = width <= 0 ? kFacts : layout.empty() ? kCopy : kPanel;
    h.path_bytes = static_cast<std::uint32_t>(file.native().size());
    h.source_size = s.size;
    h.source_modified_ns = s.modified_ns;
    h.source_checksum = s.checksum;
    h.width = width;
    h.height = height;
    // A 10 x 4 panel with 18 layout numbers has 72 + 160 = 232 bytes of payload; the same size as
    // a plain copy has 160.
    h.payload_bytes = width > 0 ? layout_bytes(layout) + copy_bytes(width, height) : 0;
    return h;
}

std::optional<ArtFacts> ArtCache::facts(const fs::path& file) {
    // An empty result is remembered as well, so a missing record is looked for once, until
    // keep_facts() replaces the entry.
    if (auto it = facts_.find(file); it != facts_.end()) return it->second;
    return facts_[file] = read_facts(file);
}

std::optional<ArtFacts> ArtCache::read_facts(const fs::path& file) {
    const Source& s = source(file);
    if (!s.readable) return std::nullopt;
    const Head wanted = head_for(file, s, 0, 0);
    const int fd = ::open(record_name(file, 0, 0).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    // The one byte to spare exposes a record that is too long: with a path of 20 bytes the buffer
    // holds 85, and only a read of exactly 84 is accepted.
    std::vector<char> bytes(sizeof(Head) + wanted.path_bytes + 1);
    const ssize_t got = ::read(fd, bytes.data(), bytes.size());
    ::close(fd);
    if (got != static_cast<ssize_t>(sizeof(Head) + wanted.path_bytes)) return std::nullopt;
    Head found;
    std::memcpy(&found, bytes.data(), sizeof found);
    const std::string& path = file.native();
    if (!Head::same(found, wanted) ||
        std::memcmp(bytes.data() + sizeof(Head), path.data(), path.size()) != 0 ||
        found.checksum != found.checksum_with(path, nullptr) || found.width <= 0 ||
        found.height <= 0 || found.opaque > 1)
        return std::nullopt;
    return ArtFacts{found.width, found.height, found.opaque == 1};
}

KeptPixels ArtCache::copy(const fs::path& file, int width, int height) {
    return read_pixels(file, width, height, {});
}

KeptPixels ArtCache::panel(const fs::path& file, int width, int height,
                           const std::vector<std::int32_t>& layout) {
    // With an empty layout the lookup would find the plain copy of that size instead of a panel.
    if (layout.empty()) return {};
    return read_pixels(file, width, height, layout);
}

KeptPixels ArtCache::read_pixels(const fs::path& file, int width, int height,
                                 const std::vector<std::int32_t>& layout) {
    if (width <= 0 || height <= 0) return {};
    const Source& s = source(file);
    if (!s.readable) return {};
    const Head wanted = head_for(file, s, width, height, layout);
    const int fd = ::open(record_name(file, width, height, layout).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    const std::size_t bytes = sizeof(Head) + wanted.path_bytes + wanted.payload_bytes;
    struct stat st {};
    void* mapping = MAP_FAILED;
    // The size must fit exactly before mapping, because touching pages past the end of a shorter
    // file would kill the process with a bus error.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
        static_cast<std::size_t>(st.st_size) == bytes)
        mapping = ::mmap(nullptr, bytes, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    ::close(fd);
    if (mapping == MAP_FAILED) return {};
    const char* payload = static_cast<const char*>(mapping) + sizeof(Head) + wanted.path_bytes;
    // Takes ownership before the checks, so each return below unmaps the record. The pixels start
    // after the layout, while the mapping starts at the head.
    KeptPixels kept(mapping, bytes, payload + layout_bytes(layout));
    Head found;
    std::memcpy(&found, mapping, sizeof found);
    const std::string& path = file.native();
    if (!Head::same(found, wanted) ||
        std::memcmp(static_cast<const char*>(mapping) + sizeof(Head), path.data(), path.size()) !=
            0 ||
        (!layout.empty() && std::memcmp(payload, layout.data(), layout_bytes(layout)) != 0) ||
        found.checksum != found.checksum_with(path, payload))
        return {};
    return kept;
}

void ArtCache::keep_facts(const fs::path& file, const ArtFacts& facts) {
    const Source& s = source(file);
    if (!s.readable || facts.width <= 0 || facts.height <= 0) return;
    Head head = head_for(file, s, 0, 0);
    // Filled in after head_for(), which would take a real width for a copy and count pixels into
    // the payload.
    head.width = facts.width;
    head.height = facts.height;
    head.opaque = facts.opaque ? 1 : 0;
    if (write(record_name(file, 0, 0), head, file, {}, nullptr, 0)) facts_[file] = facts;
}

void ArtCache::keep_copy(const fs::path& file, int width, int height, const void* pixels,
                         int pitch) {
    keep_pixels(file, width, height, {}, pixels, pitch);
}

void ArtCache::keep_panel(const fs::path& file, int width, int height,
                          const std::vector<std::int32_t>& layout, const void* pixels, int pitch) {
    if (!layout.empty()) keep_pixels(file, width, height, layout, pixels, pitch);
}

void ArtCache::keep_pixels(const fs::path& file, int width, int height,
                           const std::vector<std::int32_t>& layout, const void* pixels, int pitch) {
    const Source& s = source(file);
    // A pitch below a row's own bytes, negative ones included, would make rows overlap or run
    // backwards.
    if (!s.readable || width <= 0 || height <= 0 || !pixels || pitch < width * 4) return;
    if (write(record_name(file, width, height, layout), head_for(file, s, width, height, layout),
              file, layout, pixels, pitch))
        hold_to_budget();
}

// Written under a name of its own and renamed into place: a reader finds the whole record or
// none (another game writing the same record at once only replaces it with the same).
bool ArtCache::write(const fs::path& record, const Head& head, const fs::path& file,
                     const std::vector<std::int32_t>& layout, const void* pixels, int pitch) {
    std::error_code ec;
    fs::create_directories(folder_, ec);
    if (ec) return false;
    const std::string& path = file.native();
    const bool sized = head.kind != kFacts;
    // Only the pixels of a row are stored, not the gap after it: at width 10 and pitch 64, 40
    // bytes of each 64. In facts the size describes the image and no rows follow.
    const std::size_t row = sized ? static_cast<std::size_t>(head.width) * 4 : 0;
    const int rows = sized ? head.height : 0;
    Head sealed = head;
    // Must run over the same bytes in the same order as checksum_with(); row by row gives the same
    // result as one pass over the packed payload.
    std::uint32_t crc = crc_of(0, &sealed, offsetof(Head, checksum));
    crc = crc_of(crc, path.data(), path.size());
    crc = crc_of(crc, layout.data(), layout_bytes(layout));
    const auto* from = static_cast<const char*>(pixels);
    for (int y = 0; y < rows; ++y)
        crc = crc_of(crc, from + static_cast<std::ptrdiff_t>(y) * pitch, row);
    sealed.checksum = crc;

    // In the record's own folder, since a rename cannot cross file systems, and with the process
    // id so that two games do not write into one part.
    const fs::path part =
        record.parent_path() / fmt::format(".{}.{}.part", record.filename().string(), ::getpid());
    const int fd =
        ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return false;
    bool ok = write_all(fd, &sealed, sizeof sealed) && write_all(fd, path.data(), path.size()) &&
              write_all(fd, layout.data(), layout_bytes(layout));
    for (int y = 0; ok && y < rows; ++y)
        ok = write_all(fd, from + static_cast<std::ptrdiff_t>(y) * pitch, row);
    // The close comes first in the condition so that it happens after a failed write too; an error
    // it reports also counts as failure.
    ok = ::close(fd) == 0 && ok;
    if (ok) ok = ::rename(part.c_str(), record.c_str()) == 0;
    if (!ok) ::unlink(part.c_str());
    return ok;
}

// Copies for window sizes no longer played at would pile up: past the budget the records
// written longest ago go, down to half of it.
void ArtCache::hold_to_budget() {
    // The flag is set before the scan, so even one that fails is not repeated by this object.
    if (std::exchange(held_to_budget_, true)) return;
    struct Record {
        fs::file_time_type written;
        std::uintmax_t bytes;
        fs::path path;
    };
    std::vector<Record> records;
    std::uintmax_t total = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder_, ec)) {
        const auto name = entry.path().filename().string();
        // Parts are what a game that stopped while writing left.
        if (!entry.is_regular_file(ec) ||
            !(name.ends_with(".px") || name.ends_with(".facts") || name.ends_with(".part")))
            continue;
        Record r{entry.last_write_time(ec), entry.file_size(ec), entry.path()};
        if (ec) continue;
        total += r.bytes;
        records.push_back(std::move(r));
    }
    if (total <= kBudget) return;
    std::sort(records.begin(), records.end(),
              [](const Record& a, const Record& b) { return a.written < b.written; });
    for (const Record& r : records) {
        // Stopping at half leaves room to grow: 60 MiB of records shrink to 24 MiB or less, not to
        // just under the limit of 48.
        if (total <= kBudget / 2) break;
        // A record that could not be removed still counts, so newer ones go in its place.
        if (fs::remove(r.path, ec)) total -= r.bytes;
    }
}

} // namespace klipso::sdl
