#pragma once
// May realm R build or upgrade this structure here, and if not, what does the
// player read? The tick, the HUD (to grey out and explain its buttons), the bots
// and start placement all ask these same checks, so the order of the checks
// decides which sentence the player sees when several reasons hold at once.
// Every check only reads the match.

#include <functional>
#include <optional>
#include <string_view>

#include "wq_base/types.h"
#include "wq_sim/game/match.h"
#include "wq_sim/kinds.h"

namespace wq::sim {

using Refusal = std::optional<std::string_view>;
struct RealmUnitTally;

// Why the realm may not build a structure of the kind on the tile (building on
// its own building of the same kind is an upgrade); none when it may.
Refusal build_refusal(const Match& match, u16 realm, UnitKind kind, u32 tile);
// Why the realm may not raise the building on the tile by a level.
Refusal upgrade_refusal(const Match& match, u16 realm, u32 tile);
// The same two checks reading the realm's prices, lab levels and Wanderburg
// from a tally of its units made since the last change to them.
Refusal build_refusal(const Match& match, const RealmUnitTally& tally, UnitKind kind, u32 tile);
Refusal upgrade_refusal(const Match& match, const RealmUnitTally& tally, u32 tile);
// The kind is switched off for the match, or locked by its scenario.
bool structure_disabled(const Match& match, UnitKind kind);
// A live building or stronghold of any owner lies closer than 4 tiles.
bool too_close_to_structure(const Match& match, u32 tile);
// The kinds that keep others 4 tiles off: every building and the stronghold.
bool spacing_kind(UnitKind kind);
// A structure on `structure` stands too close to `tile` in the sense above.
bool too_close_to_tile(const TileMap& map, u32 structure, u32 tile);
// The most Laboratory levels a realm may hold (those going up counted) and
// that speed its research.
inline constexpr u32 LAB_LEVEL_CAP = 4;
// One of the two sentences of the laboratory cap.
std::string_view lab_cap_refusal(const Match& match, u16 realm);
// The slot of the unit linked from the tile, when there is one.
std::optional<u32> structure_on(const Match& match, u32 tile);
// An airlift drop on the tile sets up a Supply Hub: the realm holds no tile
// within 30 tiles of it.
bool drop_sets_up_hub(const Match& match, u16 realm, u32 tile);
// Whether the test holds for some tile of the disc of radius r around the tile
// (rim included, clipped to the grid).
bool disc_any(const TileMap& map, u32 tile, i32 r, const std::function<bool(u32)>& test);
// The realm's own tile nearest the centre (within r, the nearest first and the
// lower tile on equal distances) on which it may build the kind.
std::optional<u32> find_build_spot(const Match& match, u16 realm, UnitKind kind, u32 centre, i32 r);

// The unit is the Defense Post of a Supply Hub (an airhead's post).
bool is_supply_hub(const Match& match, const Unit& unit);


}  // namespace wq::sim
