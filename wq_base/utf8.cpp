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

}  // namespace wq
