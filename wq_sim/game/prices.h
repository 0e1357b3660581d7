#pragma once
// What a realm's next building costs and how many troops it may hold: the price
// of a structure rises with the levels of that kind the realm has paid for, a
// Foundry takes 15% off near it, and the troop cap grows with land, city levels
// and city paths. A few counting helpers that the HUD reads sit here too.

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/game/match.h"
#include "wq_sim/kinds.h"

namespace wq::sim {

// The base price of one more level of a kind when n are already counted.
f64 unit_cost(UnitKind kind, u32 n);
// The price list shown without a realm (the City's 5% a level included).
f64 price_for_count(UnitKind kind, u32 n);

// Levels of the kind the realm paid for and still holds.
u32 paid_levels(const Match& match, u16 realm, UnitKind kind);
// The realm's live units of the kind.
u32 count_realm_units(const Match& match, u16 realm, UnitKind kind);
// The realm's live Transports.
u32 count_realm_transports(const Match& match, u16 realm);

f64 build_price(const Match& match, u16 realm, UnitKind kind);

// What one live unit adds to its realm's counts: a City to the troop cap (its
// finished levels, 1 outside the structure state); a Laboratory to the levels
// research runs on (its level, at least 1, once built) and to the levels held
// against the lab cap (level plus pending, at least 1).
u32 city_cap_levels(const Unit& city);
u32 finished_lab_levels(const Unit& lab);
u32 held_lab_levels(const Unit& lab);

// One realm's live units and held levels of every kind, counted in one walk
// over the units. It answers as `paid_levels`, `count_realm_units`,
// `build_price`, `realm_troop_cap`, `count_labs` and `realm_lab_levels` do for
// as long as no unit is added, lost, taken or raised: a bot's turn, which only
// reads the match, makes one and asks it many times.
struct RealmUnitTally {
  u16 realm = 0;
  std::array<u64, UNIT_KIND_COUNT> held{};  // levels plus pending levels (1 a unit outside the structure state)
  std::array<u32, UNIT_KIND_COUNT> live{};
  u32 city_levels = 0;  // the live Cities' finished levels, as the troop cap counts them
  u32 labs = 0;         // the finished lab levels research runs on, at most 4
  u32 lab_levels = 0;   // the lab levels held against the cap of 4, those going up included
  // The slots of the realm's live units, ascending: a walk over the unit list
  // for the realm's own units may read these instead while the units are as
  // they were when the tally was made.
  std::vector<u32> slots;
};
RealmUnitTally tally_realm_units(const Match& match, u16 realm);
u32 paid_levels(const Match& match, const RealmUnitTally& tally, UnitKind kind);
f64 build_price(const Match& match, const RealmUnitTally& tally, UnitKind kind);
f64 discounted_build_price(const Match& match, const RealmUnitTally& tally, UnitKind kind, u32 tile, bool upgrade);
f64 upgrade_price(const Match& match, const RealmUnitTally& tally, u32 slot);
// A live Foundry among the realm's first three lies within 40 tiles of the tile
// (never for upgrading a City).
bool foundry_discount(const Match& match, u16 realm, UnitKind kind, u32 tile, bool upgrade);
f64 discounted_build_price(const Match& match, u16 realm, UnitKind kind, u32 tile, bool upgrade);
// The price of the next level of the unit in the slot.
f64 upgrade_price(const Match& match, u16 realm, u32 slot);

// Per realm: the summed levels of its live Cities (1 outside the structure state).
std::vector<u32> city_levels_by_realm(const Match& match);
// The realm's live Cities' levels plus their pending levels.
u32 city_levels_total(const Match& match, u16 realm);

// The troop cap from the realm's summed City levels and its Garrison levels.
f64 troop_cap_formula(const Match& match, u16 realm, u32 city_levels, u32 garrison);
// The same with the realm's Pyramid bonus given (see `pyramid_bonuses`).
f64 troop_cap_with_bonus(const Match& match, u16 realm, u32 city_levels, u32 garrison, f64 pyramid);
f64 realm_troop_cap(const Match& match, u16 realm);
f64 realm_troop_cap(const Match& match, const RealmUnitTally& tally);
// The troops that the realm's first live Pyramid adds to its cap.
f64 pyramid_bonus(const Match& match, u16 realm);
// Every realm's Pyramid bonus in one walk over the paths, indexed by realm id.
std::vector<f64> pyramid_bonuses(const Match& match);

// The bot stage only reads the units, the pick map and the tick (its orders
// are carried out after it), and its turns ask the same questions of them for
// realm after realm. While one of these stands for a match, the answers are
// worked out for every realm at once at the first question and read off here:
// the realms' unit tallies (one walk over the units, for `tally_realm_units`
// and the City levels of `realm_troop_cap`) and the Garrison, Pyramid and
// Foundry paths of every realm (one walk over the pick map, for the troop cap
// and `foundry_discount`). Any other match, a copy among them, is answered by
// the walks as before. It is no part of the match: never hashed, gone with its
// scope (its room is kept for the next stage). Make it only around code that
// changes none of those; a second one made while one stands does nothing.
class StageTallies;
// While a `StageTallies` stands for the match: the slots of the realm's live
// units (as its tally lists them), or of the live units of the kind, any
// owner's, both ascending; none otherwise.
std::optional<std::span<const u32>> stage_realm_slots(const Match& match, u16 realm);
std::optional<std::span<const u32>> stage_kind_slots(const Match& match, UnitKind kind);

// Calls `visit` with the units a walk over the unit list meets that may be live
// and of the kind, in slot order: only those off the bot stage's list while a
// `StageTallies` stands, every unit otherwise (so `visit` tests life and kind
// itself).
template <class Visit>
void for_units_of_kind(const Match& match, UnitKind kind, Visit&& visit) {
  if (const std::optional<std::span<const u32>> slots = stage_kind_slots(match, kind)) {
    for (const u32 slot : *slots) visit(match.units[slot]);
    return;
  }
  for (const Unit& u : match.units) visit(u);
}

class StageTallies {
 public:
  explicit StageTallies(const Match& match);
  ~StageTallies();
  StageTallies(const StageTallies&) = delete;
  StageTallies& operator=(const StageTallies&) = delete;

 private:
  bool owns_ = false;
};

}  // namespace wq::sim
