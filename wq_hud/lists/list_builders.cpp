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

std::vector<std::string> join_text_pairs(std::vector<std::string> texts, std::span<const std::string_view> tails) {
  const usize n = std::min(texts.size(), tails.size());
  texts.resize(n);
  for (usize i = 0; i < n; ++i) texts[i] += tails[i];
  return texts;
}

std::vector<std::string> exclude_names(std::vector<std::string> names, std::span<const std::string> leave_out) {
  std::erase_if(names, [&](const std::string& n) {
    return std::find(leave_out.begin(), leave_out.end(), n) != leave_out.end();
  });
  return names;
}

std::vector<std::pair<std::string, std::string>> orbit_threat_rows(const std::vector<OrbitThreat>& threats,
                                                                   usize limit) {
  std::vector<std::pair<std::string, std::string>> out;
  const usize n = std::min(threats.size(), limit);
  out.reserve(n);
  for (usize i = 0; i < n; ++i) {
    const OrbitThreat& t = threats[i];
    const std::string_view word = t.beam ? "beam" : "laser";
    out.emplace_back(fmt::format("{}'s {} overhead", t.owner_name, word),
                     fmt::format("{}'s {} over you in {}:{:02}", t.owner_name, word, t.seconds / 60, t.seconds % 60));
  }
  return out;
}

std::vector<PlacedLabel> place_labels_above_anchors(std::span<const ui::Vec2> sizes, std::span<const ui::Pos2> anchors,
                                                   std::optional<ui::Rect> area) {
  std::vector<PlacedLabel> out;
  const usize n = std::min(sizes.size(), anchors.size());
  out.reserve(n);
  for (usize i = 0; i < n; ++i) {
    const ui::Vec2 s = sizes[i];
    const ui::Pos2 min{anchors[i].x - s.x / 2, anchors[i].y - s.y};
    ui::Rect r{min, {min.x + s.x, min.y + s.y}};
    if (!area) {
      out.push_back({true, r});
      continue;
    }
    const ui::Pos2 lo = area->min;
    const ui::Pos2 hi{area->max.x - 1, area->max.y - 1};
    if (s.x > hi.x - lo.x || s.y > hi.y - lo.y) {
      out.push_back({false, r});
      continue;
    }
    ui::Vec2 shift{0, 0};
    if (r.max.x > hi.x) shift.x -= r.max.x - hi.x;
    if (r.max.y > hi.y) shift.y -= r.max.y - hi.y;
    if (r.min.x + shift.x < lo.x) shift.x += lo.x - (r.min.x + shift.x);
    if (r.min.y + shift.y < lo.y) shift.y += lo.y - (r.min.y + shift.y);
    r = {{r.min.x + shift.x, r.min.y + shift.y}, {r.max.x + shift.x, r.max.y + shift.y}};
    out.push_back({true, r});
  }
  return out;
}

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

std::pair<u32, CraftEntry> soonest_craft_entry(std::span<const CraftEntry> entries, u16 realm, u8 kind, u32 tick,
                                               CraftEntry entry) {
  std::pair<u32, CraftEntry> best{tick, entry};
  for (const CraftEntry& e : entries)
    if (e.realm == realm && e.kind == kind && e.tick < best.first) best = {e.tick, e};
  return best;
}

std::vector<std::shared_ptr<const ui::Galley>> layout_lines(ui::Context& ctx, std::vector<std::string> texts,
                                                            const ui::FontId& font, const Color32& colour) {
  std::vector<std::shared_ptr<const ui::Galley>> out;
  out.reserve(texts.size());
  for (std::string& text : texts) out.push_back(ctx.layout_no_wrap(std::move(text), font, colour));
  return out;
}

ui::PanelRects zoom_labelled_rects(ui::PanelRects entries, f32 zoom) {
  if (zoom == 1) return entries;
  for (ui::NamedRect& r : entries)
    r.rect = ui::Rect{{r.rect.min.x * zoom, r.rect.min.y * zoom}, {r.rect.max.x * zoom, r.rect.max.y * zoom}};
  return entries;
}

}  // namespace wq::hud
