// The game's own PNG reader against SDL2_image: the very same pixels for every picture the game
// has and for rows of every filter (RGB rows, shorter than their pixels, and pictures taller than
// wide too), and what it does not take (another kind of PNG, a damaged file) left to SDL2_image,
// which reads it or says why it cannot.

#include "backends/sdl/image_decoder.hpp"
#include "backends/sdl/png_reader.hpp"
#include "support/test_game.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <cstdint>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>
#include <zlib.h>

namespace klipso::sdl {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

// Lets unique_ptr own an SDL surface, which has to go back through SDL_FreeSurface and not delete.
struct FreeSurface {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, FreeSurface>;

// Converts whatever format IMG_Load chose to ARGB8888, so that pixels can be compared as 32-bit
// words. Null when the load or the conversion fails.
Surface by_image_library(const fs::path& file) {
    Surface read(IMG_Load(file.c_str()));
    if (!read) return nullptr;
    return Surface(SDL_ConvertSurfaceFormat(read.get(), SDL_PIXELFORMAT_ARGB8888, 0));
}

// Empty when they are the same; else where they first differ.
std::string difference(const SDL_Surface* a, const SDL_Surface* b) {
    // Two missing surfaces count as a difference, so a test that compares with "" cannot pass
    // because both readers failed.
    if (!a || !b) return a ? "the image library read nothing" : "read nothing";
    if (a->w != b->w || a->h != b->h || a->format->format != b->format->format)
        return "another size or format";
    for (int y = 0; y < a->h; ++y) {
        // The pitch is in bytes and may include padding after the row, so rows are found by pitch
        // / 4 words and not by width.
        const auto* ra = static_cast<const std::uint32_t*>(a->pixels) + y * a->pitch / 4;
        const auto* rb = static_cast<const std::uint32_t*>(b->pixels) + y * b->pitch / 4;
        for (int x = 0; x < a->w; ++x)
            if (ra[x] != rb[x])
                return "pixel " + std::to_string(x) + "," + std::to_string(y) + " differs";
    }
    return {};
}

// Most significant byte first, as PNG stores its numbers: 29 becomes 00 00 00 1D.
void put32(Bytes& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>(v >> shift));
}

// The length counts the body alone, while the checksum covers the type and the body. An empty body
// therefore still makes 12 bytes: length, type and checksum.
void chunk(Bytes& out, const char* type, const Bytes& body) {
    put32(out, static_cast<std::uint32_t>(body.size()));
    Bytes typed(type, type + 4);
    typed.insert(typed.end(), body.begin(), body.end());
    out.insert(out.end(), typed.begin(), typed.end());
    put32(out, static_cast<std::uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

// Takes bytes widened to int, so left + above cannot wrap at 256 before it is halved or compared.
int predict(int filter, int left, int above, int corner) {
    switch (filter) {
    case 1:
        return left;
    case 2:
        return above;
    case 3:
        return (left + above) / 2;
    // Ties go to left, then above, then corner, and a reader must break them the same way. With
    // left 12, above 6 and corner 10, p is 8 and the distances are 4, 2 and 2, so above wins.
    case 4: {
        const int p = left + above - corner, pa = std::abs(p - left), pb = std::abs(p - above),
                  pc = std::abs(p - corner);
        return pa <= pb && pa <= pc ? left : pb <= pc ? above : corner;
    }
    default:
        return 0;
    }
}

// A PNG of `channels` per pixel (1 grey, 3 RGB, 4 RGBA) whose row y is filtered with filter
// y % 5 (rows of one colour and of noise).
Bytes png_of(int width, int height, int channels, std::uint32_t seed) {
    std::mt19937 random(seed);
    const int row_bytes = width * channels;
    std::vector<Bytes> rows(static_cast<std::size_t>(height), Bytes(row_bytes));
    // Flat rows come every third row and filters repeat every fifth, so any 15 rows in succession
    // pair each filter with both flat and noisy content.
    for (int y = 0; y < height; ++y)
        for (int i = 0; i < row_bytes; ++i)
            rows[y][i] = static_cast<unsigned char>(y % 3 == 0 ? 200 + i % channels : random());
    Bytes filtered;
    for (int y = 0; y < height; ++y) {
        const int filter = y % 5;
        filtered.push_back(static_cast<unsigned char>(filter));
        for (int i = 0; i < row_bytes; ++i) {
            // The neighbours are the unfiltered bytes, one whole pixel back and not one byte back;
            // outside the picture they count as 0.
            const int left = i >= channels ? rows[y][i - channels] : 0;
            const int above = y > 0 ? rows[y - 1][i] : 0;
            const int corner = y > 0 && i >= channels ? rows[y - 1][i - channels] : 0;
            // The cast keeps the difference modulo 256, which a reader undoes by adding modulo
            // 256: 5 predicted as 200 is stored as 61, and 61 + 200 wraps back to 5.
            filtered.push_back(
                static_cast<unsigned char>(rows[y][i] - predict(filter, left, above, corner)));
        }
    }
    // compressBound gives the worst case; compress2 then overwrites packed_size with the real
    // length, and the resize drops the unused tail.
    uLongf packed_size = compressBound(static_cast<uLong>(filtered.size()));
    Bytes packed(packed_size);
    compress2(packed.data(), &packed_size, filtered.data(), static_cast<uLong>(filtered.size()), 9);
    packed.resize(packed_size);
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes header;
    put32(header, static_cast<std::uint32_t>(width));
    put32(header, static_cast<std::uint32_t>(height));
    // Bit depth 8, the colour type for the channel count, then zeros for compression, filter
    // method and no interlacing. With the two sizes this makes a 13-byte body, on which the damage
    // offsets below depend.
    header.insert(header.end(), {8,
                                 static_cast<unsigned char>(channels == 4   ? 6
                                                            : channels == 3 ? 2
                                                                            : 0),
                                 0, 0, 0});
    chunk(png, "IHDR", header);
    // The picture split over two chunks, as larger files have it.
    const auto half = static_cast<std::ptrdiff_t>(packed.size() / 2);
    // Both chunks carry parts of one zlib stream, so a reader has to join their bodies before
    // inflating; each has its own checksum.
    chunk(png, "IDAT", Bytes(packed.begin(), packed.begin() + half));
    chunk(png, "IDAT", Bytes(packed.begin() + half, packed.end()));
    chunk(png, "IEND", {});
    return png;
}

// The stream is a temporary, so the file is flushed and closed before its path is returned to be
// read.
fs::path written(const fs::path& folder, const std::string& name, const Bytes& bytes) {
    const fs::path file = folder / name;
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return file;
}

TEST(PngReader, EveryPictureOfTheGameReadsAsTheImageLibraryReadsIt) {
    int pictures = 0;
    for (const auto& entry : fs::recursive_directory_iterator(test::content_root() / "assets")) {
        if (entry.path().extension() != ".png") continue;
        ++pictures;
        const Surface ours(read_png(entry.path()));
        ASSERT_NE(ours, nullptr) << entry.path() << " was left to the image library";
        EXPECT_EQ(difference(ours.get(), by_image_library(entry.path()).get()), "") << entry.path();
    }
    // Without this count an empty assets folder would pass.
    EXPECT_GT(pictures, 0) << "no art found";
}

// Each height is at least 5, so each picture has a row of every filter. In the one-pixel-wide ones
// no byte has a left neighbour.
TEST(PngReader, RowsOfEveryFilterReadAsTheImageLibraryReadsThem) {
    TempFolder folder;
    struct Case {
        const char* name;
        int width, height, channels;
        bool ours; // read by the game's reader, else left to the image library
    };
    for (const Case& c :
         {Case{"rgba.png", 37, 23, 4, true}, Case{"rgb.png", 29, 17, 3, true},
          Case{"one-pixel.png", 1, 6, 4, true}, Case{"rgb-column.png", 2, 41, 3, true},
          Case{"one-pixel-rgb.png", 1, 9, 3, true}, Case{"grey.png", 13, 11, 1, false}}) {
        const fs::path file =
            written(folder.path(), c.name, png_of(c.width, c.height, c.channels, 7));
        const Surface expected = by_image_library(file);
        // Shows first that the PNG built here is valid to the library, so a mistake in png_of is
        // not taken for one in read_png.
        ASSERT_NE(expected, nullptr) << c.name << ": " << IMG_GetError();
        const Surface ours(read_png(file));
        EXPECT_EQ(ours != nullptr, c.ours) << c.name;
        if (ours) {
            EXPECT_EQ(difference(ours.get(), expected.get()), "") << c.name;
        }
        // decode_image has to give the same pixels whichever reader took the file, the grey one
        // included.
        const Surface decoded(decode_image(file));
        EXPECT_EQ(difference(decoded.get(), expected.get()), "") << c.name << " decoded";
    }
}

TEST(PngReader, ADamagedFileIsLeftToTheImageLibraryWhichSaysWhy) {
    TempFolder folder;
    const Bytes good = png_of(31, 19, 4, 3);
    // Keeps the first `keep` bytes, then flips one bit at `flip`, which must lie below `keep`; -1
    // flips nothing.
    const auto damaged = [&good](std::size_t keep, std::ptrdiff_t flip) {
        Bytes bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(keep));
        if (flip >= 0) bytes[static_cast<std::size_t>(flip)] ^= 0x40;
        return bytes;
    };
    struct Case {
        const char* name;
        Bytes bytes;
    };
    // 33 is the 8-byte signature plus the 25-byte header chunk, and the next 8 are the IDAT length
    // and type. In the cases below, 20 cuts between width and height, size - 12 drops exactly the
    // IEND chunk, and 29 is the first byte of the header's checksum.
    const std::ptrdiff_t in_picture = 33 + 8 + 10; // past the header chunk, in the first IDAT
    for (const Case& c :
         {Case{"cut-in-header.png", damaged(20, -1)},
          Case{"cut-in-picture.png", damaged(good.size() / 2, -1)},
          Case{"no-end.png", damaged(good.size() - 12, -1)},
          Case{"flipped-byte.png", damaged(good.size(), in_picture)},
          Case{"flipped-check.png", damaged(good.size(), 29)}, Case{"empty.png", {}}}) {
        const fs::path file = written(folder.path(), c.name, c.bytes);
        EXPECT_EQ(Surface(read_png(file)), nullptr) << c.name;
        // Clears what earlier reads left, so a message found below was set during decode_image.
        SDL_ClearError();
        const Surface decoded(decode_image(file));
        if (!decoded) {
            EXPECT_STRNE(SDL_GetError(), "") << c.name;
        }
        // Which damage the library tolerates is left open: decode_image only has to succeed or
        // fail as it does.
        EXPECT_EQ(decoded != nullptr, by_image_library(file) != nullptr) << c.name;
    }
    EXPECT_EQ(Surface(read_png(folder.path() / "missing.png")), nullptr);
}

} // namespace
} // namespace klipso::sdl
