#pragma once
// Players and boards in Redis. Each board is one sorted set (player id -> best score) with a hash
// of the names shown on it and each player's count of posts to it; all carry the board in a hash
// tag, so a Redis Cluster keeps a board in one slot and every board operation is one script on
// one node. A player is found by the SHA-256 of their token (remembered for a while by this
// server, see PlayerCache), and their rename counter carries the same tag.
//
// Keys:
//   klipso:{board:ID}:scores    sorted set, member player id, score the best posted
//   klipso:{board:ID}:names     hash, player id -> name as shown on this board
//   klipso:{board:ID}:posts:PLAYER  the player's posts to this board in the current minute
//   klipso:{tok:HASH}           hash, player and name of the token whose SHA-256 is HASH
//   klipso:{tok:HASH}:renames   renames in the current minute
//   klipso:{reg:ADDRESS}        registrations from one address in the current hour
//   klipso:{players}:next       the last player id given out
//
// Counters are INCR with EXPIRE NX: the window starts with the first count.

#include "player.hpp"
#include "player_cache.hpp"
#include "redis_link.hpp"

#include <chrono>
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
    int posts_per_minute = 60; // to each board; renames are counted apart with the same limit
    int registrations_per_hour = 10;
};

// How long this server trusts what it read of a token (0: not at all), and for how many tokens.
struct TokenCacheOptions {
    std::chrono::milliseconds lifetime{std::chrono::seconds(30)};
    std::size_t capacity = 65536;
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
    BoardStore(RedisLink& redis, Limits limits, TokenCacheOptions cache = {})
        : redis_(redis), limits_(limits), players_(cache.capacity, cache.lifetime) {}

    Result<Player> register_player(std::string_view address, std::string_view name,
                                   std::string_view token_hash);
    // Read from Redis, never from what this server remembers.
    Result<Player> find_player(std::string_view token_hash);
    Result<Player> rename(std::string_view token_hash, std::string_view name);
    // The token's player posts `score`, counted against the limit of posts to this board.
    Result<PostedScore> post(std::string_view board, std::string_view token_hash,
                             std::int64_t score);
    // Places either side of the caller shown with `around`.
    static constexpr int kNeighbours = 2;
    // The top of the board and, with a token, the place of its player.
    Result<BoardView> read(std::string_view board, int top,
                           std::optional<std::string_view> token_hash);
    bool healthy();

private:
    // A player, and the Redis they were read from.
    struct KnownPlayer {
        Player player;
        std::uint64_t epoch = 0;
        // The name is as Redis has it now, not yet posted by this server: the post puts it on
        // the board. A name this server has posted since only fills a gap on a board, so a
        // server that has not heard of a rename made through another cannot undo it.
        bool name_news = false;
    };
    Result<KnownPlayer> known_player(std::string_view token_hash, bool cache_allowed);
    Result<PostedScore> post_as(std::string_view board, const KnownPlayer& known,
                                std::int64_t score, bool& stale);
    Result<BoardView> read_for(std::string_view board, int top, const KnownPlayer* me, bool& stale);

    RedisLink& redis_;
    Limits limits_;
    PlayerCache players_;
};

} // namespace klipso::scores
