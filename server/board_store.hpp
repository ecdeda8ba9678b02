#pragma once
// Players and boards in Redis. Each board is one sorted set (player id -> best score) with a hash
// of the names shown on it; both carry the board in a hash tag, so a Redis Cluster keeps a board
// in one slot and every board operation is one script on one node. A player is found by the
// SHA-256 of their token, and their post counter carries the same tag.
//
// Keys:
//   klipso:{board:ID}:scores    sorted set, member player id, score the best posted
//   klipso:{board:ID}:names     hash, player id -> name as shown on this board
//   klipso:{tok:HASH}           hash, player and name of the token whose SHA-256 is HASH
//   klipso:{tok:HASH}:posts     posts and renames in the current minute (INCR, EXPIRE NX)
//   klipso:{reg:ADDRESS}        registrations from one address in the current hour
//   klipso:{players}:next       the last player id given out

#include "redis_link.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace klipso::scores {

enum class Outcome {
    Ok,
    NotFound,    // no such token
    RateLimited, // over the limit for now; retry_after says for how long
    Unavailable, // Redis cannot be reached
    Failed,      // Redis answered with an error (a bug or a foreign key in the way)
};

struct Limits {
    int posts_per_minute = 60;
    int registrations_per_hour = 10;
};

struct Player {
    std::int64_t id = 0;
    std::string name;
};

struct Standing {
    std::int64_t rank = 0; // 1 is the best
    std::int64_t player = 0;
    std::string name;
    std::int64_t score = 0;
};

struct PostedScore {
    std::int64_t best = 0;
    std::int64_t rank = 0;
    std::int64_t players = 0;
};

struct BoardView {
    std::int64_t players = 0;
    std::vector<Standing> top;
    std::optional<Standing> me;
    std::vector<Standing> around; // the caller and a few places either side, when asked
};

template <class T>
struct Result {
    Outcome outcome = Outcome::Ok;
    T value{};
    std::int64_t retry_after = 0; // seconds, with RateLimited
};

class BoardStore {
public:
    BoardStore(RedisLink& redis, Limits limits) : redis_(redis), limits_(limits) {}

    Result<Player> register_player(std::string_view address, std::string_view name,
                                   std::string_view token_hash);
    Result<Player> find_player(std::string_view token_hash);
    // The player of the token, counted against the post limit.
    Result<Player> player_posting(std::string_view token_hash);
    Result<Player> rename(std::string_view token_hash, std::string_view name);
    Result<PostedScore> post(std::string_view board, const Player& player, std::int64_t score);
    // Places either side of the caller shown with `around`.
    static constexpr int kNeighbours = 2;
    Result<BoardView> read(std::string_view board, int top, std::optional<std::int64_t> me);
    bool healthy();

private:
    Result<Player> player_posting(RedisLink::Session& redis, std::string_view token_hash);

    RedisLink& redis_;
    Limits limits_;
};

} // namespace klipso::scores
