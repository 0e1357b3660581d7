#include "wq_hud/msgbar/placement.h"

#include <algorithm>
#include <vector>

#include "wq_hud/hud.h"
#include "wq_hud/input.h"
#include "wq_hud/front/lobby/lobby_screen.h"
#include "wq_hud/front/lobby/net_record.h"
#include "wq_ui/gui/area.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/widgets/hud_zoom.h"

namespace wq::hud {

namespace {

// Sorting by the total order of the values, so that NaN never breaks it.
bool total_less(f32 a, f32 b) { return std::strong_order(a, b) < 0; }

// The band's own placement at a given width, before the pushes.
f32 pushed_top(f32 x, f32 width, f32 y, std::span<const ui::Rect> avoid) {
  std::vector<ui::Rect> sorted(avoid.begin(), avoid.end());
  std::ranges::stable_sort(sorted, [](const ui::Rect& a, const ui::Rect& b) { return total_less(a.min.y, b.min.y); });
  for (const ui::Rect& r : sorted)
    if (r.max.x > x && x + width > r.min.x && r.min.y < y + 30) y = std::max(y, r.max.y + 6);
  return y;
}

}  // namespace

TopBand msgbar_band(const ui::PanelRects& named, ui::Rect screen, f32 top) {
  TopBand band{.band_top = top};
  f32 left = screen.min.x, right = screen.max.x;
  if (const std::optional<ui::Rect> realm = ui::find_named_rect(named, "realm"); realm && realm->min.y < band.band_top + 60)
    left = realm->max.x;
  if (const std::optional<ui::Rect> clock = ui::find_named_rect(named, "clock"); clock && clock->min.y < band.band_top + 60)
    right = clock->min.x;
  // The frame rate and catching-up lines stand left of the clock.
  if (const std::optional<ui::Rect> lines = ui::find_named_rect(named, "readouts"); lines && lines->min.y < band.band_top + 60)
    right = std::min(right, lines->min.x - 4);
  band.band_centre = (left + right) / 2;
  band.width = std::max(0.0f, right - left - 24);
  return band;
}

TopBand top_band(const ui::Context& ctx, const Hud& hud) {
  const f32 scale = hud.phone_layout ? hud.phone_layout->scale : 1.0f;
  if (const std::optional<TopLayout>& l = hud.top_layout) {
    f32 right = l->right;
    if (l->right_limit) right = std::min(right, *l->right_limit - 12 * scale);
    return {l->top, (l->left + right) / 2, right - l->left};
  }
  const f32 top = 12 + (hud.phone_layout ? 60 * scale : 0);
  return msgbar_band(ui::anchor_rects(ctx), ui::hud_screen_rect(ctx), top);
}

BarPlacement place_in_band(const TopBand& band, const BandLimits& limits, std::span<const ui::Rect> avoid) {
  BarPlacement p;
  if (band.width < NARROW_BAND) {
    const f32 right = limits.right_limit - 12;
    const f32 left = limits.left_column > 0 ? 384.0f : 12.0f;
    p.width = std::min(WIDEST_BAR, std::max(0.0f, right - left));
    p.x = (left + right) / 2 - p.width / 2;
    p.y = limits.realm_panel_bottom + 8;
    p.narrow = true;
  } else {
    p.width = std::min(band.width, WIDEST_BAR);
    p.x = band.band_centre - p.width / 2;
    p.y = band.band_top;
  }
  p.y = pushed_top(p.x, p.width, p.y, avoid);
  return p;
}

BarPlacement place_bar(const TopBand& band, const BandLimits& limits, usize max_lines, std::span<const ui::Rect> avoid,
                       std::span<const ui::Rect> obstacles) {
  BarPlacement p = place_in_band(band, limits, avoid);
  if (!p.narrow) return p;
  std::vector<ui::Rect> sorted(obstacles.begin(), obstacles.end());
  std::ranges::stable_sort(sorted, [](const ui::Rect& a, const ui::Rect& b) {
    if (a.min.x != b.min.x) return total_less(a.min.x, b.min.x);
    return total_less(a.min.y, b.min.y);
  });
  for (const ui::Rect& r : sorted) {
    const f32 right = p.x + p.width;
    const f32 cut = std::max(right - std::min(p.width, 150.0f) - 13, p.x);
    if (!(r.min.x <= cut && r.max.x >= p.x && r.min.y <= p.y + 80 && r.max.y >= p.y)) continue;
    if (r.min.x <= p.x + 18 && right - 163 > r.max.x + 12) {
      p.x = r.max.x + 12;
      p.width = std::min(right - p.x, WIDEST_BAR);
    } else {
      p.y = r.max.y + 6;
    }
  }
  const f32 full_height = 34.0f * static_cast<f32>(std::max<usize>(max_lines, 1)) + 12;
  if (p.y + full_height > limits.bar_bottom_limit) {
    TopBand span = band;
    span.width = NARROW_BAND;
    const f32 width = std::min(band.width, WIDEST_BAR);
    p = BarPlacement{.x = band.band_centre - width / 2, .y = place_in_band(span, limits, avoid).y, .width = width};
  }
  return p;
}

void place_message_bar(ui::Context& ctx, Hud& hud, const HudInput& input, ui::Rect screen) {
  const ui::PanelRects named = ui::anchor_rects(ctx);
  const TopBand band = top_band(ctx, hud);
  // The columns' placement says where the right column starts and whether the
  // left one is taken; the dock is the floor of the narrow bar.
  const BandLimits limits{.realm_panel_bottom = hud.realm_panel_bottom,
                          .right_limit = hud.columns.right_left > 0 ? hud.columns.right_left : screen.max.x,
                          .left_column = hud.columns.realm_card_room,
                          .bar_bottom_limit = hud.dock_rect ? hud.dock_rect->min.y - 12 : screen.max.y};
  std::vector<ui::Rect> avoid;
  for (const ui::NamedRect& r : named)
    if (r.name == "arrival_toast" || r.name == "peace_toast" || r.name == "wave_toast") avoid.push_back(r.rect);
  if (input.replay_playing)
    if (const auto r = ui::remembered_area(ctx, "replay_bar")) avoid.push_back(*r);
  // The net banner stands while the online session has a status text to show.
  if (hud.net && hud.net->view &&
      session_status_text(hud.net->view->status, hud.net->view->server, hud.net->view->made_ms))
    if (const auto r = ui::remembered_area(ctx, "net_banner")) avoid.push_back(*r);
  std::vector<ui::Rect> obstacles;
  for (const ui::NamedRect& r : named)
    if (r.name != "realm" && r.name != "clock" && r.name != "readouts") obstacles.push_back(r.rect);
  for (const std::string_view id : {"card", "structure"})
    if (const auto r = ui::remembered_area(ctx, id)) obstacles.push_back(*r);
  MsgBarQueue& q = hud.feed_state.msgbar;
  q.placement = place_bar(band, limits, q.max_lines, avoid, obstacles);
  q.band_width = band.width;
}

}  // namespace wq::hud
