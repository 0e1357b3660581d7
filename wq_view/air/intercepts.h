#pragma once
// Surface-to-air fire at nukes as the world shows it: the interceptor that a SAM
// launcher sends after a nuke, its burst, the halves and fragments of a nuke shot
// down, the break-up of a nuke destroyed without a visible shot, and the volleys
// fired at a MIRV's warheads. The tick's events make the records; each record
// then plays out on the view clock (seconds) for a second or two, from its own
// copy of the nuke's last drawn flight, whatever happens to the unit. Nothing is
// written back to the match, and every spread comes from the record's seed.
// World points are (x, y, z) in tiles, y up.

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_render/instances.h"
#include "wq_sim/event.h"

namespace wq::sim {
struct Match;
}

namespace wq::view {

using HeightSampler = std::function<f32(f32, f32)>;

// The flight of one drawn nuke, as the world instance builder drew it this frame.
struct NukeFlight {
  std::array<f32, 4> colour{};
  f32 progress = 0;  // 0..1 along the flight
  render::Vec3 position;
  f32 yaw = 0, pitch = 0, scale = 1;
  std::array<f32, 2> from{}, to{};  // the path on the ground (x, z)
  f32 from_height = 0, to_height = 0, arc_height = 0;
  f32 speed = 0;   // the path's pace: tiles a tick over the nominal speed
  u8 profile = 0;  // 0 an arc 4 a u (1 − u), 1 a fall a (1 − u²)
  std::array<f32, 4> mark_colour{};
  f32 mark_strength = 1;
  u8 targets_viewer = 0;
  u8 kind = 0;  // 0 Atom, 1 Hydrogen, 2 Mirv, 3 a MIRV's warhead
  friend bool operator==(const NukeFlight&, const NukeFlight&) = default;
};

// Where a flying unit was drawn in the last frame.
struct FlightPose {
  u32 unit = 0;
  render::Vec3 position;
  f32 yaw = 0, pitch = 0;
};

struct InterceptSettled {
  f32 time = 0, progress = 0;
  friend bool operator==(const InterceptSettled&, const InterceptSettled&) = default;
};
struct InterceptBurst {
  f32 time = 0;
  render::Vec3 point, velocity;  // velocity in tiles a second
  f32 ground = 0;
  friend bool operator==(const InterceptBurst&, const InterceptBurst&) = default;
};

// An interceptor fired at a nuke, or a nuke destroyed in the air.
struct InterceptShot {
  std::optional<InterceptSettled> settled;  // the nuke's flight has ended for this record
  std::optional<InterceptBurst> burst;
  std::optional<NukeFlight> flight;  // the nuke's last flight handed over
  u32 nuke = 0;                      // the nuke's unit id
  render::Vec3 launch;               // tile centre of the launcher, ground + 1
  f32 reach = 0;                     // the launcher's reach; 0 without a launcher
  std::array<f32, 3> colour{};       // the launcher owner's relation colour
  u32 seed = 0;
  f32 start = 0;  // view seconds
  u32 tick = 0;
  f32 duration = 0;
  f32 progress_rate = 0;  // the nuke's progress a second; 0 or less: not measured yet
  f32 fed_time = 0;
  u8 hit = 0, fed = 0, confirmed = 0;
  u8 nuke_kind = 0;
  u8 relation = 2;  // 1 the viewer's nuke, 0 the viewer's side shot it or it aims at the viewer, 2 other
  friend bool operator==(const InterceptShot&, const InterceptShot&) = default;
};

// A SAM volley fired at a MIRV's warheads.
struct WarheadShot {
  render::Vec3 launch;
  std::array<f32, 3> colour{};
  u32 seed = 0;
  f32 start = 0;
  u32 tick = 0;
  f32 burst_height = 0;
  friend bool operator==(const WarheadShot&, const WarheadShot&) = default;
};

struct InterceptLayer {
  std::vector<InterceptShot> shots;          // in creation order
  std::vector<WarheadShot> warhead_shots;    // in creation order
};

// A MIRV's split this tick: its tile and the height it split at.
struct SplitPoint {
  u32 tile = 0;
  f32 height = 0;
};

struct InterceptInputs {
  f32 t = 0;  // the view clock
  f32 tick_length = 0.1f;
  std::optional<u16> viewer;
  std::span<const SplitPoint> splits;
  std::span<const FlightPose> poses;  // of the last drawn frame
  HeightSampler ground;
  bool quiet = false;
};

// The records the tick's SAM shots at nukes and kills of nukes make.
void advance_intercepts(InterceptLayer& layer, const sim::Match& match, std::span<const sim::Event> events,
                        const InterceptInputs& in);
// The nuke's flight of this frame handed to its unsettled records, with its pace.
void feed_nuke_flight(InterceptLayer& layer, u32 nuke, const NukeFlight& flight, f32 t, f32 tick_length);
// Whether a record of the nuke still waits for its flight.
bool wants_nuke_flight(const InterceptLayer& layer, u32 nuke);
// Settles the records whose nuke was not drawn this frame and starts the bursts.
void update_intercepts(InterceptLayer& layer, f32 t, const HeightSampler& ground);

// The records still playing: by view time, and unless `time_only` by the
// match's ticks too (a match running far ahead drops them early).
void prune_intercept_shots(std::vector<InterceptShot>& shots, f32 t, u32 tick, bool time_only);
void prune_warhead_shots(std::vector<WarheadShot>& shots, f32 t, u32 tick, f32 limit, bool time_only);

// The seed of a record made at a tick, a tile and a key.
u32 intercept_seed(u32 tick, u32 tile, u32 key);
// A unit draw 0..1 from a seed and a salt.
f32 seed_draw(u32 seed, u32 salt);

// The interceptor's curve: start, control and end.
struct InterceptCurve {
  render::Vec3 p0, p1, p2;
};
std::optional<InterceptCurve> intercept_curve(const InterceptShot& shot, f32 t);
render::Vec3 bezier_point(const InterceptCurve& curve, f32 p);
// The nuke as the record shows it at t (the flight with the progress, position
// and pitch moved on after the record settled).
std::optional<NukeFlight> nuke_flight_pose(const InterceptShot& shot, f32 t);
// The path point of a flight at a progress, one tile above its profile.
render::Vec3 flight_path_point(const NukeFlight& flight, f32 progress);

// A summary of the first record, for the nuke trace.
struct InterceptProbe {
  u32 state = 2;  // 0 no head, 1 head, 2 no record
  render::Vec3 head;
  u32 bomb_shown = 0;
  render::Vec3 bomb;
  u32 measured = 0;
  f32 distance = 0;
  u32 burst = 0;
  f32 burst_age = 0;
  u32 debris_shown = 0;
  f32 debris_age = 0;
  u64 pieces_in_air = 0;
  f32 shot_progress = 0;
  bool ghost = false;
};
InterceptProbe probe_first_intercept(std::span<const InterceptShot> shots, f32 t);

// ---- drawing

struct InterceptPass {
  HeightSampler ground;
  f32 t = 0;
  f32 figure_scale = 1;  // S
  f32 ring_unit = 0;     // U: every width has its floor
  u8 effects = 0;        // 1 rich effects
  u8 trails = 0;
};

struct DebrisPiece {
  render::Vec3 start, velocity;
  f32 gravity = 0, fall_time = 0;
  // Where the piece is τ seconds after the burst (τ clamped to its fall).
  render::Vec3 at(f32 tau) const;
};
// The six pieces of a burst: two halves of the nuke, then four small fragments.
std::array<DebrisPiece, 6> debris_pieces(const InterceptBurst& burst, u32 seed);

void intercept_instances(const InterceptLayer& layer, std::vector<render::Instance>& out, const InterceptPass& pass);
void push_intercept_shot(const InterceptShot& shot, std::vector<render::Instance>& out, const InterceptPass& pass);
void push_air_burst(u8 kind, u32 seed, f32 time, render::Vec3 point, f32 factor, std::vector<render::Instance>& out,
                    const InterceptPass& pass);
void push_warhead_shot(const WarheadShot& shot, std::vector<render::Instance>& out, const InterceptPass& pass);

// A scripted interception without a match (the menu backdrop's).
struct StagedIntercept {
  render::Vec3 launch;
  f32 reach = 0;
  std::array<f32, 3> colour{};
  u32 seed = 0;
  f32 start = 0, duration = 0;
  bool hit = false;
  u8 nuke_kind = 0;
  NukeFlight flight;  // its progress is the one at which the interceptor reaches it
  f32 progress_rate = 0;
};
InterceptShot staged_intercept_shot(const StagedIntercept& staged, f32 t, const HeightSampler& ground);
void push_staged_intercept(const StagedIntercept& staged, f32 t, std::vector<render::Instance>& out,
                           const InterceptPass& pass);

// The colour and strength of an interception mark: (r, g, b, a, strength).
std::array<f32, 5> intercept_colour(std::optional<u16> viewer, const sim::Match& match, u16 a, u16 b);

}  // namespace wq::view
