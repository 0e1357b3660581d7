// What a cultures match hands out at its first moment of play, and the
// research plans and fixed paths of AI realms.
#include <algorithm>

#include "wq_sim/cultures/cultures.h"
#include "wq_sim/cultures/road.h"
#include "wq_sim/fortress/stronghold.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/builds.h"
#include "wq_sim/game/checks.h"
#include "wq_sim/game/leaders_record.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/realm_queries.h"
#include "wq_sim/leader.h"
#include "wq_sim/picks/picks.h"
#include "wq_sim/rails/trains.h"
#include "wq_sim/setup/starts.h"

namespace wq::sim {

namespace {

constexpr u8 tech(TechId t) { return static_cast<u8>(t); }

using Tech = TechId;
const std::vector<u8> EGYPT_PLAN{tech(Tech::Engineering), tech(Tech::Logistics), tech(Tech::Fortification),
                                 tech(Tech::Wanderburg),  tech(Tech::Rocketry),  tech(Tech::Aviation)};
const std::vector<u8> LAND_PLAN{tech(Tech::Logistics),  tech(Tech::Engineering), tech(Tech::Fortification),
                                tech(Tech::Wanderburg), tech(Tech::Rocketry),    tech(Tech::Aviation)};
const std::vector<u8> GREECE_PLAN{tech(Tech::Rocketry), tech(Tech::WarningShots), tech(Tech::Engineering),
                                  tech(Tech::Aviation), tech(Tech::Logistics),    tech(Tech::Fortification)};
const std::vector<u8> USA_PLAN{tech(Tech::Aviation),    tech(Tech::JetAge),        tech(Tech::Rocketry),
                               tech(Tech::Engineering), tech(Tech::AntiSatellite), tech(Tech::Enrichment)};
const std::vector<u8> KOREA_PLAN{tech(Tech::Enrichment),  tech(Tech::Thermonuclear), tech(Tech::Mirv),
                                 tech(Tech::Engineering), tech(Tech::Rocketry),      tech(Tech::Satellites)};
const std::vector<u8> ECONOMY_PLAN{tech(Tech::Logistics), tech(Tech::Engineering),   tech(Tech::Aviation),
                                   tech(Tech::Rocketry),  tech(Tech::Fortification), tech(Tech::Wanderburg)};
const std::vector<u8> SEA_PLAN{tech(Tech::Rocketry),      tech(Tech::Logistics),  tech(Tech::Engineering),
                               tech(Tech::Fortification), tech(Tech::Wanderburg), tech(Tech::Aviation)};
const std::vector<u8> SATELLITE_PLAN{tech(Tech::Rocketry),    tech(Tech::Satellites), tech(Tech::LaserSatellite),
                                     tech(Tech::Engineering), tech(Tech::Propaganda), tech(Tech::AntiSatellite)};

// The research project that opens each culture's heritage building, by culture 1 to 6.
constexpr std::array<TechId, 6> OPENERS{Tech::Engineering, Tech::Logistics, Tech::Engineering,
                                        Tech::Rocketry,    Tech::Aviation,  Tech::Enrichment};

// The Gotthard on a Swiss realm's start tile.
void gotthard_opener(Match& match, u16 realm) {
  const Realm& r = match.players[realm];
  if (!r.seated || !r.start || r.culture != Culture::Switzerland) return;
  raise_stronghold(match, realm, KeepKind::Gotthard, *r.start);
}

// A Bunker with its Leader on a North Korean realm's start tile, once.
void bunker_opener(Match& match, u16 realm) {
  const Realm& r = match.players[realm];
  if (!r.seated || !r.start || r.culture != Culture::NorthKorea) return;
  const u32 start = *r.start;
  if (match.tile_owner[start] != realm || leader_entry_of(match, realm) != nullptr) return;
  raise_stronghold(match, realm, KeepKind::Bunker, start);
  match.leaders.push_back(LeaderRecord{.tick = match.tick + LEADER_SAFE_TICKS, .realm = realm});
  raise_leader(match, realm, start, false);
}

// A tile that takes a start airfield: the realm's own land, bare, not
// scorched, and no building within 4 tiles.
bool airfield_spot(const Match& match, u16 realm, u32 tile) {
  return match.map->is_land(tile) && match.tile_owner[tile] == realm && match.tile_unit[tile] == 0 &&
         (match.scorched.empty() || match.scorched[tile] == 0) && !too_close_to_structure(match, tile);
}

std::optional<u32> airfield_tile(const Match& match, u16 realm, u32 start) {
  if (airfield_spot(match, realm, start)) return start;
  for (u32 t : own_tiles_near_start(match, realm, start)) {
    if (airfield_spot(match, realm, t)) return t;
  }
  return std::nullopt;
}

// A complete Airport of level 1 near the start, linked to the rail net.
void airfield_opener(Match& match, u16 realm) {
  const Realm& r = match.players[realm];
  if (!r.seated || !r.start || r.culture != Culture::Usa) return;
  const std::optional<u32> tile = airfield_tile(match, realm, *r.start);
  if (!tile) return;
  UnitData::Structure s;
  s.level = 1;
  s.ready_at = match.tick;
  const u32 slot = create_unit(match, UnitKind::Airport, realm, *tile, std::move(s));
  connect_rails(match, slot, 2);
  match.air->airport_hangars.try_emplace(*tile);
  match.events.push_back(events::AirfieldRaised{.owner = realm, .tile = *tile, .unit = slot});
}

}  // namespace

void culture_openers(Match& match) {
  if (!match.settings.cultures) return;
  const u16 count = static_cast<u16>(std::min<usize>(match.players.size(), 0x10000));
  for (u16 id = 1; id < count; ++id) {
    if (match.players[id].culture != Culture::None) next_charge_at(match.players[id]) = match.tick + culture_item_recharge(match, id);
  }
  // Every Gotthard first, then every Bunker and Leader.
  for (u16 id = 1; id < count; ++id) gotthard_opener(match, id);
  for (u16 id = 1; id < count; ++id) bunker_opener(match, id);
  if (match.settings.mode == Mode::Doomsday || structure_disabled(match, UnitKind::Airport)) return;
  for (u16 id = 1; id < count; ++id) airfield_opener(match, id);
}

void opening_auto_picks(Match& match) {
  const Settings& s = match.settings;
  if (!s.cultures || s.no_bot_picks || match.players.size() < 2) return;
  if (s.scenario && !s.scenario->picks) return;
  const u16 count = static_cast<u16>(std::min<usize>(match.players.size(), 0x10000));
  for (u16 id = 1; id < count; ++id) {
    const Realm& r = match.players[id];
    if (r.kind == RealmKind::Nation && r.culture != Culture::None) auto_picks(match, id);
  }
}

namespace {

std::vector<u8> plan_of_culture(u8 c) {
  switch (c) {
    case 1:
      return EGYPT_PLAN;
    case 4:
      return GREECE_PLAN;
    case 5:
      return USA_PLAN;
    case 6:
      return KOREA_PLAN;
    default:
      return LAND_PLAN;
  }
}

}  // namespace

std::vector<u8> culture_road_plan(u8 culture, usize steps) {
  if (culture < 1 || culture > 6) return {};
  std::vector<u8> road = adapt_plan(plan_of_culture(culture), culture);
  if (road.size() > steps) road.resize(steps);
  return road;
}

std::vector<u8> culture_plan(const Match& match, u16 realm) {
  u8 c = realm < match.players.size() ? static_cast<u8>(match.players[realm].culture) : 0;
  if (c == 0) {
    const u32 h = (u32{realm} * 0x9E3779B1u) >> 30;
    if (h == 0) return KOREA_PLAN;
    if (h == 1) return SATELLITE_PLAN;
    if (h == 2) return USA_PLAN;
    return LAND_PLAN;
  }
  return plan_of_culture(c);
}

std::vector<u8> adapt_plan(std::vector<u8> plan, u8 culture) {
  if (culture < 1 || culture > 6) return plan;
  const u8 heritage = tech(Tech::Heritage);
  std::erase(plan, heritage);
  const u8 opener = tech(OPENERS[culture - 1]);
  const auto at = std::find(plan.begin(), plan.end(), opener);
  usize p = static_cast<usize>(at - plan.begin());
  if (at == plan.end() || p >= 4) {
    if (at != plan.end()) plan.erase(at);
    p = std::min<usize>(2, plan.size());
    plan.insert(plan.begin() + static_cast<std::ptrdiff_t>(p), opener);
  }
  const usize h = std::min(p == 0 ? usize{2} : p + 1, plan.size());
  plan.insert(plan.begin() + static_cast<std::ptrdiff_t>(h), heritage);
  return plan;
}

std::vector<u8> strategy_plan(u8 strategy) {
  switch (strategy) {
    case static_cast<u8>(Strategy::Air):
    case static_cast<u8>(Strategy::AirNoFocus):
    case static_cast<u8>(Strategy::AirPeace):
    case static_cast<u8>(Strategy::SamHeavy):
      return USA_PLAN;
    case static_cast<u8>(Strategy::Nukes):
    case static_cast<u8>(Strategy::Shield):
      return KOREA_PLAN;
    case static_cast<u8>(Strategy::Sea):
    case static_cast<u8>(Strategy::Blockade):
      return SEA_PLAN;
    case static_cast<u8>(Strategy::Economy):
      return ECONOMY_PLAN;
    default:
      return LAND_PLAN;
  }
}

std::vector<u8> research_plan(const Match& match, u16 realm) {
  const u8 strategy = strategy_of(match, realm);
  std::vector<u8> plan = strategy != NO_BYTE ? strategy_plan(strategy) : culture_plan(match, realm);
  if (match.settings.part3_off.heritage) return plan;
  return adapt_plan(std::move(plan), static_cast<u8>(realm_culture(match, realm)));
}

void auto_picks(Match& match, u16 realm) {
  const Culture c = realm_culture(match, realm);
  const bool outsider = realm < match.players.size() && match.players[realm].outsider;
  PickKind post = PickKind::Bastion;
  const u8 first = culture_plan(match, realm).front();
  if (first == tech(Tech::Enrichment)) post = PickKind::Scorched;
  if (first == tech(Tech::Rocketry) || first == tech(Tech::Aviation)) post = PickKind::Battery;
  if (c == Culture::Poland) {
    post = PickKind::Battery;
  } else if (c == Culture::Switzerland || outsider) {
    post = PickKind::Bastion;
  }
  const bool air_strategy = has_strategy(match, realm, Strategy::Air) ||
                            has_strategy(match, realm, Strategy::AirNoFocus) ||
                            has_strategy(match, realm, Strategy::AirPeace);
  const std::array<PickKind, 8> choices{
      post,
      PickKind::Autoloader,
      PickKind::Garrison,
      c == Culture::Greece ? PickKind::NavalYard : PickKind::FreePort,
      air_strategy ? PickKind::Airlift : c == Culture::Usa ? PickKind::ForwardStrip : PickKind::HardenedHangars,
      c == Culture::NorthKorea ? PickKind::FastReload : PickKind::HardenedSilo,
      c == Culture::Poland ? PickKind::ArmsWorks : PickKind::Foundry,
      PickKind::Observatory,
  };
  for (PickKind pick : choices) {
    if (pick_open_for(match, realm, pick)) continue;
    (void)apply_choose_upgrade(match, realm, pick);
  }
}

}  // namespace wq::sim
