#pragma once
// Editing an input field's text as the keyboard does: typed and pasted text, Backspace, Delete,
// the caret keys. Works on whole code points of UTF-8; the character limit counts UTF-16 code
// units, as players' names are measured elsewhere. No SDL here.

#include "platform/ui/ui.hpp"

#include <cstddef>
#include <string>
#include <string_view>

namespace klipso::sdl {

// UTF-16 code units of valid UTF-8 text (code points past U+FFFF take two).
std::size_t utf16_length(std::string_view utf8);

// What may enter a field from outside: nothing if it is not valid UTF-8, otherwise the text
// without control characters (a copied line's newline, tabs, escapes).
std::string admissible_text(std::string_view outside);

// All of these first put a caret that the game moved out of place back on a code point.
// Inserts as many whole code points of `typed` at the caret as the limit allows; returns how
// many bytes went in.
std::size_t insert_text(InputField& field, std::string_view typed);
void erase_before_caret(InputField& field); // Backspace
void erase_after_caret(InputField& field);  // Delete
void caret_left(InputField& field);
void caret_right(InputField& field);
void caret_home(InputField& field);
void caret_end(InputField& field);

} // namespace klipso::sdl
