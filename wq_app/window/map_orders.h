#pragma once
// The player's orders from the map and the keys: what a click on a tile means
// (a start, an attack, a landing boat, a building placed by the armed tool, a
// bomb, a selection), the pushes that X calls off, the attacker that G answers,
// and the tile under a screen point. Orders go onto the session's pending list
// for the local realm; the match checks them again at its tick. While the match
// is paused or waits for its start, a command shows why instead.

#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "wq_app/window/app.h"
#include "wq_hud/marks/sam_threat.h"
#include "wq_sim/game/match.h"
#include "wq_sim/orders/orders.h"
#include "wq_view/picking/target.h"

namespace wq::app {

// The owner of the tile, and whether it is another realm's land, a realm still
// seated and alive in the match (allies count too: their land is foreign).
struct RivalLand {
  u16 owner = 0;
  bool rival = false;
  friend bool operator==(const RivalLand&, const RivalLand&) = default;
};
RivalLand rival_land_at(const sim::Match& match, u16 viewer, u32 tile);

// A landing boat of the realm aimed at the tile would set out from a coast
// that a running Trireme Pens pick of the realm covers (the odds card says
// TRIREME). Asked between ticks, it changes nothing of the match.
bool landing_under_pens(const sim::Match& match, u16 realm, u32 tile);

// The HUD's notices.
inline constexpr std::string_view PAUSED_NOTICE = "The match is paused.";
inline constexpr std::string_view WAIT_NOTICE = "Wait for the start.";

// The front mark of each running attack, by attack id: its centre (x, z).
using FrontMarks = std::map<u32, std::pair<f32, f32>>;

// The unit drawn under the screen point (points), within 12 points of its mark:
// its id. Needs a match.
std::optional<u32> unit_under_pointer(const WindowState& w, ui::Pos2 at);
// The tile under a ground point: floored coordinates inside the map (a point
// left of or above the map is none, not tile 0), moved off a risen island (the
// match's `risen` tiles) onto the water it stood in.
std::optional<u32> tile_at_ground(const sim::TileMap& map, std::span<const sim::TileChange> risen, f32 x, f32 z);
// The tile under a screen point (interface points); none without a match.
std::optional<u32> tile_under_point(const WindowState& w, ui::Pos2 at);

// The armed culture item and the window's tool kept in step (Esc and another
// tool put the item back; the HUD's arming arms the tool), and the marks of the
// pointer's tile while it is armed.
void culture_aim_upkeep(WindowState& w);

// A tap on the world at a screen point (a culture card dropped there): the
// item aimed at the tile under it through the item's one use step; an order
// starts the card's burst there, a refusal or a miss puts the card back.
void world_tap(WindowState& w, ui::Pos2 at);

// The start zones' refusal under the pointer: the match's refusal of the tile
// as the realm's start; none for a realm id past the realm list, a realm that
// is not a player's, a match without start zones, or once the start phase is
// over.
std::optional<std::string_view> start_refusal_at(const sim::Match& match, u16 realm, u32 tile);

// Shows a notice in the HUD (replacing the last one) at the window's time.
void show_notice(WindowState& w, std::string text);
// Shows "The match is paused." or "Wait for the start." when one holds, and
// says whether it did (the command then stops).
bool send_refusal_check(WindowState& w);
// Whether the online session's record says its match is held by a pause.
bool online_match_paused(const WindowState& w);
// The sentence of the notice: the game paused, or the match waiting for its
// start.
std::optional<std::string_view> pause_or_start_text(const WindowState& w);
// The same two texts as the HUD's one-line hint, for the right click on the
// world and the air-focus key; of the pauses only the session's counts.
bool pause_or_start_hint(WindowState& w);

// An order for the local realm onto the pending list. An order whose rules the
// match does not have yet is shown as its notice instead; returns whether it
// was queued.
bool queue_order(WindowState& w, sim::Action action);
// Whether the pointer is over the map for the hover and the chips: present,
// and not held by the GUI (on the touch layout the pointer is the reticle,
// which the GUI never holds).
bool pointer_over_map(const WindowState& w);
// The share that the modifiers give an attack for this click: 1.0 with Ctrl,
// else 0.01 with Alt; none without either (the slider's share goes).
std::optional<f64> modifier_share(bool ctrl, bool alt);
// An attack, boat or spearhead with Ctrl (all troops) or Alt (1 %): the share
// set first and put back to `share` after; other orders alone.
std::vector<sim::Action> placed_orders(const sim::Action& order, bool ctrl, bool alt, f32 share);

// The realm's running attack whose front mark lies nearest the tile, within 40
// tiles (the first of equals).
std::optional<u32> own_attack_near(const sim::Match& match, const FrontMarks& fronts, u16 realm, u32 tile);
// The Retreat orders of X: every push of the realm with Shift, in list order;
// else the push nearest the tile, or the newest running one (the greater id of
// equal starts).
std::vector<sim::Action> call_off_orders(const sim::Match& match, const FrontMarks& fronts, u16 realm,
                                         std::optional<u32> tile, bool shift);
// The attack on the realm that G answers: of those with at least 1 troop, the
// one whose front lies nearest the tile within 40 tiles, else the one with the
// most troops (the first of equals).
const sim::AttackState* attack_to_answer(const sim::Match& match, const FrontMarks& fronts, u16 realm,
                                         std::optional<u32> tile);

// The three orders of an attack on `other` with `amount` troops at most: the
// share set for it, the attack on the first tile of `other` beside the first
// of `own`'s border tiles (left, right, up, down), the share put back. None
// under 1 troop or without such a tile.
std::optional<std::vector<sim::Action>> expand_orders(const sim::Match& match, u16 own, u16 other, f64 amount,
                                                      f32 share);

// The key commands X and G (the pointer's tile decides which push).
void call_off_push(WindowState& w);
void retaliate_nearest(WindowState& w);
// The attack share's step by a key or the wheel: the new share and its order.
void step_attack_ratio(WindowState& w, f32 step);
// The attack share the HUD shows: the last one stepped, else the realm's.
f32 attack_share(const WindowState& w);
// The attack preview of the local realm at the tile under the screen point,
// with the HUD's share of troops and the time carried into it; by sea with the
// landing boat armed, else by the touch reticle's route while there is a
// reticle; none without a match or a local realm.
std::optional<view::AttackPreview> pointer_attack_preview(const WindowState& w, ui::Pos2 pointer, f32 time);

// The hover front: the land of the realm under the pointer that a click would
// press, along the local realm's border (at most 900 tiles), lit on the flag
// map; none off the map, over the local realm's own or a friend's land, with a
// tool armed (but the landing boat) or while the interface holds the pointer.
// Free land counts only with Shift or the landing boat.
void hover_front_upkeep(WindowState& w);

// What a click at the pointer would do, refilled every frame for the click
// prompt: the other realm's unit under the pointer, the attack a click would
// send; the HUD's aim byte from the armed tool; with the build tool armed the
// view's build preview and the hovered site; with a bomb armed its aim; with a
// jam, laser or Wanderburg aim its line; in the spawn phase the hint about the
// start under the pointer; with an aim armed (or the orbit panel open) the
// rings of hostile SAM launchers. The HUD's use counters follow the armed tool
// and the selected Wanderburg.
void pointer_upkeep(WindowState& w);
// Each frame: with the airlift armed, what a click at the pointer would do (the
// HUD's preview and prompt, the view's overlay); else the overlay is put away.
void airlift_tool_upkeep(WindowState& w);
// The view's airhead record for a frame of the airlift tool, after the HUD's
// aim: the tool's airports and, with a preview, the aimed drop of the realm.
view::AirheadMarks airhead_marks_of_tool(const hud::Hud& hud, const view::AirliftOverlay& overlay,
                                         const sim::Match& match, std::optional<u16> realm);
// The cable tool each frame, after the HUD ran: the window's tool follows the
// HUD's arming, the preview and the reach ring follow the pointer.
void cable_tool_upkeep(WindowState& w);
// The armed bomb's marks in the world from its SAM threat estimate: its blast
// zones at the target (the aim mark, in the estimate's marker colour) and, for
// a flight from a silo, the flight as the highlighted stretch of the order
// paths, whose middle, beyond 150 tiles from both ends where no SAM can reach
// the bomb, is dotted sparse and faint.
void mark_bomb_aim(view::WorldMarks& marks, const hud::SamThreatEstimate& threat);
// The rings of the SAM launchers above level 1 of the realms hostile to the
// local realm: 90 tiles round each, a red band with a brighter rim.
std::vector<view::WorldMarks::RangeRing> hostile_sam_rings(const sim::Match& match, u16 local);

// The local realm's warships whose icons lie inside the box of two corners
// (interface points), in unit order, become the fleet (with Shift, join it);
// whether the fleet holds warships then. A fleet is announced in the feed.
bool box_select_warships(WindowState& w, ui::Pos2 a, ui::Pos2 b);
// The selected warships sent to a water tile; whether orders were queued.
bool order_selected_warships(WindowState& w, u32 tile);
// The secondary click on the map: sends the selected warships to the sea,
// selects the unit with Alt, closes an open menu, or opens the right-click menu
// on the realm's attack there or on the tile (a friend's land highlights the
// friend instead). Disarms the armed tool.
void world_click(WindowState& w, ui::Pos2 at);

// A primary click on the map at a point in interface points.
void map_click(WindowState& w, ui::Pos2 at);
// The click's work once the tile (and the unit under the pointer, a slot) is
// known; `at` is the clicked point in interface points (none: the pointer's).
void click_on_tile(WindowState& w, u32 tile, std::optional<u32> unit_slot, std::optional<u32> warship_icon,
                   std::optional<ui::Pos2> at = std::nullopt);

}  // namespace wq::app
