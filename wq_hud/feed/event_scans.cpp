#include "wq_hud/feed/event_scans.h"

#include <algorithm>

#include "wq_sim/event.h"

namespace wq::hud {

std::vector<u32> beam_flattened_tiles(std::span<const sim::Event> events) {
  std::vector<u32> out;
  for (const sim::Event& e : events)
    if (const auto* b = e.get_if<sim::events::BeamFlattened>()) out.push_back(b->tile);
  return out;
}

std::set<u32> flattened_tiles(std::span<const sim::Event> events) {
  std::vector<u32> tiles = beam_flattened_tiles(events);
  std::sort(tiles.begin(), tiles.end());
  return std::set<u32>(tiles.begin(), tiles.end());
}

}  // namespace wq::hud
