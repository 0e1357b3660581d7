#pragma once
// What the front layer shows every drawn frame between two ticks: the beams'
// burns, the poses of the squads and trucks, the front trace's feed, and the
// figures with their gunfire as mesh instances and lines.

#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "wq_render/instances.h"
#include "wq_view/draw/marks.h"
#include "wq_view/fronts/layer.h"

namespace wq::view {

// The low 16 bits of lowbias32(v XOR salt), and as a unit draw in [0, 1].
inline u32 hash16(u32 v, u32 salt) { return lowbias32(v ^ salt) & 0xFFFFu; }
inline f32 unit_draw(u32 v, u32 salt) { return static_cast<f32>(hash16(v, salt)) / 65535.0f; }

// Where a squad's figure stands this frame.
struct SquadPose {
  f32 drawn_x = 0, drawn_z = 0;  // pushed back along the facing by the recoil
  f32 x = 0, z = 0;
  f32 yaw = 0;
  f32 opacity = 0;
  bool moving = false;
};

// The frame's times: now (ticks) = tick − 1 + clamp(alpha, 0, 1).
f32 front_frame_now(u32 tick, f32 alpha);
// The facing between the last two ticks, turning the short way round.
f32 interpolated_yaw(f32 previous, f32 yaw, f32 alpha);
// None when the figure is invisible this frame.
std::optional<SquadPose> squad_pose(const FrontSquad& squad, f32 now, f32 clock, f32 alpha, f32 size);

struct TruckPlace {
  Vec2 position;
  f32 heading = 0;
  f32 opacity = 0;
};
// Truck j of a convoy this frame (0 the lead); none when not shown.
std::optional<TruckPlace> truck_place(const FrontConvoy& convoy, u64 j, f32 now);

// The beams' heads burn the fighting squads (not artillery) of the struck realm
// within 3 tiles.
void burn_squads_under_strikes(FrontLayer& layer, const sim::Match& match, f32 alpha);

// Hands this frame's figures to the trace, when the layer has one.
void feed_front_trace(FrontLayer& layer, const sim::Match& match, f32 clock, f32 alpha, f32 figure_scale);


// This frame's figures, gunfire, burnt squads, fallen men and trucks.
void front_instances(const FrontLayer& layer, const sim::Match& match, const GroundHeight& ground, f32 clock,
                     f32 alpha, f32 figure_scale, const RealmColour& colour, std::vector<render::Instance>& instances,
                     std::vector<render::WorldLine>& lines);
// One burnt squad: three fallen soldiers, or a blackened hull with smoke.
void push_burnt_squad(bool tank, Vec2 at, f32 yaw, u32 seed, f32 age, f32 life, f32 size, std::array<f32, 3> colour,
                      const GroundHeight& ground, std::vector<render::Instance>& instances);

}  // namespace wq::view
