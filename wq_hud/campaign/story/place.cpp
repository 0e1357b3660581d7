#include "wq_hud/campaign/story/place.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "wq_hud/campaign/story/painters.h"
#include "wq_hud/campaign/story/speaker.h"

namespace wq::hud::story {

PanelMetrics panel_metrics(const StoryLayout& layout) {
  const f32 s = layout.scale;
  if (!layout.phone) return {16 * s, 13 * s, 84 * s, 17 * s, 15 * s, 16 * s, 0, 0.5f, 20 * s, 2 * 16 * s + 84 * s};
  return {15 * s, 14 * s, 56 * s, 15 * s, 14 * s, 10 * s, 72 * s, 0.4f, 0,
          std::max(2 * 10 * s + 56 * s, 2 * 10 * s + 44 * s)};
}

namespace {
f32 overlap_area(ui::Rect a, ui::Rect b) {
  const ui::Rect i = a.intersect(b);
  return std::max(i.width(), 0.0f) * std::max(i.height(), 0.0f);
}
}  // namespace

ui::Rect story_panel_rect(const StoryLayout& layout, f32 height) {
  const f32 s = layout.scale;
  const ui::Rect& screen = layout.screen;
  f32 left, right, bottom;
  if (!layout.phone) {
    const f32 width = std::max(std::min(760 * s, screen.width() - 24 * s), 200.0f);
    left = screen.center().x - width / 2;
    right = left + width;
    bottom = layout.bottom_bar ? layout.bottom_bar->min.y - 12 * s : screen.max.y - 24 * s;
  } else {
    const PhoneStoryRects& ph = *layout.phone;
    left = ph.inner.min.x;
    right = ph.inner.max.x;
    f32 top_of = std::min(ph.minimap.min.y, ph.bottom_bar.min.y);
    if (ph.power_on) top_of = std::min(top_of, ph.power.min.y);
    bottom = top_of - 8 * s;
  }
  const ui::Rect panel{{left, bottom - height}, {right, bottom}};
  if (!layout.spotlight || !panel.expand(6 * s).intersects(*layout.spotlight)) return panel;
  const f32 top = layout.phone ? layout.phone->strip.max.y + 8 * s : screen.min.y + 12 * s;
  const ui::Rect up{{left, top}, {right, top + height}};
  if (!up.expand(6 * s).intersects(*layout.spotlight)) return up;
  return overlap_area(panel, *layout.spotlight) > overlap_area(up, *layout.spotlight) ? up : panel;
}

std::string panel_subtitle(const Line& line, bool phone) {
  std::string out = phone ? std::string() : label_title(line.label);
  if (line.call) {
    if (!out.empty()) out += "  \u00b7  ";
    out += "on the phone";
  }
  return out;
}

f32 card_scale(const StoryLayout& layout) {
  if (layout.phone) return layout.scale;
  const f32 fit = std::clamp(std::min(layout.screen.width() / 1600.0f, layout.screen.height() / 900.0f), 0.45f, 1.6f);
  return std::max(layout.scale, 1.0f) * fit;
}

ChipMetrics chip_metrics(const StoryLayout& layout) {
  const f32 e = layout.scale;
  const f32 least = layout.touch ? 48 * e : 0;
  if (!layout.phone) return {13 * e, 15 * e, 30 * e, 10 * e, 22 * e, 560 * e, 220 * e, least};
  return {14 * e, 14.5f * e, 32 * e, 8 * e, 22 * e, std::min(layout.screen.width() - 48 * e, 520 * e), 220 * e, least};
}

ui::Vec2 chip_size(const StoryLayout& layout, ui::Vec2 text) {
  const ChipMetrics m = chip_metrics(layout);
  // On a screen so narrow that the widest chip is under the narrowest, the widest wins.
  const f32 width = std::min(std::max(m.gap + m.margin + m.badge + 2 * m.margin + text.x, m.narrowest), m.widest);
  const f32 height = std::max({2 * m.margin + text.y, m.badge + 2 * m.margin, m.least_height});
  return {width, height};
}

bool chip_overlaps(ui::Rect c, ui::Rect r) {
  return c.max.x >= r.min.x + 0.5f && c.max.y >= r.min.y + 0.5f && c.min.x <= r.max.x - 0.5f &&
         c.min.y <= r.max.y - 0.5f;
}

namespace {
bool clear_of(ui::Rect c, const ui::PanelRects& named) {
  return std::none_of(named.begin(), named.end(), [&](const ui::NamedRect& r) { return chip_overlaps(c, r.rect); });
}
}  // namespace

ui::Rect place_story_chip(const StoryLayout& layout, ui::Vec2 size) {
  const f32 e = layout.scale;
  std::vector<ui::Rect> candidates;
  if (layout.phone) {
    const PhoneStoryRects& ph = *layout.phone;
    const f32 left = ph.inner.center().x - size.x / 2;
    auto at_top = [&](f32 top) { return ui::Rect::from_min_size({left, top}, size); };
    auto at_bottom = [&](f32 bottom) { return ui::Rect::from_min_size({left, bottom - size.y}, size); };
    f32 low = std::min(ph.minimap.min.y, ph.bottom_bar.min.y);
    if (ph.power_on) low = std::min(low, ph.power.min.y);
    candidates = {at_top(ph.top_bar.max.y + 8 * e), at_bottom(low - 8 * e), at_top(ph.strip.max.y + 8 * e),
                  at_bottom(ph.drawer_area.min.y - 8 * e)};
  } else {
    const f32 left = layout.screen.center().x - size.x / 2;
    std::vector<ui::Rect> named;
    named.reserve(layout.named_rects.size());
    for (const ui::NamedRect& r : layout.named_rects) named.push_back(r.rect);
    constexpr f32 NONE = -std::numeric_limits<f32>::infinity();
    candidates.push_back(ui::Rect::from_min_size({left, layout.screen.min.y + 12 * e}, size));
    while (candidates.size() < 6) {
      const f32 lowest = lowest_overlap_bottom(named, candidates.back(), NONE);
      if (lowest == NONE) break;
      candidates.push_back(ui::Rect::from_min_size({left, lowest + 8 * e}, size));
    }
  }
  ui::Rect chosen = candidates.front();
  if (!layout.named_rects.empty()) {
    chosen = candidates.back();
    for (const ui::Rect& c : candidates)
      if (clear_of(c, layout.named_rects)) {
        chosen = c;
        break;
      }
  }
  const ui::Rect& sc = layout.screen;
  const f32 dx = std::max(sc.min.x - chosen.min.x, 0.0f) - std::max(chosen.max.x - sc.max.x, 0.0f);
  const f32 dy = std::max(sc.min.y - chosen.min.y, 0.0f) - std::max(chosen.max.y - sc.max.y, 0.0f);
  return chosen.translate({dx, dy});
}

}  // namespace wq::hud::story
