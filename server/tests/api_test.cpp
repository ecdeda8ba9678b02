// The routes of klipso-scores against a real Redis: what each answers, and that no refusal
// changes a board.

#include "scores_api.hpp"
#include "token.hpp"

#include <hiredis/hiredis.h>
#include <regex>

namespace klipso::scores::testing {
namespace {

using nlohmann::json;

// Every key and every value Redis holds, as text.
std::string redis_dump(int port) {
    // KEYS lists the names, then TYPE picks the command that reads each key whole, since Redis
    // refuses a command meant for another type. Each key and value goes on a line of its own, so
    // tests can search the text for tokens and pick out key names.
    redisContext* c = redisConnect("127.0.0.1", port);
    std::string out;
    auto* keys = static_cast<redisReply*>(redisCommand(c, "KEYS *"));
    for (std::size_t i = 0; keys && i < keys->elements; ++i) {
        const std::string key(keys->element[i]->str, keys->element[i]->len);
        out += key + "\n";
        auto* type = static_cast<redisReply*>(redisCommand(c, "TYPE %s", key.c_str()));
        const std::string kind = type->str;
        freeReplyObject(type);
        // Hashes and sorted sets come back as arrays, with fields or members and their values in
        // turn. Any other type is read as a plain string, so a new kind of key, such as a list,
        // needs its own command here.
        const char* read = kind == "hash"   ? "HGETALL %s"
                           : kind == "zset" ? "ZRANGE %s 0 -1 WITHSCORES"
                                            : "GET %s";
        auto* values = static_cast<redisReply*>(redisCommand(c, read, key.c_str()));
        // A string reply has text and no elements, an array the reverse, so one of these two steps
        // adds nothing.
        if (values->type == REDIS_REPLY_STRING) out += std::string(values->str, values->len) + "\n";
        for (std::size_t j = 0; j < values->elements; ++j)
            out += std::string(values->element[j]->str, values->element[j]->len) + "\n";
        freeReplyObject(values);
    }
    freeReplyObject(keys);
    redisFree(c);
    return out;
}

TEST_F(ScoresApi, RegistersPlayersWithTheirOwnTokensAndKeepsOnlyTheirHashes) {
    const Registered ala = register_player("Ala");
    const Registered olek = register_player("Olek");
    EXPECT_TRUE(std::regex_match(ala.token, std::regex("[0-9a-f]{64}"))) << ala.token;
    EXPECT_NE(ala.token, olek.token);
    EXPECT_NE(ala.player, olek.player);

    auto me = client().Get("/v1/me", bearer(olek.token));
    ASSERT_EQ(status_of(me), 200);
    EXPECT_EQ(body_of(me), (json{{"player", olek.player}, {"name", "Olek"}}));

    // Posting first puts the board's keys in the dump beside the players'. The plain tokens must
    // not be in it, nor Ala's in the server's log.
    post_score(kLevel, ala.token, 5);
    const std::string stored = redis_dump(redis_->port());
    EXPECT_EQ(stored.find(ala.token), std::string::npos);
    EXPECT_EQ(stored.find(olek.token), std::string::npos);
    EXPECT_EQ(read_file(server_->log_file()).find(ala.token), std::string::npos);
}

TEST_F(ScoresApi, RefusesMissingWrongAndMalformedTokens) {
    register_player("Ala");
    // Sixty-four hex digits: well formed, so it passes the header check and is refused by the
    // store as nobody's. The others fail on their form: no header, too short, 65 digits, another
    // scheme, and a g that is not a hex digit.
    const std::string unknown(64, 'a');
    for (const httplib::Headers& headers :
         {httplib::Headers{}, bearer(unknown), bearer("short"), bearer(unknown + "a"),
          httplib::Headers{{"Authorization", "Basic " + unknown}},
          bearer(std::string(63, 'a') + "g")}) {
        auto me = client().Get("/v1/me", headers);
        EXPECT_EQ(status_of(me), 401);
        EXPECT_TRUE(body_of(me).contains("error"));
        auto posted = client().Post("/v1/boards/" + kLevel + "/scores", headers, R"({"score": 3})",
                                    "application/json");
        EXPECT_EQ(status_of(posted), 401);
    }
    EXPECT_EQ(board(kLevel)["players"], 0);
    // A token that is nobody's leaves no counter behind.
    EXPECT_EQ(redis_dump(redis_->port()).find(token_hash(unknown)), std::string::npos);
}

TEST_F(ScoresApi, APostKeepsTheBestAndAnswersTheRank) {
    const Registered ala = register_player("Ala");
    const Registered olek = register_player("Olek");
    struct Step {
        const Registered* who;
        std::int64_t score;
        std::int64_t best;
        std::int64_t rank;
        std::int64_t players;
    };
    // The rows build on each other, so their order matters. Ala's 5 leaves the best at 10, behind
    // Olek's 20; the 30 then takes first place. Olek's 0 is accepted but changes nothing. The last
    // score is 2^53, up to which a double holds every integer exactly, and Redis keeps scores as
    // doubles.
    for (const Step& s :
         {Step{&ala, 10, 10, 1, 1}, Step{&olek, 20, 20, 1, 2}, Step{&ala, 5, 10, 2, 2},
          Step{&ala, 30, 30, 1, 2}, Step{&olek, 0, 20, 2, 2},
          Step{&olek, 9007199254740992, 9007199254740992, 1, 2}}) {
        auto r = post_score(kLevel, s.who->token, s.score);
        ASSERT_EQ(status_of(r), 200) << r->body;
        EXPECT_EQ(
            body_of(r),
            (json{{"board", kLevel}, {"best", s.best}, {"rank", s.rank}, {"players", s.players}}))
            << "posting " << s.score;
    }
    // Boards are apart: the likes board has nobody yet.
    EXPECT_EQ(board(kLikes)["players"], 0);
}

TEST_F(ScoresApi, ABoardShowsTheTopWithNamesAndTheCallersNeighbours) {
    std::vector<Registered> players;
    // Scores run from 100 to 1200, so Player 12 is first and Player n has rank 13 - n.
    for (int i = 1; i <= 12; ++i) {
        players.push_back(register_player("Player " + std::to_string(i)));
        post_score(kLikes, players.back().token, i * 100);
    }
    const json top = board(kLikes);
    EXPECT_EQ(top["players"], 12);
    EXPECT_EQ(top["title"], "Likes");
    // No top in the query means 10: ranks 1 to 10 of 12, ending with Player 3 at 300.
    ASSERT_EQ(top["top"].size(), 10u);
    EXPECT_EQ(
        top["top"][0],
        (json{
            {"rank", 1}, {"player", players[11].player}, {"name", "Player 12"}, {"score", 1200}}));
    EXPECT_EQ(top["top"][9]["name"], "Player 3");
    EXPECT_FALSE(top.contains("me"));

    EXPECT_EQ(board(kLikes, "?top=3")["top"].size(), 3u);

    // Player 2 is 11th: two places above, one below.
    const json around = board(kLikes, "?top=1&around=me", players[1].token);
    EXPECT_EQ(
        around["me"],
        (json{{"rank", 11}, {"player", players[1].player}, {"name", "Player 2"}, {"score", 200}}));
    // top=1 does not narrow the neighbours: they are a list of their own, in rank order, with the
    // caller in it.
    std::vector<std::string> names;
    for (const auto& row : around["around"])
        names.push_back(row["name"]);
    EXPECT_EQ(names, (std::vector<std::string>{"Player 4", "Player 3", "Player 2", "Player 1"}));

    // A player with no score on the board is nowhere on it.
    const Registered late = register_player("Late");
    // Both fields are still sent, null and empty, so a client can tell this from a board read
    // without around.
    const json nowhere = board(kLikes, "?around=me", late.token);
    EXPECT_TRUE(nowhere["me"].is_null());
    EXPECT_TRUE(nowhere["around"].empty());
}

TEST_F(ScoresApi, RefusesBadBoardQueries) {
    const Registered ala = register_player("Ala");
    struct Case {
        std::string path;
        bool with_token;
        int status;
    };
    // Each path has one thing wrong. 0 and 101 lie just outside 1 to 100, and 5x checks that a
    // number with a tail is not read as 5. around=you goes with a valid token, so its 400 cannot
    // come from a missing one.
    for (const Case& c : {Case{"/v1/boards/klipso.nothing", false, 404},
                          Case{"/v1/boards/" + kLevel + "?top=0", false, 400},
                          Case{"/v1/boards/" + kLevel + "?top=101", false, 400},
                          Case{"/v1/boards/" + kLevel + "?top=ten", false, 400},
                          Case{"/v1/boards/" + kLevel + "?top=5x", false, 400},
                          Case{"/v1/boards/" + kLevel + "?around=you", true, 400},
                          Case{"/v1/boards/" + kLevel + "?around=me", false, 401},
                          Case{"/v1/nothing", false, 404}}) {
        auto r = c.with_token ? client().Get(c.path, bearer(ala.token)) : client().Get(c.path);
        EXPECT_EQ(status_of(r), c.status) << c.path;
        EXPECT_TRUE(body_of(r).contains("error")) << c.path << ": " << (r ? r->body : "");
    }
    // Token and score are good here, so the 404 is about the board.
    auto r = post_score("klipso.nothing", ala.token, 5);
    EXPECT_EQ(status_of(r), 404);
}

TEST_F(ScoresApi, RefusesBadScoresWithoutTouchingTheBoard) {
    const Registered ala = register_player("Ala");
    post_score(kLevel, ala.token, 7);
    struct Case {
        std::string body;
        int status;
    };
    // The first four are not a JSON object and get 400; [5] is valid JSON but an array. The rest
    // are objects with a bad or missing score and get 422. 9e1 equals 90 but is parsed as a float,
    // and 9223372036854775808 is 2^63, one past the largest int64.
    for (const Case& c :
         {Case{"{\"score\": 5", 400}, Case{"[5]", 400}, Case{"", 400}, Case{"score=9", 400},
          Case{R"({"score": "90"})", 422}, Case{R"({"score": 90.5})", 422},
          Case{R"({"score": 9e1})", 422}, Case{R"({"score": -1})", 422},
          Case{R"({"score": null})", 422}, Case{R"({"score": 9223372036854775808})", 422},
          Case{R"({"points": 90})", 422}}) {
        auto r = post(kLevel, ala.token, c.body);
        EXPECT_EQ(status_of(r), c.status) << c.body;
        EXPECT_TRUE(body_of(r).contains("error")) << c.body;
    }
    // Still the 7 posted at the start: none of the refused bodies got through.
    EXPECT_EQ(board(kLevel)["top"][0]["score"], 7);
    // The largest int64 is a score.
    EXPECT_EQ(status_of(post(kLevel, ala.token, R"({"score": 9223372036854775807})")), 200);
}

TEST_F(ScoresApi, NamesFollowTheGamesRules) {
    struct Case {
        std::string sent;
        int status;
        std::string kept;
    };
    const std::string ogonki = "\xC4\x85";        // ą, one unit
    const std::string emoji = "\xF0\x9F\x98\x80"; // two units
    // Twenty ą are 40 bytes but 20 units, just allowed; one more letter makes 21. Eleven emoji
    // make 22 units and are refused, though they are eleven code points.
    std::string twenty_ogonki, eleven_emoji;
    for (int i = 0; i < 20; ++i)
        twenty_ogonki += ogonki;
    for (int i = 0; i < 11; ++i)
        eleven_emoji += emoji;
    // The tab and the newline in the first name are dropped, which leaves AlaKot. "Ab" with two
    // control characters is four bytes long but keeps two units, under the minimum of 3.
    for (const Case& c :
         {Case{"Ala\tKot\n", 201, "AlaKot"}, Case{twenty_ogonki, 201, twenty_ogonki},
          Case{twenty_ogonki + "a", 422, ""}, Case{eleven_emoji, 422, ""},
          Case{"Ab\x01\x7f", 422, ""},
          // Not UTF-8 is not JSON either.
          Case{"Al\xC3", 400, ""},
          Case{"\xFF\xFE"
               "Ala",
               400, ""}}) {
        // Sent raw: a JSON encoder would refuse the bytes that are not UTF-8.
        std::string body = "{\"name\": \"";
        for (unsigned char ch : c.sent) {
            char escaped[8];
            if (ch < 0x20 || ch == 0x7f) {
                std::snprintf(escaped, sizeof escaped, "\\u%04x", ch);
                body += escaped;
            } else {
                body += static_cast<char>(ch);
            }
        }
        body += "\"}";
        auto r = client().Post("/v1/players", body, "application/json");
        ASSERT_EQ(status_of(r), c.status) << body;
        if (c.status == 201)
            EXPECT_EQ(body_of(r)["name"], c.kept);
        else
            EXPECT_TRUE(body_of(r).contains("error"));
    }
    // The first two are objects without a usable name; the last is cut short, so it is not JSON
    // and gets 400.
    for (const std::string& body :
         {std::string("{\"name\": 5}"), std::string("{}"), std::string("{\"name\": ")}) {
        auto r = client().Post("/v1/players", body, "application/json");
        EXPECT_EQ(status_of(r), body == "{\"name\": " ? 400 : 422) << body;
    }
}

TEST_F(ScoresApi, APlayerRenamesAndTheBoardsFollowAtTheNextPost) {
    const Registered ala = register_player("Ala");
    post_score(kLevel, ala.token, 3);
    auto renamed =
        client().Put("/v1/me", bearer(ala.token), R"({"name": "Ala Kot"})", "application/json");
    ASSERT_EQ(status_of(renamed), 200);
    EXPECT_EQ(body_of(renamed)["name"], "Ala Kot");
    EXPECT_EQ(body_of(client().Get("/v1/me", bearer(ala.token)))["name"], "Ala Kot");
    // The board's name is checked after this post; what it shows between the rename and the post
    // is left open here.
    post_score(kLevel, ala.token, 4);
    EXPECT_EQ(board(kLevel)["top"][0]["name"], "Ala Kot");
    EXPECT_EQ(status_of(client().Put("/v1/me", bearer(ala.token), R"({"name": "A"})",
                                     "application/json")),
              422);
}

TEST_F(ScoresApi, BodiesOverFourKilobytesAreRefused) {
    const Registered ala = register_player("Ala");
    // The score itself is good; the padding of 5000 takes the body past the 4096 bytes allowed, so
    // the 413 is about size alone.
    const std::string big = R"({"score": 5, "pad": ")" + std::string(5000, 'x') + "\"}";
    auto r = post(kLevel, ala.token, big);
    EXPECT_EQ(status_of(r), 413);
    EXPECT_TRUE(body_of(r).contains("error")) << (r ? r->body : "");
    auto reg =
        client().Post("/v1/players", R"({"name": "Big", "pad": ")" + std::string(5000, 'x') + "\"}",
                      "application/json");
    EXPECT_EQ(status_of(reg), 413);
    EXPECT_EQ(board(kLevel)["players"], 0);
}

TEST_F(ScoresApi, PostsOverTheLimitAreRefusedForTheRestOfTheMinute) {
    start_server({"--posts-per-minute", "5", "--registrations-per-hour", "1000"});
    const Registered ala = register_player("Ala");
    const Registered olek = register_player("Olek");
    // Ala uses up the five posts with scores 1 to 5. The sixth, 100, would be a new best, so a
    // board still at 5 shows that the refused post wrote nothing.
    for (int i = 1; i <= 5; ++i)
        ASSERT_EQ(status_of(post_score(kLevel, ala.token, i)), 200);
    auto over = post_score(kLevel, ala.token, 100);
    EXPECT_EQ(status_of(over), 429);
    // The check above lets the test go on after a failure, so this one must stop it before an
    // empty result is dereferenced.
    ASSERT_TRUE(over);
    const int retry = std::stoi(over->get_header_value("Retry-After"));
    // The server never sends less than 1, and a window of one minute cannot leave more than 60
    // seconds to wait.
    EXPECT_GE(retry, 1);
    EXPECT_LE(retry, 60);
    EXPECT_EQ(board(kLevel)["top"][0]["score"], 5);
    // The limit is each player's own.
    EXPECT_EQ(status_of(post_score(kLevel, olek.token, 1)), 200);
}

TEST_F(ScoresApi, RegistrationsFromOneAddressAreLimitedPerHour) {
    start_server({"--registrations-per-hour", "3"});
    for (int i = 0; i < 3; ++i)
        register_player("Player " + std::to_string(i));
    auto over = client().Post("/v1/players", R"({"name": "One more"})", "application/json");
    EXPECT_EQ(status_of(over), 429);
    // A forwarded-for header from a peer that is not a trusted proxy changes nothing.
    httplib::Headers forwarded{{"X-Forwarded-For", "192.0.2.7"}};
    EXPECT_EQ(status_of(client().Post("/v1/players", forwarded, R"({"name": "Faker"})",
                                      "application/json")),
              429);
}

TEST_F(ScoresApi, BehindATrustedProxyEachClientHasItsOwnRegistrationLimit) {
    start_server({"--registrations-per-hour", "1", "--trusted-proxy", "127.0.0.1"});
    for (const char* address : {"192.0.2.7", "192.0.2.8"}) {
        httplib::Headers forwarded{{"X-Forwarded-For", std::string("198.51.100.1, ") + address}};
        EXPECT_EQ(status_of(client().Post("/v1/players", forwarded, R"({"name": "Ala"})",
                                          "application/json")),
                  201);
        EXPECT_EQ(status_of(client().Post("/v1/players", forwarded, R"({"name": "Ala"})",
                                          "application/json")),
                  429)
            << address;
    }
}

TEST_F(ScoresApi, BoardKeysShareTheirBoardsHashTag) {
    const Registered ala = register_player("Ala");
    post_score(kLikes, ala.token, 3);
    std::vector<std::string> board_keys;
    // Redis Cluster picks the slot from what stands between the braces, so keys with the same
    // {board:...} part land together, which a script over several keys needs. Keys have lines of
    // their own in the dump, so the prefix finds them.
    std::istringstream dump(redis_dump(redis_->port()));
    for (std::string line; std::getline(dump, line);)
        if (line.starts_with("klipso:{board:")) board_keys.push_back(line);
    // KEYS gives no fixed order; once sorted, the names can be compared as a list.
    std::sort(board_keys.begin(), board_keys.end());
    // The post counter too: a post is one script on the board's slot.
    EXPECT_EQ(board_keys, (std::vector<std::string>{"klipso:{board:klipso.likes}:names",
                                                    "klipso:{board:klipso.likes}:posts:" +
                                                        std::to_string(ala.player),
                                                    "klipso:{board:klipso.likes}:scores"}));
}

TEST_F(ScoresApi, HealthSaysOk) {
    // No token is sent: the health route asks for none.
    auto r = client().Get("/healthz");
    EXPECT_EQ(status_of(r), 200);
    EXPECT_EQ(body_of(r), (json{{"status", "ok"}}));
}

} // namespace
} // namespace klipso::scores::testing
