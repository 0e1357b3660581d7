#pragma once
// Readers of plain text values: trimming and letter case, UTF-8 validity, and
// numbers and comma lists with their exact refusal texts. The command line, the
// settings and lobby files, the relay's texts and the replay reader share them.
//
// Numbers read as a strict decimal text: an integer is an optional "+" (or "-"
// where the type is signed) and one or more ASCII digits, nothing else; a float
// is an optional sign, digits with an optional point and exponent, or one of
// inf, infinity and nan in any letter case. The refusals are the whole error
// text: "cannot parse integer from empty string", "invalid digit found in
// string", "number too large to fit in target type", "number too small to fit in
// target type", "cannot parse float from empty string", "invalid float literal".

#include <concepts>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wq_base/error.h"
#include "wq_base/types.h"

namespace wq {

inline constexpr std::string_view INT_EMPTY = "cannot parse integer from empty string";
inline constexpr std::string_view INT_INVALID = "invalid digit found in string";
inline constexpr std::string_view INT_TOO_LARGE = "number too large to fit in target type";
inline constexpr std::string_view INT_TOO_SMALL = "number too small to fit in target type";
inline constexpr std::string_view FLOAT_EMPTY = "cannot parse float from empty string";
inline constexpr std::string_view FLOAT_INVALID = "invalid float literal";

// ---- text helpers

// Space, tab, line feed, carriage return, form feed or vertical tab.
constexpr bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
// Without leading and trailing white space (as `is_space`).
std::string_view trim(std::string_view s);
// ASCII letters lower-cased, every other byte kept.
std::string ascii_lower(std::string_view s);
// Letters lower-cased beyond ASCII too (Latin, Greek and Cyrillic letters);
// bytes that are not UTF-8 are kept as they are.
std::string lower(std::string_view s);
bool ascii_iequals(std::string_view a, std::string_view b);
// The text with its first character in capitals (ß gives SS); the rest as it is.
std::string capitalize_first(std::string_view text);
// Whether the bytes are well-formed UTF-8.
bool is_utf8(std::string_view s);
// A path or a name as one line of output shows it: unchanged when it holds no
// control character; else in double quotes, with a line feed, a carriage
// return and a tab written as \n, \r and \t, a quote and a backslash with a
// backslash before them, and any other control byte as \xHH, so that the
// line stays one line.
std::string one_line_text(std::string_view text);
// A text a message quotes, kept short: unchanged up to `most` bytes; a longer
// one is cut at a whole code point to at most `most` - 3 bytes and ends in
// "…", so that a message stays a line whatever was given.
std::string cut_text(std::string_view text, usize most);

// The pieces of a comma list: cut at every ",", each piece trimmed (empty
// pieces kept).
std::vector<std::string_view> comma_pieces(std::string_view text);

// ---- numbers

// The number in decimal digits, "-" when there is none.
std::string optional_number_text(std::optional<u32> n);

namespace detail {
// Reads the digits of an unsigned or signed integer up to `max` (or down to
// `min` for a "-" sign). Returns the refusal text or nothing.
std::optional<std::string_view> read_integer(std::string_view text, bool is_signed, u64 max, u64 min_magnitude,
                                             u64& magnitude, bool& negative);
}  // namespace detail

template <std::unsigned_integral T>
Result<T> read_unsigned(std::string_view text) {
  u64 magnitude = 0;
  bool negative = false;
  if (auto e = detail::read_integer(text, false, std::numeric_limits<T>::max(), 0, magnitude, negative))
    return fail(std::string(*e));
  return static_cast<T>(magnitude);
}

template <std::signed_integral T>
Result<T> read_signed(std::string_view text) {
  u64 magnitude = 0;
  bool negative = false;
  constexpr u64 max = static_cast<u64>(std::numeric_limits<T>::max());
  if (auto e = detail::read_integer(text, true, max, max + 1, magnitude, negative)) return fail(std::string(*e));
  if (!negative) return static_cast<T>(magnitude);
  return static_cast<T>(-static_cast<i64>(magnitude - 1) - 1);
}

Result<f32> read_f32(std::string_view text);
Result<f64> read_f64(std::string_view text);

// ---- comma lists (`comma_pieces`, an empty piece refused)

// 32-bit floats; the first piece that does not read gives its refusal.
Result<std::vector<f32>> read_float_list(std::string_view text);
// Signed 32-bit integers; the first piece that does not read gives its refusal.
Result<std::vector<i32>> read_int_list(std::string_view text);

}  // namespace wq
