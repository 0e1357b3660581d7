#pragma once
// The realms sheet (the open sheet 1, window "realms", titled "Realms"): a
// summary of who still stands and what wins, the "Only yours" filter, a table
// of every standing realm grouped by side or team under band rows (rank, name,
// land, population, planes, gold, what it is to the player, its allies, "Go"
// and "Jam"), and the player's embargo switch.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wq_hud/action.h"
#include "wq_hud/input.h"
#include "wq_hud/sheets/sheet_bodies.h"
#include "wq_ui/gui/color.h"

namespace wq::ui {
class Context;
class Ui;
}  // namespace wq::ui

namespace wq::hud {

struct Hud;

inline constexpr u8 REALMS_SHEET = 1;  // the open sheet byte of the realms sheet
inline constexpr std::string_view REALMS_SHEET_TITLE = "Realms";
inline constexpr std::string_view ONLY_YOURS = "Only yours";
inline constexpr std::string_view EMBARGO_EVERYONE = "Embargo everyone";
inline constexpr std::string_view LIFT_ALL_EMBARGOES = "Lift all embargoes";

// "{standing} realms standing · {fallen} fallen · {goal}": fallen are the
// realms placed on the map (the outsiders left out) that no longer stand; a
// goal above 100 (a chapter's own) reads "the chapter's goals win".
std::string sides_summary_text(const sim::Match& match, std::optional<f64> chapter_goal = std::nullopt);

// The realm's planes: ready at its airports and in the air.
u32 realm_plane_count(const sim::Match& match, u16 realm);
// The Wanderburg's plating as a share of its full plating, 0..1; none without one.
std::optional<f32> wanderburg_plating(const sim::Match& match, u16 realm);
ui::Color32 plating_colour(f32 ratio);
// The local realm owns a propaganda satellite.
bool owns_propaganda_satellite(const sim::Match& match, u16 realm);
// The embargo switch: true when it lifts (every other seated, living realm is
// under the player's embargo already).
bool embargo_switch_lifts(const sim::Match& match, u16 local);

inline constexpr std::string_view ONLY_YOURS_HOVER =
    "Only realms you are allied with, at war with, asked by or asking, embargo, or marked";
// The height of the sides' list for the room left under the count line: up to
// 520 points; at least 200 on the desktop, at most the room in the touch
// layouts.
f32 realms_list_height(f32 room, bool touch);
// The list's height once its rows measured themselves (`rows`, 0 before): the
// rows' own height when they need less than that.
f32 realms_list_view_height(f32 room, bool touch, f32 rows);
// The sides under the title row: the count line, then the standings list
// (with the arrived outsiders, grouped by side or team) in a scroll area of
// `realms_list_height` and the given width.
void sides_panel_body(ui::Ui& ui, f32 width, std::string_view sheet_name, const sim::Match& match,
                      const HudInput& input, Hud& hud, HudActions& actions);
// The realms sheet's body: the title row with the close button and, for a
// local realm, "Only yours" and the embargo switch in it; a line; the count
// line and the list (the sides panel body).
void realms_sheet_body(ui::Ui& ui, const SheetHead& head, std::string_view sheet_name, const sim::Match& match,
                       const HudInput& input, Hud& hud, HudActions& actions);
// The sheet itself; true when it closed this frame.
bool realms_sheet(ui::Context& ctx, Hud& hud, const HudInput& input, HudActions& actions);
// The sheet's list starts again at its top (and its left edge): the scroll
// kept for the sheet of that name is let go.
void reset_realms_scroll(ui::Context& ctx, std::string_view sheet_name);

}  // namespace wq::hud
