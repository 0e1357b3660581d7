#include "wq_hud/gauges/clock_highlight.h"

#include <utility>
#include <vector>

namespace wq::hud {

namespace {

bool ascii_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

ui::LayoutJob highlight_clocks(std::string_view text, const ui::FontId& font, ui::Color32 colour) {
  std::vector<std::pair<usize, usize>> clocks;
  const usize n = text.size();
  usize i = 0;
  while (i < n) {
    if (!ascii_digit(text[i]) || (i > 0 && ascii_digit(text[i - 1]))) {
      ++i;
      continue;
    }
    usize end = i;
    while (end < n && ascii_digit(text[end])) ++end;
    if (end == n) break;
    if (text[end] == ':' && end + 2 < n && ascii_digit(text[end + 1]) && ascii_digit(text[end + 2]) &&
        (end + 3 >= n || !ascii_digit(text[end + 3]))) {
      clocks.emplace_back(i, end + 3);
      i = end + 3;
      continue;
    }
    i = end;
  }
  ui::LayoutJob job;
  job.wrap = ui::TextWrapping{};
  auto plain = ui::TextFormat::simple(font, colour);
  auto amber = ui::TextFormat::simple(font, CLOCK_AMBER);
  usize at = 0;
  for (const auto& [from, to] : clocks) {
    if (from > at) job.append(text.substr(at, from - at), 0, plain);
    job.append(text.substr(from, to - from), 0, amber);
    at = to;
  }
  if (at < n || clocks.empty()) job.append(text.substr(at), 0, plain);
  return job;
}

}  // namespace wq::hud
