#include "wq_sim/fortress/stronghold.h"

#include <algorithm>

#include "wq_base/numeric.h"
#include "wq_sim/bots/orderings.h"
#include "wq_sim/cultures/culture_figures.h"
#include "wq_sim/endgame.h"
#include "wq_sim/game/builds.h"
#include "wq_sim/game/checks.h"
#include "wq_sim/game/construct.h"
#include "wq_sim/game/economy.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/leaders_record.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/tiles.h"
#include "wq_sim/leader.h"
#include "wq_sim/map.h"

namespace wq::sim {

namespace {

// The figures of a keep: its ring, how long a siege takes it and its warnings.
struct KeepFigures {
  RingFigures ring;
  u32 siege_needed = 0;
  std::vector<u32> warnings;
};

KeepFigures keep_figures(KeepKind keep) {
  if (keep == KeepKind::Pass) {
    return {.ring = {.radius = 12.0, .min_tiles = 100.0}, .siege_needed = 200, .warnings = {}};
  }
  return {.ring = {.radius = 40.0, .min_tiles = GOTTHARD_RING_MIN_TILES},
          .siege_needed = GOTTHARD_SIEGE_TICKS,
          .warnings = {300, 100}};
}

// Why a keep fell, as `KeepFallCause` codes it.
constexpr u8 OVERRUN = 4;
constexpr u8 SIEGE = 5;
constexpr u8 AIR_STRIKE = 6;

constexpr u32 SIEGE_GAIN = 10;
constexpr u32 SIEGE_LOSS = 5;

const UnitData::Stronghold* keep_of(const Unit& u) {
  return u.alive && u.kind == UnitKind::Stronghold ? u.data.get_if<UnitData::Stronghold>() : nullptr;
}
UnitData::Stronghold* keep_of(Unit& u) {
  return u.alive && u.kind == UnitKind::Stronghold ? u.data.get_if<UnitData::Stronghold>() : nullptr;
}

// Visits the tiles within the radius of the centre, row by row.
template <class Visit>
void visit_disk(const TileMap& map, u32 centre, i32 radius, Visit&& visit) {
  const i64 cx = map.x_of(centre), cy = map.y_of(centre), r = radius;
  const i64 y0 = std::max<i64>(cy - r, 0), y1 = std::min<i64>(cy + r, i64{map.height} - 1);
  const i64 x0 = std::max<i64>(cx - r, 0), x1 = std::min<i64>(cx + r, i64{map.width} - 1);
  for (i64 y = y0; y <= y1; ++y) {
    for (i64 x = x0; x <= x1; ++x) {
      if ((x - cx) * (x - cx) + (y - cy) * (y - cy) > r * r) continue;
      visit(static_cast<u32>(y * i64{map.width} + x));
    }
  }
}

// The besieger with the most troops above 0, the first such in realm order; 0 for none.
u16 top_besieger(const StrongholdView& view) {
  u16 top = 0;
  f64 best = 0.0;
  for (const auto& [realm, troops] : view.besiegers) {
    if (troops > best) {
      best = troops;
      top = realm;
    }
  }
  return top;
}

void bunker_step(Match& m, u32 slot) {
  const Unit& u = m.units[slot];
  const DiskTally tally = tally_tiles_in_disk(m, u.tile, BUNKER_HOLD_RADIUS, u.owner);
  if (tally.found_own) return;
  u16 by = 0;
  u32 best = 0;
  for (usize realm = 1; realm < tally.counts.size(); ++realm) {
    if (tally.counts[realm] > best) {
      best = tally.counts[realm];
      by = static_cast<u16>(realm);
    }
  }
  remove_stronghold(m, slot, by, OVERRUN);
}

// The Gotthard's guns: the machine gun at every attack in range on every tenth
// tick, the artillery at the strongest once `next_shell` has come.
void gotthard_guns(Match& m, u32 slot) {
  const u32 tick = m.tick;
  Unit& u = m.units[slot];
  auto* keep = keep_of(u);
  const bool volley = tick % 10 == 0;
  if (!volley && tick < keep->next_shell) return;
  const TileMap& map = *m.map;
  struct Target {
    usize attack;
    u32 at;
  };
  std::vector<Target> targets;
  for (usize i = 0; i < m.attacks.size(); ++i) {
    const AttackState& q = m.attacks[i];
    if (q.finished || q.target != u.owner || q.attacker == u.owner || !(q.troops >= 1.0)) continue;
    std::optional<u32> nearest;
    f64 best = 0.0;
    for (u32 f : q.front) {  // ascending, so ties keep the lowest tile
      const f64 d = tile_distance(map, f, u.tile);
      if (!nearest || d < best) {
        nearest = f;
        best = d;
      }
    }
    if (nearest && best <= GOTTHARD_GUN_REACH) targets.push_back({i, *nearest});
  }
  if (targets.empty()) return;
  const auto fire = [&](const Target& t, GunKind gun, f64 share) {
    AttackState& q = m.attacks[t.attack];
    const f64 killed = share * q.troops;
    q.troops -= killed;
    m.events.push_back(events::StrongholdFired{.owner = u.owner,
                                               .from = u.tile,
                                               .gun = gun,
                                               .attacker = q.attacker,
                                               .attack = q.id,
                                               .at = t.at,
                                               .killed = killed});
  };
  if (volley) {
    for (const Target& t : targets) fire(t, GunKind::MachineGun, GOTTHARD_MACHINE_GUN_SHARE);
  }
  if (tick >= keep->next_shell) {
    const Target* strongest = &targets.front();
    for (const Target& t : targets) {
      if (total_cmp(m.attacks[t.attack].troops, m.attacks[strongest->attack].troops) > 0) strongest = &t;
    }
    fire(*strongest, GunKind::Artillery, GOTTHARD_SHELL_SHARE);
    keep->next_shell = tick + GOTTHARD_SHELL_TICKS;
  }
}

void gotthard_step(Match& m, u32 slot) {
  if (const std::optional<SiegeStep> step = stronghold_siege_step(m, slot)) {
    const u16 by = top_besieger(step->view);
    const u32 siege = step->new_siege;
    const u32 needed = step->view.siege_needed;
    if (siege >= needed) {
      remove_stronghold(m, slot, by, SIEGE);
      return;
    }
    Unit& u = m.units[slot];
    auto* keep = keep_of(u);
    if (siege == 0) {
      keep->told = 0;
    } else {
      const std::array<u32, 3> marks{needed, step->view.warnings[0], step->view.warnings[1]};
      const u32 left = needed - siege;
      std::optional<u8> warn;
      for (u8 i = keep->told; i < marks.size(); ++i) {
        if (marks[i] >= left) warn = i;
      }
      if (warn) {
        keep->told = static_cast<u8>(*warn + 1);
        m.events.push_back(events::GotthardBesieged{.owner = u.owner, .tile = u.tile, .by = by, .left = marks[*warn]});
      }
    }
  }
  gotthard_guns(m, slot);
}

}  // namespace

u32 count_own_tiles_in_disk(const Match& match, u32 centre, i32 radius, u16 realm) {
  u32 n = 0;
  visit_disk(*match.map, centre, radius, [&](u32 t) { n += match.tile_owner[t] == realm ? 1 : 0; });
  return n;
}

DiskTally tally_tiles_in_disk(const Match& match, u32 centre, i32 radius, u16 realm) {
  DiskTally tally;
  tally.counts.assign(match.players.size(), 0);
  visit_disk(*match.map, centre, radius, [&](u32 t) {
    const u16 owner = match.tile_owner[t];
    if (owner == 0) return;
    if (owner == realm) {
      if (t != centre) tally.found_own = true;
      return;
    }
    if (owner < tally.counts.size()) tally.counts[owner] += 1;
  });
  return tally;
}

void raise_stronghold(Match& match, u16 realm, KeepKind keep, u32 tile) {
  if (tile >= match.tile_owner.size() || match.tile_owner[tile] != realm || match.tile_unit[tile] != 0) return;
  const u32 slot = create_unit(match, UnitKind::Stronghold, realm, tile, UnitData::Stronghold{.keep = keep});
  match.events.push_back(events::StrongholdRaised{.owner = realm, .keep = keep, .tile = tile, .unit = slot});
}

u32 raise_pass(Match& match, u16 realm, u32 tile) {
  return create_unit(match, UnitKind::Stronghold, realm, tile, UnitData::Stronghold{.keep = KeepKind::Pass});
}

f64 stronghold_defenders(const Match& match, const RingFigures& ring, u16 realm, u32 tile) {
  const u32 n = count_own_tiles_in_disk(match, tile, sat_cast<i32>(ring.radius), realm);
  const Realm& r = match.players[realm];
  const f64 t = r.troops;
  const f64 share = std::max(ring.min_tiles, static_cast<f64>(n)) * std::max(t, 0.0) /
                    static_cast<f64>(std::max(r.tiles, u32{1}));
  return std::max(1.0, std::min(t, share));
}

std::optional<StrongholdView> stronghold_view(const Match& match, u32 slot) {
  if (slot >= match.units.size()) return std::nullopt;
  const Unit& u = match.units[slot];
  const auto* keep = keep_of(u);
  if (keep == nullptr || keep->keep == KeepKind::Bunker) return std::nullopt;
  const KeepFigures f = keep_figures(keep->keep);
  StrongholdView view;
  view.warnings = f.warnings;
  view.odds = KEEP_SIEGE_ODDS;
  view.radius = f.ring.radius;
  view.min_tiles = f.ring.min_tiles;
  view.siege_needed = f.siege_needed;
  view.siege_gain = SIEGE_GAIN;
  view.siege_loss = SIEGE_LOSS;
  view.siege = keep->siege;
  const TileMap& map = *match.map;
  for (const AttackState& q : match.attacks) {
    if (q.finished || q.target != u.owner || q.attacker == u.owner || q.front.empty()) continue;
    usize near = 0;
    for (u32 t : q.front) near += tile_distance(map, t, u.tile) <= f.ring.radius ? 1 : 0;
    if (near == 0) continue;
    const f64 troops = static_cast<f64>(near) * std::max(q.troops, 0.0) / static_cast<f64>(q.front.size());
    const auto entry = std::find_if(view.besiegers.begin(), view.besiegers.end(),
                                    [&q](const auto& b) { return b.first == q.attacker; });
    if (entry == view.besiegers.end()) {
      view.besiegers.emplace_back(q.attacker, troops);
    } else {
      entry->second += troops;
    }
  }
  // Summed in realm order from −0, so a keep without besiegers reads −0; the
  // siege step asks for more than 0.
  view.besieging_troops = sum_by_realm(view.besiegers);
  view.defenders = stronghold_defenders(match, f.ring, u.owner, u.tile);
  return view;
}

std::optional<StrongholdView> stronghold_view_at(const Match& match, u32 slot) {
  if (slot >= match.units.size()) return std::nullopt;
  const auto* keep = keep_of(match.units[slot]);
  if (keep == nullptr || keep->keep != KeepKind::Gotthard) return std::nullopt;
  return stronghold_view(match, slot);
}

std::optional<SiegeStep> stronghold_siege_step(Match& match, u32 slot) {
  if (match.tick % 10 != 0) return std::nullopt;
  std::optional<StrongholdView> view = stronghold_view(match, slot);
  if (!view) return std::nullopt;
  auto* keep = keep_of(match.units[slot]);
  SiegeStep step{.view = std::move(*view), .old_siege = keep->siege, .new_siege = 0};
  const StrongholdView& v = step.view;
  const bool besieged = v.besieging_troops > 0.0 && v.besieging_troops / v.defenders >= KEEP_SIEGE_ODDS;
  if (besieged) {
    keep->siege = std::min(v.siege_needed, keep->siege + SIEGE_GAIN);
  } else {
    keep->siege = keep->siege < SIEGE_LOSS ? 0 : keep->siege - SIEGE_LOSS;
  }
  step.new_siege = keep->siege;
  step.view.siege = keep->siege;
  return step;
}

std::optional<u32> stronghold_of(const Match& match, u16 realm) {
  for (usize i = 0; i < match.units.size(); ++i) {
    const Unit& u = match.units[i];
    const auto* keep = keep_of(u);
    if (keep != nullptr && u.owner == realm && keep->keep != KeepKind::Pass) return static_cast<u32>(i);
  }
  return std::nullopt;
}

bool stronghold_at_tile_is_active(const Match& match, u32 tile) {
  const u32 link = tile < match.tile_unit.size() ? match.tile_unit[tile] : 0;
  if (link == 0) return false;
  const Unit& u = match.units[link - 1];
  return u.alive && u.kind == UnitKind::Stronghold;
}

void remove_stronghold(Match& match, u32 slot, u16 by, u8 why) {
  Unit& u = match.units[slot];
  const auto* keep = keep_of(u);
  if (keep == nullptr || keep->keep == KeepKind::Pass) return;
  u.alive = false;
  if (u.tile < match.tile_unit.size() && match.tile_unit[u.tile] == slot + 1) match.tile_unit[u.tile] = 0;
  const u16 owner = u.owner;
  const u32 tile = u.tile;
  const KeepKind kind = keep->keep;
  match.events.push_back(
      events::StrongholdFell{.owner = owner, .keep = kind, .tile = tile, .by = by, .why = FellWhy::from_code(why)});
  // A Leader sheltering in a fallen Bunker flees through its tunnel or dies.
  if (kind == KeepKind::Bunker) bunker_fell(match, owner, tile, FellWhy::from_code(why), by);
}

bool hit_stronghold(Match& match, u32 slot, u16 by, const KeepBlow& blow) {
  Unit& u = match.units[slot];
  auto* keep = keep_of(u);
  if (keep == nullptr || keep->keep == KeepKind::Pass) return false;
  u32 hits = KEEP_AIR_STRIKE_HITS;
  u8 why = AIR_STRIKE;
  if (const auto* bomb = std::get_if<KeepBlow::Bomb>(&blow.value)) {
    hits = bomb->kind == NukeKind::Atom ? KEEP_ATOM_HITS : bomb->kind == NukeKind::Mirv ? 0 : KEEP_BIG_BOMB_HITS;
    why = static_cast<u8>(bomb->kind);
  }
  if (hits == 0) return false;
  keep->hits += hits;
  if (keep->hits >= KEEP_FALL_HITS) {
    remove_stronghold(match, slot, by, why);
    return true;
  }
  match.events.push_back(events::StrongholdHit{
      .owner = u.owner, .keep = keep->keep, .tile = u.tile, .by = by, .blow = blow, .left = KEEP_FALL_HITS - keep->hits});
  return false;
}

void raise_camp(Match& match, u16 realm, u32 tile) {
  if (!match.settings.cultures || realm >= match.players.size() || match.players[realm].culture != Culture::Greece) {
    return;
  }
  if (tile >= match.tile_owner.size() || match.tile_owner[tile] != realm || match.tile_unit[tile] != 0) return;
  if (structure_disabled(match, UnitKind::DefensePost)) return;
  const u32 slot = create_unit(match, UnitKind::DefensePost, realm, tile,
                               UnitData::Structure{.level = 1, .cooldown_until = 0, .ready_at = match.tick});
  const u32 id = unit_id_of(match, slot);
  match.beachhead_camps.push_back(
      CampTrial{.unit = id, .tile = tile, .ends = match.tick + CAMP_TRIAL_TICKS, .realm = realm});
  match.events.push_back(events::CampRaised{.owner = realm, .tile = tile, .unit = slot});
}

std::optional<CampTrial> trial_camp_of(const Match& match, u32 slot) {
  if (slot >= match.units.size()) return std::nullopt;
  const u32 id = unit_id_of(match, slot);
  for (const CampTrial& c : match.beachhead_camps) {
    if (c.unit == id) return c;
  }
  return std::nullopt;
}

void stronghold_step(Match& match) {
  std::vector<u32> keeps;
  for (usize i = 0; i < match.units.size(); ++i) {
    if (keep_of(match.units[i]) != nullptr) keeps.push_back(static_cast<u32>(i));
  }
  for (u32 slot : keeps) {
    const auto* keep = keep_of(match.units[slot]);
    if (keep == nullptr) continue;
    switch (keep->keep) {
      case KeepKind::Pass:
        break;
      case KeepKind::Bunker:
        bunker_step(match, slot);
        break;
      case KeepKind::Gotthard:
        gotthard_step(match, slot);
        break;
    }
  }
}

void camp_trials_step(Match& match) {
  const u32 tick = match.tick;
  if (std::none_of(match.beachhead_camps.begin(), match.beachhead_camps.end(),
                   [tick](const CampTrial& c) { return c.ends <= tick; })) {
    return;
  }
  std::vector<CampTrial> due;
  std::vector<CampTrial> running;
  for (const CampTrial& c : match.beachhead_camps) (c.ends <= tick ? due : running).push_back(c);
  match.beachhead_camps = std::move(running);
  for (const CampTrial& c : due) {
    const UnitSlot at = unit_slot_index(match, c.unit);
    if (!at.found || at.slot >= match.units.size()) continue;
    Unit& u = match.units[at.slot];
    if (!u.alive || u.kind != UnitKind::DefensePost) continue;
    const bool kept = match.tile_owner[c.tile] == c.realm && u.owner == c.realm;
    if (!kept) {
      u.alive = false;
      if (u.tile < match.tile_unit.size() && match.tile_unit[u.tile] == at.slot + 1) match.tile_unit[u.tile] = 0;
    }
    match.events.push_back(events::CampEnded{.owner = c.realm, .tile = c.tile, .kept = kept});
  }
}

// ---------------------------------------------------------------- the flag Pass

namespace {

constexpr f64 WARDENS_TROOPS = 400'000.0;

bool surrendered(const Realm& r) { return r.surrendered_at.has_value(); }

bool is_contender_record(const Realm& r) { return r.kind != RealmKind::Tribe && !r.outsider; }

// The live Pass on the flag tile.
std::optional<u32> flag_pass_slot(const Match& m) {
  if (!m.flag) return std::nullopt;
  const u32 link = m.tile_unit[m.flag->tile];
  if (link == 0) return std::nullopt;
  const auto* keep = keep_of(m.units[link - 1]);
  if (keep == nullptr || keep->keep != KeepKind::Pass) return std::nullopt;
  return link - 1;
}

bool stronghold_open_land(const Match& m, u32 tile) {
  const TileMap& map = *m.map;
  if (!map.is_land(tile) || m.tile_owner[tile] != 0 || tile_closed(m, tile) || in_closed_circle(m, tile)) return false;
  return true;
}

}  // namespace

WardensPlaced place_flag_wardens(Match& match, u32 tile) {
  const TileMap& map = *match.map;
  if (tile >= map.width * map.height || match.flag || !stronghold_open_land(match, tile) || match.tile_unit[tile] != 0) return {};
  // 1. The guard realm.
  const u16 id = static_cast<u16>(match.players.size());
  u16 serial = 0;
  for (const Realm& r : match.players) serial = std::max<u16>(serial, static_cast<u16>(r.slot + 1));
  Realm w = new_realm(id, "Wardens", RealmKind::Tribe, serial);
  w.alive = true;
  w.start = tile;
  w.entered_at = match.tick;
  w.troops = WARDENS_TROOPS;
  match.players.push_back(std::move(w));
  match.realm_rules.push_back(RealmRules{});
  if (match.culture_requests.size() + 1 == match.players.size()) match.culture_requests.push_back(255);  // none
  match.flag = FlagState{.held = {}, .tile = tile, .wardens = id};
  // 2. Its land: the free land within 6 tiles of the flag, in walk order.
  const std::vector<u32> claimed = free_region_near(match, tile);
  for (u32 t : claimed) tile_owner_change(match, t, id);
  // 3. The Pass.
  const u32 pass = raise_pass(match, id, tile);
  return {.placed = true, .pass = pass, .wardens = id};
}

bool is_wardens(const Match& match, u16 realm) { return realm != 0 && match.flag && match.flag->wardens == realm; }

bool holds_flag(const Match& match, u16 realm) {
  return realm != 0 && match.flag && match.tile_owner[match.flag->tile] == realm;
}

u32 flag_held_ticks(const Match& match, u16 realm) {
  if (!match.flag) return 0;
  const auto at = match.flag->held.find(realm);
  return at == match.flag->held.end() ? 0 : at->second;
}

usize contender_count(const Match& match) {
  return static_cast<usize>(std::count_if(match.players.begin(), match.players.end(), is_contender_record));
}

u32 flag_hold_target(const Match& match) { return contender_count(match) < 5 ? 3000 : 3600; }

std::vector<u16> eligible_realms(const Match& match) {
  std::vector<u16> out;
  const bool mode_on = match.settings.mode != Mode::Classic;
  for (usize id = 1; id < match.players.size(); ++id) {
    const Realm& r = match.players[id];
    if (!r.seated || !r.alive || surrendered(r) || r.outsider || is_wardens(match, static_cast<u16>(id))) continue;
    if (mode_on && r.kind == RealmKind::Tribe) continue;
    out.push_back(static_cast<u16>(id));
  }
  return out;
}

std::vector<u16> ranked_realms(const Match& match) {
  std::vector<u16> out = eligible_realms(match);
  std::stable_sort(out.begin(), out.end(), [&](u16 a, u16 b) { return realm_land_order(match, a, b); });
  return out;
}

std::vector<std::pair<u16, u32>> flag_held_sorted(const Match& match) {
  std::vector<std::pair<u16, u32>> out;
  if (!match.flag) return out;
  for (const auto& [realm, ticks] : match.flag->held) {
    WQ_ASSERT(realm < match.players.size(), "a flag holder names no realm");
    const Realm& r = match.players[realm];
    if (ticks == 0 || !r.seated || !r.alive || surrendered(r) || !is_contender(match, realm)) continue;
    out.emplace_back(realm, ticks);
  }
  order_by_value_then_realm(out);
  return out;
}

std::optional<u16> flag_leader(const Match& match) {
  const auto held = flag_held_sorted(match);
  if (!held.empty()) return held.front().first;
  const std::vector<u16> ranked = ranked_realms(match);
  if (ranked.empty()) return std::nullopt;
  return ranked.front();
}

std::optional<StrongholdView> flag_stronghold_view(const Match& match) {
  const std::optional<u32> slot = flag_pass_slot(match);
  if (!slot) return std::nullopt;
  return stronghold_view(match, *slot);
}

bool flag_pass_besieged(const Match& match) {
  const std::optional<u32> slot = flag_pass_slot(match);
  return slot && match.units[*slot].data.get_if<UnitData::Stronghold>()->siege != 0;
}

u8 flag_hold_level(const Match& match) {
  f64 f = 0.0;
  if (match.flag) {
    const u16 owner = match.tile_owner[match.flag->tile];
    if (owner != 0) f = std::min(static_cast<f64>(flag_held_ticks(match, owner)) / flag_hold_target(match), 1.0);
  }
  const bool easy = match.settings.difficulty == Difficulty::Easy;
  const f64 low = easy ? 0.7 : 0.5, high = easy ? 0.9 : 0.8;
  return static_cast<u8>((f >= low ? 1 : 0) + (f >= high ? 1 : 0));
}

void pass_clock(Match& match) {
  if (!match.flag) return;
  const u32 flag_tile = match.flag->tile;
  if (const std::optional<u32> slot = flag_pass_slot(match)) {
    if (const std::optional<SiegeStep> step = stronghold_siege_step(match, *slot)) {
      const u16 top = top_besieger(step->view);
      if (step->new_siege >= step->view.siege_needed) {
        if (top != 0) tile_owner_change(match, flag_tile, top);
      } else if (step->old_siege == 0 && step->new_siege > 0) {
        match.events.push_back(events::PassSiegeStarted{
            .keep = flag_tile, .by = top, .odds = step->view.besieging_troops / step->view.defenders});
      } else if (step->old_siege > 0 && step->new_siege == 0) {
        match.events.push_back(events::PassSiegeBroken{.keep = flag_tile});
      }
    }
  }
  // The holder's flag time: the keep's owner, while no siege runs.
  const u32 link = match.tile_unit[flag_tile];
  if (link == 0) return;
  const Unit& u = match.units[link - 1];
  const auto* keep = u.data.get_if<UnitData::Stronghold>();
  if (keep == nullptr) return;
  const u16 h = u.owner;
  if (h == 0 || is_wardens(match, h)) return;
  const Realm& r = match.players[h];
  if (!r.alive || surrendered(r) || keep->siege != 0) return;
  match.flag->held[h] += 1;
}

void flag_clock(Match& match) {
  if (!match.flag || match.settings.mode != Mode::CaptureTheFlag || match.winner) return;
  const u16 h = match.tile_owner[match.flag->tile];
  if (h == 0 || is_wardens(match, h)) return;
  const Realm& r = match.players[h];
  if (!r.alive || surrendered(r) || r.kind == RealmKind::Tribe || r.outsider) return;
  const auto held = match.flag->held.find(h);
  if (held != match.flag->held.end() && held->second >= flag_hold_target(match)) {
    declare_winner(match, h, WinReason::Flag);
  }
}

}  // namespace wq::sim
