#include "wq_game/texts/phone_texts.h"

#include "wq_base/utf8.h"

namespace wq::game {

std::string shorten_for_phone(std::string_view text) {
  if (text.empty()) return {};
  if (text == "Coming in a later version") return "Coming soon";
  usize i = 0;
  const char32_t first = next_code_point(text, i);
  // The letters whose capital is more than one letter.
  struct Wide {
    char32_t small;
    std::string_view capital;
  };
  static constexpr Wide WIDE[] = {{U'\u00df', "SS"},        {U'\u0149', "\u02bcN"}, {U'\ufb00', "FF"},
                                  {U'\ufb01', "FI"},        {U'\ufb02', "FL"},      {U'\ufb03', "FFI"},
                                  {U'\ufb04', "FFL"},       {U'\ufb05', "ST"},      {U'\ufb06', "ST"}};
  for (const Wide& w : WIDE)
    if (w.small == first) return std::string(w.capital) + std::string(text.substr(i));
  const char32_t upper = upper_code_point(first);
  if (upper == first) return std::string(text);
  std::string out;
  append_utf8(out, upper);
  out.append(text.substr(i));
  return out;
}

std::string replace_first_n(std::string_view text, std::string_view pattern, std::string_view replacement,
                            std::size_t count) {
  std::string out;
  std::size_t from = 0;
  for (std::size_t done = 0; done < count && !pattern.empty(); ++done) {
    const std::size_t at = text.find(pattern, from);
    if (at == std::string_view::npos) break;
    out += text.substr(from, at - from);
    out += replacement;
    from = at + pattern.size();
  }
  out += text.substr(from);
  return out;
}

std::string remove_all(std::string_view text, std::string_view pattern) {
  return replace_first_n(text, pattern, "", std::string_view::npos);
}

}  // namespace wq::game
