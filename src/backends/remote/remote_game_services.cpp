/*
 * Posts scores to a scores server and reads its boards, with the local boards holding a copy of
 * what is posted. Public calls become jobs in `jobs_`, which one `run_jobs` loop takes in order
 * and awaits where the transport works. Jobs share one Connection, which holds the token and the
 * player, and end in `answer`, which carries log lines and the result back to the game's thread.
 * When the transport refuses the address there is no Connection, and calls are settled without a
 * job.
 */
#include "backends/remote/remote_game_services.hpp"

#include "backends/local/local_game_services.hpp"
#include "platform/services/log.hpp"
#include "platform/services/main_queue.hpp"

#include <algorithm>
#include <fcntl.h>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace klipso {

namespace {
using nlohmann::json;

constexpr int kShownTop = 10;

// Parses without throwing: a body that is not JSON gives a discarded value, in which `int_of`
// finds 0 and `string_of` an empty string.
json parsed(const ScoresAnswer& a) {
    return json::parse(a.body, nullptr, false);
}

std::int64_t int_of(const json& j, const char* key) {
    const auto it = j.find(key);
    return it != j.end() && it->is_number_integer() ? it->get<std::int64_t>() : 0;
}

std::string string_of(const json& j, const char* key) {
    const auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::vector<BoardStanding> standings(const json& rows, std::int64_t me) {
    std::vector<BoardStanding> out;
    if (!rows.is_array()) return out;
    for (const json& row : rows)
        if (row.is_object())
            out.push_back({int_of(row, "rank"), string_of(row, "name"), int_of(row, "score"),
                           int_of(row, "player") == me});
    return out;
}
} // namespace

// Works byte by byte, so a slash or question mark in a board identifier is not read as part of the
// route: "a b/c" becomes "a%20b%2Fc".
std::string percent_encoded(const std::string& part) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char ch : part) {
        const bool unreserved = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') ||
                                (ch >= '0' && ch <= '9') || ch == '-' || ch == '.' || ch == '_' ||
                                ch == '~';
        if (unreserved) {
            out += ch;
        } else {
            out += '%';
            // A plain char may be negative above 0x7F and would index outside `kHex`. Byte 0xC3
            // gives 12 and 3, so "%C3".
            const auto c = static_cast<unsigned char>(ch);
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

// What the game and the server say to each other: the token and what the server knows of the
// player, the routes and their JSON. Notes are log lines for the game's thread.
class RemoteGameServices::Connection {
public:
    Connection(const RemoteBoardsSettings& settings, ScoresTransport& transport)
        : settings_(settings), transport_(transport) {
        // Routes begin with a slash, so those at the end are dropped: "scores//" and "/v1/me" make
        // "scores/v1/me". The token file is matched against `settings.url` as written, not against
        // this.
        base_ = settings.url;
        while (!base_.empty() && base_.back() == '/')
            base_.pop_back();
    }

    std::vector<LogLine> notes;
    bool token_saved = false; // since the notes were last taken

    // Tries the saved token first and registers a new player when there is none or the server
    // answers 401. Another failure, such as a 500, keeps the token, so a later sign-in finds the
    // same player instead of making a second one.
    Exchange<bool> sign_in(std::string name) {
        if (!loaded_) load_token();
        if (!token_.empty()) {
            const ScoresAnswer me = co_await request(Method::Get, "/v1/me", {}, true);
            if (!me.reached) co_return unreachable(me);
            if (me.status == 200) {
                signed_in_ = true;
                player_ = int_of(parsed(me), "player");
                known_name_ = string_of(parsed(me), "name");
                co_await follow_name(name);
                co_return true;
            }
            if (me.status != 401) co_return refused("sign-in", me);
            token_.clear(); // the server no longer knows it (its boards were reset): start anew
        }
        if (name.empty()) co_return co_await register_as(settings_.fallback_name);
        if (co_await register_as(name)) co_return true;
        // A name the server will not show (too short, say) should not keep the player off it.
        if (!name_refused_) co_return false;
        co_return co_await register_as(settings_.fallback_name);
    }

    // The first 401 drops the token, and the second round signs in anew, which registers a player,
    // and posts the score again. Two tries bound this: a server that answers 401 to both posts
    // ends it with false.
    Exchange<bool> post(std::string board, std::int64_t score, std::string name) {
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (!signed_in_) {
                const bool in = co_await sign_in(name);
                if (!in) co_return false;
            }
            co_await follow_name(name);
            const std::string route = "/v1/boards/" + percent_encoded(board) + "/scores";
            const std::string asked = json{{"score", score}}.dump();
            const ScoresAnswer posted = co_await request(Method::Post, route, asked, true);
            if (!posted.reached) co_return unreachable(posted);
            if (posted.status == 200) co_return true;
            if (posted.status != 401) co_return refused("a score post", posted);
            signed_in_ = false;
            token_.clear();
        }
        co_return false;
    }

    // The board's global standings added to its local summary; false when the server was not
    // reached or refused.
    Exchange<bool> board(BoardSummary& summary, std::string name) {
        // The result is not needed: without a sign-in the board is read with no token and without
        // asking for the rows around the player.
        if (!signed_in_) co_await sign_in(name);
        std::string path =
            "/v1/boards/" + percent_encoded(summary.id) + "?top=" + std::to_string(kShownTop);
        if (signed_in_) path += "&around=me";
        const ScoresAnswer read = co_await request(Method::Get, path, {}, signed_in_);
        if (!read.reached) co_return unreachable(read);
        if (read.status != 200) co_return refused("a board read", read);
        const json body = parsed(read);
        // Tested before `summary` is changed, so a false return leaves the local summary as it
        // came.
        if (!body.is_object()) co_return refused("a board read", read);
        summary.source = BoardSource::Global;
        summary.players = int_of(body, "players");
        summary.top = standings(body.value("top", json()), player_);
        summary.around = standings(body.value("around", json()), player_);
        co_return true;
    }

private:
    enum class Method { Get, Post, Put };
    Sent request(Method method, const std::string& path, std::string body, bool with_token) {
        // Indexed by the enum's value, so the names must keep the order of Method: Put is 2 and
        // gives "PUT". Nothing is sent until the returned Sent is awaited.
        static const char* const kNames[] = {"GET", "POST", "PUT"};
        return Sent(transport_,
                    ScoresRequest{kNames[static_cast<int>(method)], base_ + path, std::move(body),
                                  with_token ? token_ : std::string()});
    }

    Exchange<bool> register_as(std::string name) {
        const std::string asked = json{{"name", name}}.dump();
        const ScoresAnswer made = co_await request(Method::Post, "/v1/players", asked, false);
        name_refused_ = made.reached && made.status == 422;
        // Remembered so that `follow_name` leaves it alone: after "x" is refused and the fallback
        // name registered, the next post with "x" asks for no rename.
        if (name_refused_) refused_name_ = name;
        if (!made.reached) co_return unreachable(made);
        if (made.status != 201) co_return refused("registration", made);
        const json body = parsed(made);
        token_ = string_of(body, "token");
        player_ = int_of(body, "player");
        known_name_ = string_of(body, "name");
        // `signed_in_` must not be set without a token, or later requests would go out with an
        // empty one.
        if (token_.empty()) co_return refused("registration", made);
        signed_in_ = true;
        save_token();
        co_return true;
    }

    // The channel name chosen after the first sign-in reaches the boards with the next post.
    Exchange<> follow_name(std::string name) {
        if (name.empty() || name == known_name_ || name == refused_name_) co_return;
        const std::string asked = json{{"name", name}}.dump();
        const ScoresAnswer renamed = co_await request(Method::Put, "/v1/me", asked, true);
        if (renamed.reached && renamed.status == 200) known_name_ = name;
        if (renamed.reached && renamed.status == 422) refused_name_ = name; // not again
    }

    bool unreachable(const ScoresAnswer& a) {
        notes.push_back({LogLevel::Error, "The scores server cannot be reached: " + a.problem});
        return false;
    }
    // The server's reason is added when the body has one: a 422 with the error "too short" reads
    // "(422, too short)", a 503 without JSON reads "(503)".
    bool refused(const char* what, const ScoresAnswer& a) {
        const std::string why = string_of(parsed(a), "error");
        notes.push_back({LogLevel::Error, "The scores server refused " + std::string(what) + " (" +
                                              std::to_string(a.status) +
                                              (why.empty() ? "" : ", " + why) + ")"});
        return false;
    }

    // {"url": ..., "token": ..., "player": ...}: a token of another server is not used.
    void load_token() {
        // Set before the file is tried, so a missing file is not looked for again and a token
        // dropped after a 401 does not come back from disk.
        loaded_ = true;
        std::ifstream in(settings_.token_file);
        if (!in) return;
        std::stringstream text;
        text << in.rdbuf();
        const json saved = json::parse(text.str(), nullptr, false);
        if (!saved.is_object() || string_of(saved, "url") != settings_.url) return;
        token_ = string_of(saved, "token");
        player_ = int_of(saved, "player");
        // Only the user may read it, whatever made it.
        ::chmod(settings_.token_file.c_str(), S_IRUSR | S_IWUSR);
    }

    void save_token() {
        const std::string text =
            json{{"url", settings_.url}, {"player", player_}, {"token", token_}}.dump();
        // Written beside the real file and renamed over it, so a failure part way leaves the old
        // file in place.
        const std::filesystem::path temporary = settings_.token_file.string() + ".new";
        // The mode given here counts when the file is created; fchmod sets it on a ".new" left
        // from before, ahead of the token being written. O_NOFOLLOW makes the open fail on a
        // symbolic link.
        const int fd =
            ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC,
                   S_IRUSR | S_IWUSR);
        bool ok = fd >= 0 && ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 &&
                  ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
                  ::fsync(fd) == 0;
        // `close` stands first so that it runs after a failed write too.
        if (fd >= 0) ok = ::close(fd) == 0 && ok;
        ok = ok && std::rename(temporary.c_str(), settings_.token_file.c_str()) == 0;
        token_saved = token_saved || ok;
        if (!ok) {
            std::remove(temporary.c_str());
            notes.push_back({LogLevel::Error, "The scores server's sign-in could not be kept in " +
                                                  settings_.token_file.string() +
                                                  "; the game signs in anew next time"});
        }
    }

    const RemoteBoardsSettings& settings_;
    ScoresTransport& transport_;
    std::string base_;
    bool loaded_ = false;
    bool signed_in_ = false;
    std::string token_;
    std::int64_t player_ = 0;
    std::string known_name_;
    std::string refused_name_;
    bool name_refused_ = false;
};

// Members are set up in the order they are declared, so `refusal_` must be declared after
// `settings_` and `transport_`, which it reads.
RemoteGameServices::RemoteGameServices(RemoteBoardsSettings settings,
                                       std::unique_ptr<ScoresTransport> transport,
                                       MainThreadQueue& queue, Log& log, LocalGameServices& local)
    : settings_(std::move(settings)), queue_(queue), log_(log), local_(local),
      transport_(std::move(transport)), refusal_(transport_->refusal(settings_.url)) {
    if (!refusal_.empty()) {
        log_.error("The scores server " + settings_.url + " is not used: " + refusal_ +
                   "; the boards stay on this computer");
        // `connection_` stays empty here and `run_jobs` dereferences it, so a caller of `enqueue`
        // has to test `refusal_` first.
        return;
    }
    connection_ = std::make_unique<Connection>(settings_, *transport_);
}

// `stopping_` comes first so that the loop takes no further job, and the transport is stopped
// before the frame it might resume is destroyed. Jobs still queued are dropped without their
// `done` being called.
RemoteGameServices::~RemoteGameServices() {
    stopping_ = true;
    transport_->stop();
    running_ = {}; // an exchange left waiting for an answer that will not come
}

// `jobs_running_` changes under the same lock as the look at `jobs_`. A job added while the loop
// runs is found by that loop; one added after the loop saw an empty queue starts a new one.
void RemoteGameServices::enqueue(Job job) {
    ++pending_;
    {
        const std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        if (jobs_running_) return;
        jobs_running_ = true;
    }
    // Called with the mutex released: `run_jobs` locks it too and would deadlock if the transport
    // ran this at once. The exchange starts suspended, so `running_` owns its frame before `start`
    // lets it run.
    transport_->start([this] {
        running_ = run_jobs();
        running_.start();
    });
}

Exchange<> RemoteGameServices::run_jobs() {
    for (;;) {
        // Declared outside the locked block, so the job and its captures live until its exchange
        // has ended, while the mutex is free during the wait and `enqueue` can go on.
        Job job;
        {
            const std::lock_guard lock(mutex_);
            if (jobs_.empty() || stopping_) {
                jobs_running_ = false;
                co_return;
            }
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        co_await job(*connection_);
    }
}

void RemoteGameServices::answer(std::function<void()> task) {
    // Called where the transport works: the notes gathered go to the log on the game's thread.
    std::vector<LogLine> notes = std::move(connection_->notes);
    connection_->notes.clear();
    const bool token_saved = std::exchange(connection_->token_saved, false);
    queue_.post([this, alive = std::weak_ptr<bool>(alive_), notes = std::move(notes), token_saved,
                 task = std::move(task)] {
        // The posted task can outlive this object, so nothing of it may be touched before this
        // test.
        if (alive.expired()) return;
        for (const LogLine& n : notes)
            n.level == LogLevel::Error ? log_.error(n.text) : log_.info(n.text);
        if (token_saved && settings_.token_kept) settings_.token_kept();
        task();
        // Matches the count in `enqueue`: a job stays pending until its answer has run on the
        // game's thread, so a job has to call `answer` exactly once.
        --pending_;
    });
}

Exchange<> RemoteGameServices::sign_in_job(Connection& c, std::string name, Done done) {
    const bool ok = co_await c.sign_in(std::move(name));
    answer([done, ok] { done(ok); });
}

Exchange<> RemoteGameServices::post_job(Connection& c, std::string board, std::int64_t score,
                                        std::string name, Done done) {
    const bool ok = co_await c.post(std::move(board), score, std::move(name));
    answer([done, ok] {
        if (done) done(ok);
    });
}

Exchange<> RemoteGameServices::boards_job(Connection& c, std::vector<BoardSummary> local,
                                          std::string name) {
    bool reached = true;
    for (auto& s : local) {
        reached = co_await c.board(s, name);
        if (!reached) break;
    }
    // One failed board marks them all, those already read too: with three boards and the second
    // refused, the third is not asked and all three become Offline.
    if (!reached)
        for (auto& s : local)
            s.source = BoardSource::Offline;
    answer([this, local] {
        if (viewer_) viewer_->show_boards(local);
    });
}

void RemoteGameServices::authenticate(Done done) {
    if (!refusal_.empty()) {
        queue_.post([done = std::move(done)] { done(false); });
        return;
    }
    // Asked for here and passed by value, so the callback runs in the caller's thread and not
    // where the transport works.
    const std::string name = settings_.player_name ? settings_.player_name() : "";
    enqueue(
        [this, name, done = std::move(done)](Connection& c) { return sign_in_job(c, name, done); });
}

void RemoteGameServices::report_score(std::int64_t score, std::string_view board, Done done) {
    // Kept on this computer too: the boards shown when the server cannot be reached.
    local_.report_score(score, board, {});
    // `done` speaks for the server alone: it gets false here although the score was handed to the
    // local boards.
    if (!refusal_.empty()) {
        queue_.post([done = std::move(done)] {
            if (done) done(false);
        });
        return;
    }
    const std::string name = settings_.player_name ? settings_.player_name() : "";
    enqueue([this, board = std::string(board), score, name, done = std::move(done)](Connection& c) {
        return post_job(c, board, score, name, done);
    });
}

void RemoteGameServices::show_all_leaderboards() {
    std::vector<std::string> ids;
    for (const BoardSummary& s : local_.summaries(0))
        ids.push_back(s.id);
    show(std::move(ids));
}

void RemoteGameServices::show_leaderboard(std::string_view board) {
    show({std::string(board)});
}

void RemoteGameServices::show(std::vector<std::string> boards) {
    if (!viewer_) return;
    std::vector<BoardSummary> local;
    // Boards come in the order of the local settings, not of `boards`, and an identifier unknown
    // there is left out; if that leaves none, nothing is shown.
    for (BoardSummary& s : local_.summaries())
        if (std::find(boards.begin(), boards.end(), s.id) != boards.end())
            local.push_back(std::move(s));
    if (local.empty()) return;
    if (!refusal_.empty()) {
        for (auto& s : local)
            s.source = BoardSource::Offline;
        viewer_->show_boards(local);
        return;
    }
    // The screen opens at once; the standings follow when the server answers.
    for (auto& s : local)
        s.source = BoardSource::Loading;
    viewer_->show_boards(local);
    const std::string name = settings_.player_name ? settings_.player_name() : "";
    // The job works on its own copy of the summaries and shows the boards a second time through
    // `boards_job`.
    enqueue([this, local, name](Connection& c) { return boards_job(c, local, name); });
}

} // namespace klipso
