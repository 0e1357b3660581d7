#include "wq_app/frame_helpers/frame_helpers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <compare>
#include <string_view>

#include "wq_hud/hud.h"
#include "wq_hud/panels/culture_item.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/map.h"
#include "wq_view/orbit/orbit_parts.h"
#include "wq_view/view.h"

namespace wq::app {

namespace {

view::GroundHeight view_ground(const view::View& view) {
  return [&view](f32 x, f32 z) { return view::ground_height_at(view, x, z).y; };
}

// Where a direction from the screen's centre leaves the inset box.
render::ScreenPoint edge_point(f32 dx, f32 dy, f32 width, f32 height) {
  const f32 m = std::max({std::abs(dx), std::abs(dy), 0.001f});
  const f32 nx = std::clamp(dx / m, -1.0f, 1.0f);
  const f32 ny = std::clamp(dy / m, -1.0f, 1.0f);
  const f32 hx = width / 2.0f - EDGE_INSET;
  const f32 hy = height / 2.0f - EDGE_INSET;
  const f32 t = hy * std::abs(nx) > hx * std::abs(ny) ? hx / std::max(std::abs(nx), 0.001f)
                                                      : hy / std::max(std::abs(ny), 0.001f);
  return {std::clamp(width / 2.0f + nx * t, EDGE_INSET, width - EDGE_INSET),
          std::clamp(height / 2.0f + ny * t, EDGE_INSET, height - EDGE_INSET)};
}

}  // namespace

std::optional<SatelliteEdgeMarker> edge_marker_for(render::ScreenPoint at, u32 width, u32 height, u16 satellite) {
  const f32 w = static_cast<f32>(width), h = static_cast<f32>(height);
  if (at.x >= EDGE_INSET && at.x <= w - EDGE_INSET && at.y >= EDGE_INSET && at.y <= h - EDGE_INSET)
    return std::nullopt;
  const f32 dx = at.x - w / 2.0f, dy = at.y - h / 2.0f;
  const render::ScreenPoint p = edge_point(dx, dy, w, h);
  return SatelliteEdgeMarker{p.x, p.y, satellite, std::atan2(dy, dx)};
}

std::vector<SatelliteEdgeMarker> satellite_edge_markers(const sim::Match& match, const view::OrbitState& orbit,
                                                        const view::GroundHeight& ground,
                                                        const render::Camera& camera, u32 width, u32 height,
                                                        f32 time) {
  std::vector<SatelliteEdgeMarker> out;
  const f32 w = static_cast<f32>(width), h = static_cast<f32>(height);
  if (w < 2 * EDGE_INSET || h < 2 * EDGE_INSET) return out;
  for (u32 slot = 0; slot < match.units.size(); ++slot) {
    const sim::Unit& u = match.units[slot];
    if (!u.alive || u.kind != sim::UnitKind::Satellite) continue;
    const view::SatPose pose = view::satellite_pose(orbit, match, ground, slot, time);
    if (!pose.mesh) continue;
    const auto at = render::project_to_screen(camera, width, height, {pose.x, pose.y, pose.z});
    if (!at) continue;
    if (auto m = edge_marker_for(*at, width, height, static_cast<u16>(sim::unit_id_of(match, slot))))
      out.push_back(*m);
  }
  return out;
}

std::vector<SatelliteEdgeMarker> satellite_edge_markers(const sim::Match& match, const view::View& view,
                                                        const render::Camera& camera, u32 width, u32 height,
                                                        f32 time) {
  return satellite_edge_markers(match, view.orbit, view_ground(view), camera, width, height, time);
}

std::optional<u32> fortress_under_pointer(const sim::Match& match, const view::OrbitState& orbit,
                                          const view::GroundHeight& ground, f32 model_scale,
                                          const render::Camera& camera, u32 width, u32 height,
                                          std::optional<u16> local_realm, f32 pointer_x, f32 pointer_y) {
  const f32 reach = model_scale * 4.08f * 0.6f;
  struct Chosen {
    u32 id = 0;
    f32 distance = 0;
    bool own = false;
  };
  std::optional<Chosen> chosen;
  for (u32 slot = 0; slot < match.units.size(); ++slot) {
    const sim::Unit& u = match.units[slot];
    if (!u.alive || u.kind != sim::UnitKind::Fortress) continue;
    const u32 id = sim::unit_id_of(match, slot);
    const auto shown = orbit.burgs.find(id);
    const auto [x, z] = shown != orbit.burgs.end() ? shown->second : view::orbit_parts::centre_of(*match.map, u.tile);
    const auto at = render::project_to_screen(camera, width, height, {x, ground(x, z), z});
    if (!at) continue;
    f32 radius = 14.0f;
    if (const auto side = render::project_to_screen(camera, width, height, {x + reach, ground(x + reach, z), z}))
      radius = std::max(std::hypot(side->x - at->x, side->y - at->y), 14.0f);
    const f32 d = std::hypot(pointer_x - at->x, pointer_y - at->y);
    if (!(d <= radius)) continue;
    const bool own = local_realm && u.owner == *local_realm;
    if (!chosen || (own && !chosen->own) || (own == chosen->own && d < chosen->distance)) chosen = Chosen{id, d, own};
  }
  if (!chosen) return std::nullopt;
  return chosen->id;
}

std::optional<u32> fortress_under_pointer(const sim::Match& match, const view::View& view,
                                          const render::Camera& camera, u32 width, u32 height,
                                          std::optional<u16> local_realm, f32 pointer_x, f32 pointer_y) {
  return fortress_under_pointer(match, view.orbit, view_ground(view), view.unit_scale, camera, width, height,
                                local_realm, pointer_x, pointer_y);
}

std::optional<u32> culture_item_target(const sim::Match& match, std::span<const view::AttackLabel> labels, u16 seat,
                                render::ScreenPoint pointer, std::optional<u32> front_attack) {
  if (const auto on = view::attack_by_front_label(match, labels, seat, view::on_label, pointer.x, pointer.y)) return on;
  if (const auto near = view::attack_by_front_label(match, labels, seat, view::near_label, pointer.x, pointer.y))
    return near;
  return front_attack;
}

std::vector<u32> silo_choice(const sim::Match& match, u16 seat, u32 tile) {
  struct Candidate {
    u32 silo = 0;
    bool square = false;
    f64 distance = 0;
  };
  std::vector<Candidate> found;
  for (const u32 slot : hud::realm_silos(match, seat)) {
    if (sim::check_parade_launch(match, seat, slot, tile)) continue;
    found.push_back({slot, sim::silo_has_parade_square(match, seat, slot),
                     sim::tile_distance(*match.map, match.units[slot].tile, tile)});
  }
  std::ranges::stable_sort(found, [](const Candidate& a, const Candidate& b) {
    if (a.square != b.square) return a.square;
    return std::strong_order(a.distance, b.distance) < 0;
  });
  std::vector<u32> out;
  out.reserve(found.size());
  for (const Candidate& c : found) out.push_back(c.silo);
  return out;
}

namespace {

using RouteColour = std::array<f32, 4>;
constexpr RouteColour ROUTE_VALID{0.3686f, 0.8902f, 0.4353f, 0.65f};
constexpr RouteColour ROUTE_REFUSED{1.0f, 0.3608f, 0.3608f, 0.65f};

std::pair<f32, f32> tile_centre_of(const sim::TileMap& map, u32 tile) {
  return {static_cast<f32>(tile % map.width) + 0.5f, static_cast<f32>(tile / map.width) + 0.5f};
}

}  // namespace

std::vector<view::WorldMarks::OrderPath> route_from_tile(const sim::TileMap& map, bool valid,
                                                         std::pair<f32, f32> target, u32 tile) {
  if (tile >= map.tile_count()) return {};
  const auto [x, z] = tile_centre_of(map, tile);
  return {{x, z, target.first, target.second, valid ? ROUTE_VALID : ROUTE_REFUSED}};
}

std::vector<view::WorldMarks::OrderPath> route_toward_tile(const sim::TileMap& map, bool valid,
                                                           std::pair<f32, f32> target, u32 tile) {
  if (tile >= map.tile_count()) return {};
  const auto [x, z] = tile_centre_of(map, tile);
  return {{target.first, target.second, x, z, valid ? ROUTE_VALID : ROUTE_REFUSED}};
}

namespace {

// The text of the aim's hint while the pointer rests on a silo a click would
// choose: the strike's overlay then stays as it was.
constexpr std::string_view CHOOSES_SILO = "a click chooses this silo";

// The screen place, in points, of the seat's front label on the target of the attack.
std::optional<std::pair<f32, f32>> chip_of(const sim::Match& match, std::span<const view::AttackLabel> labels, u16 seat,
                                           u32 attack, f32 pixels_per_point) {
  const auto a = std::ranges::find_if(match.attacks, [&](const sim::AttackState& s) { return s.id == attack; });
  if (a == match.attacks.end()) return std::nullopt;
  const auto label = std::ranges::find_if(labels, [&](const view::AttackLabel& l) {
    return l.attacker == seat && l.target == a->target;
  });
  if (label == labels.end()) return std::nullopt;
  return std::pair{label->x / pixels_per_point, label->y / pixels_per_point};
}

// The world's aim overlay for the aim the HUD previews, by what the seat's item is aimed at.
void write_aim_overlay(view::WorldMarks& overlay, const hud::Hud& hud, const sim::Match& match,
                       const sim::CultureCard& card, u16 seat, u32 tile) {
  const hud::ItemAimMarks& aim = *hud.item_aim;
  const std::pair<f32, f32> at{aim.x, aim.y};
  const auto unit_tile = [&](std::optional<u32> slot) -> std::optional<u32> {
    if (!slot || *slot >= match.units.size()) return std::nullopt;
    return match.units[*slot].tile;
  };
  if (card.aim == 2) {
    if (aim.hint && *aim.hint == CHOOSES_SILO) return;
    overlay.item_silos = silo_choice(match, seat, tile);
    // An Atom's zones: the blast disc of 12 tiles and the ring of 30.
    overlay.aim = view::WorldMarks::Aim{.kind = 0,
                                        .x = at.first,
                                        .z = at.second,
                                        .colour = aim.valid ? std::array{0.369f, 0.890f, 0.435f}
                                                            : std::array{0.6f, 0.2f, 0.2f},
                                        .opacity = aim.valid ? 1.0f : 0.5f};
    const std::optional<u32> from = unit_tile(aim.silo);
    overlay.order_paths = from ? route_from_tile(*match.map, aim.valid, at, *from)
                               : std::vector<view::WorldMarks::OrderPath>{};
  } else if (card.aim == 3) {
    const bool usa = card.id == static_cast<u8>(sim::Culture::Usa);
    std::array<f32, 4> colour{0.35f, 0.9f, 0.45f, 0.45f};
    if (!aim.valid) colour = usa ? std::array{0.6f, 0.2f, 0.2f, 0.3f} : std::array{0.95f, 0.2f, 0.25f, 0.65f};
    overlay.cursor = view::WorldMarks::Cursor{.x = at.first, .z = at.second, .scale = usa ? 15.0f : 3.0f, .colour = colour};
    const std::optional<u32> toward = unit_tile(aim.airport);
    overlay.order_paths = toward ? route_toward_tile(*match.map, aim.valid, at, *toward)
                                 : std::vector<view::WorldMarks::OrderPath>{};
  }
}

}  // namespace

void aim_preview_under_pointer(hud::Hud& hud, const sim::Match& match, view::WorldMarks& overlay,
                               const AimPreviewInput& in) {
  hud.item_aim.reset();
  hud.hand.target_preview.reset();
  if (hud.aim_mode != static_cast<u8>(hud::AimMode::CultureItem) || !in.seat || !in.pointer || !in.tile) return;
  if (*in.tile >= match.map->tile_count()) return;
  const f32 k = std::max(in.pixels_per_point, 0.1f);
  const std::optional<u32> attack = culture_item_target(match, in.labels, *in.seat, *in.pointer, in.front_attack);
  hud.item_aim = hud::item_aim_marks(match, *in.seat, hud.chosen_silo, *in.tile, attack, false);
  if (hud.item_aim->attack) hud.item_aim->chip = chip_of(match, in.labels, *in.seat, *hud.item_aim->attack, k);
  const sim::CultureCard* card = *in.seat < match.players.size() ? sim::culture_by_id(match.players[*in.seat].culture)
                                                                   : nullptr;
  if (card == nullptr) return;
  write_aim_overlay(overlay, hud, match, *card, *in.seat, *in.tile);
  // What the dragged card snaps to, by what the item aims at.
  hud::HandTargetPreview preview{.point = {in.pointer->x / k, in.pointer->y / k}, .legal = hud.item_aim->valid};
  std::optional<u32> target_tile;
  if (card->aim == 1) {
    preview.has_target = hud.item_aim->attack.has_value();
    if (hud.item_aim->chip) preview.point = {hud.item_aim->chip->first, hud.item_aim->chip->second};
  }
  if (card->aim == 2 && hud.item_aim->silo && *hud.item_aim->silo < match.units.size())
    target_tile = match.units[*hud.item_aim->silo].tile;
  if (card->aim == 3) target_tile = *in.tile;
  if (target_tile && in.tile_point)
    if (const std::optional<ui::Pos2> at = in.tile_point(*target_tile)) {
      preview.point = *at;
      preview.has_target = true;
    }
  hud.hand.target_preview = preview;
}

u8 hud_back_target(const hud::Hud& hud, bool tool_armed) {
  if (hud.path_choice) return 0;
  if (hud.mode_rules_open && hud.pause_open) return 1;
  if (hud.click_prompt && !hud.menu_flag) return 2;
  if (hud.open_sheet != 0) return 3;
  if (hud.pause_open) return 4;
  if (hud.select_ships_mode) return 5;
  if (tool_armed) return 6;
  return BACK_NOTHING;
}

namespace {

// Warheads of one owner on one realm, gathered into one marker.
struct WarheadCluster {
  u16 owner = 0;
  u16 target = 0;
  u32 count = 0;
  f32 seconds = 0;
  f32 sum_x = 0, sum_y = 0;
  u8 concern = 0;
};

}  // namespace

std::vector<StrikeMarker> incoming_strike_markers(const sim::Match& match, std::optional<u16> viewer, bool show_all) {
  std::vector<StrikeMarker> singles;
  std::vector<WarheadCluster> clusters;
  const u32 width = match.map->width;
  for (const sim::Unit& u : match.units) {
    if (!u.alive || u.kind != sim::UnitKind::Nuke) continue;
    const auto* n = u.data.get_if<sim::UnitData::Nuke>();
    if (n == nullptr) continue;
    if (viewer && u.owner == *viewer) continue;
    u8 concern = 1;
    if (viewer) {
      if (n->target_owner != 0) {
        concern = sim::realms_are_friends(match, *viewer, n->target_owner) ? 1 : 0;
        if (concern == 0 && !show_all) continue;
      } else {
        if (!show_all) continue;
        concern = 0;
      }
    }
    const f32 tx = static_cast<f32>(n->target % width) + 0.5f;
    const f32 ty = static_cast<f32>(n->target / width) + 0.5f;
    const f32 d = std::hypot(static_cast<f32>(n->x) - tx, static_cast<f32>(n->y) - ty);
    const f32 wait = n->launch_at > match.tick ? static_cast<f32>(n->launch_at - match.tick) : 0.0f;
    const bool warhead = n->kind == sim::NukeKind::Warhead;
    const f32 seconds = (d / (warhead ? 20.0f : 10.0f) + wait) / 10.0f;
    if (!warhead) {
      singles.push_back({1, seconds, tx, ty, u.owner, concern});
      continue;
    }
    const auto c = std::ranges::find_if(clusters, [&](const WarheadCluster& k) {
      return k.owner == u.owner && k.target == n->target_owner;
    });
    if (c == clusters.end()) {
      clusters.push_back({u.owner, n->target_owner, 1, seconds, tx, ty, concern});
    } else {
      c->count += 1;
      if (seconds < c->seconds || std::isnan(c->seconds)) c->seconds = std::isnan(seconds) ? c->seconds : seconds;
      c->sum_x += tx;
      c->sum_y += ty;
    }
  }
  std::vector<StrikeMarker> all = std::move(singles);
  for (const WarheadCluster& c : clusters) {
    const f32 k = static_cast<f32>(c.count);
    all.push_back({c.count, c.seconds, c.sum_x / k, c.sum_y / k, c.owner, c.concern});
  }
  std::ranges::stable_sort(all, [](const StrikeMarker& a, const StrikeMarker& b) {
    return std::strong_order(a.seconds, b.seconds) < 0;
  });
  std::vector<StrikeMarker> kept;
  for (const StrikeMarker& m : all) {
    const auto near = std::ranges::find_if(kept, [&](const StrikeMarker& k) {
      return k.owner == m.owner && std::hypot(k.x - m.x, k.y - m.y) <= 60.0f;
    });
    if (near == kept.end()) {
      kept.push_back(m);
    } else {
      near->count += 1;
      near->concern |= m.concern;
    }
  }
  return kept;
}

}  // namespace wq::app
