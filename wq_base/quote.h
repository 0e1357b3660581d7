#pragma once
// Text in the debug form that logs, event texts and record dumps use: between
// double quotes, with \" \\ \n \r \t \0 for those characters, \u{hex} (lower-case
// code point) for any other character that does not print, and every other
// character as it is. A byte that is not part of valid UTF-8 is written as \x
// with two lower-case hex digits.

#include <string>
#include <string_view>

namespace wq {

void append_debug_quoted(std::string& out, std::string_view text);
std::string debug_quoted(std::string_view text);

// Whether a code point prints: false for control and format characters, line and
// paragraph separators, private-use characters and non-characters.
bool code_point_prints(char32_t c);

}  // namespace wq
