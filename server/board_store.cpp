/*
 * Keeps players and score boards in Redis. An operation opens a session, sends commands or a Lua
 * script, passes the replies through trouble() and turns them into a Result. Players are stored
 * under their token's hash, and boards as a sorted set of scores beside a hash of names. Posting,
 * and reading with a token, first look the player up through known_player, which may answer from
 * the players_ cache; when the session then turns out stale, they try once more with a player read
 * from Redis.
 */
#include "board_store.hpp"

#include "request_rules.hpp"
#include "server_log.hpp"

#include <charconv>
#include <hiredis/hiredis.h>

namespace klipso::scores {

namespace {
// Windows in seconds, kept as text because they are sent as command arguments.
constexpr std::string_view kMinute = "60";
constexpr std::string_view kHour = "3600";

// The top ARGV[1] places and, when ARGV[2] names a player on the board, the places within
// ARGV[3] of theirs: {players, top rows, my rank or -1, around rows}, a row {rank0, id, score,
// name}.
const Script kRead(R"lua(
local function rows(from, to)
  local out = {}
  local z = redis.call('ZREVRANGE', KEYS[1], from, to, 'WITHSCORES')
  for i = 1, #z, 2 do
    out[#out + 1] = {from + (i - 1) / 2, z[i], z[i + 1], redis.call('HGET', KEYS[2], z[i]) or ''}
  end
  return out
end
local top = rows(0, tonumber(ARGV[1]) - 1)
local rank = -1
local around = {}
if ARGV[2] ~= '' then
  local r = redis.call('ZREVRANK', KEYS[1], ARGV[2])
  if r then
    rank = r
    local n = tonumber(ARGV[3])
    around = rows(math.max(0, r - n), r + n)
  end
end
return {redis.call('ZCARD', KEYS[1]), top, rank, around}
)lua");

// A post, all on the board's slot so that nothing is written when it is over the limit:
// KEYS scores, names, the player's post counter; ARGV player id, score, name, "1" when the name
// replaces the board's (else it only fills a gap), the limit and its window in seconds.
// {0, seconds left} over the limit, else {1, best, rank0, players}.
const Script kPost(R"lua(
local posts = redis.call('INCR', KEYS[3])
redis.call('EXPIRE', KEYS[3], ARGV[6], 'NX')
if posts > tonumber(ARGV[5]) then
  return {0, redis.call('TTL', KEYS[3])}
end
redis.call('ZADD', KEYS[1], 'GT', ARGV[2], ARGV[1])
if ARGV[4] == '1' then
  redis.call('HSET', KEYS[2], ARGV[1], ARGV[3])
else
  redis.call('HSETNX', KEYS[2], ARGV[1], ARGV[3])
end
return {1, redis.call('ZSCORE', KEYS[1], ARGV[1]), redis.call('ZREVRANK', KEYS[1], ARGV[1]),
        redis.call('ZCARD', KEYS[1])}
)lua");

// Redis Cluster picks the slot from the text inside the braces, so a board's scores, names and
// post counters share one slot, as a script with several keys needs. Board "likes" with "names"
// gives klipso:{board:likes}:names. A closing brace inside the board id would cut the tag short.
std::string board_key(std::string_view board, std::string_view what) {
    return "klipso:{board:" + std::string(board) + "}:" + std::string(what);
}
// Anything added after the closing brace, as rename does for its counter, stays on the same slot.
std::string token_key(std::string_view hash) {
    return "klipso:{tok:" + std::string(hash) + "}";
}

// The view points into the reply, so it must not outlive it. Nil, integer and error replies give
// an empty view.
std::string_view text_of(const redisReply* r) {
    return r && (r->type == REDIS_REPLY_STRING || r->type == REDIS_REPLY_STATUS)
               ? std::string_view(r->str, r->len)
               : std::string_view{};
}

// Takes both integer replies and numbers sent as text, such as a player id read from a hash. Text
// that does not start with a number gives 0, and parsing stops at the first character that does
// not fit: "12.5" gives 12.
std::int64_t integer_of(const redisReply* r) {
    if (!r) return 0;
    if (r->type == REDIS_REPLY_INTEGER) return r->integer;
    const std::string_view text = text_of(r);
    std::int64_t v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

// Must hold before element[] is indexed; extra elements are accepted.
bool is_array(const redisReply* r, std::size_t at_least) {
    return r && r->type == REDIS_REPLY_ARRAY && r->elements >= at_least;
}

// Unreachable Redis and Redis errors read the same in every operation.
template <class T>
std::optional<Result<T>> trouble(const Reply& reply, std::string_view what) {
    // A null reply means no answer came from Redis, which is kept apart from an error that Redis
    // itself reported; only the latter is logged.
    if (!reply) return Result<T>{Outcome::Unavailable};
    if (reply->type == REDIS_REPLY_ERROR) {
        log_error(std::string(what) + ": " + std::string(reply->str, reply->len));
        return Result<T>{Outcome::Failed};
    }
    return std::nullopt;
}

// Turns the script's rows into standings. The script counts ranks from 0 and standings from 1, so
// its row 0 becomes rank 1.
std::vector<Standing> standings_of(const redisReply* rows) {
    std::vector<Standing> out;
    if (!rows || rows->type != REDIS_REPLY_ARRAY) return out;
    for (std::size_t i = 0; i < rows->elements; ++i) {
        const redisReply* row = rows->element[i];
        // A malformed row is left out without failing the whole list.
        if (!is_array(row, 4)) continue;
        // The score goes through score_from_redis and not integer_of, because sorted set scores
        // are floating point and their text may hold a point or an exponent.
        out.push_back({integer_of(row->element[0]) + 1, integer_of(row->element[1]),
                       std::string(text_of(row->element[3])),
                       score_from_redis(text_of(row->element[2]))});
    }
    return out;
}
} // namespace

namespace {
// A window counter: INCR, and the window starts with the first count.
RedisLink::Session::Command count_in_window(const std::string& key) {
    return {"INCR", key};
}
// NX sets the expiry only when the key has none, so later counts do not push the window's end
// further away.
RedisLink::Session::Command start_window(const std::string& key, std::string_view seconds) {
    return {"EXPIRE", key, seconds, "NX"};
}

// Seconds left in a counter's window, for Retry-After.
std::int64_t seconds_left(RedisLink::Session& redis, const std::string& key) {
    // With no reply the caller is told one second, so a refusal still carries a wait.
    const Reply ttl = redis.command({"TTL", key});
    return ttl ? integer_of(ttl.get()) : 1;
}

// The first failure among replies read together, if any.
template <class T>
std::optional<Result<T>> trouble(const std::vector<Reply>& replies, std::string_view what) {
    // An empty list stands for a pipeline that got no replies; this test also lets callers index
    // the replies afterwards.
    if (replies.empty()) return Result<T>{Outcome::Unavailable};
    for (const Reply& reply : replies)
        if (auto bad = trouble<T>(reply, what)) return bad;
    return std::nullopt;
}
} // namespace

// Counts the attempt first, then takes an id and stores the player. Refused attempts are counted
// too, but they use up no id.
Result<Player> BoardStore::register_player(std::string_view address, std::string_view name,
                                           std::string_view token_hash) {
    RedisLink::Session redis(redis_);
    const std::string counter = "klipso:{reg:" + std::string(address) + "}";
    const auto counted = redis.pipeline({count_in_window(counter), start_window(counter, kHour)});
    if (auto bad = trouble<Player>(counted, "counting a registration")) return *bad;
    // The counter already includes this attempt: with a limit of 5 the fifth registration passes
    // and the sixth is refused.
    if (integer_of(counted[0].get()) > limits_.registrations_per_hour)
        return {Outcome::RateLimited, {}, seconds_left(redis, counter)};
    // INCR hands each caller a different number. If storing the player fails afterwards, that id
    // is simply skipped.
    const Reply id = redis.command({"INCR", "klipso:{players}:next"});
    if (auto bad = trouble<Player>(id, "giving out a player id")) return *bad;
    const std::string id_text = std::to_string(integer_of(id.get()));
    const Reply stored =
        redis.command({"HSET", token_key(token_hash), "player", id_text, "name", name});
    if (auto bad = trouble<Player>(stored, "storing a player")) return *bad;
    return {Outcome::Ok, {integer_of(id.get()), std::string(name)}};
}

// Goes past the cache to Redis, though the player found is still put in the cache for later posts
// and reads.
Result<Player> BoardStore::find_player(std::string_view token_hash) {
    const auto known = known_player(token_hash, false);
    return {known.outcome, known.value.player};
}

// Returns the player with the epoch it was read under, which post_as and read_for hand to their
// own session to detect staleness. name_news tells a post whether to overwrite the board's name.
Result<BoardStore::KnownPlayer> BoardStore::known_player(std::string_view token_hash,
                                                         bool cache_allowed) {
    if (cache_allowed) {
        const std::uint64_t epoch = redis_.epoch();
        if (auto found = players_.find(token_hash, epoch))
            return {Outcome::Ok, {std::move(found->player), epoch, !found->name_posted}};
    }
    RedisLink::Session redis(redis_);
    const Reply found = redis.command({"HMGET", token_key(token_hash), "player", "name"});
    if (auto bad = trouble<KnownPlayer>(found, "finding a player")) return *bad;
    // HMGET answers with two elements even for an unknown key, so a nil id, not a short array,
    // marks a token that is nobody's. That outcome is not cached.
    if (!is_array(found.get(), 2) || found->element[0]->type != REDIS_REPLY_STRING)
        return {Outcome::NotFound};
    // name_news starts true because a fresh read cannot tell whether the board already has this
    // name.
    KnownPlayer known{{integer_of(found->element[0]), std::string(text_of(found->element[1]))},
                      redis.epoch(),
                      true};
    players_.keep(token_hash, known.player, known.epoch);
    return {Outcome::Ok, std::move(known)};
}

Result<Player> BoardStore::rename(std::string_view token_hash, std::string_view name) {
    RedisLink::Session redis(redis_);
    // The look-up and the count go together in one round trip; both keys carry the token's tag.
    const std::string key = token_key(token_hash);
    const std::string counter = key + ":renames";
    const auto replies = redis.pipeline({{"HMGET", key, "player", "name"},
                                         count_in_window(counter),
                                         start_window(counter, kMinute)});
    if (auto bad = trouble<Player>(replies, "counting a rename")) return *bad;
    // Points into replies, which has to stay alive while found is used.
    const redisReply* found = replies[0].get();
    if (!is_array(found, 2) || found->element[0]->type != REDIS_REPLY_STRING) {
        // Nothing is kept for a token that is nobody's.
        redis.command({"DEL", counter});
        return {Outcome::NotFound};
    }
    // The unknown token was dealt with above, so it gets NotFound and not RateLimited, whatever
    // its count.
    Player player{integer_of(found->element[0]), std::string(name)};
    // Renames share the limit's number with posts but have a counter of their own.
    if (integer_of(replies[1].get()) > limits_.posts_per_minute)
        return {Outcome::RateLimited, {}, seconds_left(redis, counter)};
    const Reply renamed = redis.command({"HSET", key, "name", name});
    if (auto bad = trouble<Player>(renamed, "renaming a player")) return *bad;
    // This server's next post reads the new name and writes it to the board.
    players_.forget(token_hash);
    return {Outcome::Ok, std::move(player)};
}

Result<PostedScore> BoardStore::post(std::string_view board, std::string_view token_hash,
                                     std::int64_t score) {
    // A second try reads the player again: the first one's came from a Redis that is gone.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Only the first attempt may use the cache; reusing it on the second could bring back the
        // same stale player.
        const auto known = known_player(token_hash, attempt == 0);
        if (known.outcome != Outcome::Ok) return {known.outcome};
        bool stale = false;
        auto posted = post_as(board, known.value, score, stale);
        if (stale) continue;
        // Once the name is on the board, later posts from the cached player only fill a missing
        // name.
        if (posted.outcome == Outcome::Ok && known.value.name_news)
            players_.note_name_posted(token_hash);
        return posted;
    }
    // Reached when both attempts were stale.
    return {Outcome::Unavailable};
}

Result<PostedScore> BoardStore::post_as(std::string_view board, const KnownPlayer& known,
                                        std::int64_t score, bool& stale) {
    RedisLink::Session redis(redis_, known.epoch);
    const std::string id = std::to_string(known.player.id);
    const Reply posted = redis.run(
        kPost,
        {board_key(board, "scores"), board_key(board, "names"), board_key(board, "posts:" + id)},
        {id, std::to_string(score), known.player.name, known.name_news ? "1" : "0",
         std::to_string(limits_.posts_per_minute), kMinute});
    // Checked before the reply is judged, so that the caller tries again instead of reporting an
    // error.
    stale = redis.stale();
    if (stale) return {Outcome::Unavailable};
    if (auto bad = trouble<PostedScore>(posted, "posting a score")) return *bad;
    // Two elements are enough for a refusal, {0, seconds left}; the four of an accepted post are
    // checked further down.
    if (!is_array(posted.get(), 2)) return {Outcome::Failed};
    if (integer_of(posted->element[0]) == 0)
        return {Outcome::RateLimited, {}, integer_of(posted->element[1])};
    if (!is_array(posted.get(), 4)) return {Outcome::Failed};
    // The score returned is the player's best, not the one just posted: with 500 on the board, a
    // post of 300 answers 500. Rank 0 from the script becomes 1.
    return {Outcome::Ok,
            {score_from_redis(text_of(posted->element[1])), integer_of(posted->element[2]) + 1,
             integer_of(posted->element[3])}};
}

Result<BoardView> BoardStore::read(std::string_view board, int top,
                                   std::optional<std::string_view> token_hash) {
    bool stale = false;
    // Without a token there is no player to look up, so one read is enough.
    if (!token_hash) return read_for(board, top, nullptr, stale);
    for (int attempt = 0; attempt < 2; ++attempt) {
        const auto known = known_player(*token_hash, attempt == 0);
        if (known.outcome != Outcome::Ok) return {known.outcome};
        auto view = read_for(board, top, &known.value, stale);
        // Failures other than staleness are returned at once, without a second try.
        if (!stale) return view;
    }
    return {Outcome::Unavailable};
}

Result<BoardView> BoardStore::read_for(std::string_view board, int top, const KnownPlayer* me,
                                       bool& stale) {
    RedisLink::Session redis(redis_, me ? std::optional(me->epoch) : std::nullopt);
    // An empty player id makes the script skip the neighbours and answer rank -1.
    const Reply read = redis.run(kRead, {board_key(board, "scores"), board_key(board, "names")},
                                 {std::to_string(top), me ? std::to_string(me->player.id) : "",
                                  std::to_string(kNeighbours)});
    stale = redis.stale();
    if (stale) return {Outcome::Unavailable};
    if (auto bad = trouble<BoardView>(read, "reading a board")) return *bad;
    if (!is_array(read.get(), 4)) return {Outcome::Failed};
    BoardView view;
    view.players = integer_of(read->element[0]);
    view.top = standings_of(read->element[1]);
    view.around = standings_of(read->element[3]);
    // A player not on the board has -1 here, which becomes 0 and matches no standing, since those
    // start at 1.
    const std::int64_t my_rank = integer_of(read->element[2]) + 1;
    // The player's own row is already among the neighbours: with a reach of 2, script rank 11
    // brings rows 9 to 13, shown as ranks 10 to 14, and rank 12 is picked.
    for (const Standing& s : view.around)
        if (s.rank == my_rank) view.me = s;
    return {Outcome::Ok, std::move(view)};
}

bool BoardStore::healthy() {
    RedisLink::Session redis(redis_);
    const Reply pong = redis.command({"PING"});
    // PONG arrives as a status reply, which text_of reads like a string; a null or error reply
    // counts as unhealthy.
    return pong && text_of(pong.get()) == "PONG";
}

} // namespace klipso::scores
