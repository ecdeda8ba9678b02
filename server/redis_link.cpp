#include "redis_link.hpp"

#include "server_log.hpp"

#include <array>
#include <cerrno>
#include <hiredis/hiredis.h>
#include <openssl/sha.h>
#include <string>

namespace klipso::scores {

namespace {
using namespace std::chrono_literals;
// Loopback or a LAN: a connect that takes longer than this will not succeed.
constexpr auto kConnectTimeout = 500ms;
// A command that takes longer means a stuck Redis; the request answers 503 instead of hanging.
constexpr auto kCommandTimeout = 1s;
// While Redis is away, one new connection is tried this often; requests in between fail at once.
constexpr auto kRetryEvery = 250ms;

timeval as_timeval(std::chrono::microseconds d) {
    return {static_cast<time_t>(d.count() / 1'000'000),
            static_cast<suseconds_t>(d.count() % 1'000'000)};
}

// Queues every command, then reads every reply; empty on a lost connection.
std::vector<Reply> send(redisContext* context,
                        const std::vector<std::vector<std::string_view>>& commands) {
    std::vector<const char*> pointers;
    std::vector<size_t> lengths;
    for (const auto& args : commands) {
        pointers.clear();
        lengths.clear();
        for (const auto arg : args) {
            pointers.push_back(arg.data());
            lengths.push_back(arg.size());
        }
        if (redisAppendCommandArgv(context, static_cast<int>(args.size()), pointers.data(),
                                   lengths.data()) != REDIS_OK)
            return {};
    }
    std::vector<Reply> replies;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        void* reply = nullptr;
        if (redisGetReply(context, &reply) != REDIS_OK) return {};
        replies.emplace_back(static_cast<redisReply*>(reply));
    }
    return replies;
}
} // namespace

void ReplyFree::operator()(redisReply* reply) const {
    freeReplyObject(reply);
}

Script::Script(std::string text) : body(std::move(text)) {
    std::array<unsigned char, SHA_DIGEST_LENGTH> digest{};
    SHA1(reinterpret_cast<const unsigned char*>(body.data()), body.size(), digest.data());
    constexpr char kDigits[] = "0123456789abcdef";
    for (unsigned char b : digest) {
        sha1 += kDigits[b >> 4];
        sha1 += kDigits[b & 0xF];
    }
}

RedisLink::RedisLink(RedisAddress address) : address_(std::move(address)) {}

RedisLink::~RedisLink() {
    for (const Connection& c : idle_)
        redisFree(c.context);
}

RedisLink::Connection RedisLink::borrow(bool& reused) {
    {
        const std::lock_guard lock(mutex_);
        if (!idle_.empty()) {
            reused = true;
            const Connection c = idle_.back();
            idle_.pop_back();
            return c;
        }
        if (std::chrono::steady_clock::now() < next_try_) return {};
    }
    reused = false;
    redisContext* c =
        redisConnectWithTimeout(address_.host.c_str(), address_.port, as_timeval(kConnectTimeout));
    std::optional<std::uint64_t> epoch;
    if (c && !c->err) {
        redisSetTimeout(c, as_timeval(kCommandTimeout));
        epoch = epoch_of(c);
    }
    if (!epoch) {
        note_state(false, !c ? "out of memory" : c->err ? c->errstr : "no answer within a second");
        if (c) redisFree(c);
        const std::lock_guard lock(mutex_);
        next_try_ = std::chrono::steady_clock::now() + kRetryEvery;
        return {};
    }
    note_state(true, {});
    return {c, *epoch};
}

std::optional<std::uint64_t> RedisLink::epoch_of(redisContext* context) {
    const Reply info(static_cast<redisReply*>(redisCommand(context, "INFO server")));
    if (!info) return std::nullopt; // a Redis that takes a connection but does not answer
    // Redis gives itself a new run id at every start. One that does not say (INFO renamed away)
    // is taken for a new Redis each time: what was read before is then never trusted.
    std::string run_id;
    if (info->type == REDIS_REPLY_STRING) {
        const std::string_view text(info->str, info->len);
        constexpr std::string_view kField = "run_id:";
        if (const auto at = text.find(kField); at != std::string_view::npos) {
            const auto from = at + kField.size();
            run_id = std::string(text.substr(from, text.find_first_of("\r\n", from) - from));
        }
    }
    const std::lock_guard lock(mutex_);
    if (run_id.empty() || run_id != run_id_) {
        run_id_ = run_id;
        ++epoch_;
    }
    return epoch_.load();
}

void RedisLink::give_back(Connection connection) {
    const std::lock_guard lock(mutex_);
    idle_.push_back(connection);
}

void RedisLink::lost(redisContext* context) {
    note_state(false, context->errstr);
    redisFree(context);
    // The others were opened to the same Redis and are most likely dead too.
    std::vector<Connection> dead;
    {
        const std::lock_guard lock(mutex_);
        dead.swap(idle_);
    }
    for (const Connection& c : dead)
        redisFree(c.context);
}

void RedisLink::note_state(bool reachable, std::string_view why) {
    if (reachable_.exchange(reachable) == reachable) return;
    const std::string where = address_.host + ":" + std::to_string(address_.port);
    if (reachable)
        log_info("Redis at " + where + " is reachable again");
    else
        log_error("Redis at " + where + " cannot be reached: " + std::string(why));
}

RedisLink::Session::~Session() {
    if (connection_.context) link_.give_back(connection_);
}

Reply RedisLink::Session::command(const Command& args) {
    auto replies = pipeline({args});
    return replies.empty() ? nullptr : std::move(replies.front());
}

std::vector<Reply> RedisLink::Session::pipeline(const std::vector<Command>& commands) {
    // A pooled connection may have died since its last use (Redis restarted): one more try on a
    // new connection tells a dead connection from a dead Redis.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!connection_.context) connection_ = link_.borrow(reused_);
        if (!connection_.context) return {};
        if (only_epoch_ && connection_.epoch != *only_epoch_) {
            stale_ = true;
            return {};
        }
        if (auto replies = send(connection_.context, commands); !replies.empty()) return replies;
        // A command that timed out would time out again: a stuck Redis is not a dead connection.
        const bool timed_out =
            connection_.context->err == REDIS_ERR_IO && (errno == EAGAIN || errno == EWOULDBLOCK);
        link_.lost(connection_.context);
        connection_ = {};
        if (!reused_ || timed_out) return {};
    }
    return {};
}

Reply RedisLink::Session::run(const Script& script, const std::vector<std::string_view>& keys,
                              const std::vector<std::string_view>& args) {
    const std::string key_count = std::to_string(keys.size());
    Command call{"EVALSHA", script.sha1, key_count};
    call.insert(call.end(), keys.begin(), keys.end());
    call.insert(call.end(), args.begin(), args.end());
    Reply reply = command(call);
    if (!reply || reply->type != REDIS_REPLY_ERROR ||
        std::string_view(reply->str, reply->len).substr(0, 8) != "NOSCRIPT")
        return reply;
    call[0] = "EVAL";
    call[1] = script.body;
    return command(call);
}

} // namespace klipso::scores
