#pragma once
// The airlift in the world: the transport plane of every drop in the air, its
// paratroopers floating onto landing spots round the target, their marks on the
// ground, the SAM fire that cuts into a flight and its remaining route; the drop
// zones and the standing Supply Hubs; and the airlift tool's overlay (airports,
// flight line, SAM rings, landing and cut markers). The view keeps, tick by
// tick, a landing plan per flight, the flights just ended and the cuts. All of
// it reads the match and never changes it.

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "wq_base/types.h"
#include "wq_render/instances.h"
#include "wq_sim/event.h"
#include "wq_view/draw/marks.h"

namespace wq::sim {
struct Match;
struct AirliftFlight;
}

namespace wq::view {

// A flight of the match's airlift list as the view draws it. The match keeps no
// number per flight; a realm has at most one drop in the air, so (realm, the
// tick its order was given) names a flight.
struct AirliftPlan {
  std::vector<u32> carried;  // the SAM tiles that fired at it
  f64 troops = 0;
  u32 from_tile = 0, to_tile = 0;
  u32 id = 0;
  u32 launch_tick = 0;  // take-off
  u32 drop_tick = 0;    // the drop lands
  u16 realm = 0, target_realm = 0;
  bool to_hub = false;
  std::vector<std::array<f32, 2>> spots;  // landing points (x, z), tile centres
  bool no_target = false;
  friend bool operator==(const AirliftPlan&, const AirliftPlan&) = default;
};
// The plan's flight fields of a flight (no spots).
AirliftPlan plan_fields_of(const sim::AirliftFlight& flight);

// A cut into a flight, from the tick's `AirliftCut` events.
struct AirliftCutMark {
  f32 x = 0, z = 0;  // the shooter's tile centre
  f64 troops_before = 0;
  u32 flight_id = 0;
  u32 tick = 0;
  u32 value = 0;  // the share of the troops lost, in percent
  u16 realm = 0;
  friend bool operator==(const AirliftCutMark&, const AirliftCutMark&) = default;
};

// A plane in the air for the interface's label over it.
struct PlaneLabel {
  u32 kind = 0;
  u32 hit = 0;  // 1 while a cut of the last 20 ticks shows
  u32 hit_value = 0;
  f64 troops = 0;
  f32 x = 0, y = 0, z = 0;
  u16 realm = 0, target_realm = 0;
  friend bool operator==(const PlaneLabel&, const PlaneLabel&) = default;
};

struct AirliftView {
  u64 synced = 0;
  u64 match_seed = 0;
  u32 tick = 0;
  std::vector<AirliftPlan> plans;
  std::vector<AirliftPlan> finished;
  std::vector<AirliftCutMark> cut_marks;
  std::vector<PlaneLabel> labels;
  std::vector<std::pair<u64, u64>> counts;  // (instances, lines) per drawn flight
  u8 effects_level = 0;                     // 0 full, 1 reduced, 2 lowest
};

// The airlift tool's overlay, filled by the interface each frame of the tool.
struct AirliftOverlay {
  struct Airport {
    f32 x = 0, z = 0;
    bool chosen = false;
    friend bool operator==(const Airport&, const Airport&) = default;
  };
  struct CutMarker {
    f32 x = 0, z = 0;
    f64 cut = 0;
    friend bool operator==(const CutMarker&, const CutMarker&) = default;
  };
  struct LandingMarker {
    f32 x = 0, z = 0;
    u16 owner = 0;
    u8 kind = 2;  // 0 on enemy land, 1 joining the realm's Supply Hub, 2 none
    u8 sets_up_hub = 0;
    friend bool operator==(const LandingMarker&, const LandingMarker&) = default;
  };
  struct Line {
    f32 from_x = 0, from_z = 0, to_x = 0, to_z = 0;
    std::array<f32, 4> colour{};
    friend bool operator==(const Line&, const Line&) = default;
  };
  struct Ring {
    f32 x = 0, z = 0, radius = 0;
    std::array<f32, 4> colour{};
    friend bool operator==(const Ring&, const Ring&) = default;
  };
  bool active = false;  // written this frame by the airlift tool
  std::vector<Airport> airports;
  std::vector<CutMarker> cut_markers;
  LandingMarker landing;
  std::vector<Line> flight_line;  // at most one
  std::vector<Ring> sam_rings;
  u32 line_age = 0;  // 0 whenever a new line is written
};

// What the airlift drawing reads of the view for a frame.
struct AirliftDrawContext {
  GroundHeight ground;
  RealmColour colour;           // a realm's colour, alpha 1
  f32 figure_scale = 1;         // S
  f32 ring_width = 1;           // U
  f32 fraction = 0;             // of the current tick
  u8 detail = 1;                // the detailed models
  std::optional<u16> local;     // the viewer's realm
};

// The effects level: 2 at the lowest graphics, 1 without detail or with reduced
// effects, else 0.
u8 airlift_effects_level(bool lowest, bool detail, bool reduced);

// The tick's bookkeeping: the plans, the flights just ended and the cut marks
// brought to the match's tick (once a tick; a new seed or a tick that went back
// starts afresh).
void advance_airlift_view(AirliftView& view, const sim::Match& match, std::span<const sim::Event> events);

// Where the flight's troops come down: (tile, realm), or none.
std::optional<std::pair<u32, u16>> airlift_drop_target(const sim::Match& match, const AirliftPlan& flight);
// The flight's landing plan: its fields and its landing spots round the drop target.
AirliftPlan plan_airlift_drop(const sim::Match& match, const AirliftPlan& flight);

// One flight (or finished plan) drawn at the tick with its fraction; (instances, lines) added.
std::pair<u64, u64> draw_airlift_flight(const sim::Match& match, const AirliftDrawContext& ctx, u8 level,
                                        const AirliftPlan& flight, bool no_target,
                                        std::span<const std::array<f32, 2>> spots,
                                        std::span<const AirliftCutMark> cut_marks,
                                        std::vector<render::Instance>& instances,
                                        std::vector<render::WorldLine>& lines, std::vector<PlaneLabel>& labels);

// The frame's airlift drawing: the drop zones and Supply Hubs, then every flight
// of the match's list and every finished plan.
void draw_airlift_flights(const sim::Match& match, const AirliftDrawContext& ctx, AirliftView& view,
                          std::vector<render::Instance>& instances, std::vector<render::WorldLine>& lines);

// The drop zones of the flights in the air and the standing Supply Hubs.
void draw_airheads(const sim::Match& match, const AirliftDrawContext& ctx, std::vector<render::Instance>& instances);

// The airlift tool's overlay (nothing while it is not active): a ring at each
// airport, the SAM rings, the flight line and the cut markers. The airports'
// reach and the landing are drawn from the airhead record it makes
// (`airhead_marks_of`, `push_airhead_marks`).
void draw_airlift_overlay(const AirliftOverlay& overlay, const AirliftDrawContext& ctx,
                          std::vector<render::Instance>& instances, std::vector<render::WorldLine>& lines);

}  // namespace wq::view
