#include "wq_hud/panels/minimap.h"

#include <algorithm>
#include <cmath>

#include "wq_hud/panels/fleet_markers.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/relations.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/response.h"
#include "wq_ui/gui/ui.h"
#include "wq_view/draw/realm_colour.h"
#include "wq_view/draw/geometry.h"

namespace wq::hud {

namespace {

// The long press: this long, within this many points (times the touch scale).
constexpr f64 LONG_PRESS_SECONDS = 0.5;
constexpr f32 LONG_PRESS_SLACK = 10;
// A hostile Wanderburg's gun reach, in tiles.
constexpr f32 WANDERBURG_REACH_TILES = 60;

const ui::Color32 BRIGHT = ui::Color32::from_rgb(242, 244, 248);

ui::Color32 shadow(u8 alpha) { return ui::Color32::from_rgba_premultiplied(0, 0, 0, alpha); }

ui::Pos2 tile_point(ui::Rect rect, const sim::Match& m, u32 tile) {
  const sim::TileMap& map = *m.map;
  const u32 w = std::max<u32>(map.width, 1);
  return minimap_screen_point(rect, static_cast<f32>(tile % w) + 0.5f, static_cast<f32>(tile / w) + 0.5f,
                              static_cast<f32>(map.width), static_cast<f32>(map.height));
}

ui::Rect square(ui::Pos2 c, f32 side) { return ui::Rect::from_center_size(c, {side, side}); }

}  // namespace

ui::Pos2 minimap_screen_point(ui::Rect rect, f32 x, f32 y, f32 map_width, f32 map_height) {
  const f32 u = std::clamp(x / std::max(map_width, 1.0f), 0.0f, 1.0f);
  const f32 v = std::clamp(y / std::max(map_height, 1.0f), 0.0f, 1.0f);
  return {rect.min.x + u * rect.width(), rect.min.y + v * rect.height()};
}

std::pair<f32, f32> minimap_map_point(ui::Rect rect, ui::Pos2 at, f32 map_width, f32 map_height) {
  const f32 u = std::clamp((at.x - rect.min.x) / std::max(rect.width(), 1e-6f), 0.0f, 1.0f);
  const f32 v = std::clamp((at.y - rect.min.y) / std::max(rect.height(), 1e-6f), 0.0f, 1.0f);
  return {u * map_width, v * map_height};
}

std::vector<std::pair<f32, f32>> clip_polygon_to_map(const std::vector<std::pair<f32, f32>>& points, f32 width,
                                                      f32 height) {
  std::vector<view::Point2> polygon;
  polygon.reserve(points.size());
  for (const auto& [x, y] : points) polygon.push_back({x, y});
  std::vector<std::pair<f32, f32>> out;
  for (const view::Point2& p : view::clip_to_map_rect(polygon, width, height)) out.emplace_back(p.x, p.y);
  return out;
}

bool long_press_in_rect(ui::Context& ctx, Hud& hud, const ui::Response& response) {
  const ui::PointerState& p = ctx.input().pointer;
  if (!p.any_down()) {
    hud.long_press_latched = false;
    return false;
  }
  const std::optional<ui::Pos2> origin = p.press_origin ? p.press_origin : p.interact_pos;
  if (!p.button_down(ui::PointerButton::Primary) || !origin || !p.hover_pos) return false;
  const f32 radius = hud.touch_scale ? LONG_PRESS_SLACK * *hud.touch_scale : LONG_PRESS_SLACK;
  if (hud.long_press_latched) return false;
  if (!response.rect().contains(*p.hover_pos)) return false;
  if (origin->distance(*p.hover_pos) > radius) return false;
  const f64 held = ctx.input().time - p.last_press_time[0];
  if (held < LONG_PRESS_SECONDS) {
    ctx.request_repaint_after(std::max(0.0, LONG_PRESS_SECONDS - held));
    return false;
  }
  hud.long_press_latched = true;
  return true;
}

void note_minimap_pings(Hud& hud, const HudActions& actions, f32 clock) {
  std::erase_if(hud.minimap_pings, [&](const auto& entry) { return !(entry.second.expiry > clock); });
  for (const HudAction& action : actions) {
    const auto* mark = std::get_if<hud_action::PingMark>(&action);
    if (!mark) continue;
    std::erase_if(hud.minimap_pings, [&](const auto& entry) {
      return std::abs(entry.second.x - mark->x) <= 0.5f && std::abs(entry.second.y - mark->z) <= 0.5f;
    });
    const u32 key = hud.minimap_pings.empty() ? 0 : hud.minimap_pings.rbegin()->first + 1;
    hud.minimap_pings[key] = Hud::MinimapPing{clock + MINIMAP_PING_SECONDS, mark->x, mark->z};
    while (hud.minimap_pings.size() > MINIMAP_PINGS_KEPT) hud.minimap_pings.erase(hud.minimap_pings.begin());
  }
}

std::optional<std::pair<f32, f32>> minimap_marked_point(const sim::Match& match, std::optional<u32> selected_unit) {
  if (!selected_unit || *selected_unit >= match.units.size()) return std::nullopt;
  const sim::Unit& u = match.units[*selected_unit];
  if (!u.alive) return std::nullopt;
  const u32 w = std::max<u32>(match.map->width, 1);
  return std::pair{static_cast<f32>(u.tile % w) + 0.5f, static_cast<f32>(u.tile / w) + 0.5f};
}

void navy_minimap_marks(ui::Painter& painter, const sim::Match& match, std::optional<u16> local, ui::Rect rect,
                        std::optional<u32> selected_slot, std::span<const u32> picked) {
  const bool selecting = selected_slot && *selected_slot < match.units.size();
  const u32 selected = selecting ? sim::unit_id_of(match, *selected_slot) : 0;
  fleet_markers(painter, match, local, rect, selecting, selected, picked);
}

void draw_minimap(ui::Ui& ui, Hud& hud, const HudInput& input, ui::TextureId texture, ui::Rect rect,
                  const ui::Response& response, HudActions& actions) {
  WQ_ASSERT(input.match != nullptr, "the minimap reads a match");
  const sim::Match& m = *input.match;
  const f32 mw = static_cast<f32>(m.map->width), mh = static_cast<f32>(m.map->height);
  ui::Painter& p = ui.painter();

  ui::Mesh picture;
  picture.texture = texture;
  picture.vertices = {{rect.left_top(), {0, 0}, ui::WHITE},
                      {rect.right_top(), {1, 0}, ui::WHITE},
                      {rect.right_bottom(), {1, 1}, ui::WHITE},
                      {rect.left_bottom(), {0, 1}, ui::WHITE}};
  picture.indices = {0, 1, 2, 0, 2, 3};
  p.add(ui::mesh(std::move(picture)));
  p.rect_stroke(rect, ui::CornerRadius::same(4), {1, MINIMAP_BORDER});

  const auto& corners = input.view_footprint;
  const bool footprint = std::ranges::any_of(corners, [](const auto& c) { return c.first != 0 || c.second != 0; });
  if (footprint) {
    const std::vector<std::pair<f32, f32>> clipped =
        clip_polygon_to_map({corners.begin(), corners.end()}, mw, mh);
    if (clipped.size() >= 3) {
      std::vector<ui::Pos2> pts;
      for (const auto& [x, y] : clipped) pts.push_back(minimap_screen_point(rect, x, y, mw, mh));
      p.add(ui::closed_line(std::move(pts), {1, MINIMAP_FOOTPRINT}));
    }
  }
  if (input.marked_point) {
    const ui::Pos2 c = minimap_screen_point(rect, input.marked_point->first, input.marked_point->second, mw, mh);
    p.circle_stroke(c, 4, {1.5f, BRIGHT});
    p.circle_stroke(c, 5.5f, {1, shadow(160)});
  }

  const f32 reach = std::max(WANDERBURG_REACH_TILES * rect.width() / std::max(mw, 1.0f), 5.0f);
  for (const sim::Unit& u : m.units) {
    if (!u.alive || u.kind != sim::UnitKind::Fortress) continue;
    const ui::Pos2 c = tile_point(rect, m, u.tile);
    // Hostile: an embargo either way, or an attack running between the two.
    if (input.local_realm && sim::realms_at_war(m, *input.local_realm, u.owner)) {
      p.circle_stroke(c, reach, {3, shadow(140)});
      p.circle_stroke(c, reach, {1, MINIMAP_RED});
    }
    p.rect_filled(square(c, 6), {}, shadow(210));
    ui::Color32 colour = ui::WHITE;
    if (u.owner < m.players.size()) {
      const ui::Rgba rgb = ui::realm_colour(m.players[u.owner]);
      colour = ui::opaque_colour(rgb);
    }
    p.rect_filled(square(c, 4), {}, colour);
  }

  navy_minimap_marks(p, m, input.local_realm, rect, input.selected_unit, input.selected_ships);

  for (const auto& [key, ping] : hud.minimap_pings) {
    if (!(ping.expiry > input.anim_time)) continue;
    const f32 r = 8 + 8 * std::min(ping.expiry - input.anim_time, 1.0f);
    p.circle_stroke(minimap_screen_point(rect, ping.x, ping.y, mw, mh), r, {2, MINIMAP_RED});
  }

  const bool touch = hud.touch_scale.has_value();
  const ui::PointerState& pointer = ui.ctx().input().pointer;
  // The latch holds from a long press to the end of the press, so the release
  // that ends a long press is no click.
  const bool latched = hud.long_press_latched;
  if (touch && long_press_in_rect(ui.ctx(), hud, response)) {
    actions.push_back(hud_action::FitCamera{});
    return;
  }
  bool moved = true;
  if (touch) {
    const f32 slack = LONG_PRESS_SLACK * *hud.touch_scale;
    moved = pointer.hover_pos && pointer.press_origin && (*pointer.hover_pos - *pointer.press_origin).length() > slack;
  }
  const std::optional<ui::Pos2> at = pointer.interact_pos ? pointer.interact_pos : pointer.hover_pos;
  const bool jump = response.clicked() || (response.dragged() && moved);
  if (!jump || (touch && latched) || !at) return;
  const auto [x, y] = minimap_map_point(rect, *at, mw, mh);
  actions.push_back(hud_action::LookAt{x, y});
}

}  // namespace wq::hud
