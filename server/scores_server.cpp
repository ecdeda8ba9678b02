/*
 * Serves the HTTP routes: checks a request, passes it to the store and turns the outcome into a
 * JSON answer. The constructor builds the Redis link, the store on top of it and the HTTP server,
 * then adds the routes; after that bind() has to succeed before serve() runs, and stop() ends it.
 * Handlers run on pool threads and share the store and the options, which they do not change. They
 * work by early return: a helper that refuses has already written the answer, so the handler must
 * leave at once. Tokens reach the store as hashes.
 */
#include "scores_server.hpp"

#include "kept_connections.hpp"
#include "request_rules.hpp"
#include "server_log.hpp"
#include "token.hpp"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <httplib.h>
#include <nlohmann/json.hpp>

namespace klipso::scores {

namespace {
using nlohmann::json;

void answer(httplib::Response& res, int status, const json& body) {
    res.status = status;
    // Names come from Redis; one that is not UTF-8 (written by hand) must not stop the answer.
    res.set_content(body.dump(-1, ' ', false, json::error_handler_t::replace), "application/json");
}

void refuse(httplib::Response& res, int status, std::string_view why) {
    answer(res, status, json{{"error", why}});
}

// The answer for an outcome that is not Ok; false when it was Ok.
template <class T>
bool refused(httplib::Response& res, const Result<T>& result) {
    switch (result.outcome) {
    case Outcome::Ok:
        return false;
    // This is a token that no player holds, hence 401; an unknown board gets its 404 before the
    // store is asked.
    case Outcome::NotFound:
        refuse(res, 401, "unknown token");
        break;
    case Outcome::RateLimited:
        // At least 1: a 0 would invite the client to come back at once.
        res.set_header("Retry-After",
                       std::to_string(std::max<std::int64_t>(1, result.retry_after)));
        refuse(res, 429, "too many requests, try again later");
        break;
    case Outcome::Unavailable:
        refuse(res, 503, "the scores store is unavailable");
        break;
    case Outcome::Failed:
        refuse(res, 500, "the scores store failed");
        break;
    }
    return true;
}

bool refused(httplib::Response& res, const BodyVerdict& verdict) {
    if (verdict.kind == BodyVerdict::Kind::Ok) return false;
    refuse(res, verdict.kind == BodyVerdict::Kind::Malformed ? 400 : 422, verdict.problem);
    return true;
}

// The token's hash, or a 401 already answered.
std::optional<std::string> token_hash_of(const httplib::Request& req, httplib::Response& res) {
    const auto token = bearer_token(req.get_header_value("Authorization"));
    if (!token) {
        refuse(res, 401, "a bearer token is needed");
        return std::nullopt;
    }
    return token_hash(*token);
}

json standing_json(const Standing& s) {
    return {{"rank", s.rank}, {"player", s.player}, {"name", s.name}, {"score", s.score}};
}

json standings_json(const std::vector<Standing>& rows) {
    json out = json::array();
    for (const Standing& s : rows)
        out.push_back(standing_json(s));
    return out;
}

bool is_ip_address(const std::string& text) {
    // Sixteen bytes hold an IPv6 address, the larger of the two. inet_pton gives 1 only for a
    // whole valid address, so one with a port or a stray word fails.
    unsigned char buffer[16];
    return inet_pton(AF_INET, text.c_str(), buffer) == 1 ||
           inet_pton(AF_INET6, text.c_str(), buffer) == 1;
}
} // namespace

// The initialisers follow the order of the members: options_ takes over the argument first, and
// redis_ and store_ then read options_, since the argument has been moved from. store_ is built on
// redis_, so redis_ must be declared before it; destruction runs the other way and takes http_
// down first.
ScoresServer::ScoresServer(ServerOptions options)
    : options_(std::move(options)), redis_(options_.redis, options_.redis_connections),
      store_(redis_, options_.limits, options_.token_cache),
      http_(std::make_unique<KeptConnectionsServer>()) {
    // A pool with no threads would never run a request. The count is captured by value because the
    // lambda is called later, when listening starts and this constructor has returned.
    const int threads = std::max(1, options_.threads);
    http_->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    http_->set_payload_max_length(kLargestBody);
    // A client posting at every level-up keeps its connection; the library's default of five
    // requests a connection would make most posts pay for a new one.
    http_->set_keep_alive_max_count(10000);
    // Headers and body leave in separate writes: without this, Nagle's algorithm and the peer's
    // delayed ACK hold each answer back by about 40 ms.
    http_->set_tcp_nodelay(true);
    add_routes();
}

// Defined here because the header only forward-declares KeptConnectionsServer, and unique_ptr
// needs the full type to delete it.
ScoresServer::~ScoresServer() = default;

void ScoresServer::add_routes() {
    using Req = const httplib::Request&;
    using Res = httplib::Response&;
    http_->Post("/v1/players", [this](Req req, Res res) { register_player(req, res); });
    http_->Get("/v1/me", [this](Req req, Res res) { me(req, res); });
    http_->Put("/v1/me", [this](Req req, Res res) { rename(req, res); });
    // A pattern has to match the whole path and the id takes no slash, so the two board routes
    // cannot catch each other's paths. The captured id is what board_of reads as matches[1].
    http_->Post(R"(/v1/boards/([^/]+)/scores)", [this](Req req, Res res) { post_score(req, res); });
    http_->Get(R"(/v1/boards/([^/]+))", [this](Req req, Res res) { read_board(req, res); });
    http_->Get("/healthz", [this](Req, Res res) { health(res); });
    // The library's own refusals (no route, a body over the limit) get a JSON body too.
    http_->set_error_handler(httplib::Server::HandlerWithResponse([](Req, Res res) {
        // This also runs for errors the handlers answered themselves; a body means the reason is
        // already there and must stay.
        if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
        const char* why = res.status == 404   ? "no such route"
                          : res.status == 413 ? "the body is too large"
                                              : "the request was refused";
        refuse(res, res.status, why);
        return httplib::Server::HandlerResponse::Handled;
    }));
    http_->set_exception_handler(
        [](Req, Res res, std::exception_ptr) { refuse(res, 500, "the server failed"); });
}

int ScoresServer::bind() {
    int port = -1;
    if (options_.port == 0)
        port = http_->bind_to_any_port(options_.host);
    else if (http_->bind_to_port(options_.host, options_.port))
        port = options_.port;
    // The port is still -1 when binding failed. A backlog that cannot be widened is only logged,
    // and the bound port is returned all the same.
    if (port >= 0 && !http_->widen_backlog())
        log_error("the queue of new connections stays short: " + std::string(std::strerror(errno)));
    return port;
}

bool ScoresServer::serve() {
    return http_->listen_after_bind();
}

void ScoresServer::stop() {
    http_->stop();
}

const Board* ScoresServer::board_of(const httplib::Request& req) const {
    // matches[1] converts to a temporary string, which the reference keeps alive. The pointer
    // returned points into options_.boards, so that list must not change while requests run.
    const std::string& id = req.matches[1];
    for (const Board& b : options_.boards)
        if (b.id == id) return &b;
    return nullptr;
}

std::string ScoresServer::client_address(const httplib::Request& req) const {
    const bool from_proxy =
        std::find(options_.trusted_proxies.begin(), options_.trusted_proxies.end(),
                  req.remote_addr) != options_.trusted_proxies.end();
    if (!from_proxy || !req.has_header("X-Forwarded-For")) return req.remote_addr;
    // The proxy appends the address it saw: the last entry is the one it vouches for.
    std::string forwarded = req.get_header_value("X-Forwarded-For");
    const auto comma = forwarded.rfind(',');
    std::string last = comma == std::string::npos ? forwarded : forwarded.substr(comma + 1);
    last.erase(0, last.find_first_not_of(' '));
    last.erase(last.find_last_not_of(' ') + 1);
    return is_ip_address(last) ? last : req.remote_addr;
}

void ScoresServer::register_player(const httplib::Request& req, httplib::Response& res) {
    std::string name;
    if (refused(res, read_name_body(req.body, name))) return;
    const auto token = new_token();
    if (!token) return refuse(res, 503, "no random token could be made");
    const auto player = store_.register_player(client_address(req), name, token_hash(*token));
    if (refused(res, player)) return;
    // This is the one answer that carries the token, and the store was given just its hash, so no
    // cache may keep a copy.
    res.set_header("Cache-Control", "no-store");
    answer(res, 201, {{"player", player.value.id}, {"name", player.value.name}, {"token", *token}});
}

void ScoresServer::me(const httplib::Request& req, httplib::Response& res) {
    const auto hash = token_hash_of(req, res);
    if (!hash) return;
    const auto player = store_.find_player(*hash);
    if (refused(res, player)) return;
    answer(res, 200, {{"player", player.value.id}, {"name", player.value.name}});
}

void ScoresServer::rename(const httplib::Request& req, httplib::Response& res) {
    const auto hash = token_hash_of(req, res);
    if (!hash) return;
    std::string name;
    if (refused(res, read_name_body(req.body, name))) return;
    const auto player = store_.rename(*hash, name);
    if (refused(res, player)) return;
    answer(res, 200, {{"player", player.value.id}, {"name", player.value.name}});
}

void ScoresServer::post_score(const httplib::Request& req, httplib::Response& res) {
    // The order decides which error wins: an unknown board is 404 even without a token, then the
    // token is checked for its form, then the body. Whether a player holds the token comes out
    // only in the store, so a bad body with an unknown token gets 400 or 422.
    const Board* board = board_of(req);
    if (!board) return refuse(res, 404, "no such board");
    const auto hash = token_hash_of(req, res);
    if (!hash) return;
    std::int64_t score = 0;
    if (refused(res, read_score_body(req.body, score))) return;
    const auto posted = store_.post(board->id, *hash, score);
    if (refused(res, posted)) return;
    answer(res, 200,
           {{"board", board->id},
            {"best", posted.value.best},
            {"rank", posted.value.rank},
            {"players", posted.value.players}});
}

void ScoresServer::read_board(const httplib::Request& req, httplib::Response& res) {
    const Board* board = board_of(req);
    if (!board) return refuse(res, 404, "no such board");
    // has_param tells a missing top, which means 10, from an empty one, which is refused.
    const auto top = top_count(req.get_param_value("top"), req.has_param("top"));
    if (!top) return refuse(res, 400, "top must be a whole number from 1 to 100");
    std::optional<std::string> me;
    if (req.has_param("around")) {
        if (req.get_param_value("around") != "me") return refuse(res, 400, "around must be me");
        me = token_hash_of(req, res);
        if (!me) return;
    }
    const auto view =
        store_.read(board->id, *top, me ? std::optional<std::string_view>(*me) : std::nullopt);
    if (refused(res, view)) return;
    json body{{"board", board->id},
              {"title", board->title},
              {"title_pl", board->title_pl},
              {"players", view.value.players},
              {"top", standings_json(view.value.top)}};
    // Both fields appear when the caller asked for its neighbours; `me` is null when the store
    // found no place for the player.
    if (me) {
        body["me"] = view.value.me ? standing_json(*view.value.me) : json(nullptr);
        body["around"] = standings_json(view.value.around);
    }
    answer(res, 200, body);
}

void ScoresServer::health(httplib::Response& res) {
    if (store_.healthy()) return answer(res, 200, {{"status", "ok"}});
    answer(res, 503, {{"status", "the scores store is unavailable"}});
}

} // namespace klipso::scores
