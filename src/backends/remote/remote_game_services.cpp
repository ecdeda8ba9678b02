#include "backends/remote/remote_game_services.hpp"

#include "backends/local/local_game_services.hpp"
#include "platform/services/log.hpp"
#include "platform/services/main_queue.hpp"

#include <arpa/inet.h>
#include <array>
#include <cstring>
#include <curl/curl.h>
#include <fcntl.h>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace klipso {

namespace {
using nlohmann::json;

// A frame must never wait for these, and a player pressing a board must not wait long.
constexpr long kConnectTimeoutMs = 2000;
constexpr long kRequestTimeoutMs = 5000;
// Answers of the server are small; anything larger is not our server.
constexpr std::size_t kLargestAnswer = 256 * 1024;
constexpr int kShownTop = 10;

bool in_v4_private_range(const unsigned char* a) {
    return a[0] == 127 || a[0] == 10 || (a[0] == 172 && (a[1] & 0xF0) == 16) ||
           (a[0] == 192 && a[1] == 168) || (a[0] == 169 && a[1] == 254);
}

struct Http {
    bool reached = false; // an HTTP answer came back
    long status = 0;
    std::string body;
    std::string problem; // why not reached
};

std::size_t collect(char* data, std::size_t size, std::size_t count, void* out) {
    auto& body = *static_cast<std::string*>(out);
    if (body.size() + size * count > kLargestAnswer) return 0; // ends the transfer
    body.append(data, size * count);
    return size * count;
}

json parsed(const Http& h) {
    return json::parse(h.body, nullptr, false);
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

bool is_private_address(const std::string& address) {
    std::array<unsigned char, 16> a{};
    if (inet_pton(AF_INET, address.c_str(), a.data()) == 1) return in_v4_private_range(a.data());
    if (inet_pton(AF_INET6, address.c_str(), a.data()) != 1) return false;
    static constexpr std::array<unsigned char, 16> kLoopback{0, 0, 0, 0, 0, 0, 0, 0,
                                                             0, 0, 0, 0, 0, 0, 0, 1};
    static constexpr std::array<unsigned char, 12> kMappedV4{0, 0, 0, 0, 0,    0,
                                                             0, 0, 0, 0, 0xFF, 0xFF};
    if (a == kLoopback) return true;
    if ((a[0] & 0xFE) == 0xFC) return true;                 // unique local, fc00::/7
    if (a[0] == 0xFE && (a[1] & 0xC0) == 0x80) return true; // link-local, fe80::/10
    if (std::equal(kMappedV4.begin(), kMappedV4.end(), a.begin()))
        return in_v4_private_range(a.data() + 12);
    return false;
}

std::string url_refusal(const std::string& url) {
    CURLU* parts = curl_url();
    char* scheme = nullptr;
    char* host = nullptr;
    std::string refusal;
    if (curl_url_set(parts, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK ||
        curl_url_get(parts, CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK ||
        curl_url_get(parts, CURLUPART_HOST, &host, 0) != CURLUE_OK) {
        refusal = "it is not a web address";
    } else if (std::strcmp(scheme, "https") == 0) {
        // Certificates are checked, as curl does by default.
    } else if (std::strcmp(scheme, "http") != 0) {
        refusal = "only https and http addresses serve";
    } else {
        std::string name = host;
        if (name.size() > 2 && name.front() == '[') name = name.substr(1, name.size() - 2);
        unsigned char probe[16];
        const bool literal = inet_pton(AF_INET, name.c_str(), probe) == 1 ||
                             inet_pton(AF_INET6, name.c_str(), probe) == 1;
        // A name is checked once it has been resolved, before anything is sent.
        if (literal && !is_private_address(name))
            refusal = "plain http goes only to loopback and private addresses; use https";
    }
    curl_free(scheme);
    curl_free(host);
    curl_url_cleanup(parts);
    return refusal;
}

// The worker's side: one curl handle (its connection is kept between requests), the token and
// what the server knows of the player. Notes are log lines for the game's thread.
class RemoteGameServices::Connection {
public:
    Connection(const RemoteBoardsSettings& settings, const std::atomic<bool>& stopping)
        : settings_(settings), stopping_(stopping), curl_(curl_easy_init()) {
        base_ = settings.url;
        while (!base_.empty() && base_.back() == '/')
            base_.pop_back();
        plain_http_ = base_.rfind("http://", 0) == 0;
    }
    ~Connection() { curl_easy_cleanup(curl_); }

    std::vector<LogLine> notes;

    bool sign_in(const std::string& name) {
        if (!loaded_) load_token();
        if (!token_.empty()) {
            const Http me = request("GET", "/v1/me", {}, true);
            if (!me.reached) return unreachable(me);
            if (me.status == 200) {
                signed_in_ = true;
                player_ = int_of(parsed(me), "player");
                known_name_ = string_of(parsed(me), "name");
                follow_name(name);
                return true;
            }
            if (me.status != 401) return refused("sign-in", me);
            token_.clear(); // the server no longer knows it (its boards were reset): start anew
        }
        if (name.empty()) return register_as(settings_.fallback_name);
        // A name the server will not show (too short, say) should not keep the player off it.
        return register_as(name) || (name_refused_ && register_as(settings_.fallback_name));
    }

    bool post(const std::string& board, std::int64_t score, const std::string& name) {
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (!signed_in_ && !sign_in(name)) return false;
            follow_name(name);
            const Http posted = request("POST", "/v1/boards/" + escaped(board) + "/scores",
                                        json{{"score", score}}.dump(), true);
            if (!posted.reached) return unreachable(posted);
            if (posted.status == 200) return true;
            if (posted.status != 401) return refused("a score post", posted);
            signed_in_ = false;
            token_.clear();
        }
        return false;
    }

    // The board's global standings added to its local summary; false when the server was not
    // reached or refused.
    bool board(BoardSummary& summary, const std::string& name) {
        if (!signed_in_) sign_in(name);
        std::string path =
            "/v1/boards/" + escaped(summary.id) + "?top=" + std::to_string(kShownTop);
        if (signed_in_) path += "&around=me";
        const Http read = request("GET", path, {}, signed_in_);
        if (!read.reached) return unreachable(read);
        if (read.status != 200) return refused("a board read", read);
        const json body = parsed(read);
        if (!body.is_object()) return refused("a board read", read);
        summary.source = BoardSource::Global;
        summary.players = int_of(body, "players");
        summary.top = standings(body.value("top", json()), player_);
        summary.around = standings(body.value("around", json()), player_);
        return true;
    }

private:
    bool register_as(const std::string& name) {
        const Http made = request("POST", "/v1/players", json{{"name", name}}.dump(), false);
        name_refused_ = made.reached && made.status == 422;
        if (name_refused_) refused_name_ = name;
        if (!made.reached) return unreachable(made);
        if (made.status != 201) return refused("registration", made);
        const json body = parsed(made);
        token_ = string_of(body, "token");
        player_ = int_of(body, "player");
        known_name_ = string_of(body, "name");
        if (token_.empty()) return refused("registration", made);
        signed_in_ = true;
        save_token();
        return true;
    }

    // The channel name chosen after the first sign-in reaches the boards with the next post.
    void follow_name(const std::string& name) {
        if (name.empty() || name == known_name_ || name == refused_name_) return;
        const Http renamed = request("PUT", "/v1/me", json{{"name", name}}.dump(), true);
        if (renamed.reached && renamed.status == 200) known_name_ = name;
        if (renamed.reached && renamed.status == 422) refused_name_ = name; // not again
    }

    bool unreachable(const Http& h) {
        notes.push_back({LogLevel::Error, "The scores server cannot be reached: " + h.problem});
        return false;
    }
    bool refused(const char* what, const Http& h) {
        const std::string why = string_of(parsed(h), "error");
        notes.push_back({LogLevel::Error, "The scores server refused " + std::string(what) + " (" +
                                              std::to_string(h.status) +
                                              (why.empty() ? "" : ", " + why) + ")"});
        return false;
    }

    std::string escaped(const std::string& part) const {
        char* e = curl_easy_escape(curl_, part.c_str(), static_cast<int>(part.size()));
        std::string out = e ? e : "";
        curl_free(e);
        return out;
    }

    static int stop_check(void* stopping, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        return static_cast<const std::atomic<bool>*>(stopping)->load() ? 1 : 0;
    }

    // Plain http is checked once its address is known and before a byte is sent.
    static int check_peer(void* self, char* primary_ip, char*, int, int) {
        auto* c = static_cast<Connection*>(self);
        if (is_private_address(primary_ip)) return CURL_PREREQFUNC_OK;
        c->notes.push_back(
            {LogLevel::Error, std::string("Refused plain http to the public address ") +
                                  primary_ip + " of the scores server; use https"});
        return CURL_PREREQFUNC_ABORT;
    }

    Http request(const char* method, const std::string& path, const std::string& body,
                 bool with_token) {
        Http h;
        if (!curl_) {
            h.problem = "no network library";
            return h;
        }
        curl_easy_reset(curl_); // keeps the open connection
        const std::string url = base_ + path;
        curl_easy_setopt(curl_, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl_, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs);
        curl_easy_setopt(curl_, CURLOPT_TIMEOUT_MS, kRequestTimeoutMs);
        curl_easy_setopt(curl_, CURLOPT_USERAGENT, "klipso-clicker");
        curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, collect);
        curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &h.body);
        curl_easy_setopt(curl_, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl_, CURLOPT_XFERINFOFUNCTION, stop_check);
        curl_easy_setopt(curl_, CURLOPT_XFERINFODATA, &stopping_);
        if (plain_http_) {
            // A proxy would hide where the request goes.
            curl_easy_setopt(curl_, CURLOPT_PROXY, "");
            curl_easy_setopt(curl_, CURLOPT_PREREQFUNCTION, check_peer);
            curl_easy_setopt(curl_, CURLOPT_PREREQDATA, this);
        }
        curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
        std::string authorization;
        if (with_token) {
            authorization = "Authorization: Bearer " + token_;
            headers = curl_slist_append(headers, authorization.c_str());
        }
        curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, headers);
        if (std::strcmp(method, "GET") != 0) {
            curl_easy_setopt(curl_, CURLOPT_CUSTOMREQUEST, method);
            curl_easy_setopt(curl_, CURLOPT_POSTFIELDS, body.c_str());
            curl_easy_setopt(curl_, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
        }
        const CURLcode done = curl_easy_perform(curl_);
        curl_slist_free_all(headers);
        // The header held the token: wipe it before the memory is reused.
        std::fill(authorization.begin(), authorization.end(), '\0');
        if (done != CURLE_OK) {
            h.problem = curl_easy_strerror(done);
            return h;
        }
        h.reached = true;
        curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &h.status);
        return h;
    }

    // {"url": ..., "token": ..., "player": ...}: a token of another server is not used.
    void load_token() {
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
        const std::filesystem::path temporary = settings_.token_file.string() + ".new";
        const int fd =
            ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC,
                   S_IRUSR | S_IWUSR);
        bool ok = fd >= 0 && ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 &&
                  ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
                  ::fsync(fd) == 0;
        if (fd >= 0) ok = ::close(fd) == 0 && ok;
        ok = ok && std::rename(temporary.c_str(), settings_.token_file.c_str()) == 0;
        if (!ok) {
            std::remove(temporary.c_str());
            notes.push_back({LogLevel::Error, "The scores server's sign-in could not be kept in " +
                                                  settings_.token_file.string() +
                                                  "; the game signs in anew next time"});
        }
    }

    const RemoteBoardsSettings& settings_;
    const std::atomic<bool>& stopping_;
    CURL* curl_;
    std::string base_;
    bool plain_http_ = false;
    bool loaded_ = false;
    bool signed_in_ = false;
    std::string token_;
    std::int64_t player_ = 0;
    std::string known_name_;
    std::string refused_name_;
    bool name_refused_ = false;
};

RemoteGameServices::RemoteGameServices(RemoteBoardsSettings settings, MainThreadQueue& queue,
                                       Log& log, LocalGameServices& local)
    : settings_(std::move(settings)), queue_(queue), log_(log), local_(local),
      refusal_(url_refusal(settings_.url)) {
    if (!refusal_.empty()) {
        log_.error("The scores server " + settings_.url + " is not used: " + refusal_ +
                   "; the boards stay on this computer");
        return;
    }
    curl_global_init(CURL_GLOBAL_DEFAULT);
    connection_ = std::make_unique<Connection>(settings_, stopping_);
    worker_ = std::thread([this] { run_worker(); });
}

RemoteGameServices::~RemoteGameServices() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
    connection_.reset();
    if (refusal_.empty()) curl_global_cleanup();
}

void RemoteGameServices::run_worker() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_.load() || !jobs_.empty(); });
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job(*connection_);
    }
}

void RemoteGameServices::enqueue(Job job) {
    ++pending_;
    {
        const std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void RemoteGameServices::answer(std::function<void()> task) {
    // Called on the worker: the notes it gathered go to the log on the game's thread.
    std::vector<LogLine> notes = std::move(connection_->notes);
    connection_->notes.clear();
    queue_.post([this, alive = std::weak_ptr<bool>(alive_), notes = std::move(notes),
                 task = std::move(task)] {
        if (alive.expired()) return;
        for (const LogLine& n : notes)
            n.level == LogLevel::Error ? log_.error(n.text) : log_.info(n.text);
        task();
        --pending_;
    });
}

void RemoteGameServices::authenticate(Done done) {
    if (!refusal_.empty()) {
        queue_.post([done = std::move(done)] { done(false); });
        return;
    }
    const std::string name = settings_.player_name ? settings_.player_name() : "";
    enqueue([this, name, done = std::move(done)](Connection& c) {
        const bool ok = c.sign_in(name);
        answer([done, ok] { done(ok); });
    });
}

void RemoteGameServices::report_score(std::int64_t score, std::string_view board, Done done) {
    // Kept on this computer too: the boards shown when the server cannot be reached.
    local_.report_score(score, board, {});
    if (!refusal_.empty()) {
        queue_.post([done = std::move(done)] {
            if (done) done(false);
        });
        return;
    }
    const std::string name = settings_.player_name ? settings_.player_name() : "";
    enqueue([this, board = std::string(board), score, name, done = std::move(done)](Connection& c) {
        const bool ok = c.post(board, score, name);
        answer([done, ok] {
            if (done) done(ok);
        });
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
    enqueue([this, local, name](Connection& c) mutable {
        bool reached = true;
        for (auto& s : local)
            reached = reached && c.board(s, name);
        if (!reached)
            for (auto& s : local)
                s.source = BoardSource::Offline;
        answer([this, local] {
            if (viewer_) viewer_->show_boards(local);
        });
    });
}

} // namespace klipso
