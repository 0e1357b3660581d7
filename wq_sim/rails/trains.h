#pragma once
// The rail net and its trains. Stations are a realm's live Cities, Ports,
// Factories and Airports; a station is linked by rails (tile paths over land)
// to nearby stations of its realm and its allies when it is placed or captured.
// Factories send trains along the rails: a train rides from station to station,
// at most four stops, and pays gold at each; an Arms Works train brings troops
// to the station's owner instead, and a Winged Armoury train carries a crate to
// its realm's Cities.

#include <optional>
#include <span>

#include "wq_base/types.h"
#include "wq_sim/game/match.h"
#include "wq_sim/kinds.h"

namespace wq::sim {

inline constexpr bool is_station_kind(UnitKind kind) {
  return kind == UnitKind::City || kind == UnitKind::Port || kind == UnitKind::Factory || kind == UnitKind::Airport;
}

// The match's count of rails through each tile, one a tile of its map, all
// none until rails are laid: sized with the match, so that the first rail laid
// does not write out a table of the whole map inside a tick.
void size_rail_counts(Match& match);
// Lays at most `limit` new rails from the station in the slot to the nearest
// stations of its realm and allies between 15 and 110 tiles away (160 with a
// Freight Hub); a station without a land route is passed over.
void connect_rails(Match& match, u32 slot, u32 limit);
// Takes up every rail of the station in the slot and removes the trains bound for it.
void clear_rail_stops(Match& match, u32 slot);
// Rails that have the station in the slot at one end.
u32 rails_at(const Match& match, u32 slot);
// Rails between the Factory in the slot and the realm's live Cities.
u32 city_rails_at(const Match& match, u16 realm, u32 factory);
// Follows the unit list's compaction: rail ends move with their stations, and a
// rail whose station went is taken up.
void remap_rails(Match& match, std::span<const u32> remap);

// The train bays of the Factory on the tile: one per finished level (at least
// one) and one more with a live Freight Hub; 0 while it is going up or when no
// Factory stands there. Each bay sends one train per departure.
u32 factory_bays(const Match& match, u32 tile);

// The realm's first building carrying a Winged Armoury that is in force, in the
// order of its path list; none while the heritage layer is switched off.
std::optional<u32> winged_armoury_tile(const Match& match, u16 realm);

// The ticks between two departures of one train bay of the realm, on average:
// 15 for each bay of all its Factories, and 150 (a bay sends a train in a tick
// with the chance of one in this many).
inline constexpr f64 train_interval_for(u32 bays) { return 15.0 * static_cast<f64>(bays) + 150.0; }
// The realm's figure of it over the bays of its live Factories, in unit order.
f64 realm_bay_figure(const Match& match, u16 realm);
// A Factory's share of its owner's trains a minute: its bays × 600 over that
// figure; 0 for a tile without a building.
f64 factory_bay_share(const Match& match, u32 tile);

// The troops an Arms Works train of the realm carries.
f64 arms_train_troops(const Match& match, u16 realm);

// The tick's trains: departures from the Factories, the ride, the stops.
void trains_phase(Match& match);

}  // namespace wq::sim
