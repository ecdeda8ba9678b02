/*
 * Gives each test a fresh folder, Redis and score server, started in that order because the server
 * is told the port of Redis. Requests go through client() and come back as httplib results, which
 * status_of and body_of read even when no answer came. A test usually registers a player first and
 * passes the returned token to the later calls.
 */
#pragma once
// A fixture with its own Redis and klipso-scores, and the few calls the tests make on them.

#include "scores_harness.hpp"

#include <gtest/gtest.h>
#include <httplib.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace klipso::scores::testing {

inline const std::string kLevel = "klipso.biggest_level";
inline const std::string kLikes = "klipso.likes";

// The defaults are what register_player returns when it gets no token.
struct Registered {
    std::int64_t player = 0;
    std::string token;
};

class ScoresApi : public ::testing::Test {
protected:
    void SetUp() override {
        redis_ = std::make_unique<RedisServer>(folder_.path());
        start_server();
    }

    // Starts (again) the server, with options of the test's own.
    void start_server(std::vector<std::string> args = {}) {
        // The old server must be gone before the new one is built, since both use the same log
        // file. Redis keeps running with its data.
        server_.reset();
        // Options from a test replace these high limits, they are not added to them.
        if (args.empty()) args = {"--posts-per-minute", "1000", "--registrations-per-hour", "1000"};
        server_ = std::make_unique<ScoresServerProcess>(
            KLIPSO_SCORES_BINARY, KLIPSO_SCORES_SETTINGS, folder_.path(), redis_->port(), args);
    }

    // Reads the port anew on each call, as a restarted server may have another.
    httplib::Client client() const {
        httplib::Client c("127.0.0.1", server_->port());
        c.set_read_timeout(5, 0);
        return c;
    }

    static httplib::Headers bearer(const std::string& token) {
        return {{"Authorization", "Bearer " + token}};
    }

    static nlohmann::json body_of(const httplib::Result& r) {
        // Parsing does not throw: bad JSON gives a discarded value, for which contains() is false.
        return r ? nlohmann::json::parse(r->body, nullptr, false) : nlohmann::json();
    }

    static int status_of(const httplib::Result& r) { return r ? r->status : -1; }

    Registered register_player(const std::string& name) {
        auto r =
            client().Post("/v1/players", nlohmann::json{{"name", name}}.dump(), "application/json");
        // Not a fatal assertion, since those need a function that returns void.
        EXPECT_EQ(status_of(r), 201) << (r ? r->body : "no answer");
        const auto body = body_of(r);
        if (!body.is_object() || !body.contains("token")) return {};
        return {body["player"].get<std::int64_t>(), body["token"].get<std::string>()};
    }

    httplib::Result post(const std::string& board, const std::string& token,
                         const std::string& body) {
        return client().Post("/v1/boards/" + board + "/scores", bearer(token), body,
                             "application/json");
    }

    httplib::Result post_score(const std::string& board, const std::string& token,
                               std::int64_t score) {
        return post(board, token, nlohmann::json{{"score", score}}.dump());
    }

    // The query brings its own question mark, as in "?top=24".
    nlohmann::json board(const std::string& id, const std::string& query = "",
                         const std::string& token = "") {
        auto c = client();
        auto r = token.empty() ? c.Get("/v1/boards/" + id + query)
                               : c.Get("/v1/boards/" + id + query, bearer(token));
        EXPECT_EQ(status_of(r), 200) << (r ? r->body : "no answer");
        return body_of(r);
    }

    // Members go in reverse order: the server, then Redis, then the folder both write to.
    TempFolder folder_;
    std::unique_ptr<RedisServer> redis_;
    std::unique_ptr<ScoresServerProcess> server_;
};

} // namespace klipso::scores::testing
