#pragma once
// The dock's Build and Arsenal trays: one tile per building the realm may put
// down, and one per weapon it may use (the bombs by warhead, the warship, the
// landing boat and the aimed satellites). A tile's click arms its tool the way
// its key does (the window arms it after the pass) or, for a satellite, sends
// the launch; the touch form adds the match chat under the trays. The entries
// are made by the frame each frame (`ring/tray_entries.h`) and handed to the
// dock with its inputs.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "wq_hud/action.h"
#include "wq_sim/kinds.h"
#include "wq_ui/widgets/dock_tile.h"

namespace wq::sim {
struct Match;
}
namespace wq::ui {
class Ui;
}

namespace wq::hud {

struct Hud;
struct DockInputs;

namespace tray_text {
inline constexpr std::string_view BUILD = "Build";
inline constexpr std::string_view BUILD_HOVER = "Click your land \u00b7 near one of yours to upgrade \u00b7 Shift places several";
inline constexpr std::string_view ARSENAL = "Arsenal";
}  // namespace tray_text

// A tile's look: what `tray_tile` paints.
struct TrayLook {
  std::string hotkey;
  std::string label;
  std::vector<ui::TilePiece> pieces;
  u32 count = 0;
  ui::IconKind icon = ui::IconKind::City;
  bool enabled = true;
  bool selected = false;
  friend bool operator==(const TrayLook&, const TrayLook&) = default;
};

// What an Arsenal tile does: arm a tool (2 a bomb with its warhead byte, 3 a
// warship, 7 a landing boat) or launch an aimed satellite (0 laser, else jam).
struct TrayAction {
  bool satellite = false;
  u8 value = 0;    // the tool's sub-kind, or the satellite
  u8 warhead = 0;  // a bomb's warhead: 0 atom, 1 hydrogen, 2 MIRV
  std::optional<u32> aim;  // a laser launch's target tile
  friend bool operator==(const TrayAction&, const TrayAction&) = default;
};

// A tile that finds a unit: it selects it and turns the camera to the point.
struct TrayFind {
  u32 unit = 0;  // the unit's id
  f32 x = 0;
  f32 z = 0;
  friend bool operator==(const TrayFind&, const TrayFind&) = default;
};

// A coloured run of a sheet row's figure (the colour's bytes R, G, B, A).
struct PriceRun {
  std::string text;
  std::array<u8, 4> colour{};
  friend bool operator==(const PriceRun&, const PriceRun&) = default;
};

// One row of the phone's sheets: a building's or a weapon's name, its figure as
// coloured runs, its state and long text, and what a tap on it arms or sends.
struct BuildSheetEntry {
  std::string name;
  std::vector<PriceRun> runs;  // one or two; none for a row without a figure
  std::optional<std::string> status;
  std::string description;
  u8 row_type = 0;      // 0 a build or tool row, 1 a weapon or launch row, 2 a find-the-unit row
  u8 aim = 0;           // the aim mode a tap arms
  u8 kind_byte = 0;     // its sub-value: the structure kind, a bomb's index
  bool direct = false;  // a row of type 1 whose tap arms its aim instead of sending its order
  u32 order = 0;        // type 1: the byte its launch carries (0 laser, 1 propaganda); type 2: the unit id
  std::pair<f32, f32> position{0, 0};  // type 2: the point to look at
  u32 count = 0;                       // how many of the kind the realm owns
  bool can_build = false;
  bool selected = false;
  u8 kind = 255;  // the row's structure kind; 255 for none
  u8 slot = 0;
  std::string hotkey;
  bool short_of_gold = false;
  f32 progress = 0;  // gold over the price
  friend bool operator==(const BuildSheetEntry&, const BuildSheetEntry&) = default;
};

// A tray's entry: one tile of the Build or Arsenal tray.
struct TrayEntry {
  TrayLook look;
  std::string tooltip;
  std::optional<std::string> status;  // the touch Build tray's: "Off in this match" or the laboratory cap
  u8 kind = 255;  // the Build tray's building kind, 255 for none
  std::optional<TrayAction> action;  // the Arsenal tray's
  std::optional<TrayFind> find;      // the touch Build tray's own Wanderburg
  friend bool operator==(const TrayEntry&, const TrayEntry&) = default;
};

// The armed tool as the HUD mirrors it: (aim mode, sub-value).
using ArmedPair = std::pair<u8, u8>;

// The lesson spotlight's names of the tiles: "dock.tile." with the building's
// tag, "dock.arms." with the weapon's; none for an entry without one.
std::optional<std::string> build_tile_anchor(u8 kind);
std::optional<std::string_view> arsenal_tile_anchor(const TrayAction& action);

// One tray tile of the look at the scale.
ui::Response tray_tile(ui::Ui& ui, const TrayLook& look, f32 scale);
// A clicked entry: a building or a tool becomes the HUD's pick for the window
// to arm, a satellite pushes its launch order, a found unit is selected and
// looked at.
void phone_select_action(Hud& hud, const TrayEntry& entry, HudActions& actions);
// A building's "NEW" badge over its tile while the kind is in `new_kinds` and
// the unlock state is on.
void new_badge(ui::Painter& painter, const Hud& hud, u8 kind, ui::Rect tile);

// The rows draw the dock's `build_entries` and `arsenal_entries`.
void build_tray_row(const DockInputs& in, ui::Ui& ui);
void arsenal_tray_row(const DockInputs& in, ui::Ui& ui);
void dock_build_column(const DockInputs& in, ui::Ui& ui);
void dock_arsenal_column(const DockInputs& in, ui::Ui& ui);
// The touch form's trays side by side, and under them the match chat.
void dock_phone_tray_row(const DockInputs& in, ui::Ui& ui);
void dock_phone_lower_block(const DockInputs& in, ui::Ui& ui);
// The chat line under the touch form's trays; its field and button are touch targets 40 and 41.
void match_chat_strip(const DockInputs& in, ui::Ui& ui);

}  // namespace wq::hud
