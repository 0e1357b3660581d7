#pragma once
// The culture shots: the map scans they share (the rival land nearest a tile,
// a realm's home, the first rival land on its border, the first neighbour),
// the ground a realm gives up to make a front where none is, where a culture
// item would be aimed, `--demo-item`: the seat's culture item used through
// real orders and ticks (or only aimed), the Trojan Horse's crossing among
// them, and `--demo-unique`: a culture's unique at work (the Gotthard, the
// Beachhead Camp, the cavalry, the Supreme Leader and his line), each with the
// lines that say what the simulation did; and `--demo-hand`: the hand of
// culture cards in one of its states, the match's half before the frame and
// the interface's half (the hand's state and the pointer) over it.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "wq_app/captures/pickshot/kit.h"
#include "wq_base/types.h"
#include "wq_hud/item_aim.h"
#include "wq_hud/panels/card_hand.h"
#include "wq_sim/kinds.h"
#include "wq_ui/gui/geometry.h"

namespace wq::sim {
struct Match;
struct Event;
struct AttackState;
}  // namespace wq::sim
namespace wq::ui {
class Ui;
}
namespace wq::hud {
struct Hud;
}
namespace wq::view {
struct Gunfire;
}  // namespace wq::view

namespace wq::app {

struct CaptureWorld;
struct CaptureInterfaceScale;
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
// The realm's centre: the mean column and row (cut towards zero) of its first
// 20000 border tiles; none without a border.
std::optional<u32> realm_centre_tile(const sim::Match& match, u16 realm);
// The realm's land near its centre, else its lowest border tile; none without
// a border.
std::optional<u32> realm_home_tile(const sim::Match& match, u16 realm);
// The rival land nearest the tile (within 220) moved 14, 10, 6, 3 or 0 tiles
// further along the way from the tile to it, the first place the item may be
// aimed at.
std::optional<u32> culture_aim_tile(const sim::Match& match, u16 realm, sim::ItemKind item, u32 tile);

// ---- the caption list under a phone culture capture

// One caption of the list: the caption in the body font at 15 times the HUD's
// touch scale (13 without one) in light text, and after the last caption of
// `captions` the closing line in gold.
void culture_caption_row(ui::Ui& ui, std::string_view caption, const hud::Hud& hud, usize index,
                         std::span<const std::string> captions, std::string_view closing);

// ---- the ground near a culture's aim

// The realm's tiles of the disk whose centre lies at least `threshold` ahead of
// the point along the unit direction, in walk order.
std::vector<u32> own_tiles_ahead(const sim::Match& match, u16 realm, u32 centre, u32 radius,
                                 std::pair<f32, f32> point, std::pair<f32, f32> direction, f32 threshold);
// Of the neighbours (left, right, up, down) of the listed tiles that the realm
// owns, the one nearest the target; the first met of equals.
std::optional<u32> own_neighbour_nearest(const sim::Match& match, u16 realm, std::span<const u32> tiles, u32 target);
// The first live realm met along the realm's border (friends too).
std::optional<u16> first_bordering_realm(const sim::Match& match, u16 realm);
// Of the realm's own tile's neighbours, the first held by a live rival:
// the own tile's distance to the point, the tile and that rival.
struct BorderTileRival {
  f64 distance = 0;
  u32 tile = 0;
  u16 rival = 0;
  friend bool operator==(const BorderTileRival&, const BorderTileRival&) = default;
};
std::optional<BorderTileRival> border_tile_rival(const sim::Match& match, u16 realm, u32 own, u32 point);
// The rival whose land lies nearest the tile (within 220) takes the realm's
// land within 90 tiles that lies at least `threshold` ahead toward it; the
// rival and the realm's tile on the new border nearest the tile.
struct CededGround {
  u16 rival = 0;
  u32 push = 0;
  friend bool operator==(const CededGround&, const CededGround&) = default;
};
std::optional<CededGround> cede_ground_toward_rival(sim::Match& match, u16 realm, u32 tile, f32 threshold);
// The giver's tiles within 13 of the tile go to the taker.
void cede_tiles_around(sim::Match& match, u16 giver, u32 tile, u16 taker);
// The orders appended to the pending list, then n ticks: the first carries them.
void orders_and_ticks(Rig& rig, std::vector<sim::Intent> intents, u32 n);
// The attack's front tiles that are plains: land below height 10.
u32 plains_on_front(const sim::Match& match, const sim::AttackState& attack);
// Where the view marks the front of the attacker's live attack on the target.
std::optional<std::pair<f32, f32>> attack_front_point(const CaptureWorld& world, u16 attacker, u16 target);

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
// After a culture staging: the capture's seat, HUD player and viewer follow the
// session's local realm (a staging may have moved it), and the camera goes to
// the staging's focus unless --focus placed it.
void follow_staged_seat(CaptureWorld& world, const Options& options, const std::optional<SceneFocus>& focus);
void stage_demo_item_capture(CaptureWorld& world, const Options& options);

// The first beach of a rival that the realm's Ports reach for a Trojan Horse
// (the first landing candidate that the port reach check passes), with the
// realm the horse would land on. Changes no rule (the check refreshes the
// map's water cache).
struct NavalAim {
  u32 tile = 0;
  u16 target = 0;
  u32 port = 0;
};
std::optional<NavalAim> naval_aim_tile(sim::Match& match, u16 realm);
// The same beach for the capture's stagings, printing the line that the rules took it.
std::optional<std::pair<u32, u16>> find_horse_target(CaptureWorld& world, u16 seat);

// Where the realm's culture item would be aimed by a click, on the capture's
// screen in interface points, with the tile picked under that point: Poland
// beside its realm label of this frame, Greece at the horse's beach, the USA
// at the delivery's aim from the realm's centre, North Korea at the rival land
// nearest that centre, Egypt and Switzerland at the realm's label anchor (else
// its centre). None for a realm without a culture or a border.
struct DropPoint {
  ui::Pos2 at;
  u32 tile = 0;
};
std::optional<DropPoint> culture_aim_point(CaptureWorld& world, const CaptureInterfaceScale& scale, u16 realm);

// ---- `--demo-hand`

// The state word before the first ':' and, after it, a card number (an
// unsigned decimal with an optional '+'; anything else gives none).
struct HandDemoState {
  std::string_view word;
  std::optional<u64> card;
  friend bool operator==(const HandDemoState&, const HandDemoState&) = default;
};
HandDemoState hand_demo_state(std::string_view state);
// The `--demo-item` staging that aims the item of a card held over the map
// (drag and burst) for the hussars, the horse, the delivery and the parade;
// none for the other items and states.
std::optional<std::string_view> hand_aim_staging(std::string_view word, sim::ItemKind item);
// The seat's charges and timers for the state word: the culture's most charges
// but at most two (none for "empty", whose next charge, when due, comes two
// fifths of the cooldown on); no item running; gold of a trillion at least;
// Dates and Milk's burst starts from half the troops and workers. The charges
// held afterwards.
u8 set_hand_charges(sim::Match& match, u16 seat, std::string_view word);
// "--demo-hand {state}: {realm} holds {n} {item} cards".
std::string hand_demo_line(std::string_view state, std::string_view realm, u8 charges, sim::ItemKind item);
// hover: the card lifted (the number capped at the top card, the top one
// without a number) and the pointer over its uncovered part.
struct HandHover {
  u64 card = 0;
  ui::Pos2 pointer;
};
HandHover hand_hover_pointer(const hud::HandLayout& layout, u8 charges, std::optional<u64> card);
// The aim preview as the check lines print it: "None", or "Some(...)" with its fields.
std::string item_aim_text(const std::optional<hud::ItemAimMarks>& aim);

// The match's half: the seat's item aimed for drag and burst, its charges and
// timers for the state; the camera's aim, or none (each refusal is a line).
std::optional<SceneFocus> stage_hand_demo(CaptureWorld& world, std::string_view state);
// The interface's half, with the screen laid out: the deal, the held card with
// its preview, the lifted card, or the played card's burst after its ticks;
// the pointer to move over the frame, or none.
std::optional<ui::Pos2> stage_hand_pointer(CaptureWorld& world, const CaptureInterfaceScale& scale,
                                           std::string_view state);
// The capture's step for `--demo-hand` before the frame: the staging and the
// camera moved to its aim.
void stage_demo_hand_capture(CaptureWorld& world, const Options& options);

// ---- `--demo-unique`

// The attacks on the realm whose front comes within the reach of a tile: the
// attack, its front tile nearest the tile (the lowest of equals), who attacks
// and with how many, in attack-list order.
struct AttackInReach {
  u32 attack = 0;
  u32 front = 0;
  u16 attacker = 0;
  f64 troops = 0;
  friend bool operator==(const AttackInReach&, const AttackInReach&) = default;
};
std::vector<AttackInReach> attacks_in_reach(const sim::Match& match, u16 realm, u32 tile, f64 reach);
// The Gotthard's fire drawn (not added to the match): every attack's light
// guns at 4.7 s, then the heavy gun on the first at 4.23 s and on the last at
// 3.25 s.
void draw_gotthard_fire(std::vector<view::Gunfire>& trails, const sim::Match& match, u16 realm, u32 tile,
                        std::span<const AttackInReach> attacks);
// The cavalry's rival: of the live rivals with at least 8 tiles along the
// realm's border and plains among them, the one with the largest share of
// plains (the lower realm of equals), its counts and its last plains tile met.
struct CavalryRival {
  u16 rival = 0;
  u64 plains = 0;
  u64 border = 0;
  u32 plains_tile = 0;
  friend bool operator==(const CavalryRival&, const CavalryRival&) = default;
};
std::optional<CavalryRival> cavalry_rival(const sim::Match& match, u16 realm);

std::optional<SceneFocus> stage_gotthard(CaptureWorld& world, Rig& rig, u16 seat);
// The Gotthard's siege made 2.4 to 1 with 22 s held; the focus unchanged.
SceneFocus stage_gotthard_siege(CaptureWorld& world, u16 seat, SceneFocus focus);
std::optional<SceneFocus> stage_camp(CaptureWorld& world, Rig& rig, u16 seat);
std::optional<SceneFocus> stage_cavalry(CaptureWorld& world, Rig& rig, u16 seat);
std::optional<SceneFocus> stage_leader(CaptureWorld& world, Rig& rig, u16 seat);
std::optional<SceneFocus> stage_bunker(CaptureWorld& world, Rig& rig, u16 seat);
// The Leader led onto the border and his tile taken; with `sister` his Sister
// then takes over. None when it did not come about (its line printed).
std::optional<SceneFocus> stage_leader_death(CaptureWorld& world, Rig& rig, u16 seat, bool sister);
// A minute on, the land around the Sister goes to the nearest rival, whose
// eyes the interface then looks through; that rival when her line ended.
std::optional<u16> stage_sister_death(CaptureWorld& world, Rig& rig, u16 seat);
// The interface handed to the viewer, the realm framed whole.
SceneFocus hand_over_view(CaptureWorld& world, u16 realm, u16 viewer);
// The unique named (exactly) staged for the session's local realm; the
// camera's aim, or none with the line that says why.
std::optional<SceneFocus> stage_unique_demo(CaptureWorld& world, Rig& rig, std::string_view name);
// The capture's step for `--demo-unique`: the staging, the seat it leaves and
// the camera moved to its aim.
void stage_demo_unique_capture(CaptureWorld& world, const Options& options);

}  // namespace wq::app
