#include "wq_app/captures/staging_queries.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <fmt/format.h>

#include "wq_app/window/hud_env.h"
#include "wq_app/window/projections.h"
#include "wq_app/window/session.h"
#include "wq_base/numeric.h"
#include "wq_hud/frame/lesson_step.h"
#include "wq_hud/hud.h"
#include "wq_sim/detmath.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/unit.h"
#include "wq_sim/map.h"
#include "wq_sim/war/defence.h"
#include "wq_ui/gui/context.h"
#include "wq_view/lists.h"
#include "wq_view/picking/pointer.h"
#include "wq_view/tile_searches.h"

namespace wq::app {
namespace {

// Calls `visit(tile, x, y)` for the tiles of the disc of radius r about T, in scan order.
template <class Visit>
void disc_scan(const sim::TileMap& map, u32 tile, u32 r, Visit&& visit) {
  const i64 cx = map.x_of(tile), cy = map.y_of(tile), rr = i64{r} * r;
  for (i64 y = std::max<i64>(cy - r, 0); y <= std::min<i64>(cy + r, i64{map.height} - 1); ++y)
    for (i64 x = std::max<i64>(cx - r, 0); x <= std::min<i64>(cx + r, i64{map.width} - 1); ++x)
      if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= rr) visit(static_cast<u32>(y * map.width + x), x, y);
}

// A live SAM Launcher of level 1 or more (one still being built has level 0).
bool built_sam(const sim::Unit& u) {
  if (!u.alive || u.kind != sim::UnitKind::SamLauncher) return false;
  const auto* s = u.data.get_if<sim::UnitData::Structure>();
  return s != nullptr && s->level >= 1;
}

f64 grid_distance(const sim::TileMap& map, u32 a, u32 b) { return sim::tile_distance(map, a, b); }

}  // namespace

std::optional<u16> main_enemy_near(const sim::Match& m, u16 realm, u32 tile, u32 radius) {
  std::map<u16, u32> contacts;
  view::disc_border_contacts(m, tile, radius, realm, contacts);
  if (contacts.empty()) return std::nullopt;
  return view::max_count_entry(contacts, *contacts.begin()).first;
}

std::optional<u16> nearest_rival_realm(const sim::Match& m, u16 realm, u32 tile, u32 radius) {
  const sim::TileMap& map = *m.map;
  const i64 cx = map.x_of(tile), cy = map.y_of(tile);
  std::optional<std::pair<i64, u16>> best;
  disc_scan(map, tile, radius, [&](u32 t, i64 x, i64 y) {
    const u16 owner = m.tile_owner[t];
    if (owner == 0 || owner == realm || owner >= m.players.size()) return;
    if (!m.players[owner].seated || !m.players[owner].alive || sim::realms_are_friends(m, owner, realm)) return;
    const i64 d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
    if (!best || d < best->first) best = std::pair{d, owner};
  });
  if (!best) return std::nullopt;
  return best->second;
}

std::optional<std::pair<f64, u32>> nearest_water_within(const sim::TileMap& map, u32 tile, u32 radius) {
  std::optional<std::pair<f64, u32>> best;
  const i64 cx = map.x_of(tile), cy = map.y_of(tile);
  disc_scan(map, tile, radius, [&](u32 t, i64 x, i64 y) {
    if (map.is_land(t)) return;
    const f64 d = sim::det_sqrt(static_cast<f64>((x - cx) * (x - cx) + (y - cy) * (y - cy)));
    if (!best || d < best->first) best = std::pair{d, t};
  });
  return best;
}

namespace {

// Of A's land at the offsets of the lattice of `step` within 40 of T, the tile
// whose disc of radius 30 holds B's tiles in the share nearest `share`.
u32 spot_by_share(const sim::Match& m, u16 a, u16 b, u32 tile, f64 share, i64 step) {
  const sim::TileMap& map = *m.map;
  const i64 tx = map.x_of(tile), ty = map.y_of(tile);
  std::optional<std::pair<f64, u32>> best;
  for (i64 dy = -40; dy <= 40; dy += step)
    for (i64 dx = -40; dx <= 40; dx += step) {
      const i64 x = tx + dx, y = ty + dy;
      if (x < 0 || y < 0 || x >= map.width || y >= map.height) continue;
      const u32 t = static_cast<u32>(y * map.width + x);
      if (!map.is_land(t) || m.tile_owner[t] != a) continue;
      u64 n = 0, k = 0;
      view::count_disc_tiles(m, t, 30, b, n, k);
      const f64 score = std::abs(static_cast<f64>(k) / static_cast<f64>(std::max<u64>(n, 1)) - share);
      if (!best || score < best->first) best = std::pair{score, t};
    }
  return best ? best->second : tile;
}

}  // namespace

u32 fortress_spot_by_share(const sim::Match& m, u16 a, u16 b, u32 tile, f64 share) {
  return spot_by_share(m, a, b, tile, share, 2);
}

u32 front_tile_by_share(const sim::Match& m, u16 a, u16 b, u32 tile, f64 share) {
  return spot_by_share(m, a, b, tile, share, 1);
}

std::pair<f32, f32> realm_focus_point(const sim::Match& m, std::optional<u16> realm) {
  const sim::TileMap& map = *m.map;
  std::optional<u16> chosen = realm && *realm < m.players.size() ? realm : std::nullopt;
  if (!chosen)
    for (const sim::Realm& r : m.players)
      if (r.kind == sim::RealmKind::Player) {
        chosen = r.id;
        break;
      }
  if (chosen && m.players[*chosen].start) {
    const u32 t = *m.players[*chosen].start;
    return {static_cast<f32>(map.x_of(t)) + 0.5f, static_cast<f32>(map.y_of(t)) + 0.5f};
  }
  return {static_cast<f32>(map.width) / 2, static_cast<f32>(map.height) / 2};
}

std::optional<hud::LessonWorldSpot> lesson_spotlight_circle(const hud::Hud& hud, const sim::Match& match,
                                                            const view::GroundHeight& ground, const CameraView& camera,
                                                            f32 pixels_per_point) {
  if (!hud.mission_run) return std::nullopt;
  const game::GuideTarget* target = hud::story::lesson_guide_target(*hud.mission_run, hud.layout_class == 2);
  if (!target) return std::nullopt;
  // A tile place is given on the full grid: a match of a scenario on a coarser
  // grid takes it divided by the scenario's divisor (whole-number division),
  // its radius kept at least 1.
  namespace g = game::guide;
  const i32 divisor = match.scenario_state ? std::max(match.scenario_state->scale, 1) : 1;
  game::GuideTarget place_target = *target;
  if (const auto* t = std::get_if<g::TileSpot>(target)) place_target = g::TileSpot{t->x / divisor, t->y / divisor};
  if (const auto* a = std::get_if<g::TileArea>(target))
    place_target = g::TileArea{a->x / divisor, a->y / divisor, std::max(a->radius / divisor, 1)};
  const std::optional<LessonMapPlace> place = lesson_map_place(place_target, match);
  if (!place) return std::nullopt;
  return lesson_world_spot(*place, {place->x, ground(place->x, place->z), place->z}, camera, pixels_per_point);
}

std::optional<render::ScreenPoint> border_tile_on_screen(const MatchSession& s, std::optional<u16> realm,
                                                         const render::Camera& camera, u32 width, u32 height,
                                                         bool enemy, const ui::Context* ctx) {
  if (!realm) return std::nullopt;
  const sim::Match& m = s.match;
  const sim::TileMap& map = *m.map;
  const f32 w = static_cast<f32>(width), h = static_cast<f32>(height);
  std::optional<std::pair<f32, render::ScreenPoint>> best;
  for (u32 t = 0; t < map.tile_count(); ++t) {
    if (m.tile_owner[t] != *realm) continue;
    const i64 x = map.x_of(t), y = map.y_of(t);
    const std::pair<i64, i64> sides[] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
    for (const auto& [nx, ny] : sides) {
      if (nx < 0 || ny < 0 || nx >= map.width || ny >= map.height) continue;
      const u32 n = static_cast<u32>(ny * map.width + nx);
      const u16 owner = m.tile_owner[n];
      if (!map.is_land(n) || owner == *realm) continue;
      if (enemy ? owner == 0 || m.players[owner].kind == sim::RealmKind::Tribe : owner != 0) continue;
      const auto p = ground_point_to_screen(s.view, camera, width, height, static_cast<f32>(nx) + 0.5f,
                                            static_cast<f32>(ny) + 0.5f);
      if (!p || p->x < 0.2f * w || p->x > 0.8f * w || p->y < 0.25f * h || p->y > 0.75f * h) continue;
      if (ctx) {
        const std::optional<ui::LayerId> layer = ctx->layer_id_at({p->x, p->y});
        if (layer && layer->order != ui::Order::Background) continue;
      }
      const f32 d = (p->x - w / 2) * (p->x - w / 2) + (p->y - h / 2) * (p->y - h / 2);
      if (!best || d < best->first) best = std::pair{d, *p};
    }
  }
  return best ? std::optional(best->second) : std::nullopt;
}

std::optional<ActiveAttack> nearest_active_attack(const sim::Match& m, f64 x, f64 y) {
  const u32 width = m.map->width;
  std::optional<ActiveAttack> best;
  for (const sim::AttackState& a : m.attacks) {
    if (a.finished || a.target == 0 || !(a.troops > 1.0)) continue;
    f64 sx = 0, sy = 0;
    u32 n = 0;
    for (const u32 t : a.front) {
      if (n == 64) break;
      sx += static_cast<f64>(t % width) + 0.5;
      sy += static_cast<f64>(t / width) + 0.5;
      ++n;
    }
    if (n == 0) continue;
    const f64 cx = sx / n, cy = sy / n;
    const f64 d = (cx - x) * (cx - x) + (cy - y) * (cy - y);
    if (!best || d < best->distance_sq) best = ActiveAttack{cx, cy, a.id, a.attacker, d};
  }
  return best;
}

u32 fighters_homed_at(const sim::Match& m, u32 tile) {
  return static_cast<u32>(std::ranges::count_if(m.units, [tile](const sim::Unit& u) {
    const auto* wing = u.data.get_if<sim::UnitData::Fighter>();
    return u.alive && u.kind == sim::UnitKind::Fighter && wing != nullptr && wing->home == tile;
  }));
}

std::vector<u16> player_realm_ids(const sim::Match& m) {
  std::vector<u16> out;
  for (const sim::Realm& r : m.players)
    if (r.id != 0 && r.kind == sim::RealmKind::Player) out.push_back(r.id);
  return out;
}

std::vector<u16> living_seated_realm_ids(std::optional<u16> first, const sim::Match& m) {
  std::vector<u16> out;
  if (first) out.push_back(*first);
  for (const sim::Realm& r : m.players)
    if (r.seated && r.alive) out.push_back(r.id);
  return out;
}

std::vector<std::string> seat_player_names(u32 first, u32 last) {
  std::vector<std::string> out;
  for (u64 k = first; k <= last; ++k) out.push_back(fmt::format("Player {}", k));
  return out;
}

std::vector<u32> laser_walk_tiles(const sim::TileMap& map, i64 x0, i64 y0) {
  std::vector<u32> out;
  for (i64 j = 0; j < 48; ++j) {
    const i64 x = x0 - 24 + j, y = y0 + j / 4;
    if (x >= 0 && y >= 0 && x < map.width && y < map.height) out.push_back(static_cast<u32>(y * map.width + x));
  }
  return out;
}

std::vector<u32> laser_walk_tiles_of(const sim::Match& m, u16 realm, i64 x0, i64 y0) {
  std::vector<u32> out = laser_walk_tiles(*m.map, x0, y0);
  std::erase_if(out, [&](u32 t) { return m.tile_owner[t] != realm; });
  return out;
}

std::vector<std::string> guard_ring_lines(std::span<const view::WorldMarks::RangeRing> rings) {
  std::vector<std::string> out;
  for (const view::WorldMarks::RangeRing& r : rings)
    out.push_back(fmt::format("{} {:.0f} at ({:.0f}, {:.0f}) alpha {:.2f}", r.style == 1 ? "Gun" : "Band", r.radius,
                              r.x, r.z, r.colour[3]));
  return out;
}

std::vector<std::string> tile_labels(const sim::TileMap& map, std::span<const u32> tiles) {
  std::vector<std::string> out;
  for (const u32 t : tiles) out.push_back(fmt::format("({},{})", map.x_of(t), map.y_of(t)));
  return out;
}

std::vector<u32> tiles_within_distance(const sim::TileMap& map, std::span<const u32> tiles, u32 reference, f64 limit) {
  std::vector<u32> out;
  for (const u32 t : tiles)
    if (grid_distance(map, t, reference) <= limit) out.push_back(t);
  return out;
}

std::vector<u32> tiles_owned_by(const sim::Match& m, std::span<const u32> tiles, u16 realm) {
  std::vector<u32> out;
  for (const u32 t : tiles)
    if (m.tile_owner[t] == realm) out.push_back(t);
  return out;
}

std::vector<f64> front_distances_within(const sim::TileMap& map, std::span<const u32> tiles, u32 reference) {
  std::vector<f64> out;
  for (const u32 t : tiles)
    if (const f64 d = grid_distance(map, t, reference); d <= 90.0) out.push_back(d);
  return out;
}

std::vector<std::pair<f64, u32>> cities_by_distance(const sim::Match& m, u16 realm, u32 reference) {
  std::vector<std::pair<f64, u32>> out;
  for (const sim::Unit& u : m.units)
    if (u.alive && u.kind == sim::UnitKind::City && u.owner == realm)
      out.emplace_back(grid_distance(*m.map, u.tile, reference), u.tile);
  return out;
}

std::vector<u32> other_sam_tiles(const sim::Match& m, u32 tile) {
  std::vector<u32> out;
  for (const sim::Unit& u : m.units)
    if (u.alive && u.kind == sim::UnitKind::SamLauncher && u.tile != tile) out.push_back(u.tile);
  return out;
}

std::vector<u32> active_attack_ids(const sim::Match& m, u16 realm) {
  std::vector<u32> out;
  for (const sim::AttackState& a : m.attacks)
    if (!a.finished && a.attacker == realm) out.push_back(a.id);
  return out;
}

std::pair<u64, u32> nearest_tile_in_set(const sim::TileMap& map, std::span<const u32> tiles, u32 reference,
                                        std::pair<u64, u32> best) {
  for (const u32 t : tiles)
    if (const u64 d = sim::sq_tile_distance(map, t, reference); d < best.first) best = {d, t};
  return best;
}

std::pair<u64, std::optional<u32>> nearest_built_sam(const sim::Match& m, u16 realm, i64 x, i64 y,
                                                     std::pair<u64, std::optional<u32>> best) {
  const sim::TileMap& map = *m.map;
  for (u32 slot = 0; slot < m.units.size(); ++slot) {
    const sim::Unit& u = m.units[slot];
    if (u.owner != realm || !built_sam(u)) continue;
    const i64 dx = i64{map.x_of(u.tile)} - x, dy = i64{map.y_of(u.tile)} - y;
    const u64 d = static_cast<u64>(dx * dx + dy * dy);
    if (d < best.first) best = {d, slot};
  }
  return best;
}

void sort_by_distance(std::vector<std::pair<f64, u32>>& list) {
  std::stable_sort(list.begin(), list.end(),
                   [](const auto& a, const auto& b) { return total_cmp(a.first, b.first) < 0; });
}

std::strong_ordering by_distance_from(const sim::TileMap& map, f32 x, f32 y, u32 a, u32 b) {
  const auto key = [&](u32 t) {
    const f32 dx = static_cast<f32>(map.x_of(t)) + 0.5f - x, dy = static_cast<f32>(map.y_of(t)) + 0.5f - y;
    return sat_cast<u64>(dx * dx + dy * dy);
  };
  return key(a) <=> key(b);
}

bool is_warning_shot_scene(std::string_view name) { return name == "warning-shot" || name == "warning-shot-far"; }

void snap_fortress_to_tile(sim::Match& m, u32 tile) {
  const std::optional<u32> slot = view::nearest_fortress_near(m, tile, tile);
  if (!slot) return;
  sim::Unit& u = m.units[*slot];
  auto* f = u.data.get_if<sim::UnitData::Fortress>();
  if (f == nullptr) return;
  u.tile = tile;
  f->path.clear();
  f->step = 0;
}

std::optional<u32> free_spot_near_centre(const sim::Match& m) {
  const sim::TileMap& map = *m.map;
  const f64 gap = m.settings.mode == sim::Mode::Doomsday ? 62.0 : 32.0;
  const auto found = view::nearest_land_away_from_starts(m, view::TileRange::whole(m), gap,
                                                         static_cast<i32>(map.width / 2), static_cast<i32>(map.height / 2));
  if (!found) return std::nullopt;
  return found->second;
}

bool target_land_filter(const sim::Match& m, u16 realm, u8 mode, u32 tile) {
  if (!m.map->is_land(tile)) return false;
  const u16 owner = m.tile_owner[tile];
  if (owner == realm) return false;
  if (mode == 1) return owner != 0 && owner < m.players.size() && m.players[owner].kind != sim::RealmKind::Tribe;
  return owner == 0;
}

namespace {

// Keeps the tile when it lies strictly nearer the search point than the best so
// far, so the earlier of equals stays.
std::optional<std::pair<f32, u32>> keep_nearer(const sim::Match& m, const LandSearch& search,
                                               std::optional<std::pair<f32, u32>> best, u32 tile) {
  const f32 dx = static_cast<f32>(m.map->x_of(tile)) + 0.5f - search.x,
            dy = static_cast<f32>(m.map->y_of(tile)) + 0.5f - search.y;
  const f32 d = dx * dx + dy * dy;
  if (!best || d < best->first) best = std::pair{d, tile};
  return best;
}

}  // namespace

std::optional<std::pair<f32, u32>> nearest_target_land(const sim::Match& m, const LandSearch& search,
                                                       std::optional<std::pair<f32, u32>> best, u32 tile) {
  if (!target_land_filter(m, search.realm, search.mode, tile)) return best;
  return keep_nearer(m, search, best, tile);
}

std::optional<std::pair<f32, u32>> nearest_land_not_ours(const sim::Match& m, const LandSearch& search,
                                                         std::optional<std::pair<f32, u32>> best, u32 tile) {
  if (!m.map->is_land(tile) || m.tile_owner[tile] == search.realm) return best;
  return keep_nearer(m, search, best, tile);
}

bool post_covers_tiles(const sim::Match& m, u16 realm, std::span<const u32> excluded, std::span<const u32> tiles,
                       const sim::Unit& u) {
  if (!u.alive || u.kind != sim::UnitKind::DefensePost || u.owner != realm) return false;
  if (std::ranges::find(excluded, u.tile) != excluded.end()) return false;
  const auto* s = u.data.get_if<sim::UnitData::Structure>();
  const f64 reach = sim::level_radius(m, realm, s != nullptr ? s->level : 1);
  return std::ranges::any_of(tiles, [&](u32 t) { return grid_distance(*m.map, u.tile, t) <= reach; });
}

bool post_covers_front(const sim::Match& m, const sim::Unit& post, u16 realm, std::span<const u32> excluded,
                       std::span<const u32> front) {
  return post_covers_tiles(m, realm, excluded, front, post);
}

std::vector<std::string> post_cover_labels(const sim::Match& m, u16 realm, std::span<const u32> excluded,
                                           std::span<const u32> front) {
  std::vector<std::string> out;
  for (const sim::Unit& u : m.units)
    if (post_covers_front(m, u, realm, excluded, front))
      out.push_back(fmt::format("({},{})", m.map->x_of(u.tile), m.map->y_of(u.tile)));
  return out;
}

u32 count_seated_realms_after(const sim::Match& m, u32 n) {
  u32 count = 0;
  for (usize i = n; i < m.players.size(); ++i) count += m.players[i].seated;
  return count;
}

u32 count_tiles_within(const sim::TileMap& map, std::span<const u32> tiles, u32 tile, f64 distance) {
  return static_cast<u32>(std::ranges::count_if(tiles, [&](u32 t) { return grid_distance(map, t, tile) <= distance; }));
}

u32 count_water_tiles(const sim::TileMap& map, std::span<const u32> tiles) {
  return static_cast<u32>(std::ranges::count_if(tiles, [&](u32 t) { return !map.is_land(t); }));
}

}  // namespace wq::app
