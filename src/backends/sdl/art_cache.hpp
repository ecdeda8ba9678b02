#pragma once
// Art kept between runs in the player's cache folder, so a start draws its first frame without
// decoding: the facts of an image file (its size, whether it is opaque) and its copies shrunk to
// the sizes it was drawn at, as the decoded pixels came out, and the nine-slice panels put
// together from it (each with where its parts come from and go). Every record names the file it
// came from with its size, modification time and a checksum of its bytes; a record whose file
// changed in any of them, or whose own bytes do not add up to its checksum, is not used (the art is
// decoded again and the record written anew). Nothing here is needed: a folder that cannot be
// read or written only means decoding.
//
// Implements: facts, shrunk copies and panels by file and size, the check against the file, records
// written whole or not at all, a copy read with one mapping, the folder held to a budget.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <vector>

namespace klipso::sdl {

struct ArtFacts {
    int width = 0; // pixels of the file
    int height = 0;
    bool opaque = false;
};

// A kept copy's pixels (ARGB, rows of width * 4 bytes), mapped while this lives.
class KeptPixels {
public:
    KeptPixels() = default;
    ~KeptPixels();
    KeptPixels(KeptPixels&& other) noexcept;
    KeptPixels& operator=(KeptPixels&& other) noexcept;
    KeptPixels(const KeptPixels&) = delete;
    KeptPixels& operator=(const KeptPixels&) = delete;

    explicit operator bool() const { return pixels_ != nullptr; }
    const void* pixels() const { return pixels_; }

private:
    friend class ArtCache;
    KeptPixels(void* mapping, std::size_t bytes, const void* pixels)
        : mapping_(mapping), bytes_(bytes), pixels_(pixels) {}
    void* mapping_ = nullptr;
    std::size_t bytes_ = 0;
    const void* pixels_ = nullptr;
};

class ArtCache {
public:
    // Records whose total passes this are let go, oldest first, after a record is written.
    static constexpr std::uintmax_t kBudget = 48u << 20;

    explicit ArtCache(std::filesystem::path folder);

    std::optional<ArtFacts> facts(const std::filesystem::path& file);
    void keep_facts(const std::filesystem::path& file, const ArtFacts& facts);
    // The copy of `file` shrunk to `width` x `height`; empty when none is kept that still
    // matches the file.
    KeptPixels copy(const std::filesystem::path& file, int width, int height);
    // `pixels` are ARGB rows `pitch` bytes apart.
    void keep_copy(const std::filesystem::path& file, int width, int height, const void* pixels,
                   int pitch);
    // A nine-slice panel of `file` put together at `width` x `height` from its parts, as
    // `layout` says where each comes from and goes (numbers the record holds and is checked
    // against).
    KeptPixels panel(const std::filesystem::path& file, int width, int height,
                     const std::vector<std::int32_t>& layout);
    void keep_panel(const std::filesystem::path& file, int width, int height,
                    const std::vector<std::int32_t>& layout, const void* pixels, int pitch);

    const std::filesystem::path& folder() const { return folder_; }

private:
    struct Source {
        bool readable = false;
        std::uint64_t size = 0;
        std::int64_t modified_ns = 0;
        std::uint32_t checksum = 0;
    };
    struct Head;
    const Source& source(const std::filesystem::path& file);
    std::filesystem::path record_name(const std::filesystem::path& file, int width, int height,
                                      const std::vector<std::int32_t>& layout = {}) const;
    std::optional<ArtFacts> read_facts(const std::filesystem::path& file);
    Head head_for(const std::filesystem::path& file, const Source& s, int width, int height,
                  const std::vector<std::int32_t>& layout = {}) const;
    KeptPixels read_pixels(const std::filesystem::path& file, int width, int height,
                           const std::vector<std::int32_t>& layout);
    void keep_pixels(const std::filesystem::path& file, int width, int height,
                     const std::vector<std::int32_t>& layout, const void* pixels, int pitch);
    bool write(const std::filesystem::path& record, const Head& head,
               const std::filesystem::path& file, const std::vector<std::int32_t>& layout,
               const void* pixels, int pitch);
    void hold_to_budget();

    std::filesystem::path folder_;
    std::map<std::filesystem::path, Source> sources_;                // checked once a run
    std::map<std::filesystem::path, std::optional<ArtFacts>> facts_; // read once a run
    bool held_to_budget_ = false; // once a run, after the first write
};

} // namespace klipso::sdl
