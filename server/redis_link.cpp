#include "redis_link.hpp"

#include "server_log.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <condition_variable>
#include <hiredis/hiredis.h>
#include <openssl/sha.h>
#include <string>
#include <thread>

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

// The commands in Redis's own protocol, ready to be sent after others.
std::string wire_format(const std::vector<std::vector<std::string_view>>& commands) {
    std::string out;
    for (const auto& args : commands) {
        out += '*' + std::to_string(args.size()) + "\r\n";
        for (const auto arg : args) {
            out += '$' + std::to_string(arg.size()) + "\r\n";
            out.append(arg);
            out += "\r\n";
        }
    }
    return out;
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

// One request's commands, waiting for their lane.
struct RedisLink::Job {
    std::string wire;
    std::size_t commands = 0;
    std::optional<std::uint64_t> only_epoch;
    // Every reply, or none when Redis could not be reached.
    std::vector<Reply> replies;
    std::uint64_t epoch = 0;
    bool stale = false;

    // A condition variable rather than a semaphore: the library's semaphore spins, yielding the
    // core over and over, before it sleeps, which cost the busy server more than the wake-up.
    void wait() {
        std::unique_lock lock(mutex);
        answered.wait(lock, [this] { return done; });
    }
    // Notified under the lock: the waiting thread owns the job and may end it as soon as it wakes.
    void finish() {
        const std::lock_guard lock(mutex);
        done = true;
        answered.notify_one();
    }

private:
    std::mutex mutex;
    std::condition_variable answered;
    bool done = false;
};

// One connection and its thread: takes every job waiting, sends them in one write, reads the
// replies in order and hands each job its own.
class RedisLink::Lane {
public:
    explicit Lane(RedisLink& link) : link_(link), thread_([this] { work(); }) {}
    ~Lane() {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        thread_.join();
        if (context_) redisFree(context_);
    }
    Lane(const Lane&) = delete;
    Lane& operator=(const Lane&) = delete;

    // Waits until the job is answered.
    void run(Job& job) {
        bool was_idle = false;
        {
            const std::lock_guard lock(mutex_);
            was_idle = waiting_.empty();
            waiting_.push_back(&job);
        }
        if (was_idle) wake_.notify_one();
        job.wait();
    }

private:
    void work() {
        std::vector<Job*> batch;
        while (true) {
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
                if (waiting_.empty()) return; // stopping, and nothing is left to answer
                batch.swap(waiting_);
            }
            serve(batch);
        }
    }

    void serve(std::vector<Job*>& batch) {
        // The connection may have died since its last use (Redis restarted): one more try on a
        // new connection tells a dead connection from a dead Redis.
        for (int attempt = 0; attempt < 2; ++attempt) {
            const bool reused = context_ != nullptr;
            if (!context_) context_ = link_.connect(epoch_);
            if (!context_) break;
            bool timed_out = false;
            if (send_and_read(batch, timed_out)) return;
            link_.note_state(false, context_->errstr);
            redisFree(context_);
            context_ = nullptr;
            if (!reused || timed_out) break;
        }
        for (Job* job : batch)
            finish(*job);
        batch.clear();
    }

    // Answers the jobs of the batch; false when the connection failed, the jobs not yet
    // answered left in the batch. A command that timed out would time out again: a stuck Redis
    // is not a dead connection, which `timed_out` tells.
    bool send_and_read(std::vector<Job*>& batch, bool& timed_out) {
        // Jobs that rest on another Redis are told so, and not sent.
        std::erase_if(batch, [this](Job* job) {
            if (!job->only_epoch || *job->only_epoch == epoch_) return false;
            job->stale = true;
            finish(*job);
            return true;
        });
        for (const Job* job : batch)
            redisAppendFormattedCommand(context_, job->wire.data(), job->wire.size());
        for (std::size_t answered = 0; answered < batch.size(); ++answered) {
            Job& job = *batch[answered];
            std::vector<Reply> replies;
            for (std::size_t i = 0; i < job.commands; ++i) {
                void* reply = nullptr;
                if (redisGetReply(context_, &reply) != REDIS_OK) {
                    timed_out =
                        context_->err == REDIS_ERR_IO && (errno == EAGAIN || errno == EWOULDBLOCK);
                    batch.erase(batch.begin(), batch.begin() + static_cast<long>(answered));
                    return false;
                }
                replies.emplace_back(static_cast<redisReply*>(reply));
            }
            job.replies = std::move(replies);
            job.epoch = epoch_;
            finish(job);
        }
        batch.clear();
        return true;
    }

    // The job's thread may go on, and end it, from here.
    static void finish(Job& job) { job.finish(); }

    RedisLink& link_;
    redisContext* context_ = nullptr;
    std::uint64_t epoch_ = 0;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<Job*> waiting_;
    bool stopping_ = false;
    std::thread thread_; // last: it starts with everything above made
};

RedisLink::RedisLink(RedisAddress address, int lanes) : address_(std::move(address)) {
    for (int i = 0; i < std::max(1, lanes); ++i)
        lanes_.push_back(std::make_unique<Lane>(*this));
}

RedisLink::~RedisLink() = default;

RedisLink::Lane& RedisLink::next_lane() {
    return *lanes_[lane_turn_.fetch_add(1, std::memory_order_relaxed) % lanes_.size()];
}

redisContext* RedisLink::connect(std::uint64_t& epoch) {
    {
        const std::lock_guard lock(mutex_);
        if (std::chrono::steady_clock::now() < next_try_) return nullptr;
    }
    redisContext* c =
        redisConnectWithTimeout(address_.host.c_str(), address_.port, as_timeval(kConnectTimeout));
    std::optional<std::uint64_t> found;
    if (c && !c->err) {
        redisSetTimeout(c, as_timeval(kCommandTimeout));
        found = epoch_of(c);
    }
    if (!found) {
        note_state(false, !c ? "out of memory" : c->err ? c->errstr : "no answer within a second");
        if (c) redisFree(c);
        const std::lock_guard lock(mutex_);
        next_try_ = std::chrono::steady_clock::now() + kRetryEvery;
        return nullptr;
    }
    note_state(true, {});
    epoch = *found;
    return c;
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

void RedisLink::note_state(bool reachable, std::string_view why) {
    if (reachable_.exchange(reachable) == reachable) return;
    const std::string where = address_.host + ":" + std::to_string(address_.port);
    if (reachable)
        log_info("Redis at " + where + " is reachable again");
    else
        log_error("Redis at " + where + " cannot be reached: " + std::string(why));
}

RedisLink::Session::Session(RedisLink& link) : lane_(link.next_lane()) {}

RedisLink::Session::Session(RedisLink& link, std::optional<std::uint64_t> epoch)
    : lane_(link.next_lane()), only_epoch_(epoch) {}

Reply RedisLink::Session::command(const Command& args) {
    auto replies = pipeline({args});
    return replies.empty() ? nullptr : std::move(replies.front());
}

std::vector<Reply> RedisLink::Session::pipeline(const std::vector<Command>& commands) {
    Job job;
    job.wire = wire_format(commands);
    job.commands = commands.size();
    job.only_epoch = only_epoch_;
    lane_.run(job);
    stale_ = job.stale;
    if (!job.replies.empty()) epoch_ = job.epoch;
    return std::move(job.replies);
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
