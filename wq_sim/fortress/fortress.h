#pragma once
// The Wanderburg: a walking land fortress, one per realm. Its figures by
// level, its walk (an eight-way search over land), the orders a realm gives it,
// its lean (how hard the realms around press on it) and mending, its choice of
// shot, the tick's fortress stage, and the rules of its defeat: captured,
// doomed, scrapped or destroyed.
//
// Orders name the Wanderburg by its slot; each returns its refusal sentence or
// none, and a refused order changes nothing.

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

#include "wq_base/types.h"
#include "wq_sim/event.h"
#include "wq_sim/game/match.h"
#include "wq_sim/space/space.h"

namespace wq::sim {

// ---------------------------------------------------------------- figures

inline constexpr u32 AIM_TICKS = 1500;
inline constexpr u32 QUIET_TICKS = 150;
inline constexpr u32 CHARGE_TICKS = 30;
inline constexpr u32 BREACH_TICKS = 350;
inline constexpr f64 FORTRESS_GUN_DAMAGE = 6000.0;

// Ticks from one shot to the next: 750 at level 0, else 850 - 100 per level up to 3.
u32 fortress_reload(u32 level);
// The reload period that the screens, the view and the narration show for a
// level: the gun's own reload (750, 650 and 550 ticks).
inline u32 level_period(u32 level) { return fortress_reload(level); }
// The realm's first live Wanderburg in unit order.
std::optional<u32> fortress_of(const Match& match, u16 realm);
// 0 for a unit without a Wanderburg's state.
f64 fortress_full_health(const Match& match, u32 slot);
u32 fortress_held_until(const Match& match, u32 slot);
u32 fortress_reload_until(const Match& match, u32 slot);

// ---------------------------------------------------------------- the walk

// The walk over land from `start` to `goal` (both included), eight ways, never
// cutting a corner past water or a barred tile; none when there is none.
std::optional<std::vector<u32>> fortress_path(const Match& match, u32 start, u32 goal);

// ---------------------------------------------------------------- orders

// Sets the Wanderburg's path to the tile, or why it cannot go there.
Refusal send_fortress(Match& match, u32 slot, u32 tile);
// What an aim at the tile strikes: a front the realm takes a side on within 6
// tiles of it, else the tile itself when enemy border lies within 30 tiles.
tl::expected<StrikeTarget, std::string_view> check_fortress_aim(const Match& match, u16 realm, u32 tile);

// `MoveFortress`; NO_TILE halts it.
Refusal move_fortress(Match& match, u16 realm, u32 slot, u32 tile);
Refusal fortress_home(Match& match, u16 realm, u32 slot);
Refusal fortress_follow(Match& match, u16 realm, u32 slot, bool on);
// `AimFortress`; NO_TILE clears the aim.
Refusal aim_fortress(Match& match, u16 realm, u32 slot, u32 tile);
Refusal set_fortress_stance(Match& match, u16 realm, u32 slot, GunStance stance);
Refusal scuttle_fortress(Match& match, u16 realm, u32 slot);
Refusal refit_order_check(const Match& match, u16 realm, u32 slot);
// `refit_order_check`, then the price.
Refusal fortress_refit_check(const Match& match, u16 realm, u32 slot);
Refusal refit_fortress(Match& match, u16 realm, u32 slot);
void finish_refit(Match& match, u32 slot);

// ---------------------------------------------------------------- lean and shot

// One realm pressing on a Wanderburg.
struct DiscEntry {
  f64 pressure = 0.0;  // troops of its attacks on the owner near the Wanderburg
  f64 share = 0.0;     // its share of the land around, when hostile
  f64 lean = 0.0;
  u16 realm = 0;
  friend bool operator==(const DiscEntry&, const DiscEntry&) = default;
};

// The realms around a Wanderburg of realm R on tile T (the 30-tile disc).
struct FortressDisc {
  std::vector<DiscEntry> entries;  // positive leans, ascending by realm
  f64 own = 1.0;                   // the owner's strength there, at least 1
  f64 lean = 0.0;                  // capped at 3
  f64 lean_sum = 0.0;
  std::optional<u16> top;  // the realm that would take it
  bool foreign = false;    // it stands on ground that is not the owner's
  friend bool operator==(const FortressDisc&, const FortressDisc&) = default;
};
FortressDisc fortress_disc(const Match& match, u16 realm, u32 tile);

// What a Wanderburg is doing with its health. States: 7 stunned or doomed, 3
// leaned on, 6 at full health, 0 on foreign ground, 2 on its yard, 1 waiting
// to mend, 4 mending.
struct WanderburgCard {
  std::vector<DiscEntry> entries;
  u32 state = 0;
  u32 tick = 0;  // the state's tick, or 1 when mending near an own City
  f64 health = 0.0;
  f64 full = 0.0;
  f64 pressure = 0.0;  // the lean on it, at most 3
  f64 own = 1.0;
  f64 rate = 0.0;  // health change per tick
  std::optional<u16> top;
  bool foreign = false;
  bool refit_pending = false;  // still on its yard (before its ready tick)
  friend bool operator==(const WanderburgCard&, const WanderburgCard&) = default;
};
std::optional<WanderburgCard> wanderburg_state(const Match& match, u32 slot);

// What a Wanderburg would shoot at: a strike (kind TARGET_TILE or TARGET_FRONT)
// or a gun duel with another Wanderburg (`gun` set); kind TARGET_NONE for none.
struct ShotPlan {
  StrikeTarget target;
  bool gun = false;
  u32 unit = 0;  // the enemy Wanderburg of a duel
  f64 value = 0.0;
  u8 stance_key = 255;
  bool aimed = false;
  friend bool operator==(const ShotPlan&, const ShotPlan&) = default;
};
ShotPlan plan_fortress_shot(const Match& match, u32 slot, bool honour_aim);

// The slots that may hold a live Wanderburg while the fortress stage runs: the
// Wanderburg slots listed at its start (ascending), then every slot added since
// (from `listed_below` on, looked at as any other). A unit keeps its kind, and
// slots move only at the compaction, so while the stage runs these are the only
// slots a walk over the unit list for Wanderburgs can stop at.
struct FortressSlots {
  std::vector<u32> listed;
  std::vector<u32> cities;  // the City slots at its start, ascending, read the same way
  usize listed_below = 0;
};
FortressSlots fortress_slots(const Match& match);
// `plan_fortress_shot` with the Wanderburgs read off the stage's list.
ShotPlan plan_fortress_shot(const Match& match, u32 slot, bool honour_aim, const FortressSlots& fortresses);
// `wanderburg_state` with the Cities read off the stage's list.
std::optional<WanderburgCard> wanderburg_state(const Match& match, u32 slot, const FortressSlots& listed);

// Calls `f(slot)` for every listed slot, then every slot added since, ascending.
template <class F>
void for_fortress_slots(const Match& match, const FortressSlots& fortresses, F&& f) {
  for (const u32 slot : fortresses.listed) f(slot);
  for (usize i = fortresses.listed_below; i < match.units.size(); ++i) f(static_cast<u32>(i));
}

// ---------------------------------------------------------------- the stage and defeat

// The tick's fortress stage.
void run_fortress_stage(Match& match);

// A live Wanderburg in the slot loses `damage` of its health: a bomb also
// keeps its gun cold for 300 ticks, drops its charge and ends the sweeps it
// fires. It reports `FortressHit`, or `FortressDestroyed` when nothing is left.
void damage_fortress(Match& match, u32 slot, f64 damage, u16 by, const FortressHitCause& cause);
// Another Wanderburg's gun: the target may not mend for the shooter's reload.
void gun_on_fortress(Match& match, u32 target, u16 shooter, u32 reload);
// The captor takes the Wanderburg (wrecked when it has one, scrapped on its yard).
void capture_fortress(Match& match, u32 slot, u16 captor);
void doom_fortress(Match& match, u32 slot, u16 by);
void scrap_fortress(Match& match, u32 slot, u16 by);
// The former owner takes its captured Wanderburg back.
void retake_fortress(Match& match, u32 slot, u16 former);
// A following Wanderburg heads for its realm's front (the bots' goal for it).
void follow_front(Match& match, u32 slot);
// Every live Wanderburg of `from` is captured by `to`.
void hand_over_fortresses(Match& match, u16 from, u16 to);
// A Wanderburg's front or tile shot from (x, y): a sweep along its footprint
// and a breach of the land around it. False when the strike is not allowed.
bool fortress_fire(Match& match, u16 realm, const ShotPlan& plan, f64 x, f64 y, u32 slot);

// ---------------------------------------------------------------- forecast and queries

// A Wanderburg's next shot as the HUD shows it.
struct FortressBrief {
  ShotPlan plan;
  u32 defends = 2;  // 1 on a front its realm defends, 0 otherwise, 2 without a plan
  u32 fire_tick = 0;
  bool ready_now = false;
  bool charging = false;
  friend bool operator==(const FortressBrief&, const FortressBrief&) = default;
};

// Where an aim strikes: kind TARGET_TILE, TARGET_FRONT or TARGET_NONE.
struct AimPreview {
  u32 kind = TARGET_NONE;
  u32 front = 0;
  f64 distance = 0.0;  // from the Wanderburg to the struck tile
  u32 aimed = 0;
  u32 struck = 0;
  u32 aim_end = 0;
  bool within_reach = false;
  friend bool operator==(const AimPreview&, const AimPreview&) = default;
};

struct FortressForecast {
  FortressBrief brief;
  bool idle_front = false;  // no plan, but a front strike is in reach
  u16 idle_foe = 0;
  f64 idle_value = 0.0;
  AimPreview aim;
  f64 strength = 0.0;
  GunStance stance = GunStance::Defend;
  bool hold = false;
  friend bool operator==(const FortressForecast&, const FortressForecast&) = default;
};

// Ticks from now: to the end of its path, to 90% and to full health (0 when
// there), and whether an own City closer than 30 tiles speeds its mending (2
// for a unit that is no Wanderburg).
struct FortressEta {
  u32 arrival = 0;
  u32 to_90 = 0;
  u32 to_full = 0;
  u8 near_city = 2;
  friend bool operator==(const FortressEta&, const FortressEta&) = default;
};

std::optional<FortressForecast> fortress_forecast(const Match& match, u32 slot);
// The plan without the aim; none with a lit fuse or without a plan.
std::optional<FortressBrief> fortress_forecast_brief(const Match& match, u32 slot);
AimPreview aim_preview(const Match& match, u32 slot, u32 tile, bool front_aim, u32 front);
FortressEta fortress_eta(const Match& match, u32 slot);
// Ticks until the unit in the slot stands on the tile, walking the grid from
// where it stands: diagonal steps (1414) first, then straight ones (1000), each
// taking at least one tick at 500 a tick with its gait carried over, after its
// stun, build and refit are over. 0 for a slot past the units or the unit's own tile.
u32 fortress_eta(const Match& match, u32 slot, u32 tile);
u32 fortress_arrival_ticks(const Match& match, u32 slot);
// Ticks to walk the path from its first tile, starting with `gait`, when it
// may move from `may_move` on.
u32 path_ticks(u32 tick, u32 may_move, u32 gait, std::span<const u32> path, const TileMap& map);
// The footprint an aim of the realm's Wanderburg at the tile would burn; empty
// when the aim is refused or its front has no tile left.
std::vector<u32> aim_preview_tiles(const Match& match, u16 realm, u32 tile);
// The footprint of a strike of the realm on the tile (over all the border
// there with `all_tiles`); empty when the strike is refused.
std::vector<u32> strike_footprint_preview(const Match& match, u16 realm, u32 tile, bool all_tiles);
// The footprint of the brief's planned shot; empty for a gun duel.
std::vector<u32> shot_footprint(const Match& match, const FortressBrief& brief);

// Where a Wanderburg will stand, and how many steps of its path it will have
// walked, when a bomb flying `distance` tiles lands.
struct LeadTile {
  u32 tile = 0;
  u32 steps = 0;
  friend bool operator==(const LeadTile&, const LeadTile&) = default;
};
LeadTile fortress_lead_tile(const Match& match, u32 slot, NukeKind kind, f64 distance);
// Where the realm would aim a bomb of the kind to hit the Wanderburg as it
// walks: its lead tile, or the nearest hostile tile of its path when that one
// is friendly land and the blast still reaches it; none when no launch would do.
std::optional<LeadTile> nuke_fortress_plan(const Match& match, u16 realm, u32 slot, NukeKind kind);
// How many other seated, living realms have border on the landmass.
u32 realms_on_landmass(const Match& match, u16 realm, u32 landmass);
// The first live Wanderburg (by slot) within 24 tiles of the tile, the one in
// `slot` left out when `exclude` is set.
std::optional<u32> fortress_near_tile(const Match& match, u32 tile, bool exclude, u32 slot);
// Whether enemy border lies within 30 tiles of the tile.
bool enemy_border_near(const Match& match, u16 realm, u32 tile);
// The pressures on it over its owner's strength there.
f64 disc_odds(const WanderburgCard& status);
std::optional<DiscEntry> disc_attacker(const WanderburgCard& status, u16 realm);
// A realm's odds on the Wanderburg: the pressure of its first entry over the
// owner's strength there (0 over it without an entry; not a number when the
// strength is 0).
f64 disc_ratio(const WanderburgCard& status, u16 realm);

}  // namespace wq::sim
