#pragma once
// The online match start: whether a mode can be played on a map, as the online
// session asks when a lobby's settings or a welcome arrive (the maps that offer
// the mode, and for Outside Threat the invaders' section of the map's mode
// data). The welcome's checks, the map load and the match's construction are
// the online client's (online.h: `handle_welcome`, `begin_online_match`).

#include <string>
#include <string_view>

#include "wq_base/types.h"

namespace wq::net {

// The map whose key is "switzerlandneighbours".
bool is_neighbours_map(std::string_view map);

// The map offers the mode; for Outside Threat its mode data also holds the
// invaders (a neighbours section with a door or Atlantis).
bool mode_playable_on_map(u8 mode, std::string_view map);

// Why a mode other than Outside Threat is not played on the neighbours map:
// "Outside Threat only".
std::string mode_map_refusal(u8 mode, std::string_view map);

}  // namespace wq::net
