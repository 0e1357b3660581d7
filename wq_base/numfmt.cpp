#include "wq_base/numfmt.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace wq {
namespace {

// Shortest round-trip digits of a finite, non-negative value: v = d.ddd × 10^exp.
struct Digits {
  char d[24];
  int n = 0;
  int exp = 0;
};

template <class F>
Digits shortest(F v) {
  char buf[40];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  Digits out;
  const char* p = buf;
  const char* end = r.ptr;
  for (; p < end && *p != 'e'; ++p)
    if (*p != '.') out.d[out.n++] = *p;
  // *p == 'e', then a sign and the exponent digits
  ++p;
  bool neg = *p == '-';
  ++p;
  int e = 0;
  for (; p < end; ++p) e = e * 10 + (*p - '0');
  out.exp = neg ? -e : e;
  return out;
}

bool append_special(std::string& out, f64 v) {
  if (std::isnan(v)) {
    out += "NaN";
    return true;
  }
  if (std::isinf(v)) {
    out += v < 0 ? "-inf" : "inf";
    return true;
  }
  return false;
}

// Plain notation of d × 10^exp; `min_frac` digits after the point at least (0 or 1).
void append_plain(std::string& out, const Digits& g, int min_frac) {
  if (g.exp >= 0) {
    int int_len = g.exp + 1;
    for (int i = 0; i < int_len; ++i) out += i < g.n ? g.d[i] : '0';
    if (g.n > int_len) {
      out += '.';
      out.append(g.d + int_len, g.d + g.n);
    } else if (min_frac > 0) {
      out += ".0";
    }
  } else {
    out += "0.";
    out.append(static_cast<std::size_t>(-g.exp - 1), '0');
    out.append(g.d, g.d + g.n);
  }
}

void append_exponent_form(std::string& out, const Digits& g) {
  out += g.d[0];
  if (g.n > 1) {
    out += '.';
    out.append(g.d + 1, g.d + g.n);
  }
  out += 'e';
  append_int(out, static_cast<i64>(g.exp));
}

}  // namespace

void append_int(std::string& out, u64 v) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, static_cast<std::size_t>(r.ptr - buf));
}

void append_int(std::string& out, i64 v) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, static_cast<std::size_t>(r.ptr - buf));
}

void append_display(std::string& out, f64 v) {
  if (append_special(out, v)) return;
  if (std::signbit(v)) out += '-';
  if (v == 0) {
    out += '0';
    return;
  }
  append_plain(out, shortest(std::fabs(v)), 0);
}

void append_debug(std::string& out, f64 v) {
  if (append_special(out, v)) return;
  if (std::signbit(v)) out += '-';
  f64 a = std::fabs(v);
  if (a == 0) {
    out += "0.0";
    return;
  }
  Digits g = shortest(a);
  if (a >= 1e16 || a < 1e-4)
    append_exponent_form(out, g);
  else
    append_plain(out, g, 1);
}

void append_json(std::string& out, f64 v) {
  if (!std::isfinite(v)) {
    out += "null";
    return;
  }
  if (std::signbit(v)) out += '-';
  f64 a = std::fabs(v);
  if (a == 0) {
    out += "0.0";
    return;
  }
  Digits g = shortest(a);
  if (g.exp >= -5 && g.exp < 16)
    append_plain(out, g, 1);
  else
    append_exponent_form(out, g);
}

void append_fixed(std::string& out, f64 v, int decimals) {
  if (append_special(out, v)) return;
  if (decimals < 0) decimals = 0;
  if (decimals > 60) decimals = 60;
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  out.append(buf, static_cast<std::size_t>(r.ptr - buf));
}

void append_display_f32(std::string& out, f32 v) {
  if (append_special(out, v)) return;
  if (std::signbit(v)) out += '-';
  if (v == 0) {
    out += '0';
    return;
  }
  append_plain(out, shortest(std::fabs(v)), 0);
}

std::string fmt_display_f32(f32 v) {
  std::string s;
  append_display_f32(s, v);
  return s;
}

std::string fmt_display(f64 v) {
  std::string s;
  append_display(s, v);
  return s;
}
std::string fmt_debug(f64 v) {
  std::string s;
  append_debug(s, v);
  return s;
}
std::string fmt_json(f64 v) {
  std::string s;
  append_json(s, v);
  return s;
}
std::string fmt_fixed(f64 v, int decimals) {
  std::string s;
  append_fixed(s, v, decimals);
  return s;
}

i64 decimal_magnitude(std::string_view s) {
  // Counts saturate far beyond any text that fits in memory, so the sum keeps
  // its sign.
  constexpr i64 LIMIT = 1'000'000'000'000'000;
  bool seen_point = false, seen_nonzero = false;
  i64 int_digits = 0, frac_zeros = 0;
  usize i = 0;
  for (; i < s.size() && s[i] != 'e' && s[i] != 'E'; ++i) {
    if (s[i] == '.') {
      seen_point = true;
    } else if (!seen_nonzero && s[i] == '0') {
      if (seen_point) frac_zeros = std::min(frac_zeros + 1, LIMIT);
    } else {
      seen_nonzero = true;
      if (!seen_point) int_digits = std::min(int_digits + 1, LIMIT);
    }
  }
  if (!seen_nonzero) return 0;
  const i64 lead = int_digits > 0 ? int_digits - 1 : -frac_zeros - 1;
  i64 exp = 0;
  if (i < s.size()) {
    ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    for (; i < s.size(); ++i) exp = std::min<i64>(exp * 10 + (s[i] - '0'), LIMIT);
    if (negative) exp = -exp;
  }
  return lead + exp;
}

}  // namespace wq
