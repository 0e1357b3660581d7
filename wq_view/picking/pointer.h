#pragma once
// Read-only questions that the window's pointer and key handling asks of a
// running match: the attack share one step on, the screen's size in interface
// points, the unit under the pointer, a realm's own building near a click, the
// front label under the pointer and whether a bomb click repeats the last aim.
// They scan the match's lists in stored order and settle ties by that order.

#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/event.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/tile_set.h"
#include "wq_view/draw/realm_colour.h"

namespace wq::view {

struct View;

// The attack share after a step: (share + step) rounded to hundredths, within
// 0.01..1. None when the step or the share is not a number (nothing changes).
std::optional<f32> next_attack_ratio(f32 share, f32 step);

// The screen's size in interface points: the physical size over `divisor` (at
// least 0.1), each side rounded and at least 1. The divisor is the interface's
// pixels a point, or the window's scale factor when the HUD's scale is not 1.
struct PointSize {
  u32 width = 1;
  u32 height = 1;
  friend bool operator==(const PointSize&, const PointSize&) = default;
};
PointSize ui_size_points(u32 width_px, u32 height_px, f32 pixels_per_point, f32 hud_scale, f32 window_scale);

// A unit's level as a sort key: a structure's or a Wanderburg's, 1 for others.
u32 unit_level(const sim::Unit& unit);

// The unit of a structure kind (or a warship) under the pointer's tile: within
// 2.5 tiles (4 for a warship), the nearest, the first of equals; failing that
// the nearest trade ship within 4. Units of Nobody never count; with
// `others_only` neither do the realm's own. Returns the unit id.
std::optional<u32> unit_near_pointer(const sim::Match& match, bool others_only, u16 realm, u32 tile);
// The realm's warship nearest the tile, within 4 tiles.
std::optional<u32> own_warship_near(const sim::Match& match, u16 realm, u32 tile);
// The building kind that a capture mode "build:<Kind>" names (the kind in any
// case).
std::optional<sim::UnitKind> build_kind_from_mode(std::string_view mode);

// What the build check decided for the pointer: a new building at a tile, an
// upgrade of a unit (its slot), or nothing possible here.
struct NewBuilding {
  u32 tile = 0;
  bool allowed = false;
};
struct BuildUpgrade {
  u32 slot = 0;
  bool allowed = false;
};
struct NothingToBuild {};
using BuildPlacement = std::variant<NewBuilding, BuildUpgrade, NothingToBuild>;

// The view's build preview for the armed kind: the ghost of a new building on
// its tile, a ring round it or round the upgraded building (a post's reach, a
// SAM launcher's 90 tiles), green, amber for an upgrade, red when refused.
void set_build_preview(View& view, const sim::Match& match, sim::UnitKind kind, u32 pointer_tile,
                       const BuildPlacement& placement);

// The realm's building (a Stronghold included) at most 2.5 tiles from the
// clicked tile, nearest to `near`; returns its slot.
std::optional<u32> own_building_at(const sim::Match& match, u16 realm, u32 clicked, u32 near);
// A unit of the kind (a structure only once its level is above 0) closer than 4
// tiles to the tile, nearest to `near`; returns its slot.
std::optional<u32> kind_unit_near(const sim::Match& match, sim::UnitKind kind, u32 tile, u32 near);

// A live Wanderburg at most 2 tiles from the tile: the first in unit order; or
// the one nearest to `near` (the first of equals). Return slots.
std::optional<u32> fortress_near(const sim::Match& match, u32 tile);
std::optional<u32> nearest_fortress_near(const sim::Match& match, u32 tile, u32 near);
// The first SAM Launcher ready at the tick (a structure once its cooldown has
// ended, anything else always) whose owner is neither the unit's owner nor its
// friend; its slot.
std::optional<u32> enemy_sam_for(const sim::Match& match, u32 unit_slot, u32 tick);
// The SAM Launcher nearest the tile at the point (cut to integers; off the map
// the tile 0), closer than 40: its distance and its tile (the first of equals).
std::optional<std::pair<f64, u32>> nearest_sam_to_point(const sim::Match& match, f32 px, f32 py);
// The Airport of another realm closer than 400 to the tile, farthest from
// `far_from` (the last of equals); its slot.
std::optional<u32> farthest_foreign_airport(const sim::Match& match, u16 realm, u32 tile, u32 far_from);
// Another realm's warship nearest the tile (the first of equals); its slot.
std::optional<u32> nearest_foreign_warship(const sim::Match& match, u16 realm, u32 tile);
// The building (with `any_kind` any unit) whose kind's display name is the name
// (ASCII case ignored; without a name only Cities), the lowest level, then the
// lower id; its slot.
std::optional<u32> pick_building_by_name(const sim::Match& match, std::optional<std::string_view> name, bool any_kind);
// A leader that is not inside at most 2.5 from the tile, else a Stronghold at
// most 3.92 from it, in unit order; its unit id.
std::optional<u32> leader_or_stronghold_at(const sim::Match& match, u32 tile);
// After skipping `skip` of them: the next seated, living realm other than realm
// 1; the next one other than `realm`.
std::optional<u16> next_placed_realm(const sim::Match& match, u32 skip);
std::optional<u16> placed_realm_other_than(const sim::Match& match, u16 realm, u32 skip);
// Of the running attacks on a realm (not Nobody) with more than one troop, the
// one with the most front tiles (the last of equals); its id.
std::optional<u32> widest_running_attack(const sim::Match& match);
// The start phase is over and the local realm is seated and has not surrendered.
bool local_realm_in_play(const sim::Match& match, std::optional<u16> local);

// The first live Missile Silo, in unit order, ready at the tick that holds at
// least `warheads` stored warheads.
std::optional<u32> ready_silo_with_stock(const sim::Match& match, u32 tick, u32 warheads);
// After `skip` of them, the next placed, living realm other than `realm` whose
// pair with it is blocked either way.
std::optional<u16> realm_blocked_with(const sim::Match& match, u16 realm, u32 skip);
// The attack with the most wings on station for it (the larger attack id of
// equals): the attack, its wings and the target point of its first wing.
struct AirStation {
  u32 attack = 0;
  u32 wings = 0;
  f64 x = 0, y = 0;
  friend bool operator==(const AirStation&, const AirStation&) = default;
};
std::optional<AirStation> busiest_air_station(const sim::Match& match);
// From `next` on, the first sweep that realm `owner` started: its tile count,
// victim and planned kill; `next` moves past it (to the end when there is none).
struct SweepSeen {
  u32 tiles = 0;
  u16 victim = 0;
  f64 total = 0;
  friend bool operator==(const SweepSeen&, const SweepSeen&) = default;
};
std::optional<SweepSeen> next_sweep_of(std::span<const sim::Event> events, u16 owner, usize& next);
// A step of the capture run's searches over tile sets: a tile found before
// stays; otherwise the tile of set `i` that `better` ranks highest (the first
// of equals in ascending order), none when there is no such set or it is empty.
std::optional<u32> best_listed_tile(std::span<const sim::TileSet> sets, usize i,
                                    const std::function<bool(u32 candidate, u32 best)>& better,
                                    std::optional<u32> found);

// The drawing colour of the realm, which must be one of the match's.
ui::Rgba realm_colour_of(const sim::Match& match, u16 realm);

// The troops of a's running attacks against b.
f64 troops_sent_against(const sim::Match& match, u16 a, u16 b);
// The ids of a's attacks that have neither ended nor are pulling back.
std::vector<u32> running_attack_ids(const sim::Match& match, u16 a);

// A front label the view projected this frame, in pixels.
struct AttackLabel {
  f32 x = 0, y = 0;
  u16 attacker = 0;
  u16 target = 0;
};
using LabelHit = std::function<bool(f32 label_x, f32 label_y, f32 pointer_x, f32 pointer_y)>;
// Less than 36 pixels to either side and less than 16 above or below.
bool on_label(f32 label_x, f32 label_y, f32 pointer_x, f32 pointer_y);
// Less than 140 pixels away.
bool near_label(f32 label_x, f32 label_y, f32 pointer_x, f32 pointer_y);
// The running attack of the realm whose front label lies under the pointer. Of
// the realm's labels aimed at a realm (not Nobody) that pass the hit test, the
// nearest (the first of equals); then the realm's first attack on that label's
// target that is neither ended nor pulling back.
std::optional<u32> attack_by_front_label(const sim::Match& match, std::span<const AttackLabel> labels, u16 realm,
                                         const LabelHit& hit, f32 pointer_x, f32 pointer_y);

// The HUD's remembered bomb aim.
struct BombAim {
  u32 tile = 0;
  u8 kind = 0;
  f64 time = 0;  // seconds since the application started
};
// The remembered aim's tile while a click near it would repeat it: the same
// bomb kind armed, less than 6 s old; none otherwise.
std::optional<u32> held_bomb_aim(const std::optional<BombAim>& aim, u8 kind, f64 now);
// The click repeats the aim: the aim is held (`held_bomb_aim`) and the click
// lies within 3 tiles of it.
bool repeat_click(const sim::Match& match, const std::optional<BombAim>& aim, u8 kind, u32 tile, f64 now);

}  // namespace wq::view
