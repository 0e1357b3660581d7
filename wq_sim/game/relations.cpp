#include "wq_sim/cultures/heritage_figures.h"
#include "wq_sim/game/relations.h"

#include <algorithm>
#include <cmath>

#include "wq_base/numeric.h"
#include "wq_sim/air/air_figures.h"
#include "wq_sim/cultures/culture_figures.h"
#include "wq_sim/detmath.h"
#include "wq_sim/endgame.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/economy.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/queries.h"
#include "wq_sim/game/tiles.h"

namespace wq::sim {

namespace {

// The land that shares are measured against, 1 when nothing is left.
f64 share_land(const Match& match) { return static_cast<f64>(std::max<u32>(land_total(match), 1)); }

bool is_realm(const Match& match, u16 id) { return id != 0 && id < match.players.size(); }

// How near another wing must fly for an engaging wing to fight it.
constexpr f64 WING_ENGAGE_REACH = 35.0;

bool live_wing(const Unit& u) { return u.alive && u.kind == UnitKind::Fighter && u.data.get_if<UnitData::Fighter>(); }

// The live unit standing on the tile.
const Unit* standing_on(const Match& match, u32 tile) {
  const Unit* u = unit_on_tile(match, tile);
  return u != nullptr && u->alive ? u : nullptr;
}

}  // namespace

bool realms_are_friends(const Match& match, u16 a, u16 b) {
  if (a == b) return true;
  if (a == 0 || b == 0) return false;
  for (const Alliance& al : match.diplomacy->alliances) {
    if ((al.a == a && al.b == b) || (al.a == b && al.b == a)) return true;
  }
  const Realm& ra = match.players[a];
  const Realm& rb = match.players[b];
  return ra.in_team && rb.in_team && ra.team == rb.team;
}

bool realms_allied(const Match& match, u16 a, u16 b) {
  return std::any_of(match.diplomacy->alliances.begin(), match.diplomacy->alliances.end(),
                     [a, b](const Alliance& al) { return (al.a == a && al.b == b) || (al.a == b && al.b == a); });
}

bool same_team(const Match& match, u16 a, u16 b) {
  if (a == b || a >= match.players.size() || b >= match.players.size()) return false;
  const Realm& ra = match.players[a];
  const Realm& rb = match.players[b];
  return ra.in_team && rb.in_team && ra.team == rb.team;
}

bool realms_at_war(const Match& match, u16 a, u16 b) {
  if (a == 0 || b == 0 || a == b) return false;
  if (match.diplomacy->blocked_pairs.contains({a, b}) || match.diplomacy->blocked_pairs.contains({b, a})) return true;
  return attack_between(match, a, b);
}

bool peace_holds(const Match& match) { return match.diplomacy->peace && !match.diplomacy->peace->ended; }

bool peace_allies(const Match& match, u16 a, u16 b) {
  if (!peace_holds(match)) return false;
  const std::pair<u16, u16> pair{std::min(a, b), std::max(a, b)};
  const auto& pairs = match.diplomacy->peace->pairs;
  return std::find(pairs.begin(), pairs.end(), pair) != pairs.end() && realms_allied(match, a, b);
}

std::optional<std::string_view> break_alliance(Match& match, u16 r, u16 w) {
  const auto it = std::find_if(match.diplomacy->alliances.begin(), match.diplomacy->alliances.end(), [r, w](const Alliance& al) {
    return (al.a == r && al.b == w) || (al.a == w && al.b == r);
  });
  if (it == match.diplomacy->alliances.end()) return "not allied";
  if (peace_holds(match)) return "not during the peace";
  match.diplomacy->alliances.erase(it);
  match.players[r].traitor_until = match.tick + 300;
  lower_opinion(match, w, r, 80.0);
  match.events.push_back(events::AllianceBroken{.by = r, .with = w});
  return std::nullopt;
}

void lower_opinion(Match& match, u16 of, u16 about, f64 amount) {
  f64& feeling = match.diplomacy->opinion[{of, about}];
  feeling = std::max(feeling - amount, -100.0);
}

bool tile_touches_realm(const Match& match, u16 realm, u32 tile) {
  const TileMap& map = *match.map;
  const u32 w = map.width;
  const u64 count = u64{w} * map.height;
  const u32 x = map.x_of(tile);
  if (x > 0 && match.tile_owner[tile - 1] == realm) return true;
  if (x + 1 < w && match.tile_owner[tile + 1] == realm) return true;
  if (tile >= w && match.tile_owner[tile - w] == realm) return true;
  if (u64{tile} + w < count && match.tile_owner[tile + w] == realm) return true;
  return false;
}


LandPercent realm_land_percent(const Match& match, u16 realm) {
  const f64 land = share_land(match);
  return {static_cast<f64>(match.players[realm].tiles) * 100.0 / land, land};
}

f64 realm_win_share(const Match& match, u16 realm) {
  return static_cast<f64>(match.players[realm].tiles) / share_land(match) / (match.settings.win_percent / 100.0);
}

std::vector<u16> standings_realm_ids(const Match& match) {
  std::vector<u16> ids;
  for (const Realm& r : match.players) {
    if (r.seated && r.alive) ids.push_back(r.id);
  }
  std::stable_sort(ids.begin(), ids.end(), [&match](u16 a, u16 b) { return realm_land_order(match, a, b); });
  return ids;
}

std::optional<std::string_view> air_focus_refusal(const Match& match, u16 realm, bool set, u16 target) {
  if (!is_realm(match, realm)) return "no such realm";
  if (!set) return std::nullopt;
  if (target == realm) return "you cannot focus your air on yourself";
  if (!is_realm(match, target) || !match.players[target].seated) return "no such realm";
  if (realms_are_friends(match, realm, target)) return "you cannot focus on an ally";
  return std::nullopt;
}

std::optional<std::string_view> set_air_focus(Match& match, u16 realm, std::optional<u16> target) {
  if (!is_realm(match, realm)) return "no such realm";
  Realm& r = match.players[realm];
  if (target) {
    if (auto no = air_focus_refusal(match, realm, true, *target)) return no;
    if (r.air_focus == target) return std::nullopt;
  } else if (!r.air_focus) {
    return std::nullopt;
  }
  const std::optional<u16> was = r.air_focus;
  r.air_focus = target;
  match.events.push_back(events::AirFocused{.by = realm, .on = target, .was = was});
  return std::nullopt;
}

std::optional<u16> air_focus_fighting(const Match& match, u16 realm) {
  const std::optional<u16> focus = match.players[realm].air_focus;
  if (!focus) return std::nullopt;
  for (const AttackState& a : match.attacks) {
    if (a.finished || !(a.troops >= 1.0)) continue;
    if ((a.attacker == realm && a.target == *focus) || (a.attacker == *focus && a.target == realm)) return focus;
  }
  return std::nullopt;
}

std::optional<FrontCentre> attack_front_centre(const Match& match, const AttackState& attack) {
  const TileMap& map = *match.map;
  f64 sx = 0.0, sy = 0.0;
  u32 n = 0;
  for (u32 tile : attack_front_tiles(attack)) {
    if (n == 64) break;
    sx += static_cast<f64>(map.x_of(tile)) + 0.5;
    sy += static_cast<f64>(map.y_of(tile)) + 0.5;
    ++n;
  }
  if (n == 0) return std::nullopt;
  return FrontCentre{sx / static_cast<f64>(n), sy / static_cast<f64>(n)};
}

f64 structure_reach(const Match& match, u32 tile) {
  const Unit* u = standing_on(match, tile);
  if (u == nullptr || !has_research(match, u->owner, TechId::Aviation)) return AIR_REACH_WITHOUT_AVIATION;
  const f64 w = match.map->width, h = match.map->height;
  if (match.map->width == 0 || match.map->height == 0) return 1.0;
  return det_sqrt(w * w + h * h) + 1.0;
}

u32 airport_plane_cap(const Match& match, u32 tile) {
  const Unit* u = standing_on(match, tile);
  if (u == nullptr || u->kind != UnitKind::Airport) return 0;
  u32 c = 15;
  if (const auto* s = u->data.get_if<UnitData::Structure>()) c = 15 * std::min(std::max<u32>(s->level, 1), 10u);
  if (realm_culture(match, u->owner) == Culture::Usa) c += c * PENTAGON_HANGAR_PERCENT / 100;
  return c;
}

u32 planes_homed_at(const Match& match, u32 airport) {
  u32 sum = 0;
  for (const Unit& u : match.units) {
    if (!live_wing(u)) continue;
    const auto* f = u.data.get_if<UnitData::Fighter>();
    if (f->home == airport) sum += f->planes;
  }
  return sum;
}

u32 airport_fighters(const Match& match, u16 realm, u32 airport) {
  u32 sum = 0;
  if (const auto it = match.air->airport_hangars.find(airport); it != match.air->airport_hangars.end()) sum = it->second.stock;
  for (const Unit& u : match.units) {
    if (!live_wing(u) || u.owner != realm) continue;
    const auto* f = u.data.get_if<UnitData::Fighter>();
    if (f->home == airport) sum += f->planes;
  }
  return sum;
}

void airport_capacity_changed(Match& match, u32 airport, u32 level) {
  if (level > 10) return;
  const u32 cap = airport_plane_cap(match, airport);
  const u32 homed = planes_homed_at(match, airport);
  match.air->airport_hangars[airport].stock = cap > homed ? cap - homed : 0;
}

AirSupport air_support_strength(const Match& match, u32 tile) {
  AirSupport s;
  if (part3_pick_live(match, tile, PickKind::ForwardStrip)) s = {7, 4};
  const Unit* u = standing_on(match, tile);
  if (u != nullptr && !match.settings.part3_off.heritage &&
      heritage_pick(realm_culture(match, u->owner)) == PickKind::BomberWing &&
      has_research(match, u->owner, TechId::Heritage)) {
    s.first = static_cast<u8>(s.first * AIR_COMMAND_SUPPORT_NUM);
    s.second = static_cast<u8>(s.second * AIR_COMMAND_SUPPORT_DEN);
  }
  return s;
}

std::optional<u32> fuelled_wing_home(const Match& match, const Unit& u) {
  if (!live_wing(u)) return std::nullopt;
  const TileMap& map = *match.map;
  const auto* f = u.data.get_if<UnitData::Fighter>();
  if (std::holds_alternative<FighterJob::Return>(f->job.value)) return std::nullopt;
  const f64 dx = f->x - (static_cast<f64>(map.x_of(f->home)) + 0.5);
  const f64 dy = f->y - (static_cast<f64>(map.y_of(f->home)) + 0.5);
  const f64 e = dx * dx + dy * dy;
  const f64 d = e > 0.0 ? det_sqrt(e) : 0.0;
  const f64 speed = has_research(match, u.owner, TechId::JetAge) ? JET_WING_SPEED : WING_SPEED;
  if (static_cast<f64>(f->fuel) > d / speed) return f->home;
  return std::nullopt;
}

std::map<u32, u32> wings_fuelled_home(const Match& match) {
  std::map<u32, u32> counts;
  for (const Unit& u : match.units) {
    if (const std::optional<u32> home = fuelled_wing_home(match, u)) counts[*home] += 1;
  }
  return counts;
}

std::optional<u16> wing_foe(const Match& match, u32 slot) {
  if (slot >= match.units.size() || !live_wing(match.units[slot])) return std::nullopt;
  const Unit& w = match.units[slot];
  const auto* f = w.data.get_if<UnitData::Fighter>();
  if (const auto* job = std::get_if<FighterJob::Support>(&f->job.value)) {
    const auto a = std::find_if(match.attacks.begin(), match.attacks.end(),
                                [&](const AttackState& q) { return q.id == job->attack; });
    if (a == match.attacks.end() || a->finished || !(a->troops >= 1.0)) return std::nullopt;
    if (a->attacker == w.owner) return a->target;
    if (a->target == w.owner) return a->attacker;
    return std::nullopt;
  }
  if (std::holds_alternative<FighterJob::Engage>(f->job.value)) {
    std::optional<u16> foe;
    f64 best = 0.0;
    for (const Unit& o : match.units) {
      if (!live_wing(o) || !air_hostile(match, w.owner, o.owner)) continue;
      const auto* of = o.data.get_if<UnitData::Fighter>();
      const f64 dx = of->x - f->x, dy = of->y - f->y;
      const f64 d = dx * dx + dy * dy;
      if (d > WING_ENGAGE_REACH * WING_ENGAGE_REACH) continue;
      if (!foe || d < best) {
        foe = o.owner;
        best = d;
      }
    }
    return foe;
  }
  if (std::holds_alternative<FighterJob::Intercept>(f->job.value)) {
    if (match.settings.part3_off.focus_cargo) return std::nullopt;
    const std::optional<u16> focus = match.players[w.owner].air_focus;
    if (focus && *focus < match.players.size() && match.players[*focus].seated && match.players[*focus].alive) {
      return focus;
    }
    return std::nullopt;
  }
  if (const auto* job = std::get_if<FighterJob::Sweep>(&f->job.value)) return job->target;
  return std::nullopt;
}

bool within_range(const Match& match, u32 a, u32 b, f64 d) {
  // The distance is never below 0, so a negative (or NaN) reach takes in nothing.
  if (!(d >= 0.0)) return false;
  const TileMap& map = *match.map;
  const i64 dx = i64{map.x_of(a)} - i64{map.x_of(b)};
  const i64 dy = i64{map.y_of(a)} - i64{map.y_of(b)};
  const f64 e = static_cast<f64>(dx * dx + dy * dy);
  // The quick test first: past (whole part of d + 1) the root is not needed.
  const f64 quick = static_cast<f64>(sat_cast<i64>(d)) + 1.0;
  if (quick * quick < e) return false;
  return d >= (e > 0.0 ? det_sqrt(e) : 0.0);
}

}  // namespace wq::sim
