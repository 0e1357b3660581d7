#pragma once
// The Airlift states of `--picks-demo` that follow a drop from its Airport: the
// plane parked, climbing, cruising, met by a SAM or landing; the Airlift's aim
// onto a rival (in reach, beside the own land, deep inside, refused for the cap
// of three hubs); and the life of the Supply Hub a drop raises (in the air,
// landed, lost, linked to the own land, reinforced). The match reaches each
// through its own orders and ticks; the state is then framed.

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "wq_app/captures/pickshot/kit.h"
#include "wq_sim/event.h"

namespace wq::app {

// The states; `NotMine` for any other name, without touching the match.
PickshotFrame stage_airhead(std::string_view state, f32 px, f32 pz, Rig& rig, u16 me);
// The camera distance of these states (closer on a phone); none for others.
std::optional<f32> airhead_distance(std::string_view state, f32 distance, bool phone);

// The drop flies if the match takes the realm's Airlift order at the tile.
bool send_airlift(Rig& rig, u16 realm, u32 tile);
// Up to 600 ticks until the realm holds a Supply Hub; whether it does.
bool wait_for_hub(Rig& rig, u16 realm);
// The realm's SAM set under the middle of the flight from the Airport to the
// target, where it first reaches the plane in its cruise; says where.
void place_cruise_sam(Rig& rig, u16 dropper, u32 airport, u32 target);
// Three hubs raised 70 tiles apart or more, then the Airlift aimed at a tile
// the match refuses for the cap.
PickshotFrame stage_airhead_full(Rig& rig, u16 dropper, u32 airport, u32 target);
// The realm's tile has a side neighbour off the map or not the realm's.
bool is_border_tile(const sim::Match& match, u16 realm, u32 tile);
// The tick's events about airheads.
std::vector<sim::Event> airhead_events(const sim::Match& match);
// The (column, row) of the realm's standing hubs, in the match's hub order.
std::vector<std::pair<u32, u32>> hub_tiles(const sim::Match& match, u16 realm);

}  // namespace wq::app
