#pragma once
// The culture shots: the map scans they share (the rival land nearest a tile,
// a realm's home, the first rival land on its border), where a culture item
// would be aimed, and `--demo-item`: the seat's culture item used through real
// orders and ticks (or only aimed), the Trojan Horse's crossing among them,
// with the lines that say what the simulation did.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "wq_app/captures/pickshot/kit.h"
#include "wq_base/types.h"
#include "wq_sim/kinds.h"

namespace wq::sim {
struct Match;
struct Event;
}  // namespace wq::sim

namespace wq::app {

struct CaptureWorld;
struct Options;

// ---- the scans (disks walked row by row from the top, each row from the left;
// of equally near tiles the first walked wins)

// The land of a live realm that is neither nobody, the realm nor its friend,
// nearest the centre within the radius.
std::optional<u32> cultureshot_scan(const sim::Match& match, u16 realm, u32 centre, u32 radius);
// The realm's land nearest the centre within the radius.
std::optional<u32> nearest_own_land(const sim::Match& match, u16 realm, u32 centre, u32 radius);
// The first land in walk order owned by another realm (not nobody, not a
// friend) that touches the realm's land.
std::optional<u32> first_rival_border_land(const sim::Match& match, u16 realm, u32 centre, u32 radius);
// The realm's land near the mean point of its first 20000 border tiles, else
// its lowest border tile; none without a border.
std::optional<u32> realm_home_tile(const sim::Match& match, u16 realm);
// The rival land nearest the tile (within 220) moved 14, 10, 6, 3 or 0 tiles
// further along the way from the tile to it, the first place the item may be
// aimed at.
std::optional<u32> aim_near_rival(const sim::Match& match, u16 realm, sim::ItemKind item, u32 tile);

// ---- `--demo-item`

// The staging a name asks for: lower-cased, spaces, hyphens and underscores
// taken out, then the endings "aim", "open" and "strike" cut once each.
struct ItemDemoMode {
  std::string item;
  bool aim = false;
  bool run_through = false;
  friend bool operator==(const ItemDemoMode&, const ItemDemoMode&) = default;
};
std::string normalised_item_name(std::string_view name);
ItemDemoMode item_demo_mode(std::string_view name);
// Whether the staged item is one of the names the seat's charges are set to
// exactly one for (the horse and the delivery).
bool item_demo_single_charge(std::string_view normalised);
// The parade's camera distance for a target d tiles away: 1.7 d within 170 to 520.
f32 parade_focus_distance(f64 distance);
// "SEA_HORSE_STAGE refused: [...]" with every event of the order's tick.
std::string horse_refused_line(std::span<const sim::Event> events);

// Stages the item named on the world's local realm; the camera aim, or none
// (the capture then keeps its own camera). Each refusal is a printed line.
std::optional<SceneFocus> stage_item_demo(CaptureWorld& world, std::string_view name, bool as_victim);
// The Trojan Horse: a Port when the seat has none finished, a reachable enemy
// beach, then its aim (a legal or an inland one), its order and countdown, or
// the whole crossing to its Camp; with `as_victim` through the victim's eyes.
std::optional<SceneFocus> stage_sea_horse(CaptureWorld& world, Rig& rig, u16 seat, bool aim, bool run_through,
                                          bool as_victim, bool inland);

// The capture's step for `--demo-item`: the staging and the camera moved to its aim.
void stage_demo_item_capture(CaptureWorld& world, const Options& options);

}  // namespace wq::app
