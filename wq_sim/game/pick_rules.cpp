#include "wq_sim/cultures/culture_figures.h"
#include "wq_sim/cultures/heritage_figures.h"
#include "wq_sim/game/pick_rules.h"

#include <algorithm>
#include <array>
#include <bit>
#include <optional>
#include <span>
#include <utility>

#include "wq_sim/bots/orderings.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/detmath.h"
#include "wq_sim/game/fortifications_record.h"
#include "wq_sim/game/pick_walk.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/research_figures.h"
#include "wq_sim/nukes/bomb_figures.h"
#include "wq_sim/picks/picks.h"
#include "wq_sim/picks/picks_index.h"
#include "wq_sim/research.h"

namespace wq::sim {

namespace {

constexpr std::array<UnitKind, PICK_KIND_COUNT> PICK_BUILDINGS{
    UnitKind::DefensePost, UnitKind::DefensePost, UnitKind::DefensePost,  // Bastion, Battery, Scorched
    UnitKind::SamLauncher, UnitKind::SamLauncher, UnitKind::SamLauncher,  // Radar, Flak, Autoloader
    UnitKind::City,        UnitKind::City,        UnitKind::City,         // Garrison, Exchange, Shelter
    UnitKind::Port,        UnitKind::Port,        UnitKind::Port,         // FreePort ...
    UnitKind::Airport,     UnitKind::Airport,     UnitKind::Airport,      // HardenedHangars ...
    UnitKind::MissileSilo, UnitKind::MissileSilo, UnitKind::MissileSilo,  // FastReload ...
    UnitKind::Factory,     UnitKind::Factory,     UnitKind::Factory,      // FreightHub ...
    UnitKind::Laboratory,  UnitKind::Laboratory,  UnitKind::Laboratory,   // Observatory ...
    UnitKind::City,        UnitKind::DefensePost, UnitKind::Factory,      // Pyramid, Seilbahn, WingedArmoury
    UnitKind::Port,        UnitKind::Airport,     UnitKind::MissileSilo,  // TriremePens, BomberWing, ParadeSquare
};

u32 research_word(const Match& m, u16 realm) {
  return realm < m.realm_rules.size() ? m.realm_rules[realm].research : 0;
}

// A SAM's level: its structure level, a Wanderburg's level, else 1.
u32 sam_level(const Unit& u) {
  if (const auto* s = u.data.get_if<UnitData::Structure>()) return s->level;
  if (const auto* f = u.data.get_if<UnitData::Fortress>()) return f->level;
  return 1;
}

// A building's level for summing path levels: 1 outside the structure state.
u32 building_level(const Unit& u) {
  if (const auto* s = u.data.get_if<UnitData::Structure>()) return s->level;
  return 1;
}

u32 pick_rules_sq_dist(const TileMap& map, u32 a, u32 b) {
  return static_cast<u32>(std::min<u64>(sq_tile_distance(map, a, b), 0xFFFFFFFF));
}

// The path whose fitting time is over on the unit's tile and that names the
// unit as its building; none otherwise.
std::optional<PickKind> pick_bound(const Match& m, const Unit& u) {
  const auto it = m.picks.find(u.tile);
  if (it == m.picks.end() || m.tick < it->second.active_at) return std::nullopt;
  if (it->second.serial != unit_id_of(m, u.index)) return std::nullopt;
  return it->second.kind;
}

}  // namespace

UnitKind pick_building(PickKind pick) { return PICK_BUILDINGS[static_cast<u8>(pick)]; }

bool pick_in_version(const Part3Off& off, PickKind pick) {
  const auto n = static_cast<u8>(pick);
  if (n >= 18 && n <= 23) return !off.factory_lab;
  if (n >= 24) return !off.heritage;
  return true;
}

namespace {

// The unit a tile link names, null for no link or one past the units.
const Unit* unit_of_link(const Match& match, u32 link) {
  return link == 0 || link - 1 >= match.units.size() ? nullptr : &match.units[link - 1];
}

}  // namespace

u32 tile_link(const Match& match, u32 tile) { return tile < match.tile_unit.size() ? match.tile_unit[tile] : 0; }

const Unit* unit_on_tile(const Match& match, u32 tile) { return unit_of_link(match, tile_link(match, tile)); }

const Unit* pick_chooser(const Match& match, const PickEntry& entry) {
  const UnitSlot at = unit_slot_index(match, entry.serial);
  return at.found ? &match.units[at.slot] : nullptr;
}

bool pick_matches_link(const Match& match, u32 link, const PickEntry& entry) {
  const Unit* u = unit_of_link(match, link);
  if (u == nullptr || !u->alive) return false;
  if (u->kind != pick_building(entry.kind)) return false;
  return unit_id_of(match, u->index) == entry.serial;
}

bool pick_matches_building(const Match& match, u32 tile, const PickEntry& entry) {
  return pick_matches_link(match, tile_link(match, tile), entry);
}

bool pick_live_on(const Match& match, u32 tile, PickKind pick) {
  const auto it = match.picks.find(tile);
  if (it == match.picks.end() || it->second.kind != pick) return false;
  if (match.tick < it->second.active_at) return false;
  return pick_matches_building(match, tile, it->second);
}

bool captured_this_tick(const Match& match, u32 tile) {
  return std::any_of(match.events.begin(), match.events.end(), [tile](const Event& e) {
    const auto* c = e.get_if<events::UnitCaptured>();
    return c != nullptr && c->tile == tile;
  });
}

bool part3_pick_live(const Match& match, u32 tile, PickKind pick) {
  return pick_in_version(match.settings, pick) && pick_live_on(match, tile, pick) && !captured_this_tick(match, tile);
}

namespace {

// The building carrying the entry when its fitting time is over and it still
// matches; null otherwise.
const Unit* live_holder(const Match& match, u32 tile, const PickEntry& entry) {
  if (match.tick < entry.active_at || !pick_matches_building(match, tile, entry)) return nullptr;
  return unit_on_tile(match, tile);
}

}  // namespace

std::vector<u32> first_live_tiles(const Match& match, std::span<const u32> listed, PickKind pick, usize most) {
  std::vector<u32> out;
  for (u32 t : listed) {
    if (out.size() == most) break;
    if (part3_pick_live(match, t, pick)) out.push_back(t);
  }
  return out;
}

std::vector<u32> arms_works_slots(const Match& match, std::span<const u32> live) {
  std::vector<u32> slots;
  u32 budget = ARMS_WORKS_SLOTS;
  for (u32 t : live) {
    if (budget == 0) break;
    const Unit* u = unit_on_tile(match, t);
    const u32 copies = std::min(budget, std::max(building_level(*u), 1u));
    for (u32 i = 0; i < copies; ++i) slots.push_back(t);
    budget -= copies;
  }
  return slots;
}

// The keys were gathered in ascending tiles, and no two share a tile: they are
// dealt into their (realm, kind) groups in that order, so each group needs only
// its own (active_at, tile) order, which most often it already has.
void PickIndex::sort_tile_ordered(std::vector<Key>& keys, u64 wanted) {
  if (keys.size() < 2) return;
  u16 low = keys.front().realm, high = low;
  for (const Key& k : keys) {
    low = std::min(low, k.realm);
    high = std::max(high, k.realm);
  }
  // A kind's place among the gathered kinds, in ascending kinds.
  const auto rank = [wanted](u8 kind) { return std::popcount(wanted & ((u64{1} << kind) - 1)); };
  const auto kinds = static_cast<usize>(std::popcount(wanted));
  const auto group = [&](const Key& k) { return static_cast<usize>(k.realm - low) * kinds + rank(k.kind); };
  std::vector<u32> starts(static_cast<usize>(high - low + 1) * kinds + 1, 0);
  for (const Key& k : keys) ++starts[group(k) + 1];
  for (usize g = 1; g < starts.size(); ++g) starts[g] += starts[g - 1];
  std::vector<Key> dealt(keys.size());
  std::vector<u32> next(starts.begin(), starts.end() - 1);
  for (const Key& k : keys) dealt[next[group(k)]++] = k;
  for (usize g = 0; g + 1 < starts.size(); ++g) {
    const auto first = dealt.begin() + starts[g], last = dealt.begin() + starts[g + 1];
    if (!std::is_sorted(first, last)) std::sort(first, last);
  }
  keys = std::move(dealt);
}

PickIndex::PickIndex(const Match& match, std::initializer_list<PickKind> kinds) { gather(match, kinds, std::nullopt); }

PickIndex::PickIndex(const Match& match, std::initializer_list<PickKind> kinds, u16 realm) {
  gather(match, kinds, realm);
}

void PickIndex::gather(const Match& match, std::initializer_list<PickKind> kinds, std::optional<u16> realm) {
  u64 wanted = 0;
  for (PickKind k : kinds) wanted |= u64{1} << static_cast<u8>(k);
  const auto gathered = [wanted](const PickEntry& e) { return ((wanted >> static_cast<u8>(e.kind)) & 1) != 0; };
  usize place = 0;
  for (const auto& [tile, entry] : match.picks) {
    if (realm) {
      fetch_choosers_ahead(match, place++, [&](const PickEntry& e) { return gathered(e) && match.tick >= e.active_at; });
      if (!gathered(entry) || match.tick < entry.active_at) continue;
      if (!chosen_by_realm(match, entry, pick_building(entry.kind), *realm)) continue;
    } else {
      fetch_pick_holders_ahead(match, place++, gathered);
      if (!gathered(entry)) continue;
    }
    const Unit* u = live_holder(match, tile, entry);
    if (u != nullptr && (!realm || u->owner == *realm)) {
      keys_.push_back({.realm = u->owner, .kind = static_cast<u8>(entry.kind), .active_at = entry.active_at, .tile = tile});
    }
  }
  sort_tile_ordered(keys_, wanted);
  tiles_.reserve(keys_.size());
  for (const Key& k : keys_) tiles_.push_back(k.tile);
}

std::span<const u32> PickIndex::of(u16 realm, PickKind pick) const {
  const auto group = [](const Key& k) { return std::pair{k.realm, k.kind}; };
  const std::pair<u16, u8> want{realm, static_cast<u8>(pick)};
  const auto first = std::partition_point(keys_.begin(), keys_.end(), [&](const Key& k) { return group(k) < want; });
  const auto last = std::partition_point(first, keys_.end(), [&](const Key& k) { return group(k) == want; });
  return std::span<const u32>(tiles_).subspan(static_cast<usize>(first - keys_.begin()), static_cast<usize>(last - first));
}

std::vector<u32> picks_of(const Match& match, u16 realm, PickKind pick, usize max) {
  std::vector<std::pair<u32, u32>> found;  // (active_at, tile)
  usize place = 0;
  const UnitKind building = pick_building(pick);
  for (const auto& [tile, entry] : match.picks) {
    fetch_choosers_ahead(match, place++, [&](const PickEntry& e) { return e.kind == pick && match.tick >= e.active_at; });
    if (entry.kind != pick || match.tick < entry.active_at || !chosen_by_realm(match, entry, building, realm)) continue;
    const Unit* u = live_holder(match, tile, entry);
    if (u != nullptr && u->owner == realm) found.emplace_back(entry.active_at, tile);
  }
  order_picks_by_start(found);
  std::vector<u32> tiles;
  for (usize i = 0; i < found.size() && i < max; ++i) tiles.push_back(found[i].second);
  return tiles;
}

u32 count_running_picks(const Match& match, u16 realm, PickKind pick) {
  u32 sum = 0;
  usize place = 0;
  const UnitKind building = pick_building(pick);
  for (const auto& [tile, entry] : match.picks) {
    fetch_choosers_ahead(match, place++, [&](const PickEntry& e) { return e.kind == pick && match.tick >= e.active_at; });
    if (entry.kind != pick || match.tick < entry.active_at || !chosen_by_realm(match, entry, building, realm)) continue;
    if (!pick_matches_building(match, tile, entry)) continue;
    const Unit* u = unit_on_tile(match, tile);
    if (u->kind == UnitKind::City && u->owner == realm) sum += building_level(*u);
  }
  return sum;
}

u32 count_running_picks(const Match& match, const PickIndex& index, u16 realm, PickKind pick) {
  u32 sum = 0;
  for (u32 t : index.of(realm, pick)) {
    const Unit* u = unit_on_tile(match, t);
    if (u->kind == UnitKind::City) sum += building_level(*u);
  }
  return sum;
}

u32 garrison_levels(const Match& match, u16 realm) {
  return std::min(count_running_picks(match, realm, PickKind::Garrison), CITY_PATH_LEVEL_CAP);
}

u32 garrison_levels(const Match& match, const PickIndex& index, u16 realm) {
  return std::min(count_running_picks(match, index, realm, PickKind::Garrison), CITY_PATH_LEVEL_CAP);
}

u32 exchange_levels(const Match& match, const PickIndex& index, u16 realm) {
  return std::min(count_running_picks(match, index, realm, PickKind::Exchange), CITY_PATH_LEVEL_CAP);
}

f64 rail_reach(const Match& match, u32 tile) { return part3_pick_live(match, tile, PickKind::FreightHub) ? 160.0 : 110.0; }

u32 freight_hub_factor(const Match& match, u32 tile) { return part3_pick_live(match, tile, PickKind::FreightHub) ? 4 : 2; }

std::vector<u32> foundry_tiles(const Match& match, u16 realm) {
  return live_picks_of(match, realm, PickKind::Foundry, FOUNDRIES_COUNTED);
}

std::vector<u32> foundry_tiles(const Match& match, const PickIndex& index, u16 realm) {
  return first_live_tiles(match, index.of(realm, PickKind::Foundry), PickKind::Foundry, FOUNDRIES_COUNTED);
}

std::vector<u32> arms_works_slots(const Match& match, u16 realm) {
  return arms_works_slots(match, live_picks_of(match, realm, PickKind::ArmsWorks, ARMS_WORKS_SLOTS));
}

u32 silo_stock_cap(const Match& match, u32 tile, u32 level) {
  const u32 per = pick_live_on(match, tile, PickKind::DeepMagazine) ? DEEP_MAGAZINE_WARHEADS : 4;
  return std::max(level, 1u) * per;
}

u32 ready_rounds_at(const Match& match, u32 tile) {
  const auto it = match.ready_rounds.find(tile);
  return it == match.ready_rounds.end() ? 0 : it->second;
}

u32 ready_rounds_total(const Match& match, u16 realm) {
  u32 total = 0;
  for (const auto& [tile, rounds] : match.ready_rounds) {
    const Unit* u = unit_on_tile(match, tile);
    if (u != nullptr && u->alive && u->kind == UnitKind::MissileSilo && u->owner == realm) total += rounds;
  }
  return total;
}

void stock_ready_rounds(Match& match, u32 tile, u32 amount) {
  if (amount == 0 || !pick_live_on(match, tile, PickKind::FastReload)) return;
  const Unit* u = unit_on_tile(match, tile);
  if (u == nullptr || !u->alive || u->kind != UnitKind::MissileSilo) return;
  const auto* s = u->data.get_if<UnitData::Structure>();
  if (s != nullptr && s->pending != 0) return;
  const u32 id = unit_id_of(match, u->index);
  if (std::binary_search(match.changed_silos.begin(), match.changed_silos.end(), id)) return;
  const u32 cap = silo_stock_cap(match, tile, building_level(*u));
  const u32 held = ready_rounds_at(match, tile);
  const u32 room = cap > held ? cap - held : 0;
  if (room == 0) return;
  const u32 added = std::min(room, amount);
  match.ready_rounds[tile] = held + added;
  match.events.push_back(events::ReadyRounds{.owner = u->owner, .tile = tile, .warheads = added});
}

u32 base_breed_ticks(u32 level) { return 600 / std::max(level, 1u); }

u32 warhead_breed_ticks(const Match& match, u32 level, u32 halvings, bool reduced) {
  u32 t = base_breed_ticks(level);
  t = halvings >= 32 ? 0 : t >> halvings;
  if (match.settings.mode == Mode::Doomsday) t >>= 1;
  // About 0.8, in the integer steps the reactors have always counted with
  // (equal to t x 4 / 5 for every time below 16384).
  if (reduced) t = (((t % 16'384) * 26'215) & 0x1FFF'FFFF) >> 15;
  return t;
}

BreedTicks reactor_breed_ticks(const Match& match, u16 realm, u32 level) {
  const u32 l = std::max(level, 1u);
  if (realm >= match.realm_rules.size()) return {warhead_breed_ticks(match, l, 0, false), 600 % l};
  const RealmRules& rules = match.realm_rules[realm];
  const bool enriched = ((rules.research >> static_cast<u32>(TechId::Enrichment)) & 1) != 0;
  // The Missile Silo slot holds the realm's chosen silo path.
  const bool ready_rounds = rules.picks[5] == static_cast<u8>(PickKind::FastReload);
  return {warhead_breed_ticks(match, l, enriched ? 1 : 0, ready_rounds), 600 % l};
}

f64 reactor_progress(const Match& match, u32 tile) {
  const Unit* u = unit_on_tile(match, tile);
  if (u == nullptr || !u->alive || u->kind != UnitKind::Reactor) return 0.0;
  const u32 t = reactor_breed_ticks(match, u->owner, building_level(*u)).ticks;
  const auto it = match.breeding.find(tile);
  const f64 bred = it == match.breeding.end() ? 0.0 : static_cast<f64>(it->second);
  if (t == 0) return 1.0;
  return std::min(bred / static_cast<f64>(t), 1.0);
}

u8 sam_pick(const Match& match, const Unit& sam) {
  // A tile holds one path: one look tells which of the three it is, if any.
  const std::optional<PickKind> p = pick_bound(match, sam);
  if (p == PickKind::Radar || p == PickKind::Flak || p == PickKind::Autoloader) return static_cast<u8>(*p);
  return NO_PICK;
}

bool sam_has_autoloader(const Match& match, const Unit& sam) {
  return sam_pick(match, sam) == static_cast<u8>(PickKind::Autoloader);
}

u32 sam_salvo(const Match& match, const Unit& sam) {
  u32 n = SAM_SALVO;
  if (has_research(match, sam.owner, TechId::Rocketry)) n += ROCKETRY_SAM_SALVO;
  if (sam_pick(match, sam) == static_cast<u8>(PickKind::Flak)) n += FLAK_SALVO_MORE;
  return n;
}

u32 sam_shot_capacity(const Match& match, const Unit& sam) {
  return std::max(sam_level(sam), 1u) + (sam_has_autoloader(match, sam) ? AUTOLOADER_EXTRA_SHOTS : 0);
}

u32 sam_reload_ticks(const Match& match, const Unit& sam) { return sam_has_autoloader(match, sam) ? AUTOLOADER_RELOAD_TICKS : SAM_RELOAD_TICKS;
}

u32 sam_shots_ready(const Match& match, const Unit& sam) {
  const auto* s = sam.data.get_if<UnitData::Structure>();
  if (s == nullptr || match.tick < s->cooldown_until) return 0;
  u32 running = 0;
  for (u32 r : s->reloads) running += r > match.tick ? 1 : 0;
  const u32 cap = sam_shot_capacity(match, sam);
  return cap > running ? cap - running : 0;
}

bool sam_can_fire(const Match& match, const Unit& sam) {
  if (sam_level(sam) == 0) return false;
  if (sam_shots_ready(match, sam) == 0) return false;
  if (const auto* s = sam.data.get_if<UnitData::Structure>()) {
    const u32 fired_now = match.tick + sam_reload_ticks(match, sam);
    if (std::find(s->reloads.begin(), s->reloads.end(), fired_now) != s->reloads.end()) return false;
  }
  return true;
}

void sam_fire(Match& match, u32 slot) {
  const u32 reload = sam_reload_ticks(match, match.units[slot]);
  const u32 capacity = sam_shot_capacity(match, match.units[slot]);
  auto* s = match.units[slot].data.get_if<UnitData::Structure>();
  if (s == nullptr) return;
  const u32 now = match.tick;
  std::erase_if(s->reloads, [now](u32 r) { return r <= now; });
  s->reloads.push_back(now + reload);
  if (s->reloads.size() >= capacity) s->cooldown_until = *std::min_element(s->reloads.begin(), s->reloads.end());
}

f64 sam_level_hit_chance(u32 level, bool flak) {
  const f64 steps = static_cast<f64>(std::max(level, 1u) - 1);
  if (flak) return std::min(0.55 + 0.1 * steps, 0.95);
  return std::min(0.35 + 0.1 * steps, 0.85);
}

f64 sam_hit_chance(const Match& match, const Unit& sam) {
  return sam_level_hit_chance(sam_level(sam), sam_pick(match, sam) == static_cast<u8>(PickKind::Flak));
}

f64 sam_level_reach(u32 level, bool radar) {
  const f64 l = static_cast<f64>(std::max(level, 1u));
  f64 reach = 170.0 - 480.0 / (l + 5.0);
  if (radar) reach += RADAR_REACH_MORE;
  return reach;
}

f64 sam_reach(const Match& match, const Unit& sam) {
  return sam_level_reach(sam_level(sam), sam_pick(match, sam) == static_cast<u8>(PickKind::Radar));
}

std::optional<u32> anti_satellite_sam(const Match& match, u16 realm, u32 tile) {
  const TileMap& map = *match.map;
  std::optional<u32> best;
  f64 best_distance = 0.0;
  for (const Unit& u : match.units) {
    if (!u.alive || u.owner != realm) continue;
    if (u.kind == UnitKind::SamLauncher) {
      const auto* s = u.data.get_if<UnitData::Structure>();
      if (sam_level(u) < 2 || (s != nullptr && s->pending != 0)) continue;
    } else if (u.kind != UnitKind::Fortress || sam_level(u) < 2) {
      continue;
    }
    const u64 d2 = sq_tile_distance(map, u.tile, tile);
    const f64 d = d2 == 0 ? 0.0 : det_sqrt(static_cast<f64>(d2));
    if (sam_reach(match, u) < d) continue;
    const u32 id = unit_id_of(match, u.index);
    if (!best || d < best_distance || (d == best_distance && id < *best)) {
      best = id;
      best_distance = d;
    }
  }
  return best;
}

bool has_research(const Match& match, u16 realm, TechId tech) {
  return ((research_word(match, realm) >> static_cast<u32>(tech)) & 1) != 0;
}

u32 own_research_count(const Match& match, u16 realm) {
  if (realm >= match.realm_rules.size()) return 0;
  const u32 bits = match.realm_rules[realm].research & ~culture_unique_mask(static_cast<u8>(realm_culture(match, realm)));
  return static_cast<u32>(__builtin_popcount(bits));
}

std::optional<std::string_view> heritage_refusal(const Match& match, u16 realm) {
  const HeritageProject* h = culture_heritage(realm_culture(match, realm));
  if (h == nullptr || match.settings.part3_off.heritage) return "needs a culture";
  if (has_research(match, realm, h->opens_after)) {
    if (own_research_count(match, realm) == 0) return "needs a project of your own";
    return std::nullopt;
  }
  return h->needs_text;
}

bool heritage_strengthens(const Match& match, u16 realm, UnitKind kind) {
  if (match.settings.part3_off.heritage || !has_research(match, realm, TechId::Heritage)) return false;
  const HeritageProject* h = culture_heritage(realm_culture(match, realm));
  return h != nullptr && pick_building(h->path) == kind;
}

std::optional<PickKind> heritage_pick(Culture culture) {
  const HeritageProject* h = culture_heritage(culture);
  if (h == nullptr) return std::nullopt;
  return h->path;
}

u32 landing_boat_limit(const Match& match, u16 realm) {
  if (realm_culture(match, realm) != Culture::Greece) return LANDING_BOATS;
  for (u32 t : picks_of(match, realm, PickKind::TriremePens)) {
    if (part3_pick_live(match, t, PickKind::TriremePens)) return TRIREME_PENS_LANDING_BOATS;
  }
  return GREEK_LANDING_BOATS;
}

bool trireme_pens_near(const Match& match, u16 realm, u32 tile) {
  const TileMap& map = *match.map;
  if (tile >= u64{map.width} * map.height) return false;
  for (const auto& [t, entry] : match.picks) {
    if (entry.kind != PickKind::TriremePens || !part3_pick_live(match, t, PickKind::TriremePens)) continue;
    const Unit* u = unit_on_tile(match, t);
    if (u->owner == realm && pick_rules_sq_dist(map, t, tile) <= TRIREME_PENS_REACH * TRIREME_PENS_REACH) return true;
  }
  return false;
}

const LitCharge* lit_charge_at(const Match& match, u32 tile) {
  const auto it = match.lit_charges.find(tile);
  return it == match.lit_charges.end() ? nullptr : &it->second;
}

std::optional<u32> blast_ends_at(const Match& match, u32 tile) {
  const auto it = match.blast_marks.find(tile);
  if (it == match.blast_marks.end()) return std::nullopt;
  return it->second + 1800;
}

}  // namespace wq::sim
