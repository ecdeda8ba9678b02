#pragma once
// The HTTP side of klipso-scores: the routes, what each answers on bad input, and the mapping of
// store outcomes to status codes. Every answer is JSON; every error is {"error": "..."}.

#include "board_settings.hpp"
#include "board_store.hpp"
#include "redis_link.hpp"

#include <memory>
#include <string>
#include <vector>

namespace httplib {
struct Request;
struct Response;
} // namespace httplib

namespace klipso::scores {

struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = 8787; // 0: any free port
    RedisAddress redis;
    int redis_connections = 2; // each with its thread, sending what waits in one write
    int threads = 64;
    Limits limits;
    TokenCacheOptions token_cache;
    std::vector<Board> boards;
    // Peers whose X-Forwarded-For names the client (a reverse proxy in front of the server).
    std::vector<std::string> trusted_proxies;
};

inline constexpr std::size_t kLargestBody = 4096;

class KeptConnectionsServer;

class ScoresServer {
public:
    explicit ScoresServer(ServerOptions options);
    ~ScoresServer();

    // The port now listened on, or -1 when the address cannot be bound.
    int bind();
    // Answers requests until stop(); the requests in progress are finished first.
    bool serve();
    void stop();

private:
    void add_routes();
    void register_player(const httplib::Request& req, httplib::Response& res);
    void me(const httplib::Request& req, httplib::Response& res);
    void rename(const httplib::Request& req, httplib::Response& res);
    void post_score(const httplib::Request& req, httplib::Response& res);
    void read_board(const httplib::Request& req, httplib::Response& res);
    void health(httplib::Response& res);
    const Board* board_of(const httplib::Request& req) const;
    std::string client_address(const httplib::Request& req) const;

    ServerOptions options_;
    RedisLink redis_;
    BoardStore store_;
    std::unique_ptr<KeptConnectionsServer> http_;
};

} // namespace klipso::scores
