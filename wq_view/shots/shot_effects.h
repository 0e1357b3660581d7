#pragma once
// The shots of Defense Posts and of the guns as the view draws them each
// frame: a shell's arc with its trail, its landing flash and smoke, and the
// machine guns' tracers with their flashes. Stateless: the effects are rebuilt
// from the view's shot records every frame, appended to a list of lights (glow
// and smoke instances) and a list of segments (world lines).

#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "wq_base/types.h"
#include "wq_render/camera.h"
#include "wq_render/instances.h"
#include "wq_view/draw/marks.h"
#include "wq_view/shots/shot_records.h"

namespace wq::view {


// The light kinds (mesh kinds) the effects use.
inline constexpr u32 LIGHT_BLAST = 9;
inline constexpr u32 LIGHT_SMOKE = 17;
inline constexpr u32 LIGHT_FLASH = 35;
inline constexpr u32 LIGHT_SOOT = 37;

// A scatter value in [-1, 1] for a seed and a key.
f32 shot_scatter(u32 seed, u32 key);
// The keys of tracer n's x and y offsets.
u32 tracer_key_x(u32 n);
u32 tracer_key_y(u32 n);

// The clock the post shots age by: the view's own seconds, or the match's
// ticks and the share of the next one already gone.
struct ShotClock {
  f32 view_time = 0;
  u32 tick = 0;
  f32 fraction = 0;
  bool own_time = false;
};
// The drawn top of the structure standing on a tile, or none.
using StructureTop = std::function<std::optional<render::Vec3>(u32 tile)>;
// A point along a path at a progress 0..1.
using ShotPath = std::function<render::Vec3(f32)>;

// A four-segment trail along the path behind progress p, then a light at
// its head.
void draw_meter_segments(const ShotPath& path, f32 p, f32 s, bool extras, std::vector<render::Instance>& lights,
                         std::vector<render::WorldLine>& segments);
// The landing of a shell at the point, at progress p (clamped to 0..1): a glow,
// with extras an early flash, then smoke scattered by the seed.
void shell_landing_effect(render::Vec3 at, f32 p, u32 seed, f32 s, bool extras,
                          std::vector<render::Instance>& lights);

void post_shot_effects(std::span<const PostShell> records, const ShotClock& clock, f32 s, bool extras,
                       const GroundHeight& ground, const StructureTop& top, std::vector<render::Instance>& lights,
                       std::vector<render::WorldLine>& segments);
void gun_shot_effects(std::span<const Gunfire> records, f32 now, f32 s, const GroundHeight& ground,
                      std::vector<render::Instance>& lights, std::vector<render::WorldLine>& segments);

}  // namespace wq::view
