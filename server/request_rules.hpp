#pragma once
// What the scores server accepts from a client before anything reaches Redis: names, scores,
// bearer tokens and board query numbers. Pure functions, so every rule is tested without a server.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace klipso::scores {

// Names follow the game's channel-name rule: control characters are dropped, what is left must
// be 3 to 20 UTF-16 units. Bytes that are not UTF-8 are refused, not dropped: a client that
// sends them is broken and should hear so.
inline constexpr std::size_t kShortestName = 3;
inline constexpr std::size_t kLongestName = 20;

struct NameVerdict {
    std::optional<std::string> name; // the name as kept, when accepted
    std::string problem;             // why not, for the client
};
NameVerdict judge_name(std::string_view sent);

// `body` is the whole request body; bad JSON and a bad "score" field give different problems
// (the caller answers 400 for the one and 422 for the other).
struct BodyVerdict {
    enum class Kind { Ok, Malformed, Invalid } kind = Kind::Ok;
    std::string problem;
};

// {"score": n} with n a non-negative 64-bit integer.
BodyVerdict read_score_body(std::string_view body, std::int64_t& score);
// {"name": "..."}; the kept name goes to `name`.
BodyVerdict read_name_body(std::string_view body, std::string& name);

// The token of an "Authorization: Bearer <64 hex digits>" header, or nothing.
std::optional<std::string> bearer_token(std::string_view authorization);

// A "top" query value: 1 to kMostTop, absent meaning kDefaultTop.
inline constexpr int kDefaultTop = 10;
inline constexpr int kMostTop = 100;
std::optional<int> top_count(std::string_view query_value, bool present);

// A board id from the settings is used inside a Redis key: only these characters may appear.
bool is_plain_board_id(std::string_view id);

// Redis keeps scores as doubles; this reads one back as the nearest int64, clamped.
std::int64_t score_from_redis(std::string_view text);

} // namespace klipso::scores
