#pragma once
// How the game rounds and shows numbers. Game rules round halves to even ("round"); the display
// formats round halves away from zero, after reducing a float to its 7 most significant digits.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace klipso {

// The rounding of game rules: to the nearest whole number, halves to even, in single precision.
float round_half_even(float x);

// A count as a 64-bit score: rounded towards zero, saturated at the ends, NaN as 0.
std::int64_t to_score(float v);

// "12,346": rounded (halves away from zero), grouped in threes, no decimals.
std::string whole_number(float v);
std::string whole_number(std::int32_t v);
// "1,234.5": the same with exactly one decimal.
std::string one_decimal(float v);
// "1.5", "250", "1234568", "2.5E+07", "1E-05": 7 significant digits, trailing zeros dropped.
std::string number_text(float v);
// "42": an int in plain decimal.
std::string plain_integer(std::int32_t v);

// How the player chose to see coins and incomes: the game's own formats (the default) or one of
// three compact forms. Below 1,000 every notation shows the whole number.
enum class Notation : std::int32_t { Game = 0, ShortWords = 1, Scientific = 2, Engineering = 3 };
inline constexpr std::int32_t kNotations = 4;
// The saved choice; anything else reads as the game's own display.
Notation notation_of(std::int32_t saved);
// Three significant digits, cut rather than rounded up (an amount never shows more than there
// is), after the same reduction to 7 digits as the whole-number format: "1.23K", "45.6M", "789B",
// "1.50T", then "1.00aa", "2.34ab"... (each step a thousand times the last); "1.23e45";
// "123e42" (the exponent a multiple of three). `Game` gives the whole-number format.
std::string compact_number(float v, Notation notation);

enum class Language : std::int32_t { English = 0, Polish = 1 };
// The language selector as saved; anything but 0 or 1 selects no language.
std::optional<Language> language_of(std::int32_t selector);

enum class CountKind { Likes, Subscribers, Views };
// "1.5 thous.", "2 thous. subscribers", "3 mld. views": the count in its band and language.
std::string abbreviated_count(float v, CountKind kind, Language language);

// One rung of a text size ladder: from `threshold` on, the text takes `size`.
struct SizeStep {
    float threshold;
    float size;
};
// The size of the highest threshold that `value` reaches; nothing below the lowest one.
std::optional<float> ladder_size(float value, std::span<const SizeStep> ladder);

namespace ladders {
inline constexpr SizeStep coins[] = {{1e6f, 25}, {1e7f, 22}, {1e9f, 20}, {1e10f, 18}, {1e12f, 14}, {1e17f, 10}};
inline constexpr SizeStep experience[] = {{1e4f, 25}, {1e5f, 23}, {1e6f, 20}, {1e7f, 18}, {1e8f, 14}};
inline constexpr SizeStep per_tap[] = {{1000000.0f, 27}};
inline constexpr SizeStep per_second[] = {{1000000.0f, 27}, {10000000.0f, 25}, {100000000.0f, 20}};
} // namespace ladders

} // namespace klipso
