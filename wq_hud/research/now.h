#pragma once
// The state of a project for a realm, and the NOW list: the short list of what
// the realm can do now (path choices, offers, shortfalls, the running project and
// the queue), its rows and its painter.

#include <optional>
#include <span>
#include <string>
#include <string_view>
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

struct ResearchLayout;

enum class ProjectState : u8 { Known = 0, Running = 1, Queued = 2, Open = 3, Blocked = 4, Locked = 5 };

ProjectState project_state(const sim::Match& match, u16 realm, u8 project);

enum class NowKind : u8 { ChoosePath = 0, Offer = 1, ShortOfGold = 2, NoLab = 3, Running = 4, Queued = 5 };

struct NowEntry {
  NowKind kind = NowKind::NoLab;
  u8 building = 0;     // ChoosePath: the building kind (a `UnitKind` index)
  u8 project = 255;    // Offer, ShortOfGold, Queued, Running (the running project)
  u8 next = 255;       // Running: the first queued project, 255 for none
  bool queue = false;  // Offer: the realm already has a running project
  f64 missing = 0;     // ShortOfGold: price minus gold
  u64 position = 0;    // Queued: 2 for the second in line ...
  friend bool operator==(const NowEntry&, const NowEntry&) = default;
};

inline constexpr usize NOW_ROWS_SHOWN = 6;
struct NowList {
  std::vector<NowEntry> entries;  // at most 6
  usize hidden = 0;               // the entries that did not fit
  friend bool operator==(const NowList&, const NowList&) = default;
};

// What a row's icon shows.
enum class NowBadge : u8 { Building, Project, RunningProject, QueuePosition, NoLab };
// A row's action: 0 open a building kind's path choice, 1 a `Research` order,
// 2 select the project, 3 none; the payload is the kind or the project.
struct NowRow {
  std::string title;
  std::optional<std::string> subtitle;
  NowBadge badge = NowBadge::NoLab;
  u8 badge_value = 0;  // the kind or the project
  f32 progress = 0;    // a running project's progress ratio
  std::optional<std::string> next_name;  // a running project's next in line
  u64 position = 0;
  ui::Color32 title_colour;
  ui::Color32 accent;
  u8 action = 3;
  u8 payload = 0;
  bool emphasised = false;
  u8 project = 255;
  friend bool operator==(const NowRow&, const NowRow&) = default;
};

NowList now_entries(const sim::Match& match, u16 realm);
NowRow now_row(const sim::Match& match, u16 realm, const NowEntry& entry);
// The rows' rectangles in the sheet area, row i from (36 + 52 i) S below its top.
std::vector<ui::Rect> now_row_rects(ui::Rect sheet, f32 s, usize n);
// A building kind's word: "City", "Port", "Defense Post", "Silo", "SAM",
// "Factory", "Airport", "Lab"; "building" for any other kind.
std::string_view kind_word(u8 kind);
// "Choose an Airport path", "Choose a SAM path".
std::string choose_path_title(u8 kind);
// The NOW panel in the layout's sheet area.
void draw_now_list(ui::Painter& painter, const sim::Match& match, u16 realm, const ResearchLayout& layout,
                   const NowList& list, bool hovered, usize hovered_row);
// The phone's NOW column in `band`: the band titled "NOW", the rows' cards in
// the phone form in `rects` (as many as both hold), the highlighted one lit;
// "Nothing to do now" without rows, else "+{} more" under the last card when
// `more` entries are left out.
void draw_now_column(ui::Painter& painter, const sim::Match& match, u16 realm, ui::Rect band,
                     std::span<const ui::Rect> rects, std::span<const NowRow> rows, usize more,
                     std::optional<usize> highlighted, f32 s);
// One NOW row on a card (the desktop form without a smallest size).
void paint_now_row(ui::Painter& painter, const sim::Match& match, u16 realm, ui::Rect rect, f32 s, const NowRow& row,
                   bool highlight, std::optional<f32> smallest);

}  // namespace wq::hud::research
