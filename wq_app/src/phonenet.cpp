#include "wq_app/phonenet.h"

#include "wq_base/utf8.h"

namespace wq::app {
namespace {

// The capital of a small letter of the basic Latin, Latin-1, Greek and Cyrillic
// alphabets; every other character as it is.
char32_t upper_case(char32_t c) {
  if (c >= U'a' && c <= U'z') return c - 32;
  if ((c >= 0xE0 && c <= 0xFE && c != 0xF7) || (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) || (c >= 0x430 && c <= 0x44F))
    return c - 32;
  if (c >= 0x450 && c <= 0x45F) return c - 80;
  return c;
}

}  // namespace

std::string shorten_for_phone(std::string_view text) {
  if (text.empty()) return {};
  if (text == "Coming in a later version") return "Coming soon";
  usize i = 0;
  const char32_t first = next_code_point(text, i);
  const char32_t upper = upper_case(first);
  if (upper == first) return std::string(text);
  std::string out;
  append_utf8(out, upper);
  out.append(text.substr(i));
  return out;
}

}  // namespace wq::app
