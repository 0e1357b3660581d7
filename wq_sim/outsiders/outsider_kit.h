#pragma once
// The structures an outsider finds standing when it arrives: how large its kit
// is (by the kind of its arrival, the era of its arrival tick and its strength),
// the sites on its new land that may take each structure, and the build of the
// whole kit in the clock's arrival step: cities, defence posts, SAM launchers,
// airports, missile silos, ports with their warships, and warheads in the silos.
// Every choice is a fixed order with fixed tie-breaks; nothing is drawn.

#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/event.h"
#include "wq_sim/game/match.h"

namespace wq::sim {

// The counts of one kit, wanted or placed (the `OutsiderKit` event's record):
// cities, posts, sams, airports, silos, ports, warships, warheads in the silos
// and planes at the airports.
using KitSizes = Kit;

// The outsider's arrival land it still owns (ascending) and how many steps each
// tile lies from the edge it faces (the largest u32 where the survey did not
// reach it).
struct KitSites {
  std::vector<u32> tiles;
  std::vector<u32> depth;
};

// What the kit has placed so far, in placement order.
struct KitTally {
  std::vector<std::pair<UnitKind, u32>> placed;
  u32 cities = 0;
  u32 posts = 0;
  u32 sams = 0;
  u32 airports = 0;
  u32 silos = 0;
  u32 ports = 0;
};

// The kit wanted for outsider record `index`; all zero without outsiders or for
// an index outside the cast or the records.
KitSizes kit_sizes(const Match& match, usize index);
// The level of the kit's cities for an arrival at the tick.
u32 kit_city_level(u32 arrival_tick);
// The tiles of the realm's cities, highest level first, then by tile.
std::vector<u32> cities_by_level(const Match& match, u16 realm);
// Whether the kit may put a structure of the kind on the tile.
bool kit_site_ok(const Match& match, u16 realm, UnitKind kind, u32 tile, const KitSites& sites, const KitTally& tally);
// The candidate nearest the centre that `kit_site_ok` accepts (ties to the
// earlier candidate); every candidate tried leaves the list.
std::optional<u32> take_nearest_site(const Match& match, u16 realm, UnitKind kind, u32 centre,
                                     std::vector<u32>& candidates, const KitSites& sites, const KitTally& tally);
// The nearest accepted site tile around the centre within the square (or with
// `disc_only` the disc) of the radius whose depth reaches `min_depth`.
std::optional<u32> find_site_in_disc(const Match& match, u16 realm, UnitKind kind, u32 centre, i32 radius,
                                     bool disc_only, u32 min_depth, const KitSites& sites, const KitTally& tally);
// The tally's tiles of the kind, in placement order.
std::vector<u32> kit_tiles_by_kind(const KitTally& tally, UnitKind kind);
// Places a kit structure and records it when it stands; an airport keeps at
// most 30 planes.
bool place_kit_structure(Match& match, u16 realm, UnitKind kind, u32 tile, u32 level, KitTally& tally);
// `count` SAM launchers next to the kit's defence posts in turn (or its start
// tile when it has none).
void place_kit_sams(Match& match, u16 realm, u32 count, std::vector<u32>& candidates, const KitSites& sites,
                    KitTally& tally);
// The kit of a landing or a drop: a defence post at every site, a SAM launcher
// at every site (or only the first), and under Brutal a silo at the first.
void place_landing_kits(Match& match, u16 realm, usize index, i32 radius, bool sam_everywhere, bool brutal,
                        const KitSites& sites, KitTally& tally);

// The surveys of the zones an arrival claims, walked when the match is built
// for the land each zone leaves its realm and the land around as it stands
// then (the match's `arrival_plans`); an arrival's survey takes its zone's
// only when the realm holds just that land and the walk would start from the
// same tiles, so a survey gives the same with or without them. None outside
// the Neighbours mode or without such zones.
std::shared_ptr<const ArrivalPlans> plan_arrival_surveys(const Match& match);

// The arrival step's build: the kit of each arrived outsider that holds land,
// ending with one `OutsiderKit` each.
void arrival_kits(Match& match, std::span<const usize> arrived);

}  // namespace wq::sim
