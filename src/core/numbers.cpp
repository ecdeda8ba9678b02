/*
 * Turns the game's numbers into display text and holds the rounding, score, language and font-size
 * rules that go with them. Nonzero finite floats are first cut to seven digits by
 * reduce_to_7_digits(); fixed(), number_text() and compact_number() then place the point,
 * separators and suffixes. 32-bit integers skip that step and keep all their digits.
 * abbreviated_count() only scales a value and leaves the digits to whole_number() and
 * one_decimal(). Full-length texts round halves away from zero, whereas round_half_even() serves
 * calculations, so the two can differ on the same value.
 */
#include "core/numbers.hpp"

#include "platform/compat/charconv.hpp"

#include <array>
#include <cmath>
#include <limits>

namespace klipso {

float round_half_even(float x) {
    // In the default rounding mode a half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    return std::nearbyint(x);
}

std::int64_t to_score(float v) {
    if (std::isnan(v)) return 0;
    constexpr float lo = -9223372036854775808.0f; // -2^63, exact in float
    // The limits come before the cast, which is undefined for a float outside the 64-bit range.
    // The upper one, 2^63, is itself one too large, hence >=.
    if (v <= lo) return std::numeric_limits<std::int64_t>::min();
    if (v >= -lo) return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(v);
}

namespace {

// A float reduced to 7 significant decimal digits: value = 0.d1d2…d7 × 10^point.
struct Decimal7 {
    bool negative = false;
    // Held as characters: 1234.5 is "1234500" with point 4, and 0.05 is "5000000" with point -1.
    std::array<char, 7> digits{};
    int point = 0; // digits before the decimal point (may be <= 0 or > 7)
};

// Seventeen digits of the exact value decide the eighth correctly: a float and a half-way point
// of 7 digits that differ at all differ by far more than 1e-17 of their size.
Decimal7 reduce_to_7_digits(float v) {
    Decimal7 d;
    d.negative = std::signbit(v);
    const double a = std::fabs(static_cast<double>(v));
    if (a == 0.0) {
        d.digits.fill('0');
        d.point = 1;
        return d;
    }
    char buf[40];
    // 17 places after the point put the "e" at index 19, its sign at 20 and the exponent's digits
    // from 21 on.
    auto res = compat::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, 17);
    // buf: "d.ddddddddddddddddde±XX"
    std::array<char, 18> m{};
    m[0] = buf[0];
    for (int i = 1; i < 18; ++i)
        m[static_cast<std::size_t>(i)] = buf[i + 1];
    int exponent = 0; // after "e" comes the sign, which from_chars does not take
    compat::from_chars(buf + 21, res.ptr, exponent);
    if (buf[20] == '-') exponent = -exponent;
    for (int i = 0; i < 7; ++i)
        d.digits[static_cast<std::size_t>(i)] = m[static_cast<std::size_t>(i)];
    d.point = exponent + 1;
    if (m[7] >= '5') { // halves away from zero
        int i = 6;
        // The carry can run through all seven: 0.0001 as a float is 9.99999974e-5, so the nines
        // turn to 0, the digits become "1000000" and the point goes from -4 to -3.
        while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9')
            d.digits[static_cast<std::size_t>(i--)] = '0';
        if (i >= 0) {
            ++d.digits[static_cast<std::size_t>(i)];
        } else {
            d.digits[0] = '1';
            ++d.point;
        }
    }
    return d;
}

// Places outside the seven read as 0, which fills out large numbers: 12,345,678 is shown as
// 12,345,680.
char digit_at(const Decimal7& d, int i) {
    return i >= 0 && i < 7 ? d.digits[static_cast<std::size_t>(i)] : '0';
}

std::string group_thousands(const std::string& integer) {
    std::string out;
    const int n = static_cast<int>(integer.size());
    for (int i = 0; i < n; ++i) {
        // A comma goes wherever a multiple of three digits remains: in "12345", before index 2.
        if (i > 0 && (n - i) % 3 == 0) out += ',';
        out += integer[static_cast<std::size_t>(i)];
    }
    return out;
}

std::string non_finite(float v) {
    if (std::isnan(v)) return "\u2014";
    return v > 0 ? "\u221E" : "-\u221E";
}

// Fixed-point text of a reduced value with `decimals` places, halves away from zero, grouped.
std::string fixed(const Decimal7& d, int decimals) {
    // Digits of the integer part and `decimals` fraction digits, then look at the next digit.
    std::string kept;
    const int last = d.point + decimals; // number of digits kept from the start of d.digits
    for (int i = std::min(0, d.point); i < last; ++i)
        kept += digit_at(d, i);
    // Below 1 there may be no digit to keep; the "0" gives rounding something to raise, so 0.5
    // with no decimals becomes 1.
    if (kept.empty()) kept = "0";
    if (digit_at(d, last) >= '5') {
        // For 999.5 with no decimals, 999 turns to 000 and a 1 goes in front, giving 1,000.
        int i = static_cast<int>(kept.size()) - 1;
        while (i >= 0 && kept[static_cast<std::size_t>(i)] == '9')
            kept[static_cast<std::size_t>(i--)] = '0';
        if (i >= 0)
            ++kept[static_cast<std::size_t>(i)];
        else
            kept.insert(kept.begin(), '1');
    }
    // Leaves a digit for the integer part: 0.05 at one decimal has kept only "1", which is padded
    // to "01" and shown as 0.1.
    if (static_cast<int>(kept.size()) < decimals + 1)
        kept.insert(kept.begin(),
                    static_cast<std::size_t>(decimals + 1 - static_cast<int>(kept.size())), '0');
    std::string integer = kept.substr(0, kept.size() - static_cast<std::size_t>(decimals));
    const std::string fraction = kept.substr(kept.size() - static_cast<std::size_t>(decimals));
    const auto first = integer.find_first_not_of('0');
    integer = first == std::string::npos ? "0" : integer.substr(first);
    // A value that rounds to nothing loses its minus: -0.4 with no decimals is "0".
    const bool zero = integer == "0" && fraction.find_first_not_of('0') == std::string::npos;
    std::string out = (d.negative && !zero) ? "-" : "";
    out += group_thousands(integer);
    if (decimals > 0) out += "." + fraction;
    return out;
}

} // namespace

std::string whole_number(float v) {
    if (!std::isfinite(v)) return non_finite(v);
    return fixed(reduce_to_7_digits(v), 0);
}

std::string whole_number(std::int32_t v) {
    const bool negative = v < 0;
    // Negated in 64 bits, as the lowest 32-bit value has no positive counterpart in 32.
    const std::string digits = std::to_string(negative ? -static_cast<std::int64_t>(v) : v);
    return (negative ? "-" : "") + group_thousands(digits);
}

std::string one_decimal(float v) {
    if (!std::isfinite(v)) return non_finite(v);
    return fixed(reduce_to_7_digits(v), 1);
}

std::string plain_integer(std::int32_t v) {
    return std::to_string(v);
}

std::string number_text(float v) {
    if (!std::isfinite(v)) return non_finite(v);
    if (v == 0.0f) return std::signbit(v) ? "-0" : "0";
    const Decimal7 d = reduce_to_7_digits(v);
    int used = 7;
    while (used > 1 && d.digits[static_cast<std::size_t>(used - 1)] == '0')
        --used;
    const std::string digits(d.digits.begin(), d.digits.begin() + used);
    const int exponent = d.point - 1;
    std::string out = d.negative ? "-" : "";
    // From 10,000,000 up and below 0.0001 the text is scientific: 10,000,000 gives "1E+07", while
    // 1234.5 stays "1234.5".
    if (exponent >= 7 || exponent <= -5) {
        out += digits.substr(0, 1);
        if (used > 1) out += "." + digits.substr(1);
        out += exponent < 0 ? "E-" : "E+";
        const int e = std::abs(exponent);
        if (e < 10) out += '0';
        out += std::to_string(e);
    } else if (d.point <= 0) {
        out += "0." + std::string(static_cast<std::size_t>(-d.point), '0') + digits;
    } else if (d.point >= used) {
        out += digits + std::string(static_cast<std::size_t>(d.point - used), '0');
    } else {
        out += digits.substr(0, static_cast<std::size_t>(d.point)) + "." +
               digits.substr(static_cast<std::size_t>(d.point));
    }
    return out;
}

Notation notation_of(std::int32_t saved) {
    return saved >= 0 && saved < kNotations ? static_cast<Notation>(saved) : Notation::Game;
}

namespace {

// "K", "M", "B", "T" for the first four thousands, then two letters: "aa" is a thousand trillion.
std::string short_word(int thousands) {
    static constexpr const char* kFirst[] = {"", "K", "M", "B", "T"};
    if (thousands < 5) return kFirst[thousands];
    // Floats end near 3.4e38, so thousands reaches 12 at most, which is "ah".
    const int n = thousands - 5;
    return {static_cast<char>('a' + n / 26 % 26), static_cast<char>('a' + n % 26)};
}

} // namespace

std::string compact_number(float v, Notation notation) {
    if (notation == Notation::Game || !std::isfinite(v) || std::fabs(v) < 1000.0f)
        return whole_number(v);
    const Decimal7 d = reduce_to_7_digits(v);
    const int exponent = d.point - 1; // of the first digit
    // Scientific keeps one digit before the point; the other two keep a multiple of three.
    const int shift = notation == Notation::Scientific ? exponent : exponent - exponent % 3;
    const int before_point = exponent - shift + 1;
    std::string out = d.negative ? "-" : "";
    // The first three digits are cut, not rounded. 45,678 has exponent 4: with short words the
    // shift is 3 and two digits come before the point, "45.6K"; Scientific shifts by 4 and gives
    // "4.56e4".
    for (int i = 0; i < 3; ++i) {
        if (i == before_point) out += '.';
        out += d.digits[static_cast<std::size_t>(i)];
    }
    if (notation == Notation::ShortWords) return out + short_word(shift / 3);
    return out + "e" + std::to_string(shift);
}

std::optional<Language> language_of(std::int32_t selector) {
    if (selector == 0) return Language::English;
    if (selector == 1) return Language::Polish;
    return std::nullopt;
}

std::string abbreviated_count(float v, CountKind kind, Language language) {
    const bool en = language == Language::English;
    int band = 0;
    if (v >= 1000000000.0f)
        band = 3;
    else if (v >= 1000000.0f)
        band = 2;
    else if (v >= 1000.0f)
        band = 1;
    static constexpr float divisors[] = {1.0f, 1000.0f, 1000000.0f, 1000000000.0f};
    // The band is chosen before rounding, so 999,999 likes stay in thousands and read "1,000.0
    // thous."
    const float scaled = band == 0 ? v : v / divisors[band];
    if (kind == CountKind::Likes) {
        switch (band) {
        case 0:
            return whole_number(scaled);
        case 1:
            return one_decimal(scaled) + (en ? " thous." : " tys.");
        case 2:
            return one_decimal(scaled) + " mln.";
        default:
            return one_decimal(scaled) + " mld.";
        }
    }
    static constexpr const char* magnitude_en[] = {"", " thous.", " mln.", " mld."};
    static constexpr const char* magnitude_pl[] = {"", " tys.", " mln.", " mld."};
    const char* noun = kind == CountKind::Subscribers ? (en ? " subscribers" : " subskrypcji")
                                                      : (en ? " views" : " wyświetleń");
    // No decimals here: 1500 views read "2 thous. views", where 1500 likes read "1.5 thous."
    return whole_number(scaled) + (en ? magnitude_en[band] : magnitude_pl[band]) + noun;
}

std::optional<float> ladder_size(float value, std::span<const SizeStep> ladder) {
    std::optional<float> size;
    // The last step reached wins, so the steps must ascend by threshold; a value below them all
    // gives no size.
    for (const auto& step : ladder)
        if (value >= step.threshold) size = step.size;
    return size;
}

} // namespace klipso
