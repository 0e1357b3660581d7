#include "wq_hud/lists/list_builders.h"

#include <algorithm>

#include <fmt/format.h>

#include "wq_base/utf8.h"
#include "wq_sim/game/match.h"
#include "wq_ui/gui/color.h"
#include "wq_ui/gui/context.h"

namespace wq::hud {

namespace {

// Unicode's White_Space characters.
bool white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
         c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

std::vector<std::string> words_of(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  for (usize i = 0; i < text.size();) {
    const usize start = i;
    const char32_t c = next_code_point(text, i);
    if (white_space(c)) {
      if (!word.empty()) words.push_back(std::exchange(word, {}));
    } else {
      word.append(text.substr(start, i - start));
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

}  // namespace

std::vector<std::string> wrap_words(ui::Context& ctx, std::string_view text, ui::FontId font, f32 max_width) {
  std::vector<std::string> lines;
  for (std::string& word : words_of(text)) {
    if (!lines.empty()) {
      std::string joined = fmt::format("{} {}", lines.back(), word);
      if (ctx.layout_no_wrap(joined, font, ui::WHITE)->size().x <= max_width) {
        lines.back() = std::move(joined);
        continue;
      }
    }
    lines.push_back(std::move(word));
  }
  return lines;
}


std::vector<std::string> watch_rows(const std::vector<std::pair<std::string, std::vector<std::string>>>& entries,
                                    usize limit) {
  std::vector<std::string> out;
  const usize n = std::min(entries.size(), limit);
  out.reserve(n);
  for (usize i = 0; i < n; ++i) {
    const auto& [name, list] = entries[i];
    const usize shown = std::min<usize>(list.size(), 2);
    out.push_back(fmt::format("{} ({})", name, fmt::join(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(shown), ", ")));
  }
  return out;
}

std::pair<u32, u8> soonest_waiting_warhead(const sim::Match& match, u16 realm, std::pair<u32, u8> start) {
  std::pair<u32, u8> best = start;
  for (const sim::Unit& u : match.units) {
    const auto* n = u.data.get_if<sim::UnitData::Nuke>();
    if (!u.alive || u.kind != sim::UnitKind::Nuke || n == nullptr || u.owner != realm) continue;
    if (n->kind == sim::NukeKind::Warhead || n->launch_at <= match.tick) continue;
    const u32 left = n->launch_at - match.tick;
    if (left < best.first) best = {left, static_cast<u8>(n->kind)};
  }
  return best;
}

ui::PanelRects zoom_labelled_rects(ui::PanelRects entries, f32 zoom) {
  if (zoom == 1) return entries;
  for (ui::NamedRect& r : entries)
    r.rect = ui::Rect{{r.rect.min.x * zoom, r.rect.min.y * zoom}, {r.rect.max.x * zoom, r.rect.max.y * zoom}};
  return entries;
}

}  // namespace wq::hud
