#ifndef __EMSCRIPTEN__ // a browser reads every image with SDL2_image
#include "backends/sdl/png_reader.hpp"

#include <SDL2/SDL.h>
#include <algorithm>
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
void paeth_rgba(const unsigned char* in, unsigned char* out, const unsigned char* above,
                std::size_t bytes) {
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
        a = _mm_and_si128(_mm_add_epi16(load(in + i), nearest), _mm_set1_epi16(0xff));
        c = b;
        const std::int32_t done = _mm_cvtsi128_si32(_mm_packus_epi16(a, a));
        std::memcpy(out + i, &done, 4);
    }
#else
    for (std::size_t i = 0; i < bytes; ++i)
        out[i] = static_cast<unsigned char>(
            in[i] + paeth(i >= 4 ? out[i - 4] : 0, above[i], i >= 4 ? above[i - 4] : 0));
#endif
}

// Undoes a row's filter: `in` is the row as filtered, `out` gets its bytes, `above` is the row
// before, already undone (nullptr for the first). False for a filter the format does not have.
bool unfilter(int filter, const unsigned char* in, unsigned char* __restrict out,
              const unsigned char* above, std::size_t bytes, std::size_t pixel) {
    static const std::vector<unsigned char> kNothing(kLargestSide * 4 + 4, 0);
    if (!above) above = kNothing.data();
    switch (filter) {
    case 0:
        std::memcpy(out, in, bytes);
        return true;
    case 1:
        std::memcpy(out, in, pixel);
        for (std::size_t i = pixel; i < bytes; ++i)
            out[i] = static_cast<unsigned char>(in[i] + out[i - pixel]);
        return true;
    case 2:
        for (std::size_t i = 0; i < bytes; ++i)
            out[i] = static_cast<unsigned char>(in[i] + above[i]);
        return true;
    case 3:
        for (std::size_t i = 0; i < bytes; ++i)
            out[i] = static_cast<unsigned char>(
                in[i] + (((i >= pixel ? out[i - pixel] : 0) + above[i]) >> 1));
        return true;
    case 4:
        if (pixel == 4) {
            paeth_rgba(in, out, above, bytes);
            return true;
        }
        for (std::size_t i = 0; i < bytes; ++i)
            out[i] =
                static_cast<unsigned char>(in[i] + paeth(i >= pixel ? out[i - pixel] : 0, above[i],
                                                         i >= pixel ? above[i - pixel] : 0));
        return true;
    default:
        return false;
    }
}

void to_argb(const unsigned char* row, std::uint32_t* out, std::uint32_t width, int channels) {
    std::uint32_t x = 0;
#ifdef __SSE2__
    if (channels == 4) {
        // Red and blue change places, four pixels at a time.
        const __m128i green_alpha = _mm_set1_epi32(static_cast<int>(0xff00ff00u));
        const __m128i low = _mm_set1_epi32(0xff);
        for (; x + 4 <= width; x += 4, row += 16) {
            const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row));
            const __m128i red = _mm_slli_epi32(_mm_and_si128(p, low), 16);
            const __m128i blue = _mm_and_si128(_mm_srli_epi32(p, 16), low);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
                             _mm_or_si128(_mm_and_si128(p, green_alpha), _mm_or_si128(red, blue)));
        }
    }
#endif
    for (; x < width; ++x, row += channels) {
        const std::uint32_t alpha = channels == 4 ? row[3] : 0xffu;
        out[x] =
            (alpha << 24) | (std::uint32_t{row[0]} << 16) | (std::uint32_t{row[1]} << 8) | row[2];
    }
}

struct FreeDecompressor {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

} // namespace

// The rows are inflated into the buffer the pixels end up in, each undone into a row of its own
// and written back as ARGB where the pixels go (row y's pixels end before row y + 1's inflated
// bytes begin): one buffer the size of the picture to fault in, none to clear or let go.
SDL_Surface* read_png(const std::filesystem::path& file) {
    Header header;
    std::vector<unsigned char> data;
    if (!chunks(file_bytes(file), header, data)) return nullptr;
    const std::uint32_t w = header.width, h = header.height;
    if (w == 0 || h == 0 || w > kLargestSide || h > kLargestSide ||
        std::uint64_t{w} * h > kMostPixels)
        return nullptr;
    const auto channels = static_cast<std::size_t>(header.channels);
    const std::size_t row_bytes = std::size_t{w} * channels;
    const std::size_t stride = row_bytes + 1; // each row starts with its filter
    const std::size_t pitch = std::size_t{w} * 4;
    const std::size_t inflated = stride * h, size = std::max(inflated, pitch * h);
    std::unique_ptr<libdeflate_decompressor, FreeDecompressor> inflater(
        libdeflate_alloc_decompressor());
    std::unique_ptr<unsigned char, decltype(&SDL_free)> buffer(
        static_cast<unsigned char*>(SDL_malloc(size)), &SDL_free);
    std::vector<unsigned char> rows(2 * row_bytes); // the row being undone and the one above
    if (!buffer || !inflater) return nullptr;
    // The inflated rows end where the buffer does: an RGB row is shorter than its pixels.
    unsigned char* const raw = buffer.get() + (size - inflated);
    // Exactly the picture's bytes, or the file is not taken here.
    if (libdeflate_zlib_decompress(inflater.get(), data.data(), data.size(), raw, inflated,
                                   nullptr) != LIBDEFLATE_SUCCESS)
        return nullptr;
    unsigned char* row = rows.data();
    unsigned char* above = nullptr;
    for (std::uint32_t y = 0; y < h; ++y) {
        const unsigned char* in = raw + y * stride;
        if (!unfilter(in[0], in + 1, row, above, row_bytes, channels)) return nullptr;
        to_argb(row, reinterpret_cast<std::uint32_t*>(buffer.get() + y * pitch), w,
                header.channels);
        above = row;
        row = row == rows.data() ? rows.data() + row_bytes : rows.data();
    }
    SDL_Surface* pixels =
        SDL_CreateRGBSurfaceWithFormatFrom(buffer.get(), static_cast<int>(w), static_cast<int>(h),
                                           32, static_cast<int>(pitch), SDL_PIXELFORMAT_ARGB8888);
    if (!pixels) return nullptr;
    // The surface owns the buffer from here: SDL_FreeSurface lets it go with SDL_free.
    pixels->flags &= ~static_cast<Uint32>(SDL_PREALLOC);
    buffer.release();
    return pixels;
}

} // namespace klipso::sdl
#endif
