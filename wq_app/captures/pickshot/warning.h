#pragma once
// The warning shot of `--picks-demo` ("warning-shot", "warning-shot-far") and
// the watch that follows it: the Warship's first shell, the hit that holds the
// trade ship, and the take.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wq_app/captures/pickshot/kit.h"

namespace wq::sim {
struct TileMap;
}

namespace wq::app {

// The seat taught Warning Shots, a rival's trade ship waited for (at most
// 6,000 ticks) as it sails away 47 to 53 tiles off a Port site of the seat's,
// the Port built there and a Warship bought beside it; framed between the
// Warship and the ship's course.
PickshotFrame stage_warning_shot(std::string_view state, f32 px, f32 pz, Rig& rig, u16 seat);

// The tiles of the seat's Warships in unit order.
std::vector<u32> seat_warship_tiles(const sim::Match& match, u16 seat);
// Every tile of the map within the radius of the centre is water.
bool open_water_disc(const sim::TileMap& map, u32 centre, i32 radius);

// What the watch has seen, by unit ids so that it survives units coming and going.
struct WarningWatch {
  std::optional<u32> target;  // the trade ship aimed at
  std::optional<u32> shot;    // the tick the first shell was seen
  std::optional<u32> hit;     // the tick of the hit
  u32 warship = 0;
  u32 frames = 3;  // the frames of the sequence: the shell, the hold, the take
  u16 seat = 0;
};
// The watch of the seat's last Warship in the unit list, for the two states only.
std::optional<WarningWatch> start_warning_watch(std::string_view state, const sim::Match& match,
                                                std::optional<u16> seat);
void update_warning_watch(WarningWatch& watch, const sim::Match& match);
// Whether frame `number` (from 1) of the sequence may be drawn, the watch
// updated first: the first once the shell has flown 3 ticks (or the hit is
// known), the middle ones 5 ticks apart from the hit, the last (and any, as a
// fallback) once the seat holds the ship.
bool warning_frame_ready(WarningWatch& watch, u32 number, const sim::Match& match);
// The camera's turn across the line from the Warship to its target, folded
// into −π/2..π/2; none without both or on one tile.
std::optional<f32> warning_watch_yaw(const WarningWatch& watch, const sim::Match& match);
// "t{}: shot at {}, hit at {}, held until {}, taken {}"
std::string warning_watch_line(const WarningWatch& watch, const sim::Match& match);

}  // namespace wq::app
