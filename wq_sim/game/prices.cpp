#include "wq_sim/cultures/heritage_figures.h"
#include "wq_sim/game/prices.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <utility>

#include "wq_sim/cultures/culture_figures.h"
#include "wq_sim/detmath.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/unit.h"
#include "wq_sim/picks/picks_index.h"

namespace wq::sim {

namespace {

// base × 2^n, capped.
f64 doubling(u32 n, f64 base, f64 cap) { return std::min(det_exp(static_cast<f64>(n) * det_ln(2.0)) * base, cap); }

// Three listed steps, then doubling from the first, capped.
f64 stepped(u32 n, f64 base, f64 cap) {
  if (n < 3) return base * static_cast<f64>(u32{1} << n);
  return doubling(n, base, cap);
}

// tiles^0.6, the land's share of the troop cap. It follows from the tile count
// alone and most realms ask with the same count tick after tick, so the last
// answers are kept by count (a cache of a pure function: not match state).
f64 land_cap_term(u32 tiles) {
  struct Kept {
    u32 tiles = 0;
    f64 term = 0.0;
  };
  thread_local std::array<Kept, 256> kept{};
  Kept& k = kept[tiles % kept.size()];
  if (k.tiles != tiles || tiles == 0) k = {tiles, det_exp(det_ln(static_cast<f64>(tiles)) * 0.6)};
  return k.term;
}

f64 city_price(u32 n) {
  const f64 base = stepped(n, 125'000.0, 1'000'000.0);
  return (1.0 + static_cast<f64>(n) / 20.0) * base;
}

// The factor of the Egyptian cap.
f64 city_cap_factor(const Match& m, u16 realm) {
  return realm_culture(m, realm) == Culture::Egypt ? EGYPT_CITY_PEOPLE : CITY_PEOPLE;
}

}  // namespace

f64 unit_cost(UnitKind kind, u32 n) {
  const f64 next = static_cast<f64>(n) + 1.0;
  switch (kind) {
    case UnitKind::City:
    case UnitKind::Port:
    case UnitKind::Factory: return stepped(n, 125'000.0, 1'000'000.0);
    case UnitKind::DefensePost: return std::min(next * 50'000.0, 250'000.0);
    case UnitKind::MissileSilo: return 1'000'000.0;
    case UnitKind::SamLauncher: return std::min(next * 750'000.0, 2'000'000.0);
    case UnitKind::Airport: return stepped(n, 250'000.0, 2'000'000.0);
    case UnitKind::Laboratory: return stepped(n, 250'000.0, 1'500'000.0);
    case UnitKind::Reactor: return stepped(n, 1'000'000.0, 8'000'000.0);
    case UnitKind::LaunchPad: return stepped(n, 1'200'000.0, 6'000'000.0);
    case UnitKind::Warship: return std::min(next * 250'000.0, 1'000'000.0);
    case UnitKind::Fortress: return 5'000'000.0;
    default: return 0.0;
  }
}

f64 price_for_count(UnitKind kind, u32 n) { return kind == UnitKind::City ? city_price(n) : unit_cost(kind, n); }

namespace {

// A structure's held size: its level and pending levels, 1 outside the structure state.
u64 held_size(const Unit& u) {
  if (const auto* s = u.data.get_if<UnitData::Structure>()) return u64{s->level} + s->pending;
  return 1;
}

u32 paid_of(const Match& match, u16 realm, UnitKind kind, u64 held) {
  const u64 bought = match.players[realm].bought[static_cast<u8>(kind)];
  return static_cast<u32>(std::min(bought, held));
}

// The price from the realm's paid levels (buildings) or live units (the rest) of the kind.
f64 price_from(const Match& match, u16 realm, UnitKind kind, u32 paid, u32 live) {
  f64 price = 0.0;
  if (kind == UnitKind::Fortress) return unit_cost(kind, 0);
  if (is_building_kind(kind)) {
    const f64 factor = (kind == UnitKind::DefensePost && realm_culture(match, realm) == Culture::Usa)
                           ? 1.0 + PENTAGON_BUDGET_PERCENT / 100.0
                           : 1.0;
    price = kind == UnitKind::City ? factor * city_price(paid) : factor * unit_cost(kind, paid);
  } else {
    price = unit_cost(kind, live);
  }
  if (match.settings.mode == Mode::Doomsday) {
    if (kind == UnitKind::MissileSilo || kind == UnitKind::Reactor) price = price * 0.5;
    if (kind == UnitKind::SamLauncher) price = price / 10.0;
  }
  return price;
}

}  // namespace

u32 paid_levels(const Match& match, u16 realm, UnitKind kind) {
  u64 held = 0;
  for (const Unit& u : match.units) {
    if (u.alive && u.owner == realm && u.kind == kind) held += held_size(u);
  }
  return paid_of(match, realm, kind, held);
}

u32 count_realm_units(const Match& match, u16 realm, UnitKind kind) {
  u32 n = 0;
  for (const Unit& u : match.units) n += (u.alive && u.owner == realm && u.kind == kind) ? 1 : 0;
  return n;
}

u32 count_realm_transports(const Match& match, u16 realm) { return count_realm_units(match, realm, UnitKind::Transport); }

f64 build_price(const Match& match, u16 realm, UnitKind kind) {
  if (kind == UnitKind::Fortress) return unit_cost(kind, 0);
  const bool building = is_building_kind(kind);
  return price_from(match, realm, kind, building ? paid_levels(match, realm, kind) : 0,
                    building ? 0 : count_realm_units(match, realm, kind));
}

u32 city_cap_levels(const Unit& city) {
  const auto* s = city.data.get_if<UnitData::Structure>();
  return s != nullptr ? s->level : 1;
}

u32 finished_lab_levels(const Unit& lab) {
  if (const auto* s = lab.data.get_if<UnitData::Structure>()) return s->pending == 0 ? std::max(s->level, 1u) : 0;
  return 1;
}

u32 held_lab_levels(const Unit& lab) {
  const auto* s = lab.data.get_if<UnitData::Structure>();
  return s != nullptr ? std::max(s->level + s->pending, 1u) : 1;
}

namespace {

// What one live unit of the realm adds to its tally, its slot aside.
void count_unit(RealmUnitTally& tally, const Unit& u) {
  if (static_cast<usize>(u.kind) >= UNIT_KIND_COUNT) return;
  tally.held[static_cast<u8>(u.kind)] += held_size(u);
  tally.live[static_cast<u8>(u.kind)] += 1;
  if (u.kind == UnitKind::City) tally.city_levels += city_cap_levels(u);
  if (u.kind == UnitKind::Laboratory) {
    tally.labs = std::min(tally.labs + finished_lab_levels(u), 4u);
    tally.lab_levels += held_lab_levels(u);
  }
}

// The answers a `StageTallies` keeps, for the match `match` while it stands.
struct StageStore {
  const Match* match = nullptr;
  bool units_made = false;
  std::vector<RealmUnitTally> counts;  // by realm, `slots` left empty
  std::vector<u32> first;              // by realm: where its slots start in `slots`; one more at the end
  std::vector<u32> slots;              // every realm's slots, realm by realm, each ascending
  std::vector<u16> owner_of;           // by slot: the live unit's realm, NO_REALM otherwise
  std::vector<u32> kind_first;         // by kind: where its slots start in `kind_slots`; one more at the end
  std::vector<u32> kind_slots;         // every live unit's slot, kind by kind, each ascending
  std::optional<PickIndex> picks;

  std::vector<u8> kind_of;             // by slot: the live unit's kind, NO_KIND otherwise

  static constexpr u16 NO_REALM = 0xFFFF;
  static constexpr u8 NO_KIND = 0xFF;

  // The tallies of every realm in one walk over the units, as
  // `tally_realm_units` counts them one realm at a time.
  void make_units(const Match& m) {
    if (units_made) return;
    units_made = true;
    const usize realms = m.players.size();
    counts.assign(realms, RealmUnitTally{});
    for (usize r = 0; r < realms; ++r) counts[r].realm = static_cast<u16>(r);
    first.assign(realms + 1, 0);
    owner_of.resize(m.units.size());
    kind_first.assign(UNIT_KIND_COUNT + 1, 0);
    kind_of.resize(m.units.size());
    for (usize i = 0; i < m.units.size(); ++i) {
      const Unit& u = m.units[i];
      owner_of[i] = NO_REALM;
      kind_of[i] = NO_KIND;
      if (u.alive && static_cast<usize>(u.kind) < UNIT_KIND_COUNT) {
        kind_of[i] = static_cast<u8>(u.kind);
        kind_first[kind_of[i]] += 1;
      }
      if (!u.alive || u.owner >= realms) continue;
      owner_of[i] = u.owner;
      first[u.owner] += 1;
      count_unit(counts[u.owner], u);
    }
    u32 at = 0;
    for (usize r = 0; r < realms; ++r) at += std::exchange(first[r], at);
    first[realms] = at;
    slots.resize(at);
    std::vector<u32>& next = scratch_next;
    next.assign(first.begin(), first.end() - 1);
    for (usize i = 0; i < owner_of.size(); ++i) {
      if (owner_of[i] != NO_REALM) slots[next[owner_of[i]]++] = static_cast<u32>(i);
    }
    // The same by kind, any owner's.
    at = 0;
    for (usize k = 0; k < UNIT_KIND_COUNT; ++k) at += std::exchange(kind_first[k], at);
    kind_first[UNIT_KIND_COUNT] = at;
    kind_slots.resize(at);
    next.assign(kind_first.begin(), kind_first.end() - 1);
    for (usize i = 0; i < kind_of.size(); ++i) {
      if (kind_of[i] != NO_KIND) kind_slots[next[kind_of[i]]++] = static_cast<u32>(i);
    }
  }

  const PickIndex& picks_of_stage(const Match& m) {
    if (!picks) picks.emplace(m, std::initializer_list<PickKind>{PickKind::Garrison, PickKind::Pyramid, PickKind::Foundry});
    return *picks;
  }

  std::vector<u32> scratch_next;
};

thread_local StageStore stage_store;

// The store when a `StageTallies` stands for this very match.
StageStore* stage_for(const Match& match) { return stage_store.match == &match ? &stage_store : nullptr; }

}  // namespace

std::optional<std::span<const u32>> stage_realm_slots(const Match& match, u16 realm) {
  StageStore* s = stage_for(match);
  if (s == nullptr || realm >= match.players.size()) return std::nullopt;
  s->make_units(match);
  return std::span<const u32>(s->slots).subspan(s->first[realm], s->first[realm + 1] - s->first[realm]);
}

std::optional<std::span<const u32>> stage_kind_slots(const Match& match, UnitKind kind) {
  StageStore* s = stage_for(match);
  const auto k = static_cast<usize>(kind);
  if (s == nullptr || k >= UNIT_KIND_COUNT) return std::nullopt;
  s->make_units(match);
  return std::span<const u32>(s->kind_slots).subspan(s->kind_first[k], s->kind_first[k + 1] - s->kind_first[k]);
}

StageTallies::StageTallies(const Match& match) : owns_(stage_store.match == nullptr) {
  if (!owns_) return;
  stage_store.match = &match;
  stage_store.units_made = false;
  stage_store.picks.reset();
}

StageTallies::~StageTallies() {
  if (!owns_) return;
  stage_store.match = nullptr;
  stage_store.units_made = false;
  stage_store.picks.reset();
}

RealmUnitTally tally_realm_units(const Match& match, u16 realm) {
  if (StageStore* s = stage_for(match); s != nullptr && realm < match.players.size()) {
    s->make_units(match);
    RealmUnitTally tally = s->counts[realm];
    tally.slots.assign(s->slots.begin() + s->first[realm], s->slots.begin() + s->first[realm + 1]);
    return tally;
  }
  RealmUnitTally tally{.realm = realm};
  for (usize i = 0; i < match.units.size(); ++i) {
    const Unit& u = match.units[i];
    if (!u.alive || u.owner != realm) continue;
    tally.slots.push_back(static_cast<u32>(i));
    count_unit(tally, u);
  }
  return tally;
}

u32 paid_levels(const Match& match, const RealmUnitTally& tally, UnitKind kind) {
  return paid_of(match, tally.realm, kind, tally.held[static_cast<u8>(kind)]);
}

f64 build_price(const Match& match, const RealmUnitTally& tally, UnitKind kind) {
  return price_from(match, tally.realm, kind, paid_levels(match, tally, kind), tally.live[static_cast<u8>(kind)]);
}

f64 discounted_build_price(const Match& match, const RealmUnitTally& tally, UnitKind kind, u32 tile, bool upgrade) {
  const f64 price = build_price(match, tally, kind);
  return foundry_discount(match, tally.realm, kind, tile, upgrade) ? price * 17.0 / 20.0 : price;
}

f64 upgrade_price(const Match& match, const RealmUnitTally& tally, u32 slot) {
  const Unit& u = match.units[slot];
  return discounted_build_price(match, tally, u.kind, u.tile, true);
}

bool foundry_discount(const Match& match, u16 realm, UnitKind kind, u32 tile, bool upgrade) {
  return FoundryDiscount(match, realm)(kind, tile, upgrade);
}

bool FoundryDiscount::operator()(UnitKind kind, u32 tile, bool upgrade) {
  const TileMap& map = *match_.map;
  if (tile >= u64{map.width} * map.height) return false;
  switch (kind) {
    case UnitKind::City:
    case UnitKind::Port:
    case UnitKind::DefensePost:
    case UnitKind::MissileSilo:
    case UnitKind::SamLauncher:
    case UnitKind::Factory:
    case UnitKind::Airport:
    case UnitKind::Laboratory: break;
    default: return false;
  }
  if (upgrade && kind == UnitKind::City) return false;
  const i64 tx = tile % map.width;
  const i64 ty = tile / map.width;
  if (!foundries_) {
    StageStore* s = stage_for(match_);
    foundries_ = s != nullptr ? foundry_tiles(match_, s->picks_of_stage(match_), realm_) : foundry_tiles(match_, realm_);
  }
  for (u32 f : *foundries_) {
    const i64 dx = i64{f % map.width} - tx;
    const i64 dy = i64{f / map.width} - ty;
    if (dx * dx + dy * dy <= 1600) return true;
  }
  return false;
}

f64 discounted_build_price(const Match& match, u16 realm, UnitKind kind, u32 tile, bool upgrade) {
  const f64 price = build_price(match, realm, kind);
  return foundry_discount(match, realm, kind, tile, upgrade) ? price * 17.0 / 20.0 : price;
}

f64 upgrade_price(const Match& match, u16 realm, u32 slot) {
  const Unit& u = match.units[slot];
  return discounted_build_price(match, realm, u.kind, u.tile, true);
}

std::vector<u32> city_levels_by_realm(const Match& match) {
  std::vector<u32> levels(match.players.size(), 0);
  for (const Unit& u : match.units) {
    if (!u.alive || u.kind != UnitKind::City || u.owner >= levels.size()) continue;
    const auto* s = u.data.get_if<UnitData::Structure>();
    levels[u.owner] += s != nullptr ? s->level : 1;
  }
  return levels;
}

u32 city_levels_total(const Match& match, u16 realm) {
  u32 total = 0;
  for (const Unit& u : match.units) {
    if (!u.alive || u.kind != UnitKind::City || u.owner != realm) continue;
    const auto* s = u.data.get_if<UnitData::Structure>();
    total += s != nullptr ? s->level + s->pending : 1;
  }
  return total;
}

f64 troop_cap_formula(const Match& match, u16 realm, u32 city_levels, u32 garrison) {
  return troop_cap_with_bonus(match, realm, city_levels, garrison, pyramid_bonus(match, realm));
}

f64 troop_cap_with_bonus(const Match& match, u16 realm, u32 city_levels, u32 garrison, f64 pyramid) {
  const Realm& r = match.players[realm];
  const f64 f = city_cap_factor(match, realm);
  const f64 c = static_cast<f64>(city_levels);
  f64 cap = 100'000.0;
  if (r.tiles > 0) cap = (land_cap_term(r.tiles) * 1'000.0 + 50'000.0) * 2.0;
  cap += c * f;
  if (r.kind == RealmKind::Tribe) cap = cap / 3.0;
  if (!match.settings.part3_off.heritage && has_research(match, realm, TechId::Heritage) &&
      heritage_pick(r.culture) == PickKind::Pyramid) {
    cap += c * f / (100.0 / PHARAOH_CITY_PERCENT);
  }
  if (garrison > 0) cap += f * static_cast<f64>(garrison) / (100.0 / GARRISON_PEOPLE_PERCENT);
  if (pyramid > 0.0) cap = pyramid + cap;
  if (match.settings.vs_ai && r.kind == RealmKind::Nation) {
    static constexpr f64 BY_DIFFICULTY[4] = {0.75, 1.0, 1.25, 1.5};
    cap = cap * BY_DIFFICULTY[static_cast<u8>(match.settings.difficulty) & 3];
  }
  return cap;
}

namespace {

// The bonus of a live Pyramid's City for its owner.
f64 pyramid_of(const Match& match, const Unit& city) {
  const auto* s = city.data.get_if<UnitData::Structure>();
  const u32 level = s != nullptr ? std::min(s->level, PYRAMID_MOST_LEVELS) : 1;
  return static_cast<f64>(level) * city_cap_factor(match, city.owner) * 0.5;
}

// The bonus of the first live Pyramid among the realm's, listed as `picks_of` lists them.
f64 first_pyramid(const Match& match, std::span<const u32> listed) {
  for (u32 t : listed) {
    if (part3_pick_live(match, t, PickKind::Pyramid)) return pyramid_of(match, *unit_on_tile(match, t));
  }
  return 0.0;
}

// `troop_cap_formula` with the Garrison levels and the Pyramid bonus read off
// one walk over the pick map; figuring the cap changes nothing the walk saw.
f64 cap_from_picks(const Match& match, u16 realm, u32 city_levels) {
  if (StageStore* s = stage_for(match)) {
    const PickIndex& index = s->picks_of_stage(match);
    const u32 garrison = std::min(count_running_picks(match, index, realm, PickKind::Garrison), CITY_PATH_LEVEL_CAP);
    return troop_cap_with_bonus(match, realm, city_levels, garrison, pyramid_bonus(match, index, realm));
  }
  const PickIndex index(match, {PickKind::Garrison, PickKind::Pyramid}, realm);
  const u32 garrison = std::min(count_running_picks(match, index, realm, PickKind::Garrison), CITY_PATH_LEVEL_CAP);
  return troop_cap_with_bonus(match, realm, city_levels, garrison, pyramid_bonus(match, index, realm));
}

}  // namespace

f64 realm_troop_cap(const Match& match, u16 realm) {
  if (StageStore* s = stage_for(match); s != nullptr && realm < match.players.size()) {
    s->make_units(match);
    return cap_from_picks(match, realm, s->counts[realm].city_levels);
  }
  u32 cities = 0;
  for (const Unit& u : match.units) {
    if (u.alive && u.kind == UnitKind::City && u.owner == realm) cities += city_cap_levels(u);
  }
  return cap_from_picks(match, realm, cities);
}

f64 realm_troop_cap(const Match& match, const RealmUnitTally& tally) {
  return cap_from_picks(match, tally.realm, tally.city_levels);
}

f64 pyramid_bonus(const Match& match, u16 realm) { return first_pyramid(match, picks_of(match, realm, PickKind::Pyramid)); }

f64 pyramid_bonus(const Match& match, const PickIndex& index, u16 realm) {
  return first_pyramid(match, index.of(realm, PickKind::Pyramid));
}

std::vector<f64> pyramid_bonuses(const Match& match) {
  std::vector<f64> bonus(match.players.size(), 0.0);
  if (!pick_in_version(match.settings, PickKind::Pyramid)) return bonus;
  // Each realm's first live Pyramid in the order of `picks_of`: the earliest
  // `active_at`, then the lowest tile (tiles ascend, so a strict test keeps it).
  std::vector<std::optional<u32>> first_at(match.players.size());
  for (const auto& [tile, entry] : match.picks) {
    if (entry.kind != PickKind::Pyramid || !part3_pick_live(match, tile, PickKind::Pyramid)) continue;
    const Unit* u = unit_on_tile(match, tile);
    if (u->owner >= bonus.size() || (first_at[u->owner] && *first_at[u->owner] <= entry.active_at)) continue;
    first_at[u->owner] = entry.active_at;
    bonus[u->owner] = pyramid_of(match, *u);
  }
  return bonus;
}

}  // namespace wq::sim
