#pragma once
// The staged scenes of the capture's hulls at the framed tile: a warship
// limping home below its retreat health, a warship one shell from sinking
// beside a hostile one, and a Wanderburg rising in its yard; with the disc walk
// that their searches go by, the scene tick they play, the framed realm and
// anchor tile they start from, the seat they take and the framing they end on.
// Each prints its fixed lines; a scene that cannot stage prints why and leaves
// the match as it was.

#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <string>
#include <vector>

#include "wq_app/captures/scene_support.h"
#include "wq_base/types.h"
#include "wq_sim/event.h"
#include "wq_sim/game/unit.h"
#include "wq_sim/orders/orders.h"

namespace wq::sim {
struct Match;
struct TileMap;
struct Breach;
struct ShipMend;
struct WanderburgCard;
}  // namespace wq::sim

namespace wq::app {

struct CaptureWorld;
struct Options;

// ---- what the scenes share

// A unit put into the match as a slot of its own (its id the list's length
// before it), live, its tile's link left alone: its slot.
u32 put_scene_unit(sim::Match& match, sim::UnitKind kind, u16 owner, u32 tile, sim::UnitData data);

// A tile of a disc walk and its distance from the centre (the deterministic
// square root of the squared offsets, 0 at the centre).
struct DiscTile {
  u32 tile = 0;
  f64 d = 0;
  friend bool operator==(const DiscTile&, const DiscTile&) = default;
};
// The tiles within `radius` of the centre, rows top down and each row left to
// right, clipped to the map.
std::vector<DiscTile> disc_walk(const sim::TileMap& map, u32 centre, u32 radius);

// One tick of a staged scene with its orders: the tick's events, fed to the
// HUD, the sound engine and the view as a capture tick feeds them.
std::vector<sim::Event> scene_tick(CaptureWorld& world, std::vector<sim::Intent> orders);

// Whose spot it is: the framed tile's owner (realm 1 for nobody's) and the
// land nearest the framed tile (itself on land; itself with no land within 39
// rings).
struct FramedRealm {
  u16 realm = 1;
  u32 anchor = 0;
  friend bool operator==(const FramedRealm&, const FramedRealm&) = default;
};
FramedRealm framed_realm(const sim::Match& match, u32 framed);

// The capture seat becomes the realm; with `--hud-as-player` the HUD's and the
// view's player too.
void take_scene_seat(CaptureWorld& world, u16 realm, bool hud_as_player);
// The camera onto the tile's centre at the scene's distance (kept with
// `--phone`), the view's own focus with it.
void frame_scene_tile(CaptureWorld& world, u32 tile, f32 distance, bool phone);

// ---- the limping warship (`--demo-limp`)

// The slot of the realm's live Port nearest the tile (the first of equals).
std::optional<u32> nearest_port(const sim::Match& match, u16 realm, u32 tile);
// The last water tile of the water body 12 to 22 tiles off the port's tile
// (the body of the water beside it: the sea router's numbers).
std::optional<u32> find_open_water_off_port(const sim::Match& match, u32 port_tile, u32 body);
// "Patrol", "Retreat { port: N }" or "Docked { port: N }".
std::string warship_mode_text(const sim::ShipMend& mode);
void stage_limp_scene(CaptureWorld& world, bool phone, bool hud_as_player, u32 framed);

// ---- the sinking warship (`--demo-sink`)

// The first seated, alive realm other than the realm (and realm 0) that is no
// friend of it.
std::optional<u16> sink_shooter(const sim::Match& match, u16 realm);
// The first water tile, in bands 35 tiles wide from radius 60 out to 500 about
// the centre, with no live warship, landing boat or trade ship within 355.
std::optional<u32> find_quiet_water(const sim::Match& match, u32 centre);
// The first water tile 4 to 8 tiles from the spot.
std::optional<u32> find_escort_water(const sim::TileMap& map, u32 spot);
void stage_sink_scene(CaptureWorld& world, bool phone, bool hud_as_player, u32 framed);

// ---- the Wanderburg's yard (`--demo-yard`)

// The buildable tile for the realm's Wanderburg within 40 of the anchor,
// nearest it (the first of equals in walk order).
std::optional<u32> find_yard_tile(const sim::Match& match, u16 realm, u32 anchor);
void stage_yard_scene(CaptureWorld& world, bool phone, bool hud_as_player, u32 framed);

// ---- a Wanderburg's approach (`--demo-approach`, with `--guns-cold`)

// Where the approach starts and ends: of the framed realm's land on a lattice
// of every fourth tile within 120 of the anchor, the tile whose distance to the
// neighbour's ground is nearest 120 (the anchor without one); the neighbour's
// border tile nearest it; the realm's own tile within 6 of that nearest it.
struct ApproachTiles {
  u32 build = 0;
  f64 distance = 0;  // from the build tile to the neighbour's ground
  std::optional<u32> target;
  u32 destination = 0;
  friend bool operator==(const ApproachTiles&, const ApproachTiles&) = default;
};
ApproachTiles approach_tiles(const sim::Match& match, u16 realm, u16 neighbour, u32 anchor);
// The framed realm builds a Wanderburg about 120 tiles off its main neighbour,
// goes to war with it and marches the hull to the border, played until the
// HUD forecasts the hull (or it stands), seen with `--hud-as-player` through
// the neighbour's eyes.
void stage_approach(CaptureWorld& world, const Options& options, u32 framed);

// ---- Wanderburgs pushing at a neighbour

// A whole, held Wanderburg of the realm appended on the tile (its guns cold
// until `stunned_until`), its slot.
u32 put_held_hull(sim::Match& match, u16 realm, u32 tile, u32 stunned_until);
// What a push beside a hull at the tile has to take: the neighbour's tiles
// within 30 of it and from 30 to 90, and the front tiles counted alike.
SpearheadTally spearhead_area(const sim::Match& match, u16 pusher, u16 other, u32 hull, std::span<const u32> front);

// `--demo-spearhead` (with `--guns-cold`, `--as-victim`): the framed realm's
// held Wanderburg beside its main neighbour and a push of its into that
// neighbour, played one tick; the seat, the selection, the hull pin and the
// camera on the push; what the push has to take, for later frames to report.
std::optional<SpearheadTally> stage_spearhead(CaptureWorld& world, const Options& options, u32 framed);
// `--demo-wb-tags`: the framed realm's Wanderburg leads a Spearhead into its
// main neighbour for 61 ticks, the realm beamed on top, for the war board's row.
void stage_wb_tags(CaptureWorld& world, bool focus, bool hud_as_player, u32 framed);

// ---- a breach cut by a Wanderburg's gun (`--demo-breach`, with `--unaided`,
// `--guns-cold`, `--as-victim`)

// The running attack that the realm's Wanderburg gun, standing at (x, z) in
// tiles with its Support stance, would pick by itself among the fronts within
// its reach (the realm's troops × 0.002 the least it fires for): the attack's
// id and the front tile it chose.
struct GunChoice {
  u32 attack = 0;
  u32 tile = 0;
  friend bool operator==(const GunChoice&, const GunChoice&) = default;
};
std::optional<GunChoice> gun_choice_at(const sim::Match& match, u16 realm, f64 x, f64 z);
// Where the Wanderburg stands: on every second row and column within 90 of
// the anchor, the pusher's land about 40 tiles (within 4) from the front,
// scored by that offset plus 0.05 × its distance to the anchor, the first of
// equals. With `push` (unaided) only a tile whose ring of 30 lies on no third
// realm's ground and from whose centre the gun picks that attack qualifies.
// The best tile at that distance whether it qualified or not comes with it.
struct BreachSpot {
  std::optional<u32> spot;
  std::optional<u32> best_at_distance;
  friend bool operator==(const BreachSpot&, const BreachSpot&) = default;
};
BreachSpot breach_spot(const sim::Match& match, u16 pusher, u16 victim, u32 anchor, std::span<const u32> front,
                       std::optional<u32> push);
// The tile `s` tiles past the front tile on the line from the spot through
// it (offsets rounded half away from zero); none off the map.
std::optional<u32> tile_beyond(const sim::TileMap& map, u32 front_tile, u32 spot, f64 s);
// The victim's posts: 2 past the push's front tile, then 10 past each tile of
// the near front, where a post may stand (`view::build_spot_ok`: the victim's
// land, 18 tiles from every post chosen before, 18 from any realm's Defense
// Post, only the victim's when unaided, and 4 from every other structure).
std::vector<u32> breach_posts(const sim::Match& match, u16 victim, bool unaided, u32 spot, u32 push_front,
                              std::span<const u32> near_front);
// What the breach has to give up, about its middle tile (the middle of its run).
BreachTally breach_tally(const sim::Match& match, const sim::Breach& breach, u16 pusher, u16 victim);
// Of the victim's tiles in the breach, the one nearest 4 tiles off its middle
// (the lower tile of equals), for the interface's chip.
std::optional<u32> breach_chip_tile(const sim::TileMap& map, std::span<const u32> in_breach, u32 middle);
// The framed realm pushes into its main neighbour with a Wanderburg 40 tiles
// back, a line of the neighbour's posts staged across the push; staged ticks
// (at most 80) until the gun fires, the breach it cut framed. Its tally; none
// after a refusal line or when the gun cut no breach.
std::optional<BreachTally> stage_breach(CaptureWorld& world, const Options& options, u32 framed);

// ---- a landing beside a Wanderburg (`--demo-landing`, with `--guns-cold`)

// A rival's shore the lander may send a boat to: its score (its distance to
// the anchor plus how far the hull's tile is off 18 tiles from it), the shore
// and the lander's tile within 22 of it nearest 18 off, for the hull.
struct ShoreCandidate {
  f64 score = 0;
  u32 shore = 0;
  u32 hull = 0;
  friend bool operator==(const ShoreCandidate&, const ShoreCandidate&) = default;
};
// The rivals' ocean shores within 120 columns and rows of the anchor whose
// nearest tile of the lander's within 22 lies at least 6 off; by score, then
// the lower shore.
std::vector<ShoreCandidate> landing_shores(const sim::Match& match, u16 lander, u32 anchor);
// A tick a boat for each of the first 8 shores until one is not refused; none
// (with the refusals' lines and the closing one) when every boat was.
std::optional<ShoreCandidate> send_landing_boat(sim::Match& match, u16 lander, std::span<const ShoreCandidate> shores,
                                                const std::function<void(std::string_view)>& say);
// The framed realm's boat for a rival's shore, its old hull out of play and a
// held one on its land near the shore, played in staged ticks until the boat
// lands (at most 600); what the beachhead cost; the camera on the shore.
void stage_landing(CaptureWorld& world, const Options& options, u32 framed);

// ---- a Wanderburg's siege and fate (`--demo-siege`, `--demo-capture`, `--demo-mend`)

// The ticks until the plating is gone while it falls, and until it is full
// while it mends (at least 1); none otherwise.
std::optional<u32> fall_estimate(const sim::WanderburgCard& state);
std::optional<u32> fill_estimate(const sim::WanderburgCard& state);
// "Bleeding", "Mending { city: B }", "Full", "Cold { until: T }" or "Idle(G)"
// with its ground: OffGround, "Settling { mends_at: T }" or
// "Assembling { ready_at: T }".
std::string plating_state_text(const sim::WanderburgCard& state);
// The scene's closing line on the hull's state, or "t{}: the hull is gone".
std::string hull_state_line(const sim::Match& match, u32 tick, const std::optional<sim::WanderburgCard>& state);
// A hull of the framed realm at 30% plating: besieged by its main neighbour
// until the owner is warned (`--until-taken`: until it is taken), until the
// capture is due (`--demo-capture`), or mending by a city for 30 ticks; each
// tick's events on it in lines, the scuttle steps, the closing line and the
// camera on the hull.
void stage_siege(CaptureWorld& world, const Options& options, u32 framed);

}  // namespace wq::app
