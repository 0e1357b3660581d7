#pragma once
// Building paths ("picks"): a realm fits one of three paths to a building of
// eight kinds (a Defense Post becomes a Bastion, a City gets a Garrison ...), and
// each culture has a heritage path of its own. Three parts:
//   the table of paths with their price, fitting time, research and limits;
//   the pick map's queries and the two orders: `PickUpgrade` buys one path for
//   one building, in force after its fitting ticks; `ChooseUpgrade` fixes a
//   kind's path for the whole realm, fitted free to every building of the kind;
//   the tick's "picks" stage: dead entries go, a captured building's path goes
//   under a tarp, Scorched Earth posts light, put out and blow their charges,
//   fixed paths are fitted to new and captured buildings, Battery posts fire at
//   attacks in reach and Bastion posts trip their mine belts.
// The pick map's basic questions (is a path in force on a tile, which tiles of a
// realm carry one) sit with the other path rules in game/pick_rules.h.

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/game/match.h"
#include "wq_sim/kinds.h"
#include "wq_sim/setup/settings.h"

namespace wq::sim {

using Refusal = std::optional<std::string_view>;

// ---------------------------------------------------------------- the paths

// Research requirement codes besides the project numbers 0 to 15.
inline constexpr u8 OWN_PROJECT = 16;     // a project the realm's culture did not grant
inline constexpr u8 NOT_IN_VERSION = 17;  // the path does not exist in this match
inline constexpr u8 ANY_CULTURE = 255;

struct PickDef {
  f64 price = 0.0;    // gold, before a culture's surcharge
  u32 fit_ticks = 0;  // from purchase to being in force
  UnitKind building = UnitKind::City;
  u8 research = 0;             // project number, OWN_PROJECT or NOT_IN_VERSION
  u8 research2 = NO_BYTE;      // a second project, NO_BYTE for none
  u8 culture = ANY_CULTURE;    // the only culture that may take it
  std::optional<u8> limit;     // buildings per realm that may carry it at once
  friend bool operator==(const PickDef&, const PickDef&) = default;
};

// "Bastion", "Scorched Earth", "Think Tank" ...: the name the player reads.
std::string_view pick_display_name(PickKind pick);

PickDef pick_def(PickKind pick, const Part3Off& off);
PickDef pick_def_full(PickKind pick);
PickDef pick_def_in_match(const Match& match, PickKind pick);

// The three regular paths of a building kind in slot order; the first byte is
// NO_BYTE for a kind without paths or whose paths are switched off.
std::array<u8, 3> kind_picks(UnitKind kind, const Part3Off& off);
std::array<u8, 3> kind_picks_in_match(const Match& match, UnitKind kind);
// The first of them under the match's rules; none for a kind without paths or
// whose paths the match switches off.
std::optional<PickKind> kind_first_path(const Match& match, UnitKind kind);
std::array<u8, 3> all_kind_picks(UnitKind kind);

// The slot (0 to 7) of a building kind with paths in a realm's choice bytes.
std::optional<u8> building_slot(UnitKind kind);

// The gold the realm pays: half as much again for a USA realm's Defense Post paths.
f64 pick_price(const Match& match, u16 realm, PickKind pick);

// The realm meets the research of the kind's paths (false for a kind without paths).
bool pick_research_met(const Match& match, u16 realm, UnitKind kind);

// The research project that the HUD names for a path (Heritage for the
// heritage paths): 255 for the Laboratory paths and for the heritage paths
// while those are switched off, -1 for the Factory and Laboratory paths while
// those are switched off.
i32 pick_research_shown(PickKind pick, const Part3Off& off);

// The path under which a path acts: Scorched acts as Bastion for a North
// Korean realm while cultures are on.
PickKind effective_pick(const Match& match, u16 realm, PickKind pick);

// The realm holds the research project (or, for OWN_PROJECT, one its culture
// did not grant it); NOT_IN_VERSION is never held.
bool research_code_met(const Match& match, u16 realm, u8 code);

// ---------------------------------------------------------------- the pick map

const PickEntry* pick_on(const Match& match, u32 tile);
// Any entry on the tile whose fitting time is over and whose building matches.
bool pick_in_force_at(const Match& match, u32 tile);
// `picks_of` with `part3_pick_live` on each tile, at most `max` (the HUD's
// cards, and the Foundries and Arms Works that count).
std::vector<u32> live_picks_of(const Match& match, u16 realm, PickKind pick, usize max);
// For every realm at once (by realm id), the tiles of its buildings on which
// the path is live, each list by (`active_at`, tile) and cut to `max`.
std::vector<std::vector<u32>> picks_by_realm(const Match& match, PickKind pick, usize max);

// The realm's fixed path for the kind, NO_BYTE for none.
u8 realm_pick_choice(const Match& match, u16 realm, UnitKind kind);
// The fixed path for the kind while it waits for its second research, else NO_BYTE.
u8 realm_choice_waiting(const Match& match, u16 realm, UnitKind kind);

// ---------------------------------------------------------------- the orders

// The check of `PickUpgrade` (`def` is `pick_def_in_match`); without the price
// test it passes a building that already carries another path.
Refusal check_pick(const Match& match, u16 realm, u32 tile, PickKind pick, const PickDef& def, bool with_price);
// Why the realm may not give the building on the tile the path now, with its
// price: none when it may.
Refusal pick_refusal(const Match& match, u16 realm, u32 tile, PickKind pick);
// The `PickUpgrade` order.
Refusal apply_pick_upgrade(Match& match, u16 realm, u32 tile, PickKind pick);
// The check of `ChooseUpgrade`.
Refusal pick_open_for(const Match& match, u16 realm, PickKind pick);
// The `ChooseUpgrade` order.
Refusal apply_choose_upgrade(Match& match, u16 realm, PickKind pick);
// Fits the realm's fixed path to every building of its kind (unit order).
void refit_realm(Match& match, u16 realm, PickKind pick);
// Fits the owner's fixed path to the building on the tile, refunding a bought
// path it replaces.
void auto_fit(Match& match, u32 tile);

// ---------------------------------------------------------------- the stage

// Removes the entries whose building is gone, then puts out the charges whose
// tile no longer carries Scorched Earth (`FuseOut`).
void prune_picks(Match& match);
// The tick's "picks" stage.
void picks_stage(Match& match);
// The research stage's hook: the realm finished the project, so fixed paths
// that waited for it are fitted.
void research_refit(Match& match, u16 realm, TechId project);

// The blast figures of a Scorched Earth charge: inner and outer radius,
// fallout ticks, crater radius.
inline constexpr i32 CHARGE_INNER = 8;
inline constexpr i32 CHARGE_OUTER = 20;
inline constexpr u32 CHARGE_FALLOUT_TICKS = 600;
inline constexpr i32 CHARGE_CRATER = 3;

}  // namespace wq::sim
