#pragma once
// The staging kit of the picked-moment captures: a scene turns a wish ("a post
// here", "this realm knows Engineering") into the orders a player would give
// and real ticks of the match, so that the pictured state is one the match
// produced itself. Only three things are written straight into the match: a
// realm's gold (`top_up_gold`), a project still unlearnt after its order
// (`grant_research`) and a handed-over tile with its structure
// (`hand_structure`).
//
// Tile orders: a tile's key for a point is its centre's squared distance in
// 32-bit floats, compared in IEEE total order, the lower tile first of equals.
// A disk of radius r about a tile walks rows then columns clipped to the map,
// keeping the tiles whose integer squared offset is at most r².

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/kinds.h"
#include "wq_sim/orders/orders.h"

namespace wq::sim {
struct Match;
}
namespace wq::hud {
struct Hud;
}
namespace wq::render {
struct GpuHandles;
}
namespace wq::view {
struct EventMarks;
struct WorldMarks;
}

namespace wq::app {

struct CaptureWorld;
struct MatchSession;
struct WindowAudio;

// What a scene stages on, borrowed for the whole staging: the capture's match
// session (its match, its local realm and the pending orders the next tick
// takes), its HUD, which every tick's events reach, and its audio engine, which
// hears every tick's sounds; then the line printer. A scene's wishes for the
// window (the selection, the tool) are left here for its caller.
struct Rig {
  MatchSession& session;
  hud::Hud& hud;
  WindowAudio& audio;
  std::function<void(std::string_view)> say;
  // The GPU the view's map uploads go to after a tick that changed them; none
  // leaves them for the next frame.
  const render::GpuHandles* gpu = nullptr;
  // Tests: a tick of their own in place of the match's.
  std::function<void()> tick;
  // The structure slot to select (an inner none clears the selection); unset
  // leaves the selection as it was.
  std::optional<std::optional<u32>> selection;
  // The realm whose card the HUD's target cards follow (an inner none clears
  // it); unset leaves it as it was.
  std::optional<std::optional<u16>> target_realm;
  // The building kind to arm the placement tool with.
  std::optional<sim::UnitKind> placing;
  // A realm's buildings of a kind to blink on the map from now on.
  std::optional<std::pair<u16, sim::UnitKind>> blink;
  // The Airlift aim to arm: from the Airport (tile and slot) at the hovered tile.
  struct AirliftAim {
    u32 airport = 0;
    u32 airport_unit = 0;
    u32 hovered = 0;
  };
  std::optional<AirliftAim> airlift;
  // The realm the scene moved the seat to.
  std::optional<u16> new_seat;
  // The world view's event marks, for the effects of events a scene writes
  // into the match itself; none leaves them unseen.
  view::EventMarks* marks = nullptr;
  // The world view's overlay (the aim rings and lines a scene's HUD aim
  // draws); none leaves them undrawn.
  view::WorldMarks* overlay = nullptr;
  u32 ticks_run = 0;
  // The text of the first fixture check that failed: it ends the capture run
  // without a picture, and no tick runs after it.
  std::optional<std::string> fault;

  void line(std::string_view text) const {
    if (say) say(text);
  }
  // A fixture check: the first that fails keeps its text.
  bool check(bool holds, std::string_view text) {
    if (!holds && !fault) fault = std::string(text);
    return holds;
  }
};

// Where a staged scene wants the camera: a point in tile units and a distance.
struct SceneFocus {
  f32 x = 0, z = 0;
  f32 distance = 0;
  friend bool operator==(const SceneFocus&, const SceneFocus&) = default;
};
// A scene's answer: nothing to frame, a frame, or not this scene's state.
enum class FrameKind : u8 { Failed = 0, Staged = 1, NotMine = 2 };
struct PickshotFrame {
  FrameKind kind = FrameKind::NotMine;
  SceneFocus focus;
  friend bool operator==(const PickshotFrame&, const PickshotFrame&) = default;
};
// The three-way answer of a scene module is the same record.
using SceneOutcome = PickshotFrame;
inline SceneOutcome not_mine() { return {}; }
inline SceneOutcome failed() { return {FrameKind::Failed, {}}; }
SceneOutcome staged_at(u32 width, u32 tile, f32 distance);

// The gold a staged realm is floored at.
inline constexpr f64 GOLD_FLOOR = 50'000'000.0;

// ---- ticks and orders

// The capture's staging rig: its session, HUD, audio engine, line printer and GPU.
Rig staging_rig(CaptureWorld& world);
// `count` ticks of the match, each the match advanced by 0.1 s with the rig's
// HUD and audio engine (the capture's own tick), none after a failed check.
void run_ticks(Rig& rig, u32 count);
// The realm's order appended to the pending list: the next tick takes it
// (after its own refusal check).
void push_order(Rig& rig, u16 realm, sim::Action action);
// `push_order`, then one tick.
void order_and_tick(Rig& rig, u16 realm, sim::Action action);
// One build order of the realm with building made instant for its tick.
void instant_build(Rig& rig, u16 realm, sim::UnitKind kind, u32 tile);
// The first tile, in tile order, where the realm may build a City as a rail
// station for `from`: at least 15 tiles off and within its rail reach.
std::optional<u32> rail_station_site(const sim::Match& match, u16 realm, u32 from);
// Every such site, in tile order.
std::vector<u32> station_sites(const sim::Match& match, u32 from, u16 realm);
void top_up_gold(sim::Match& match, u16 realm);
// Every listed project learnt: ordered with research made free, the bit set
// straight after its tick when the order did not take; then three more ticks.
void grant_research(Rig& rig, u16 realm, std::span<const sim::TechId> projects);
// The most extra ticks `give_pick` waits for a path to come into force.
u32 pick_wait_ticks(sim::PickKind pick);
// The path ordered on the tile, then ticks until it is in force or the wait
// runs out; whether it is in force.
bool give_pick(Rig& rig, u16 realm, u32 tile, sim::PickKind pick);
// The free land tile beside the realm (a side neighbour of its land) nearest
// the tile, the lower tile of equals.
std::optional<u32> free_land_beside(const sim::Match& match, u16 realm, u32 toward);
// The realm's land widened `times` times by an attack on the free land beside
// it nearest the tile (the lower tile of equals), each given 1000 ticks; it
// ends early when no free land lies beside the realm.
void grow_toward(Rig& rig, u16 realm, u32 toward, u32 times);
// The tile's owner changed to the realm (as the match allows) and the first
// structure of the kind on it handed over; no tick.
void hand_structure(Rig& rig, u16 realm, u32 tile, sim::UnitKind kind);
// The projects, in table order, that the research check lets the realm order
// now (the match's `open_research`).
std::vector<sim::TechId> open_projects(const sim::Match& match, u16 realm);
// The project learnt by its order with research made free for one tick (the
// realm's gold floored first); a fixture check that its bit is set.
void learn_project(Rig& rig, u16 realm, sim::TechId project);
// A project of the realm's own (not its culture's gift) learnt when it has
// none: its culture's Heritage opener when open, else the first open one.
void ensure_own_project(Rig& rig, u16 realm);
// A research started the ordinary way and paid for: the one running, else the
// preferred project (or the first the realm may take), checked by its paid
// start event; none after a failed fixture check.
std::optional<sim::TechId> start_paid_research(Rig& rig, u16 realm, sim::TechId preferred);
// The (attacker, attack id) of every attack not yet ended, in list order.
std::vector<std::pair<u16, u32>> running_attack_list(const sim::Match& match);
// The map left without a card: no structure selected, no sheet open, the
// message feed empty.
void clear_staging_marks(Rig& rig);
// The slot of the unit linked to the tile, when one is.
std::optional<u32> slot_on_tile(const sim::Match& match, u32 tile);

// The second click of the HUD's cable aim, on the tile, for the seat: nothing
// unless the HUD aims a cable from a first post and a seat is given. With
// `check` the verdict holds the link's refusal and whether a trench already
// joins the two; the HUD keeps the first post, the partner and the verdict,
// the overlay shows the reach ring and the line to the partner. A capture of
// the first post in the last tick's events cancels the aim instead.
void cable_link_click(hud::Hud& hud, view::WorldMarks& overlay, const sim::Match& match, std::optional<u16> seat,
                      bool check, u32 tile);

// A boat landing the realm may claim on the tile: the bots' landing check (on
// the map, land, outside closed regions and protected circles) and a sea route
// planned to it, with the tile it lands on and the coast tile it sets out
// from; none otherwise.
struct BoatClaim {
  u32 landing = 0;
  u32 launch = 0;
  friend bool operator==(const BoatClaim&, const BoatClaim&) = default;
};
std::optional<BoatClaim> realm_tile_claim_result(sim::Match& match, u16 realm, u32 tile);
// The last claim question asked: whose claim on which tile at which
// match tick, and its answer.
struct ClaimCache {
  bool valid = false;
  u16 realm = 0;
  u32 tile = 0;
  u32 tick = 0;
  std::optional<BoatClaim> result;
};
// The realm's claim on the tile (`realm_tile_claim_result`), asked again only
// when the realm, the tile or the match's tick differ from the cached question.
std::optional<BoatClaim> claim_result_cached(ClaimCache& cache, sim::Match& match, u16 realm, u32 tile);

// ---- tile orders and disks

f32 nearest_key(u32 width, u32 tile, f32 px, f32 py);
// The tiles nearest the point first, the lower tile of equal keys first.
void sort_nearest_first(u32 width, std::vector<u32>& tiles, f32 px, f32 py);
// The tiles of the disk in walk order.
std::vector<u32> disk_tiles(const sim::Match& match, u32 centre, u32 radius);
bool realm_within_radius(const sim::Match& match, u32 centre, u32 radius, u16 realm);
// A tile and its nearest-first key for a point.
struct KeyedTile {
  u32 tile = 0;
  f32 key = 0;
  friend bool operator==(const KeyedTile&, const KeyedTile&) = default;
};
// Over the tiles [start, end): realm r's tiles with realm x on them or beside
// them (no diagonal) against the running best, the nearest to (px, py) winning,
// the lower tile of equal keys; the running best back when none comes closer.
std::optional<KeyedTile> border_tile_facing(const sim::Match& match, u32 start, u32 end, u16 r, u16 x, f32 px, f32 py,
                                            std::optional<KeyedTile> best);

// ---- placements

struct Placement {
  u32 unit = 0;  // the structure's slot
  u32 tile = 0;
  friend bool operator==(const Placement&, const Placement&) = default;
};
// The realm's buildable tile nearest the point, built there at once; none
// when nothing of the kind stands there after the tick (no tick without a tile).
std::optional<Placement> build_near_point(Rig& rig, u16 realm, sim::UnitKind kind, f32 px, f32 py);
// The realm's free tile nearest the point where the kind may stand and the
// realm can pay for it, built there at once; none, with the match unchanged,
// without such a tile (no tick), or when nothing of the kind stands there
// after the tick.
std::optional<Placement> build_nearest(Rig& rig, u16 realm, sim::UnitKind kind, f32 px, f32 py);
std::optional<u32> build_post_at(Rig& rig, u16 realm, u32 tile);
// Up to n posts of the realm nearest the point, at least `spacing` tiles apart.
std::vector<Placement> build_posts_near(Rig& rig, u16 realm, f32 px, f32 py, u64 n, f64 spacing);
// A post of R on R's land within 5 tiles of X's, nearest the point.
std::optional<Placement> build_post_facing(Rig& rig, u16 x, u16 r, f32 px, f32 py);

// A post of the realm aimed six rows below the tile's centre.
std::optional<Placement> post_below_tile(Rig& rig, u16 realm, u32 tile);
// Two SAM Launchers of the realm at a third and two thirds of the way from t1
// to t2 (whole tiles, truncated toward zero), the first fitted with Flak; the
// second's placement.
std::optional<Placement> stage_sam_pair(Rig& rig, u16 realm, u32 t1, u32 t2);

// ---- air searches

// The land tiles of the disk that hold no unit, in walk order.
std::vector<u32> free_land_disk(const sim::Match& match, u32 centre, u32 radius);
// The realm's tiles of the disk, in walk order.
std::vector<u32> realm_tiles_within(const sim::Match& match, u16 realm, u32 centre, u32 radius);
// The tile of the disk nearest its centre where the realm may build an
// Airport, the first in walk order of equals.
std::optional<u32> airport_site_near(const sim::Match& match, u32 centre, u32 radius, u16 realm);

// A target of realm B that A's aircraft reach, with A's Airport site beside it.
struct StrikeAnswer {
  u32 site = 0;
  u16 attacker = 0;
  u16 target = 0;
  u32 tile = 0;
  friend bool operator==(const StrikeAnswer&, const StrikeAnswer&) = default;
};
// The most candidates a search of reach 60 or more looks at.
inline constexpr usize STRIKE_SEARCH_BUDGET = 800;
// B's land nearest the point first: with `near`, a tile within 30 tiles of A's
// land; without, one beyond 30 and within `reach`; never a Stronghold; the
// first with an Airport site of A within 200 tiles.
std::optional<StrikeAnswer> strike_target_search(const sim::Match& match, u16 a, u16 b, f32 px, f32 py, bool near,
                                                 u32 reach);
// The first of five named pairs of realms (attacker, target) with an answer.
std::optional<StrikeAnswer> named_rival_pair(const sim::Match& match, f32 px, f32 py, bool near);
// A drop by the realm on the tile lands within 30 tiles of its own land.
bool near_drop(const sim::Match& match, u16 dropper, u32 tile);
// Land painted for the receiver about a free tile 18 to 28 (near) or 40 to 119
// tiles from the reference, nearest first, until the dropper's Airlift may go
// there (a near drop when asked); at most 200 tries, the painted land stays.
std::optional<u32> prepare_drop_zone(Rig& rig, u16 dropper, u16 receiver, u32 reference, bool near);
// The target's tile nearest the point the dropper's Airlift may go to (a near
// drop when asked); says "{} can airlift into {} at ({},{})" when found.
std::optional<u32> drop_target_near(Rig& rig, u16 dropper, u16 target, f32 px, f32 py, bool near);
// The Airport site about 110 tiles from the centre, never nearer than 80:
// the realm's buildable tile of the disk whose distance d scores least as
// |d - 110| x 100 cut to a whole number, the lower tile of equal scores.
std::optional<u32> airport_site_at_range(const sim::Match& match, u32 centre, u32 radius, u16 realm);
// A tile under a flight where a rival of the realm may set a SAM: the land
// tiles of the disk owned by a realm neither the realm nor its friend, with no
// unit; `first_step` is the first of the route's `steps` + 1 points (the last
// the end) within `reach` of the tile's corner point; it must lie inside the
// margins (lead + 2 < step, step + tail + 2 < steps); the least gap to the
// target step wins, the lower tile of equals.
struct RouteSam {
  u32 gap = 0;
  u32 tile = 0;
  u16 owner = 0;
  friend bool operator==(const RouteSam&, const RouteSam&) = default;
};
std::optional<RouteSam> route_sam_site(const sim::Match& match, u32 centre, u32 radius, u16 realm,
                                       std::pair<f64, f64> from, std::pair<f64, f64> to, u32 steps, f64 reach,
                                       u32 lead, u32 tail, u32 target_step);
// The range searches of drop targets: the tiles of [begin, end) owned by
// neither nobody nor the excluded realm, on land, that pass the search's test;
// the least squared distance to the reference point wins, the lower tile of
// equals; the running best comes back when none beats it.
struct TileBest {
  u64 key = 0;
  u32 tile = 0;
  friend bool operator==(const TileBest&, const TileBest&) = default;
};
struct TileRange {
  u32 begin = 0;
  u32 end = 0;
};
using GridPoint = std::pair<i64, i64>;  // (column, row)
// No Stronghold on it, the dropper's Airlift accepted, and 100 tiles or more
// from every reference tile.
std::optional<TileBest> drop_target_clear_of(const sim::Match& match, TileRange range, u16 excluded, u16 dropper,
                                             std::span<const u32> references, GridPoint point,
                                             std::optional<TileBest> best);
// The dropper's Airlift accepted as a drop that raises a Supply Hub, 70 tiles
// or more from every reference tile.
std::optional<TileBest> hub_drop_target_clear_of(const sim::Match& match, TileRange range, u16 excluded, u16 dropper,
                                                 std::span<const u32> references, GridPoint point,
                                                 std::optional<TileBest> best);
// The dropper's Airlift refused for exactly the cap of three hubs; the key
// measured to the first reference point, or to (0, 0) without one.
std::optional<TileBest> hub_capped_target(const sim::Match& match, TileRange range, u16 excluded, u16 dropper,
                                          std::span<const GridPoint> references, std::optional<TileBest> best);
// A tile's centre in tile units.
std::pair<f32, f32> centre_of(const sim::Match& match, u32 tile);

// ---- realms

// The seat: the local realm when set; else the seated, alive realm with the
// most tiles, the later of equals.
std::optional<u16> choose_scene_seat(const sim::Match& match, std::optional<u16> local);
// The placed, alive, non-tribe realm other than R nearest the point; only the
// ones bordering R count when any does; the earlier of equal keys.
std::optional<u16> nearest_rival(const sim::Match& match, u16 realm, f32 px, f32 py);

// The realm with the most tiles from the list position on that is placed,
// alive, not a tribe and whose Airports take the Airlift path or none yet;
// equal counts go to the lower id; the best given comes back when none beats it.
struct RealmTiles {
  u32 tiles = 0;
  u16 realm = 0;
  friend bool operator==(const RealmTiles&, const RealmTiles&) = default;
};
RealmTiles largest_airlift_realm(const sim::Match& match, usize from, RealmTiles best);
std::string realm_display_name(const sim::Match& match, u16 realm);
// The squared distance from the point to the centre of the realm's tile nearest
// it (the first in index order of equals), with the realm; none without land.
std::optional<std::pair<f32, u16>> nearest_realm_tile_sq(const sim::Match& match, f32 px, f32 py, u16 realm);

// ---- option texts

// One item of an option's text: `key` alone, or `key=value`.
struct OptionItem {
  std::string_view key;
  std::optional<std::string_view> value;
};
// The items after the first word of `WORD:item:item…`, split at ':'; an
// empty item stays (its key is empty).
std::vector<OptionItem> option_items(std::string_view text);
std::string tile_pair(const sim::Match& match, u32 tile);  // "(x, y)"
// A pick written as an option: "None" for none (255), else "Some(Name)".
std::string pick_option_text(u8 pick);
// The level of the live structure on the tile, 0 when none stands there.
u32 level_on_tile(const sim::Match& match, u32 tile);
std::string point_text(f32 x, f32 y);                      // "(x, y)"

}  // namespace wq::app
