#pragma once
// The sheet of one research project: its status, two summary lines, the cost
// line, what it needs and what it opens, the footer note and the one action
// button (start, queue with what it needs, stop, a hint, or show what is
// missing); and the layout of its body as positioned marks, shrunk half a
// point at a time until it fits above the button.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "wq_base/types.h"
#include "wq_hud/research/now.h"
#include "wq_sim/orders/orders.h"
#include "wq_ui/gui/color.h"
#include "wq_ui/gui/geometry.h"

namespace wq::sim {
struct Match;
}
namespace wq::ui {
class Galley;
class Painter;
}  // namespace wq::ui

namespace wq::hud::research {

// What the sheet's button does: 0 start (`Research`), 1 research a plan in
// order, 2 stop (`CancelResearch`, on a second click), 3 a hint (value 1 a
// laboratory is missing, 0 gold), 4 show the missing projects, 5 nothing.
enum class SheetActionTag : u8 { Start = 0, Queue = 1, Stop = 2, Warn = 3, ShowNeeds = 4, None = 5 };
struct SheetAction {
  SheetActionTag tag = SheetActionTag::None;
  u8 project = 0;             // Start, Stop
  std::vector<u8> projects;   // Queue: the plan; ShowNeeds: the missing projects
  u8 warning = 0;             // Warn
  friend bool operator==(const SheetAction&, const SheetAction&) = default;
};

struct SheetButton {
  std::string label;
  std::optional<std::string> note;
  SheetAction action;
  u8 style = 0;  // 0 blue, 1 inactive, 2 red, 3 the armed stop
  friend bool operator==(const SheetButton&, const SheetButton&) = default;
};

// One entry of NEEDS or OPENS: 0 a project, 1 a building's paths (second: 0
// locked, 1 can choose, 2 chosen), 2 the culture's Heritage building, 3 a project of one's own.
struct SheetItem {
  u8 kind = 0;
  u8 first = 0;
  u8 second = 0;
  ui::Color32 colour;
  std::string text;
  friend bool operator==(const SheetItem&, const SheetItem&) = default;
};

struct ResearchSheet {
  std::string status;
  ui::Color32 status_colour;
  std::array<std::string, 2> summary;
  std::vector<SheetItem> needs;
  std::vector<SheetItem> opens;
  SheetButton button;
  std::optional<std::string> cost;
  std::optional<std::string> warning;
  std::optional<f32> progress;
  std::string title;
  std::optional<std::string> note;
  bool queue_hint = false;
  bool armed = false;
  ProjectState state = ProjectState::Locked;
  u8 project = 0;
  friend bool operator==(const ResearchSheet&, const ResearchSheet&) = default;
};

// One decoration of the sheet's body: 0 a text, 1 a project emblem, 2 a
// building icon, 3 a path emblem, 4 a numbered ring, 5 the gold coin.
struct SheetMark {
  u8 kind = 0;
  ui::Pos2 at;                                 // text: its top-left corner; ring: its centre
  std::shared_ptr<const ui::Galley> text;      // text
  u8 value = 0;                                // the project, unit kind or path
  ui::Rect rect;                               // emblems, icons and the coin
  ui::Color32 colour;
  f32 radius = 0;                              // ring
};

struct SheetMetrics {
  f32 scale = 1;
  f32 min_size = 10;
  f32 start_size = 12.5f;
  f32 inset = 16;
  f32 disc_top = 36;
  f32 disc_radius = 32;
  f32 button_height = 44;
  f32 button_gap = 14;
  f32 title_size = 18;
  f32 status_size = 12;
  bool phone = false;
};
// The desktop sizes for the layout scale S.
SheetMetrics desktop_sheet_metrics(f32 s);

struct SheetBody {
  std::vector<SheetMark> marks;
  f32 content_bottom = 0;
  f32 footer_top = 0;
  f32 size = 0;
};

inline constexpr std::string_view SHEET_NOTE = "Gold is paid at the start and not given back.";
inline constexpr std::string_view PENDING_STATUS = "Pending";
inline constexpr std::string_view PENDING_BUTTON = "Waiting for turn\u2026";

ResearchSheet build_research_sheet(const sim::Match& match, u16 realm, u8 project);
SheetBody layout_sheet_body(ui::Painter& painter, ui::Rect area, const SheetMetrics& metrics, const ResearchSheet& sheet);
// While a `Research` or `CancelResearch` order for the sheet's project waits
// for its turn: "Pending" and "Waiting for turn…" with no action and no hint.
ResearchSheet mark_research_pending(ResearchSheet sheet, const std::vector<sim::Action>& waiting);
// The action button's rectangle in the sheet area.
ui::Rect sheet_button_rect(ui::Rect area, const SheetMetrics& metrics);

std::vector<SheetItem> sheet_needs_items(const sim::Match& match, u16 realm, const std::vector<u8>& projects);
std::vector<SheetItem> sheet_opens_projects(const sim::Match& match, u16 realm, u8 project);
std::vector<std::string> project_names(const sim::Match& match, u16 realm, const std::vector<u8>& projects);
// Bit 0, 8 or 16 for each of the three packed paths whose effect project the realm lacks.
u32 pick_paths_locked_mask(u32 packed, const sim::Match& match, u16 realm);
// "Bastion" ... "Parade Square".
std::string_view path_display_name(u8 path);

}  // namespace wq::hud::research
