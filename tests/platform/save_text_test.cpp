// The save as text: every value comes back exactly, and a text that is not whole and sound is
// refused with the problem named.

#include "platform/prefs/save_text.hpp"
#include "support/save_texts.hpp"

#include <cfloat>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <nlohmann/json.hpp>

namespace klipso {
namespace {

using Values = std::vector<std::pair<std::string, PrefValue>>;

// Wraps a body as a complete save text. The cases below use it to put a fault inside the body and
// still have it reported as that fault and not as a checksum that does not match.
std::string text_around(const std::string& body, int format = kSaveTextFormat) {
    return test::save_text_around(body, format);
}

// The format inside the body is fixed at 1, whatever format the text around it names.
std::string body_with(const std::string& values) {
    return R"({"format":1,"values":[)" + values + "]}";
}

TEST(SaveText, EveryValueComesBackExactly) {
    // Values at the edges of their types: the largest and smallest floats, the float next above
    // 0.1, both ends of the 32-bit range. A writer that printed too few digits would bring back a
    // neighbour of some of them.
    const Values values = {
        {"1111", PrefValue(1111.0f)},
        {"gold", PrefValue(FLT_MAX)},
        {"exp", PrefValue(std::nextafter(0.1f, 1.0f))},
        {"tiny", PrefValue(std::numeric_limits<float>::denorm_min())},
        {"minus_zero", PrefValue(-0.0f)},
        {"lvl", PrefValue(std::int32_t{INT32_MAX})},
        {"low", PrefValue(std::int32_t{INT32_MIN})},
        {"pseudonim", PrefValue(std::string("Łukasz \"ZŁOTY\" 🎮\\n\t"))},
        {"empty", PrefValue(std::string())},
        {"itemek.lvl44", PrefValue(std::int32_t{3})},
    };
    const SaveText save = write_save_text(values);
    EXPECT_TRUE(save.notes.empty());
    EXPECT_TRUE(save.text.starts_with("KLIPSO-SAVE 1 "));
    // Walks the lines after the header, each at most 76 characters without its newline. The last
    // line has to end in a newline too, or `end` would not be found.
    for (std::size_t start = save.text.find('\n') + 1, end; start < save.text.size();
         start = end + 1) {
        end = save.text.find('\n', start);
        EXPECT_LE(end - start, 76u);
    }
    const auto rows = read_save_text(save.text);
    ASSERT_EQ(rows.size(), values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        SCOPED_TRACE(values[i].first);
        EXPECT_EQ(rows[i].key, values[i].first);
        // Has to stop the test when the types differ, since std::get below throws on a value of
        // another type.
        ASSERT_EQ(rows[i].value.index(), values[i].second.index());
        // Minus zero equals zero under ==, so the sign is compared on its own.
        if (const auto* f = std::get_if<float>(&values[i].second)) {
            EXPECT_EQ(std::signbit(*f), std::signbit(std::get<float>(rows[i].value)));
        }
        EXPECT_EQ(rows[i].value, values[i].second);
    }
    // Pasted back with other line endings, spaces and blank lines around it.
    std::string pasted = "\n  " + save.text;
    // The inserted "\r" pushes the newline from p to p + 1; adding 2 steps past it, or the loop
    // would find the same newline for ever. The search starts at 1, so the newline put in front
    // stays a bare one.
    for (std::size_t p = 0; (p = pasted.find('\n', p + 1)) != std::string::npos; p += 2)
        pasted.insert(p, "\r");
    EXPECT_EQ(read_save_text(pasted).size(), values.size());
}

TEST(SaveText, ValuesNoTextCanCarryAreNamedInTheNotes) {
    const SaveText save =
        write_save_text({{"a", PrefValue(std::numeric_limits<float>::quiet_NaN())},
                         {"b", PrefValue(-std::numeric_limits<float>::infinity())},
                         {"c", PrefValue(std::string("\xff\xfe"))}});
    // Three notes but one row: NaN and the string that is not UTF-8 are left out, while minus
    // infinity is kept as the lowest finite float and still noted.
    ASSERT_EQ(save.notes.size(), 3u);
    const auto rows = read_save_text(save.text);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].key, "b");
    EXPECT_EQ(std::get<float>(rows[0].value), -FLT_MAX);
}

TEST(SaveText, ATextThatIsNotWholeAndSoundIsRefusedNamingTheProblem) {
    const std::string good = write_save_text({{"gold", PrefValue(5.0f)}}).text;
    std::string flipped = good;
    // Swaps one base64 letter for another, so the text still decodes and only the checksum can
    // tell. An 'A' becomes 'B' because writing 'A' over it would change nothing.
    flipped[flipped.size() - 6] = flipped[flipped.size() - 6] == 'A' ? 'B' : 'A';
    // `problem` has to match the error's code exactly, while `said` need only occur in its
    // message; an empty `said` is found in every message.
    struct Case {
        const char* name;
        std::string text;
        const char* problem;
        const char* said;
    };
    // Numbers fail at different stages. 1e999 is too large even for a double and is refused with
    // the JSON as damaged; 1e39 parses but lies beyond FLT_MAX, about 3.4e38, so the value is
    // named. 2147483648 is one more than a 32-bit int holds.
    const Case cases[] = {
        {"empty", " \n\t", "empty", "empty"},
        {"another file", "PNG\nabc", "not_a_save", "not a saved game"},
        {"a newer format", text_around(body_with(""), 2), "format", "format version 2"},
        {"no checksum", "KLIPSO-SAVE 1\n" + good.substr(good.find('\n') + 1), "damaged",
         "checksum"},
        {"a changed letter", flipped, "damaged", "checksum does not match"},
        {"cut short", good.substr(0, good.size() - 10), "damaged", ""},
        {"not base64", good.substr(0, good.find('\n') + 1) + "ab$d\n", "damaged", "'$' on line 2"},
        {"not JSON", text_around("{\"format\":1,"), "damaged", "not valid JSON"},
        {"no values", text_around(R"({"format":1})"), "damaged", "no list of values"},
        {"format inside differs", text_around(R"({"format":2,"values":[]})"), "damaged", "format"},
        {"unknown type", text_around(body_with(R"({"key":"gold","type":"double","value":1})")),
         "type", "unknown type \"double\""},
        {"NaN as null", text_around(body_with(R"({"key":"gold","type":"float","value":null})")),
         "value", "\"gold\""},
        {"infinity", text_around(body_with(R"({"key":"gold","type":"float","value":1e999})")),
         "damaged", ""},
        {"beyond a float", text_around(body_with(R"({"key":"gold","type":"float","value":1e39})")),
         "value", "single-precision"},
        {"fraction in an int", text_around(body_with(R"({"key":"lvl","type":"int","value":1.5})")),
         "value", "whole number"},
        {"beyond 32 bits",
         text_around(body_with(R"({"key":"lvl","type":"int","value":2147483648})")), "value",
         "32-bit"},
        {"number as text",
         text_around(body_with(R"({"key":"pseudonim","type":"string","value":5})")), "value",
         "text"},
        {"key twice",
         text_around(body_with(
             R"({"key":"lvl","type":"int","value":1},{"key":"lvl","type":"int","value":2})")),
         "twice", "\"lvl\" appears twice"},
        {"entry without a value", text_around(body_with(R"({"key":"lvl","type":"int"})")),
         "damaged", "value 1"},
        {"empty key", text_around(body_with(R"({"key":"","type":"int","value":1})")), "damaged",
         "empty key"},
        {"bad UTF-8",
         text_around(body_with("{\"key\":\"a\",\"type\":\"string\",\"value\":\"\xff\"}")),
         "damaged", "JSON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            read_save_text(c.text);
            // Reached only if nothing was thrown. It records the failure without throwing, so the
            // remaining cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const SaveTextError& e) {
            EXPECT_EQ(e.problem, c.problem) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.said), std::string::npos) << e.what();
        }
    }
}

} // namespace
} // namespace klipso
