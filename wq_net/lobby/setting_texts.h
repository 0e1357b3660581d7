#pragma once
// Checks and sentences for match settings that come from the relay or are about
// to go to it: the fixed starts against the map's size, and the sentences of a
// refused setting.
//
// Free of Boost and SDL: the fuzz build compiles it in.

#include <optional>
#include <string>
#include <string_view>

#include "wq_base/types.h"
#include "wq_sim/setup/settings.h"

namespace wq::net {

// What is wrong with a block of fixed starts.
enum class StartsFault : u8 {
  TooLong = 0,      // a list of more than 16 entries
  OpensMissing = 1, // an open index not below the number of points
  OffMap = 2,       // a point, centre or radius outside the map
};

inline constexpr usize STARTS_LIST_LIMIT = 16;

// Checks a block of fixed starts against a map of `width` × `height` tiles, in
// this order: every list at most 16 entries; every open index below the number
// of points; points, zone and circle centres, the objective and stage centres on
// the map (not negative, below the width and height); the radii of zones,
// circles, the ring and stages from 1 to the larger side. Nothing when it passes.
std::optional<StartsFault> starts_check(const sim::Starts& starts, u32 width, u32 height);

// "The match setting \"starts\" lists more than 16 of something.",
// "The match setting \"starts\" opens a point it does not list." or
// "The match's fixed starts lie outside its map."
std::string starts_refusal_text(StartsFault fault);

// "\"arrival\" is 5, 10, 15 or 20."
std::string arrival_setting_text();

// "The server's match setting \"NAME\" is not one this game can use.", the name
// escaped and cut to 40 characters.
std::string unknown_setting_text(std::string_view name);

}  // namespace wq::net
