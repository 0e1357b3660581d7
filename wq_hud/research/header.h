#pragma once
// The research screen's header strip: how many laboratories work and how fast
// (or that the match is a sandbox), the project being learnt with its ring, time
// and queue (or idle labs), the culture's note, the gold and the building paths
// waiting to be chosen; right-aligned the counts of known projects and chosen
// paths. Built from the match, planned to fit the strip, then painted. Also the
// labs line and the pulse ring that points at a card.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "wq_base/types.h"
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

struct ResearchLayout;

struct ResearchHeader {
  std::string labs_text;
  ui::Color32 labs_colour;
  std::vector<std::string> queue_names;
  std::string gold_text;
  std::vector<u8> waiting_kinds;
  std::string known_paths_text;
  std::optional<std::string> culture_line;
  std::string project_name;
  u32 time_left = 0;
  f32 progress = 0;
  u8 project = 255;
  bool sandbox = false;
  bool no_lab = false;
};

enum class HeaderPieceKind : u8 {
  LabsChip = 0,
  SandboxChip = 1,
  CultureLine = 2,
  LearningPanel = 3,
  IdlePanel = 4,
  GoldChip = 5,
  WaitingChip = 6,
};

struct HeaderPiece {
  HeaderPieceKind kind = HeaderPieceKind::LabsChip;
  ui::Rect rect;
};

struct HeaderPlan {
  std::vector<HeaderPiece> pieces;
  usize names_shown = 0;
  usize names_hidden = 0;
  bool fits = false;
};

inline constexpr std::string_view SANDBOX_TEXT = "Sandbox: all free, all instant";
inline constexpr std::string_view LABS_IDLE_TEXT = "Labs idle";

// "No lab yet – build one" in red, "Labs 2 · speed ×2", "Labs 4 · top speed".
std::pair<std::string, ui::Color32> labs_status_line(const sim::Match& match, u16 realm);
// The needs flash over a card: two expanding outlines that fade as the age
// fraction `t` (0 to 1) grows.
void pulse_ring(ui::Painter& painter, ui::Rect rect, f32 s, f32 t);

// One line in the body font at the scale times the base size (11.5 at least
// for a base of 13 or more, else 11).
std::shared_ptr<const ui::Galley> research_header_text(f32 scale, ui::Painter& painter, std::string_view text, f32 base,
                                                      ui::Color32 colour);
// "1 path waiting", "2 paths waiting".
std::string waiting_paths_text(usize n);
// "Enrichment 0:07": the name and the time left rounded up to whole seconds.
std::string learning_text(const ResearchHeader& header);

ResearchHeader build_research_header(const sim::Match& match, u16 realm);
// The pieces left to right from (left, top), each `height` high and as wide as
// its entry, 12 s apart.
std::vector<HeaderPiece> place_header_pieces(const std::vector<std::pair<HeaderPieceKind, f32>>& widths, f32 left, f32 top,
                                             f32 height, f32 s);
HeaderPlan plan_research_header(ui::Painter& painter, const ResearchLayout& layout, const ResearchHeader& header);
void paint_research_header(ui::Painter& painter, const ResearchLayout& layout, const sim::Match& match, u16 realm,
                           const ResearchHeader& header, const HeaderPlan& plan, f32 labs_flash, f32 gold_flash,
                           bool waiting_hovered, f64 now);
void paint_header_chip(ui::Painter& painter, f32 s, ui::Rect rect, u8 icon, ui::Color32 icon_colour, std::string_view text,
                       ui::Color32 text_colour, f32 flash);

}  // namespace wq::hud::research
