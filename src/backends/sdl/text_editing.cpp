/*
 * Edits a UTF-8 string around a caret held as a byte offset. The erasing and left/right moves
 * first settle the caret on a code point, then find the neighbouring boundary by looking at the
 * bytes alone, so they also cope with invalid text. Insertion filters its input through
 * admissible_text and then takes code points until the field's limit is reached.
 */
#include "backends/sdl/text_editing.hpp"

#include <utf8cpp/utf8.h>

namespace klipso::sdl {

namespace {

bool is_control(char32_t cp) {
    return cp < 0x20 || (cp >= 0x7f && cp < 0xa0);
}

std::size_t units_of(char32_t cp) {
    return cp > 0xffff ? 2 : 1;
}

// Bytes after the first of a code point have the top bits 10: in "é" (c3 a9), a9 & c0 is 80.
bool is_continuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xc0) == 0x80;
}

// A caret inside a code point (or past the end) moves back onto the code point's first byte.
void settle_caret(InputField& f) {
    if (f.caret > f.text.size()) f.caret = f.text.size();
    // The end of the text is a valid caret position with no byte to read, hence the bound.
    while (f.caret > 0 && f.caret < f.text.size() && is_continuation(f.text[f.caret]))
        --f.caret;
}

// From 1 in "aé" this gives 3, and previous_boundary leads from 3 back to 1.
std::size_t next_boundary(const std::string& s, std::size_t i) {
    if (i >= s.size()) return s.size();
    ++i;
    while (i < s.size() && is_continuation(s[i]))
        ++i;
    return i;
}

std::size_t previous_boundary(const std::string& s, std::size_t i) {
    if (i == 0) return 0;
    --i;
    while (i > 0 && is_continuation(s[i]))
        --i;
    return i;
}

} // namespace

// The checked decoder throws on invalid input, so callers validate first, as insert_text does.
std::size_t utf16_length(std::string_view utf8) {
    std::size_t units = 0;
    for (auto it = utf8.begin(); it != utf8.end();)
        units += units_of(utf8::next(it, utf8.end()));
    return units;
}

std::string admissible_text(std::string_view outside) {
    if (!utf8::is_valid(outside.begin(), outside.end())) return {};
    std::string kept;
    for (auto it = outside.begin(); it != outside.end();) {
        const auto start = it;
        const char32_t cp = utf8::next(it, outside.end());
        if (!is_control(cp)) kept.append(start, it);
    }
    return kept;
}

std::size_t insert_text(InputField& f, std::string_view typed) {
    settle_caret(f);
    const std::string clean = admissible_text(typed);
    // A field whose text came from the game may be invalid; its length then counts as bytes.
    std::size_t used =
        utf8::is_valid(f.text.begin(), f.text.end()) ? utf16_length(f.text) : f.text.size();
    // `take` counts bytes while `used` counts UTF-16 units. With limit 5, text "abc" and typed "d"
    // plus U+1F600, "d" makes 4 and the emoji would make 6, so one byte goes in. Stopping at the
    // first misfit means only a prefix is inserted.
    std::size_t take = 0;
    for (auto it = clean.begin(); it != clean.end();) {
        const auto start = it;
        const std::size_t units = units_of(utf8::next(it, clean.end()));
        if (f.character_limit > 0 && used + units > static_cast<std::size_t>(f.character_limit))
            break;
        used += units;
        take += static_cast<std::size_t>(it - start);
    }
    f.text.insert(f.caret, clean, 0, take);
    f.caret += take;
    return take;
}

void erase_before_caret(InputField& f) {
    settle_caret(f);
    // At the start of the text both offsets are 0 and nothing is erased.
    const std::size_t from = previous_boundary(f.text, f.caret);
    f.text.erase(from, f.caret - from);
    f.caret = from;
}

void erase_after_caret(InputField& f) {
    settle_caret(f);
    f.text.erase(f.caret, next_boundary(f.text, f.caret) - f.caret);
}

void caret_left(InputField& f) {
    settle_caret(f);
    f.caret = previous_boundary(f.text, f.caret);
}

void caret_right(InputField& f) {
    settle_caret(f);
    f.caret = next_boundary(f.text, f.caret);
}

void caret_home(InputField& f) {
    // Needs no settling, since the start is a boundary in any text.
    f.caret = 0;
}

void caret_end(InputField& f) {
    f.caret = f.text.size();
}

} // namespace klipso::sdl
