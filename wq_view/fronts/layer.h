#pragma once
// The front layer: the land war brought to life on the map. While realms attack
// each other, squads of infantry, tanks and artillery gather behind the visible
// fronts, fire at the squads opposite, follow the line, leave when the fighting
// stops and march home in columns after a won attack; supply convoys drive from
// the cities up to the fronts; men fall where the fighting is hard; burn marks
// trail behind the strike beams. None of it reaches the match: the layer only
// reads it.
//
// The layer moves once per match tick (`advance_fronts`); the drawing poses the
// figures between the last two ticks every frame (draw.h). Every choice comes
// from hashes of ids and ticks, never from a random stream, so two runs and a
// replay show the same figures at the same tick.
//
// Positions are (x, z) in tiles on the ground plane (tile t has its centre at
// (t mod W + 0.5, t div W + 0.5)); times are f32 counts of ticks.

#include <array>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_render/meshes_high/shared_parts.h"
#include "wq_view/fronts/front_trace.h"
#include "wq_view/fronts/polyline.h"

namespace wq::sim {
struct Match;
}

namespace wq::view {

// The integer hash every choice of the layer is drawn from (the meshes' layout hash).
using render::lowbias32;

enum SquadState : u32 { SQUAD_HOLDING = 0, SQUAD_LEAVING = 1, SQUAD_FIGHTING = 2 };
enum SquadKind : u8 { SQUAD_INFANTRY = 0, SQUAD_TANKS = 1, SQUAD_ARTILLERY = 2 };

struct FrontSquad {
  u32 engaged = 0;
  u32 target_id = 0;
  u32 burnt = 0;
  f32 burn_time = 0;
  u32 state = SQUAD_FIGHTING;
  f32 leave_start = 0;
  u32 in_column = 0;
  u32 column_id = 0;
  u64 column_slot = 0;
  Vec2 walk_target;
  f32 order_time = 0;
  f32 leave_length = 0;
  u8 walking = 0;
  Vec2 previous_position, position;
  Vec2 velocity;
  Vec2 front_point;
  Vec2 front_normal;  // from the enemy's land toward the squad's own
  Vec2 previous_aim, aim;
  u32 id = 0;
  u32 seed = 0;
  f32 previous_yaw = 0, yaw = 0;
  f32 birth_time = 0;
  u32 lost_ticks = 0;
  u16 realm = 0, enemy = 0;
  u8 side = 0;  // 1 when its realm attacks
  u8 kind = SQUAD_INFANTRY;
  friend bool operator==(const FrontSquad&, const FrontSquad&) = default;
};

enum ConvoyMode : u8 { CONVOY_MARCH = 0, CONVOY_SUPPLY = 1 };

struct FrontConvoy {
  std::vector<Vec2> route;
  std::vector<f32> route_lengths;  // cumulative, the first 0
  u32 leaving = 0;
  f32 leave_time = 0;
  u64 trucks = 0;
  u32 id = 0;
  f32 spacing = 0;
  f32 birth_time = 0;
  f32 start_time = 0;
  u16 realm = 0, enemy = 0;  // enemy 0 for a march column
  u16 owner = 0;
  u8 mode = CONVOY_MARCH;
  u8 arrived = 0;
  friend bool operator==(const FrontConvoy&, const FrontConvoy&) = default;
};

struct FallenMan {
  Vec2 position;
  f32 yaw = 0;
  f32 time = 0;
  u16 realm = 0;
  friend bool operator==(const FallenMan&, const FallenMan&) = default;
};

struct ScorchMark {
  Vec2 position;
  u32 expiry = 0;
  u16 realm = 0;  // the realm whose land was struck
  friend bool operator==(const ScorchMark&, const ScorchMark&) = default;
};

struct SupplyDrop {
  Vec2 position;
  u32 tick = 0;
  friend bool operator==(const SupplyDrop&, const SupplyDrop&) = default;
};

// The level of the fighting on one side of a line: 0 stalled, 1 steady, 2 fast;
// `pending` is the level waiting to take over (255 before the first), seen
// first at `since`.
struct LevelBlock {
  u32 since = 0;
  u8 level = 0;
  u8 pending = 255;
  friend bool operator==(const LevelBlock&, const LevelBlock&) = default;
};

// One realm facing an enemy on a front. The pairs are indexed by side (0
// defending, 1 attacking).
struct FrontLine {
  std::vector<SupplyDrop> drops;
  std::array<LevelBlock, 2> levels{};
  std::array<u32, 2> next_thinning{};
  std::array<f32, 2> casualties{};
  u32 fallen_count = 0;
  u32 next_convoy = 0;
  friend bool operator==(const FrontLine&, const FrontLine&) = default;
};

inline constexpr usize RATE_SLOTS = 20;

struct AttackRate {
  std::array<u32, RATE_SLOTS> gains{};
  u64 next_slot = 0;
  u64 front_size = 0;
  f64 last_troops = 0;
  u32 last_taken = 0;
  u32 last_gain = 0;
  f32 loss_rate = 0;
  friend bool operator==(const AttackRate&, const AttackRate&) = default;
};

// 0 stalled, 1 steady, 2 fast, by the tiles taken over the last 20 ticks per
// front tile.
u8 rate_class(const AttackRate& rate);

// A visible attack of this tick (its slot in the window is its place + 1).
struct VisibleAttack {
  u32 id = 0;
  u16 attacker = 0, target = 0;
  std::vector<u32> tiles;  // its front tiles within the window's circle
  u64 buckets = 0;         // the visible length of the front, in spacing units
};

struct FrontLayer {
  std::vector<FrontSquad> squads;
  std::vector<FrontConvoy> convoys;
  std::vector<FallenMan> fallen;
  std::vector<ScorchMark> scorch;
  std::vector<u16> window_cells;  // 0 no visible front, k the k-th visible attack
  std::vector<u32> window_touched;
  i32 window_x = 0, window_z = 0, window_w = 0, window_h = 0;
  bool stepped = false;
  u32 last_tick = 0;
  std::map<std::pair<u16, u16>, FrontLine> lines;
  std::map<u32, AttackRate> rates;
  std::map<u32, std::pair<u16, u16>> tracked;
  f32 focus_x = 0, focus_z = 0;  // the ground point the layer works around
  std::optional<FrontTrace> trace;
  f32 density = 1.0f;
  f32 camera_distance = 0;
  u32 next_id = 0;

  // This tick's view of the war, rebuilt by every step.
  std::vector<VisibleAttack> visible;
  f32 now = 0;
  f32 scale = 0;    // the figure scale s
  f32 spacing = 0;  // the spacing unit m
};

// Beyond this camera distance the layer keeps no squads, convoys or fallen men.
inline constexpr f32 FRONT_FIGURES_DISTANCE = 480.0f;

// Whether `JX_FRONT_TRACE` asks for the trace: set and not exactly "0".
bool front_trace_wanted(const char* value);
// A new layer: everything empty, density 1, the trace when the environment asks.
FrontLayer new_fronts_state();

// The per-tick step; returns at once when the match's tick has not changed
// since the last run. `centres` are the view's attack centres (id → point).
void advance_fronts(FrontLayer& layer, const sim::Match& match, const std::map<u32, std::pair<f32, f32>>& centres);

// ---- helpers of the steps (pure; exposed for the tests)

struct FrontCell {
  i32 x = 0, z = 0;
  u16 slot = 0;
  u8 side = 0;  // 1 when the attack is (a, b)
  friend bool operator==(const FrontCell&, const FrontCell&) = default;
};
std::optional<FrontCell> find_front_cell(const FrontLayer& layer, u16 a, u16 b, Vec2 p, i32 radius);
Vec2 front_cell_centre(const FrontLayer& layer, i32 x, i32 z, u16 slot);
Vec2 place_behind_front(const sim::Match& match, u16 realm, Vec2 p, Vec2 d, f32 distance);
// The direction from the enemy's land into the realm's, summed over the 7 × 7
// tiles round q.
Vec2 owner_scan(const sim::Match& match, u16 realm, u16 enemy, Vec2 q);
// The line level of a realm's side against an enemy; 0 without one.
u8 line_level(const FrontLayer& layer, u16 realm, u16 enemy, u8 side);
// The row of a squad: 1 (back) for artillery and fast-attacking infantry.
u8 squad_row(const FrontLayer& layer, const FrontSquad& squad);
// Sends a squad away: it fades out over `length` ticks drifting into its land.
void leave(FrontLayer& layer, FrontSquad& squad, f32 length);
// Whether a point lies within 4 tiles of a burn mark of the realm.
bool near_scorch(const FrontLayer& layer, u16 realm, Vec2 p);
// (a − b)²
inline f32 dist2(Vec2 a, Vec2 b) { return (a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z); }
// a reduced into (−π, π].
f32 wrap_angle(f32 a);

// ---- census

// The eight sizes of the layer for the view's count list.
void front_counts(const FrontLayer& layer, std::vector<std::pair<std::string, u64>>& out);
// One line about the figures on the fronts and the pace of every attack.
std::string front_report(const FrontLayer& layer);
// (squads burnt by beams, squads standing on burned ground of their realm).
std::pair<u64, u64> front_burn_counts(const FrontLayer& layer);

// The tiles of the structures the realm could strike now, in unit order: with its
// laser satellite in orbit every structure of a realm it embargoes or is embargoed
// by, else with its Wanderburg those within 60 tiles of it; none without either.
std::vector<u32> strike_targets(const sim::Match& match, u16 realm);

}  // namespace wq::view
