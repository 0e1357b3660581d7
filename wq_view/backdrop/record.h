#pragma once
// The menu backdrop's world: the whole state of the staged mock war behind the
// front-end menus. A crop of one of the game's maps, four realms that share it,
// the sea routes between them, the running attacks with their front units, the
// short-lived effects, the story-beat stage and the counters that drive them.
// It is a world of its own: it uses no match, only the map's terrain bytes.
//
// Built only by `build_world`, advanced only by `step_world`; owned by one
// thread at a time (the build thread, then the menus' thread), never shared.
//
// Tiles are crop coordinates, index y × width + x; a tile's centre is
// (x + 0.5, y + 0.5); points and distances are f32 in tile units; owner 0 is
// nobody, 1..4 the realms (realm k is realms[k − 1]). World time in seconds is
// (tick − 30) × 0.2.

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "wq_base/types.h"
#include "wq_render/heightfield.h"
#include "wq_view/backdrop/stage_record.h"

namespace wq::view::backdrop {

// Flags of the per-tile mark word (low 16 bits; the high 16 bits are the
// capture stamp).
inline constexpr u32 MARK_FALLOUT = 0x0001;
inline constexpr u32 MARK_FALLOUT_AGE = 0x0060;  // bits 5-6: the age in quarters
inline constexpr u32 MARK_CRATER = 0x0080;
inline constexpr u32 MARK_FRONT = 0x1000;

inline constexpr u8 LAND = 0x80;  // bit 7 of a terrain byte
inline constexpr usize HISTORY_ROWS = 150;

// ---------------------------------------------------------------- the realms

struct SceneRegion {
  std::string_view name;
  i32 x = 0;  // the seat tile, crop coordinates
  i32 y = 0;
  friend bool operator==(const SceneRegion&, const SceneRegion&) = default;
};

struct City {
  f32 x = 0;  // a tile centre
  f32 y = 0;
  u8 size = 0;  // size class 0..3
  friend bool operator==(const City&, const City&) = default;
};

struct Port {
  u32 shore = 0;  // a shore tile of the realm on the shared water
  u32 water = 0;  // the shared-water tile beside it
  friend bool operator==(const Port&, const Port&) = default;
};

struct BackdropRealm {
  std::vector<City> cities;  // the capital first
  SceneRegion region;
  i64 sum_x = 0;  // sums of x and of y over the realm's tiles
  i64 sum_y = 0;
  std::optional<Port> port;
  std::optional<Point> camp;
  std::optional<Point> sam;
  std::optional<Point> silo;
  std::array<f32, 3> colour{};
  u32 tile_count = 0;
  u32 shore_count = 0;  // tiles beside the shared water
  bool card_played = false;
  u8 culture = 0;  // 1..6
  friend bool operator==(const BackdropRealm&, const BackdropRealm&) = default;
};

// ---------------------------------------------------------------- the sea

// A landing route (from a realm's port water to a landing tile on another
// realm's coast) or a sea lane (between two realms' port waters).
struct SeaRoute {
  std::vector<Point> points;  // the simplified route, tile centres, start to end
  std::vector<f32> lengths;   // cumulative, lengths[0] = 0
  u32 sea_tiles = 0;          // the route's length in 4-connected water steps
  u32 end_tile = 0;           // a crossing's landing tile; a lane's target port shore tile
  u16 from = 0;
  u16 to = 0;
  // The route's length: its last cumulative length, 0 when empty.
  f32 length() const { return lengths.empty() ? 0.0f : lengths.back(); }
  friend bool operator==(const SeaRoute&, const SeaRoute&) = default;
};

// A landing boat under way, at 2.4 tiles a second.
struct Boat {
  u64 crossing = 0;
  f32 distance = 0;  // along the crossing at the start time
  f32 start = 0;     // seconds
  friend bool operator==(const Boat&, const Boat&) = default;
};

struct LaneShip {
  u64 lane = 0;
  f32 phase = 0;  // 0..1 along the lane
  friend bool operator==(const LaneShip&, const LaneShip&) = default;
};

struct Fleet {
  Point anchor;
  f32 phase = 0;  // 0..26
  u16 realm = 0;
  friend bool operator==(const Fleet&, const Fleet&) = default;
};

// A warship sortie along a lane toward an enemy fleet.
struct Warship {
  std::vector<Point> points;  // the lane, oriented to start at the sailing realm's end
  std::vector<f32> lengths;
  u32 sea_tiles = 0;
  u32 end_tile = 0;
  u16 realm = 0;   // the sailing realm
  u16 target = 0;  // the target realm
  u64 fleet = 0;   // the target fleet, an index into fleets
  f32 meet = 0;    // the meeting distance along points
  f32 length() const { return lengths.empty() ? 0.0f : lengths.back(); }
  friend bool operator==(const Warship&, const Warship&) = default;
};

struct Fallout {
  u32 tile = 0;
  u32 from = 0;   // start tick
  u32 until = 0;  // end tick
  friend bool operator==(const Fallout&, const Fallout&) = default;
};

// ---------------------------------------------------------------- attacks and units

// One step's input; each step copies it into the world's `input`.
struct StepInput {
  u32 focus_on = 0;  // 1 when a camera focus is given (the phases read its low byte)
  Point focus;       // the camera's point of interest
  f32 reach = 0;     // radius of interest, tiles
  bool has_focus() const { return (focus_on & 0xFF) != 0; }
  friend bool operator==(const StepInput&, const StepInput&) = default;
};

enum class AttackKind : u8 { Bot = 0, Landing = 1, FollowUp = 2, Coalition = 3 };
enum class UnitRole : u8 { Squad = 0, Tank = 1, Artillery = 2 };

// A candidate tile of an attack's frontier; the smallest (priority, tile) comes first.
struct FrontierEntry {
  i64 priority = 0;
  u32 tile = 0;
  friend bool operator==(const FrontierEntry&, const FrontierEntry&) = default;
};

// The tiles one attack took in one tick: the sum of their centres and their count.
struct Gain {
  f32 sum_x = 0;
  f32 sum_y = 0;
  u32 count = 0;
  friend bool operator==(const Gain&, const Gain&) = default;
};

// A point of a front line, its coordinate along the front and a tile that
// represents it.
struct FrontSample {
  f32 x = 0;
  f32 y = 0;
  f32 lateral = 0;
  u32 tile = 0;
  friend bool operator==(const FrontSample&, const FrontSample&) = default;
};

struct FrontUnit {
  u32 aim_kind = 0;  // 0 the last shot went at a point, 1 at the unit aim_id
  u32 aim_id = 0;
  u32 id = 0;
  f32 lateral = 0;
  Point push_dir;
  Point prev_pos;
  Point pos;
  Point vel;
  f32 prev_heading = 0;
  f32 heading = 0;
  Point goal;
  f32 active_from = 0;
  f32 rejoin_at = 0;  // 0 none
  u32 fire_key = 0;
  f32 next_fire = 0;
  u32 shots = 0;
  f32 arrived_at = 0;
  u16 realm = 0;
  u8 group = 0;  // 0 front line, 1 guns
  u8 role = 0;   // a UnitRole
  friend bool operator==(const FrontUnit&, const FrontUnit&) = default;
};

struct Attack {
  std::vector<FrontierEntry> frontier;  // a min-heap by (priority, tile)
  std::vector<u32> border;              // frontier tiles that can still be taken, ascending
  std::vector<FrontUnit> units;
  std::optional<std::vector<FrontSample>> line;
  Point axis_origin;
  Point axis_dir;
  Point centre;
  std::array<Gain, 20> gains{};
  std::array<Gain, 20> near_gains{};
  u64 slot = 0;
  Point tangent;
  u32 id = 0;
  f32 rate_scale = 0;
  f32 rate_min = 0;
  f32 rate_max = 0;
  u32 budget = 0;
  u32 taken = 0;
  u32 started = 0;
  f32 carry = 0;
  u32 frontier_rng = 0;
  f32 next_shell = 0;
  f32 shell_gap = 0;
  u32 shells_fired = 0;
  u32 unit_rng = 0;
  f32 last_kill = 0;
  u16 attacker = 0;
  u16 defender = 0;  // 0 unclaimed land
  bool done = false;
  u8 kind = 0;  // an AttackKind
  friend bool operator==(const Attack&, const Attack&) = default;
};

// ---------------------------------------------------------------- effects

struct LandingMark {
  Point point;
  u32 attack_id = 0;  // 0 when none
  f32 heading = 0;
  f32 at = 0;
  u32 tile = 0;
  u16 realm = 0;
  friend bool operator==(const LandingMark&, const LandingMark&) = default;
};

struct Tracer {
  f32 at = 0;
  u32 shooter = 0;
  Point from;
  f32 heading = 0;
  Point to;
  u16 realm = 0;
  bool kill = false;
  friend bool operator==(const Tracer&, const Tracer&) = default;
};

// A killed unit frozen where it stood.
struct Wreck {
  FrontUnit unit;
  f32 died_at = 0;
  friend bool operator==(const Wreck&, const Wreck&) = default;
};

struct Shell {
  u64 from_gun = 0;
  u32 attack_id = 0;
  u64 gun = 0;
  Point from;
  Point to;
  f32 at = 0;
  u16 realm = 0;
  friend bool operator==(const Shell&, const Shell&) = default;
};

// A unit of a finished attack walking off, with the time it started to leave.
struct LeavingUnit {
  FrontUnit unit;
  f32 left_at = 0;
  friend bool operator==(const LeavingUnit&, const LeavingUnit&) = default;
};

// ---------------------------------------------------------------- the world

struct Coalition {
  u32 state = 0;  // 0 none, 1 armed
  u16 ally_a = 0;
  u16 ally_b = 0;
  u32 ends_at = 0;
  u16 target = 0;
  u16 spare = 0;
  friend bool operator==(const Coalition&, const Coalition&) = default;
};

// The rectangle of changed tiles, x1 and y1 exclusive.
struct DirtyRect {
  bool valid = false;
  u32 x0 = 0;
  u32 y0 = 0;
  u32 x1 = 0;
  u32 y1 = 0;
  friend bool operator==(const DirtyRect&, const DirtyRect&) = default;
};

struct BotAttack {
  u16 attacker = 0;
  u16 target = 0;
  friend bool operator==(const BotAttack&, const BotAttack&) = default;
};

struct BackdropWorld {
  std::vector<u8> tiles;  // terrain bytes of the crop, never changed
  render::Heightfield terrain;
  std::vector<u16> owner;
  std::vector<u32> marks;
  std::array<BackdropRealm, 4> realms;
  std::vector<SeaRoute> crossings;
  std::vector<SeaRoute> lanes;
  std::vector<Attack> attacks;
  std::vector<Boat> boats;
  std::vector<LandingMark> landings;
  std::vector<Tracer> tracers;
  std::vector<Wreck> wrecks;
  std::vector<LaneShip> lane_ships;
  std::vector<Fleet> fleets;
  std::vector<Shell> shells;
  std::vector<LeavingUnit> leaving;
  std::vector<u32> dirty_tiles;
  std::vector<Warship> warships;
  std::vector<std::array<u16, 4>> history;  // row tick mod 150: tiles gained per realm
  std::vector<Fallout> fallout;
  BackdropStage stage;
  std::vector<u32> front_tiles;  // sorted
  StepInput input;
  Coalition coalition;
  u64 scene = 0;  // 0 the Gulf of Corinth, 1 the Irish Sea
  u32 width = 0;
  u32 height = 0;
  DirtyRect dirty;
  u32 seed = 0;
  u32 map_rows = 0;
  u32 land_tiles = 0;
  u32 tick = 0;
  u32 rng = 0;
  u32 bot_next = 0;
  u32 next_attack_id = 1;
  u32 next_unit_id = 1;
  u32 follow_up_until = 0;
  u32 follow_up_next = 0;
  u32 bot_last = 0;
  u32 bot_busy_at = 0;
  std::optional<BotAttack> last_bot_attack;
  u16 follow_up = 0;
  bool calm = false;

  BackdropRealm& realm(u16 value) { return realms.at(value - 1u); }
  const BackdropRealm& realm(u16 value) const { return realms.at(value - 1u); }
  bool is_land(u32 tile) const { return (tiles[tile] & LAND) != 0; }
  // The world's seconds: (tick − 30) × 0.2.
  f32 now() const { return static_cast<f32>(static_cast<i64>(tick) - 30) * 0.2f; }
  friend bool operator==(const BackdropWorld&, const BackdropWorld&) = default;
};

// The centre of a tile.
inline Point tile_centre(const BackdropWorld& w, u32 tile) {
  return {static_cast<f32>(tile % w.width) + 0.5f, static_cast<f32>(tile / w.width) + 0.5f};
}

// ---------------------------------------------------------------- contacts and the follow-up realm

// One entry of the contact table: how many of the attacker's tiles touch the
// column's land (each tile at most once), the sum of their centres, and how many
// of those centres lie in the inner frame (80 tiles from the left and right
// edges, 60 from the top and bottom).
struct Contact {
  u32 count = 0;
  f32 sum_x = 0;
  f32 sum_y = 0;
  u32 inner = 0;
  friend bool operator==(const Contact&, const Contact&) = default;
};

// Rows: the attacking realm 1..4 at index 0..3; columns: 0 unowned land, 1..4 the realms.
using ContactTable = std::array<std::array<Contact, 5>, 4>;

ContactTable contact_table(u32 width, u32 height, const std::vector<u16>& owner, const std::vector<u8>& tiles);
inline ContactTable contact_table(const BackdropWorld& w) { return contact_table(w.width, w.height, w.owner, w.tiles); }

// Picks the follow-up realm (the largest realm that touches another by land,
// else the largest; ties to the lower number), `excluded` left out, and stores
// it with follow_up_until = tick + 900 and follow_up_next = tick.
void pick_follow_up(BackdropWorld& world, u16 excluded);

}  // namespace wq::view::backdrop
