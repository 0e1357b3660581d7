#pragma once
// The SAM Launcher states of `--picks-demo`: "sam-tiers" and "sam-far" (six
// SAMs with the three paths at levels 1 and 3), "sam-auto" (an Autoloader
// against three bombs), "sam-radar" (a Radar Array beside a plain SAM and a
// bomb into the ring only the Radar covers) and "sam-flak" (a Flak Nest
// against a rival's air raid). The rival builds real silos and an Airport,
// gives real orders, and the match shoots by itself; the scene watches the
// SAMs' shots in each tick's events.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "wq_app/captures/pickshot/kit.h"

namespace wq::app {

// A point on the map plane in tile units.
using MapXY = std::pair<f32, f32>;

// One staged SAM: its tile, owner and path (`NO_SAM_PICK` for none).
struct StagedSam {
  u32 tile = 0;
  u16 owner = 0;
  u8 pick = 0;
  friend bool operator==(const StagedSam&, const StagedSam&) = default;
};
inline constexpr u8 NO_SAM_PICK = 255;

// The five states; kind 2 for any other name, without touching the match.
PickshotFrame sams_scene(std::string_view state, f32 px, f32 pz, Rig& rig, u16 seat);

// The seat's SAM sites nearest the point, at most `count`: each `gap` or more
// from the rival's border and 12 or more from the sites chosen before it.
std::vector<u32> sam_sites(const sim::Match& match, u16 seat, u16 rival, MapXY point, u32 count, f64 gap);
// A SAM built on the tile at once, ordered up to the level; the path ordered
// after it (one tick) unless `NO_SAM_PICK`. Whether a SAM of the realm stands there.
bool stage_sam(Rig& rig, u16 realm, u32 tile, u32 level, u8 pick);
// The realm's silo site farthest from the target (counted up to 320 tiles),
// built at once to the level, stocked with the warheads and given 92 ticks;
// none when no silo of the realm stands there.
std::optional<u32> stage_far_silo(Rig& rig, u16 realm, u32 target, u32 level, u32 warheads);

// ---- the map helpers the scene frames and pushes with

// The centre of a's tile beside b's land nearest the point, the lower tile of equals.
std::optional<MapXY> nearest_border_tile(const sim::Match& match, u16 a, u16 b, MapXY point);
// The tiles' mean centre, seen from max(2r + 25, minimum) for their spread r,
// the centre moved down a tenth of that distance.
SceneFocus frame_tiles(const sim::Match& match, std::span<const u32> tiles, f32 minimum);
// The attacker's troops set, its attack ratio and an attack on the tile
// ordered (one tick each), and a line on how the push went.
void push_attack(Rig& rig, u16 attacker, u32 tile, f64 troops, f64 ratio);

// ---- waits over single ticks for the shots of the SAM on a tile; true when
// they ended before the limit

// Until the SAM fired once.
bool wait_sam_fired(Rig& rig, u32 limit, u32 sam_tile);
// Until the running count of its shots passes 1.
bool count_sam_fired(Rig& rig, u32 limit, u32& counter, u32 sam_tile);
// Until its shots at air wings pass 1, counted, the last one's position kept.
bool catch_sam_hits(Rig& rig, u32 limit, u32 sam_tile, u32& counter, std::optional<MapXY>& last);

// "{path} L{level} at (x, y)" for each SAM, the path as "None" or "Some(Flak)"
// and the level of the structure now on the tile (0 when none stands there).
std::vector<std::string> sam_label(const sim::Match& match, std::span<const StagedSam> sams);

}  // namespace wq::app
