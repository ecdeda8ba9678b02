/*
 * Makes tokens from 32 random bytes of the kernel, written as 64 lower-case hex digits, and hashes
 * a token's text, not the bytes it stands for, with SHA-256.
 */
#include "token.hpp"

#include <array>
#include <cerrno>
#include <cstdint>
#include <openssl/sha.h>
#include <sys/random.h>

namespace klipso::scores {

namespace {
std::string hex(const unsigned char* bytes, std::size_t count) {
    constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        // High half first: 0xAF becomes "af".
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 0xF];
    }
    return out;
}
} // namespace

std::optional<std::string> new_token() {
    std::array<unsigned char, 32> bytes{};
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = getrandom(bytes.data() + got, bytes.size() - got, 0);
        // An interrupted call is repeated and a short one continued. Other failures give no token
        // rather than one partly filled with zeros.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return std::nullopt;
        got += static_cast<std::size_t>(n);
    }
    return hex(bytes.data(), bytes.size());
}

std::string token_hash(std::string_view token) {
    std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
    SHA256(reinterpret_cast<const unsigned char*>(token.data()), token.size(), digest.data());
    return hex(digest.data(), digest.size());
}

} // namespace klipso::scores
