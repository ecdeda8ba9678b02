#pragma once
// The server's connections to Redis. Request threads do not talk to Redis themselves: each hands
// its commands to one of a few lanes, a thread with one connection, which sends all the commands
// waiting at that moment in one write and reads their replies in one go. Redis then serves many
// requests for each wake-up instead of one, which is most of what a command costs it.
//
// A lost connection is dropped and the commands tried once more on a new one; while Redis cannot
// be reached a lane answers "unavailable" at once, trying again every short while, so the server
// recovers by itself when Redis comes back.
//
// Each connection knows which Redis it reached: the epoch goes up whenever a new connection finds
// a Redis other than the last one (a restart, a failover), so what was read from the old one can
// be told from what holds now.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct redisContext;
struct redisReply;

namespace klipso::scores {

struct ReplyFree {
    void operator()(redisReply* reply) const;
};
// Null when Redis could not be reached; otherwise any reply, an error reply included.
using Reply = std::unique_ptr<redisReply, ReplyFree>;

struct RedisAddress {
    std::string host = "127.0.0.1";
    int port = 6379;
};

// A Lua script, sent by its SHA-1 and by its text only when Redis has not seen it yet.
struct Script {
    explicit Script(std::string body);
    std::string body;
    std::string sha1;
};

class RedisLink {
    struct Job;
    class Lane;

public:
    // Lanes: connections to Redis, each with its thread.
    explicit RedisLink(RedisAddress address, int lanes = 2);
    ~RedisLink();
    RedisLink(const RedisLink&) = delete;
    RedisLink& operator=(const RedisLink&) = delete;

    // The commands of one request, all on one lane.
    class Session {
    public:
        explicit Session(RedisLink& link);
        // Commands that rest on what was read from the Redis of `epoch`: sent to that Redis only.
        // When the connection turns out to reach another one, nothing is sent and stale() says so.
        Session(RedisLink& link, std::optional<std::uint64_t> epoch);
        Session(const Session&) = delete;
        Session& operator=(const Session&) = delete;

        using Command = std::vector<std::string_view>;
        Reply command(const Command& args);
        Reply command(std::initializer_list<std::string_view> args) {
            return command(Command(args));
        }
        // The commands sent together, their replies read together: one round trip. Empty when
        // Redis could not be reached.
        std::vector<Reply> pipeline(const std::vector<Command>& commands);
        Reply run(const Script& script, const std::vector<std::string_view>& keys,
                  const std::vector<std::string_view>& args);

        // The epoch of the Redis the last command reached.
        std::uint64_t epoch() const { return epoch_; }
        bool stale() const { return stale_; }

    private:
        Lane& lane_;
        std::optional<std::uint64_t> only_epoch_;
        std::uint64_t epoch_ = 0;
        bool stale_ = false;
    };

    const RedisAddress& address() const { return address_; }
    // The epoch of the Redis the newest connection reached.
    std::uint64_t epoch() const { return epoch_.load(); }

private:
    // A new connection and the epoch of the Redis it reached; null when Redis cannot be reached
    // (or was not, a moment ago).
    redisContext* connect(std::uint64_t& epoch);
    void note_state(bool reachable, std::string_view why);
    // Empty when the connection does not answer.
    std::optional<std::uint64_t> epoch_of(redisContext* context);
    Lane& next_lane();

    RedisAddress address_;
    std::mutex mutex_;
    std::chrono::steady_clock::time_point next_try_{};
    std::atomic<bool> reachable_{true};
    std::string run_id_; // of the Redis of the current epoch; guarded by mutex_
    std::atomic<std::uint64_t> epoch_{0};
    std::atomic<std::size_t> lane_turn_{0};
    std::vector<std::unique_ptr<Lane>> lanes_;
};

} // namespace klipso::scores
