#pragma once
// Save texts made by hand around any JSON body, with a checksum that matches: what an edited or
// foreign save looks like once it gets past the damage checks.

#include <cstdint>
#include <cstdio>
#include <string>
#include <zlib.h>

namespace klipso::test {

inline std::string save_text_around(const std::string& body, int format = 1) {
    const auto crc =
        crc32(0L, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
    static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string b64;
    for (std::size_t i = 0; i < body.size(); i += 3) {
        const std::size_t n = body.size() - i < 3 ? body.size() - i : 3;
        std::uint32_t c = 0;
        for (std::size_t k = 0; k < 3; ++k)
            c = (c << 8) | (k < n ? static_cast<unsigned char>(body[i + k]) : 0u);
        for (std::size_t k = 0; k < 4; ++k)
            b64 += k <= n ? abc[(c >> (18 - 6 * k)) & 63] : '=';
    }
    char header[64];
    std::snprintf(header, sizeof header, "KLIPSO-SAVE %d %08lx\n", format,
                  static_cast<unsigned long>(crc));
    return header + b64 + "\n";
}

// A body of format 1 around the given entries ("{...},{...}").
inline std::string save_text_with(const std::string& entries) {
    return save_text_around(R"({"format":1,"values":[)" + entries + "]}");
}

} // namespace klipso::test
