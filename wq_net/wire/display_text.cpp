#include "wq_net/wire/display_text.h"

#include <algorithm>
#include <span>
#include <utility>

#include <fmt/format.h>

#include "wq_base/utf8.h"

namespace wq::net {
namespace {

constexpr usize CODE_CHARS = 40;

using Range = std::pair<char32_t, char32_t>;

bool in_ranges(char32_t c, std::span<const Range> ranges) {
  return std::ranges::any_of(ranges, [c](const Range& r) { return c >= r.first && c <= r.second; });
}

bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// Characters that print nothing of their own: controls, separators other than
// the blank, format characters, private use, noncharacters and the tag block.
constexpr Range NOT_PRINTABLE[] = {
    {0x00A0, 0x00A0},   {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},   {0x06DD, 0x06DD},
    {0x070F, 0x070F},   {0x08E2, 0x08E2},   {0x1680, 0x1680},   {0x180E, 0x180E},   {0x2000, 0x200F},
    {0x2028, 0x202F},   {0x205F, 0x2064},   {0x2066, 0x206F},   {0x3000, 0x3000},   {0xD800, 0xF8FF},
    {0xFDD0, 0xFDEF},   {0xFEFF, 0xFEFF},   {0xFFF0, 0xFFFB},   {0xFFFE, 0xFFFF},   {0x110BD, 0x110BD},
    {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF},
    {0xF0000, 0x10FFFF},
};

// Combining marks that attach to the character before them.
constexpr Range COMBINING[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x0610, 0x061A}, {0x064B, 0x065F},
    {0x0E31, 0x0E31}, {0x0E34, 0x0E3A}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0x200C, 0x200C},
    {0x20D0, 0x20FF}, {0x302A, 0x302F}, {0x3099, 0x309A}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F},
    {0x1F3FB, 0x1F3FF}, {0xE0100, 0xE01EF},
};

bool is_printable(char32_t c) {
  if (is_control(c)) return false;
  // Every plane's last two code points are noncharacters.
  if ((c & 0xFFFE) == 0xFFFE) return false;
  return !in_ranges(c, NOT_PRINTABLE);
}

}  // namespace

std::string escaped_code_text(std::string_view code) {
  std::string out;
  usize i = 0;
  for (usize n = 0; n < CODE_CHARS && i < code.size(); ++n) {
    const char32_t c = next_code_point(code, i);
    switch (c) {
      case U'\t': out += "\\t"; continue;
      case U'\r': out += "\\r"; continue;
      case U'\n': out += "\\n"; continue;
      case U'\\': out += "\\\\"; continue;
      case U'"': out += "\\\""; continue;
      case U'\'': out += "\\'"; continue;
      case U'\0': out += "\\0"; continue;
      default: break;
    }
    if (!is_printable(c) || (n == 0 && in_ranges(c, COMBINING)))
      out += fmt::format("\\u{{{:x}}}", static_cast<u32>(c));
    else
      append_utf8(out, c);
  }
  return out;
}

std::string strip_control_chars(std::string_view text, usize limit) {
  std::string out;
  usize i = 0;
  for (usize n = 0; n < limit && i < text.size(); ++n) {
    const usize start = i;
    const char32_t c = next_code_point(text, i);
    if (is_control(c)) continue;
    // A well-formed character is copied as it came; a stray byte becomes U+FFFD.
    if (c == 0xFFFD && i - start == 1) append_utf8(out, c);
    else out.append(text.substr(start, i - start));
  }
  return out;
}

}  // namespace wq::net
