// A text shown from values: made again exactly when a value changes, and on its element after
// every set, whoever changed the element meanwhile. Changes of element texts are counted, however
// they are written, and writing the text an element holds already is none.

#include "platform/ui/shown_text.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace klipso {
namespace {

// Checks that a shown text is built only when needed and that writes to element texts are counted
// rightly. ShownText remembers the values and the text made from them: show calls the maker only
// for changed values, but puts the remembered text back on any element that does not hold it. The
// second test reads the change counter shared by all element texts, taking the difference around
// each write.
TEST(ShownText, IsMadeAgainOnlyWhenAValueChangesAndPutBackWhenTheElementLostIt) {
    TextElement element;
    ShownText<float, int> shown;
    int made = 0;
    const auto show = [&](float v, int n) {
        shown.show(&element, v, n, [&] {
            ++made;
            return std::to_string(v) + "/" + std::to_string(n);
        });
    };
    // Plain == fails both ways here: 0 equals -0 although they print differently, so the text
    // would go stale, and NaN never equals itself, so it would be made again on each call.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* step;
        float value;
        int count;
        int made; // in all, after this step
    } steps[] = {
        {"the first", 1.0f, 2, 1},   {"the same again", 1.0f, 2, 1}, {"a new value", 1.5f, 2, 2},
        {"a new count", 1.5f, 3, 3}, {"zero", 0.0f, 3, 4},           {"minus zero", -0.0f, 3, 5},
        {"not a number", nan, 3, 6}, {"the same NaN", nan, 3, 6},    {"the value back", 1.0f, 2, 7},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        show(s.value, s.count);
        EXPECT_EQ(made, s.made);
        EXPECT_EQ(element.text, std::to_string(s.value) + "/" + std::to_string(s.count));
    }
    element.text = "written by another";
    show(1.0f, 2);
    EXPECT_EQ(made, 7) << "nothing it shows changed";
    EXPECT_EQ(element.text, std::to_string(1.0f) + "/2") << "the element was not set again";
    TextElement other;
    // The remembered text belongs to the values, not to the element, so a second element gets it
    // without the maker being called.
    shown.show(&other, 1.0f, 2, [&] { return std::string("never"); });
    EXPECT_EQ(other.text, std::to_string(1.0f) + "/2") << "another element, no text changed since";
    shown.show(nullptr, 9.0f, 9, [&] { return std::string("never"); }); // no element: nothing
    EXPECT_EQ(made, 7);
}

TEST(ElementText, EveryWayOfWritingADifferentTextCountsAChangeAndTheSameTextNone) {
    TextElement element{.text = "a"};
    const std::string b = "b";
    const struct {
        const char* write;
        void (*apply)(TextElement&, const std::string&);
        bool changes;
    } writes[] = {
        {"the same from a string",
         [](TextElement& e, const std::string&) { e.text = std::string("a"); }, false},
        {"another from a string", [](TextElement& e, const std::string& b) { e.text = b; }, true},
        {"the same from a view",
         [](TextElement& e, const std::string&) { e.text = std::string_view("b"); }, false},
        {"another from a literal", [](TextElement& e, const std::string&) { e.text = "c"; }, true},
        {"the same moved in", [](TextElement& e, const std::string&) { e.text = std::string("c"); },
         false},
        {"another moved in",
         [](TextElement& e, const std::string&) { e.text = std::string(40, 'x'); }, true},
        {"cleared", [](TextElement& e, const std::string&) { e.text.clear(); }, true},
        {"cleared again", [](TextElement& e, const std::string&) { e.text.clear(); }, false},
        {"the element replaced",
         [](TextElement& e, const std::string&) { e = TextElement{.text = "d"}; }, true},
        {"the element replaced alike",
         [](TextElement& e, const std::string&) { e = TextElement{.text = "d", .bold = true}; },
         false},
    };
    for (const auto& w : writes) {
        // The counter is static and never starts from a known value here, so only the difference
        // counts. Building the temporary elements in the last rows must not count either, or
        // replacing one would add two.
        const std::uint64_t before = ElementText::changes();
        w.apply(element, b);
        EXPECT_EQ(ElementText::changes() - before, w.changes ? 1u : 0u) << w.write;
    }
    EXPECT_EQ(element.text, "d");
    // Replacing an element by one with an equal text counts no change but still carries its other
    // members over.
    EXPECT_TRUE(element.bold);
}

} // namespace
} // namespace klipso
