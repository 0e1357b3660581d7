// Airlifts and airheads: the `Airlift` order's checks and launch, the flights
// over the map under the SAMs, the landings and the Supply Hubs they raise.

#include "wq_sim/airlift.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <span>

#include "wq_sim/air/air_contest.h"
#include "wq_sim/air/air_figures.h"
#include "wq_sim/air/common.h"
#include "wq_sim/bots/neighbours.h"
#include "wq_sim/fortress/stronghold.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/builds.h"
#include "wq_sim/game/checks.h"
#include "wq_sim/game/conquest.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/tiles.h"
#include "wq_sim/int_sqrt.h"
#include "wq_sim/map.h"
#include "wq_sim/space/space.h"
#include "wq_sim/war/attack.h"
#include "wq_sim/war/encircle_walks.h"
#include "wq_sim/war/defence.h"
#include "wq_sim/war/landing.h"

namespace wq::sim {

using namespace air;

namespace {

constexpr std::string_view AIM_AT_LAND = "aim it at the land of a realm you may attack";
constexpr std::string_view TOO_FEW = "too few troops for a drop";
constexpr u64 HUB_REACH_SQ = 100;  // 10 tiles
constexpr i64 DROP_RADIUS = 10;
constexpr i64 OWN_LAND_RADIUS = 60;
constexpr f64 DROP_SHARE = 0.08;
constexpr f64 FEWEST_TROOPS = 5000.0;
constexpr u32 TAKE_OFF_TICKS = 40;
constexpr u32 AIRPORT_RELOAD_TICKS = 1200;
constexpr u32 REALM_WAIT_TICKS = 600;
constexpr u32 SAM_REST_TICKS = 30;
constexpr u32 MOST_HUBS = 3;
constexpr i64 AIRPORT_REACH_SQ = static_cast<i64>(AIRLIFT_REACH) * static_cast<i64>(AIRLIFT_REACH);
constexpr i64 PREFERRED_DISTANCE = 45;
// (forward, lateral) tiles from the aim point, in the order they are tried.
constexpr std::pair<i64, i64> DROP_OFFSETS[] = {{35, -30}, {35, -10}, {35, 10}, {35, 30}, {45, -30}, {45, -10},
                                                 {45, 10},  {45, 30},  {55, -30}, {55, -10}, {55, 10}, {55, 30}};

// The integer square root, rounded up.
u64 int_sqrt_up(u64 x) {
  const u64 r = int_sqrt(x);
  return r * r < x ? r + 1 : r;
}

bool on_map(const TileMap& map, u32 tile) { return u64{tile} < u64{map.width} * map.height; }

bool out_of_match(const Match& match, u16 realm) {
  const Realm& r = match.players[realm];
  return !r.seated || !r.alive || r.surrendered_at.has_value();
}

bool jammed(const Match& match, u16 realm) { return jammed_until(match, realm).first; }

// Calls `visit` for every tile of the disc of radius r around the tile, clipped
// to the map, row by row, with its squared distance.
template <typename Visit>
void for_disc(const TileMap& map, u32 tile, i64 r, Visit&& visit) {
  const i64 cx = map.x_of(tile), cy = map.y_of(tile);
  for (i64 y = std::max<i64>(cy - r, 0); y <= std::min<i64>(cy + r, i64{map.height} - 1); ++y) {
    for (i64 x = std::max<i64>(cx - r, 0); x <= std::min<i64>(cx + r, i64{map.width} - 1); ++x) {
      const u64 d = static_cast<u64>((x - cx) * (x - cx) + (y - cy) * (y - cy));
      if (d <= static_cast<u64>(r * r)) visit(static_cast<u32>(y * map.width + x), d);
    }
  }
}

bool live_unit_on(const Match& match, u32 tile) {
  const u32 link = match.tile_unit[tile];
  return link != 0 && match.units[link - 1].alive;
}

// The realm's standing hub nearest the tile within 10 tiles (the lower tile on a tie).
const Airhead* hub_near(const Match& match, u16 realm, u32 tile) {
  const Airhead* best = nullptr;
  u64 best_d = 0;
  for (const Airhead& hub : match.air->airheads) {
    if (hub.owner != realm || !supply_hub_valid(match, hub)) continue;
    const u64 d = sq_tile_distance(*match.map, hub.tile, tile);
    if (d > HUB_REACH_SQ) continue;
    if (best == nullptr || d < best_d || (d == best_d && hub.tile < best->tile)) {
      best = &hub;
      best_d = d;
    }
  }
  return best;
}

// The troops a drop of the realm carries, or why it may not go now.
std::optional<std::string_view> drop_readiness(const Match& match, u16 realm, f64 troops, f64& carried) {
  if (std::any_of(match.air->drop_records.begin(), match.air->drop_records.end(),
                  [realm](const AirliftFlight& d) { return d.owner == realm; })) {
    return "a drop is already in the air";
  }
  if (realm_drop_wait(match, realm).first) return "your next drop is not ready";
  if (!std::isfinite(troops) || !(troops > 0.0)) return TOO_FEW;
  carried = std::min(troops, DROP_SHARE * match.players[realm].troops);
  if (carried < FEWEST_TROOPS) return TOO_FEW;
  return std::nullopt;
}

// Integer division rounding toward minus infinity.
i64 floor_div(i64 num, i64 den) { return num / den - ((num % den != 0 && (num < 0) != (den < 0)) ? 1 : 0); }

// Where the flight is over the map this tick: the straight line from its
// airport to its target, rounded to the nearest tile (halves upward).
u32 flight_position(const TileMap& map, const AirliftFlight& g, u32 tick) {
  const i64 s = i64{g.arrive} - i64{g.leave};
  const i64 k = i64{tick} - i64{g.leave};
  const auto along = [&](i64 from, i64 to) { return from + floor_div(2 * k * (to - from) + s, 2 * s); };
  const i64 x = along(map.x_of(g.from), map.x_of(g.to));
  const i64 y = along(map.y_of(g.from), map.y_of(g.to));
  return static_cast<u32>(y * i64{map.width} + x);
}

struct Launcher {
  u32 tile;
  u32 slot;
};

// Every launcher in reach that may fire cuts the flight, on the troops the last one left.
void cut_flight(Match& match, const std::vector<Launcher>& launchers, AirliftFlight& g) {
  const TileMap& map = *match.map;
  const u32 at = flight_position(map, g, match.tick);
  if (!on_map(map, at)) return;
  const u16 o = g.owner;
  for (const Launcher& l : launchers) {
    const Unit& sam = match.units[l.slot];
    if (!sam.alive || sam.owner == o) continue;
    if (sam.owner != 0 && o != 0 && (realms_allied(match, sam.owner, o) || same_team(match, sam.owner, o))) continue;
    if (const auto it = match.air->sam_ready_at.find(l.tile); it != match.air->sam_ready_at.end() && it->second > match.tick) {
      continue;
    }
    if (std::find(g.sams.begin(), g.sams.end(), l.tile) != g.sams.end()) continue;
    if (tile_distance(map, l.tile, at) > sam_reach(match, sam)) continue;
    const f64 share = pick_live_on(match, l.tile, PickKind::Flak) ? 0.6 : 0.4;
    const f64 lost = share * g.troops;
    g.troops -= lost;
    g.sams.push_back(l.tile);
    match.air->sam_ready_at[l.tile] = match.tick + SAM_REST_TICKS;
    const auto [cx, cy] = centre_of(map, at);
    match.events.push_back(events::SamFired{.tile = l.tile, .owner = sam.owner, .target_owner = o, .x = cx, .y = cy,
                                            .hit = true, .aim = SamAim::CargoPlane{}, .ticks = 0});
    match.events.push_back(
        events::AirliftCut{.owner = o, .sam = l.tile, .sam_owner = sam.owner, .lost = lost, .left = g.troops});
  }
}

void send_home(Match& match, u16 owner, f64 troops) {
  match.players[owner].troops += std::max(troops, 0.0);
  match.events.push_back(events::AirliftHome{.owner = owner, .troops = troops});
}

bool attack_listed(const Match& match, u32 id) {
  return std::any_of(match.attacks.begin(), match.attacks.end(), [id](const AttackState& a) { return a.id == id; });
}

// Opens a landing attack that the hub at `hub_index` (if any) feeds; the hub
// forgets the id when no attack came of it. Returns whether one came.
bool open_landing(Match& match, std::optional<usize> hub_index, u16 owner, u16 victim, f64 troops, u32 origin,
                  std::span<const u32> tiles) {
  const u32 id = match.next_attack_id;
  if (hub_index) match.air->airheads[*hub_index].attacks.push_back(id);
  const bool opened = !start_attack(match, owner, victim, troops, ATTACK_LANDING, origin, tiles) && attack_listed(match, id);
  if (!opened && hub_index) std::erase(match.air->airheads[*hub_index].attacks, id);
  return opened;
}

void fresh_drop(Match& match, u16 o, u16 v, u32 target, f64 x) {
  if (check_aim_target(match, o, v) || jammed(match, o)) return send_home(match, o, x);
  const std::optional<u32> l = drop_tile_near(match, v, target);
  if (!l) return send_home(match, o, x);
  const f64 landed = defence_count_at(match, v, *l) > 0 ? 0.5 * x : x;
  match.events.push_back(
      events::AirliftLanded{.owner = o, .victim = v, .tile = *l, .troops = landed, .posted_lost = x - landed});
  const bool hub_allowed = drop_sets_up_hub(match, o, *l) && supply_hub_count(match, o) < MOST_HUBS;
  const Seizure seized = seize_landing(match, o, v, *l, landed, false);
  if (match.tile_owner[*l] != o) return;
  std::optional<usize> hub;
  if (hub_allowed && match.tile_unit[*l] == 0) {
    const u32 slot = create_unit(match, UnitKind::DefensePost, o, *l,
                                 UnitData::Structure{.level = 1, .cooldown_until = 0, .ready_at = match.tick});
    match.air->airheads.push_back(Airhead{.owner = o, .victim = v, .tile = *l, .post = unit_id_of(match, slot)});
    hub = match.air->airheads.size() - 1;
    match.events.push_back(events::AirheadRaised{
        .owner = o, .victim = v, .tile = *l, .troops = std::max(seized.troops_left, 0.0), .tiles = seized.taken});
  }
  const f64 left = seized.troops_left;
  if (left < 1.0) return;
  const Realm& victim = match.players[v];
  if (victim.tiles >= (victim.outsider ? 8u : 100u) || (v != 0 && holds_flag(match, v))) {
    open_landing(match, hub, o, v, left, *l, seized.region);
    return;
  }
  conquer_realm(match, v, o);
  match.players[o].troops += std::max(left, 0.0);
}

void arrive(Match& match, const AirliftFlight& g) {
  const u16 o = g.owner;
  const f64 x = g.troops;
  for (usize i = 0; g.reinforce && i < match.air->airheads.size(); ++i) {
    const Airhead& h = match.air->airheads[i];
    if (h.owner != o || h.tile != g.to || !supply_hub_valid(match, h)) continue;
    if (check_aim_target(match, o, h.victim) || jammed(match, o)) return send_home(match, o, x);
    match.events.push_back(events::AirheadReinforced{.owner = o, .tile = h.tile, .troops = x});
    for (const u32 id : h.attacks) {
      const auto a = std::find_if(match.attacks.begin(), match.attacks.end(),
                                  [id](const AttackState& q) { return q.id == id; });
      if (a == match.attacks.end() || a->finished || a->retreating) continue;
      a->troops += x;
      a->committed += x;
      return;
    }
    if (x < 1.0) return;
    const std::vector<u32> region = flood_owner_region(match, h.tile, o, static_cast<u32>(OWN_LAND_RADIUS));
    open_landing(match, i, o, h.victim, x, h.tile, region);
    return;
  }
  const u16 v = match.tile_owner[g.to];
  if (v == o || v == 0) return send_home(match, o, x);
  fresh_drop(match, o, v, g.to, x);
}

// Hubs whose owner left, whose post fell or whose tile was taken end here.
void hub_upkeep(Match& match) {
  for (usize i = 0; i < match.air->airheads.size();) {
    const Airhead h = match.air->airheads[i];
    std::optional<AirheadLossCause> cause;
    if (out_of_match(match, h.owner)) {
      cause = AirheadLossCause::Fell;
    } else if (const UnitSlot at = unit_slot_index(match, h.post);
               at.found && at.slot < match.units.size() && match.units[at.slot].alive &&
               match.units[at.slot].kind == UnitKind::DefensePost && match.units[at.slot].owner == h.owner) {
      if (match.tile_owner[h.tile] != h.owner) cause = AirheadLossCause::Taken;
    } else {
      const u16 now = match.tile_owner[h.tile];
      cause = now != h.owner && now != 0 ? AirheadLossCause::Taken : AirheadLossCause::Bombed;
    }
    if (!cause) {
      ++i;
      continue;
    }
    remove_unit_by_id(match, h.post);
    match.events.push_back(events::AirheadLost{.owner = h.owner, .victim = h.victim, .tile = h.tile, .cause = *cause});
    match.air->airheads.erase(match.air->airheads.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

}  // namespace

std::optional<std::string_view> check_aim_target(const Match& match, u16 player, u16 target) {
  const Realm& t = match.players[target];
  if (!t.seated || !t.alive) return "target is gone";
  if (target == player) return "break the alliance first";
  if (player != 0 && target != 0) {
    if (realms_allied(match, player, target)) {
      return same_team(match, player, target) ? "that is your teammate" : "break the alliance first";
    }
    if (same_team(match, player, target)) return "that is your teammate";
  }
  if (at_peace(match, player, target)) return "nations and you are at peace";
  const u32 immunity = match.settings.spawn_immunity_ticks;
  if (immunity != 0 && match.players[player].kind == RealmKind::Player &&
      u64{match.tick} < u64{t.entered_at} + immunity && !t.outsider) {
    return "they have only just arrived";
  }
  return std::nullopt;
}

AirliftAirport airlift_airport_for(const Match& match, u16 realm, u32 tile) {
  const TileMap& map = *match.map;
  bool any = false, reloading = false, contested = false;
  std::optional<u32> best;
  f64 best_d = 0.0;
  for (const Unit& u : match.units) {
    if (!u.alive || u.kind != UnitKind::Airport || u.owner != realm || !pick_live_on(match, u.tile, PickKind::Airlift)) {
      continue;
    }
    any = true;
    const f64 d = tile_distance(map, u.tile, tile);
    if (d > AIRLIFT_REACH) continue;
    if (airport_reload(match, u.tile).first) {
      reloading = true;
      continue;
    }
    if (airport_contested(match, u.tile)) {
      contested = true;
      continue;
    }
    if (!best || d < best_d || (d == best_d && u.tile < *best)) {
      best = u.tile;
      best_d = d;
    }
  }
  if (best) return {.tile = *best};
  if (contested) return {.refusal = "enemy planes over the airport"};
  if (reloading) return {.refusal = "airport reloading"};
  if (any) return {.refusal = "out of reach"};
  return {.refusal = "no Airlift airport"};
}

AirliftCheck check_airlift(const Match& match, u16 realm, u32 tile, f64 troops) {
  const TileMap& map = *match.map;
  const auto refuse = [](std::string_view why) { return AirliftCheck{.refusal = why}; };
  if (!on_map(map, tile)) return refuse(AIM_AT_LAND);
  AirliftPlan plan;
  if (const Airhead* h = hub_near(match, realm, tile)) {
    if (const auto no = check_aim_target(match, realm, h->victim)) return refuse(*no);
    plan = {.reinforce = true, .tile = h->tile, .victim = h->victim};
    tile = h->tile;
  } else {
    if (!map.is_land(tile)) return refuse(AIM_AT_LAND);
    if (const auto no = closed_land_refusal(match, tile)) return refuse(*no);
    const u16 v = match.tile_owner[tile];
    if (v == realm) return refuse("that is your own land");
    if (v == 0) return refuse(AIM_AT_LAND);
    if (stronghold_at_tile_is_active(match, tile)) return refuse("a stronghold stands there");
    if (const auto no = check_aim_target(match, realm, v)) return refuse(*no);
    if (drop_sets_up_hub(match, realm, tile) && supply_hub_count(match, realm) >= MOST_HUBS) {
      return refuse("you hold 3 Supply Hubs already");
    }
    plan = {.reinforce = false, .tile = tile, .victim = v};
  }
  const AirliftAirport a = airlift_airport_for(match, realm, tile);
  if (a.refusal) return refuse(*a.refusal);
  plan.airport = a.tile;
  if (const auto no = drop_readiness(match, realm, troops, plan.troops)) return refuse(*no);
  return {.plan = plan};
}

std::optional<std::string_view> apply_airlift(Match& match, u16 realm, u32 tile, f64 troops) {
  const AirliftCheck check = check_airlift(match, realm, tile, troops);
  if (check.refusal) return check.refusal;
  const AirliftPlan& p = check.plan;
  Realm& r = match.players[realm];
  const f64 taken = std::min(r.troops, std::max(p.troops, 0.0));
  r.troops -= taken;
  const u64 d = int_sqrt_up(sq_tile_distance(*match.map, p.airport, p.tile));
  const u32 flight = std::max<u32>(static_cast<u32>(d - d / 2), 1);
  const u32 now = match.tick;
  const AirliftFlight g{.troops = taken,
                        .from = p.airport,
                        .to = p.tile,
                        .launched = now,
                        .leave = now + TAKE_OFF_TICKS,
                        .arrive = now + TAKE_OFF_TICKS + flight,
                        .owner = realm,
                        .victim = p.victim,
                        .reinforce = p.reinforce};
  match.air->drop_records.push_back(g);
  match.air->airport_reloads[p.airport] = now + AIRPORT_RELOAD_TICKS;
  match.air->realm_drop_ready[realm] = now + REALM_WAIT_TICKS;
  match.events.push_back(events::AirliftLaunched{
      .owner = realm, .victim = p.victim, .from = p.airport, .to = p.tile, .troops = taken, .arrive = g.arrive});
  return std::nullopt;
}

void airlift_phase(Match& match) {
  if (match.air->drop_records.empty() && match.air->airheads.empty() && match.air->airport_reloads.empty() &&
      match.air->realm_drop_ready.empty()) {
    return;
  }
  const u32 now = match.tick;
  std::erase_if(match.air->airport_reloads, [now](const auto& e) { return e.second <= now; });
  std::erase_if(match.air->realm_drop_ready, [now](const auto& e) { return e.second <= now; });
  hub_upkeep(match);

  std::vector<Launcher> launchers;
  if (std::any_of(match.air->drop_records.begin(), match.air->drop_records.end(),
                  [now](const AirliftFlight& d) { return d.leave <= now && now < d.arrive; })) {
    for (const Unit& u : match.units) {
      if (sam_ready_to_fire(u)) launchers.push_back({u.tile, u.index});
    }
    std::sort(launchers.begin(), launchers.end(),
              [](const Launcher& a, const Launcher& b) { return std::pair(a.tile, a.slot) < std::pair(b.tile, b.slot); });
  }

  std::vector<AirliftFlight> flights = std::move(match.air->drop_records);
  match.air->drop_records.clear();
  std::vector<AirliftFlight> kept;
  for (AirliftFlight& g : flights) {
    if (out_of_match(match, g.owner)) continue;
    if (now >= g.arrive) {
      arrive(match, g);
      continue;
    }
    if (now >= g.leave && !launchers.empty()) cut_flight(match, launchers, g);
    kept.push_back(std::move(g));
  }
  // A landing may have ended a realm whose drop was kept before it: that drop
  // goes with its realm. Drops ordered while the phase ran come after the rest.
  std::erase_if(kept, [&match](const AirliftFlight& g) { return out_of_match(match, g.owner); });
  for (AirliftFlight& g : match.air->drop_records) kept.push_back(std::move(g));
  match.air->drop_records = std::move(kept);
}

std::pair<bool, u32> airport_reload(const Match& match, u32 tile) {
  const auto it = match.air->airport_reloads.find(tile);
  if (it == match.air->airport_reloads.end()) return {false, 0};
  return {match.tick < it->second, it->second};
}

std::pair<bool, u32> realm_drop_wait(const Match& match, u16 realm) {
  const auto it = match.air->realm_drop_ready.find(realm);
  if (it == match.air->realm_drop_ready.end()) return {false, 0};
  return {match.tick < it->second, it->second};
}

std::optional<u32> drop_tile_near(const Match& match, u16 realm, u32 tile) {
  const TileMap& map = *match.map;
  if (!on_map(map, tile)) return std::nullopt;
  if (match.tile_owner[tile] == realm && !live_unit_on(match, tile)) return tile;
  std::optional<u32> best;
  u64 best_d = 0;
  for_disc(map, tile, DROP_RADIUS, [&](u32 t, u64 d) {
    if (match.tile_owner[t] != realm || live_unit_on(match, t)) return;
    if (!best || d < best_d) {
      best = t;
      best_d = d;
    }
  });
  return best;
}

std::optional<u32> own_land_distance(const Match& match, u16 realm, u32 tile) {
  const TileMap& map = *match.map;
  if (!on_map(map, tile)) return std::nullopt;
  std::optional<u64> best;
  for_disc(map, tile, OWN_LAND_RADIUS, [&](u32 t, u64 d) {
    if (match.tile_owner[t] == realm && (!best || d < *best)) best = d;
  });
  if (!best) return std::nullopt;
  return static_cast<u32>(int_sqrt_up(*best));
}

std::vector<u32> flood_owner_region(Match& match, u32 start, u16 realm, u32 radius) {
  if (start >= match.map->tile_count()) return {};
  own_territory_within(match.encircle_scratch, match, start, realm, radius);
  return match.encircle_scratch.visited;
}

std::optional<AirliftReadiness> airlift_readiness(const Match& match, u16 realm) {
  const Settings& st = match.settings;
  if (match.bot_flag != 0 || st.no_bot_picks || (st.scenario && !st.scenario->picks)) return std::nullopt;
  if (std::any_of(match.air->drop_records.begin(), match.air->drop_records.end(),
                  [realm](const AirliftFlight& d) { return d.owner == realm; })) {
    return std::nullopt;
  }
  if (const auto it = match.air->realm_drop_ready.find(realm); it != match.air->realm_drop_ready.end() && match.tick < it->second) {
    return std::nullopt;
  }
  AirliftReadiness out{.troops = match.players[realm].troops * DROP_SHARE};
  if (out.troops < FEWEST_TROOPS) return std::nullopt;
  // An Airport counts only with an Airlift path in force on its tile, and such
  // a path stands on its chooser, a live building of the path's kind: with no
  // such path anywhere no Airport counts, and the units need not be walked.
  const bool any_airlift = std::any_of(match.picks.begin(), match.picks.end(), [&match](const auto& pair) {
    const PickEntry& e = pair.second;
    if (e.kind != PickKind::Airlift || match.tick < e.active_at) return false;
    const Unit* chooser = pick_chooser(match, e);
    return chooser != nullptr && chooser->alive && chooser->kind == pick_building(PickKind::Airlift);
  });
  if (!any_airlift) return std::nullopt;
  const TileMap& map = *match.map;
  for (const Unit& u : match.units) {
    if (!u.alive || u.kind != UnitKind::Airport || u.owner != realm) continue;
    if (const auto* s = u.data.get_if<UnitData::Structure>(); s != nullptr && s->pending != 0) continue;
    if (!pick_live_on(match, u.tile, PickKind::Airlift)) continue;
    if (const auto it = match.air->airport_reloads.find(u.tile); it != match.air->airport_reloads.end() && it->second > match.tick) {
      continue;
    }
    out.airports.emplace_back(static_cast<i32>(map.x_of(u.tile)), static_cast<i32>(map.y_of(u.tile)));
  }
  if (out.airports.empty()) return std::nullopt;
  return out;
}

std::optional<u32> airlift_drop_tile(const Match& match, u16 realm, u16 target, i64 aim_x, i64 aim_y, f64 troops,
                                     const std::vector<std::pair<i32, i32>>& airports) {
  const TileMap& map = *match.map;
  // 1. Away from the realm's border, or else towards the target's.
  i64 dx = 0, dy = 0;
  if (const RegionCentre own = border_region_centres(match, realm); own.found && (own.x != aim_x || own.y != aim_y)) {
    dx = aim_x - own.x;
    dy = aim_y - own.y;
  } else {
    const RegionCentre their = border_region_centres(match, target);
    if (!their.found || (their.x == aim_x && their.y == aim_y)) return std::nullopt;
    dx = their.x - aim_x;
    dy = their.y - aim_y;
  }
  const i64 w = std::max<i64>(static_cast<i64>(int_sqrt_up(static_cast<u64>(dx * dx + dy * dy))), 1);
  std::optional<u32> best;
  i64 best_score = 0;
  for (const auto& [c, d] : DROP_OFFSETS) {
    const i64 x = aim_x + floor_div(2 * (dx * c - dy * d) + w, 2 * w);
    const i64 y = aim_y + floor_div(2 * (dy * c + dx * d) + w, 2 * w);
    if (x < 0 || y < 0 || x >= i64{map.width} || y >= i64{map.height}) continue;
    const u32 tile = static_cast<u32>(y * i64{map.width} + x);
    if (match.tile_owner[tile] != target) continue;
    if (std::none_of(airports.begin(), airports.end(), [&](const std::pair<i32, i32>& a) {
          return (x - a.first) * (x - a.first) + (y - a.second) * (y - a.second) <= AIRPORT_REACH_SQ;
        })) {
      continue;
    }
    const AirliftCheck check = check_airlift(match, realm, tile, troops);
    if (check.refusal || check.plan.reinforce || check.plan.victim != target) continue;
    if (!sams_along_line(match, realm, check.plan.airport, tile).empty()) continue;
    const std::optional<u32> lands = drop_tile_near(match, target, tile);
    if (!lands || wanderburg_covers(match, target, *lands)) continue;
    const std::optional<u32> home = own_land_distance(match, realm, tile);
    if (!home) continue;
    const i64 score = std::abs(i64{*home} - PREFERRED_DISTANCE);
    if (!best || score < best_score || (score == best_score && tile < *best)) {
      best = tile;
      best_score = score;
    }
  }
  return best;
}

std::vector<u32> sams_along_line(const Match& match, u16 realm, u32 from, u32 to) {
  const TileMap& map = *match.map;
  const auto [ax, ay] = centre_of(map, from);
  const auto [bx, by] = centre_of(map, to);
  const f64 vx = bx - ax, vy = by - ay;
  const f64 vv = vx * vx + vy * vy;
  std::vector<u32> out;
  for (const Unit& u : match.units) {
    if (!u.alive || u.kind != UnitKind::SamLauncher || u.owner == realm) continue;
    // Only a finished launcher of level 1 or more.
    if (const auto* s = u.data.get_if<UnitData::Structure>(); s == nullptr || s->pending != 0 || s->level < 1) continue;
    if (u.owner != 0 && realm != 0 && (realms_allied(match, realm, u.owner) || same_team(match, realm, u.owner))) {
      continue;
    }
    const auto [sx, sy] = centre_of(map, u.tile);
    f64 px = ax, py = ay;
    if (vv > 0.0) {
      const f64 t = std::clamp(((sx - ax) * vx + (sy - ay) * vy) / vv, 0.0, 1.0);
      px = ax + t * vx;
      py = ay + t * vy;
    }
    const f64 reach = sam_reach(match, u);
    if (reach * reach >= sq(px, py, sx, sy)) out.push_back(u.tile);
  }
  std::sort(out.begin(), out.end());
  return out;
}

bool supply_hub_valid(const Match& match, const Airhead& hub) {
  if (hub.tile >= match.tile_owner.size() || match.tile_owner[hub.tile] != hub.owner) return false;
  const UnitSlot at = unit_slot_index(match, hub.post);
  if (!at.found || at.slot >= match.units.size()) return false;
  const Unit& post = match.units[at.slot];
  return post.alive && post.kind == UnitKind::DefensePost && post.owner == hub.owner;
}

u32 supply_hub_count(const Match& match, u16 realm) {
  return static_cast<u32>(std::count_if(match.air->airheads.begin(), match.air->airheads.end(), [&](const Airhead& h) {
    return h.owner == realm && supply_hub_valid(match, h);
  }));
}

const Airhead* supply_hub_of(const Match& match, u32 slot) {
  const std::vector<Airhead>& hubs = match.air->airheads;
  if (hubs.empty() || slot >= match.units.size()) return nullptr;
  const u32 id = unit_id_of(match, slot);
  const auto hub = std::find_if(hubs.begin(), hubs.end(), [id](const Airhead& a) { return a.post == id; });
  return hub == hubs.end() ? nullptr : &*hub;
}

bool remove_airhead(Match& match, u32 unit_id) {
  std::vector<Airhead>& hubs = match.air->airheads;
  const auto hub = std::find_if(hubs.begin(), hubs.end(), [unit_id](const Airhead& a) { return a.post == unit_id; });
  if (hub == hubs.end()) return false;
  hubs.erase(hub);
  return true;
}

}  // namespace wq::sim
