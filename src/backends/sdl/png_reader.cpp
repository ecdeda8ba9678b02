#ifndef __EMSCRIPTEN__ // a browser reads every image with SDL2_image
#include "backends/sdl/png_reader.hpp"

#include <SDL2/SDL.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <libdeflate.h>
#include <memory>
#include <vector>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace klipso::sdl {

namespace {

// Larger pictures than any art are left to SDL2_image.
constexpr std::uint32_t kLargestSide = 16384;
constexpr std::uint64_t kMostPixels = std::uint64_t{1} << 26;

std::uint32_t big_endian(const unsigned char* b) {
    return (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) |
           b[3];
}

std::vector<unsigned char> file_bytes(const std::filesystem::path& file) {
    std::vector<unsigned char> bytes;
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return bytes;
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (!ec && size < (std::uint64_t{1} << 30)) {
        bytes.resize(static_cast<std::size_t>(size));
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    }
    std::fclose(f);
    return bytes;
}

struct Header {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int channels = 0; // 3: RGB, 4: RGBA
};

// The picture's compressed data, with its header; false for a file this reader does not take.
bool chunks(const std::vector<unsigned char>& bytes, Header& header,
            std::vector<unsigned char>& data) {
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() < 8 || std::memcmp(bytes.data(), kSignature, 8) != 0) return false;
    bool seen_header = false;
    for (std::size_t at = 8; at + 12 <= bytes.size();) {
        const std::uint32_t length = big_endian(&bytes[at]);
        if (length > bytes.size() - at - 12) return false;
        const unsigned char* type = &bytes[at + 4];
        const unsigned char* body = type + 4;
        if (libdeflate_crc32(0, type, length + 4) != big_endian(body + length)) return false;
        const auto is = [type](const char* name) { return std::memcmp(type, name, 4) == 0; };
        if (is("IHDR")) {
            // 8 bits a channel, RGB or RGBA, the one compression and filter method, no interlace.
            if (seen_header || length != 13 || body[8] != 8 || (body[9] != 2 && body[9] != 6) ||
                body[10] != 0 || body[11] != 0 || body[12] != 0)
                return false;
            header = {big_endian(body), big_endian(body + 4), body[9] == 6 ? 4 : 3};
            seen_header = true;
        } else if (is("IDAT")) {
            if (!seen_header) return false;
            data.insert(data.end(), body, body + length);
        } else if (is("IEND")) {
            return seen_header && !data.empty();
        } else if ((type[0] & 0x20) == 0 || is("tRNS")) {
            return false; // a palette or a chunk of its own: SDL2_image knows what it means
        }
        at += 12 + length;
    }
    return false; // no end
}

std::uint8_t paeth(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return static_cast<std::uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// Paeth over four-byte pixels, the four channels side by side (the filter that takes longest).
void paeth_rgba(unsigned char* row, const unsigned char* above, std::size_t bytes) {
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    const auto choose = [](__m128i mask, __m128i yes, __m128i no) {
        return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
    };
    const auto load = [&zero](const unsigned char* p) {
        std::int32_t v;
        std::memcpy(&v, p, 4);
        return _mm_unpacklo_epi8(_mm_cvtsi32_si128(v), zero);
    };
    __m128i a = zero, c = zero; // left and above-left, 16 bits a channel
    for (std::size_t i = 0; i < bytes; i += 4) {
        const __m128i b = load(above + i);
        const __m128i pa0 = _mm_sub_epi16(b, c), pb0 = _mm_sub_epi16(a, c);
        const __m128i pc0 = _mm_add_epi16(pa0, pb0);
        const __m128i pa = _mm_max_epi16(pa0, _mm_sub_epi16(zero, pa0));
        const __m128i pb = _mm_max_epi16(pb0, _mm_sub_epi16(zero, pb0));
        const __m128i pc = _mm_max_epi16(pc0, _mm_sub_epi16(zero, pc0));
        const __m128i least = _mm_min_epi16(pc, _mm_min_epi16(pa, pb));
        // Ties go to the left, then above, as the format says.
        __m128i nearest = choose(_mm_cmpeq_epi16(least, pc), c, zero);
        nearest = choose(_mm_cmpeq_epi16(least, pb), b, nearest);
        nearest = choose(_mm_cmpeq_epi16(least, pa), a, nearest);
        a = _mm_and_si128(_mm_add_epi16(load(row + i), nearest), _mm_set1_epi16(0xff));
        c = b;
        const std::int32_t out = _mm_cvtsi128_si32(_mm_packus_epi16(a, a));
        std::memcpy(row + i, &out, 4);
    }
#else
    for (std::size_t i = 0; i < bytes; ++i)
        row[i] = static_cast<unsigned char>(
            row[i] + paeth(i >= 4 ? row[i - 4] : 0, above[i], i >= 4 ? above[i - 4] : 0));
#endif
}

// Undoes a row's filter in place; `above` is the row before, already undone (nullptr for the
// first). False for a filter the format does not have.
bool unfilter(int filter, unsigned char* row, const unsigned char* above, std::size_t bytes,
              std::size_t pixel) {
    static const std::vector<unsigned char> kNothing(kLargestSide * 4 + 4, 0);
    if (!above) above = kNothing.data();
    switch (filter) {
    case 0:
        return true;
    case 1:
        for (std::size_t i = pixel; i < bytes; ++i)
            row[i] = static_cast<unsigned char>(row[i] + row[i - pixel]);
        return true;
    case 2:
        for (std::size_t i = 0; i < bytes; ++i)
            row[i] = static_cast<unsigned char>(row[i] + above[i]);
        return true;
    case 3:
        for (std::size_t i = 0; i < bytes; ++i)
            row[i] = static_cast<unsigned char>(
                row[i] + (((i >= pixel ? row[i - pixel] : 0) + above[i]) >> 1));
        return true;
    case 4:
        if (pixel == 4) {
            paeth_rgba(row, above, bytes);
            return true;
        }
        for (std::size_t i = 0; i < bytes; ++i)
            row[i] =
                static_cast<unsigned char>(row[i] + paeth(i >= pixel ? row[i - pixel] : 0, above[i],
                                                          i >= pixel ? above[i - pixel] : 0));
        return true;
    default:
        return false;
    }
}

void to_argb(const unsigned char* row, std::uint32_t* out, std::uint32_t width, int channels) {
    for (std::uint32_t x = 0; x < width; ++x, row += channels) {
        const std::uint32_t alpha = channels == 4 ? row[3] : 0xffu;
        out[x] =
            (alpha << 24) | (std::uint32_t{row[0]} << 16) | (std::uint32_t{row[1]} << 8) | row[2];
    }
}

struct FreeDecompressor {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

} // namespace

SDL_Surface* read_png(const std::filesystem::path& file) {
    Header header;
    std::vector<unsigned char> data;
    if (!chunks(file_bytes(file), header, data)) return nullptr;
    const std::uint32_t w = header.width, h = header.height;
    if (w == 0 || h == 0 || w > kLargestSide || h > kLargestSide ||
        std::uint64_t{w} * h > kMostPixels)
        return nullptr;
    const std::size_t row_bytes = std::size_t{w} * static_cast<std::size_t>(header.channels);
    const std::size_t stride = row_bytes + 1; // each row starts with its filter
    std::unique_ptr<unsigned char[]> raw(new (std::nothrow) unsigned char[stride * h]);
    std::unique_ptr<libdeflate_decompressor, FreeDecompressor> inflater(
        libdeflate_alloc_decompressor());
    if (!raw || !inflater) return nullptr;
    // Exactly the picture's bytes, or the file is not taken here.
    if (libdeflate_zlib_decompress(inflater.get(), data.data(), data.size(), raw.get(), stride * h,
                                   nullptr) != LIBDEFLATE_SUCCESS)
        return nullptr;
    SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormat(
        0, static_cast<int>(w), static_cast<int>(h), 32, SDL_PIXELFORMAT_ARGB8888);
    if (!pixels) return nullptr;
    const unsigned char* above = nullptr;
    for (std::uint32_t y = 0; y < h; ++y) {
        unsigned char* row = raw.get() + y * stride;
        if (!unfilter(row[0], row + 1, above, row_bytes,
                      static_cast<std::size_t>(header.channels))) {
            SDL_FreeSurface(pixels);
            return nullptr;
        }
        to_argb(row + 1,
                reinterpret_cast<std::uint32_t*>(static_cast<unsigned char*>(pixels->pixels) +
                                                 std::size_t{y} * pixels->pitch),
                w, header.channels);
        above = row + 1;
    }
    return pixels;
}

} // namespace klipso::sdl
#endif
