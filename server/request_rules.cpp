/*
 * Turns raw request text into values the server can use, or into a refusal with its reason. The
 * two body readers share one path: parse the JSON without exceptions, find the field, check its
 * type, then its range. A name goes on through the name check, which validates the UTF-8 before
 * anything decodes it. The functions keep no state, so request threads can call them at the same
 * time.
 */
#include "request_rules.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <utf8.h>

namespace klipso::scores {

namespace {
// C0 controls, DEL and the C1 controls: the game drops these from typed names.
bool is_control(std::uint32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F);
}

std::size_t utf16_units(std::string_view text) {
    // utf8::next throws on broken UTF-8, so the text must be checked first; judge_name does that.
    // A code point past 0xFFFF takes a surrogate pair: a four-byte emoji counts 2, a two-byte ą
    // counts 1.
    std::size_t units = 0;
    for (auto it = text.begin(); it != text.end();)
        units += utf8::next(it, text.end()) > 0xFFFF ? 2 : 1;
    return units;
}

bool is_hex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Parses without exceptions: a body that is not JSON, or not an object, is malformed.
std::optional<nlohmann::json> parse_object(std::string_view body) {
    auto parsed = nlohmann::json::parse(body, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
    return parsed;
}

BodyVerdict malformed() {
    return {BodyVerdict::Kind::Malformed, "the body is not a JSON object"};
}
BodyVerdict invalid(std::string problem) {
    return {BodyVerdict::Kind::Invalid, std::move(problem)};
}
} // namespace

NameVerdict judge_name(std::string_view sent) {
    if (!utf8::is_valid(sent.begin(), sent.end())) return {std::nullopt, "the name is not UTF-8"};
    std::string kept;
    for (auto it = sent.begin(); it != sent.end();) {
        const auto start = it;
        if (!is_control(utf8::next(it, sent.end()))) kept.append(start, it);
    }
    const std::size_t units = utf16_units(kept);
    if (units < kShortestName) return {std::nullopt, "the name is too short"};
    if (units > kLongestName) return {std::nullopt, "the name is too long"};
    return {std::move(kept), {}};
}

BodyVerdict read_score_body(std::string_view body, std::int64_t& score) {
    const auto object = parse_object(body);
    if (!object) return malformed();
    const auto field = object->find("score");
    if (field == object->end()) return invalid("score is missing");
    // The parser stores a non-negative integer as unsigned, so the upper bound has to be checked
    // before the cast: 9223372036854775808 fits a uint64 but not an int64. An integer that gets
    // past this branch is below zero; 90.5 and 9e1 are floats and refused.
    if (field->is_number_unsigned()) {
        if (field->get<std::uint64_t>() >
            static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return invalid("score is not a 64-bit integer");
        score = static_cast<std::int64_t>(field->get<std::uint64_t>());
        return {};
    }
    if (!field->is_number_integer()) return invalid("score is not a 64-bit integer");
    score = field->get<std::int64_t>();
    if (score < 0) return invalid("score is negative");
    return {};
}

BodyVerdict read_name_body(std::string_view body, std::string& name) {
    const auto object = parse_object(body);
    if (!object) return malformed();
    const auto field = object->find("name");
    if (field == object->end() || !field->is_string()) return invalid("name is not a string");
    NameVerdict verdict = judge_name(field->get_ref<const std::string&>());
    if (!verdict.name) return invalid(verdict.problem);
    name = std::move(*verdict.name);
    return {};
}

std::optional<std::string> bearer_token(std::string_view authorization) {
    constexpr std::string_view prefix = "Bearer ";
    constexpr std::size_t kTokenDigits = 64;
    if (!authorization.starts_with(prefix)) return std::nullopt;
    const std::string_view token = authorization.substr(prefix.size());
    if (token.size() != kTokenDigits) return std::nullopt;
    for (char c : token)
        if (!is_hex(c)) return std::nullopt;
    // Upper and lower case spell the same token but would hash differently; one case gives one
    // hash.
    std::string lower(token);
    for (char& c : lower)
        if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

std::optional<int> top_count(std::string_view query_value, bool present) {
    if (!present) return kDefaultTop;
    int n = 0;
    const auto [end, error] =
        std::from_chars(query_value.data(), query_value.data() + query_value.size(), n);
    // from_chars stops at the first character it cannot use: "5x" gives 5 with `end` at the x, so
    // `end` must have reached the end of the text. An empty value is an error too.
    if (error != std::errc{} || end != query_value.data() + query_value.size()) return std::nullopt;
    if (n < 1 || n > kMostTop) return std::nullopt;
    return n;
}

bool is_plain_board_id(std::string_view id) {
    if (id.empty() || id.size() > 64) return false;
    for (char c : id) {
        // No colon, brace or space passes, so an id cannot break out of its part of a key such as
        // klipso:{board:klipso.likes}:scores.
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
        if (!plain) return false;
    }
    return true;
}

std::int64_t score_from_redis(std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Text that is no number, NaN and anything not above zero read as 0.
    if (error != std::errc{} || std::isnan(value) || value <= 0) return 0;
    // 2^63 is the first double past the int64 range.
    if (value >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(value);
}

} // namespace klipso::scores
