#pragma once
// The air wings over the world: SAM missiles climbing at planes, wrecks of downed
// planes, the lanes that supporting Fighter wings fly across an attack's front,
// the duels of engaging wings, and one jet flown in real time for every Fighter
// wing. All of it is presentation state of the view, stepped on the view clock
// (seconds) and bounded by the match's ticks; nothing is written back to the match.
// Map coordinates in tiles: x east, z (the map's y) south.

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_render/instances.h"
#include "wq_sim/event.h"
#include "wq_view/fronts/layer.h"

namespace wq::sim {
struct Match;
struct TileMap;
class TileSet;
}

namespace wq::view {

struct WingMissile {
  u32 homing = 0;  // 1 when aimed at a jet of the overlay
  f32 aim_height = 0;  // the jet's altitude at the firing (homing only)
  Vec2 from;           // the firing SAM's tile centre
  Vec2 aim;            // a jet's position led by 0.7 s, or the event's point
  f32 height = 0;      // aim height of a missile that does not home: 7.5 a flight, 5 a satellite
  f32 born = 0;
  u32 born_tick = 0;
  u32 seed = 0;
  u8 hit = 0;
  friend bool operator==(const WingMissile&, const WingMissile&) = default;
};

struct WingWreck {
  u32 from_jet = 0;  // 1 when height and heading come from a jet
  f32 height = 0;
  Vec2 at;
  f32 heading = 0;
  f32 start = 0;  // view time of the fall's start
  u32 born_tick = 0;
  u32 seed = 0;
  u16 owner = 0;
  friend bool operator==(const WingWreck&, const WingWreck&) = default;
};

// A racetrack: the first straight from `start` along `heading` for `length`, a
// half turn of `radius` towards `side`, the way back and a second half turn.
struct WingLane {
  Vec2 start;
  Vec2 heading;
  Vec2 side;
  Vec2 front_point;  // the front point the lane crosses or follows
  f32 length = 0;    // 40 crossing, 34 strafing
  f32 radius = 12;
  f32 reach = 0;  // from `start` to the front point along the run: 26 crossing, 17 strafing
  u32 revision = 0;
  friend bool operator==(const WingLane&, const WingLane&) = default;
};

// The wings of one realm supporting one attack.
struct WingAxis {
  std::vector<WingLane> lanes;
  std::vector<Vec2> samples;       // front points within 90 tiles of the anchor at the last rebuild
  std::vector<Vec2> front_points;  // the fronts layer's points near the anchor, each frame, at most 48
  std::vector<u32> wing_ids;       // in unit-list order
  Vec2 anchor;
  Vec2 direction;  // along the front
  Vec2 normal;     // across it, towards the enemy
  u32 epoch = 0;
  u32 revision = 0;
  u16 enemy = 0;
  friend bool operator==(const WingAxis&, const WingAxis&) = default;
};

enum JetState : u32 {
  JET_FOLLOW = 0,
  JET_REJOIN = 1,
  JET_LANE = 2,
  JET_DUEL = 3,
  JET_INTERCEPT = 4,
  JET_CIRCLE = 5,
  JET_APPROACH = 6,
  JET_ROLLOUT = 7,
};
// Seconds into the roll-out after which a parked wing has shrunk out of sight
// and its jet is hidden.
inline constexpr f32 JET_STOWED_AFTER = 1.6f;

enum JetStrike : u8 { STRIKE_AIR = 0, STRIKE_GROUND = 1, STRIKE_NONE = 2 };

// The drawn plane of one Fighter wing.
struct Jet {
  u32 on_lane = 0;
  WingLane lane;
  u32 approach = 0;
  Vec2 approach_point;  // 7 tiles short of the airport
  f32 approach_length = 0;
  f32 approach_height = 0;
  f32 rollout_speed = 0;
  u32 state = JET_FOLLOW;
  f32 blend = 0;            // seconds into a rejoin or a roll-out
  std::array<f32, 3> strike{};  // x, height, z of what the jet shoots at this frame
  u8 strike_kind = STRIKE_NONE;
  u32 id = 0;
  u32 planes = 0;
  Vec2 position;
  f32 altitude = 0;
  f32 heading = 0;
  f32 speed = 0;
  f32 bank = 0;
  f32 pitch = 0;
  Vec2 shown_position;
  f32 shown_heading = 0;
  f32 timer = 0;
  f32 track = 0;  // distance along the lane's racetrack
  Vec2 wing_position;
  f32 wing_speed = 0;  // tiles a second, at most 70
  Vec2 duel_centre;
  f32 height_offset = 0;  // id & 3: four cruise heights
  u16 owner = 0;
  u8 orphaned = 0;
  u8 downed = 0;
  u8 hidden = 0;  // bit 0 set: the jet is not drawn (it stands parked in its hangar)
  friend bool operator==(const Jet&, const Jet&) = default;
};

// The drawn pose of one jet: its place, height and heading, the three fields
// of its `Jet` that the duels read of the frame's start.
struct WingPose {
  Vec2 position;
  f32 altitude = 0;
  f32 heading = 0;
  friend bool operator==(const WingPose&, const WingPose&) = default;
};

// One Fighter wing as the jets see it this frame.
struct FighterEntry {
  u32 mode = 0;                 // what the wing does: follow, lane, sweep, duel, intercept, home
  std::pair<u32, u16> key{};    // the axis of a lane wing
  std::optional<u32> partner;   // of a duelling wing
  u32 id = 0;
  u32 planes = 0;
  Vec2 position, target, home;
  u16 owner = 0;
};

struct Wings {
  std::vector<WingWreck> wrecks;      // oldest first, at most 120 after a step
  std::vector<WingMissile> missiles;  // oldest first
  std::map<std::pair<u32, u16>, WingAxis> axes;  // (attack id, realm)
  std::map<u32, u32> duels;                      // both ways
  std::map<u32, Jet> jets;                       // by the wing's unit id
  f32 last_jet_time = 0;
  friend bool operator==(const Wings&, const Wings&) = default;
};

inline constexpr usize MAX_WING_WRECKS = 120;

// The step of a frame: missiles and wrecks from the last tick's events, their
// ageing, then the axes and duels rebuilt from the match's Fighter wings.
void advance_wings(Wings& wings, const sim::Match& match, f32 now, std::span<const sim::Event> events);

// Appends the fronts layer's current points between (enemy, realm) to the list.
using AxisFronts = std::function<void(u16 enemy, u16 realm, std::vector<Vec2>& points)>;
// Refreshes every axis's front points near its anchor (at most 48).
void gather_axis_fronts(Wings& wings, const AxisFronts& fronts);
// The fronts layer's points for an axis: the guns (artillery squads) of `enemy`
// facing `realm` that are not leaving.
void front_points_between(const FrontLayer& layer, u16 enemy, u16 realm, std::vector<Vec2>& points);

// ("wing wrecks", ...) six counts for the view's census.
void wing_census(const Wings& wings, std::vector<std::pair<std::string, u64>>& out);

// ---- jet flight

using WingGround = std::function<f32(f32 x, f32 z)>;

// One frame of every jet: made for new wings, flown by its wing's job, removed
// when its wing is gone (after the landing's end) or it was downed. `poses` are
// the builder's unit positions of this frame; `now` is the view clock.
void fly_jets(Wings& wings, const WingGround& ground, const sim::Match& match, const std::map<u32, Vec2>& poses,
              f32 now);

// The common steering step: eases the speed, turns towards the target by at most
// `turn_rate` × dt, moves, keeps `cruise` above the ground (never below 0.8 above
// it) and derives bank and pitch for drawing. A negative turn rate or dt stops the
// program.
void steer_wing_jet(Jet& jet, Vec2 target, f32 speed, f32 turn_rate, f32 cruise, f32 climb, f32 dt,
                    const WingGround& ground);
// The flight modes' steering call: `steer_wing_jet` towards the target with the
// height offset as its cruise height.
void fly_toward(Jet& jet, Vec2 target, f32 speed, f32 turn_rate, f32 height_offset, f32 climb, f32 dt,
                const WingGround& ground);

// A lane's racetrack: its length, the world point at a distance along it, and
// the distance of a point's projection on it.
f32 racetrack_perimeter(const WingLane& lane);
Vec2 racetrack_point(const WingLane& lane, f32 s);
f32 racetrack_project(const WingLane& lane, Vec2 p);

// Where a supporting wing belongs: its lane and the distance along the lane's
// racetrack (the wings of a lane spread evenly, circling at 20 tiles a second).
std::pair<WingLane, f32> lane_slot(const WingAxis& axis, u32 wing_id, u16 realm, f32 now);

// ---- drawing

using WingColour = std::function<std::array<f32, 4>(u16 realm)>;

// One jet, at the view's figure scale: up to three planes in formation by the wing's planes, and with `trails`
// the lead's exhaust and contrails and the gunfire at its strike. The unit pass hands the detailed-models
// switch as `trails`; the jets whose wing is gone always draw theirs.
void push_wing_jet(const Jet& jet, const WingGround& ground, f32 t, f32 scale, std::array<f32, 4> colour,
                   bool trails, std::vector<render::Instance>& out, std::vector<render::WorldLine>& lines);

// What the unit pass does not reach: the jets whose wing is gone, the missiles and
// the wrecks, in that order.
void wing_effect_instances(const Wings& wings, const WingGround& ground, f32 t, f32 scale, const WingColour& colour,
                           std::vector<render::Instance>& out, std::vector<render::WorldLine>& lines);

// ---- what the air wings keep for a frame

// Every jet's pose as it stands when the frame starts, by fighter id: where a
// duelling jet reads its partner.
std::map<u32, WingPose> wing_pose_snapshot(const std::map<u32, Jet>& jets);
// Every listed fighter's position by its id; of two entries with one id the
// later is kept.
std::map<u32, Vec2> fighter_position_index(std::span<const FighterEntry> fighters);
// Files the jet of a fighter that has none yet and hands back the stored one.
Jet& add_wing_jet(std::map<u32, Jet>& jets, u32 id, Jet jet);
// An attack's front as points: the centres of its first tile and of every
// step-th tile after it in tile order (step = max(tiles / 128, 1)), at most 128.
std::vector<Vec2> sample_front_points(const sim::TileSet& front, const sim::TileMap& map);
// The points nearer than `radius` to `centre` (strictly), in their order.
std::vector<Vec2> points_within(std::span<const Vec2> points, Vec2 centre, f32 radius);
// An axis's `n` lanes, made in order by the wings' lane builder.
std::vector<WingLane> collect_axis_lanes(u32 n, const std::function<WingLane(u32 lane)>& build);


}  // namespace wq::view
