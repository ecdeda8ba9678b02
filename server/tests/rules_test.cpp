// The request rules on their own: what is kept of a name, which tokens parse, how a Redis score
// reads back.

#include "request_rules.hpp"
#include "token.hpp"

#include <gtest/gtest.h>
#include <limits>

namespace klipso::scores {
namespace {

TEST(NameRules, KeepsWhatTheGameKeepsAndJudgesTheLengthInUtf16Units) {
    struct Case {
        std::string sent;
        std::optional<std::string> kept;
    };
    // Control characters go before the length is judged: the escape byte is dropped but its "[31m"
    // stays, and two tabs do not help "ab" to three units. Twenty units pass and 21 do not. The
    // last two are not valid UTF-8: a sequence cut short and an encoded surrogate.
    for (const Case& c :
         {Case{"Ala", "Ala"}, Case{"A\x1b[31mla", "A[31mla"}, Case{"\xC2\x85Ola\xC2\x9F", "Ola"},
          Case{"ab", std::nullopt}, Case{"\t\tab", std::nullopt},
          Case{std::string(20, 'x'), std::string(20, 'x')},
          Case{std::string(21, 'x'), std::nullopt}, Case{"Al\xC3", std::nullopt},
          Case{"\xED\xA0\x80xyz", std::nullopt}}) {
        EXPECT_EQ(judge_name(c.sent).name, c.kept) << c.sent;
    }
    // Ten emoji are twenty units, as the game's field counts them.
    std::string ten_emoji;
    // Each emoji is four bytes but two UTF-16 units, so ten make 40 bytes and 20 units; one more
    // letter makes 21.
    for (int i = 0; i < 10; ++i)
        ten_emoji += "\xF0\x9F\x98\x80";
    EXPECT_EQ(judge_name(ten_emoji).name, ten_emoji);
    EXPECT_EQ(judge_name(ten_emoji + "x").name, std::nullopt);
}

TEST(BearerTokens, OnlySixtyFourHexDigitsAfterBearer) {
    const std::string token(64, 'a');
    EXPECT_EQ(bearer_token("Bearer " + token), token);
    // Upper-case digits are accepted and come back in lower case.
    EXPECT_EQ(bearer_token("Bearer " + std::string(64, 'F')), std::string(64, 'f'));
    // The second space and the final "z" each replace one digit, so those headers have the right
    // length and a length check alone would let them through.
    for (const std::string& bad :
         {std::string(""), std::string("Bearer"), "Bearer " + token + " ", "bearer " + token,
          "Bearer  " + token.substr(1), "Bearer " + token.substr(1) + "z", token})
        EXPECT_EQ(bearer_token(bad), std::nullopt) << bad;
}

TEST(Tokens, AreFreshEachTimeAndHashToSha256) {
    const auto a = new_token();
    const auto b = new_token();
    ASSERT_TRUE(a && b);
    EXPECT_NE(*a, *b);
    // A new token must pass the parser that reads it back from a request.
    EXPECT_EQ(bearer_token("Bearer " + *a), *a);
    EXPECT_EQ(token_hash("abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(RedisScores, ReadBackAsTheNearestInt64) {
    EXPECT_EQ(score_from_redis("42"), 42);
    EXPECT_EQ(score_from_redis("9007199254740992"), 9007199254740992);
    // As a double this text is 2^63, one more than an int64 holds, so it has to be clamped before
    // the conversion.
    EXPECT_EQ(score_from_redis("9.2233720368547758e+18"), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(score_from_redis("inf"), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(score_from_redis(""), 0);
}

TEST(TopCounts, FromOneToAHundred) {
    // The flag decides whether the text counts: false gives the default, true demands a whole
    // number in range.
    EXPECT_EQ(top_count("", false), kDefaultTop);
    EXPECT_EQ(top_count("1", true), 1);
    EXPECT_EQ(top_count("100", true), 100);
    for (const char* bad : {"0", "101", "-1", "", "1.5", " 5"})
        EXPECT_EQ(top_count(bad, true), std::nullopt) << bad;
}

} // namespace
} // namespace klipso::scores
