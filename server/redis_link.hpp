#pragma once
// The server's connections to Redis: a pool shared by the request threads, each request borrowing
// one for its commands. A lost connection is dropped and the command tried once more on a new
// one; while Redis cannot be reached the pool answers "unavailable" at once, trying again every
// short while, so the server recovers by itself when Redis comes back.

#include <atomic>
#include <chrono>
#include <initializer_list>
#include <memory>
#include <mutex>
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
public:
    explicit RedisLink(RedisAddress address);
    ~RedisLink();
    RedisLink(const RedisLink&) = delete;
    RedisLink& operator=(const RedisLink&) = delete;

    // One connection for the length of a request.
    class Session {
    public:
        explicit Session(RedisLink& link) : link_(link) {}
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

    private:
        RedisLink& link_;
        redisContext* context_ = nullptr;
        bool reused_ = false;
    };

    const RedisAddress& address() const { return address_; }

private:
    redisContext* borrow(bool& reused);
    void give_back(redisContext* context);
    void lost(redisContext* context);
    void note_state(bool reachable, std::string_view why);

    RedisAddress address_;
    std::mutex mutex_;
    std::vector<redisContext*> idle_;
    std::chrono::steady_clock::time_point next_try_{};
    std::atomic<bool> reachable_{true};
};

} // namespace klipso::scores
