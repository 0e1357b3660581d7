#pragma once
// The start layout of the match while its players choose where they start: the
// named start places with the realms seated on them, the circles inside which a
// team (or the home side) must start, and whether the tile under the pointer
// would be a start. Built in screen points once a frame from the match's start
// settings; the HUD paints it. Nothing here changes the match.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "wq_base/types.h"

namespace wq::sim {
struct Match;
}

namespace wq::view {

using ScreenPoint = std::pair<f32, f32>;
// A world point (x along a row, z across the rows, in tiles) on the screen, or
// none off it.
using StartProjection = std::function<std::optional<ScreenPoint>(f32 x, f32 z)>;

inline constexpr usize START_CIRCLE_POINTS = 64;

struct StartLabel {
  std::string name;
  bool seated = false;
  std::array<u8, 4> colour{};  // the seated realm's
  ScreenPoint at{0, 0};
  bool own = false;
  friend bool operator==(const StartLabel&, const StartLabel&) = default;
};

struct StartZone {
  std::vector<ScreenPoint> outline;
  std::string label;
  std::array<u8, 4> colour{};
  bool own = false;
  ScreenPoint anchor{0, 0};
  friend bool operator==(const StartZone&, const StartZone&) = default;
};

struct StartView {
  std::vector<StartLabel> labels;
  std::vector<StartZone> zones;
  ScreenPoint pointer{0, 0};
  u8 pointer_state = 2;  // 2 none, 1 a valid start, 0 a refused one
  f32 fade = 0;          // 0 hides it
  friend bool operator==(const StartView&, const StartView&) = default;
};

// The team's name and colour: "Red", "Blue", "Green", then "Purple".
std::pair<std::string_view, std::array<u8, 4>> start_team(u8 team);

StartView build_start_view(const sim::Match& match, bool has_local_player, std::optional<u16> local,
                           const StartProjection& project, bool pointer_check, std::optional<u32> pointer_tile);

}  // namespace wq::view
