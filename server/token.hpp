#pragma once
// Player tokens: 256 random bits from the system, handed to the player once as 64 hex digits.
// The server keeps only their SHA-256, so a copy of Redis signs nobody in.

#include <optional>
#include <string>
#include <string_view>

namespace klipso::scores {

// A new token, or nothing when the system's random source fails (the caller answers 503).
std::optional<std::string> new_token();

// The SHA-256 of the token's text, as 64 lower-case hex digits.
std::string token_hash(std::string_view token);

} // namespace klipso::scores
