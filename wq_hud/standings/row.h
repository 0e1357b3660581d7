#pragma once
// One realm's row of the standings, painted into a rectangle its caller lays
// out: rank, colour dot, tag, name, crown, population and land share. The
// standings card and the end card's standings table paint their rows with it.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "wq_base/types.h"
#include "wq_ui/gui/color.h"
#include "wq_ui/gui/geometry.h"
#include "wq_ui/gui/id.h"

namespace wq::sim {
struct Realm;
}
namespace wq::ui {
class Ui;
struct Galley;
}

namespace wq::hud {

inline constexpr ui::Color32 STANDINGS_SLATE = ui::Color32::from_rgb(132, 142, 166);
inline constexpr ui::Color32 STANDINGS_RED = ui::Color32::from_rgb(255, 92, 92);
inline constexpr ui::Color32 STANDINGS_HOVERED = ui::Color32::from_rgb(46, 56, 80);

// The tags of a row, longest first, in one colour, with the hover they share.
struct RowTags {
  std::vector<std::string> texts;
  ui::Color32 colour;
  std::string hover;
  friend bool operator==(const RowTags&, const RowTags&) = default;
};

// What `standings_row` laid out: the tag it painted (none when none fitted),
// the name as painted (cut with "…"), the rank column's text and the places
// the hovers go.
struct StandingsRowLayout {
  std::optional<std::string> tag;
  std::string name;
  std::string rank;
  std::string population;
  std::string share;
  ui::Rect tag_rect = ui::Rect::nothing();
  ui::Rect crown_rect = ui::Rect::nothing();
  ui::Rect population_rect = ui::Rect::nothing();
  f32 name_room = 0;
};

inline constexpr f32 STANDINGS_MIN_WIDTH = 212;

// Paints a galley with its right edge (or its left edge) at `x`, centred on
// `cy`, and reports its text to the widget-info log; its rectangle.
ui::Rect standings_text_at(ui::Ui& ui, ui::Id id, std::shared_ptr<const ui::Galley> g, f32 x, bool right_edge, f32 cy,
                           ui::Color32 colour);

// The row's width for the layout: the rectangle's, at least 212.
f32 standings_row_width(ui::Rect row);
// "{}%" with one decimal.
std::string share_text(f64 share);

// Paints one row into `row` and reports its texts to the widget-info log.
StandingsRowLayout standings_row(ui::Ui& ui, ui::Rect row, std::optional<usize> rank, const sim::Realm& realm,
                                 bool own, bool crown, f64 population, f64 share, const std::optional<RowTags>& tags,
                                 bool highlight);

}  // namespace wq::hud
