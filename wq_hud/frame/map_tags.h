#pragma once
// The small tags the HUD writes beside things on the map: levels, silo stocks,
// camp timers and warning pills over units and structures, the strongholds'
// name tags with their siege bars, and the Wanderburgs' and leaders' health,
// state pills and forecasts. Two layers of the world overlay pass; they only
// paint, reading the match and the marks the view placed on the screen.

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "wq_hud/input.h"
#include "wq_ui/gui/geometry.h"
#include "wq_ui/widgets/panels.h"

namespace wq::sim {
struct StrongholdView;
struct WanderburgCard;
}
namespace wq::ui {
class Context;
class Painter;
}  // namespace wq::ui

namespace wq::hud {

// Two squares for a level: a filled one for each of the first two steps below
// it, an empty one for the rest ("□□", "■□", "■■").
std::string level_pips(u32 level);

// A plain unit's tag: its text and, for a silo or a SAM launcher, the share of
// its reload run (the arc is drawn only above 0).
struct UnitTagText {
  std::string text;
  std::optional<f32> arc;
};
// None when the mark gets no tag (a stronghold's tag is its own).
std::optional<UnitTagText> unit_tag_text(const HudInput& in, const UnitMark& mark, bool weapon_aim_mode);

// "Gotthard · {owner} ■□", "Bunker · …" or the Pass's title, for the mark's
// owner; none when the mark names no live stronghold.
std::optional<std::string> stronghold_tag_text(const sim::Match& match, const UnitMark& mark);
// The mark's owner and the box of its stronghold's tag, 34 points above the
// mark; none when the mark names no live stronghold.
std::optional<std::pair<u16, ui::Rect>> stronghold_label(ui::Context& ctx, const sim::Match& match,
                                                         const UnitMark& mark);
// The siege bar in the rectangle: its full length stands for 600 ticks.
void map_siege_bar(ui::Painter& p, ui::Rect r, const sim::StrongholdView& view);
// The besiegers reach the ratio that lays a siege.
bool siege_laid(const sim::StrongholdView& view);

// The open arc of `segments` + 1 points from the top, clockwise over `share` of a turn.
std::vector<ui::Pos2> reload_arc(ui::Pos2 centre, f32 radius, f32 share);

// The Wanderburg's state pill: its text and whether it is red (else amber).
struct PillText {
  std::string text;
  ui::Color32 colour;
};
std::optional<PillText> wanderburg_pill(const sim::Match& match, const WanderburgMark& mark);
// "falls in 1:00", "scrapped in …", "full in …"; none without a forecast.
std::optional<std::string> wanderburg_forecast(const sim::Match& match, u32 slot);
// The same from the simulation's status of the Wanderburg.
std::optional<std::string> wanderburg_forecast_text(const sim::WanderburgCard& status, bool assembling);
std::optional<PillText> leader_pill(const LeaderMark& mark);

// A badge blinking at 2 Hz (on in even half-seconds) once the level (a contested
// airport's camera distance) is well past 550: a black disc of radius 11 under
// the Airport icon in an 18-point square, in the colour.
void blink_marker(ui::Painter& p, f32 x, f32 y, bool show, f32 level, f32 time, ui::Color32 colour);

// Asks for a realm's buildings of a kind to blink from `start` on the HUD clock
// (which starts with the window; a negative start is 0).
void push_building_blink(std::vector<BuildingBlink>& blinks, u16 realm, u8 kind, f32 start);
// The blink's pulse at a HUD time: 0 before its start, else rising and falling
// between 0 and 1 once a second.
f32 blink_pulse(const BuildingBlink& blink, f32 time);
// The blinking buildings: a ring in the owner's colour pulsing round each mark.
void building_blink_rings(ui::Painter& p, const HudInput& in);
// The realm pointers in their realms' colours (red at least 200, green 140,
// alpha 235): a triangle whose tip lies 9 ahead of the point along its angle
// and whose 14-wide base lies 4 behind it, and a dot of radius 3 on the point.
void draw_realm_pointers(ui::Painter& p, const sim::Match& match, std::span<const RealmPointer> pointers);

// Where the frame's name tags go, before anything paints them. A stronghold's
// tag stands at its mark unless its box touches a shade panel; every
// Wanderburg's stands at its mark; a leader's stack (its gauge, name and pill)
// is lowered to 6 points above each stronghold tag it would overlap, in the
// marks' order, and left out when, grown 18 points up and down, it touches a
// shade panel. The room of every tag drawn is handed on for the realm labels to
// keep off, after `kept`, room placed before the tags (the player's own label).
struct MapTagPlaces {
  std::vector<std::optional<f32>> keeps;        // per unit mark: the height its stronghold tag is drawn at
  std::vector<std::optional<f32>> wanderburgs;  // per Wanderburg mark: likewise
  std::vector<std::optional<f32>> leaders;      // per leader mark: likewise
  std::vector<ui::Rect> taken;                  // the room of every tag drawn, for the realm labels to keep off
};
MapTagPlaces place_map_tags(ui::Context& ctx, const HudInput& in, std::span<const ui::NamedRect> panels,
                            std::span<const ui::Rect> kept = {});

// The two layers: Wanderburgs then leaders, and units, structures and strongholds.
// The player's own leader's tag goes to `own` when given (the layer of the
// player's own label, over the map's marks).
void wanderburg_and_leader_tags(ui::Painter& p, ui::Context& ctx, const HudInput& in, const MapTagPlaces& places,
                                ui::Painter* own = nullptr);
void unit_structure_stronghold_tags(ui::Painter& p, ui::Context& ctx, const HudInput& in, bool weapon_aim_mode,
                                    std::span<const ui::NamedRect> panels, const MapTagPlaces& places);

}  // namespace wq::hud
