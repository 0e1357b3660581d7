#pragma once
// UTF-8 in and out: decoding that never fails (a byte that does not begin a
// well-formed sequence, an overlong form, a surrogate or a value past U+10FFFF
// decodes as U+FFFD and moves on by one byte), encoding of one code point, and
// the capital of a letter.

#include <string>
#include <string_view>

#include "wq_base/types.h"

namespace wq {

// The code point at `i`, moving `i` past it (by one byte for an invalid one).
char32_t next_code_point(std::string_view s, usize& i);
std::u32string decode_utf8(std::string_view s);
void append_utf8(std::string& out, char32_t c);
// The first `n` code points of a text (an invalid byte counts as one).
std::string first_code_points(std::string_view text, usize n);

// The capital of a small letter of the Latin, Greek and Cyrillic alphabets;
// every other character as it is.
char32_t upper_code_point(char32_t c);

}  // namespace wq
