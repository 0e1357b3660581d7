#pragma once
// The orbit overlay: what happens above the map, kept beside the match and drawn
// every frame. Rockets climbing from launch pads, satellites eased along their
// orbits, laser and propaganda beams, salvos at satellites and satellites falling,
// orbital strikes walking over the land with the kills they take and fading out
// once they end, tiles flattened by beams, and the wrecks of Wanderburgs. It reads
// the match and never changes it; its hashes never touch the match's stream.
//
// Positions are in tiles (x east, y south: the world's x and z); times are the
// view clock's seconds, ticks the match's.

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_render/instances.h"
#include "wq_sim/event.h"
#include "wq_sim/fortress/fortress.h"
#include "wq_sim/game/space_record.h"
#include "wq_view/orbit/strike_preview.h"

namespace wq::sim {
struct Match;
struct Unit;
}

namespace wq::view {

using Rgba4 = std::array<f32, 4>;
using XY = std::pair<f32, f32>;

struct Climb {
  Rgba4 colour{};
  XY at{};
  f32 time = 0;
  u32 tick = 0;
};
struct Beam {
  Rgba4 colour{};
  XY from{}, to{};
  f32 time = 0;
  u32 tick = 0;
};
struct Toll {
  f64 killed = 0;
  XY at{};
  f32 time = 0;
  u32 tick = 0;
  u16 victim = 0;
};
struct Casualty {
  f64 amount = 0;
  XY at{};
  f32 time = 0;
  u32 tick = 0;
};
// A floating number of kills lasts this long (and at most 19 ticks).
inline constexpr f32 CASUALTY_SECONDS = 2.0f;
// An orbital strike that just ended, kept so that it fades out.
struct Afterglow {
  sim::Sweep strike;
  u32 tick = 0;
};
struct Handover {
  Rgba4 colour{};
  u32 unit = 0;
  u32 tick = 0;
};
struct Wreck {
  XY at{};
  f32 hull = 0, turret = 0;
  u32 seed = 0;
  u32 tick = 0;
};
// A tile a beam flattened, and the kind of the structure that stood there.
struct Ruin {
  XY at{};
  u32 seed = 0;
  u32 tick = 0;
  u8 from_high = 0;
  sim::UnitKind kind{};
};
struct Salvo {
  Rgba4 colour{};
  XY from{}, to{};
  u32 tick = 0;
};
struct SatWreck {
  Rgba4 colour{};
  XY at{};
  u32 seed = 0;
  u32 tick = 0;
};

// A puff of dust a walking Wanderburg leaves beside one of its treads each tick.
struct DustPuff {
  XY at{};
  f32 hull = 0;
  f32 side = 1;  // +1 on odd ticks, −1 on even ones
  u32 tick = 0;
};
// How a Wanderburg walks: its dust, its treads' phases and its gait.
struct Walk {
  std::vector<DustPuff> dust;
  std::optional<std::pair<XY, f32>> pose;  // place and hull heading at the last step
  std::array<f32, 2> treads{};             // port, starboard, each in [0, 0.5)
  f32 clock = 0;
  u32 since = 0;  // the tick `walking` last changed
  f32 stir_from = 0;
  f32 gait = 0;
  f32 phase = 0;  // [0, 1)
  bool walking = false;
};
// How far a walk has stirred into (or out of) walking: a smoothstep over six
// ticks from `stir_from` toward 1 while walking, 0 otherwise.
f32 walk_stir(const Walk& walk, u32 tick, f32 fraction);

// A charging Wanderburg's shot as its owner (or, briefly, anyone) sees it, with
// the tiles its strike will burn when the viewer owns it.
struct Charge {
  sim::FortressBrief forecast;
  std::vector<u32> tiles;
};

// (owner, victim, from_high, end tile, tile count): one strike across ticks.
using StrikeKey = std::tuple<u16, u16, u8, u32, u32>;
StrikeKey strike_key(const sim::Sweep& strike);
// The key of the orbit overlay's trail marks: a strike's key.
using TrailKey = StrikeKey;
// Drops the marks (a strike's kills already shown, by its key) of every key
// that no live strike yields any more: a strike that ended, or whose path grew
// or turned to another last tile since the mark was laid.
void prune_trail_marks(std::map<TrailKey, f64>& marks, std::span<const sim::Sweep> strikes);

// The viewer's pending beam aim: the tile, and whose beam (mode 1 a laser
// satellite's, 0 the Wanderburg's gun).
struct OrbitAim {
  u32 tile = 0;
  u8 mode = 0;
  friend bool operator==(const OrbitAim&, const OrbitAim&) = default;
};
// The preview of the viewer's aim, kept until the tile, the mode or the tick changes.
struct HeldPreview {
  OrbitAim aim;
  u32 tick = 0;
  StrikePreview preview;
};

struct OrbitState {
  std::vector<Climb> climbs;
  std::vector<Beam> beams;
  std::map<u32, f32> turrets;  // Wanderburg id → its turret's yaw
  std::map<u32, f32> hulls;    // Wanderburg id → its hull's heading
  std::map<u32, f32> barrels;  // Wanderburg id → its barrel's pitch (0 level, below dipped)
  std::map<u32, f32> lays;     // Wanderburg id → the yaw its gun is being laid to
  std::map<u32, XY> sats;     // satellite id → its shown place
  std::map<u32, XY> burgs;    // Wanderburg id → its shown place
  std::map<u32, Walk> walks;  // Wanderburg id → how it walks
  std::map<TrailKey, f64> told;  // kills of each live strike already shown
  std::vector<Toll> tolls;
  std::vector<Casualty> casualties;
  std::map<StrikeKey, sim::Sweep> seen;  // the match's strikes as of the last step
  std::vector<Afterglow> afterglows;
  std::map<u32, u32> duel_shots;  // Wanderburg id → tick of its last duel shot
  std::map<u32, sim::WanderburgCard> sieges;  // rebuilt every step
  std::vector<Handover> handovers;
  std::map<u32, Charge> charges;  // rebuilt every step
  std::vector<Wreck> wrecks;  // at most 16
  std::vector<Ruin> ruins;    // at most 64
  std::vector<Salvo> salvos;
  std::vector<SatWreck> sat_wrecks;
  std::optional<HeldPreview> attack_preview;
  std::set<u16> marked_realms;  // satellite beams of these realms carry a highlight
  std::optional<OrbitAim> aim;  // copied from the view before each step
  bool show_reach = false;      // the viewer's satellites on their own show their reach
  std::optional<u16> viewer;
  f32 last_time = 0;
  // Who jams each jammed realm and from where its satellite fired (the match
  // keeps only when each jam ends), from the beams seen.
  struct JamSource {
    u16 owner = 0;
    XY from{};
  };
  std::map<u16, JamSource> jam_sources;
};

using OrbitColour = std::function<Rgba4(u16)>;
using OrbitGround = std::function<f32(f32, f32)>;

// A tick's events taken in, the live strikes' kills noted every 8 ticks, then
// the bookkeeping and the ageing of every list.
void note_orbit_events(OrbitState& orbit, const sim::Match& match, f32 time, std::span<const sim::Event> events,
                       const OrbitColour& colour);

// Eases the satellites (across the map's east-west seam) and the Wanderburgs
// toward their places, turns the Wanderburgs' hulls toward their paths, steps
// their walks and lays their turrets and barrels on what they aim at; at most
// 0.2 s of motion a call. Then keeps the preview of the viewer's aim. `fraction`
// is the progress into the tick.
void advance_orbit(OrbitState& orbit, const sim::Match& match, const OrbitGround& ground, f32 time, f32 fraction,
                   f32 unit_scale);

// (the head point, the head tile's index) of a strike at an age in ticks: it
// crosses its whole path in 60 ticks.
std::pair<XY, u32> strike_head(const sim::Match& match, const sim::Sweep& strike, f32 age);

struct SatPose {
  std::optional<render::Mesh> mesh;  // none for a unit that is no satellite
  f32 x = 0, y = 0, z = 0, yaw = 0;
};
// The satellite in the unit slot as drawn at the time: its shown place 16 over
// the ground, pulled toward the head of its running beam.
SatPose satellite_pose(const OrbitState& orbit, const sim::Match& match, const OrbitGround& ground, u32 slot, f32 t);

// Where a Wanderburg's own strike is: the head of its running beam, else the last
// tile of one that ended less than 20 ticks ago; with the strike's age in seconds.
struct StrikePoint {
  XY at{};
  f32 seconds = 0;
  bool live = false;
};
std::optional<StrikePoint> fortress_strike_point(const OrbitState& orbit, const sim::Match& match, u32 slot, f32 alpha);

// What a Wanderburg's gun is laid on: its own strike's point, else the target
// tile of its forecast (the full one for its owner while it is not holding).
struct AimPoint {
  enum class From : u8 { LiveStrike, EndedStrike, Forecast };
  XY at{};
  From from = From::Forecast;
};
std::optional<AimPoint> fortress_aim_point(const OrbitState& orbit, const sim::Match& match, u32 slot, f32 alpha);

// How far the barrel may dip at a turret yaw relative to the hull (0 to 0.45).
f32 barrel_clearance(f32 relative_yaw);

// A Wanderburg as drawn: its shown place and ground height, hull, turret, barrel,
// recoil (just after its own strike) and scale.
struct WanderburgPose {
  f32 x = 0, z = 0, h = 0;
  f32 hull = 0, turret = 0, barrel = 0, recoil = 0;
  f32 scale = 1;
};
WanderburgPose wanderburg_pose(const OrbitState& orbit, const sim::Match& match, const OrbitGround& ground, u32 slot,
                               f32 unit_scale, f32 alpha);

// Every live Wanderburg: its ground glow and ring, its reach to a viewer at war
// with it, its path, its scaffold while built, the model, the gun's glow and
// flash, reload sparks, a capture, scuttling and damage.
void draw_wanderburgs(const OrbitState& orbit, const sim::Match& match, const OrbitGround& ground, f32 t, f32 alpha,
                      f32 unit_scale, const OrbitColour& colour, std::vector<render::Instance>& instances,
                      std::vector<render::WorldLine>& lines);

// The dust a walking Wanderburg kicks up behind its treads: each puff younger
// than 0.8 s, 1.86 `size` behind the middle on its tread's side, rising and
// fading with its age and with the walk's level (a smoothstep over 0.6 s
// towards driving or standing); nothing at level 0.
void push_tread_dust(f32 ground_y, f32 size, const Walk& walk, u32 tick, f32 alpha, f32 puff_scale,
                     std::vector<render::Instance>& out);
// The Wanderburg layer's dust call: `push_tread_dust` at the pose's ground height
// and scale.
void draw_walk_dust(f32 ground_y, f32 size, const Walk& walk, u32 tick, f32 alpha, f32 unit_scale,
                    std::vector<render::Instance>& out);

// A glowing beam along a polyline: four layers of translucent balls, a dark-red
// sheath round a nearly white core. `taper` swells it over its first 15 %, else it
// narrows to 55 % at its end; the head boost thickens its start.
struct HeadBoost {
  bool on = false;
  f32 gain = 0, length = 0;
};
void push_laser_beam(std::vector<render::Instance>& instances, std::span<const render::Vec3> points, f32 width,
                     f32 strength, bool taper, HeadBoost boost);

// One strike at an age in ticks (live: elapsed − 1 + the tick fraction;
// afterglow: ticks since it ended + fraction + 59).
void draw_strike(const OrbitState& orbit, const sim::Match& match, const OrbitGround& ground, const sim::Sweep& strike,
                 f32 age, f32 t, f32 alpha, f32 unit_scale, std::vector<render::Instance>& instances,
                 std::vector<render::WorldLine>& lines);

// The overlay as the frame draws it, in this order: satellites with their ground
// marks, the viewer's aim lines and the reach of its free satellites; the
// Wanderburgs; the held attack preview; the viewer's aim and its target; the
// paths of announced strikes; the rings of running jams; Wanderburg wrecks, ruins, salvos, falling
// satellites and rocket climbs; the strikes and their afterglows; the beams.
void draw_orbit_frame(const OrbitState& orbit, const sim::Match& match, const OrbitGround& ground, f32 t, f32 alpha,
                      f32 unit_scale, const OrbitColour& colour, std::vector<render::Instance>& instances,
                      std::vector<render::WorldLine>& lines);

// The kills of an orbital strike as the interface writes them over the world:
// at the head of each running strike, and where each ended one stopped (fully
// seen for 1 s, gone after 1.5 s).
struct StrikeToll {
  f64 killed = 0;
  f32 x = 0, z = 0;
  u16 realm = 0;  // the realm struck
  f32 opacity = 1;
};
std::vector<StrikeToll> strike_toll_tags(const OrbitState& orbit, const sim::Match& match, f32 now, f32 alpha);

// One line per live Wanderburg about its aim: hull, turret, barrel and the dip
// the hull allows, the lens heat, the charge, and what it faces.
std::vector<std::string> wanderburg_aim_lines(const OrbitState& orbit, const sim::Match& match, f32 fraction);
// One line per Wanderburg that has a walk: under way or stopped, its stir, treads,
// sway and pitch, and how many puffs of dust it leaves.
std::vector<std::string> wanderburg_walk_lines(const OrbitState& orbit, const sim::Match& match, const OrbitGround& ground,
                                               f32 unit_scale, f32 fraction);

// ("orbit …", count) of every list and map of the state.
void orbit_census(const OrbitState& orbit, std::vector<std::pair<std::string, u64>>& out);

// ---- what the orbit layer keeps for a frame

// Every sweep of the list with a path, by its key (owner, victim, from high,
// last tile, path length); of two sweeps with one key the later in the list is
// kept. The view's orderings call the same key a sweep key.
using SweepKey = StrikeKey;
std::map<SweepKey, sim::Sweep> sweeps_by_key(std::span<const sim::Sweep> sweeps);
// The state of every live Wanderburg that has one, by unit id.
std::map<u32, sim::WanderburgCard> wanderburgs_by_id(const sim::Match& match);
// The newest of the ended strikes that the Wanderburg in `slot` fired (an
// unfinished path, from its gun, the Wanderburg live and its firer's) and
// younger than 20 ticks with the frame's share of a tick (0 to 1); of equal
// stamps the later one. None when no strike qualifies.
// The overlays' helpers call an ended strike with its stamp a recent strike.
using RecentStrike = Afterglow;
const RecentStrike* newest_recent_strike(std::span<const RecentStrike> recent, const sim::Match& match, u32 slot,
                                         f32 fraction);
// Drops the ended strikes stamped more than `max_age` ticks ago (a stamp ahead of
// the tick counts as old); the others keep their order.
void drop_old_strikes(std::vector<RecentStrike>& recent, u32 tick, u32 max_age);
// Where a shot at a satellite shown at `at` starts: the centre of the shooting
// realm's live SAM Launcher of level 2 or more nearest to it (the earlier in
// the unit list on a tie), else `at` itself.
XY nearest_sam_launcher(const sim::Match& match, u16 realm, XY at);
// A smoothing map's value of the unit, filed at `value` (its place now) when it
// has none yet.
XY& smoothed_entry(std::map<u32, XY>& map, u32 id, XY value);
// A smoothing map keeps only the units that still exist, live and of `kind`.
void drop_stale_smoothing(std::map<u32, XY>& map, const sim::Match& match, sim::UnitKind kind);
void drop_stale_smoothing(std::map<u32, f32>& map, const sim::Match& match, sim::UnitKind kind);
void drop_stale_smoothing(std::map<u32, Walk>& map, const sim::Match& match, sim::UnitKind kind);


}  // namespace wq::view
