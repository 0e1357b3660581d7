#pragma once
// Numbers as text, on std::to_chars (shortest round-trip digits), never on the
// locale-dependent printf family.

#include <string>
#include <string_view>

#include "wq_base/types.h"

namespace wq {

// Plain display: shortest digits that read back exactly, never an exponent, no
// forced fraction ("1250", "0.25", "100000000000000000000", "-0"); "NaN", "inf", "-inf".
std::string fmt_display(f64 v);
void append_display(std::string& out, f64 v);
// The same for a 32-bit float: the shortest digits that read back as that f32
// (0.39f is "0.39", where fmt_display of the widened value gives 0.38999998569488525).
std::string fmt_display_f32(f32 v);
void append_display_f32(std::string& out, f32 v);

// Debug form, used by event texts and debug texts: like the display, but a whole
// value keeps ".0" ("1250.0", "-0.0"), and a magnitude of at least 1e16, or below
// 1e-4 but not zero, is written with an exponent ("1e16", "1.5e-5").
std::string fmt_debug(f64 v);
void append_debug(std::string& out, f64 v);

// JSON form: shortest digits; a whole value keeps ".0"; plain notation for
// magnitudes in [1e-5, 1e16), otherwise "1e16", "1.5e-7"; non-finite values as null.
std::string fmt_json(f64 v);
void append_json(std::string& out, f64 v);

// Fixed number of decimals, correctly rounded from the exact binary value (ties
// to even): fmt_fixed(0.25, 1) == "0.2". Non-finite: "NaN", "inf", "-inf".
std::string fmt_fixed(f64 v, int decimals);
void append_fixed(std::string& out, f64 v, int decimals);

// The power of ten of the leading non-zero digit of an unsigned decimal number
// text (digits, an optional fraction, an optional exponent): "1250" 3,
// "0.004e2" -1, "1" with 500 zeros and "e-10" 490. It tells an overflow from
// an underflow whatever way the number is written. 0 when no digit is non-zero.
i64 decimal_magnitude(std::string_view text);

// Integers in decimal.
void append_int(std::string& out, u64 v);
void append_int(std::string& out, i64 v);

}  // namespace wq
