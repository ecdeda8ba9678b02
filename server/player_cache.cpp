/*
 * Remembers players by token hash in shards with a lock each, so threads asking for different
 * tokens seldom wait for one another. keep() stores a player with an epoch and an expiry time, and
 * find() returns a copy while both still hold. Nothing runs in the background: stale entries go
 * when they are looked up or when their shard is full.
 */
#include "player_cache.hpp"

#include <algorithm>

namespace klipso::scores {

// 65536 entries make 4096 a shard; a capacity below 16 still leaves one in each.
PlayerCache::PlayerCache(std::size_t capacity, Clock::duration lifetime)
    : per_shard_(std::max<std::size_t>(1, capacity / kShards)), lifetime_(lifetime) {}

PlayerCache::Shard& PlayerCache::shard_of(std::string_view token_hash) {
    // The map inside hashes the same text: its low bits pick the bucket, the high ones the shard.
    return shards_[(TokenHash{}(token_hash) >> 56) % kShards];
}

std::optional<PlayerCache::Found> PlayerCache::find(std::string_view token_hash,
                                                    std::uint64_t epoch) {
    if (lifetime_ <= Clock::duration::zero()) return std::nullopt;
    Shard& shard = shard_of(token_hash);
    const std::lock_guard lock(shard.mutex);
    const auto found = shard.entries.find(token_hash);
    if (found == shard.entries.end()) return std::nullopt;
    if (found->second.epoch != epoch || found->second.until <= Clock::now()) {
        shard.entries.erase(found);
        return std::nullopt;
    }
    return Found{found->second.player, found->second.name_posted};
}

void PlayerCache::keep(std::string_view token_hash, const Player& player, std::uint64_t epoch) {
    if (lifetime_ <= Clock::duration::zero()) return;
    Shard& shard = shard_of(token_hash);
    const auto now = Clock::now();
    const std::lock_guard lock(shard.mutex);
    if (shard.entries.size() >= per_shard_) make_room(shard, now);
    // Replacing an entry also resets `name_posted`, so a freshly read name counts as not yet
    // posted.
    shard.entries.insert_or_assign(std::string(token_hash),
                                   Entry{player, epoch, now + lifetime_, false});
}

void PlayerCache::note_name_posted(std::string_view token_hash) {
    Shard& shard = shard_of(token_hash);
    const std::lock_guard lock(shard.mutex);
    if (const auto found = shard.entries.find(token_hash); found != shard.entries.end())
        found->second.name_posted = true;
}

void PlayerCache::forget(std::string_view token_hash) {
    Shard& shard = shard_of(token_hash);
    const std::lock_guard lock(shard.mutex);
    // Unlike `find`, erasing by a string_view key needs C++23, hence the temporary string.
    shard.entries.erase(std::string(token_hash));
}

void PlayerCache::make_room(Shard& shard, Clock::time_point now) {
    std::erase_if(shard.entries, [now](const auto& e) { return e.second.until <= now; });
    // Dropped entries only cost another read from Redis.
    if (shard.entries.size() >= per_shard_) shard.entries.clear();
}

} // namespace klipso::scores
