/*
 * Turns key and value pairs into a text and such a text back into rows. Writing builds a JSON
 * document, takes the checksum of its bytes and wraps them in base64; reading undoes these layers
 * from the outside in and checks each one before it opens the next. The writer gets past values it
 * cannot carry by adding a note, while the reader throws at the first problem. The two halves
 * share the type words, the alphabet and the header layout, so a change to one half needs the same
 * change in the other.
 */
#include "platform/prefs/save_text.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <utf8.h>
#include <zlib.h>

namespace klipso {

namespace {

using Json = nlohmann::json;

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// A multiple of 4, so a full line holds 19 whole groups, or 57 bytes of the body.
constexpr std::size_t kLine = 76;

SaveTextError damaged(const std::string& message) {
    return {"damaged", "", message};
}

std::uint32_t crc32_of(std::string_view bytes) {
    return static_cast<std::uint32_t>(
        crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// Packs three bytes into 24 bits and cuts those into four 6-bit digits. A short last group is
// filled up with zero bits, and its n bytes give n + 1 digits before the padding: the single byte
// 0x4D gives the digits 19 and 16, so "TQ==".
std::string base64_lines(std::string_view bytes) {
    std::string out;
    std::size_t column = 0;
    auto put = [&](char c) {
        out += c;
        if (++column == kLine) {
            out += '\n';
            column = 0;
        }
    };
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t chunk = 0;
        for (std::size_t k = 0; k < 3; ++k)
            chunk = (chunk << 8) | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        for (std::size_t k = 0; k < 4; ++k)
            put(k <= n ? kAlphabet[(chunk >> (18 - 6 * k)) & 63] : '=');
    }
    if (column) out += '\n';
    return out;
}

// Strict: only the alphabet, line breaks and spaces between, '=' only as the last padding.
std::string from_base64(std::string_view body) {
    std::array<int, 256> value{};
    value.fill(-1);
    for (std::size_t i = 0; i < kAlphabet.size(); ++i)
        value[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int>(i);
    std::string digits;
    int line = 2;
    for (const char c : body) {
        if (c == '\n') ++line;
        if (c == '\n' || c == '\r' || c == ' ' || c == '\t') continue;
        if (c != '=' && value[static_cast<unsigned char>(c)] < 0)
            throw damaged(fmt::format(
                "the body is not base64: it holds the character {} on line {}",
                std::isprint(static_cast<unsigned char>(c)) ? fmt::format("'{}'", c)
                                                            : fmt::format("0x{:02x}", c),
                line));
        digits += c;
    }
    const std::size_t pad = digits.find('=');
    const std::size_t padding = pad == std::string::npos ? 0 : digits.size() - pad;
    // Together these tests leave '=' in the last group only, with at least two real digits in it,
    // which the loop below relies on.
    if (digits.size() % 4 != 0 || padding > 2 ||
        (pad != std::string::npos && digits.find_first_not_of('=', pad) != std::string::npos))
        throw damaged("the body is cut short: its base64 does not end where it should");
    std::string out;
    for (std::size_t i = 0; i < digits.size(); i += 4) {
        std::uint32_t chunk = 0;
        int real = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const char c = digits[i + k];
            chunk = (chunk << 6) |
                    static_cast<std::uint32_t>(c == '=' ? 0 : value[static_cast<unsigned char>(c)]);
            real += c == '=' ? 0 : 1;
        }
        // Two, three or four real digits carry one, two or three bytes. "TQ==" builds 0x4D0000
        // from two real digits and yields just 0x4D.
        for (int k = 0; k < real - 1; ++k)
            out += static_cast<char>((chunk >> (16 - 8 * k)) & 0xff);
    }
    return out;
}

const char* type_name(const PrefValue& v) {
    // The cases follow the order of the types in `PrefValue`, and the words are the ones
    // `read_value` compares with.
    switch (v.index()) {
    case 0:
        return "int";
    case 1:
        return "float";
    default:
        return "string";
    }
}

// Local time, for a person to look at; `read_values` does not use it.
std::string exported_at() {
    const auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    localtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &tm);
    return stamp;
}

// The value of one entry, checked against its type; `where` names it in the message.
PrefValue read_value(const std::string& key, const std::string& type, const Json& value) {
    const std::string where = fmt::format("\"{}\"", key);
    auto bad = [&](const std::string& message) { return SaveTextError("value", key, message); };
    if (type == "int") {
        if (!value.is_number_integer())
            throw bad(
                fmt::format("{} should be a whole number, but it is {}", where, value.dump()));
        // An unsigned value is compared as unsigned: 18446744073709551615 read as a signed 64-bit
        // number would become -1 and pass.
        const bool fits = value.is_number_unsigned() ? value.get<std::uint64_t>() <= INT32_MAX
                                                     : value.get<std::int64_t>() >= INT32_MIN &&
                                                           value.get<std::int64_t>() <= INT32_MAX;
        if (!fits)
            throw bad(
                fmt::format("{} is {}, too large for a 32-bit whole number", where, value.dump()));
        return static_cast<std::int32_t>(value.get<std::int64_t>());
    }
    if (type == "float") {
        // A whole number such as 12 is accepted for a float. JSON cannot write NaN or infinity and
        // the library dumps them as null, hence the wording for null.
        if (!value.is_number())
            throw bad(fmt::format("{} should be a number, but it is {}", where,
                                  value.is_null() ? "empty (NaN or infinity)" : value.dump()));
        const double v = value.get<double>();
        if (!std::isfinite(v))
            throw bad(fmt::format("{} is an infinity or NaN, which no game holds", where));
        // This has to come before the cast, whose result is undefined for a double outside the
        // range of float; 1e39 is stopped here, as the limit is about 3.4e38.
        if (std::fabs(v) > static_cast<double>(FLT_MAX))
            throw bad(fmt::format("{} is {}, too large for a single-precision number", where,
                                  value.dump()));
        return static_cast<float>(v);
    }
    if (type == "string") {
        if (!value.is_string())
            throw bad(fmt::format("{} should be a text, but it is {}", where, value.dump()));
        return value.get<std::string>();
    }
    throw SaveTextError(
        "type", key,
        fmt::format("{} has the unknown type \"{}\" (known: int, float, string)", where, type));
}

std::vector<PrefChange> read_values(const Json& doc) {
    if (!doc.is_object()) throw damaged("the body is not a JSON object");
    const auto format = doc.find("format");
    if (format == doc.end() || !format->is_number_integer() ||
        format->get<std::int64_t>() != kSaveTextFormat)
        throw damaged("the body's format does not match its header");
    const auto values = doc.find("values");
    if (values == doc.end() || !values->is_array()) throw damaged("the body has no list of values");
    std::vector<PrefChange> rows;
    std::vector<std::string> seen;
    for (std::size_t i = 0; i < values->size(); ++i) {
        const Json& entry = (*values)[i];
        const std::string where = fmt::format("value {}", i + 1);
        // `contains` comes first because reading a missing key of a const object with `[]` is
        // undefined in this library.
        if (!entry.is_object() || !entry.contains("key") || !entry["key"].is_string() ||
            !entry.contains("type") || !entry["type"].is_string() || !entry.contains("value"))
            throw damaged(fmt::format("{} is not a key, a type and a value", where));
        const std::string key = entry["key"].get<std::string>();
        if (key.empty()) throw damaged(fmt::format("{} has an empty key", where));
        rows.push_back({key, read_value(key, entry["type"].get<std::string>(), entry["value"])});
        seen.push_back(key);
    }
    // Sorting a separate list brings equal keys side by side, while `rows` keeps the order of the
    // text.
    std::sort(seen.begin(), seen.end());
    if (const auto twice = std::adjacent_find(seen.begin(), seen.end()); twice != seen.end())
        throw SaveTextError("twice", *twice, fmt::format("\"{}\" appears twice", *twice));
    return rows;
}

} // namespace

SaveText write_save_text(const std::vector<std::pair<std::string, PrefValue>>& values) {
    SaveText out;
    Json list = Json::array();
    for (const auto& [key, value] : values) {
        // `dump` throws on a string that is not UTF-8, so a single bad key would otherwise lose
        // the whole export.
        if (!utf8::is_valid(key.begin(), key.end())) {
            out.notes.push_back(fmt::format("a key that is not UTF-8 was left out"));
            continue;
        }
        Json entry = {{"key", key}, {"type", type_name(value)}};
        if (const auto* f = std::get_if<float>(&value)) {
            if (std::isnan(*f)) {
                out.notes.push_back(fmt::format("\"{}\" is not a number and was left out", key));
                continue;
            }
            if (std::isinf(*f)) {
                out.notes.push_back(
                    fmt::format("\"{}\" is infinite and was written as the largest number", key));
                // The sign is kept, so minus infinity becomes the most negative finite number.
                entry["value"] = static_cast<double>(std::copysign(FLT_MAX, *f));
            } else {
                // Each finite float is exactly a double too, so the reader's cast back gives the
                // same value.
                entry["value"] = static_cast<double>(*f);
            }
        } else if (const auto* i = std::get_if<std::int32_t>(&value)) {
            entry["value"] = *i;
        } else {
            const auto& s = std::get<std::string>(value);
            if (!utf8::is_valid(s.begin(), s.end())) {
                out.notes.push_back(fmt::format("\"{}\" is not UTF-8 text and was left out", key));
                continue;
            }
            entry["value"] = s;
        }
        list.push_back(std::move(entry));
    }
    const Json doc = {{"format", kSaveTextFormat}, {"exported", exported_at()}, {"values", list}};
    // The checksum covers these exact bytes, before base64, so re-wrapped lines or changed line
    // ends do not break it.
    const std::string body = doc.dump();
    // The zeros in front matter: the reader wants exactly 8 digits, so 0x1a2b is written as
    // 00001a2b.
    out.text = fmt::format("{} {} {:08x}\n", kSaveTextMagic, kSaveTextFormat, crc32_of(body)) +
               base64_lines(body);
    return out;
}

std::vector<PrefChange> read_save_text(std::string_view text) {
    const std::size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos) throw SaveTextError("empty", "", "the text is empty");
    text.remove_prefix(start);
    const std::size_t eol = text.find('\n');
    std::string_view header = text.substr(0, eol);
    // Lines may have come to end in CR LF on the way; `from_base64` skips the CR in the body.
    if (!header.empty() && header.back() == '\r') header.remove_suffix(1);
    const std::string_view body =
        eol == std::string_view::npos ? std::string_view{} : text.substr(eol + 1);

    // The character after the magic word must be a space, so KLIPSO-SAVE2 is no save. The bare
    // word passes here and fails below for want of a version.
    if (!header.starts_with(kSaveTextMagic) ||
        (header.size() > kSaveTextMagic.size() && header[kSaveTextMagic.size()] != ' '))
        throw SaveTextError("not_a_save", "",
                            fmt::format("this is not a saved game of Klipso Clicker: its first "
                                        "line does not begin with {}",
                                        kSaveTextMagic));
    int format = 0;
    char checksum[9] = {};
    char extra = 0;
    const std::string header_text(header);
    // %8s stores at most 8 characters and the final zero, which is just what `checksum` has room
    // for. `extra` catches what is left over: a ninth digit makes `fields` 3 and the line is
    // refused, while spaces at the end are skipped.
    const int fields =
        std::sscanf(header_text.c_str(), "KLIPSO-SAVE %d %8s %c", &format, checksum, &extra);
    if (fields < 1) throw damaged("the first line names no format version");
    // Tested before the checksum, so a save of another version is reported as such even if the
    // rest of its header looks different.
    if (format != kSaveTextFormat)
        throw SaveTextError("format", std::to_string(format),
                            fmt::format("the save is of format version {}; this game reads "
                                        "version {}",
                                        format, kSaveTextFormat));
    const std::string_view digits(checksum);
    if (fields != 2 || digits.size() != 8 ||
        digits.find_first_not_of("0123456789abcdefABCDEF") != std::string_view::npos)
        throw damaged("the first line's checksum is not 8 hexadecimal digits");

    const std::string bytes = from_base64(body);
    // A header pasted without its body ends up here, with a clearer message than a failed
    // checksum.
    if (bytes.empty()) throw damaged("the body is missing");
    // `stoul` has nothing to throw at, as the 8 hexadecimal digits were checked above.
    if (crc32_of(bytes) != std::stoul(std::string(digits), nullptr, 16))
        throw damaged("the checksum does not match: the text was changed or cut short");
    Json doc;
    try {
        doc = Json::parse(bytes);
    } catch (const Json::exception& e) {
        throw damaged(fmt::format("the body is not valid JSON ({})", e.what()));
    }
    return read_values(doc);
}

} // namespace klipso
