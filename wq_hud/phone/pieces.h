#pragma once
// The pieces of the phone HUD's frame, each drawn into its rectangle of the
// frame's layout with the same UI, HUD, input and action list.

#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "wq_hud/action.h"
#include "wq_hud/phone/arms_rows.h"
#include "wq_hud/phone/drawer_tiles.h"
#include "wq_hud/phone_record.h"
#include "wq_sim/kinds.h"
#include "wq_ui/gui/geometry.h"
#include "wq_ui/gui/painter.h"

namespace wq::sim {
struct Match;
}
namespace wq::ui {
class Ui;
}

namespace wq::hud {

struct Hud;
struct HudInput;
struct TopBarCode;
struct Goal;
struct CampaignObjective;

struct PhonePieces {
  ui::Ui& ui;
  Hud& hud;
  const HudInput& input;
  std::optional<u16> local;
  HudActions& actions;
  const PhoneLayout& layout;
};

// What the top bar hands back: its codes, a tap on Goals, its pause-and-speed group.
struct TopBarResult {
  std::vector<TopBarCode> codes;
  bool goals_tapped = false;
  std::optional<ui::Rect> speed_group;
};

// Whether the culture power button shows: the realm has a culture power.
bool phone_power_shown(const sim::Match& match, u16 realm);

TopBarResult phone_top_bar(PhonePieces& p);
void phone_strip_cards(PhonePieces& p);
// The minimap's picture in the frame: the map's shape, as large as fits 4 s inside it, centred.
ui::Rect minimap_image_rect(ui::Rect frame, f32 map_width, f32 map_height, f32 s);
void phone_minimap_panel(PhonePieces& p);
// The bottom bar's element and tap codes of HOME and the compass.
inline constexpr u8 CODE_HOME = 8;
inline constexpr u8 CODE_NORTH_UP = 9;
// A count badge's size: the count in decimal in the display font at 12 s, 8 s
// beside it, at least 16 s wide; 16 s high.
ui::Vec2 count_badge_size(ui::Ui& ui, u64 count, f32 s);
// The compass button in `rect`: the dial turned by the camera's yaw, "North
// up" in the widget log and its hover text; its element, and its tap code on a tap.
void north_up_button(ui::Ui& ui, const Hud& hud, ui::Rect rect, std::vector<GuideAnchor>& elements,
                     std::vector<u8>& taps);
// The HOME button in `rect` (its label shown with `label`): its element, its
// hover text and, on a tap, its code. True in the frame in which a long press
// on it completes; that press is no tap.
bool phone_home_button(ui::Ui& ui, Hud& hud, ui::Rect rect, bool label, f32 s, std::vector<GuideAnchor>& elements,
                       std::vector<u8>& taps);
void phone_bottom_bar(PhonePieces& p);
// The bar's face while the attack row is open, drawn in the bar's content rectangle.
void phone_attack_row_face(PhonePieces& p, ui::Rect bar, ui::Rect content);
// The measured texts of the tab row (points): the labels in the body font at 18 s,
// the ATTACK caption at 12 s, the share figure in the display font at 22 s, the
// WAR badge's width (0 without a count).
struct BarTexts {
  f32 build = 0, arms = 0, home = 0, caption = 0, share = 0, war = 0, badge = 0;
};
// The six tab widths in `room` and what stayed on: the HOME label gives way
// first, then the BUILD and ARMS icons, then the ATTACK caption.
struct BarWidths {
  f32 build = 0, arms = 0, attack = 0, home = 0, compass = 0, war = 0;
  bool home_label = true, icons = true, caption = true;
  friend bool operator==(const BarWidths&, const BarWidths&) = default;
};
BarWidths phone_bar_widths(const BarTexts& texts, f32 room, f32 s);
// The share drawer in the bar's content rectangle: Done, the presets, the steps
// of ten and the track between them; a change is committed as an order.
void phone_share_drawer(PhonePieces& p, ui::Rect content);
// A share the drawer proposed as the bar commits it: whole per cent, 1 % to 100 %.
f32 commit_share(f32 proposal);
// The build or arms drawer over the bar; its panel, none when it had no cards and closed.
std::optional<ui::Rect> phone_drawer(PhonePieces& p);

// A build cell of the drawer: its tile, its hover text (none when empty) and
// its pick badge's kind (none without one).
struct DrawerBuildCell {
  BuildTileEntry entry;
  std::string tooltip;
  std::optional<u8> pick_badge;
};
// The pick badge of a building whose path is still to choose.
inline constexpr u8 PATH_TO_CHOOSE_BADGE = 0;
// The pick badge of the kind over a drawer cell's top right corner: a sky-blue
// dot ringed in ink.
void paint_pick_badge(ui::Ui& ui, u8 kind, ui::Rect cell);
// A weapon cell: an arms row (code 12), or "Select ships" (10) and every ship (11).
struct DrawerWeaponCell {
  std::string text;
  u8 code = 12;
  bool selected = false;
  std::optional<BuildSheetEntry> arms;
};
// A weapon cell's key in the drawer's target list: its code, then an arms
// row's kind byte and aim byte (0 for the ships' cells).
GuideAnchor weapon_key(const DrawerWeaponCell& cell, ui::Rect rect);
// One frame's drawer row: which content it shows (DRAWER_BUILD or
// DRAWER_ARMS), its strip, the gap between its equal cells, their size and the
// touch scale; the build cells come first, then the weapon cells.
struct DrawerRow {
  u8 kind = DRAWER_BUILD;
  ui::Rect rect;
  f32 gap = 0;
  ui::Vec2 cell;
  f32 scale = 1;
  std::vector<DrawerBuildCell> build;
  std::vector<DrawerWeaponCell> weapons;
};
// The cell tapped this frame among the build cells and among the weapon
// cells; when several report a tap the last wins.
struct DrawerTaps {
  std::optional<usize> build;
  std::optional<usize> weapon;
};
// The fades over the ends of a scrolled strip: 24 points (times s when scaled)
// of `colour` at each end with more of the strip beyond it, as strong as the
// share of those 24 points that lies beyond (`left`, `right`); none on a strip
// narrower than two fades.
std::vector<ui::Shape> edge_fade_shapes(ui::Rect rect, ui::Color32 colour, f32 left, f32 right, bool scaled, f32 s);
void paint_edge_fades(ui::Painter& painter, ui::Rect rect, ui::Color32 colour, f32 left, f32 right, bool scaled, f32 s);

// The row in a child area of its strip: `drawer_row`, and its taps.
DrawerTaps drawer_row_area(ui::Ui& ui, const DrawerRow& row, std::vector<GuideAnchor>& targets);
// The row's cells in a sideways scroll area that keeps one offset per content.
// Every cell, scrolled out of sight or not, appends its guide anchor (code 30,
// its place in the row) to `targets`; a press that travelled (a scroll) taps
// nothing.
void drawer_row(ui::Ui& ui, const DrawerRow& row, std::vector<GuideAnchor>& targets, DrawerTaps& taps);
// The kinds a build drawer offers, in its order.
inline constexpr sim::UnitKind PHONE_BUILD_KINDS[] = {
    sim::UnitKind::City,        sim::UnitKind::Factory,     sim::UnitKind::Port,    sim::UnitKind::DefensePost,
    sim::UnitKind::SamLauncher, sim::UnitKind::MissileSilo, sim::UnitKind::Airport,
};
// The drawer's visible strip: all its cards 76 s wide and 8 s apart when they
// fit the drawer's width less 8 s each side, else the whole cards that fit and
// half a card, so that the cut card shows the strip goes on.
f32 drawer_visible_width(f32 drawer_width, usize cards, f32 s);
// A phone sheet: the HUD panel window under the sheet's id in the overlay
// rectangle, titled when a title is given, with the body (when given) in its
// scroll area at most `body_width` wide (not a number: the window's width);
// `compact_rows` lowers the body's smallest row. Its close button enters the
// element list as kind 34.
using SheetBody = std::function<void(ui::Ui&)>;
void phone_sheet(PhonePieces& p, std::string_view name, std::optional<std::string_view> title, const SheetBody& body = {},
                 f32 body_width = std::numeric_limits<f32>::quiet_NaN(), bool compact_rows = false);
void phone_realm_sheet(PhonePieces& p);
void phone_goals_sheet(PhonePieces& p);
// The goals card's rows of a chapter's goals: the text (with "{done}/{goal}"
// when the goal counts more than one) and whether it is done.
std::vector<Goal> phone_goal_items(const std::vector<CampaignObjective>& objectives);

}  // namespace wq::hud
