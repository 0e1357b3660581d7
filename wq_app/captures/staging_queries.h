#pragma once
// The queries the staged scenes of a capture ask of the match to pick their
// realms, tiles and points, and the selections and orderings they pick units
// and tiles with. Pure reads of the match (and the view and the interface
// where named); every scan order and tie-break is fixed, so that a staged
// picture comes out the same on every run.
//
// Scans: a tile is y × width + x, its centre (x + 0.5, y + 0.5); a disc scan of
// radius r about a tile visits the rows max(0, y − r) .. min(height − 1, y + r)
// and in each the columns max(0, x − r) .. min(width − 1, x + r), keeping the
// tiles within r (squared offsets summed).

#include <compare>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "wq_app/window/projections.h"
#include "wq_base/types.h"
#include "wq_hud/input.h"
#include "wq_render/camera.h"
#include "wq_view/view.h"

namespace wq::sim {
struct Match;
struct TileMap;
struct AttackState;
struct Unit;
}  // namespace wq::sim
namespace wq::ui {
class Context;
}
namespace wq::hud {
struct Hud;
}

namespace wq::app {

struct MatchSession;

// ---- realms, tiles and points

// The realm with the most contacts with R's tiles in the disc of radius r about
// T: each of their orthogonal neighbours held by a seated, alive realm that is
// not R, not realm 0 and no friend of R counts once; ties to the lower id.
std::optional<u16> main_enemy_near(const sim::Match& match, u16 realm, u32 tile, u32 radius);
// The rival (a seated, alive realm other than R and no friend of it) that
// holds the tile nearest T within the disc of radius r (squared offsets; the
// first in scan order of equals); none when no rival holds ground there.
std::optional<u16> nearest_rival_realm(const sim::Match& match, u16 realm, u32 tile, u32 radius);
// The water tile nearest T within the disc of radius r (the first in scan
// order of equals), with its straight-line distance.
std::optional<std::pair<f64, u32>> nearest_water_within(const sim::TileMap& map, u32 tile, u32 radius);
// Of A's land on every second row and column within 40 of T, the tile whose
// disc of radius 30 holds B's tiles in the share nearest `share` (the first of
// equals), where a staged Wanderburg stands; T when A has none there.
u32 fortress_spot_by_share(const sim::Match& match, u16 a, u16 b, u32 tile, f64 share);
// The same on every row and column within 40 of T: a spot of A's front where B
// holds about `share` of the ground around (the first of equals); T when A has
// no land there.
u32 front_tile_by_share(const sim::Match& match, u16 a, u16 b, u32 tile, f64 share);
// The point a staging frames a realm by: the centre of the start tile of the
// given realm (when it exists), else of the first player's; the map's centre
// (width / 2, height / 2) when that realm has no start tile or there is none.
std::pair<f32, f32> realm_focus_point(const sim::Match& match, std::optional<u16> realm);
// The screen point nearest the picture's centre of a land tile beside the
// realm's border (unowned; with `enemy`, a realm's other than a tribe) whose
// centre projects into the middle box (x 0.2 .. 0.8 of the width, y 0.25 ..
// 0.75 of the height) and that no interface area covers; none without a realm.
std::optional<render::ScreenPoint> border_tile_on_screen(const MatchSession& session, std::optional<u16> realm,
                                                         const render::Camera& camera, u32 width, u32 height,
                                                         bool enemy, const ui::Context* ctx);
// The circle the running lesson's spotlight lights, for a capture of a
// lesson: while the HUD shows a lesson whose step points at a place of the map
// (the phone's place under the phone layout), that place as a circle on the
// screen in points, at least 22 across its radius. A tile lights 1.5 tiles
// about its centre, a tile area its own radius (at least 1), a unit its tile
// and 5 tiles; the tile places are in the scenario's full-grid tiles, divided
// by its resolution divisor. None without such a lesson, for a place
// off the map or one that does not project.
// `ground` gives the height of the ground at a point of the map.
std::optional<hud::LessonWorldSpot> lesson_spotlight_circle(const hud::Hud& hud, const sim::Match& match,
                                                            const view::GroundHeight& ground, const CameraView& camera,
                                                            f32 pixels_per_point);

// The running attack on a realm with more than one troop whose front's centre
// (the mean of its first 64 front tiles' centres) lies nearest the point (the
// earlier of equals).
struct ActiveAttack {
  f64 x = 0, y = 0;
  u32 attack = 0;
  u16 attacker = 0;
  f64 distance_sq = 0;
  friend bool operator==(const ActiveAttack&, const ActiveAttack&) = default;
};
std::optional<ActiveAttack> nearest_active_attack(const sim::Match& match, f64 x, f64 y);
// How many live fighter flights (of any owner) have the tile as their home.
u32 fighters_homed_at(const sim::Match& match, u32 tile);

// ---- lists

std::vector<u16> player_realm_ids(const sim::Match& match);
// `first` (when given), then the seated, living realms in realm order.
std::vector<u16> living_seated_realm_ids(std::optional<u16> first, const sim::Match& match);
std::vector<std::string> seat_player_names(u32 first, u32 last);  // "Player {}", first..=last
// The tiles (x0 − 24 + j, y0 + j / 4) for j = 0 .. 47 that lie on the map: an
// orbital laser's walk across a front; of those, the realm's only.
std::vector<u32> laser_walk_tiles(const sim::TileMap& map, i64 x0, i64 y0);
std::vector<u32> laser_walk_tiles_of(const sim::Match& match, u16 realm, i64 x0, i64 y0);
// "{} {:.0} at ({:.0}, {:.0}) alpha {:.2}" for each of the view's guard rings:
// Gun for a solid ring, Band for a dashed one.
std::vector<std::string> guard_ring_lines(std::span<const view::WorldMarks::RangeRing> rings);

// ---- selections and orderings

std::vector<std::string> tile_labels(const sim::TileMap& map, std::span<const u32> tiles);  // "({},{})"
std::vector<u32> tiles_within_distance(const sim::TileMap& map, std::span<const u32> tiles, u32 reference, f64 limit);
std::vector<u32> tiles_owned_by(const sim::Match& match, std::span<const u32> tiles, u16 realm);
std::vector<f64> front_distances_within(const sim::TileMap& map, std::span<const u32> tiles, u32 reference);
std::vector<std::pair<f64, u32>> cities_by_distance(const sim::Match& match, u16 realm, u32 reference);
std::vector<u32> other_sam_tiles(const sim::Match& match, u32 tile);
std::vector<u32> active_attack_ids(const sim::Match& match, u16 realm);
// The smallest squared grid distance to the reference tile of the ascending
// set, a tile replacing the best only when strictly nearer; the start when
// nothing is nearer.
std::pair<u64, u32> nearest_tile_in_set(const sim::TileMap& map, std::span<const u32> tiles, u32 reference,
                                        std::pair<u64, u32> best);
// The realm's live, built SAM Launcher nearest the point by squared grid
// distance, the first of equals in unit order: the distance and its slot.
std::pair<u64, std::optional<u32>> nearest_built_sam(const sim::Match& match, u16 realm, i64 x, i64 y,
                                                     std::pair<u64, std::optional<u32>> best);
// (distance, tile) pairs, nearer first in the IEEE total order; equals keep
// the order they were listed in.
void sort_by_distance(std::vector<std::pair<f64, u32>>& list);
// Two tiles ordered by the squared distance of their centres from the point
// (x, y in tiles), nearer first: each distance taken in 32-bit floats and
// turned into a whole number (negative and not-a-number to 0, too large to the
// largest), so every pair compares.
std::strong_ordering by_distance_from(const sim::TileMap& map, f32 x, f32 y, u32 a, u32 b);

// ---- the window's scene queries

bool is_warning_shot_scene(std::string_view name);  // "warning-shot", "warning-shot-far"
// Moves the live Wanderburg nearest the tile within 2 (the lowest slot of
// equals) onto it: its route emptied, its step cleared.
void snap_fortress_to_tile(sim::Match& match, u32 tile);
// Land at least 62 tiles (in a Doomsday match; 32 in any other) from every
// realm's start, nearest the map's middle (the earlier of equals); none when
// every land tile lies nearer a start.
std::optional<u32> free_spot_near_centre(const sim::Match& match);
// The search of the window's land lookups: land not R's; in mode 1 a rival's
// that is not a tribe, in mode 0 unowned.
bool target_land_filter(const sim::Match& match, u16 realm, u8 mode, u32 tile);
// One step of the nearest-target search around a point: the tile replaces the
// best so far (squared distance of its centre, tile) when it passes
// `target_land_filter` and lies strictly nearer, so the earlier of equals stays.
struct LandSearch {
  u16 realm = 0;
  u8 mode = 0;
  f32 x = 0, y = 0;
};
std::optional<std::pair<f32, u32>> nearest_target_land(const sim::Match& match, const LandSearch& search,
                                                       std::optional<std::pair<f32, u32>> best, u32 tile);
// The same step with its own test: any land whose owner is not the search's
// realm (the mode is not read).
std::optional<std::pair<f32, u32>> nearest_land_not_ours(const sim::Match& match, const LandSearch& search,
                                                         std::optional<std::pair<f32, u32>> best, u32 tile);
// A live Defense Post of the realm, not on an excluded tile, whose reach at
// its level covers one of the tiles.
bool post_covers_tiles(const sim::Match& match, u16 realm, std::span<const u32> excluded, std::span<const u32> tiles,
                       const sim::Unit& unit);
// The same test of one post over a front, as the front's post labels ask it.
bool post_covers_front(const sim::Match& match, const sim::Unit& post, u16 realm, std::span<const u32> excluded,
                       std::span<const u32> front);
// "({},{})" for each such post of the realm over the front, in unit order.
std::vector<std::string> post_cover_labels(const sim::Match& match, u16 realm, std::span<const u32> excluded,
                                           std::span<const u32> front);
// The seated realms after the first n of the list (0 when n is past its end).
u32 count_seated_realms_after(const sim::Match& match, u32 n);
u32 count_tiles_within(const sim::TileMap& map, std::span<const u32> tiles, u32 tile, f64 distance);
u32 count_water_tiles(const sim::TileMap& map, std::span<const u32> tiles);

}  // namespace wq::app
