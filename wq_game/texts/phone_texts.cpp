#include "wq_game/texts/phone_texts.h"

#include "wq_base/utf8.h"

namespace wq::game {

std::string shorten_for_phone(std::string_view text) {
  if (text.empty()) return {};
  if (text == "Coming in a later version") return "Coming soon";
  usize i = 0;
  const char32_t first = next_code_point(text, i);
  const char32_t upper = upper_code_point(first);
  if (upper == first) return std::string(text);
  std::string out;
  append_utf8(out, upper);
  out.append(text.substr(i));
  return out;
}

}  // namespace wq::game
