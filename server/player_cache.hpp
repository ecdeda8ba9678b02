#pragma once
// Who a token belongs to, remembered by this server for a short while so that a score post needs
// one trip to Redis instead of two. A token never changes owner, so an entry can only go stale by
// the token being deleted (a ban by hand) or by Redis starting over empty, when player ids are
// given out again: entries live `lifetime` at most, and each is kept for the Redis it was read
// from (its `epoch`, see RedisLink). Only tokens Redis knew are kept; a refused token is asked
// for every time. The number of entries is bounded.

#include "player.hpp"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace klipso::scores {

class PlayerCache {
public:
    using Clock = std::chrono::steady_clock;

    // lifetime 0 keeps nothing.
    PlayerCache(std::size_t capacity, Clock::duration lifetime);

    struct Found {
        Player player;
        // Whether a post from this server has put the name, as read, on the boards since.
        bool name_posted = false;
    };
    // The player of the token, when kept for this Redis and not older than the lifetime.
    std::optional<Found> find(std::string_view token_hash, std::uint64_t epoch);
    void keep(std::string_view token_hash, const Player& player, std::uint64_t epoch);
    void note_name_posted(std::string_view token_hash);
    void forget(std::string_view token_hash);

private:
    struct Entry {
        Player player;
        std::uint64_t epoch = 0;
        Clock::time_point until;
        bool name_posted = false;
    };
    // Request threads look tokens up side by side: a lock for each share of the tokens.
    struct TokenHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>{}(text);
        }
    };
    struct Shard {
        std::mutex mutex;
        std::unordered_map<std::string, Entry, TokenHash, std::equal_to<>> entries;
    };
    static constexpr std::size_t kShards = 16;

    Shard& shard_of(std::string_view token_hash);
    // Makes room in a full shard: the expired entries go, or all of them when none has expired.
    void make_room(Shard& shard, Clock::time_point now);

    std::size_t per_shard_;
    Clock::duration lifetime_;
    std::array<Shard, kShards> shards_;
};

} // namespace klipso::scores
