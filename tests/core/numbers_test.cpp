/*
 * Checks how numbers become text and how floats are rounded or turned into scores and text sizes.
 * Most tests walk a table of inputs and exact expected strings, so a change in rounding, grouping
 * or suffix shows up as the row that broke. Two rounding rules live side by side: display text
 * sends halves away from zero, while round_half_even sends them to the even neighbour. The tests
 * share no state, and the functions are called with plain values, so order does not matter.
 */
#include "core/numbers.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace klipso {
namespace {

// The value is a float on purpose: a literal is first rounded to the nearest float, and the
// expected text belongs to that float rather than to the digits in the source.
struct FloatCase {
    float value;
    const char* expected;
};

// The value is first brought to seven significant digits, then rounded to a whole number and
// grouped. 123456789.0f is stored as 123456792, whose seven digits are 1234568, so the text is
// 123,456,800. 9999999.5f has no exact float and is already 10,000,000 when the function gets it.
// A negative value that rounds to zero must drop its minus sign, as -0.4 does.
TEST(NumberDisplay, WholeNumberFormatRoundsHalvesAwayAfterSevenDigits) {
    const FloatCase cases[] = {
        {0.0f, "0"},           {0.4f, "0"},           {0.5f, "1"},
        {1.5f, "2"},           {2.5f, "3"},           {-2.5f, "-3"},
        {-0.4f, "0"},          {999.5f, "1,000"},     {1234.0f, "1,234"},
        {1000000.0f, "1,000,000"}, {123456789.0f, "123,456,800"}, // 7 digits, then zeros
        {1e17f, "100,000,000,000,000,000"}, {16000000.0f, "16,000,000"},
        {1234567.5f, "1,234,568"}, {9999999.5f, "10,000,000"},
    };
    for (const auto& c : cases) EXPECT_EQ(whole_number(c.value), c.expected) << c.value;
}

// The integer overload must not pass through float: 123456789 keeps its last digits here, while
// the float version shows 123,456,800.
TEST(NumberDisplay, WholeNumberOfIntsIsExact) {
    EXPECT_EQ(whole_number(std::int32_t{0}), "0");
    EXPECT_EQ(whole_number(std::int32_t{123456789}), "123,456,789");
    EXPECT_EQ(whole_number(std::int32_t{-1000}), "-1,000");
    // The magnitude 2,147,483,648 does not fit in int32, so an implementation that negates the
    // value in its own type would overflow.
    EXPECT_EQ(whole_number(std::numeric_limits<std::int32_t>::min()), "-2,147,483,648");
}

// 2.25 is exact in binary, so it is a true half and goes away from zero to 2.3. Rounding comes
// before grouping: 999.999 becomes 1000.0 and only then gains its comma. -0.04 loses its sign
// along with its digits.
TEST(NumberDisplay, OneDecimalFormat) {
    const FloatCase cases[] = {
        {1.499f, "1.5"}, {1.0f, "1.0"}, {0.0f, "0.0"}, {999.999f, "1,000.0"},
        {2.25f, "2.3"},  {0.04f, "0.0"}, {-0.04f, "0.0"}, {12345.67f, "12,345.7"},
    };
    for (const auto& c : cases) EXPECT_EQ(one_decimal(c.value), c.expected) << c.value;
}

// Up to seven significant digits, no grouping and no trailing zeros. The exponent form starts at
// 10,000,000 and below 0.0001, with at least two exponent digits: 9999999 stays plain, 25000000
// becomes 2.5E+07, and 0.00001 becomes 1E-05.
TEST(NumberDisplay, DefaultNumberText) {
    const FloatCase cases[] = {
        {1.5f, "1.5"},           {250.0f, "250"},        {1234567.8f, "1234568"},
        {9999999.0f, "9999999"}, {10000000.0f, "1E+07"}, {25000000.0f, "2.5E+07"},
        {16000000.0f, "1.6E+07"}, {9999999.5f, "1E+07"}, {0.0001f, "0.0001"},
        {0.00001f, "1E-05"},     {0.00005f, "5E-05"},   {0.1f, "0.1"},
        {0.0f, "0"},             {-3.25f, "-3.25"},     {1e20f, "1E+20"},
        {2500000.0f, "2500000"}, {123.4567f, "123.4567"}, {1.23456789f, "1.234568"},
    };
    for (const auto& c : cases) EXPECT_EQ(number_text(c.value), c.expected) << c.value;
}

// Only the text for positive infinity in whole_number is fixed. The other results may be worded
// freely as long as they are not empty and contain neither spelling searched for.
TEST(NumberDisplay, NonFiniteValuesNeverShowNaN) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const auto& text : {whole_number(inf), one_decimal(inf), number_text(inf), whole_number(nan),
                             number_text(nan), one_decimal(-inf)}) {
        EXPECT_EQ(text.find("nan"), std::string::npos) << text;
        EXPECT_EQ(text.find("NaN"), std::string::npos) << text;
        EXPECT_FALSE(text.empty());
    }
    EXPECT_EQ(whole_number(inf), "\u221E");
}

TEST(NumberDisplay, AbbreviatedCounts) {
    struct Case {
        float value;
        CountKind kind;
        Language language;
        const char* expected;
    };
    const auto L = CountKind::Likes, S = CountKind::Subscribers, V = CountKind::Views;
    const auto en = Language::English, pl = Language::Polish;
    const Case cases[] = {
        {999.0f, L, en, "999"},
        {1000.0f, L, en, "1.0 thous."},
        {1000.0f, L, pl, "1.0 tys."},
        {999999.0f, L, en, "1,000.0 thous."},
        {1500000.0f, L, pl, "1.5 mln."},
        {2500000000.0f, L, en, "2.5 mld."},
        {26.0f, L, en, "26"},
        {0.0f, S, en, "0 subscribers"},
        {162.0f, S, pl, "162 subskrypcji"},
        {1500.0f, S, en, "2 thous. subscribers"},
        {1500.0f, S, pl, "2 tys. subskrypcji"},
        {12345678.0f, S, en, "12 mln. subscribers"},
        {272.0f, V, en, "272 views"},
        {272.0f, V, pl, "272 wyświetleń"},
        {2500000000.0f, V, en, "3 mld. views"},
        {45000.0f, V, pl, "45 tys. wyświetleń"},
        {-1.0f, S, en, "-1 subscribers"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(abbreviated_count(c.value, c.kind, c.language), c.expected) << c.value;
}

// Ties go to the even neighbour, so 2.5 gives 2 here although whole_number shows 3. Values that
// are not ties, such as 25.65, go to the nearest whole number.
TEST(Rounding, HalvesGoToEven) {
    const std::pair<float, float> cases[] = {{0.5f, 0.0f}, {1.5f, 2.0f}, {2.5f, 2.0f}, {-2.5f, -2.0f},
                                             {25.65f, 26.0f}, {52.5f, 52.0f}, {51.5f, 52.0f},
                                             {161.99999f, 162.0f}};
    for (const auto& [in, out] : cases) EXPECT_EQ(round_half_even(in), out) << in;
}

// Converting an out-of-range float to an integer is undefined in C++, so the limits have to be
// handled before the cast. NaN has no nearest limit and becomes 0.
TEST(Rounding, ScoresSaturateInsteadOfOverflowing) {
    EXPECT_EQ(to_score(12345678.0f), 12345678);
    EXPECT_EQ(to_score(1e30f), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(to_score(-1e30f), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(to_score(std::numeric_limits<float>::infinity()), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(to_score(std::numeric_limits<float>::quiet_NaN()), 0);
    // 2^63 is one more than the largest int64, and a float can hold it exactly but cannot hold
    // that maximum. A range check must therefore treat 2^63 itself as too large, while 2^62 still
    // converts exactly.
    EXPECT_EQ(to_score(std::ldexp(1.0f, 63)), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(to_score(std::ldexp(1.0f, 62)), std::int64_t{1} << 62);
}

// Below the first threshold there is no size at all, which differs from a size of zero. Sizes
// shrink as coins grow, from 25 at five million to 10 at 1e17, and each ladder has its own steps:
// 25 million per second still gets 25 where 20 million coins is already at 22.
TEST(SizeLadders, HighestReachedThresholdWins) {
    EXPECT_FALSE(ladder_size(999999.0f, ladders::coins));
    EXPECT_EQ(ladder_size(5000000.0f, ladders::coins), 25.0f);
    EXPECT_EQ(ladder_size(20000000.0f, ladders::coins), 22.0f);
    EXPECT_EQ(ladder_size(1e17f, ladders::coins), 10.0f);
    EXPECT_EQ(ladder_size(1e4f, ladders::experience), 25.0f);
    EXPECT_EQ(ladder_size(2500000.0f, ladders::per_second), 27.0f);
    EXPECT_EQ(ladder_size(25000000.0f, ladders::per_second), 25.0f);
    EXPECT_EQ(ladder_size(1000000.0f, ladders::per_tap), 27.0f);
}

// Digits past the third are cut, so 999999 stays 999K. The thousand limit is tested on the
// unrounded value: 999.6 is still below it and goes through whole-number rounding to "1,000" with
// no suffix. Engineering exponents are multiples of three, so 12345 is 12.3e3 where scientific
// gives 1.23e4. After T the suffixes run aa, ab and so on, one per factor of a thousand, which
// puts 3.4e38 at 340ah.
TEST(Notation, CompactFormsKeepThreeDigitsCutNeverRoundedUp) {
    struct Case {
        float value;
        const char* short_words;
        const char* scientific;
        const char* engineering;
    };
    const Case cases[] = {
        {999.0f, "999", "999", "999"}, // below a thousand: the whole number in every notation
        {999.6f, "1,000", "1,000", "1,000"},
        {1000.0f, "1.00K", "1.00e3", "1.00e3"},
        {1999.0f, "1.99K", "1.99e3", "1.99e3"}, // cut: 1.999 thousand is not yet 2.00
        {12345.0f, "12.3K", "1.23e4", "12.3e3"},
        {999999.0f, "999K", "9.99e5", "999e3"},
        {1500000.0f, "1.50M", "1.50e6", "1.50e6"},
        {2.5e9f, "2.50B", "2.50e9", "2.50e9"},
        {3e12f, "3.00T", "3.00e12", "3.00e12"},
        {1e15f, "1.00aa", "1.00e15", "1.00e15"}, // the float just under 10^15 reads as 10^15
        {4.56e19f, "45.6ab", "4.56e19", "45.6e18"},
        {3.4e38f, "340ah", "3.40e38", "340e36"},
        {-25000.0f, "-25.0K", "-2.50e4", "-25.0e3"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(compact_number(c.value, Notation::ShortWords), c.short_words) << c.value;
        EXPECT_EQ(compact_number(c.value, Notation::Scientific), c.scientific) << c.value;
        EXPECT_EQ(compact_number(c.value, Notation::Engineering), c.engineering) << c.value;
        // The Game notation must match whole_number for every row, including those that the other
        // notations shorten.
        EXPECT_EQ(compact_number(c.value, Notation::Game), whole_number(c.value)) << c.value;
    }
    const float inf = std::numeric_limits<float>::infinity();
    // Infinity has no digits or exponent to cut, so a short notation must fall back to the
    // whole-number text.
    EXPECT_EQ(compact_number(inf, Notation::ShortWords), whole_number(inf));
}

// The saved value is a plain integer, so anything outside the known choices, negative or too
// large, has to map to a valid enumerator.
TEST(Notation, AnUnknownSavedChoiceIsTheGamesOwnDisplay) {
    EXPECT_EQ(notation_of(0), Notation::Game);
    EXPECT_EQ(notation_of(1), Notation::ShortWords);
    EXPECT_EQ(notation_of(3), Notation::Engineering);
    EXPECT_EQ(notation_of(4), Notation::Game);
    EXPECT_EQ(notation_of(-1), Notation::Game);
}

} // namespace
} // namespace klipso
