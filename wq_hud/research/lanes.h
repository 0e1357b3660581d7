#pragma once
// The desktop research tree's geometry (three lanes of project cards crossed by
// the roads, the sheet area, the bottom strip of building slots), the lane
// headers with their cost lines, the Heritage lane line, the culture road with
// its numbered badges, and the ties between projects (needs, ancestors, family).

#include <array>
#include <optional>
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
class Painter;
}

namespace wq::hud::research {

// The sixteen projects by tier (first, second, third; Heritage last): every walk
// over the projects on the research screens goes in this order.
inline constexpr std::array<u8, 16> PROJECT_LIST{0, 1, 2, 3, 13, 15, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14};
inline constexpr u8 HERITAGE = 14;

struct CardPlace {
  u8 project = 0;
  ui::Rect rect;
};
struct RoadSeparator {
  f32 y = 0, x0 = 0, x1 = 0;
};
// A road: its label point, its index (0 ATOM, 1 SPACE, 2 AIR, 3 LAND, 4 CULTURE) and its band.
struct RoadBand {
  ui::Pos2 label;
  u8 road = 0;
  ui::Rect band;
};

struct ResearchLayout {
  std::array<CardPlace, 16> cards{};  // in PROJECT_LIST order
  ui::Rect block;
  std::array<ui::Rect, 3> lane_headers{};
  std::array<RoadSeparator, 4> separators{};
  std::array<ui::Rect, 2> heritage_notes{};  // upper, lower
  ui::Rect sheet;
  ui::Rect close;
  ui::Pos2 title_point, header_point, right_point;
  ui::Pos2 strip_label;
  std::array<ui::Rect, 8> slots{};
  std::array<RoadBand, 5> roads{};
  f32 s = 1;
  std::array<f32, 3> lanes{};  // L0, L1, L2
  f32 header_height = 28;
  f32 lane_width = 210;  // also the card width
  f32 lanes_right = 0;   // LR, the right edge of the last lane
};

// The layout for a screen of W x H points.
ResearchLayout research_layout(f32 w, f32 h);
// A project's card rectangle; the empty rectangle for one without a place.
ui::Rect card_rect(const ResearchLayout& layout, u8 project);

struct LaneHeader {
  std::string title;
  std::optional<std::string> note;
  ui::Color32 colour;
  friend bool operator==(const LaneHeader&, const LaneHeader&) = default;
};

// "500K · 2:30" and "2:30 at one lab"; "FREE · AT ONCE" alone with instant research.
std::pair<std::string, std::optional<std::string>> project_cost_lines(const sim::Match& match, u16 realm, u8 project);
// The heading of one step (1 to 3) of the lanes: "STEP 1 · 100K · 1:30 AT YOUR
// LABS" with the time at one lab as its note; from step 2 on a North Korean realm
// reads "STEP 2 · FEES VARY". A step's text is a lane header like the others.
using LaneStepText = LaneHeader;
LaneStepText lane_step_text(const sim::Match& match, u16 realm, u8 step);
// Steps 1, 2, 3.
std::array<LaneHeader, 3> lane_headers(const sim::Match& match, u16 realm);
// "HERITAGE · Egypt · 250K · 3:00"; none when the realm has no Heritage in this match.
std::optional<LaneHeader> heritage_lane_line(const sim::Match& match, u16 realm);

struct RoadStep {
  u8 project = 0;
  u8 todo = 0;  // 1: still to do
  u8 step = 0;  // its number, 0 for a known project
  friend bool operator==(const RoadStep&, const RoadStep&) = default;
};
struct CultureRoad {
  std::vector<RoadStep> steps;
  u8 culture = 0;
  friend bool operator==(const CultureRoad&, const CultureRoad&) = default;
};
// The next steps of the realm's culture plan, numbered 1 to 3; none without a
// realm, without cultures or without a culture card.
std::optional<CultureRoad> culture_road(std::optional<u16> realm, const sim::Match& match);
// The culture road's badge on a card: its number while to do, a check when done.
void paint_road_step(ui::Painter& painter, ui::Rect card, f32 s, bool todo, u8 step, u8 culture, bool phone);

// Everything the project needs directly or through others, each once, every one
// after its own needs; the project itself left out.
std::vector<u8> project_ancestors(u8 project, u8 culture);
// The project, its ancestors, then its descendants, each once.
std::vector<u8> project_family(u8 project, u8 culture);

// A culture's colour (the accent for none), and the same moved 32 % towards white.
ui::Color32 culture_colour(u8 culture);
ui::Color32 culture_colour_light(u8 culture);

}  // namespace wq::hud::research
