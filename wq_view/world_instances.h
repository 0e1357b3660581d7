#pragma once
// The world instance builder: once a drawn frame it turns the match into the
// mesh instances and world lines the renderer draws, and refills the view's tag
// lists for the interface's words and bars over the world.

#include <functional>
#include <span>
#include <vector>

#include "wq_view/view.h"

namespace wq::view {

// The radius, in tiles, of the ring round each silo the armed item could fire
// from: a click that near a silo chooses it.
inline constexpr f32 ITEM_SILO_REACH = 2.5f;

// Builds the frame's instance and line lists from the match and hands them to the
// renderer. `now` is the view's seconds clock, `alpha` the share of the next tick
// already run. Stops the process when the view's renderer is gone.
void build_world_instances(View& view, const sim::Match& match, f32 now, f32 alpha);

// (x, z, yaw) of a unit between its two last recorded poses at the share t.
Pose unit_pose(const View& view, const sim::Unit& unit, u32 id, const sim::TileMap& map, f32 t);

// A projectile's trail: four fading segments (and their lifted copies) behind its
// head at `progress` along `path`, the head, and with `glow` its glow.
void draw_shot_trail(const std::function<render::Vec3(f32)>& path, f32 progress, f32 size, bool glow,
                     std::vector<render::Instance>& instances, std::vector<render::WorldLine>& lines);


// The burst of a shell that hit: the impact burst at the point, the shell's
// identity placing its puffs.
void draw_shell_hit(render::Vec3 point, f32 progress, u32 seed, f32 scale, bool smoke,
                    std::vector<render::Instance>& instances);

// Firing glows of the shells just fired, and the impacts of those come down.
void draw_shells(const std::map<u32, ShellInFlight>& shells, std::span<const ShellImpact> impacts, f32 now, u32 tick,
                 f32 alpha, bool real_time, f32 scale, bool detailed, const GroundHeight& ground,
                 std::vector<render::Instance>& instances);

// The silo rings: started on their first drawn frame, dropped when old, drawn
// with their once-a-second pulse. `marker_scale` is the view's stroke.
void draw_silo_rings(std::vector<SiloRing>& rings, std::vector<render::Instance>& instances, f32 now, u32 tick,
                     bool real_time, const GroundHeight& ground, f32 marker_scale);

// The tile strokes younger than 0.7 s (by the view clock with `real_time`, else
// by the match's ticks and the fraction of the running tick): a glowing head
// running from the first tile to the second with its two-line tail, and with
// `effects` a flash at the start for its first quarter. The strokes are kept.
void draw_tile_strokes(std::span<const TileStroke> strokes, const sim::Match& match, f32 now, u32 tick,
                       f32 tick_fraction, bool real_time, f32 marker_scale, bool effects, const GroundHeight& ground,
                       std::vector<render::WorldLine>& lines, std::vector<render::Instance>& instances);

// The supply-hub labels of the airhead flashes younger than 2 s.
std::vector<HubLabel> supply_hub_labels(std::span<const AirheadFlash> flashes, const sim::Match& match,
                                        std::optional<u16> viewer, f32 now, bool real_time);

// The mesh kind of a structure at a level, with or without the detailed models.
render::Mesh structure_mesh(sim::UnitKind kind, u32 level, bool detailed);

}  // namespace wq::view
