#include "wq_base/utf8.h"

namespace wq {

char32_t next_code_point(std::string_view s, usize& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  u32 c = 0xFFFD;
  usize len = 1;
  auto cont = [&](usize k) { return i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80; };
  auto byte = [&](usize k) { return static_cast<u32>(static_cast<unsigned char>(s[i + k]) & 0x3F); };
  if (b0 < 0x80) {
    c = b0;
  } else if ((b0 & 0xE0) == 0xC0 && cont(1)) {
    c = ((b0 & 0x1Fu) << 6) | byte(1);
    len = 2;
    if (c < 0x80) c = 0xFFFD;
  } else if ((b0 & 0xF0) == 0xE0 && cont(1) && cont(2)) {
    c = ((b0 & 0x0Fu) << 12) | (byte(1) << 6) | byte(2);
    len = 3;
    if (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
  } else if ((b0 & 0xF8) == 0xF0 && cont(1) && cont(2) && cont(3)) {
    c = ((b0 & 0x07u) << 18) | (byte(1) << 12) | (byte(2) << 6) | byte(3);
    len = 4;
    if (c < 0x10000 || c > 0x10FFFF) c = 0xFFFD;
  }
  i += len;
  return static_cast<char32_t>(c);
}

std::u32string decode_utf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (usize i = 0; i < s.size();) out.push_back(next_code_point(s, i));
  return out;
}

void append_utf8(std::string& out, char32_t c) {
  const auto u = static_cast<u32>(c);
  if (u < 0x80) {
    out.push_back(static_cast<char>(u));
  } else if (u < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (u >> 6)));
    out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
  } else if (u < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (u >> 12)));
    out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (u >> 18)));
    out.push_back(static_cast<char>(0x80 | ((u >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
  }
}

char32_t upper_code_point(char32_t c) {
  if (c >= U'a' && c <= U'z') return c - 32;
  if (c < 0xB5) return c;
  if (c == 0xB5) return 0x39C;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
  if (c == 0xFF) return 0x178;
  if (c >= 0x100 && c <= 0x17F) {
    if (c == 0x131) return U'I';
    if (c == 0x17F) return U'S';
    const bool pairs_from_even = c <= 0x137 || (c >= 0x14A && c <= 0x177);
    const bool pairs_from_odd = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if ((pairs_from_even && c % 2 == 1) || (pairs_from_odd && c % 2 == 0)) return c - 1;
    return c;
  }
  if (c == 0x3AC) return 0x386;
  if (c >= 0x3AD && c <= 0x3AF) return c - 37;
  if (c == 0x3C2) return 0x3A3;
  if (c >= 0x3B1 && c <= 0x3CB) return c - 32;
  if (c == 0x3CC) return 0x38C;
  if (c == 0x3CD || c == 0x3CE) return c - 63;
  if (c >= 0x430 && c <= 0x44F) return c - 32;
  if (c >= 0x450 && c <= 0x45F) return c - 80;
  return c;
}

std::string first_code_points(std::string_view text, usize n) {
  usize i = 0;
  for (usize k = 0; k < n && i < text.size(); ++k) next_code_point(text, i);
  return std::string(text.substr(0, i));
}

}  // namespace wq
