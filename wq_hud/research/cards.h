#pragma once
// The two painters of the research columns: the titled band (the NOW panel, the
// sheet) and one project's card in a column.

#include <optional>
#include <string>
#include <string_view>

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

// What a column card's art shows: 0 an icon, 1 the culture emblem or an icon,
// 2 a progress ring around the emblem or icon, 3 a flag, 4 the plain laboratory icon.
enum class CardArt : u8 { Icon = 0, EmblemOrIcon = 1, ProgressRing = 2, Flag = 3, PlainIcon = 4 };

struct CardFollowUp {
  std::string text;
  u8 art = 0;  // the icon beside it
  bool then = true;  // written after "then"; a plain second line without it
  friend bool operator==(const CardFollowUp&, const CardFollowUp&) = default;
};

struct ResearchNowRow {
  std::string title;
  std::optional<CardFollowUp> follow_up;
  CardArt art = CardArt::Icon;
  u8 art_index = 0;
  f32 progress = 0;
  ui::Color32 colour;
  ui::Color32 accent;
  bool marked = false;
  u8 project = 255;  // the project the row stands for; the Heritage project shows the realm's culture emblem
  friend bool operator==(const ResearchNowRow&, const ResearchNowRow&) = default;
};

// A rounded panel with its title, letter-spaced, 16 S right of its left edge and
// 18 S below its top (20 S for a title larger than 10).
void research_band(ui::Painter& painter, ui::Rect rect, f32 s, std::string_view title, ui::Color32 colour, f32 size,
                   bool icon);
// One project's card; `phone` picks the phone form, whose sizes are all `size`.
void research_project_card(ui::Painter& painter, const sim::Match& match, u16 realm, ui::Rect rect, f32 s,
                           const ResearchNowRow& row, bool active, bool phone, f32 size);

}  // namespace wq::hud::research
