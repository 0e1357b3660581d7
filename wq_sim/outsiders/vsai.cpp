#include "wq_sim/outsiders/vsai.h"

#include <algorithm>
#include <limits>

#include "wq_sim/airlift.h"
#include "wq_sim/game/border.h"
#include "wq_sim/game/modes_record.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/map.h"
#include "wq_sim/navy/navy.h"
#include "wq_sim/seating.h"
#include "wq_sim/space/space.h"

namespace wq::sim {

namespace {

bool vsai_in_play(const Realm& r) { return r.seated && r.alive && !r.surrendered_at; }

bool is_human(const Realm& r) { return r.kind == RealmKind::Player; }

bool vsai_jammed(const Match& match, u16 realm) { return jammed_until(match, realm).first; }

// A human past its start grace may be a wave's target.
bool past_grace(const Match& match, const Realm& r) {
  const u32 grace = match.settings.early_grace_ticks;
  return grace == 0 || u64{match.tick} >= u64{r.entered_at} + grace;
}

bool joins_wave(const Match& match, u16 id) {
  const Realm& r = match.players[id];
  return r.kind == RealmKind::Nation && !r.outsider && vsai_in_play(r) && !vsai_jammed(match, id);
}

// Shore tiles of the realm's border, ascending, every k-th from the first with
// k = count / most rounded up: at most `most` of them.
std::vector<u32> shore_samples(const Match& match, u16 realm, usize most) {
  std::vector<u32> shore;
  for (u32 b : border_tiles(match, realm)) {
    if (is_shore(*match.map, b)) shore.push_back(b);
  }
  const usize step = std::max<usize>(1, (shore.size() + most - 1) / most);
  std::vector<u32> out;
  for (usize i = 0; i < shore.size(); i += step) out.push_back(shore[i]);
  return out;
}

// A shore tile with the water body of its water neighbour.
struct CoastTile {
  u32 tile = 0;
  u32 body = 0;
};

std::vector<CoastTile> coast_of(const Match& match, u16 realm, usize most) {
  std::vector<CoastTile> out;
  for (u32 s : shore_samples(match, realm, most)) {
    if (const std::optional<u32> w = water_neighbour(*match.map, s)) out.push_back(CoastTile{s, water_body(match, *w)});
  }
  return out;
}

// The human of the list whose border centre lies nearest to the nation's border.
std::optional<u16> nearest_human(const Match& match, u16 nation, const std::vector<OpenHuman>& humans) {
  const TileMap& map = *match.map;
  const std::span<const u32> border = border_tiles(match, nation);
  std::optional<std::pair<u64, u16>> best;
  for (const OpenHuman& h : humans) {
    u64 d = std::numeric_limits<u64>::max();
    for (u32 t : border) {
      const i64 dx = i64{map.x_of(t)} - h.x, dy = i64{map.y_of(t)} - h.y;
      d = std::min<u64>(d, static_cast<u64>(dx * dx + dy * dy));
    }
    const std::pair<u64, u16> key{d, h.realm};
    if (!best || key < *best) best = key;
  }
  if (!best) return std::nullopt;
  return best->second;
}

std::vector<WaveEntry> plan_wave(Match& match) {
  const std::vector<OpenHuman> humans = open_humans(match);
  std::vector<WaveEntry> plan;
  for (u16 id = 1; id < match.players.size(); ++id) {
    if (!joins_wave(match, id)) continue;
    if (!(match.players[id].troops > WAVE_READINESS * realm_troop_cap(match, id))) continue;
    const std::vector<LandNeighbour> near = human_neighbours_by_troops(match, id);
    if (!near.empty()) {
      plan.push_back(WaveEntry{.through = 0, .via = 0, .nation = id, .target = near.front().owner});
      continue;
    }
    if (const auto landing = find_sea_landing(match, id, std::nullopt)) {
      plan.push_back(WaveEntry{.through = 0, .via = 0, .nation = id, .target = landing->first});
      continue;
    }
    const auto lead = mode_plan_lead(match, id, humans);
    if (!lead) continue;
    const std::optional<u16> target = nearest_human(match, id, humans);
    if (target) plan.push_back(WaveEntry{.through = 1, .via = lead->first, .nation = id, .target = *target});
  }
  return plan;
}

// The attack or boat of one nation's part in a launched wave.
std::optional<Action> wave_order(Match& match, const WaveEntry& entry) {
  const u16 nation = entry.nation, target = entry.target, via = entry.via;
  const std::vector<LandNeighbour> near = human_neighbours_by_troops(match, nation);
  for (const LandNeighbour& e : near) {
    if (e.owner == target) return Action(Action::Attack{e.contact});
  }
  if (!near.empty()) return Action(Action::Attack{near.front().contact});
  if (entry.through == 1) {
    const bool passable = via == 0 || !(via == nation || realms_are_friends(match, nation, via));
    if (passable) {
      for (const LandNeighbour& e : coast_contacts(match, nation)) {
        if (e.owner == via) return Action(Action::Attack{e.contact});
      }
    }
    if (const auto lead = mode_plan_lead(match, nation, open_humans(match))) return Action(Action::Attack{lead->second});
    return std::nullopt;
  }
  auto landing = find_sea_landing(match, nation, target);
  if (!landing) landing = find_sea_landing(match, nation, std::nullopt);
  if (landing) return Action(Action::Boat{landing->second});
  return std::nullopt;
}

// On the Impossible difficulty, a nation's drop behind the wave's target: aimed
// at the target's border tile nearest the centre of the nation's own border,
// when the nation's airlift is ready and the target is a human still playing.
std::optional<Action> airlift_plan(const Match& match, u16 nation, u16 target) {
  if (match.settings.difficulty != Difficulty::Impossible || target == 0 || target >= match.players.size()) {
    return std::nullopt;
  }
  const Realm& t = match.players[target];
  if (!is_human(t) || !t.seated || !t.alive) return std::nullopt;
  const std::optional<AirliftReadiness> ready = airlift_readiness(match, nation);
  if (!ready) return std::nullopt;
  const RegionCentre own = border_region_centres(match, nation);
  if (!own.found) return std::nullopt;
  const TileMap& map = *match.map;
  std::optional<u32> aim;
  i64 best = 0;
  for (u32 b : border_tiles(match, target)) {
    const i64 dx = i64{map.x_of(b)} - own.x, dy = i64{map.y_of(b)} - own.y;
    if (!aim || dx * dx + dy * dy < best) {
      aim = b;
      best = dx * dx + dy * dy;
    }
  }
  if (!aim) return std::nullopt;
  const std::optional<u32> drop =
      airlift_drop_tile(match, nation, target, map.x_of(*aim), map.y_of(*aim), ready->troops, ready->airports);
  if (!drop) return std::nullopt;
  return Action(Action::Airlift{.tile = *drop, .troops = ready->troops});
}

void launch_wave(Match& match, std::vector<Intent>& orders) {
  VsAiState& waves = match.modes->vs_ai_state;
  const u32 launch_at = waves.plan->launch_at;
  const std::vector<WaveEntry> plan = std::move(waves.plan->entries);
  waves.plan.reset();
  for (const WaveEntry& entry : plan) {
    const u16 nation = entry.nation;
    if (nation >= match.players.size() || !vsai_in_play(match.players[nation]) || vsai_jammed(match, nation)) continue;
    const f64 share = wave_surplus_share(match, nation);
    if (!(share > 0.0)) continue;
    const f64 kept = match.players[nation].attack_ratio;
    std::optional<Action> order = wave_order(match, entry);
    if (!order) continue;
    orders.push_back(Intent{nation, Action(Action::SetAttackRatio{share})});
    orders.push_back(Intent{nation, std::move(*order)});
    orders.push_back(Intent{nation, Action(Action::SetAttackRatio{kept})});
    if (std::optional<Action> drop = airlift_plan(match, nation, entry.target)) orders.push_back(Intent{nation, std::move(*drop)});
  }
  waves.waves_sent += 1;
  waves.next_wave = launch_at + wave_interval(match);
}

}  // namespace

std::vector<LandNeighbour> coast_contacts(const Match& match, u16 nation) { return land_neighbours(match, nation); }

std::optional<std::pair<u16, u32>> find_sea_landing(Match& match, u16 nation, std::optional<u16> target) {
  refresh_map_after_terrain_change(match);
  const TileMap& map = *match.map;
  const std::vector<CoastTile> own = coast_of(match, nation, 48);
  std::optional<std::tuple<f64, u16, u32>> best;
  for (u16 g = 1; g < match.players.size(); ++g) {
    const Realm& r = match.players[g];
    if (!is_human(r) || !vsai_in_play(r) || !past_grace(match, r) || (target && g != *target)) continue;
    for (const CoastTile& t : coast_of(match, g, 256)) {
      for (const CoastTile& s : own) {
        if (s.body == 0 || s.body != t.body) continue;
        const f64 d = tile_distance(map, s.tile, t.tile);
        if (d <= 150.0 && (!best || d < std::get<0>(*best))) best = std::tuple{d, g, t.tile};
      }
    }
  }
  if (!best || !landing_route(match, nation, std::get<2>(*best))) return std::nullopt;
  return std::pair{std::get<1>(*best), std::get<2>(*best)};
}

std::optional<u32> nation_sea_push(Match& match, u16 nation, u16 target) {
  refresh_map_after_terrain_change(match);
  const TileMap& map = *match.map;
  const std::vector<CoastTile> own = coast_of(match, nation, 48);
  if (own.empty() || target >= match.players.size()) return std::nullopt;
  for (const CoastTile& t : coast_of(match, target, 64)) {
    for (const CoastTile& s : own) {
      if (s.body == 0 || s.body != t.body) continue;
      const f64 d = tile_distance(map, s.tile, t.tile);
      if (d > 300.0) continue;
      if (landing_route(match, nation, t.tile)) return t.tile;
      break;  // a failed claim moves on to the next sample of the target's coast
    }
  }
  return std::nullopt;
}

u32 wave_interval(const Match& match) {
  switch (match.settings.difficulty) {
    case Difficulty::Easy: return 1200;
    case Difficulty::Medium: return 900;
    case Difficulty::Hard: return 600;
    case Difficulty::Impossible: return 450;
  }
  return 900;
}

void reset_vs_ai_waves(Match& match) {
  VsAiState& waves = match.modes->vs_ai_state;
  waves.plan.reset();
  waves.waves_sent = 0;
  waves.next_wave = match.tick + wave_interval(match);
}

void vs_ai_wave_step(Match& match, std::vector<Intent>& orders) {
  VsAiState& waves = match.modes->vs_ai_state;
  if (waves.next_wave == 0) return;
  if (waves.plan) {
    if (match.tick >= waves.plan->launch_at) launch_wave(match, orders);
    return;
  }
  if (u64{match.tick} + WAVE_LEAD_TICKS < waves.next_wave) return;
  std::vector<WaveEntry> plan = plan_wave(match);
  if (plan.empty()) {
    waves.next_wave += wave_interval(match);
    return;
  }
  match.events.push_back(
      events::WaveComing{.at = waves.next_wave, .from = wave_realms_in_order(plan), .to = wave_realms_sorted(plan)});
  waves.plan = Wave{.launch_at = waves.next_wave, .entries = std::move(plan)};
  if (match.tick >= waves.plan->launch_at) launch_wave(match, orders);
}

std::vector<LandNeighbour> human_neighbours_by_troops(const Match& match, u16 nation) {
  std::vector<LandNeighbour> out;
  for (const LandNeighbour& e : land_neighbours(match, nation)) {
    if (e.owner == 0 || e.owner >= match.players.size()) continue;
    const Realm& r = match.players[e.owner];
    if (is_human(r) && vsai_in_play(r) && past_grace(match, r)) out.push_back(e);
  }
  std::stable_sort(out.begin(), out.end(), [&match](const LandNeighbour& a, const LandNeighbour& b) {
    return value_then_id_before(IdValue{a.owner, match.players[a.owner].troops}, IdValue{b.owner, match.players[b.owner].troops});
  });
  return out;
}

f64 wave_surplus_share(const Match& match, u16 nation) {
  const f64 troops = match.players[nation].troops;
  const f64 line = WAVE_READINESS * realm_troop_cap(match, nation);
  if (troops <= line || troops < 1.0) return 0.0;
  return (troops - line) / troops;
}

bool opposite_vs_ai_sides(const Match& match, u16 a, u16 b) {
  if (!match.settings.vs_ai || a >= match.players.size() || b >= match.players.size()) return false;
  const Realm& ra = match.players[a];
  const Realm& rb = match.players[b];
  return ra.in_team && rb.in_team && ra.team != rb.team;
}

std::vector<OpenHuman> open_humans(const Match& match) {
  std::vector<OpenHuman> out;
  for (u16 id = 1; id < match.players.size(); ++id) {
    const Realm& r = match.players[id];
    if (!is_human(r) || !vsai_in_play(r) || r.tiles == 0) continue;
    const RegionCentre c = border_region_centres(match, id);
    if (c.found) out.push_back(OpenHuman{c.x, id, c.y});
  }
  return out;
}

std::vector<FrontWeight> human_front_weights(const Match& match, u16 nation, const std::vector<LandNeighbour>& neighbours,
                                             const std::vector<OpenHuman>& humans) {
  std::vector<FrontWeight> out;
  const TileMap& map = *match.map;
  const std::span<const u32> border = border_tiles(match, nation);
  if (border.empty() || humans.empty()) return out;
  const auto sq = [&map](u32 t, const OpenHuman& h) {
    const i64 dx = i64{map.x_of(t)} - h.x, dy = i64{map.y_of(t)} - h.y;
    return static_cast<u64>(dx * dx + dy * dy);
  };
  for (const LandNeighbour& n : neighbours) {
    const u16 h = n.owner;
    if (h == 0 || h == nation || realms_are_friends(match, nation, h)) continue;
    std::optional<FrontWeight> best;
    for (const OpenHuman& human : humans) {
      u64 own = std::numeric_limits<u64>::max();
      std::optional<std::pair<u64, u32>> theirs;
      for (u32 b : border) {
        own = std::min(own, sq(b, human));
        const NeighbourList list = neighbour_list(map, b);
        for (u32 t : neighbour_slice(list)) {
          if (match.tile_owner[t] != h) continue;
          const std::pair<u64, u32> key{sq(t, human), t};
          if (!theirs || key < *theirs) theirs = key;
        }
      }
      if (!theirs || theirs->first >= own) continue;
      const f64 weight = static_cast<f64>(own - theirs->first) / static_cast<f64>(own);
      if (!best || weight > best->weight) best = FrontWeight{theirs->second, h, weight};
    }
    if (best) out.push_back(*best);
  }
  return out;
}

std::optional<std::pair<u16, u32>> mode_plan_lead(const Match& match, u16 nation, const std::vector<OpenHuman>& humans) {
  if (humans.empty() || match.settings.difficulty == Difficulty::Easy) return std::nullopt;
  const std::vector<FrontWeight> weights = human_front_weights(match, nation, land_neighbours(match, nation), humans);
  const FrontWeight* best = nullptr;
  for (const FrontWeight& w : weights) {
    if (best == nullptr || w.weight > best->weight) best = &w;
  }
  if (best == nullptr) return std::nullopt;
  return std::pair(best->realm, best->tile);
}

std::vector<u16> wave_realms_in_order(const std::vector<WaveEntry>& plan) {
  std::vector<u16> out;
  for (const WaveEntry& e : plan) out.push_back(e.nation);
  return out;
}

std::vector<u16> wave_realms_sorted(const std::vector<WaveEntry>& plan) {
  std::vector<u16> out;
  for (const WaveEntry& e : plan) out.push_back(e.target);
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

}  // namespace wq::sim
