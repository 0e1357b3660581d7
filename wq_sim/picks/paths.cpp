// The table of building paths: building kind, price, fitting time, research,
// culture and limit of each, and the rules that read it.

#include <array>

#include "wq_base/panic.h"
#include "wq_sim/cultures/culture_figures.h"
#include "wq_sim/cultures/heritage_figures.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/picks/picks.h"

namespace wq::sim {

namespace {

constexpr u8 ENRICHMENT = 0, ROCKETRY = 1, AVIATION = 2, LOGISTICS = 3, THERMONUCLEAR = 4, JET_AGE = 7,
             ENGINEERING = 13, HERITAGE = 14;

struct Row {
  std::string_view name;
  f64 price;
  u32 fit_ticks;
  u8 research;
  u8 research2;
  Culture culture;
  u8 limit;  // 0 for none
};

constexpr Culture ANY = Culture::None;

// In `PickKind` order; the building kind comes from `pick_building`.
constexpr std::array<Row, PICK_KIND_COUNT> ROWS{{
    {"Bastion", 75'000.0, 80, ENGINEERING, NO_BYTE, ANY, 0},
    {"Battery", 75'000.0, 80, ENGINEERING, NO_BYTE, ANY, 0},
    {"Scorched Earth", 75'000.0, 80, ENGINEERING, NO_BYTE, ANY, 0},
    {"Radar Array", 400'000.0, 150, ROCKETRY, NO_BYTE, ANY, 0},
    {"Flak Nest", 400'000.0, 150, ROCKETRY, NO_BYTE, ANY, 0},
    {"Autoloader", 400'000.0, 150, ROCKETRY, NO_BYTE, ANY, 0},
    {"Garrison", 100'000.0, 100, ENGINEERING, NO_BYTE, ANY, 0},
    {"Exchange", 100'000.0, 100, ENGINEERING, NO_BYTE, ANY, 0},
    {"Shelter", 100'000.0, 100, ENGINEERING, NO_BYTE, ANY, 0},
    {"Free Port", 100'000.0, 100, ROCKETRY, NO_BYTE, ANY, 0},
    {"Harbour Battery", 100'000.0, 100, ROCKETRY, NO_BYTE, ANY, 0},
    {"Naval Yard", 100'000.0, 100, ROCKETRY, NO_BYTE, ANY, 0},
    {"Hardened Hangars", 150'000.0, 150, AVIATION, NO_BYTE, ANY, 0},
    {"Forward Strip", 150'000.0, 150, AVIATION, NO_BYTE, ANY, 0},
    {"Airlift", 150'000.0, 150, AVIATION, JET_AGE, ANY, 0},
    {"Ready Rounds", 400'000.0, 200, ENRICHMENT, NO_BYTE, ANY, 0},
    {"Hardened Silo", 400'000.0, 200, ENRICHMENT, NO_BYTE, ANY, 0},
    {"Deep Magazine", 400'000.0, 200, ENRICHMENT, THERMONUCLEAR, ANY, 0},
    {"Freight Hub", 100'000.0, 100, LOGISTICS, NO_BYTE, ANY, 0},
    {"Arms Works", 100'000.0, 100, LOGISTICS, NO_BYTE, ANY, 0},
    {"Foundry", 100'000.0, 100, LOGISTICS, NO_BYTE, ANY, 0},
    {"Observatory", 150'000.0, 100, OWN_PROJECT, NO_BYTE, ANY, 0},
    {"Think Tank", 150'000.0, 100, OWN_PROJECT, NO_BYTE, ANY, 0},
    {"Salvage Yard", 150'000.0, 100, OWN_PROJECT, NO_BYTE, ANY, 0},
    {"The Pyramid", 300'000.0, 200, HERITAGE, NO_BYTE, Culture::Egypt, 1},
    {"Seilbahn", 100'000.0, 100, HERITAGE, NO_BYTE, Culture::Switzerland, SEILBAHN_LIMIT},
    {"Winged Armoury", 150'000.0, 150, HERITAGE, NO_BYTE, Culture::Poland, 1},
    {"Trireme Pens", 150'000.0, 150, HERITAGE, NO_BYTE, Culture::Greece, 0},
    {"Bomber Wing", 200'000.0, 150, HERITAGE, NO_BYTE, Culture::Usa, 0},
    {"Parade Square", 400'000.0, 200, HERITAGE, NO_BYTE, Culture::NorthKorea, 0},
}};

u32 research_bits(const Match& m, u16 realm) { return realm < m.realm_rules.size() ? m.realm_rules[realm].research : 0; }

}  // namespace

std::string_view pick_display_name(PickKind pick) { return ROWS[static_cast<u8>(pick)].name; }

PickDef pick_def(PickKind pick, const Part3Off& off) {
  const Row& row = ROWS[static_cast<u8>(pick)];
  PickDef def;
  def.price = row.price;
  def.fit_ticks = row.fit_ticks;
  def.building = pick_building(pick);
  def.research = row.research;
  def.research2 = row.research2;
  def.culture = row.culture == ANY ? ANY_CULTURE : static_cast<u8>(row.culture);
  if (row.limit != 0) def.limit = row.limit;
  if (!pick_in_version(off, pick)) def.research = NOT_IN_VERSION;
  return def;
}

PickDef pick_def_full(PickKind pick) { return pick_def(pick, Part3Off{}); }

PickDef pick_def_in_match(const Match& match, PickKind pick) { return pick_def(pick, match.settings.part3_off); }

std::array<u8, 3> kind_picks(UnitKind kind, const Part3Off& off) {
  for (const BuildingPaths& b : BUILDING_PATHS) {
    if (b.building != kind) continue;
    std::array<u8, 3> out{static_cast<u8>(b.paths[0]), static_cast<u8>(b.paths[1]), static_cast<u8>(b.paths[2])};
    if (!pick_in_version(off, b.paths[0])) out[0] = NO_BYTE;
    return out;
  }
  return {NO_BYTE, 0, 0};
}

std::array<u8, 3> kind_picks_in_match(const Match& match, UnitKind kind) {
  return kind_picks(kind, match.settings.part3_off);
}

std::optional<PickKind> kind_first_path(const Match& match, UnitKind kind) {
  const u8 first = kind_picks_in_match(match, kind)[0];
  if (first == NO_BYTE) return std::nullopt;
  return static_cast<PickKind>(first);
}

std::array<u8, 3> all_kind_picks(UnitKind kind) { return kind_picks(kind, Part3Off{}); }

std::optional<u8> building_slot(UnitKind kind) {
  for (usize i = 0; i < BUILDING_PATHS.size(); ++i) {
    if (BUILDING_PATHS[i].building == kind) return static_cast<u8>(i);
  }
  return std::nullopt;
}

f64 pick_price(const Match& match, u16 realm, PickKind pick) {
  WQ_ASSERT(realm < match.players.size(), "a realm outside the realm list");
  const PickDef def = pick_def_in_match(match, pick);
  const bool surcharge = realm_culture(match, realm) == Culture::Usa && def.building == UnitKind::DefensePost;
  return def.price * (surcharge ? 1.0 + PENTAGON_BUDGET_PERCENT / 100.0 : 1.0);
}

bool research_code_met(const Match& match, u16 realm, u8 code) {
  const u32 bits = research_bits(match, realm);
  if (code < TECH_COUNT) return ((bits >> code) & 1) != 0;
  if (code == OWN_PROJECT) return own_research_count(match, realm) > 0;
  return false;
}

bool pick_research_met(const Match& match, u16 realm, UnitKind kind) {
  const std::array<u8, 3> paths = kind_picks_in_match(match, kind);
  if (paths[0] == NO_BYTE) return false;
  return research_code_met(match, realm, pick_def_in_match(match, static_cast<PickKind>(paths[0])).research);
}

i32 pick_research_shown(PickKind pick, const Part3Off& off) {
  const u8 n = static_cast<u8>(pick);
  if (n >= static_cast<u8>(PickKind::Pyramid)) return off.heritage ? 255 : HERITAGE;
  if (n >= static_cast<u8>(PickKind::FreightHub) && off.factory_lab) return -1;
  switch (pick_building(pick)) {
    case UnitKind::DefensePost:
    case UnitKind::City: return ENGINEERING;
    case UnitKind::SamLauncher:
    case UnitKind::Port: return ROCKETRY;
    case UnitKind::Airport: return AVIATION;
    case UnitKind::MissileSilo: return ENRICHMENT;
    case UnitKind::Factory: return LOGISTICS;
    default: return 255;
  }
}

PickKind effective_pick(const Match& match, u16 realm, PickKind pick) {
  if (pick == PickKind::Scorched && match.settings.cultures && realm_culture(match, realm) == Culture::NorthKorea) {
    return PickKind::Bastion;
  }
  return pick;
}

}  // namespace wq::sim
