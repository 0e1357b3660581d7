#include "wq_base/text.h"

#include <algorithm>
#include <charconv>
#include <system_error>

#include "wq_base/numfmt.h"
#include "wq_base/utf8.h"

namespace wq {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Simple lower-case mapping of one code point (Latin-1, Latin Extended-A, Greek, Cyrillic).
char32_t lower_code_point(char32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
  if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 32;
  if (c >= 0x100 && c <= 0x17F) {
    if (c == 0x130) return U'i';
    if (c == 0x178) return 0xFF;
    bool even_upper = (c <= 0x137) || (c >= 0x14A && c <= 0x177);
    bool odd_upper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if (even_upper && c % 2 == 0) return c + 1;
    if (odd_upper && c % 2 == 1) return c + 1;
    return c;
  }
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 32;
  if (c == 0x386) return 0x3AC;
  if (c >= 0x388 && c <= 0x38A) return c + 37;
  if (c == 0x38C) return 0x3CC;
  if (c == 0x38E || c == 0x38F) return c + 63;
  if (c >= 0x410 && c <= 0x42F) return c + 32;
  if (c >= 0x400 && c <= 0x40F) return c + 80;
  return c;
}

// Whether `text` is a float in the accepted syntax (sign already removed).
bool float_syntax(std::string_view s) {
  if (ascii_iequals(s, "inf") || ascii_iequals(s, "infinity") || ascii_iequals(s, "nan")) return true;
  usize i = 0, digits = 0;
  while (i < s.size() && is_digit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && is_digit(s[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    usize exp_digits = 0;
    while (i < s.size() && is_digit(s[i])) ++i, ++exp_digits;
    if (exp_digits == 0) return false;
  }
  return i == s.size();
}

template <class F>
Result<F> read_float(std::string_view text) {
  if (text.empty()) return fail(std::string(FLOAT_EMPTY));
  bool negative = false;
  std::string_view body = text;
  if (body.front() == '+' || body.front() == '-') {
    negative = body.front() == '-';
    body.remove_prefix(1);
  }
  if (!float_syntax(body)) return fail(std::string(FLOAT_INVALID));
  F value = 0;
  if (ascii_iequals(body, "nan")) {
    value = std::numeric_limits<F>::quiet_NaN();
  } else if (ascii_iequals(body, "inf") || ascii_iequals(body, "infinity")) {
    value = std::numeric_limits<F>::infinity();
  } else {
    auto r = std::from_chars(body.data(), body.data() + body.size(), value, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range)
      value = decimal_magnitude(body) > 0 ? std::numeric_limits<F>::infinity() : F(0);
    else if (r.ec != std::errc() || r.ptr != body.data() + body.size())
      return fail(std::string(FLOAT_INVALID));
  }
  return negative ? -value : value;
}

}  // namespace

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
  return s;
}

std::string ascii_lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string lower(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  usize i = 0;
  while (i < s.size()) {
    auto b = static_cast<u8>(s[i]);
    usize len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    bool ok = len > 0 && i + len <= s.size();
    char32_t c = 0;
    if (ok) {
      c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
      for (usize k = 1; k < len && ok; ++k) {
        auto cont = static_cast<u8>(s[i + k]);
        if ((cont & 0xC0) != 0x80) ok = false;
        c = (c << 6) | (cont & 0x3F);
      }
    }
    if (!ok) {
      out += s[i];
      ++i;
      continue;
    }
    char32_t l = lower_code_point(c);
    if (l == c)
      out.append(s.substr(i, len));
    else
      append_utf8(out, l);
    i += len;
  }
  return out;
}

std::string optional_number_text(std::optional<u32> n) { return n ? std::to_string(*n) : std::string("-"); }

std::string capitalize_first(std::string_view text) {
  if (text.empty()) return {};
  usize rest = 0;
  const char32_t first = next_code_point(text, rest);
  std::string s;
  // The letters whose capital is more than one character.
  switch (first) {
    case U'\u00df': s = "SS"; break;
    case U'\ufb00': s = "FF"; break;
    case U'\ufb01': s = "FI"; break;
    case U'\ufb02': s = "FL"; break;
    case U'\ufb03': s = "FFI"; break;
    case U'\ufb04': s = "FFL"; break;
    case U'\ufb05':
    case U'\ufb06': s = "ST"; break;
    default:
      if (first == U'\ufffd') return std::string(text);  // not a character: left as it is
      append_utf8(s, upper_code_point(first));
  }
  s.append(text.substr(rest));
  return s;
}

bool ascii_iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (usize i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

std::string one_line_text(std::string_view text) {
  const auto control = [](char c) { return static_cast<u8>(c) < 0x20 || c == 0x7f; };
  if (std::none_of(text.begin(), text.end(), control)) return std::string(text);
  std::string out = "\"";
  for (const char c : text) {
    switch (c) {
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      default:
        if (control(c)) {
          static constexpr char HEX[] = "0123456789abcdef";
          out += "\\x";
          out += HEX[static_cast<u8>(c) >> 4];
          out += HEX[static_cast<u8>(c) & 15];
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

std::string cut_text(std::string_view text, usize most) {
  if (text.size() <= most) return std::string(text);
  usize cut = most >= 3 ? most - 3 : 0;
  while (cut > 0 && (static_cast<u8>(text[cut]) & 0xC0) == 0x80) --cut;
  return std::string(text.substr(0, cut)) + "\u2026";
}

bool is_utf8(std::string_view s) {
  usize i = 0;
  while (i < s.size()) {
    auto b = static_cast<u8>(s[i]);
    if (b < 0x80) {
      ++i;
      continue;
    }
    usize len = 0;
    char32_t c = 0, min = 0;
    if ((b >> 5) == 0x6) len = 2, c = b & 0x1F, min = 0x80;
    else if ((b >> 4) == 0xE) len = 3, c = b & 0x0F, min = 0x800;
    else if ((b >> 3) == 0x1E) len = 4, c = b & 0x07, min = 0x10000;
    else return false;
    if (i + len > s.size()) return false;
    for (usize k = 1; k < len; ++k) {
      auto cont = static_cast<u8>(s[i + k]);
      if ((cont & 0xC0) != 0x80) return false;
      c = (c << 6) | (cont & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    i += len;
  }
  return true;
}

std::vector<std::string_view> comma_pieces(std::string_view text) {
  std::vector<std::string_view> out;
  for (usize start = 0;;) {
    usize comma = text.find(',', start);
    out.push_back(trim(text.substr(start, comma == std::string_view::npos ? comma : comma - start)));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return out;
}

namespace detail {

std::optional<std::string_view> read_integer(std::string_view text, bool is_signed, u64 max, u64 min_magnitude,
                                             u64& magnitude, bool& negative) {
  if (text.empty()) return INT_EMPTY;
  negative = false;
  std::string_view digits = text;
  if (text.front() == '+' || text.front() == '-') {
    if (text.size() == 1) return INT_INVALID;
    if (text.front() == '+') {
      digits.remove_prefix(1);
    } else if (is_signed) {
      negative = true;
      digits.remove_prefix(1);
    }
  }
  const u64 limit = negative ? min_magnitude : max;
  u64 value = 0;
  for (char c : digits) {
    // As the standard reading does: the digit is checked before an overflow of
    // the multiplication is reported.
    bool mul_overflow = value > limit / 10;
    if (!is_digit(c)) return INT_INVALID;
    if (mul_overflow) return negative ? INT_TOO_SMALL : INT_TOO_LARGE;
    value *= 10;
    u64 d = static_cast<u64>(c - '0');
    if (value > limit - d) return negative ? INT_TOO_SMALL : INT_TOO_LARGE;
    value += d;
  }
  magnitude = value;
  return std::nullopt;
}

}  // namespace detail

Result<f32> read_f32(std::string_view text) { return read_float<f32>(text); }
Result<f64> read_f64(std::string_view text) { return read_float<f64>(text); }

Result<std::vector<f32>> read_float_list(std::string_view text) {
  std::vector<f32> out;
  for (std::string_view piece : comma_pieces(text)) out.push_back(WQ_TRY(read_f32(piece)));
  return out;
}

Result<std::vector<i32>> read_int_list(std::string_view text) {
  std::vector<i32> out;
  for (std::string_view piece : comma_pieces(text)) out.push_back(WQ_TRY(read_signed<i32>(piece)));
  return out;
}

}  // namespace wq
