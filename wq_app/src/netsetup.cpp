#include "wq_app/netsetup.h"

#include "wq_app/modebanner.h"
#include "wq_sim/rules.h"

namespace wq::app {

bool is_neighbours_map(std::string_view map) { return sim::map_key(map) == "switzerlandneighbours"; }

bool mode_playable_on_map(u8 mode, std::string_view map) {
  if (!mode_on_map(mode, map)) return false;
  return mode != MODE_OUTSIDE_THREAT || map_offers_invaders(map);
}

std::string mode_map_refusal(u8, std::string_view) { return "Outside Threat only"; }

}  // namespace wq::app
