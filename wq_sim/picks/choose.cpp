// The pick map's queries and the two orders that choose paths: `PickUpgrade`
// buys one path for one building, `ChooseUpgrade` fixes a kind's path for the
// whole realm and fits it free to every building of the kind.

#include <algorithm>

#include "wq_base/panic.h"
#include "wq_sim/fortress/stronghold.h"
#include "wq_sim/game/checks.h"
#include "wq_sim/game/fortifications_record.h"
#include "wq_sim/game/leaders_record.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/picks/picks.h"
#include "wq_sim/picks/picks_index.h"

namespace wq::sim {

namespace {

std::string_view not_a(UnitKind kind) {
  switch (kind) {
    case UnitKind::City: return "not a city";
    case UnitKind::Port: return "not a port";
    case UnitKind::DefensePost: return "not a defence post";
    case UnitKind::MissileSilo: return "not a missile silo";
    case UnitKind::SamLauncher: return "not a SAM launcher";
    case UnitKind::Factory: return "not a factory";
    case UnitKind::Airport: return "not an airport";
    default: return "not a laboratory";
  }
}

std::string_view only_culture(u8 culture) {
  switch (static_cast<Culture>(culture)) {
    case Culture::Egypt: return "only Egypt may choose that";
    case Culture::Poland: return "only Poland may choose that";
    case Culture::Switzerland: return "only Switzerland may choose that";
    case Culture::Greece: return "only Greece may choose that";
    case Culture::Usa: return "only the USA may choose that";
    case Culture::NorthKorea: return "only North Korea may choose that";
    case Culture::None: break;
  }
  return "only its own culture may choose that";
}

std::string_view needs(u8 project) {
  switch (project) {
    case 0: return "needs Enrichment";
    case 1: return "needs Rocketry";
    case 2: return "needs Aviation";
    case 3: return "needs Logistics";
    case 4: return "needs Thermonuclear";
    case 7: return "needs Jet Age";
    case 8: return "needs Fortification";
    case 13: return "needs Engineering";
    case 14: return "needs Heritage";
    default: return "needs research";
  }
}

std::string_view per_realm(u8 limit) {
  switch (limit) {
    case 1: return "one per realm";
    case 2: return "2 per realm";
    case 3: return "3 per realm";
    default: return "limited per realm";
  }
}

// The research test of a path: a project, one of the realm's own, or none.
Refusal research_refusal(const Match& m, u16 realm, u8 code) {
  if (research_code_met(m, realm, code)) return std::nullopt;
  if (code == OWN_PROJECT) return "needs one project of your own";
  if (code == NOT_IN_VERSION) return "not in this version";
  return needs(code);
}

// Whether the running mission keeps paths off the building kind. A mission's
// scenario locks building kinds, but names none that take no path, so this
// answers no for every mission.
bool mission_bars_paths(const Match&, UnitKind) { return false; }

const Unit* standing_structure(const Match& m, u32 tile, UnitKind kind) {
  const Unit* u = tile < m.map->tile_count() ? unit_on_tile(m, tile) : nullptr;
  if (u == nullptr || !u->alive || u->kind != kind) return nullptr;
  return u;
}

u32 ready_tick(const Unit& u) {
  const auto* s = u.data.get_if<UnitData::Structure>();
  return s != nullptr ? s->ready_at : 0;
}

u8 choice_for(const Match& m, u16 realm, UnitKind kind) {
  const std::optional<u8> slot = building_slot(kind);
  if (!slot || realm >= m.realm_rules.size()) return NO_BYTE;
  return m.realm_rules[realm].picks[*slot];
}

bool second_research_missing(const Match& m, u16 realm, PickKind pick) {
  const u8 second = pick_def_in_match(m, pick).research2;
  return second != NO_BYTE && !research_code_met(m, realm, second);
}

}  // namespace

const PickEntry* pick_on(const Match& match, u32 tile) {
  const auto it = match.picks.find(tile);
  return it == match.picks.end() ? nullptr : &it->second;
}

bool pick_in_force_at(const Match& match, u32 tile) {
  const PickEntry* e = pick_on(match, tile);
  return e != nullptr && match.tick >= e->active_at && pick_matches_building(match, tile, *e);
}

std::vector<u32> live_picks_of(const Match& match, u16 realm, PickKind pick, usize max) {
  return first_live_tiles(match, picks_of(match, realm, pick), pick, max);
}

std::vector<std::vector<u32>> picks_by_realm(const Match& match, PickKind pick, usize max) {
  // One walk of the pick map gathers every realm's tiles by (`active_at`, tile).
  const PickIndex index(match, {pick});
  std::vector<std::vector<u32>> out(match.players.size());
  for (usize r = 0; r < out.size(); ++r) out[r] = first_live_tiles(match, index.of(static_cast<u16>(r), pick), pick, max);
  return out;
}

u8 realm_pick_choice(const Match& match, u16 realm, UnitKind kind) { return choice_for(match, realm, kind); }

u8 realm_choice_waiting(const Match& match, u16 realm, UnitKind kind) {
  const u8 choice = choice_for(match, realm, kind);
  if (choice == NO_BYTE) return NO_BYTE;
  return second_research_missing(match, realm, static_cast<PickKind>(choice)) ? choice : NO_BYTE;
}

Refusal check_pick(const Match& match, u16 realm, u32 tile, PickKind pick, const PickDef& def, bool with_price) {
  if (def.research == NOT_IN_VERSION) return "not in this version";
  if (def.culture == ANY_CULTURE && choice_for(match, realm, def.building) != NO_BYTE) {
    return "your research choice applies automatically";
  }
  const Unit* u = standing_structure(match, tile, def.building);
  if (u == nullptr) return not_a(def.building);
  if (u->owner != realm) return "not yours";
  if (mission_bars_paths(match, def.building)) return "not in this mission";
  if (trial_camp_of(match, u->index)) return "a camp on trial takes no path";
  if (is_supply_hub(match, *u)) return "a Supply Hub takes no path";
  if (def.culture != ANY_CULTURE && static_cast<u8>(realm_culture(match, realm)) != def.culture) {
    return only_culture(def.culture);
  }
  if (const Refusal no = research_refusal(match, realm, def.research)) return no;
  if (def.research2 != NO_BYTE && !research_code_met(match, realm, def.research2)) return needs(def.research2);
  if (def.limit && picks_of(match, realm, pick, *def.limit).size() >= *def.limit) return per_realm(*def.limit);
  if (match.lit_charges.contains(tile)) return "its charge is lit";
  if (const PickEntry* e = pick_on(match, tile)) {
    if (e->kind == pick) return "it already has that path";
    if (e->changed) return "this building has had its path and its one change";
    if (!with_price) return std::nullopt;
  } else if (!with_price) {
    return std::nullopt;
  }
  if (match.players[realm].gold < pick_price(match, realm, pick)) return "not enough gold";
  return std::nullopt;
}

Refusal pick_refusal(const Match& match, u16 realm, u32 tile, PickKind pick) {
  return check_pick(match, realm, tile, pick, pick_def_in_match(match, pick), true);
}

Refusal apply_pick_upgrade(Match& match, u16 realm, u32 tile, PickKind pick) {
  const PickDef def = pick_def_in_match(match, pick);
  if (const Refusal no = check_pick(match, realm, tile, pick, def, true)) return no;
  const f64 price = pick_price(match, realm, pick);
  match.players[realm].gold -= price;
  const Unit& building = *unit_on_tile(match, tile);
  u32 base = match.tick;
  if (const auto* s = building.data.get_if<UnitData::Structure>(); s != nullptr && s->pending != 0) {
    base = std::max(base, s->ready_at);
  }
  PickEntry entry;
  entry.active_at = base + def.fit_ticks;
  entry.paid = price;
  entry.serial = unit_id_of(match, building.index);
  entry.kind = pick;
  if (const PickEntry* old = pick_on(match, tile)) {
    entry.changed = true;
    if (old->tarp && old->active_at > match.tick) {
      entry.tarp = old->active_at >= entry.active_at;
      entry.active_at = std::max(entry.active_at, old->active_at);
    }
  }
  match.picks[tile] = entry;
  return std::nullopt;
}

Refusal pick_open_for(const Match& match, u16 realm, PickKind pick) {
  const UnitKind kind = pick_building(pick);
  const std::array<u8, 3> regular = kind_picks_in_match(match, kind);
  if (regular[0] == NO_BYTE || std::find(regular.begin(), regular.end(), static_cast<u8>(pick)) == regular.end()) {
    return "not in this version";
  }
  if (mission_bars_paths(match, kind)) return "not in this mission";
  if (realm >= match.realm_rules.size() || choice_for(match, realm, kind) != NO_BYTE) {
    return "a path is already chosen for this building";
  }
  return research_refusal(match, realm, pick_def_in_match(match, pick).research);
}

Refusal apply_choose_upgrade(Match& match, u16 realm, PickKind pick) {
  if (const Refusal no = pick_open_for(match, realm, pick)) return no;
  match.realm_rules[realm].picks[*building_slot(pick_building(pick))] = static_cast<u8>(pick);
  refit_realm(match, realm, pick);
  return std::nullopt;
}

void refit_realm(Match& match, u16 realm, PickKind pick) {
  if (second_research_missing(match, realm, pick)) return;
  const UnitKind kind = pick_building(pick);
  std::vector<std::pair<u32, u32>> buildings;  // (tile, level for the ready rounds)
  const usize count = match.units.size();
  for (usize slot = 0; slot < count; ++slot) {
    const Unit& u = match.units[slot];
    if (!u.alive || u.owner != realm || u.kind != kind) continue;
    const auto* s = u.data.get_if<UnitData::Structure>();
    buildings.emplace_back(u.tile, s != nullptr ? s->level : 1);
  }
  for (const auto& [tile, level] : buildings) auto_fit(match, tile);
  if (pick == PickKind::FastReload) {
    for (const auto& [tile, level] : buildings) stock_ready_rounds(match, tile, level);
  }
}

void auto_fit(Match& match, u32 tile) {
  if (match.lit_charges.contains(tile)) return;
  const Unit* u = unit_on_tile(match, tile);
  if (u == nullptr || is_supply_hub(match, *u) || !building_slot(u->kind)) return;
  const u8 choice = choice_for(match, u->owner, u->kind);
  if (choice == NO_BYTE) return;
  const auto p = static_cast<PickKind>(choice);
  if (second_research_missing(match, u->owner, p)) return;
  const u32 id = unit_id_of(match, u->index);
  std::optional<PickEntry> replaced;
  if (const PickEntry* e = pick_on(match, tile); e != nullptr && e->serial == id) {
    if (!e->tarp && e->kind == p) return;
    if (pick_def_full(e->kind).culture != ANY_CULTURE) return;
    replaced = *e;
  }
  PickEntry entry;
  entry.active_at = std::max(match.tick, ready_tick(*u));
  entry.serial = id;
  entry.kind = p;
  match.picks[tile] = entry;
  if (replaced && replaced->paid > 0.0) {
    match.players[u->owner].gold += replaced->paid;
    match.events.push_back(events::PickRefunded{.owner = u->owner, .tile = tile, .gold = replaced->paid});
  }
}

}  // namespace wq::sim
