#pragma once
// The air sorties over the world: the bombers' runs (their flight out, the bursts
// of a strike, the flight home, a craft shot down in pieces), the airlift drops in
// the air, the marks of bombers hit or shot down, and the airlift's reach circles
// and aim mark. They read the match and never change it.

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "wq_base/types.h"
#include "wq_render/instances.h"
#include "wq_render/renderer.h"
#include "wq_sim/event.h"
#include "wq_view/draw/marks.h"

namespace wq::sim {
struct Match;
}

namespace wq::view {

struct AirliftOverlay;

// One flight of the air: a bomber run, a delivery, or an airlift drop.
struct Sortie {
  u32 kind = 0;  // bit 0: shot down; 2: an airlift drop; else a strike
  f32 shooter_x = 0, shooter_z = 0;
  f32 launch_x = 0, launch_z = 0;
  f32 target_x = 0, target_z = 0;
  u32 start = 0, arrival = 0;  // ticks
  u16 realm = 0;
  friend bool operator==(const Sortie&, const Sortie&) = default;
};

// A bomber run that ended: hit, or shot down by a SAM.
struct BomberTrail {
  u32 shot_down = 0;  // 1 when a SAM shot it down
  f32 sam_x = 0, sam_z = 0;
  f32 origin_x = 0, origin_z = 0;
  f32 target_x = 0, target_z = 0;
  u32 start = 0, end = 0;  // ticks: the event's tick (less 100, at least 0) and the event's tick
  u16 owner = 0, victim = 0, sam_owner = 0;
  friend bool operator==(const BomberTrail&, const BomberTrail&) = default;
};
struct BomberTrails {
  std::vector<BomberTrail> trails;
  std::optional<u64> seed;  // the match they belong to
  std::optional<u32> last_tick;
};

// A bomber shot down not long ago, as the interface flashes it.
struct StrikeFlash {
  f32 x = 0, z = 0;
  f32 age = 0;       // seconds, below 1.6
  u8 relation = 2;   // 1 the viewer's own, 0 the viewer's side, 2 other
  friend bool operator==(const StrikeFlash&, const StrikeFlash&) = default;
};

// The airlift tool's marks: the reach of the airports it may fly from, and the
// tile it aims at.
struct AirheadMarks {
  struct Reach {
    f32 x = 0, z = 0;
    bool highlighted = false;
  };
  struct Target {
    f32 x = 0, z = 0;
    u16 realm = 0;       // the realm that flies
    bool valid = false;  // a drop may land there
    bool wide = false;   // show the hub's wider ring
  };
  std::vector<Reach> reach;
  std::optional<Target> target;
};


// A tick's events taken in: the bombers in the air and their ends, and the ends
// of deliveries. Then the sorties are dropped whose start is still ahead or whose
// arrival plus its linger (4 ticks for a drop, 22 for one shot down, else 90) is
// behind the match's tick.
void note_sorties(std::vector<Sortie>& bombers, const sim::Match& match, std::span<const sim::Event> events);

// Keeps the runs of the last 90 ticks that hit or were shot down, at most as many
// as the match has realms; empty with the heritage features off, and started
// afresh for another match, a tick that went back or tick 0.
void update_bomber_trails(BomberTrails& trails, const sim::Match& match, std::span<const sim::Event> events);

// A Freedom Delivery's flight: in the air, then struck or shot down.
struct DeliveryMark {
  static constexpr u32 STRUCK = 0, SHOT_DOWN = 1, IN_FLIGHT = 2;
  u32 kind = IN_FLIGHT;
  f32 sam_x = 0, sam_z = 0;  // the SAM's tile centre, for one shot down
  f32 origin_x = 0, origin_z = 0, target_x = 0, target_z = 0;
  u32 start = 0, end = 0;
  u16 realm = 0;
  friend bool operator==(const DeliveryMark&, const DeliveryMark&) = default;
};

// Each tick: a mark for every delivery in the air (once per realm and arrival
// tick), and the tick's strikes and shoot-downs ending the mark of their realm and
// target tile, or standing as new marks begun 100 ticks back. Nothing is removed.
void update_delivery_marks(std::vector<DeliveryMark>& marks, const sim::Match& match, std::span<const sim::Event> events);
// The deliveries still in the air at the tick, as the strike runs the world
// draws them by (their bombers out from the airport toward the target); a
// delivery that struck or was shot down is drawn by its sortie's end instead.
std::vector<Sortie> delivery_sorties(std::span<const DeliveryMark> marks, u32 tick);

// A flight arc: over its ground leg from (x0, z0) to (x1, z1) within the first
// `length` of the parameter, rising `height` in its middle over the base height
// (half of it at the start, a tenth at the end) and the ground.
struct FlightArc {
  f32 length = 1;
  f32 x0 = 0, z0 = 0, x1 = 0, z1 = 0;
  f32 base = 0, height = 0;
};
render::Vec3 arc_point(const FlightArc& arc, const GroundHeight& ground, f32 t);

// The bombers shot down within the last 1.6 s, by their relation to the viewer.
std::vector<StrikeFlash> collect_strike_flashes(const BomberTrails& trails, const sim::Match& match,
                                                std::optional<u16> viewer);

// Draws the sorties at the tick and its fraction: each craft out, its end (bursts
// of a strike and the flight home, or pieces falling) and the tracers of the shots
// that bring it down. `airlift_style` draws transport craft (`detailed`: the
// high-detail one) and leaves drops that arrived out.
void push_sorties(std::span<const Sortie> sorties, bool airlift_style, u32 tick, f32 fraction, bool detailed,
                  f32 craft_scale, const RealmColour& colour, const GroundHeight& ground,
                  std::vector<render::Instance>& instances, std::vector<render::WorldLine>& lines);

// The airlift's craft in the air: the view's own airlift sorties, then one
// sortie of kind 2 per drop in the air in the match, by its realm (the match
// keeps one a realm): from the airport's centre to the aimed tile's, arriving
// at the drop's tick and started 100 ticks before it (not before 0). A drop
// whose arrival has passed is left out.
std::vector<Sortie> airlift_sorties(std::span<const Sortie> own, const sim::Match& match);
// Draws them as transport craft (push_sorties in the airlift style).
void push_airlift_sorties(std::span<const Sortie> own, const sim::Match& match, f32 fraction, bool detailed,
                          f32 craft_scale, const RealmColour& colour, const GroundHeight& ground,
                          std::vector<render::Instance>& instances, std::vector<render::WorldLine>& lines);

// The airhead record of a frame of the airlift tool, from the tool's overlay: a
// reach circle round each airport it may fly from (the chosen one highlighted)
// and, while a drop is aimed at `aim` (`valid` when a click would send it), the
// target for the flying realm: at the landing marker's tile when the overlay
// has one, else at the aimed tile, with the Supply Hub's wider ring when the
// landing would set one up. Empty while the tool is not out.
struct AirheadAim {
  u32 tile = 0;
  bool valid = false;
};
AirheadMarks airhead_marks_of(const AirliftOverlay& overlay, const sim::Match& match, std::optional<u16> realm,
                              std::optional<AirheadAim> aim);

// The airports' reach bands and the aim's ring, with the tiles round an aim that
// is not valid where a drop could land.
void push_airhead_marks(const AirheadMarks& marks, const sim::Match& match, const GroundHeight& ground, f32 width,
                        std::vector<render::Instance>& instances);

// A column of three craft at a point, height `y` and heading, each with its
// exhaust glow and two puffs behind it: twelve instances.
void push_prop_group(f32 x, f32 z, f32 y, f32 yaw, f32 e, std::array<f32, 4> colour,
                     std::vector<render::Instance>& instances);

}  // namespace wq::view
