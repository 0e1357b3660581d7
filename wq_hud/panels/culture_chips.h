#pragma once
// Small culture pieces that several panels share: the charge pips and the recharge arc of the culture item, the
// marks the world shows while an item runs or is aimed, their labels, and the
// realms of each culture for the culture help.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_ui/gui/geometry.h"
#include "wq_ui/gui/response.h"
#include "wq_ui/gui/shapes.h"

namespace wq::sim {
struct Match;
}

namespace wq::ui {
class Ui;
class Painter;
}

namespace wq::hud {

struct Hud;

inline constexpr ui::Color32 CULTURE_SLATE = ui::Color32::from_rgb(132, 142, 166);

// One mark of the world while a culture item runs or is aimed. Kinds: 0 a
// delivery's target, 1 its airport, 2 a parade's silo, 3 a target (horse or
// parade), 4 the aimed silo, 5 a strike, 6 a Réduit border, 7 a Dates and Milk
// pulse, 8 the aimed item's own land.
struct CultureMark {
  u8 kind = 0;
  u8 aux = 0;  // a strike's flag, or the style of a border mark
  f32 progress = 0;
  ui::Pos2 at;
  f32 tile_scale = 0;
  f32 seconds = 0;
  u16 realm = 0;
  u8 item = 0;  // 3 horse, 4 delivery, 5 parade
  friend bool operator==(const CultureMark&, const CultureMark&) = default;
};

// A strike the HUD remembers: its tile, the tick it began, the realm and a flag.
struct ItemStrike {
  u32 tile = 0;
  u32 start = 0;
  u16 realm = 0;
  u8 flag = 0;
};

struct CultureDigest;
// The arrivals the feed's culture digest keeps, as strikes for the marks: flag
// 0 a Trojan Horse's gates opening, 1 a delivery striking, 2 its plane shot down.
std::vector<ItemStrike> culture_strikes(const CultureDigest& digest);

// The armed item's highlight: the silo (unit slot), the realm and its item kind.
struct ItemHighlight {
  std::optional<u32> silo;
  u16 realm = 0;
  u8 item_kind = 0;
};

// A tile's screen point and the screen length of one tile there; none when it
// does not project.
using TileProjector = std::function<std::optional<std::pair<ui::Pos2, f32>>(u32 tile)>;
// The screen points of the marks over a realm's border, for a whole-realm
// effect (the view's `realm_tile_marks`).
using BorderMarks = std::function<std::vector<ui::Pos2>(u16 realm)>;

// A strip of `count` pips, the first `filled` of them filled in `colour`.
void paint_charge_pips(ui::Ui& ui, u32 filled, u32 count, ui::Color32 colour);
// The points of the recharge arc: from the top, clockwise, `t` of the circle.
std::vector<ui::Pos2> progress_arc_points(ui::Pos2 centre, f32 radius, f32 t);
void paint_progress_arc(ui::Painter& painter, ui::Pos2 centre, f32 radius, f32 t, ui::Stroke stroke);
// The marks of the world for this frame.
std::vector<CultureMark> culture_marks(const sim::Match& match, const TileProjector& project,
                                       const BorderMarks& borders, const std::vector<ItemStrike>& strikes,
                                       const std::optional<ItemHighlight>& highlight);
std::optional<ItemHighlight> item_aim_highlight(const Hud& hud, const sim::Match& match, std::optional<u16> local);
std::string culture_mark_label(const sim::Match& match, const CultureMark& mark);
// Paints a label clear of those placed so far; its box.
ui::Rect place_mark_label(ui::Painter& painter, const std::vector<ui::Rect>& placed, ui::Pos2 anchor,
                          std::string_view text, ui::Color32 colour);
// The same for a label laid out already in the labels' font (display 11, light text).
ui::Rect place_mark_label(ui::Painter& painter, const std::vector<ui::Rect>& placed, ui::Pos2 anchor,
                          const std::shared_ptr<const ui::Galley>& galley, ui::Color32 colour);
// The label box moved clear of the placed ones, at most four moves.
ui::Rect clear_of(ui::Rect box, const std::vector<ui::Rect>& placed);
// For each culture card in table order: its number and the names of the
// match's seated realms of it; nothing when cultures are off. The frame hands
// it to the culture help every frame of a match.
std::vector<std::pair<u8, std::vector<std::string>>> culture_nation_lists(const sim::Match& match);

}  // namespace wq::hud
