#include "wq_hud/marks/tag_text.h"

#include "wq_base/utf8.h"

namespace wq::hud {

std::string ellipsize(std::string_view text, usize max_chars) {
  if (decode_utf8(text).size() <= max_chars) return std::string(text);
  return first_code_points(text, max_chars == 0 ? 0 : max_chars - 1) + "\u2026";
}

}  // namespace wq::hud
