#pragma once
// The server's connections to Redis: a pool shared by the request threads, each request borrowing
// one for its commands. A lost connection is dropped and the command tried once more on a new
// one; while Redis cannot be reached the pool answers "unavailable" at once, trying again every
// short while, so the server recovers by itself when Redis comes back.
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
    struct Connection {
        redisContext* context = nullptr;
        std::uint64_t epoch = 0;
    };

public:
    explicit RedisLink(RedisAddress address);
    ~RedisLink();
    RedisLink(const RedisLink&) = delete;
    RedisLink& operator=(const RedisLink&) = delete;

    // One connection for the length of a request.
    class Session {
    public:
        explicit Session(RedisLink& link) : link_(link) {}
        // Commands that rest on what was read from the Redis of `epoch`: sent to that Redis only.
        // When the connection turns out to reach another one, nothing is sent and stale() says so.
        Session(RedisLink& link, std::optional<std::uint64_t> epoch)
            : link_(link), only_epoch_(epoch) {}
        ~Session();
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
        std::uint64_t epoch() const { return connection_.epoch; }
        bool stale() const { return stale_; }

    private:
        RedisLink& link_;
        Connection connection_;
        bool reused_ = false;
        std::optional<std::uint64_t> only_epoch_;
        bool stale_ = false;
    };

    const RedisAddress& address() const { return address_; }
    // The epoch of the Redis the newest connection reached.
    std::uint64_t epoch() const { return epoch_.load(); }

private:
    Connection borrow(bool& reused);
    void give_back(Connection connection);
    void lost(redisContext* context);
    void note_state(bool reachable, std::string_view why);
    // Empty when the connection does not answer.
    std::optional<std::uint64_t> epoch_of(redisContext* context);

    RedisAddress address_;
    std::mutex mutex_;
    std::vector<Connection> idle_;
    std::chrono::steady_clock::time_point next_try_{};
    std::atomic<bool> reachable_{true};
    std::string run_id_; // of the Redis of the current epoch; guarded by mutex_
    std::atomic<std::uint64_t> epoch_{0};
};

} // namespace klipso::scores
