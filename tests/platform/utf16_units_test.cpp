// Text lengths as input fields count them: UTF-16 code units, stray bytes one each.

#include "platform/ui/utf16_units.hpp"

#include <gtest/gtest.h>

namespace klipso {
namespace {

TEST(Utf16Units, LengthAndWholeCharacterPrefixes) {
    struct Case {
        std::string text;
        std::size_t length;
        std::size_t units;  // a limit
        std::string prefix; // what of `text` fits in it
    };
    const std::string emoji = "\xF0\x9F\x98\x80";
    const Case cases[] = {
        {"", 0, 5, ""},
        {"abc", 3, 2, "ab"},
        {"Łódź", 4, 3, "Łód"},
        {"a" + emoji + "b", 4, 2, "a"}, // half an emoji does not fit
        {"a" + emoji + "b", 4, 3, "a" + emoji},
        {"ab\xFF", 3, 3, "ab\xFF"}, // a stray byte is one unit
        {"\xE2\x82", 2, 1, "\xE2"}, // so is each byte of a cut-off character
        {"\xE2\x80\x8F"
         "ab",
         3, 1, "\xE2\x80\x8F"}, // a direction mark is one unit
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utf16_length(c.text), c.length) << c.text;
        EXPECT_EQ(utf16_prefix(c.text, c.units), c.prefix) << c.text << " in " << c.units;
    }
}

} // namespace
} // namespace klipso
