#include "wq_base/quote.h"

#include "wq_base/types.h"

namespace wq {
namespace {

constexpr char HEX[] = "0123456789abcdef";

// Ranges of code points that do not print (both ends included), ascending.
struct Range {
  char32_t lo, hi;
};
constexpr Range HIDDEN[] = {
    {0x0000, 0x001F},   {0x007F, 0x009F},   {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},
    {0x06DD, 0x06DD},   {0x070F, 0x070F},   {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x180E, 0x180E},
    {0x200B, 0x200F},   {0x2028, 0x202E},   {0x2060, 0x206F},   {0xD800, 0xDFFF},   {0xE000, 0xF8FF},
    {0xFDD0, 0xFDEF},   {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD}, {0x110CD, 0x110CD},
    {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001}, {0xE0020, 0xE007F},
    {0xF0000, 0x10FFFF},
};

// Decodes one UTF-8 sequence at s[i]; returns its length, or 0 when the bytes
// there are not valid UTF-8 (overlong forms, surrogates and values past
// U+10FFFF included).
usize decode(std::string_view s, usize i, char32_t& c) {
  auto b = [&](usize k) { return static_cast<unsigned char>(s[i + k]); };
  unsigned char b0 = b(0);
  usize n = b0 < 0x80 ? 1 : (b0 >> 5) == 6 ? 2 : (b0 >> 4) == 14 ? 3 : (b0 >> 3) == 30 ? 4 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  if (n == 1) {
    c = b0;
    return 1;
  }
  char32_t v = b0 & (0x7F >> n);
  for (usize k = 1; k < n; ++k) {
    if ((b(k) & 0xC0) != 0x80) return 0;
    v = (v << 6) | (b(k) & 0x3F);
  }
  static constexpr char32_t MIN[] = {0, 0, 0x80, 0x800, 0x10000};
  if (v < MIN[n] || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0;
  c = v;
  return n;
}

}  // namespace

bool code_point_prints(char32_t c) {
  if ((c & 0xFFFE) == 0xFFFE) return false;  // U+xxFFFE and U+xxFFFF of every plane
  for (const Range& r : HIDDEN) {
    if (c < r.lo) return true;
    if (c <= r.hi) return false;
  }
  return true;
}

void append_debug_quoted(std::string& out, std::string_view text) {
  out += '"';
  usize i = 0;
  while (i < text.size()) {
    char32_t c = 0;
    usize n = decode(text, i, c);
    if (n == 0) {
      auto byte = static_cast<unsigned char>(text[i]);
      out += "\\x";
      out += HEX[byte >> 4];
      out += HEX[byte & 15];
      ++i;
      continue;
    }
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\0': out += "\\0"; break;
      default:
        if (code_point_prints(c)) {
          out.append(text.substr(i, n));
        } else {
          out += "\\u{";
          int shift = 20;
          while (shift > 0 && ((c >> shift) & 15) == 0) shift -= 4;
          for (; shift >= 0; shift -= 4) out += HEX[(c >> shift) & 15];
          out += '}';
        }
    }
    i += n;
  }
  out += '"';
}

std::string debug_quoted(std::string_view text) {
  std::string out;
  append_debug_quoted(out, text);
  return out;
}

}  // namespace wq
