#include "wq_view/picking/pointer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>

#include "wq_base/panic.h"
#include "wq_game/texts/unit_names.h"
#include "wq_sim/event.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/queries.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/map.h"
#include "wq_sim/war/defence.h"
#include "wq_view/view.h"

namespace wq::view {

namespace {

using sim::UnitKind;

constexpr std::array BUILDING_KINDS = {UnitKind::City,        UnitKind::Port,        UnitKind::DefensePost,
                                       UnitKind::MissileSilo, UnitKind::SamLauncher, UnitKind::Factory,
                                       UnitKind::Airport,     UnitKind::Reactor,     UnitKind::Laboratory,
                                       UnitKind::LaunchPad,   UnitKind::Stronghold};
// The kinds that the pointer picks first.
constexpr std::array PICKED_FIRST = {UnitKind::City,        UnitKind::Port,        UnitKind::DefensePost,
                                     UnitKind::MissileSilo, UnitKind::SamLauncher, UnitKind::Factory,
                                     UnitKind::Airport,     UnitKind::Warship,     UnitKind::Reactor,
                                     UnitKind::Laboratory,  UnitKind::LaunchPad,   UnitKind::Stronghold};
// The kinds a capture mode may build, by their names.
constexpr std::array<std::pair<std::string_view, UnitKind>, 8> BUILD_WORDS = {{
    {"City", UnitKind::City},
    {"Port", UnitKind::Port},
    {"DefensePost", UnitKind::DefensePost},
    {"MissileSilo", UnitKind::MissileSilo},
    {"SamLauncher", UnitKind::SamLauncher},
    {"Factory", UnitKind::Factory},
    {"Airport", UnitKind::Airport},
    {"Laboratory", UnitKind::Laboratory},
}};

template <usize N>
bool one_of(const std::array<UnitKind, N>& kinds, UnitKind kind) {
  return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// The slot of the unit nearest to `near` among those that pass, the first of
// equals.
template <class Pass>
std::optional<u32> nearest_live_slot(const sim::Match& match, u32 near, Pass pass) {
  std::optional<u32> best;
  f64 best_distance = 0;
  for (u32 slot = 0; slot < match.units.size(); ++slot) {
    const sim::Unit& unit = match.units[slot];
    if (!unit.alive || !pass(unit)) continue;
    const f64 d = sim::tile_distance(*match.map, unit.tile, near);
    if (!best || d < best_distance) {
      best = slot;
      best_distance = d;
    }
  }
  return best;
}

std::optional<u32> pointer_id_of(const sim::Match& match, std::optional<u32> slot) {
  if (!slot) return std::nullopt;
  return sim::unit_id_of(match, *slot);
}

bool ascii_equal(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

}  // namespace

std::optional<f32> next_attack_ratio(f32 share, f32 step) {
  if (!std::isfinite(step) || !std::isfinite(share)) return std::nullopt;
  const f32 r = std::round((step + share) * 100.0f) / 100.0f;
  return std::clamp(r, 0.01f, 1.0f);
}

PointSize ui_size_points(u32 width_px, u32 height_px, f32 pixels_per_point, f32 hud_scale, f32 window_scale) {
  f32 divisor = hud_scale == 1.0f ? pixels_per_point : window_scale;
  if (!(divisor >= 0.1f)) divisor = 0.1f;
  const auto side = [divisor](u32 px) {
    const f64 points = std::round(static_cast<f64>(px) / divisor);
    return static_cast<u32>(std::clamp(points, 1.0, static_cast<f64>(UINT32_MAX)));
  };
  return {side(width_px), side(height_px)};
}

u32 unit_level(const sim::Unit& unit) {
  if (const auto* s = unit.data.get_if<sim::UnitData::Structure>()) return s->level;
  if (const auto* f = unit.data.get_if<sim::UnitData::Fortress>()) return f->level;
  return 1;
}

std::optional<u32> unit_near_pointer(const sim::Match& match, bool others_only, u16 realm, u32 tile) {
  const auto owned = [&](const sim::Unit& u) { return u.owner != 0 && !(others_only && u.owner == realm); };
  const auto within = [&](const sim::Unit& u, f64 reach) {
    return sim::tile_distance(*match.map, u.tile, tile) <= reach;
  };
  const std::optional<u32> first = nearest_live_slot(match, tile, [&](const sim::Unit& u) {
    return owned(u) && one_of(PICKED_FIRST, u.kind) && within(u, u.kind == UnitKind::Warship ? 4.0 : 2.5);
  });
  if (first) return pointer_id_of(match, first);
  return pointer_id_of(match, nearest_live_slot(match, tile, [&](const sim::Unit& u) {
                 return owned(u) && u.kind == UnitKind::TradeShip && within(u, 4.0);
               }));
}

std::optional<u32> own_warship_near(const sim::Match& match, u16 realm, u32 tile) {
  return pointer_id_of(match, nearest_live_slot(match, tile, [&](const sim::Unit& u) {
                 return u.owner == realm && u.kind == UnitKind::Warship &&
                        sim::tile_distance(*match.map, u.tile, tile) <= 4.0;
               }));
}

std::optional<UnitKind> build_kind_from_mode(std::string_view mode) {
  constexpr std::string_view prefix = "build:";
  if (!mode.starts_with(prefix)) return std::nullopt;
  const std::string_view rest = mode.substr(prefix.size());
  for (const auto& [name, kind] : BUILD_WORDS) {
    if (ascii_equal(rest, name)) return kind;
  }
  return std::nullopt;
}

void set_build_preview(View& view, const sim::Match& match, UnitKind kind, u32 pointer_tile,
                       const BuildPlacement& placement) {
  using Colour = std::array<f32, 4>;
  constexpr Colour NEW_BUILDING{0.4f, 1.0f, 0.5f, 0.5f};
  constexpr Colour UPGRADE{1.0f, 0.82f, 0.25f, 0.55f};
  constexpr Colour REFUSED{1.0f, 0.35f, 0.3f, 0.5f};
  WorldMarks& marks = view.marks;
  marks.build_ring.reset();
  marks.build_ghost.reset();
  const sim::TileMap& map = *match.map;
  const auto* upgrade = std::get_if<BuildUpgrade>(&placement);
  const sim::Unit* upgraded = upgrade && upgrade->slot < match.units.size() ? &match.units[upgrade->slot] : nullptr;
  f32 radius = upgraded ? 1.8f : 1.6f;
  if (kind == UnitKind::SamLauncher) {
    radius = 90.0f;
  } else if (kind == UnitKind::DefensePost) {
    const u32 level = upgraded ? unit_level(*upgraded) + 1 : 1;
    radius = static_cast<f32>(sim::level_radius(match, view.viewer.value_or(0), level));
  }
  auto ring_at = [&](u32 tile, const Colour& colour) {
    marks.build_ring = WorldMarks::RangeRing{.x = static_cast<f32>(tile % map.width) + 0.5f,
                                             .z = static_cast<f32>(tile / map.width) + 0.5f,
                                             .radius = radius,
                                             .colour = colour,
                                             .style = 1};
  };
  auto cell_at = [&](u32 tile, const Colour& colour) {
    marks.build_ghost = WorldMarks::Ghost{static_cast<u8>(kind), tile, colour};
  };
  if (const auto* fresh = std::get_if<NewBuilding>(&placement)) {
    const Colour& c = fresh->allowed ? NEW_BUILDING : REFUSED;
    cell_at(fresh->tile, c);
    ring_at(fresh->tile, c);
  } else if (upgraded) {
    ring_at(upgraded->tile, upgrade->allowed ? UPGRADE : REFUSED);
  } else {
    cell_at(pointer_tile, REFUSED);
    ring_at(pointer_tile, REFUSED);
  }
}

std::optional<u32> own_building_at(const sim::Match& match, u16 realm, u32 clicked, u32 near) {
  return nearest_live_slot(match, near, [&](const sim::Unit& u) {
    return u.owner == realm && one_of(BUILDING_KINDS, u.kind) && sim::tile_distance(*match.map, u.tile, clicked) <= 2.5;
  });
}

std::optional<u32> kind_unit_near(const sim::Match& match, UnitKind kind, u32 tile, u32 near) {
  return nearest_live_slot(match, near, [&](const sim::Unit& u) {
    if (u.kind != kind || sim::tile_distance(*match.map, u.tile, tile) >= 4.0) return false;
    const auto* s = u.data.get_if<sim::UnitData::Structure>();
    return s == nullptr || s->level > 0;
  });
}

f64 troops_sent_against(const sim::Match& match, u16 a, u16 b) {
  f64 sum = 0;
  for (const sim::AttackState& attack : match.attacks) {
    if (!attack.finished && attack.attacker == a && attack.target == b) sum += attack.troops;
  }
  return sum;
}

std::vector<u32> running_attack_ids(const sim::Match& match, u16 a) {
  std::vector<u32> ids;
  for (const sim::AttackState& attack : match.attacks) {
    if (attack.attacker == a && sim::attack_live(attack)) ids.push_back(attack.id);
  }
  return ids;
}

namespace {

bool pickable_building_kind(sim::UnitKind kind) {
  using K = sim::UnitKind;
  switch (kind) {
    case K::City: case K::Port: case K::DefensePost: case K::MissileSilo: case K::SamLauncher: case K::Factory:
    case K::Airport: case K::Reactor: case K::Laboratory: case K::LaunchPad: return true;
    default: return false;
  }
}

bool ready_at_tick(const sim::Unit& u, u32 tick) {
  const auto* s = u.data.get_if<sim::UnitData::Structure>();
  return s == nullptr || tick >= s->cooldown_until;
}

}  // namespace

std::optional<u32> fortress_near(const sim::Match& m, u32 tile) {
  for (u32 i = 0; i < m.units.size(); ++i) {
    const sim::Unit& u = m.units[i];
    if (u.alive && u.kind == sim::UnitKind::Fortress && sim::tile_distance(*m.map, u.tile, tile) <= 2.0) return i;
  }
  return std::nullopt;
}

std::optional<u32> nearest_fortress_near(const sim::Match& m, u32 tile, u32 near) {
  return nearest_live_slot(m, near, [&](const sim::Unit& u) {
    return u.kind == sim::UnitKind::Fortress && sim::tile_distance(*m.map, u.tile, tile) <= 2.0;
  });
}

std::optional<u32> enemy_sam_for(const sim::Match& m, u32 unit_slot, u32 tick) {
  if (unit_slot >= m.units.size()) return std::nullopt;
  const u16 owner = m.units[unit_slot].owner;
  for (u32 i = 0; i < m.units.size(); ++i) {
    const sim::Unit& u = m.units[i];
    if (!u.alive || u.kind != sim::UnitKind::SamLauncher || !ready_at_tick(u, tick)) continue;
    if (u.owner == owner || sim::realms_are_friends(m, owner, u.owner)) continue;
    return i;
  }
  return std::nullopt;
}

std::optional<std::pair<f64, u32>> nearest_sam_to_point(const sim::Match& m, f32 px, f32 py) {
  const sim::TileMap& map = *m.map;
  const auto cut = [](f32 v) -> i64 {
    if (std::isnan(v)) return 0;
    return static_cast<i64>(std::clamp(std::trunc(static_cast<f64>(v)), -2147483648.0, 2147483647.0));
  };
  const i64 x = cut(px), y = cut(py);
  const u32 reference = x < 0 || y < 0 || x >= i64{map.width} || y >= i64{map.height} ? 0 : static_cast<u32>(x + i64{map.width} * y);
  std::optional<std::pair<f64, u32>> best;
  for (const sim::Unit& u : m.units) {
    if (!u.alive || u.kind != sim::UnitKind::SamLauncher) continue;
    const f64 d = sim::tile_distance(map, u.tile, reference);
    if (d < 40.0 && (!best || d < best->first)) best = std::pair{d, u.tile};
  }
  return best;
}

std::optional<u32> farthest_foreign_airport(const sim::Match& m, u16 realm, u32 tile, u32 far_from) {
  std::optional<std::pair<f64, u32>> best;
  for (u32 i = 0; i < m.units.size(); ++i) {
    const sim::Unit& u = m.units[i];
    if (!u.alive || u.kind != sim::UnitKind::Airport || u.owner == realm) continue;
    if (!(sim::tile_distance(*m.map, u.tile, tile) < 400.0)) continue;
    const f64 d = sim::tile_distance(*m.map, u.tile, far_from);
    if (!best || d >= best->first) best = std::pair{d, i};
  }
  if (!best) return std::nullopt;
  return best->second;
}

std::optional<u32> nearest_foreign_warship(const sim::Match& m, u16 realm, u32 tile) {
  return nearest_live_slot(m, tile, [&](const sim::Unit& u) { return u.kind == sim::UnitKind::Warship && u.owner != realm; });
}

std::optional<u32> pick_building_by_name(const sim::Match& m, std::optional<std::string_view> name, bool any_kind) {
  std::optional<std::pair<std::pair<u32, u32>, u32>> best;  // (level, id), slot
  for (u32 i = 0; i < m.units.size(); ++i) {
    const sim::Unit& u = m.units[i];
    if (!u.alive || (!any_kind && !pickable_building_kind(u.kind))) continue;
    if (name ? !ascii_equal(game::unit_kind_display_name(u.kind), *name) : u.kind != sim::UnitKind::City) continue;
    const std::pair<u32, u32> key{unit_level(u), sim::unit_id_of(m, i)};
    if (!best || key < best->first) best = std::pair{key, i};
  }
  if (!best) return std::nullopt;
  return best->second;
}

std::optional<u32> leader_or_stronghold_at(const sim::Match& m, u32 tile) {
  for (u32 i = 0; i < m.units.size(); ++i) {
    const sim::Unit& u = m.units[i];
    const auto* leader = u.data.get_if<sim::UnitData::Leader>();
    if (u.alive && u.kind == sim::UnitKind::Leader && leader && !leader->inside &&
        sim::tile_distance(*m.map, u.tile, tile) <= 2.5)
      return sim::unit_id_of(m, i);
  }
  const f64 reach = static_cast<f64>(3.92f);
  for (u32 i = 0; i < m.units.size(); ++i) {
    const sim::Unit& u = m.units[i];
    if (u.alive && u.kind == sim::UnitKind::Stronghold && sim::tile_distance(*m.map, u.tile, tile) <= reach)
      return sim::unit_id_of(m, i);
  }
  return std::nullopt;
}

namespace {

template <class Qualifies>
std::optional<u16> nth_seated_realm(const sim::Match& m, u32 skip, Qualifies&& ok) {
  for (u16 r = 0; r < m.players.size(); ++r) {
    const sim::Realm& realm = m.players[r];
    if (!realm.seated || !realm.alive || !ok(r)) continue;
    if (skip == 0) return r;
    --skip;
  }
  return std::nullopt;
}

}  // namespace

std::optional<u16> next_placed_realm(const sim::Match& m, u32 skip) {
  return nth_seated_realm(m, skip, [](u16 r) { return r != 1; });
}

std::optional<u16> placed_realm_other_than(const sim::Match& m, u16 realm, u32 skip) {
  return nth_seated_realm(m, skip, [realm](u16 r) { return r != realm; });
}

std::optional<u32> ready_silo_with_stock(const sim::Match& m, u32 tick, u32 warheads) {
  for (u32 i = 0; i < m.units.size(); ++i) {
    const sim::Unit& u = m.units[i];
    if (!u.alive || u.kind != sim::UnitKind::MissileSilo || !ready_at_tick(u, tick)) continue;
    const auto stock = m.ready_rounds.find(u.tile);
    if ((stock == m.ready_rounds.end() ? 0 : stock->second) >= warheads) return i;
  }
  return std::nullopt;
}

std::optional<u16> realm_blocked_with(const sim::Match& m, u16 realm, u32 skip) {
  const auto blocked = [&m, realm](u16 r) {
    const auto& pairs = m.diplomacy->blocked_pairs;
    return pairs.contains({realm, r}) || pairs.contains({r, realm});
  };
  return nth_seated_realm(m, skip, [&](u16 r) { return r != realm && realm != 0 && r != 0 && blocked(r); });
}

std::optional<AirStation> busiest_air_station(const sim::Match& m) {
  std::map<u32, AirStation> groups;
  for (const sim::Unit& u : m.units) {
    if (!u.alive || u.kind != sim::UnitKind::Fighter) continue;
    const auto* f = u.data.get_if<sim::UnitData::Fighter>();
    const auto* job = f != nullptr ? std::get_if<sim::FighterJob::Support>(&f->job.value) : nullptr;
    if (job == nullptr) continue;
    const auto [at, fresh] = groups.try_emplace(job->attack, AirStation{.attack = job->attack, .x = f->tx, .y = f->ty});
    at->second.wings += 1;
  }
  std::optional<AirStation> best;
  for (const auto& [attack, group] : groups) {
    if (!best || group.wings >= best->wings) best = group;
  }
  return best;
}

std::optional<SweepSeen> next_sweep_of(std::span<const sim::Event> events, u16 owner, usize& next) {
  for (; next < events.size(); ++next) {
    const auto* s = events[next].get_if<sim::events::SweepStarted>();
    if (s == nullptr || s->owner != owner) continue;
    ++next;
    return SweepSeen{.tiles = s->tiles, .victim = s->victim, .total = s->total};
  }
  return std::nullopt;
}

std::optional<u32> best_listed_tile(std::span<const sim::TileSet> sets, usize i,
                                    const std::function<bool(u32 candidate, u32 best)>& better,
                                    std::optional<u32> found) {
  if (found || i >= sets.size()) return found;
  std::optional<u32> best;
  for (const u32 t : sets[i]) {
    if (!best || better(t, *best)) best = t;
  }
  return best;
}

ui::Rgba realm_colour_of(const sim::Match& m, u16 realm) {
  WQ_ASSERT(realm < m.players.size(), "the colour of a realm outside the match");
  return ui::realm_colour(m.players[realm]);
}

std::optional<u32> widest_running_attack(const sim::Match& m) {
  std::optional<std::pair<usize, u32>> best;
  for (const sim::AttackState& a : m.attacks) {
    if (a.finished || a.target == 0 || !(a.troops > 1.0)) continue;
    if (!best || a.front.size() >= best->first) best = std::pair{a.front.size(), a.id};
  }
  if (!best) return std::nullopt;
  return best->second;
}

bool local_realm_in_play(const sim::Match& m, std::optional<u16> local) {
  if (m.spawn_phase || !local || *local >= m.players.size()) return false;
  const sim::Realm& r = m.players[*local];
  return r.seated && !r.surrendered_at;
}

bool on_label(f32 label_x, f32 label_y, f32 pointer_x, f32 pointer_y) {
  return std::abs(label_x - pointer_x) < 36.0f && std::abs(label_y - pointer_y) < 16.0f;
}

bool near_label(f32 label_x, f32 label_y, f32 pointer_x, f32 pointer_y) {
  const f32 dx = label_x - pointer_x, dy = label_y - pointer_y;
  return dx * dx + dy * dy < 19600.0f;
}

std::optional<u32> attack_by_front_label(const sim::Match& match, std::span<const AttackLabel> labels, u16 realm,
                                         const LabelHit& hit, f32 pointer_x, f32 pointer_y) {
  const AttackLabel* best = nullptr;
  f32 best_sq = 0;
  for (const AttackLabel& label : labels) {
    if (label.attacker != realm || label.target == 0 || !hit(label.x, label.y, pointer_x, pointer_y)) continue;
    const f32 dx = label.x - pointer_x, dy = label.y - pointer_y;
    const f32 sq = dx * dx + dy * dy;
    if (best == nullptr || sq < best_sq) {
      best = &label;
      best_sq = sq;
    }
  }
  if (best == nullptr) return std::nullopt;
  for (const sim::AttackState& attack : match.attacks) {
    if (attack.attacker == realm && attack.target == best->target && sim::attack_live(attack)) return attack.id;
  }
  return std::nullopt;
}

std::optional<u32> held_bomb_aim(const std::optional<BombAim>& aim, u8 kind, f64 now) {
  if (!aim || aim->kind != kind || !(now - aim->time < 6.0)) return std::nullopt;
  return aim->tile;
}

bool repeat_click(const sim::Match& match, const std::optional<BombAim>& aim, u8 kind, u32 tile, f64 now) {
  const std::optional<u32> held = held_bomb_aim(aim, kind, now);
  return held && sim::tile_distance(*match.map, *held, tile) <= 3.0;
}

}  // namespace wq::view
