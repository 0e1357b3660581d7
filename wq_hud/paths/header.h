#pragma once
// The top of the path choice overlay: the building's icon dropping in, its name
// letter-spaced, the path rule under it and, where the realm's culture touches
// the kind, the culture's line in its flag colour.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wq_base/types.h"
#include "wq_ui/gui/color.h"
#include "wq_ui/gui/geometry.h"

namespace wq::ui {
class Painter;
struct FontId;
}

namespace wq::hud::paths {

struct ChoiceLayout;

struct CultureLine {
  std::string text;  // may hold "→" arrows
  bool lit = false;  // the culture's effect applies now
  u8 culture = 0;    // 1 to 6, or 0
  friend bool operator==(const CultureLine&, const CultureLine&) = default;
};

// The culture line's colour: the flag's, 32 % towards white, 40 % further towards the backdrop when unlit.
ui::Color32 culture_line_colour(const CultureLine& line);
// The icon's drop below its place and the header's opacity at `t_open`.
f32 header_icon_drop(f32 lift, f64 t_open);
f32 header_opacity(f64 t_open);
// The culture line's pieces between the arrows.
std::vector<std::string> culture_line_pieces(std::string_view text);

void draw_choice_header(ui::Painter& painter, const ChoiceLayout& layout, ui::Vec2 offset, u8 icon, std::string_view title,
                        std::string_view subtitle, const std::optional<CultureLine>& culture, f64 t_open);
// The text one character at a time with `spacing` between, centred on the point
// (or starting at it); vertically centred on y.
void paint_spaced_text(ui::Painter& painter, ui::Pos2 at, bool centred, std::string_view text, const ui::FontId& font,
                       f32 spacing, ui::Color32 colour);

}  // namespace wq::hud::paths
