#pragma once
// The rules that shrink the view's keyed drawing records as the match moves
// on: an attack's track goes with its attack, a pair's track with the last
// running attack between the two realms, and an airhead's victim with the
// airhead. Each walks its map once in key order and removes what its rule
// condemns.

#include <algorithm>
#include <map>
#include <set>
#include <span>
#include <utility>

#include "wq_base/types.h"
#include "wq_sim/game/air_record.h"

namespace wq::view {

// Tracks of attacks outside the set (the unfinished attacks) leave.
template <class Track>
void prune_attack_tracks(std::map<u32, Track>& tracks, const std::set<u32>& running) {
  std::erase_if(tracks, [&](const auto& entry) { return !running.contains(entry.first); });
}

// Tracks of realm pairs leave unless the pair, smaller id first, is in the
// set (the pairs of unfinished attacks with a target, smaller id first).
template <class Track>
void prune_pair_tracks(std::map<std::pair<u16, u16>, Track>& tracks, const std::set<std::pair<u16, u16>>& fighting) {
  std::erase_if(tracks, [&](const auto& entry) {
    const auto [a, b] = entry.first;
    return !fighting.contains({std::min(a, b), std::max(a, b)});
  });
}

// Victims of airheads that no longer stand leave.
inline void prune_airhead_victims(std::map<std::pair<u16, u32>, u16>& victims, std::span<const sim::Airhead> airheads) {
  std::erase_if(victims, [&](const auto& entry) {
    return std::none_of(airheads.begin(), airheads.end(), [&](const sim::Airhead& a) {
      return a.owner == entry.first.first && a.tile == entry.first.second;
    });
  });
}

}  // namespace wq::view
